// The quick register beside a posting window: it takes input while that window is shown
// modally, the name it adds is offered by the posting window's customer list once it
// closes, and sharing the `cadastro` cursor with its opener never costs another customer.
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dblookupcombo.h"
#include "registers/uncadastrorapido.h"
#include "postings/unlancarreceitas.h"
#include "tst_registerfixtures.h"

#include <QWindow>

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

void addCustomer(const QString &name)
{
    exec(QStringLiteral("INSERT INTO CADASTRO (ID_CADASTRO, NOME) VALUES (GEN_ID(GEN_CADASTRO_ID, 1), '%1')")
             .arg(name));
}

QStringList tableNames()
{
    QStringList out;
    for (const QVariantList &r : rows("SELECT NOME FROM CADASTRO ORDER BY NOME"))
        out << r[0].toString();
    return out;
}

QStringList comboItems(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Types through the window system, where a window blocked by a modal one gets nothing.
void typeThroughWindow(QWidget *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window->windowHandle(), *c);
}

void clickThroughWindow(QWidget *control)
{
    QTest::mouseClick(control->window()->windowHandle(), Qt::LeftButton, {},
                      control->mapTo(control->window(), control->rect().center()));
}

// Picks a row of a lookup combo as the user's choice from its list.
void pick(DBLookupCombo *combo, const QString &text)
{
    const int row = combo->findText(text);
    QVERIFY(row >= 0);
    combo->setCurrentIndex(row);
    emit combo->activated(row);
}

} // namespace

