// An account and the postings that name it, through the accounts register on a real database:
// a rename carries the new name into the postings (the statement's balances unchanged, all or
// nothing), a name another account has is refused, and an account that postings use is not
// deleted.
#include "data/accountstatement.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "postings/postingfixtures.h"
#include "registers/uncadastroconta.h"
#include "testdb.h"

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

const QDate kApril(2025, 4, 1);

void exec(const QString &sql) { DataModule1->Datamodule1.execute(sql); }
QVariant scalar(const QString &sql) { return queryValue(sql); }

// Everything a rename may touch: the accounts, the ledger and its month totals.
struct Snapshot {
    QList<QVariantList> contas = queryRows("SELECT * FROM CONTAS ORDER BY CODIGOCONTA");
    QList<QVariantMap> caixa = dbRows();
    QList<QVariantList> meses = queryRows("SELECT * FROM CAIXAMES WHERE ENTRADA <> 0 OR SAIDA <> 0 "
                                          "ORDER BY CONTA, PAGAMENTO, MES");
    bool operator==(const Snapshot &o) const
    {
        return contas == o.contas && caixa == o.caixa && meses == o.meses;
    }
};

// The account's statement as the account-movements report reads it: the balance before April
// (from the month totals) and April's entries and exits.
struct Statement {
    double anterior = 0;
    double entradas = 0;
    double saidas = 0;
    bool operator==(const Statement &o) const
    {
        return qFuzzyCompare(1 + anterior, 1 + o.anterior) && qFuzzyCompare(1 + entradas, 1 + o.entradas)
            && qFuzzyCompare(1 + saidas, 1 + o.saidas);
    }
};

Statement statementOf(const QString &conta)
{
    db::ReadOnlyQuery q(&DataModule1->Datamodule1, QStringLiteral("statement"));
    Statement s;
    s.anterior = accountstatement::openPreviousBalance(q, conta, kApril);
    q.close();
    const QDate end = kApril.addMonths(1).addDays(-1);
    const accountstatement::Totals t = accountstatement::openTotals(q, conta, kApril, end);
    q.close();
    s.entradas = t.entradas;
    s.saidas = t.saidas;
    return s;
}

char *toString(const Statement &s)
{
    return QTest::toString(
        QStringLiteral("anterior %1, entradas %2, saídas %3").arg(s.anterior).arg(s.entradas).arg(s.saidas));
}

void posting(int id, const QString &conta, QVariant codigo, const QString &tipo, double entrada, double saida,
             const QDate &data, const QString &pagamento = QStringLiteral("S"))
{
    Ledger r{id};
    r.conta = conta;
    r.contacaixa = codigo;
    r.tipo = tipo;
    r.entrada = entrada;
    r.saida = saida;
    r.data = data;
    r.pagamento = pagamento;
    addLedger(r);
}

// Account 2 holds a year's movements: 41.310,82 before April, a transfer in and an expense in
// April, and an open payable. Account 1 and a posting without account are bystanders.
void bankWithHistory(const QString &name)
{
    posting(1, name, 2, "I", 40000, 0, QDate(2025, 1, 2));
    posting(2, name, 2, "C", 1500.82, 0, QDate(2025, 2, 10));
    posting(3, name, QVariant(), "C", 0, 190, QDate(2025, 3, 5));
    posting(4, name, QVariant(), "T", 500, 0, QDate(2025, 4, 8));
    posting(5, name, QVariant(), "C", 0, 75.5, QDate(2025, 4, 20));
    posting(6, name, QVariant(), "C", 0, 300, QDate(2025, 5, 5), "N");
    posting(7, "CARTEIRA", 1, "C", 80, 0, QDate(2025, 3, 1));
    posting(8, QString(), QVariant(), "C", 0, 12, QDate(2025, 3, 2));
}

int postingsNamed(const QString &name)
{
    return dbRows(QStringLiteral("CONTA = %1").arg(sqlText(name))).size();
}

bool inEditMode(const TFRcadastroconta *w)
{
    return w->btsalvar->isVisibleTo(w) && !w->btalterar->isVisibleTo(w) && w->DBnomeconta->isEnabled();
}

} // namespace

