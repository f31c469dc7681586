/*
 * Runs the modal preview over a shared prepared report. buildLayout gives every toolbar action an
 * object name so that action() can find it again, and showPage is the one place that pushes the
 * current page, scale, find highlight, page box and enabled states to the PageView and the
 * toolbar. Navigation, zoom and find only change m_page, m_zoom or the found item and then call
 * showPage; goToPage and find also emit pageChanged when the page moves. Print and export hand the
 * whole report to printReport and exportReport, and every dialog and message goes through
 * PreviewHooks.
 */
#include "report/previewdialog.h"

#include "report/model.h"
#include "report/pageview.h"
#include "report/previewhooks.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

// Zoom stays between a quarter and four times the base scale, and each step multiplies or divides
// by 1.25: from 1.0, four steps in give about 2.44, then 3.05, 3.81, and the next is clamped to
// 4.0.
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;
constexpr double kZoomStep = 1.25;

// One row per export menu entry: the action's object name, the menu text, the save dialog's
// filter, and the suffix a saved file must end with.
struct ExportKind {
    ExportFormat format;
    const char *action;
    const char *text;
    const char *filter;
    const char *suffix;
};

const ExportKind kExports[] = {
    {ExportFormat::Pdf, "actExportPdf", "Arquivo PDF", "Arquivo PDF (*.pdf)", "pdf"},
    {ExportFormat::Docx, "actExportDocx", "Documento do Word (DOCX)", "Documento do Word (*.docx)", "docx"},
    {ExportFormat::Xlsx, "actExportXlsx", "Planilha do Excel (XLSX)", "Planilha do Excel (*.xlsx)", "xlsx"},
    {ExportFormat::Jpeg, "actExportJpeg", "Imagem JPEG", "Imagem JPEG (*.jpg *.jpeg)", "jpg"},
};

// Finds the row for a format; a format missing from the table falls back to the first row, the PDF
// one.
const ExportKind &exportKind(ExportFormat format)
{
    for (const ExportKind &k : kExports)
        if (k.format == format)
            return k;
    return kExports[0];
}

// A document name that is safe as a file name.
QString fileStem(const QString &name)
{
    // Trims, then turns each character of the set into an underscore, e.g. "A/B: total" becomes
    // "A_B_ total"; a blank name gives "Relatorio".
    QString stem = name.trimmed();
    for (QChar &c : stem)
        if (QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return stem.isEmpty() ? QStringLiteral("Relatorio") : stem;
}

} // namespace

// The report must not be null; the toolbar and view are built before showPage, which looks up
// those actions and widgets, and page 1 is shown first.
PreviewDialog::PreviewDialog(std::shared_ptr<const PreparedReport> report, QWidget *parent)
    : QDialog(parent), m_report(std::move(report))
{
    Q_ASSERT(m_report);
    setModal(true);
    setWindowTitle(QStringLiteral("Visualização do relatório"));
    buildLayout();
    showPage();
}

PreviewDialog::~PreviewDialog() = default;

// Each action is a child of the dialog, so action() finds it by object name, and it is added to
// the dialog itself, so its shortcut works even when the toolbar does not show it (actFocusFind).
QAction *PreviewDialog::makeAction(const QString &name, const QString &text, const QKeySequence &key)
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    a->setToolTip(text);
    if (!key.isEmpty())
        a->setShortcut(key);
    QWidget::addAction(a);
    return a;
}

