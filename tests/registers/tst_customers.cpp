// The register of customers and suppliers and its picker: what typed text becomes in the
// table, the modes, deleting, closing with an unsaved row, the prefix search, the hand-over.
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dbgrid.h"
#include "forms/edits.h"
#include "registers/uncadastroforcli.h"
#include "registers/unconsultaforcli.h"
#include "tst_registerfixtures.h"

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

// A null QString inserts a NULL name. Any other name has its single quotes doubled for the SQL
// literal, so O'BRIEN becomes 'O''BRIEN'. IDs come from GEN_CADASTRO_ID.
void addCustomer(const QString &name)
{
    exec(QStringLiteral("INSERT INTO CADASTRO (ID_CADASTRO, NOME) VALUES (GEN_ID(GEN_CADASTRO_ID, 1), %1)")
             .arg(name.isNull() ? QStringLiteral("NULL") : "'" + QString(name).replace("'", "''") + "'"));
}

// Column 0 of each grid row, in the order the grid shows them.
QStringList names(DBGrid *grid)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, 0).data().toString();
    return out;
}

// These are the fourteen edits whose enabled state follows the mode. DBcodigo is left out because
// it stays disabled in both modes.
QList<DBEdit *> editable(const TFRcadastroforcli *w)
{
    return {w->DBnome, w->DBendereco, w->DBbairro, w->DBcep, w->DBcidade, w->DBuf, w->DBinscricao,
            w->DBcnpj, w->DBcpf, w->DBcontato, w->DBfone, w->DBfax, w->DBemail, w->DBobs};
}

// Browse mode, or with `editing` edit mode, checked on every button and edit.
bool inMode(const TFRcadastroforcli *w, bool editing)
{
    // Any edit that is enabled in browse mode, or disabled in edit mode, fails the check at once.
    for (DBEdit *e : editable(w))
        if (e->isEnabled() != editing)
            return false;
    // DBcodigo must be disabled in both modes, because its value comes from the table on save.
    return !w->DBcodigo->isEnabled() && w->btsalvar->isVisibleTo(w) == editing
        && w->btcancelar->isVisibleTo(w) == editing && w->btnovo->isVisibleTo(w) != editing
        && w->btalterar->isVisibleTo(w) != editing && w->btexcluir->isVisibleTo(w) != editing
        && w->btconsultar->isVisibleTo(w) != editing;
}

} // namespace

// w is taken in init and closed in cleanup, together with the picker, before the program is
// dropped. A test that fails midway therefore leaves no window open for the next one.
class TestCustomers : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    TFRcadastroforcli *w = nullptr;

