// The modal preview driven through its hooks: navigation, zoom, find, export through the
// save dialog (and a failed one), printing through the print dialog.
#include "reportfixtures.h"

#include "report/model.h"
#include "report/pageview.h"
#include "report/previewdialog.h"
#include "report/previewhooks.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollArea>
#include <QSpinBox>
#include <QtTest>
#include <poppler-qt6.h>

using namespace report;

// Each test installs hooks that stand in for the modal loop, the message box and the save and
// print dialogs, so a whole preview session runs without user input. The init() defaults make any
// save or print dialog the test did not ask for abort the run.
class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensModalOnFirstPageAtFullSize();
    void navigation();
    void zoom();
    void findWalksThroughPages();
    void exportThroughSaveDialog_data();
    void exportThroughSaveDialog();
    void failedExportSaysSoAndLeavesNothing();
    void nameWithoutSuffixNeverReplacesAFileUnasked_data();
    void nameWithoutSuffixNeverReplacesAFileUnasked();
    void printGoesThroughPrintDialog();

private:
    // Shows the report through showReport(); `drive` runs while the preview is "modal".
    void preview(const std::function<void(PreviewDialog &)> &drive);
    int pageOf(const QString &text) const;

    // Loaded afresh for every test function by init(). The data view is owned here and only lent
    // to the report through addDataView(), so it must outlive the report's use of it.
    std::unique_ptr<Report> m_report;
    std::unique_ptr<MemoryDataView> m_view;
    // Texts passed to PreviewHooks::message, kept in order so tests can check both the wording and
    // the count.
    QStringList m_messages;
};

void TestPreview::init()
{
    m_report = loadReportXml(QString::fromUtf8(fixtures::kListingByDate));
    m_view = fixtures::caixaView();
    // 80 rows, ten per day from 1 March. Names are zero-padded to three digits, so id 7 gives
    // "Cliente 007" and id 70 gives "Cliente 070". The amount is 10.5 times the id.
    for (int id = 1; id <= 80; ++id)
        fixtures::addRow(*m_view, id, QDate(2024, 3, 1 + (id - 1) / 10),
                         QStringLiteral("Cliente %1").arg(id, 3, 10, QLatin1Char('0')), 10.5 * id);
    m_report->addDataView(m_view.get());
    m_messages.clear();
    PreviewHooks::message = [this](QWidget *, const QString &text) { m_messages << text; };
    // qFatal ends the whole test process, so a stray dialog fails loudly instead of blocking or
    // answering with a default.
    PreviewHooks::saveFileName = [](QWidget *, const QString &, const QString &, const QString &) {
        qFatal("unexpected save dialog");
        return QString();
    };
    PreviewHooks::printDialog = [](QWidget *, QPrinter &, int) {
        qFatal("unexpected print dialog");
        return false;
    };
}

void TestPreview::cleanup()
{
    // The hooks set by the tests capture their locals by reference, so they must not stay
    // installed once the test function returns.
    PreviewHooks::restoreDefaults();
}

// Replaces the modal loop: drive runs while the dialog would be on screen, and then Accepted is
// returned as if the user had closed it. The count also includes a dialog that is not a
// PreviewDialog, which makes the check fail if showReport opens more than one.
void TestPreview::preview(const std::function<void(PreviewDialog &)> &drive)
{
    int shown = 0;
    PreviewHooks::showModal = [&](QDialog &dialog) {
        ++shown;
        auto *p = qobject_cast<PreviewDialog *>(&dialog);
        if (p)
            drive(*p);
        return int(QDialog::Accepted);
    };
    showReport(*m_report);
    QCOMPARE(shown, 1);
}

// Returns the 1-based page of the first prepared item whose text matches exactly, or 0 when none
// matches. It reads m_report->prepared(), so it is only meaningful once showReport has prepared
// the report.
int TestPreview::pageOf(const QString &text) const
{
    const auto &pages = m_report->prepared()->pages;
    for (size_t p = 0; p < pages.size(); ++p)
        for (const auto &item : pages[p].items)
            if (item.text == text)
                return int(p) + 1;
    return 0;
}

