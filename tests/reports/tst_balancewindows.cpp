// The forecast, account-movements and transfers windows as a user meets them: opened from
// the main window's reports page with the current month, placed and sized as the other
// report windows, the focus where each one puts it, and Enter through the account window's
// fields.
#include "listingfixtures.h"

#include "app/startup.h"
#include "core/UNprincipal.h"
#include "forms/dblookupcombo.h"
#include "forms/focusflow.h"
#include "reports/unrelatcaixa.h"
#include "reports/unrelatfluxo.h"
#include "reports/unrelattransfe.h"
#include "testdb.h"

#include <QToolButton>

using dialogs::ScopedDialogScript;

namespace {

// Any name other than fluxo and caixa gives the transfers window.
ReportWindow *windowNamed(const QString &name)
{
    if (name == "fluxo") return FRrelatfluxo;
    if (name == "caixa") return FRrelatcaixa;
    return FRrelattransfe;
}

} // namespace

class TestBalanceWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    // Each data row starts from a fresh program, so a window's state from one row does not carry
    // into the next.
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void openedFromMainWindowWithCurrentMonth_data();
    void openedFromMainWindowWithCurrentMonth();
    void enterMovesThroughPeriodAndAccount();
};

void TestBalanceWindows::openedFromMainWindowWithCurrentMonth_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    // The last column is the objectName of the widget that must hold the focus once the window is
    // shown.
    QTest::newRow("fluxo") << "fluxo" << "RELAT.FLUXO DE CAIXA" << "Relatório de Fluxo de Caixa" << "medtini";
    QTest::newRow("caixa") << "caixa" << "RELAT.LIVRO CAIXA" << "Relatório de Movimentação de Contas" << "DBcontas";
    QTest::newRow("transfe") << "transfe" << "RELAT.TRANSFERÊNCIAS" << "Relatório de Transferência Entre Contas"
                             << "medtini";
}

void TestBalanceWindows::openedFromMainWindowWithCurrentMonth()
{
    QFETCH(QString, name);
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    fx::insertAccounts({{1, "CAIXA"}});
    ReportWindow *w = windowNamed(name);
    // Texts are left in the period fields beforehand; the dates checked below prove that opening
    // the window replaces them.
    w->medtini->setText("01/01/20"); // a previous showing's typing does not survive
    w->medtfim->setText("  /  /  ");

    QWidget *shown = nullptr;
    QString ini, fim, label, focused;
    QPoint pos;
    QSize size;
    {
        ScopedDialogScript script;
        // Runs while the window is up as a modal dialog and records its fields, title, geometry
        // and focus at that moment. It then clicks Close, which ends the modal showing so that the
        // page button's click below returns.
        script.drive([&](QDialog *d) {
            shown = d;
            ini = w->medtini->text();
            fim = w->medtfim->text();
            label = w->Label2->text();
            pos = w->pos();
            size = w->size();
            // With no focused widget the recorded name stays empty, and the focus comparison
            // fails.
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            w->BTfechar->click();
        });
        FRprincipal->pageButton(button)->click();
        QCOMPARE(script.problems(), QStringList());
        QCOMPARE(script.errors(), QStringList());
    }
    // The dialog the script met is the report window itself, and Close hid it again.
    QCOMPARE(shown, static_cast<QWidget *>(w));
    QVERIFY(!w->isVisible());
    QCOMPARE(label, title);
    const QDate today = QDate::currentDate();
    // The period runs from the first to the last day of today's month, both written dd/MM/yy;
    // daysInMonth gives 28, 29, 30 or 31 as the month needs.
    QCOMPARE(ini, QDate(today.year(), today.month(), 1).toString("dd/MM/yy"));
    QCOMPARE(fim, QDate(today.year(), today.month(), today.daysInMonth()).toString("dd/MM/yy"));
    // All three windows are expected at the same place and size.
    QCOMPARE(pos, QPoint(295, 100));
    QCOMPARE(size, QSize(640, 530));
    QCOMPARE(focused, focus);
}

void TestBalanceWindows::enterMovesThroughPeriodAndAccount()
{
    fx::insertAccounts({{1, "CAIXA"}, {2, "BANCO"}});
    TFRrelatcaixa *w = FRrelatcaixa;
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Deferred work runs first so the combo's text is settled before it is read.
    forms::flushDeferred();
    QCOMPARE(w->DBcontas->displayText(), QString("CAIXA"));
    w->medtini->setFocus();
    // Enter on the start field moves the focus to the end field, and Enter there moves it to the
    // account combo; deferred work runs after each key before the focus is checked.
    for (QWidget *next : std::initializer_list<QWidget *>{w->medtfim, w->DBcontas}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        forms::flushDeferred();
        QCOMPARE(QApplication::focusWidget(), next);
    }
    w->close();
}

QTEST_MAIN(TestBalanceWindows)
#include "tst_balancewindows.moc"
