// The registers as the main window's CADASTROS page opens them, and where they open.
#include "core/UNprincipal.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "tst_registerfixtures.h"

#include <QToolButton>

using dialogs::ScopedDialogScript;
using namespace fixtures;

// Each test starts a new program, so the main window and the register windows are fresh.
class TestRegisters : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void cadastrosButtonsOpenTheirRegister_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("title");
        QTest::newRow("customers") << "CLIENTES/FORNECEDORES" << "TFRcadastroforcli"
                                   << "CADASTRO DE CLIENTES E FORNECEDORES";
        QTest::newRow("accounts") << "CONTAS" << "TFRcadastroconta" << "CADASTRO DE CONTAS";
        QTest::newRow("plans") << "PLANOS DE CONTA" << "TFRcadastroplano" << "CADASTRO DE PLANOS DE CONTA";
    }
    void cadastrosButtonsOpenTheirRegister()
    {
        QFETCH(QString, caption);
        QFETCH(QString, window);
        QFETCH(QString, title);
        ScopedDialogScript script;
        QString shownTitle;
        QPoint shownAt;
        // Runs for each modal dialog shown. It records the title and position, then clicks the
        // close icon so the modal loop ends and the button click returns.
        script.drive([&](QDialog *w) {
            shownTitle = static_cast<Form *>(w)->title();
            shownAt = w->pos();
            static_cast<Form *>(w)->closeIcon()->click();
        });
        // Opens the CADASTROS page first, so that the button with that caption exists.
        FRprincipal->MenuCadastroClick();
        FRprincipal->pageButton(caption)->click();
        // Exactly one modal dialog opens, and it is the named window class.
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal), QStringList{window});
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(shownTitle, title);
        // Every register opens at the same fixed position.
        QCOMPARE(shownAt, QPoint(260, 90));
    }
};

QTEST_MAIN(TestRegisters)
#include "tst_registers.moc"