void TestPreview::opensModalOnFirstPageAtFullSize()
{
    // The report is first prepared with all 80 rows and then left with one, so a preview that
    // reused the earlier preparation would show more than one page.
    m_report->prepare(); // an earlier print with other rows...
    m_view->clearRows();
    fixtures::addRow(*m_view, 1, QDate(2024, 3, 1), "Unico", 1);
    preview([](PreviewDialog &p) {
        QVERIFY(p.isModal());
        QCOMPARE(p.zoom(), 1.0);
        QCOMPARE(p.currentPage(), 1);
        QCOMPARE(p.pageCount(), 1); // ...is not what the preview shows: it prepares afresh
        auto *view = p.findChild<PageView *>();
        QVERIFY(view);
        // 215.9 mm is the Letter width. Converted at the logical DPI, e.g. 215.9 * 96 / 25.4 =
        // 816.0, rounded up, and then a margin is added on each side.
        QCOMPARE(view->width(), qCeil(215.9 * p.logicalDpiX() / 25.4) + 2 * PageView::kMargin);
    });
}

void TestPreview::navigation()
{
    preview([](PreviewDialog &p) {
        QCOMPARE(p.pageCount(), 3);
        QVERIFY(!p.action("actPrior")->isEnabled());
        QVERIFY(!p.action("actFirst")->isEnabled());
        p.action("actNext")->trigger();
        QCOMPARE(p.currentPage(), 2);
        p.action("actLast")->trigger();
        QCOMPARE(p.currentPage(), 3);
        QVERIFY(!p.action("actNext")->isEnabled());
        p.action("actNext")->trigger(); // disabled: stays
        QCOMPARE(p.currentPage(), 3);
        p.action("actPrior")->trigger();
        QCOMPARE(p.currentPage(), 2);
        p.action("actFirst")->trigger();
        QCOMPARE(p.currentPage(), 1);
        auto *box = p.findChild<QSpinBox *>("spPagina");
        box->setValue(3);
        QCOMPARE(p.currentPage(), 3);
        // A page past the end does not move the preview. Since it is already on page 3, clamping
        // and ignoring give the same result here.
        p.goToPage(99);
        QCOMPARE(p.currentPage(), 3);
    });
}

void TestPreview::zoom()
{
    preview([](PreviewDialog &p) {
        // The dialog is shown and events are processed so the scroll area gets its real geometry,
        // which the fit-to-width and whole-page modes depend on.
        p.show();
        QCoreApplication::processEvents();
        auto *view = p.findChild<PageView *>();
        auto *scroll = p.findChild<QScrollArea *>();
        const int fullWidth = view->width();
        p.action("actZoomIn")->trigger();
        // A zoom-in step from 1.0 gives exactly 1.25, and a zoom-out step brings both the factor
        // and the pixel width back to where they were.
        QCOMPARE(p.zoom(), 1.25);
        QVERIFY(view->width() > fullWidth);
        p.action("actZoomOut")->trigger();
        QCOMPARE(p.zoom(), 1.0);
        QCOMPARE(view->width(), fullWidth);

        p.action("actPageWidth")->trigger();
        QCoreApplication::processEvents();
        const int room = scroll->viewport()->width();
        // Fitting to width may leave up to 3 px unused for rounding, but it must never overflow
        // the viewport.
        QVERIFY2(view->width() <= room && view->width() >= room - 3,
                 qPrintable(QStringLiteral("%1 in %2").arg(view->width()).arg(room)));
        p.action("actWholePage")->trigger();
        // maximumViewportSize is the room available without scroll bars. The whole page must fit
        // both ways and fill at least one of them to within 3 px.
        const QSize whole = scroll->maximumViewportSize();
        QVERIFY(view->width() <= whole.width() && view->height() <= whole.height());
        QVERIFY(view->width() >= whole.width() - 3 || view->height() >= whole.height() - 3);
        p.hide();
    });
}