// Null for a name that no action has.
QAction *PreviewDialog::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void PreviewDialog::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(bar);

    QStyle *st = style();
    QAction *print = makeAction(QStringLiteral("actPrint"), QStringLiteral("Imprimir"), QKeySequence::Print);
    connect(print, &QAction::triggered, this, [this] { this->print(); });
    bar->addAction(print);

    auto *exportMenu = new QMenu(this);
    // One menu action per table row; the format is copied into the lambda so each action exports
    // its own format.
    for (const ExportKind &k : kExports) {
        QAction *a = makeAction(QLatin1String(k.action), QString::fromUtf8(k.text));
        const ExportFormat f = k.format;
        connect(a, &QAction::triggered, this, [this, f] { exportTo(f); });
        exportMenu->addAction(a);
    }
    auto *exportButton = new QToolButton(bar);
    exportButton->setObjectName(QStringLiteral("btExportar"));
    exportButton->setText(QStringLiteral("Exportar"));
    exportButton->setMenu(exportMenu);
    // InstantPopup opens the menu on any click; the button triggers nothing of its own.
    exportButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(exportButton);
    bar->addSeparator();

    // Navigation actions show only their standard icon on the toolbar, with the text left as the
    // tooltip; widgetForAction gives the button the toolbar made for the action just added.
    auto nav = [&](const char *name, const char *text, QStyle::StandardPixmap icon,
                   const QKeySequence &key, void (PreviewDialog::*slot)()) {
        QAction *a = makeAction(QLatin1String(name), QString::fromUtf8(text), key);
        a->setIcon(st->standardIcon(icon));
        connect(a, &QAction::triggered, this, slot);
        bar->addAction(a);
        if (QWidget *w = bar->widgetForAction(a))
            if (auto *b = qobject_cast<QToolButton *>(w))
                b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    };
    nav("actFirst", "Primeira página", QStyle::SP_MediaSkipBackward, QKeySequence(Qt::CTRL | Qt::Key_Home), &PreviewDialog::firstPage);
    nav("actPrior", "Página anterior", QStyle::SP_MediaSeekBackward, QKeySequence(Qt::Key_PageUp), &PreviewDialog::priorPage);
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setObjectName(QStringLiteral("spPagina"));
    // An empty report still gets the range 1 to 1, so the box stays valid, while the label reads "
    // de 0 ".
    m_pageBox->setRange(1, std::max(1, pageCount()));
    // Without keyboard tracking, a typed number moves the page only on Enter or when focus leaves,
    // so typing 12 does not go to page 1 first.
    m_pageBox->setKeyboardTracking(false);
    // showPage sets the box back under a signal blocker, so this connection does not loop.
    connect(m_pageBox, &QSpinBox::valueChanged, this, &PreviewDialog::goToPage);
    bar->addWidget(m_pageBox);
    m_pageCountLabel = new QLabel(QStringLiteral(" de %1 ").arg(pageCount()), bar);
    bar->addWidget(m_pageCountLabel);
    nav("actNext", "Próxima página", QStyle::SP_MediaSeekForward, QKeySequence(Qt::Key_PageDown), &PreviewDialog::nextPage);
    nav("actLast", "Última página", QStyle::SP_MediaSkipForward, QKeySequence(Qt::CTRL | Qt::Key_End), &PreviewDialog::lastPage);
    bar->addSeparator();

    auto zoomAction = [&](const char *name, const char *text, const QKeySequence &key,
                          void (PreviewDialog::*slot)()) {
        QAction *a = makeAction(QLatin1String(name), QString::fromUtf8(text), key);
        connect(a, &QAction::triggered, this, slot);
        bar->addAction(a);
    };
    zoomAction("actZoomOut", "Reduzir", QKeySequence::ZoomOut, &PreviewDialog::zoomOut);
    m_zoomLabel = new QLabel(bar);
    m_zoomLabel->setObjectName(QStringLiteral("lbZoom"));
    m_zoomLabel->setMinimumWidth(44);
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_zoomLabel);
    zoomAction("actZoomIn", "Ampliar", QKeySequence::ZoomIn, &PreviewDialog::zoomIn);
    zoomAction("actPageWidth", "Largura da página", {}, &PreviewDialog::zoomPageWidth);
    zoomAction("actWholePage", "Página inteira", {}, &PreviewDialog::zoomWholePage);
    QAction *actual = makeAction(QStringLiteral("actZoom100"), QStringLiteral("100%"));
    connect(actual, &QAction::triggered, this, [this] { setZoom(1.0); });
    bar->addAction(actual);
    bar->addSeparator();

    m_findEdit = new QLineEdit(bar);
    m_findEdit->setObjectName(QStringLiteral("edLocalizar"));
    m_findEdit->setPlaceholderText(QStringLiteral("Localizar"));
    m_findEdit->setMaximumWidth(180);
    bar->addWidget(m_findEdit);
    QAction *findAction = makeAction(QStringLiteral("actFind"), QStringLiteral("Localizar"), QKeySequence::FindNext);
    connect(findAction, &QAction::triggered, this, [this] { find(m_findEdit->text()); });
    // Enter in the box runs the same action as FindNext, so both continue after the last hit.
    connect(m_findEdit, &QLineEdit::returnPressed, findAction, &QAction::trigger);
    bar->addAction(findAction);
    // Not on the toolbar: the Find shortcut moves focus to the box and selects its text.
    QAction *focusFind = makeAction(QStringLiteral("actFocusFind"), QStringLiteral("Localizar texto"), QKeySequence::Find);
    connect(focusFind, &QAction::triggered, this, [this] {
        m_findEdit->setFocus();
        m_findEdit->selectAll();
    });
    bar->addSeparator();
    QAction *close = makeAction(QStringLiteral("actClose"), QStringLiteral("Fechar"));
    connect(close, &QAction::triggered, this, &QDialog::accept);
    bar->addAction(close);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scPaginas"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The view is created without a parent; setWidget gives it to the scroll area.
    m_view = new PageView;
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    // Default size, with each dimension cut separately to the primary screen's available area.
    QSize size(1040, 820);
    if (const QScreen *screen = QApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

double PreviewDialog::basePxPerMm() const
{
    // Screen pixels per millimetre at 100 %: logical DPI over 25.4 mm per inch, e.g. 96 dpi gives
    // about 3.78, so a 210 mm wide page is about 794 px.
    return logicalDpiX() / 25.4;
}

void PreviewDialog::showPage()
{
    const int count = pageCount();
    // An out-of-range page number becomes 1 or the last page; with no pages m_page is 1 and the
    // view gets a null page at the report's paper size.
    m_page = std::clamp(m_page, 1, std::max(1, count));
    const PreparedPage *page = count > 0 ? &m_report->pages[size_t(m_page - 1)] : nullptr;
    // The view scale is base times zoom, e.g. 3.78 × 1.25 ≈ 4.72 px/mm.
    m_view->setPxPerMm(basePxPerMm() * m_zoom);
    m_view->setPage(page, m_report->pageSizeMm());
    // The last hit is highlighted only while its own page is shown.
    if (m_found && m_foundPage == m_page)
        m_view->setHighlight(m_found);
    {
        // Blocks valueChanged so setting the box does not call goToPage again.
        const QSignalBlocker block(m_pageBox);
        m_pageBox->setValue(m_page);
    }
    m_zoomLabel->setText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
    // With no pages, count is 0 and m_page is 1, so all four navigation actions end disabled.
    action(QStringLiteral("actFirst"))->setEnabled(m_page > 1);
    action(QStringLiteral("actPrior"))->setEnabled(m_page > 1);
    action(QStringLiteral("actNext"))->setEnabled(m_page < count);
    action(QStringLiteral("actLast"))->setEnabled(m_page < count);
}

void PreviewDialog::goToPage(int page)
{
    // Clamping makes priorPage on page 1 and nextPage on the last page do nothing; a page already
    // shown neither scrolls nor emits pageChanged.
    const int target = std::clamp(page, 1, std::max(1, pageCount()));
    if (target == m_page)
        return;
    m_page = target;
    showPage();
    m_scroll->verticalScrollBar()->setValue(0);
    emit pageChanged(m_page);
}

void PreviewDialog::firstPage() { goToPage(1); }
void PreviewDialog::priorPage() { goToPage(m_page - 1); }
void PreviewDialog::nextPage() { goToPage(m_page + 1); }
void PreviewDialog::lastPage() { goToPage(pageCount()); }

void PreviewDialog::setZoom(double zoom)
{
    // Every zoom path ends here; e.g. zoomIn at 4.0 asks for 5.0 and stays at 4.0.
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    showPage();
}

void PreviewDialog::zoomIn() { setZoom(m_zoom * kZoomStep); }
void PreviewDialog::zoomOut() { setZoom(m_zoom / kZoomStep); }

// Fits the page width into the viewport as it would be without scroll bars, less the view's margin
// on both sides and a pixel; if the page at that zoom is taller than the room, a vertical bar will
// appear, so the width is fitted again without the bar's width.
void PreviewDialog::zoomPageWidth()
{
    // One pixel spare: the view rounds the page up to whole pixels.
    const QSize room = m_scroll->maximumViewportSize() - QSize(1, 1) * (2 * PageView::kMargin + 1);
    const double pageWidth = m_report->page.width * basePxPerMm();
    double zoom = room.width() / pageWidth;
    if (m_report->page.height * basePxPerMm() * zoom > room.height()) // a vertical scroll bar takes its room
        zoom = (room.width() - m_scroll->verticalScrollBar()->sizeHint().width()) / pageWidth;
    setZoom(zoom);
}

void PreviewDialog::zoomWholePage()
{
    // The smaller of the two ratios, so both sides fit; e.g. room 1000×700 and a 794×1123 px page
    // give min(1.26, 0.62) = 0.62.
    const QSize room = m_scroll->maximumViewportSize() - QSize(1, 1) * (2 * PageView::kMargin + 1);
    setZoom(std::min(room.width() / (m_report->page.width * basePxPerMm()),
                     room.height() / (m_report->page.height * basePxPerMm())));
}

// An empty text finds nothing and shows no message.
bool PreviewDialog::find(const QString &text)
{
    if (text.isEmpty())
        return false;
    // A new text starts on the current page; the same text goes on after the last hit.
    int page = m_page;
    size_t index = 0;
    // The same text in any letter case resumes at the item after the last hit, on the hit's page;
    // a different text, or no earlier hit, starts at the first item of the current page.
    if (m_found && text.compare(m_findText, Qt::CaseInsensitive) == 0) {
        page = m_foundPage;
        index = m_foundIndex + 1;
    }
    m_findText = text;
    const int count = pageCount();
    // count + 1 steps visit the start page twice: first from the resume index, then in full, which
    // reaches hits before that index; e.g. 3 pages from page 2 visit 2, 3, 1, 2.
    for (int step = 0; step <= count; ++step) {
        const int p = (page - 1 + step) % std::max(1, count) + 1;
        const auto &items = m_report->pages[size_t(p - 1)].items;
        for (size_t i = step == 0 ? index : 0; i < items.size(); ++i) {
            if (!items[i].text.contains(text, Qt::CaseInsensitive))
                continue;
            // The hit is a pointer into the shared report, which the dialog holds for its whole
            // life.
            m_found = &items[i];
            m_foundPage = p;
            m_foundIndex = i;
            // The page is set directly rather than through goToPage, so the view is not scrolled
            // to the top; ensureVisible then brings in the whole hit plus 20 px sideways and 40 px
            // above and below.
            if (p != m_page) {
                m_page = p;
                emit pageChanged(m_page);
            }
            showPage();
            const QRect r = m_view->highlightRect();
            m_scroll->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 20, r.height() / 2 + 40);
            return true;
        }
    }
    // No hit anywhere: the highlight goes, and the next search starts afresh from the current
    // page.
    m_found = nullptr;
    m_view->setHighlight(nullptr);
    PreviewHooks::message(this, QStringLiteral("O texto \"%1\" não foi encontrado.").arg(text));
    return false;
}