class TestQuickRegister : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    // The real thing: the posting window in a modal loop of its own, as the main window
    // shows it.
    void takesInputBesideAModalPostingWindow()
    {
        addCustomer("ANA");
        ScopedDialogScript script;                                    // records the messages
        dialogs::hooks().modal = [](QDialog *d) { return d->exec(); }; // but shows modally

        TFRlancarreceitas *posting = FRlancarreceitas;
        QLineEdit outsider; // a window of nobody's: the modal window must block it
        outsider.setWindowTitle("outsider");
        outsider.show();
        typeThroughWindow(&outsider, "Y");
        QCOMPARE(outsider.text(), QStringLiteral("Y")); // typing through the window system works

        bool ran = false, wasModal = false, quickBlockedControl = false;
        QString outsiderText, historico, quickShownWhileTyping;
        QStringList offeredAfter;
        QString chosen;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                ran = true;
                // Whatever happens below, the modal loop must end.
                struct CloseAll {
                    TFRlancarreceitas *p;
                    ~CloseAll()
                    {
                        if (FRcadastrorapido->isVisible())
                            FRcadastrorapido->close();
                        p->close();
                    }
                } closeAll{posting};
                wasModal = QApplication::activeModalWidget() == posting;
                posting->btnovo->click();
                FRcadastrorapido->showModeless(posting);
                QVERIFY(FRcadastrorapido->isVisible());

                typeThroughWindow(&outsider, "X");
                outsiderText = outsider.text();
                typeThroughWindow(FRcadastrorapido, "NOVO D'AVILA");
                quickShownWhileTyping = FRcadastrorapido->DBnome->text();

                // The posting window stays usable meanwhile.
                posting->DBhistorico->setFocus();
                typeThroughWindow(posting, "ok");
                historico = posting->DBhistorico->text();

                clickThroughWindow(FRcadastrorapido->BTbaixar);
                quickBlockedControl = FRcadastrorapido->isVisible();
                offeredAfter = comboItems(posting->DBnome);
                pick(posting->DBnome, "NOVO D'AVILA");
                chosen = DataModule1->caixaNOME->asString();
            },
            Qt::QueuedConnection);
        posting->showModal();

        QVERIFY(ran);
        QVERIFY(wasModal);
        QCOMPARE(outsiderText, QStringLiteral("Y")); // blocked while the posting window is modal
        QCOMPARE(quickShownWhileTyping, QStringLiteral("NOVO D'AVILA"));
        QCOMPARE(historico, QStringLiteral("OK"));
        QVERIFY(!quickBlockedControl); // saved and closed by its own button
        QCOMPARE(script.messages(), QStringList{"Cadastro realizado com Sucesso"});
        QCOMPARE(tableNames(), (QStringList{"ANA", "NOVO D'AVILA"}));
        QCOMPARE(offeredAfter, (QStringList{"ANA", "NOVO D'AVILA"}));
        QCOMPARE(chosen, QStringLiteral("NOVO D'AVILA"));
        QVERIFY(!FRcadastrorapido->parentWidget()); // no longer tied to the closed opener
    }

    void closingWithoutSavingAddsNothing()
    {
        addCustomer("ANA");
        ScopedDialogScript script;
        QString keptByASecondPlus;
        script.drive([&](QDialog *posting) {
            FRcadastrorapido->showModeless(posting);
            typing::typeText(FRcadastrorapido->DBnome, QStringLiteral("zé"));
            FRcadastrorapido->showModeless(posting); // a second "+" only brings it forward
            keptByASecondPlus = FRcadastrorapido->DBnome->text();
            FRcadastrorapido->Image2->click();
            posting->close();
        });
        FRlancarreceitas->showModal();
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(keptByASecondPlus, QStringLiteral("ZÉ"));
        QVERIFY(script.messages().isEmpty());
        QCOMPARE(tableNames(), QStringList{"ANA"});
        // Reloaded all the same: every row by name, nothing pending.
        QCOMPARE(DataModule1->cadastro->state(), db::DatasetState::Browse);
        QCOMPARE(DataModule1->cadastro->recordCount(), 1);
    }

    void closesWithItsOpener()
    {
        addCustomer("ANA");
        ScopedDialogScript script;
        bool visibleAfter = true;
        script.drive([&](QDialog *posting) {
            FRcadastrorapido->showModeless(posting);
            typing::typeText(FRcadastrorapido->DBnome, QStringLiteral("PELA METADE"));
            posting->close();
            visibleAfter = FRcadastrorapido->isVisible();
        });
        FRlancarreceitas->showModal();
        QVERIFY(!visibleAfter);
        QVERIFY(!FRcadastrorapido->parentWidget());
        QCOMPARE(tableNames(), QStringList{"ANA"});
        QCOMPARE(DataModule1->cadastro->state(), db::DatasetState::Browse);
    }

    // Choosing a customer in the posting window moves the shared cursor off the quick
    // register's new row; what is typed afterwards must still become a new customer.
    void choiceInTheOpenerDoesNotCostAnotherCustomer()
    {
        addCustomer("ANA");
        addCustomer("BETO");
        ScopedDialogScript script;
        QString shownAfterChoice;
        script.drive([&](QDialog *d) {
            auto *posting = static_cast<TFRlancarreceitas *>(d);
            posting->btnovo->click();
            FRcadastrorapido->showModeless(posting);
            typing::typeText(FRcadastrorapido->DBnome, QStringLiteral("joão"));
            pick(posting->DBnome, "BETO");
            QCoreApplication::processEvents(); // the quick register takes a new row
            shownAfterChoice = FRcadastrorapido->DBnome->text();
            typing::typeText(FRcadastrorapido->DBnome, QStringLiteral(" ñ"));
            FRcadastrorapido->BTbaixar->click();
            QCOMPARE(DataModule1->caixaNOME->asString(), QStringLiteral("BETO"));
            posting->close();
        });
        FRlancarreceitas->showModal();
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(shownAfterChoice, QStringLiteral("JOÃO"));
        QCOMPARE(script.messages(), QStringList{"Cadastro realizado com Sucesso"});
        QCOMPARE(tableNames(), (QStringList{"ANA", "BETO", "JOÃO Ñ"}));
    }
};

QTEST_MAIN(TestQuickRegister)
#include "tst_customers_quick.moc"