class TestAccountPostings : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

    // The register on the account with the given code, as the picker would leave it.
    TFRcadastroconta *registerOn(int code)
    {
        TFRcadastroconta *w = FRcadastroconta;
        showWindow(w);
        if (!DataModule1->contas->locate(QStringLiteral("CODIGOCONTA"), code))
            qFatal("account not found");
        return w;
    }

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup()
    {
        FRcadastroconta->close();
        program.reset();
    }

    void renameCarriesThePostings_data()
    {
        QTest::addColumn<QString>("stored");  // account 2's name before
        QTest::addColumn<QString>("other");   // account 3's name
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("carried");
        QTest::newRow("new name") << "BANCO" << "POUPANÇA" << "BANCO DO BRASIL" << true;
        QTest::newRow("accented name") << "BANCO" << "POUPANÇA" << "CAIXA ECONÔMICA" << true;
        QTest::newRow("capitals only") << "banco" << "POUPANÇA" << "BANCO" << true;
        // An older file with two accounts of one name: the postings are the other one's too,
        // so they stay with it rather than leave it.
        QTest::newRow("old name shared") << "BANCO" << "BANCO" << "BANCO NOVO" << false;
    }
    void renameCarriesThePostings()
    {
        QFETCH(QString, stored);
        QFETCH(QString, other);
        QFETCH(QString, typed);
        QFETCH(bool, carried);
        addAccount(1, "CARTEIRA");
        addAccount(2, stored);
        addAccount(3, other);
        bankWithHistory(stored);
        const Statement before = statementOf(stored);
        QCOMPARE(before.anterior, 41310.82);
        const QList<QVariantMap> bystanders = dbRows("CONTA IS DISTINCT FROM " + sqlText(stored));

        ScopedDialogScript script;
        TFRcadastroconta *w = registerOn(2);
        click(w->btalterar);
        typeInto(w->DBnomeconta, typed);
        click(w->btsalvar);
        QCOMPARE(script.events().size(), 0);
        QVERIFY(!inEditMode(w));
        QCOMPARE(scalar("SELECT CONTA FROM CONTAS WHERE CODIGOCONTA = 2").toString(), typed);

        const QString holder = carried ? typed : stored;
        QCOMPARE(postingsNamed(holder), 6);
        QCOMPARE(statementOf(holder), before);
        if (carried) {
            QCOMPARE(postingsNamed(stored), 0);
            QCOMPARE(statementOf(stored), Statement());
            QCOMPARE(monthTotal(stored, "ENTRADA").toDouble(), 0.0);
            QCOMPARE(monthTotal(stored, "SAIDA").toDouble(), 0.0);
        } else {
            QCOMPARE(postingsNamed(typed), 0);
        }
        QCOMPARE(dbRows("CONTA IS DISTINCT FROM " + sqlText(holder)), bystanders);
        // The register judged the renamed account's opening balance afresh.
        QCOMPARE(scalar("SELECT SALDOINICIAL FROM CONTAS WHERE CODIGOCONTA = 2").toDouble(), 40000.0);
    }

    void takenNameIsRefused_data()
    {
        QTest::addColumn<QString>("other"); // account 3's name
        QTest::addColumn<bool>("novo");     // NOVO rather than ALTERAR
        QTest::addColumn<QString>("typed");
        QTest::newRow("rename to another's name") << "POUPANÇA" << false << "POUPANÇA";
        QTest::newRow("rename to another's name in other capitals") << "Poupança" << false << "POUPANÇA";
        QTest::newRow("new account with a taken name") << "POUPANÇA" << true << "POUPANÇA";
        QTest::newRow("new account with the name of the one on screen") << "POUPANÇA" << true << "BANCO";
    }
    void takenNameIsRefused()
    {
        QFETCH(QString, other);
        QFETCH(bool, novo);
        QFETCH(QString, typed);
        addAccount(1, "CARTEIRA");
        addAccount(2, "BANCO");
        addAccount(3, other);
        bankWithHistory("BANCO");
        posting(9, other, 3, "C", 10, 0, QDate(2025, 3, 3));
        ScopedDialogScript script;
        TFRcadastroconta *w = registerOn(2);
        const Snapshot before; // as the register left it on show, with its balance cache
        click(novo ? w->btnovo : w->btalterar);
        typeInto(w->DBnomeconta, typed);
        click(w->btsalvar);
        const QString refusal = QStringLiteral("Já existe uma conta com o nome %1: escolha outro nome").arg(typed);
        QCOMPARE(script.messages(), QStringList{refusal});
        QVERIFY(script.errors().isEmpty());
        QVERIFY(Snapshot() == before);
        // Still in edit mode with the name typed, to be changed or cancelled.
        QVERIFY(inEditMode(w));
        QCOMPARE(w->DBnomeconta->text(), typed);
        click(w->btcancelar);
        QVERIFY(!inEditMode(w));
        QVERIFY(Snapshot() == before);
    }

    // The account's row is written before its postings: a refused posting update takes the
    // account's new name back with it, and the same save succeeds once the fault is gone.
    void refusedPostingUpdateUndoesTheRename()
    {
        addAccount(1, "CARTEIRA");
        addAccount(2, "BANCO");
        bankWithHistory("BANCO");
        refuseLedgerRows("NEW.CONTA = 'BANCO DO BRASIL'");
        const Statement statement = statementOf("BANCO");
        ScopedDialogScript script;
        TFRcadastroconta *w = registerOn(2);
        const Snapshot before;
        click(w->btalterar);
        typeInto(w->DBnomeconta, "BANCO DO BRASIL");
        click(w->btsalvar);
        QCOMPARE(script.errors().size(), 1);
        const QString error = script.errors().first();
        QVERIFY2(error.contains("gravação recusada pelo teste"), qPrintable(error));
        QVERIFY(Snapshot() == before);
        QCOMPARE(statementOf("BANCO"), statement);
        QVERIFY(inEditMode(w));
        QCOMPARE(w->DBnomeconta->text(), QStringLiteral("BANCO DO BRASIL"));

        exec("DROP TRIGGER CAIXA_TESTE_RECUSA");
        click(w->btsalvar);
        QCOMPARE(script.errors().size(), 1);
        QVERIFY(!inEditMode(w));
        QCOMPARE(scalar("SELECT CONTA FROM CONTAS WHERE CODIGOCONTA = 2").toString(), QString("BANCO DO BRASIL"));
        QCOMPARE(postingsNamed("BANCO DO BRASIL"), 6);
        QCOMPARE(statementOf("BANCO DO BRASIL"), statement);
    }

    void deleteIsRefusedWhilePostingsUseTheAccount_data()
    {
        // Postings: (CONTA, CONTACAIXA); an empty name or code 0 is NULL.
        QTest::addColumn<QString>("name"); // account 2's name
        QTest::addColumn<QList<QVariantList>>("postings");
        QTest::addColumn<QString>("refusal"); // empty: deleted
        QTest::newRow("postings by name")
            << "BANCO" << QList<QVariantList>{{"BANCO", 0}, {"BANCO", 0}, {"BANCO", 2}}
            << "A conta não pode ser excluída: 3 lançamentos usam esta conta";
        QTest::newRow("an opening balance by code only")
            << "BANCO" << QList<QVariantList>{{"", 2}}
            << "A conta não pode ser excluída: 1 lançamento usa esta conta";
        QTest::newRow("only other accounts' postings")
            << "BANCO" << QList<QVariantList>{{"CARTEIRA", 1}, {"BANCO 2", 0}, {"", 0}} << "";
        QTest::newRow("unnamed account, postings without account")
            << "" << QList<QVariantList>{{"", 0}, {"CARTEIRA", 1}} << "";
    }
    void deleteIsRefusedWhilePostingsUseTheAccount()
    {
        QFETCH(QString, name);
        QFETCH(QList<QVariantList>, postings);
        QFETCH(QString, refusal);
        addAccount(1, "CARTEIRA");
        exec(QStringLiteral("INSERT INTO CONTAS (CODIGOCONTA, CONTA) VALUES (2, '%1')").arg(name));
        int id = 0;
        for (const QVariantList &p : postings)
            posting(++id, p[0].toString(), p[1].toInt() ? p[1] : QVariant(), "C", 10, 0, QDate(2025, 3, 1));
        ScopedDialogScript script;
        script.answer(true);
        TFRcadastroconta *w = registerOn(2);
        const Snapshot before;
        click(w->btexcluir);
        if (!refusal.isEmpty()) {
            QCOMPARE(script.messages(), QStringList{refusal});
            QVERIFY(script.questions().isEmpty()); // nothing asked that could not be done
            QVERIFY(Snapshot() == before);
            QCOMPARE(w->DBcodigoconta->text(), QStringLiteral("2"));
            return;
        }
        QCOMPARE(script.questions(), QStringList{"Deseja excluir o Registro?"});
        QCOMPARE(script.messages(), QStringList{"Registro excluído"});
        QCOMPARE(queryRows("SELECT CODIGOCONTA FROM CONTAS"), QList<QVariantList>{{1}});
        QCOMPARE(dbRows(), before.caixa);
    }
};

QTEST_MAIN(TestAccountPostings)
#include "tst_accountpostings.moc"