bool PreviewDialog::print()
{
    // The printer's own resolution, which printReport uses for its scale.
    QPrinter printer(QPrinter::HighResolution);
    // Paper size and orientation come from the report before the dialog, so the dialog opens with
    // them.
    configurePrinter(printer, *m_report);
    if (!PreviewHooks::printDialog(this, printer, pageCount()))
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The current page serves the dialog's current-page choice.
    const bool ok = printReport(*m_report, printer, m_page);
    QApplication::restoreOverrideCursor();
    if (!ok)
        PreviewHooks::message(this, QStringLiteral("Não foi possível imprimir o relatório."));
    return ok;
}

bool PreviewDialog::exportTo(ExportFormat format)
{
    const ExportKind &kind = exportKind(format);
    const QString suffix = QLatin1String(kind.suffix);
    // Suggests the user's documents folder, or the home folder when that does not exist, with the
    // document name as the file name.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QDir(folder).exists())
        folder = QDir::homePath(); // not the program's working folder
    QString suggested = QDir(folder).filePath(fileStem(m_report->documentName) + QLatin1Char('.') + suffix);
    QString path;
    // Repeats until the path ends in the format's suffix (for JPEG, .jpeg also counts). A missing
    // suffix is appended, e.g. "caixa" becomes "caixa.pdf", and "caixa.txt" becomes
    // "caixa.txt.pdf".
    for (;;) {
        path = PreviewHooks::saveFileName(this, QStringLiteral("Exportar relatório"), suggested,
                                          QString::fromUtf8(kind.filter));
        // Cancelling ends the export with false and no message.
        if (path.isEmpty())
            return false;
        // The suffix is compared in lower case, so "Caixa.PDF" is kept as given.
        const QString given = QFileInfo(path).suffix().toLower();
        if (given == suffix || (format == ExportFormat::Jpeg && given == QLatin1String("jpeg")))
            break;
        path += QLatin1Char('.') + suffix;
        if (!QFileInfo::exists(path))
            break;
        // The dialog checked the name as typed, not the one with its suffix: a file of that
        // name is replaced only once the dialog, asked again with it, has confirmed.
        suggested = path;
    }
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // m_jpegDpi is passed whatever the format; exportReport's error text goes into the message.
    const bool ok = exportReport(*m_report, format, path, &error, m_jpegDpi);
    QApplication::restoreOverrideCursor();
    if (!ok)
        PreviewHooks::message(this, QStringLiteral("Não foi possível exportar o relatório para o arquivo \"%1\".\n%2")
                                        .arg(QDir::toNativeSeparators(path), error));
    return ok;
}

void showPreview(std::shared_ptr<const PreparedReport> report, QWidget *parent)
{
    // The dialog lives on the stack and is destroyed when showModal returns.
    PreviewDialog dialog(std::move(report), parent);
    PreviewHooks::showModal(dialog);
}

void showReport(Report &report, QWidget *parent)
{
    // Prepares again on every call, then previews what prepared() returns.
    report.prepare();
    showPreview(report.prepared(), parent);
}

} // namespace report
