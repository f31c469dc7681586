/*
 * Builds the frame shared by every report window and the helpers subclasses print with. The
 * constructor registers the compiled-in templates, connects the preview hooks and lays out the
 * title, close cross, period fields and print button; subclasses then add their own controls and
 * may move these. Each show resets the period to the current month, and each hide calls
 * releasePrint so a subclass can drop its last print.
 */
#include "reports/reportwindow.h"

#include "data/undatamodule1.h"
#include "db/dataset.h"
#include "db/field.h"
#include "forms/buttons.h"
#include "forms/edits.h"
#include "report/dialogpreview.h"
#include "report/loader.h"
#include "report/model.h"
#include "text/systext.h"

#include <QLabel>
#include <QPainter>

// Outside any namespace, as Qt's resource initialiser must be.
static void initReportTemplates()
{
    // The flag makes Q_INIT_RESOURCE run once, although both the constructor and loadTemplate call
    // this for every window and template.
    static bool done = false;
    if (!done) {
        Q_INIT_RESOURCE(reports);
        done = true;
    }
}

namespace {

const QColor k3DLight(227, 227, 227);
const QColor kMenuHighlight(51, 153, 255);

// A dark cross: the window's background is light, unlike the title panels of other windows.
QPixmap closeCross()
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 6), QPointF(16, 16));
    p.drawLine(QPointF(16, 6), QPointF(6, 16));
    return pixmap;
}

} // namespace

ReportWindow::ReportWindow(const QString &title, QWidget *parent) : Form(parent)
{
    initReportTemplates();
    report::connectPreviewHooks();
    setWindowTitle(title);
    buildFrame(title);
    // Enter moves to the next control.
    setEnterMovesFocus(true);
}

void ReportWindow::buildFrame(const QString &title)
{
    setFixedSize(kWidth, kHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, k3DLight);
    setPalette(pal);
    // Without auto-fill the k3DLight Window colour set above would not be painted behind the body.
    setAutoFillBackground(true);
    QWidget *b = body();

    Label2 = new QLabel(title, b);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(QFont(QStringLiteral("Liberation Sans"), 16, QFont::Bold));
    Label2->setGeometry(24, 16, 560, 36);

    BTfechar = new LabelButton(QString(), b);
    BTfechar->setObjectName(QStringLiteral("BTfechar"));
    BTfechar->setPixmap(closeCross());
    BTfechar->setToolTip(QStringLiteral("Fechar"));
    BTfechar->setGeometry(604, 12, 24, 24);
    BTfechar->setOnClick([this] { BTfecharClick(); });

    const QFont labelFont(QStringLiteral("Liberation Sans"), 10);
    Label3 = new QLabel(QStringLiteral("Data Inicial"), b);
    Label3->setFont(labelFont);
    Label3->setGeometry(40, 76, 140, 20);
    medtini = new MaskDateEdit(b);
    medtini->setObjectName(QStringLiteral("medtini"));
    medtini->setGeometry(40, 98, 140, 30);

    Label4 = new QLabel(QStringLiteral("Data Final"), b);
    Label4->setFont(labelFont);
    Label4->setGeometry(220, 76, 140, 20);
    medtfim = new MaskDateEdit(b);
    medtfim->setObjectName(QStringLiteral("medtfim"));
    medtfim->setGeometry(220, 98, 140, 30);
    // Tab goes from the start date to the end date.
    QWidget::setTabOrder(medtini, medtfim);

    BTimprimir = makeActionButton(QStringLiteral("Visualizar Relatório"), QStringLiteral("BTimprimir"), 12);
    BTimprimir->setGeometry(40, 450, 560, 50);
    BTimprimir->setOnClick([this] { BTimprimirClick(); });
}

LabelButton *ReportWindow::makeActionButton(const QString &caption, const QString &objectName, int pointSize)
{
    auto *button = new LabelButton(caption, body());
    button->setObjectName(objectName);
    button->setAlignment(Qt::AlignCenter);
    button->setColor(kMenuHighlight);
    button->setFontColor(Qt::white);
    button->setFont(QFont(QStringLiteral("Liberation Sans"), pointSize, QFont::Bold));
    return button;
}

void ReportWindow::FormCreate()
{
    setLeft(295);
    setTop(100);
}

void ReportWindow::FormShow()
{
    // Every show starts again from the current month, whatever was typed before.
    const QDate today = QDate::currentDate();
    // For a 30-day month, `first` is day 1 and first.addDays(29) is day 30, the month's last day.
    const QDate first(today.year(), today.month(), 1);
    medtini->setText(systext::dateToStr(first));
    medtfim->setText(systext::dateToStr(first.addDays(first.daysInMonth() - 1)));
}

void ReportWindow::hideEvent(QHideEvent *event)
{
    // releasePrint runs before the base handler, on every hide, including the one that closing
    // causes.
    releasePrint();
    Form::hideEvent(event);
}

void ReportWindow::BTfecharClick() { close(); }

QDate ReportWindow::periodStart() const { return medtini->date(); }
QDate ReportWindow::periodEnd() const { return medtfim->date(); }

void ReportWindow::setParameters(report::Report &report, const QList<QPair<QString, QString>> &values)
{
    // Values go in list order, so a name given twice ends with its last text.
    for (const auto &v : values)
        report.setMemoText(v.first, v.second);
}

std::unique_ptr<report::Report> ReportWindow::loadTemplate(const QString &resourcePath)
{
    initReportTemplates();
    // Registering here too lets a template load even before any ReportWindow constructor has run.
    return report::loadReport(resourcePath);
}

void ReportWindow::preview(report::Report &report) { report::previewReport(report, this); }

db::ReadOnlyQuery *ReportWindow::makeQuery(const QString &name)
{
    // The window is the parent, so the query is deleted with it.
    return new db::ReadOnlyQuery(&DataModule1->Datamodule1, name, this);
}

void ReportWindow::rewriteSql(db::Dataset &query, const QStringList &lines)
{
    // Closed first, so the new SQL is not written under an open result.
    query.close();
    query.setSql(lines);
}

double ReportWindow::floatOf(db::Dataset &query, const QString &column)
{
    return query.fieldByName(column)->asFloat();
}
