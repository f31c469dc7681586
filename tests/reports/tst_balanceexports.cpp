// The forecast, account-movements and transfers reports exported from their preview to PDF,
// XLSX and DOCX, each file read back: the texts and amounts the report printed, and the
// paper (the account report is landscape).
#include "listingfixtures.h"
#include "report/reportfixtures.h"

#include "app/startup.h"
#include "forms/dblookupcombo.h"
#include "report/export.h"
#include "reports/unrelatcaixa.h"
#include "reports/unrelatfluxo.h"
#include "reports/unrelattransfe.h"
#include "testdb.h"

#include <QTemporaryDir>
#include <poppler-qt6.h>

using dialogs::ScopedDialogScript;

namespace {

// March 2024: a settled revenue in January, an open receivable and payable in March, a
// transfer from CAIXA to BANCO in March, a revenue into CAIXA in March.
void seedBook()
{
    // Account ids 1 and 2; the transfer's incoming leg below points at id 2 through contacaixa and
    // names BANCO, so both accounts appear on the transfers report.
    fx::insertAccounts({{1, "CAIXA"}, {2, "BANCO"}});
    fx::Row revenue{1, QDate(2024, 1, 15), "C", "S", 1000, 0};
    revenue.nome = "Joana Prado";
    fx::Row receivable{2, QDate(2024, 3, 10), "C", "N", 200, 0};
    receivable.nome = "Mercado Leste";
    fx::Row payable{3, QDate(2024, 3, 20), "C", "N", 0, 50};
    payable.nome = "Energia Sul";
    // Rows 4 and 5 are the two legs of one 250.75 transfer on 12 March; only row 5 is moved to
    // BANCO, account 2.
    fx::Row out{4, QDate(2024, 3, 12), "T", "S", 0, 250.75};
    fx::Row in{5, QDate(2024, 3, 12), "T", "S", 250.75, 0};
    in.conta = "BANCO";
    in.contacaixa = 2;
    fx::Row sale{6, QDate(2024, 3, 5), "C", "S", 1234.5, 0};
    sale.nome = "Padaria Aurora";
    fx::insertRows({revenue, receivable, payable, out, in, sale});
    DataModule1->empresas->open(); // as the company window leaves it
}

// Returns the window for a data row's name after making it ready to print; any name other than
// fluxo and caixa gives the transfers window.
ReportWindow *prepareWindow(const QString &name)
{
    if (name == "fluxo")
        return FRrelatfluxo;
    // The account window is shown modally once, and the dialog script closes it as soon as it
    // appears. Only afterwards is its account combo set to CAIXA, so the printed account is the
    // one chosen here, whatever the showing put in the combo.
    if (name == "caixa") {
        ScopedDialogScript script;
        script.drive([](QDialog *d) { d->close(); });
        FRrelatcaixa->showModal();
        FRrelatcaixa->DBcontas->setValue("CAIXA");
        return FRrelatcaixa;
    }
    return FRrelattransfe;
}

// Looks only at numeric cells and compares within 0.001, so 250.75 read back from text still
// matches. A text cell holding the same digits does not count, and an empty list gives false.
bool hasNumber(const QList<fixtures::XlsxCell> &cells, double value)
{
    for (const auto &c : cells)
        if (c.numeric && qAbs(c.text.toDouble() - value) < 0.001)
            return true;
    return false;
}

} // namespace

class TestBalanceExports : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    // A fresh program for every data row, destroyed afterwards, keeps the seeded book and the
    // windows' state from passing between rows.
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void exportedFilesHoldTheReport_data();
    void exportedFilesHoldTheReport();
};

void TestBalanceExports::exportedFilesHoldTheReport_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QStringList>("texts");  // in every file
    QTest::addColumn<QList<double>>("amounts"); // numbers in the spreadsheet
    // Forecast: 2234.5 is the settled money, 1000 + 1234.5, with the two transfer legs cancelling.
    // The final 2384.5 adds the open 200 receivable and takes off the 50 payable.
    QTest::newRow("fluxo") << "fluxo" << false
                           << QStringList{"Relatório FLUXO DE CAIXA - PREVISTO", "Saldo Atual das Contas",
                                          "Mercado Leste", "Energia Sul", "Total do DIA",
                                          "Total a Receber e Pagar", "Saldo Final", "2.234,50", "2.384,50"}
                           << QList<double>{200, 50, 2234.5, 2384.5};
    // Account CAIXA, printed landscape: 1000 + 1234.5 come in and the 250.75 transfer goes out,
    // leaving 1983.75.
    QTest::newRow("caixa") << "caixa" << true
                           << QStringList{"Relatório de Movimentação por Conta", "Padaria Aurora", "Saldo Anterior",
                                          "Saldo Final", "Histórico", "1.000,00", "1.234,50", "250,75",
                                          "1.983,75"}
                           << QList<double>{1000, 1234.5, 250.75, 1983.75};
    // Transfers, portrait: the single amount 250.75 is expected both as text and as a spreadsheet
    // number.
    QTest::newRow("transfe") << "transfe" << false
                             << QStringList{"TRANSFERÊNCIAS entre Contas", "MINHA EMPRESA", "CAIXA", "BANCO",
                                            "Entrada", "Saída", "250,75"}
                             << QList<double>{250.75};
}