void TestPreview::findWalksThroughPages()
{
    preview([this](PreviewDialog &p) {
        auto *edit = p.findChild<QLineEdit *>("edLocalizar");
        // "Cliente 001" to "Cliente 069" never contain "cliente 07" (for example, "007" follows
        // the space in "Cliente 007"), so in row order the first match is id 70.
        edit->setText("cliente 07"); // letter case ignored
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(p.foundItem());
        QCOMPARE(p.foundItem()->text, QString("Cliente 070"));
        QCOMPARE(p.currentPage(), pageOf("Cliente 070"));
        // find resumes after the current match, so repeating the same text moves on to id 71.
        QVERIFY(p.find("cliente 07"));
        QCOMPARE(p.foundItem()->text, QString("Cliente 071"));

        QVERIFY(p.find("Total Geral"));
        QCOMPARE(p.currentPage(), 3);
        // From the last page the search wraps round to the title on page 1.
        QVERIFY(p.find("Relatório de Receitas"));
        QCOMPARE(p.currentPage(), 1);

        QVERIFY(m_messages.isEmpty());
        // A miss produces exactly one message quoting the searched text and clears the current
        // match.
        QVERIFY(!p.find("Não existe"));
        QCOMPARE(m_messages, QStringList("O texto \"Não existe\" não foi encontrado."));
        QVERIFY(!p.foundItem());
    });
}

// typed is what the save dialog returns, empty meaning cancelled. files is the expected directory
// listing sorted by name, and magic is the expected leading bytes of each file.
void TestPreview::exportThroughSaveDialog_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("pdf") << "actExportPdf" << "relatorio" << QStringList{"relatorio.pdf"} << QByteArray("%PDF");
    QTest::newRow("docx") << "actExportDocx" << "relatorio.docx" << QStringList{"relatorio.docx"} << QByteArray("PK");
    QTest::newRow("xlsx") << "actExportXlsx" << "relatorio" << QStringList{"relatorio.xlsx"} << QByteArray("PK");
    // Each of the three pages goes to its own image file. The first keeps the typed name, and the
    // others get _2 and _3 inserted before the suffix.
    QTest::newRow("jpeg") << "actExportJpeg" << "relatorio.jpeg"
                          << QStringList{"relatorio.jpeg", "relatorio_2.jpeg", "relatorio_3.jpeg"}
                          << QByteArray("\xFF\xD8");
    // When cancelled, the dialog is still asked (with the PDF suggestion) but nothing is written.
    QTest::newRow("cancelled") << "actExportPdf" << "" << QStringList{} << QByteArray();
}

void TestPreview::exportThroughSaveDialog()
{
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(QStringList, files);
    QFETCH(QByteArray, magic);
    QTemporaryDir dir;
    QString suggested, filter;
    // Records the suggested name and the filter the preview offers, and answers with a path inside
    // the temporary directory.
    PreviewHooks::saveFileName = [&](QWidget *, const QString &, const QString &s, const QString &f) {
        suggested = s;
        filter = f;
        return typed.isEmpty() ? QString() : dir.filePath(typed);
    };
    preview([&](PreviewDialog &p) { p.action(action)->trigger(); });

    // The suffix comes from the action name, e.g. "actExportXlsx".mid(9) is "Xlsx", giving "xlsx".
    // The JPEG action suggests "jpg" even though the typed name here keeps ".jpeg".
    const QString suffix = action == "actExportJpeg" ? "jpg" : action.mid(9).toLower();
    QVERIFY2(suggested.endsWith("Relatorio de Receitas." + suffix), qPrintable(suggested));
    QVERIFY2(filter.contains("*." + suffix), qPrintable(filter));
    // Hidden files are listed as well, so any leftover temporary file would make the listing
    // differ.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(magic.size()), magic);
    }
    QVERIFY(m_messages.isEmpty());
}