private slots:
    void init()
    {
        program = std::make_unique<TestProgram>();
        w = FRcadastroforcli;
    }
    void cleanup()
    {
        w->close();
        FRconsultaforcli->close();
        program.reset();
    }

    // Every edit upper-cases what is typed and keeps accents and quotes; EMAIL is instead
    // lower-cased. Text without letters, such as the CEP, is stored unchanged.
    void typedTextReachesTheTable_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("name, quote and accents") << "DBnome" << "NOME" << "joão d'ávila ç" << "JOÃO D'ÁVILA Ç";
        QTest::newRow("address") << "DBendereco" << "ENDERECO" << "rua são joão, 5" << "RUA SÃO JOÃO, 5";
        QTest::newRow("district") << "DBbairro" << "BAIRRO" << "centro" << "CENTRO";
        QTest::newRow("post code") << "DBcep" << "CEP" << "01000-000" << "01000-000";
        QTest::newRow("city") << "DBcidade" << "CIDADE" << "são paulo" << "SÃO PAULO";
        QTest::newRow("state") << "DBuf" << "UF" << "sp" << "SP";
        QTest::newRow("state registration") << "DBinscricao" << "INSCRICAOESTADUAL" << "isento" << "ISENTO";
        QTest::newRow("cnpj") << "DBcnpj" << "CNPJ" << "12.345/0001-x" << "12.345/0001-X";
        QTest::newRow("cpf") << "DBcpf" << "CPF" << "123.456.789-0x" << "123.456.789-0X";
        QTest::newRow("contact") << "DBcontato" << "CONTATO" << "maria" << "MARIA";
        QTest::newRow("phone") << "DBfone" << "TELEFONE1" << "ramal a" << "RAMAL A";
        QTest::newRow("mobile") << "DBfax" << "TELEFONE2" << "whats b" << "WHATS B";
        // Lower-casing also covers the accented capital, so Ç becomes ç.
        QTest::newRow("e-mail lower case") << "DBemail" << "EMAIL" << "Ana.Ç@Exemplo.COM" << "ana.ç@exemplo.com";
        QTest::newRow("notes") << "DBobs" << "OBSERVACOES" << "paga à vista" << "PAGA À VISTA";
    }
    void typedTextReachesTheTable()
    {
        QFETCH(QString, edit);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ScopedDialogScript script;
        open(w);
        QVERIFY(inMode(w, false));
        w->btnovo->click();
        QVERIFY(inMode(w, true));
        QCOMPARE(QApplication::focusWidget(), w->DBnome);
        // Found by object name, so each row's edit column must match the widget's objectName.
        auto *target = w->findChild<DBEdit *>(edit);
        QVERIFY(target);
        typeInto(target, typed);
        w->btsalvar->click(); // with the text still in the edit
        QVERIFY(inMode(w, false));
        // Exactly one row must exist after the save.
        const QList<QVariantList> saved = rows("SELECT ID_CADASTRO, " + column + " FROM CADASTRO");
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0][1].toString(), stored);
        // The saved row has an ID, and the code edit shows that same ID.
        QVERIFY(!saved[0][0].isNull());
        QCOMPARE(w->DBcodigo->text(), saved[0][0].toString());
        QVERIFY(script.events().isEmpty());
    }

    // NOME carries no uniqueness check, so a second ANA is stored beside the first.
    void sameNameTwiceIsAccepted()
    {
        addCustomer("ANA");
        open(w);
        w->btnovoClick();
        typing::typeText(w->DBnome, "ana");
        w->btsalvarClick();
        QCOMPARE(rows("SELECT NOME FROM CADASTRO"), (QList<QVariantList>{{"ANA"}, {"ANA"}}));
    }

    void closingDropsTheUnsavedRowAndComesBackBrowsing_data()
    {
        QTest::addColumn<bool>("changing"); // ALTERAR instead of NOVO
        QTest::newRow("during NOVO") << false;
        QTest::newRow("during ALTERAR") << true;
    }
    void closingDropsTheUnsavedRowAndComesBackBrowsing()
    {
        QFETCH(bool, changing);
        addCustomer("BETO");
        ScopedDialogScript script;
        open(w);
        changing ? w->btalterar->click() : w->btnovo->click();
        typeInto(w->DBnome, "NOVO NOME");
        w->commitActiveControl();
        w->BTfechar->click();
        // The unsaved name is discarded in both cases.
        QCOMPARE(rows("SELECT NOME FROM CADASTRO"), (QList<QVariantList>{{"BETO"}}));
        // The dataset stays open in Browse state after closing, rather than being closed.
        QVERIFY(DataModule1->cadastro->active());
        QCOMPARE(DataModule1->cadastro->state(), db::DatasetState::Browse);
        // Back in browse mode: typing over the first customer while believing to add a new
        // one is not possible.
        open(w);
        QVERIFY(inMode(w, false));
        QCOMPARE(w->DBnome->text(), QStringLiteral("BETO"));
        QVERIFY(script.events().isEmpty());
    }

    void cancelLeavesNothing()
    {
        addCustomer("BETO");
        open(w);
        w->btnovoClick();
        typing::typeText(w->DBnome, "X");
        // CANCELAR drops the typed row; the table keeps one customer and the screen goes back to
        // BETO.
        w->btcancelar->click();
        QVERIFY(inMode(w, false));
        QCOMPARE(count("CADASTRO"), 1);
        QCOMPARE(w->DBnome->text(), QStringLiteral("BETO"));
    }

    void emptyTableLeavesNoBlankRow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("EXCLUIR") << "EXCLUIR";
        QTest::newRow("ALTERAR") << "ALTERAR";
    }
    void emptyTableLeavesNoBlankRow()
    {
        QFETCH(QString, button);
        ScopedDialogScript script;
        script.answer(true);
        open(w);
        (button == "EXCLUIR" ? w->btexcluir : w->btalterar)->click();
        // Neither button leaves browse mode or raises a dialog, even though a yes answer was
        // queued.
        QVERIFY(inMode(w, false));
        QVERIFY(script.events().isEmpty());
        w->close();
        QCOMPARE(count("CADASTRO"), 0);
    }

    void deletingLeavesPostingsAlone_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Sim") << true;
        QTest::newRow("Não") << false;
    }
    void deletingLeavesPostingsAlone()
    {
        QFETCH(bool, yes);
        addCustomer("ANA");
        addCustomer("BETO");
        // The CAIXA row refers to ANA by name only, not by ID.
        exec("INSERT INTO CAIXA (ID_CAIXA, DATACAIXA, CODIGOEMPRESA, PAGAMENTO, NOME, ENTRADA) "
             "VALUES (1, '2024-01-01', 1, 'S', 'ANA', 10)");
        ScopedDialogScript script;
        script.answer(yes);
        open(w);
        w->btexcluir->click(); // ANA, first by name
        QCOMPARE(script.questions(), QStringList{"Deseja excluir o Registro?"});
        QCOMPARE(script.messages(), yes ? QStringList{"Registro excluído"} : QStringList());
        // With yes, one customer remains; with no, both do. Either way the CAIXA row keeps NOME
        // 'ANA'.
        QCOMPARE(count("CADASTRO"), yes ? 1 : 2);
        QCOMPARE(scalar("SELECT NOME FROM CAIXA").toString(), QStringLiteral("ANA"));
    }

    // The search lists names that start with the typed text, case-insensitively, with '_' and '%'
    // acting as wildcards. "á" finds only ÁGUA VIVA, not AGUIAR. "%n" finds every name that
    // contains an N. Text full of quotes finds nothing and raises no error. A 61st b still lists
    // the 60-character name.
    void prefixSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("a") << "a" << QStringList{"A_B", "AGUIAR", "ANA"};
        QTest::newRow("á") << "á" << QStringList{"ÁGUA VIVA"};
        QTest::newRow("é") << "É" << QStringList{"ÉDEN"};
        QTest::newRow("quote") << "o'" << QStringList{"O'BRIEN"};
        QTest::newRow("quote that would end a literal") << "o' or ''='" << QStringList();
        QTest::newRow("_ matches any one character") << "a_" << QStringList{"A_B", "AGUIAR", "ANA"};
        QTest::newRow("% matches anything") << "%n" << QStringList{"100% NATURAL", "ANA", "ÉDEN", "O'BRIEN"};
        QTest::newRow("no match") << "x" << QStringList();
        const QStringList longest{QString(60, QLatin1Char('B'))};
        QTest::newRow("the longest name in full") << QString(60, QLatin1Char('b')) << longest;
        QTest::newRow("past the longest name") << QString(61, QLatin1Char('b')) << longest;
    }
    void prefixSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        // Eight named rows plus the unnamed one and the 60-character one make the ten rows shown
        // on open.
        for (const char *n : {"BETO", "ANA", "ÁGUA VIVA", "AGUIAR", "ÉDEN", "O'BRIEN", "100% NATURAL", "A_B"})
            addCustomer(QString::fromUtf8(n));
        addCustomer(QString()); // no name: never listed by a search
        addCustomer(QString(60, QLatin1Char('B')));
        ScopedDialogScript script;
        TFRconsultaforcli *p = FRconsultaforcli;
        open(p);
        QCOMPARE(QApplication::focusWidget(), p->EDlocalizar);
        QCOMPARE(names(p->DBGrid2).size(), 10); // on show, every row
        typing::typeText(p->EDlocalizar, typed);
        QCOMPARE(names(p->DBGrid2), listed);
        QVERIFY(script.errors().isEmpty());
        // Deleting the text again lists every row that has a name, by name as a reader sorts
        // them: signs and digits first, an accented letter beside its plain one.
        p->EDlocalizar->selectAll();
        typing::pressBackspace(p->EDlocalizar);
        // A null name is absent here even though the table still holds it.
        QCOMPARE(names(p->DBGrid2), (QStringList{"100% NATURAL", "A_B", "ÁGUA VIVA", "AGUIAR", "ANA",
                                                 QString(60, 'B'), "BETO", "ÉDEN", "O'BRIEN"}));
        // Searching never changes the table.
        QCOMPARE(count("CADASTRO"), 10);
    }

    void pickerHandsTheChoiceBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("double click") << "double click";
        QTest::newRow("Acessar Registro") << "Acessar Registro";
        QTest::newRow("close icon") << "close icon";
    }
    void pickerHandsTheChoiceBack()
    {
        QFETCH(QString, how);
        for (const char *n : {"ANA", "JOÃO D'ÁVILA", "JOAQUIM", "ZÉ"})
            addCustomer(QString::fromUtf8(n));
        ScopedDialogScript script;
        open(w);
        QCOMPARE(w->DBnome->text(), QStringLiteral("ANA"));
        QStringList listed;
        script.drive([&](QDialog *) {
            TFRconsultaforcli *p = FRconsultaforcli;
            // "joão d'" in lower case narrows the list to JOÃO D'ÁVILA alone. JOAQUIM drops out at
            // the Ã.
            typing::typeText(p->EDlocalizar, QStringLiteral("joão d'"));
            listed = names(p->DBGrid2);
            // The centre of the first, and only, listed row.
            const QPoint at = p->DBGrid2->visualRect(p->DBGrid2->model()->index(0, 0)).center();
            QTest::mouseClick(p->DBGrid2->viewport(), Qt::LeftButton, {}, at);
            if (how == "double click")
                QTest::mouseDClick(p->DBGrid2->viewport(), Qt::LeftButton, {}, at);
            else if (how == "Acessar Registro")
                p->BTimprimir->click();
            else
                p->BTfechar->click();
        });
        w->btconsultar->click();
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(listed, QStringList{"JOÃO D'ÁVILA"});
        QCOMPARE(w->DBnome->text(), QStringLiteral("JOÃO D'ÁVILA"));
        // ALTERAR works on the chosen row.
        w->btalterarClick();
        // The city is typed in lower case. The WHERE on 'RECIFE' checks both the upper-casing and
        // that the update landed on the chosen row.
        typeInto(w->DBcidade, "recife");
        w->btsalvarClick();
        QCOMPARE(rows("SELECT NOME FROM CADASTRO WHERE CIDADE = 'RECIFE'"),
                 (QList<QVariantList>{{QStringLiteral("JOÃO D'ÁVILA")}}));
        // Closing the register leaves every row by name for the next window.
        w->close();
        // Every row is back, not just the one the search matched.
        QCOMPARE(DataModule1->cadastro->recordCount(), 4);
    }
};

QTEST_MAIN(TestCustomers)
#include "tst_customers.moc"