void TestBalanceExports::exportedFilesHoldTheReport()
{
    QFETCH(QString, name);
    QFETCH(bool, landscape);
    QFETCH(QStringList, texts);
    QFETCH(QList<double>, amounts);
    // Seeding comes first so the CAIXA account exists when the account window's combo is set to
    // it.
    seedBook();
    ReportWindow *w = prepareWindow(name);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(name + ".pdf");
    const QString xlsx = dir.filePath(name + ".xlsx");
    const QString docx = dir.filePath(name + ".docx");
    QList<bool> exported;
    std::optional<report::PreparedReport> shown;
    {
        // The three save paths are queued in the order the exports run below, PDF, XLSX, DOCX, and
        // each answers the save dialog of one export.
        ScopedDialogScript script;
        script.saveAs(pdf);
        script.saveAs(xlsx);
        script.saveAs(docx);
        // Prints March 2024 and, while the preview is open, exports it in the three formats,
        // recording whether each export succeeded.
        const fx::Printed p = fx::printWindow(w, "01/03/24", "31/03/24",
                                              [&](report::PreviewDialog &preview) {
                                                  for (auto f : {report::ExportFormat::Pdf, report::ExportFormat::Xlsx,
                                                                 report::ExportFormat::Docx})
                                                      exported << preview.exportTo(f);
                                              },
                                              &script);
        QCOMPARE(p.errors, QStringList());
        QCOMPARE(p.problems, QStringList());
        // No unused script entries: every queued path was taken, so each export did open a save
        // dialog.
        QCOMPARE(script.unusedScript(), 0);
        // The prepared pages are kept past this scope so the DOCX can be checked against what the
        // preview showed.
        shown = p.report;
    }
    QCOMPARE(exported, (QList<bool>{true, true, true}));
    QVERIFY(shown);

    // DOCX: every text where the preview has it, on the report's paper.
    const QByteArray document = fixtures::unzipPart(docx, "word/document.xml");
    const QString mismatch = fixtures::docxMismatch(*shown, document);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    const QString paragraphs = fixtures::docxTextsOnly(document).join("\n");
    for (const QString &t : texts)
        QVERIFY2(paragraphs.contains(t), qPrintable("DOCX lacks " + t));
    // The section's orientation attribute tells portrait from landscape.
    QVERIFY(document.contains(landscape ? "w:orient=\"landscape\"" : "w:orient=\"portrait\""));

    // XLSX: the texts as strings, the amounts as numbers.
    const QList<fixtures::XlsxCell> cells = fixtures::xlsxCells(xlsx);
    QStringList strings;
    for (const auto &c : cells)
        if (!c.numeric)
            strings << c.text;
    for (const QString &t : texts) {
        // A text shaped like a formatted amount is skipped here: digits and dots, then a comma and
        // two decimals, such as 2.234,50. In the spreadsheet it is a number, and the amounts list
        // checks it below.
        const bool amount = t.contains(QRegularExpression("^[\\d.]+,\\d\\d$"));
        // A text may fill one cell or run across several, hence the second search over all string
        // cells joined by newlines.
        if (!amount)
            QVERIFY2(strings.contains(t) || strings.join("\n").contains(t), qPrintable("XLSX lacks " + t));
    }
    for (double a : amounts)
        QVERIFY2(hasNumber(cells, a), qPrintable(QString("XLSX lacks the number %1").arg(a)));

    const auto doc = Poppler::Document::load(pdf);
    QVERIFY(doc);
    // The report must fit on one page.
    QCOMPARE(doc->numPages(), 1);
    const QSizeF points = doc->page(0)->pageSizeF();
    // Page size in points: 612 by 792 is US Letter portrait, and the landscape account report
    // swaps the two.
    QCOMPARE(qRound(points.width()), landscape ? 792 : 612);
    QCOMPARE(qRound(points.height()), landscape ? 612 : 792);
    // A null rectangle takes the whole page's text. simplified collapses line breaks and runs of
    // spaces, so a text wrapped across lines still matches.
    const QString text = doc->page(0)->text(QRectF()).simplified();
    for (const QString &t : texts)
        QVERIFY2(text.contains(t), qPrintable("PDF lacks " + t + " in: " + text));
}

QTEST_MAIN(TestBalanceExports)
#include "tst_balanceexports.moc"