void TestPreview::failedExportSaysSoAndLeavesNothing()
{
    QTemporaryDir dir;
    // The subdirectory "sumiu" is never created, so the export cannot open its file.
    const QString path = dir.filePath("sumiu/relatorio.xlsx");
    PreviewHooks::saveFileName = [&](QWidget *, const QString &, const QString &, const QString &) {
        return path;
    };
    preview([](PreviewDialog &p) { QVERIFY(!p.exportTo(ExportFormat::Xlsx)); });
    QCOMPARE(m_messages.size(), 1);
    // The message names the path in native separators and then gives the reason, which here
    // contains "não existe".
    QVERIFY2(m_messages[0].startsWith("Não foi possível exportar o relatório para o arquivo \""
                                      + QDir::toNativeSeparators(path) + "\"."),
             qPrintable(m_messages[0]));
    QVERIFY2(m_messages[0].contains("não existe"), qPrintable(m_messages[0]));
    // Neither a partial file nor the missing directory may be left behind.
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// The save dialog's overwrite check saw the name as typed; once the suffix is added, a file
// of that full name is only replaced when the dialog, asked again with that name, confirms.
void TestPreview::nameWithoutSuffixNeverReplacesAFileUnasked_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("secondAnswer"); // "": the user gives up the second time
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("no such file: written at once") << false << "" << 1 << true;
    QTest::newRow("file exists, confirmed by name") << true << "x.pdf" << 2 << true;
    QTest::newRow("file exists, given up") << true << "" << 2 << false;
}

void TestPreview::nameWithoutSuffixNeverReplacesAFileUnasked()
{
    QFETCH(bool, existing);
    QFETCH(QString, secondAnswer);
    QFETCH(int, dialogs);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    // The dialog is answered with "x", so the name the export writes is "x.pdf", with its suffix
    // added.
    const QString target = dir.filePath("x.pdf");
    if (existing) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QStringList suggestions;
    PreviewHooks::saveFileName = [&](QWidget *, const QString &, const QString &s, const QString &) {
        suggestions << s;
        // The first dialog answers with the bare name. Any further dialog answers with
        // secondAnswer, or cancels when that is empty.
        return suggestions.size() == 1 ? dir.filePath("x")
                                       : (secondAnswer.isEmpty() ? QString() : dir.filePath(secondAnswer));
    };
    preview([&](PreviewDialog &p) { p.action("actExportPdf")->trigger(); });
    QCOMPARE(suggestions.size(), dialogs);
    if (dialogs > 1)
        QCOMPARE(suggestions[1], target); // asked again with the name that would be written
    QFile file(target);
    // The file exists if it was there before or was written now. Its first bytes then tell the new
    // PDF from the "old" content.
    QCOMPARE(file.exists(), existing || replaced);
    if (file.exists()) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(4), replaced ? QByteArray("%PDF") : QByteArray("old"));
    }
    // The directory holds only x.pdf, or nothing at all. mid(0, 0) turns the one-name list into an
    // empty one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"x.pdf"}.mid(0, file.exists() ? 1 : 0));
    QVERIFY(m_messages.isEmpty());
}

void TestPreview::printGoesThroughPrintDialog()
{
    QTemporaryDir dir;
    const QString out = dir.filePath("impresso.pdf");
    int offered = 0;
    bool letter = false;
    int calls = 0;
    // Records the page count offered and whether the printer came in set to Letter portrait. The
    // first call cancels. The second sends pages 2 to 3 to a PDF file, so the output can be
    // inspected with Poppler.
    PreviewHooks::printDialog = [&](QWidget *, QPrinter &printer, int pageCount) {
        ++calls;
        offered = pageCount;
        letter = printer.pageLayout().pageSize().id() == QPageSize::Letter
                 && printer.pageLayout().orientation() == QPageLayout::Portrait;
        if (calls == 1)
            return false; // the user cancels the first time
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    };
    preview([&](PreviewDialog &p) {
        // Cancelling the print dialog makes print() return false, and no output file is created.
        QVERIFY(!p.print());
        QVERIFY(!QFile::exists(out));
        p.action("actPrint")->trigger();
    });
    QCOMPARE(calls, 2);
    QCOMPARE(offered, 3);
    QVERIFY(letter);
    QVERIFY(m_messages.isEmpty());
    const auto doc = Poppler::Document::load(out);
    QVERIFY(doc);
    // The range 2 to 3 gives two PDF pages. PDF page 1 is report page 3, which holds the grand
    // total, and PDF page 0 is report page 2, which does not repeat the title found on page 1.
    QCOMPARE(doc->numPages(), 2);
    QVERIFY(doc->page(1)->text(QRectF()).contains("Total Geral"));
    QVERIFY(!doc->page(0)->text(QRectF()).contains("Relatório de Receitas"));
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
