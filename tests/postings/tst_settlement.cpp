// Settling open receivables and payables from their posting windows, checked against the
// rows the database file holds afterwards.
#include "app/startup.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/dblookupcombo.h"
#include "postingfixtures.h"
#include "postings/unbaixartitulo.h"
#include "testdb.h"

#include <QLabel>

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

const QString kDone = QStringLiteral("O Título foi Baixado e agora consta no Movimento da Conta");
const QString kAsk = QStringLiteral("Deseja baixar o Título?");
const QString kNoAccount = QStringLiteral("Escolha uma Conta para baixar o Título");
const QString kAlready = QStringLiteral("Este Título já foi Baixado");

// An open item of 150,00 due last month, with a second, older one behind it.
void addOpenItems(const QString &kind)
{
    addAccount(1, "CAIXA");
    addAccount(2, "BANCO DO BRASIL");
    Ledger older = ledgerOf(kind, 3, 99);
    addLedger(older);
    Ledger item = ledgerOf(kind, 4, 150);
    item.data = QDate::currentDate().addMonths(-1);
    item.nome = "CLIENTE UM";
    item.historico = "PARCELA 1";
    addLedger(item);
}

} // namespace

class TestSettlement : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void settleIntoChosenAccount_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("valueField");
        QTest::addColumn<QString>("settledKind"); // whose list shows it afterwards
        QTest::newRow("receivable") << "receber" << "ENTRADA" << "receita";
        QTest::newRow("payable") << "pagar" << "SAIDA" << "despesa";
    }
    void settleIntoChosenAccount()
    {
        QFETCH(QString, kind);
        QFETCH(QString, valueField);
        QFETCH(QString, settledKind);
        addOpenItems(kind);
        PostingWindow *w = postingWindow(kind);
        ScopedDialogScript script;
        bool rightPairShown = false;
        QPoint placed;
        script.answer(true);
        script.drive([&](QDialog *d) {
            QCOMPARE(d, FRbaixartitulo);
            TFRbaixartitulo *b = FRbaixartitulo;
            placed = b->pos();
            const bool receivable = valueField == "ENTRADA";
            DBEdit *value = receivable ? b->DBreceber : b->DBpagar;
            rightPairShown = !value->isHidden() && (receivable ? b->DBpagar : b->DBreceber)->isHidden()
                && !(receivable ? b->LBpagar1 : b->LBpagar)->isHidden()
                && (receivable ? b->LBpagar : b->LBpagar1)->isHidden();
            QCOMPARE(b->DBtitulo->text(), QString("4"));
            QVERIFY(pick(b->DBconta, "BANCO DO BRASIL"));
            typeInto(value, "140"); // and the button pressed while still in the edit
            click(b->BTbaixar);
        });
        showWindow(w);
        QCOMPARE(w->DBid->text(), QString("4"));
        click(w->extraButton());
        QVERIFY(script.problems().isEmpty());
        QVERIFY(rightPairShown);
        QCOMPARE(placed, QPoint(260, 90));
        QCOMPARE(script.questions(), QStringList{kAsk});
        QCOMPARE(script.messages(), QStringList{kDone});
        QVERIFY(!FRbaixartitulo->isVisible());

        const QVariantMap r = dbRow(4);
        QCOMPARE(r["PAGAMENTO"].toString(), QString("S"));
        QCOMPARE(r["DATACAIXA"].toDate(), QDate::currentDate());
        QCOMPARE(r["CONTA"].toString(), QString("BANCO DO BRASIL"));
        QCOMPARE(r["CONTACAIXA"].toInt(), 2);
        QCOMPARE(r[valueField].toDouble(), 140.0);
        QCOMPARE(r["NOME"].toString(), QString("CLIENTE UM"));
        QCOMPARE(r["HISTORICO"].toString(), QString("PARCELA 1"));
        QCOMPARE(r["TIPOLANCAMENTO"].toString(), QString("C"));
        QCOMPARE(dbRow(3)["PAGAMENTO"].toString(), QString("N"));

        // Still on screen, settled: a second attempt is refused.
        QCOMPARE(w->DBid->text(), QString("4"));
        QCOMPARE(DataModule1->caixa->state(), db::DatasetState::Browse);
        script.clear();
        click(w->extraButton());
        QCOMPARE(script.messages(), QStringList{kAlready});
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal).size(), 0);
        w->close();

        PostingWindow *settled = postingWindow(settledKind);
        showWindow(settled);
        QCOMPARE(heldIds(), QList<int>{4});
    }

    void refusedOrAbandonedSettlementWritesNothing()
    {
        addOpenItems("receber");
        PostingWindow *w = postingWindow("receber");
        ScopedDialogScript script;
        script.answer(false); // "Não"
        script.answer(true);  // "Sim" without an account
        script.drive([&](QDialog *) {
            TFRbaixartitulo *b = FRbaixartitulo;
            typeInto(b->DBreceber, "10");
            click(b->BTbaixar);
            QVERIFY(b->isVisible());
            click(b->BTbaixar);
            QVERIFY(b->isVisible());
            // Leaving without a settlement drops what was typed here.
            click(b->BTfechar);
        });
        showWindow(w);
        click(w->extraButton());
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(script.questions(), (QStringList{kAsk, kAsk}));
        QCOMPARE(script.messages(), QStringList{kNoAccount});
        QCOMPARE(DataModule1->caixa->state(), db::DatasetState::Browse);
        QCOMPARE(DataModule1->caixaENTRADA->asFloat(), 150.0);
        QCOMPARE(w->valueEdit()->text(), QString("150,00"));

        // Whatever posts through the shared ledger next does not carry the abandoned change.
        click(w->btalterar);
        typeInto(w->DBhistorico, "outro");
        click(w->btsalvar);
        const QVariantMap r = dbRow(4);
        QCOMPARE(r["ENTRADA"].toDouble(), 150.0);
        QCOMPARE(r["PAGAMENTO"].toString(), QString("N"));
        QCOMPARE(r["DATACAIXA"].toDate(), QDate::currentDate().addMonths(-1));
        QCOMPARE(r["HISTORICO"].toString(), QString("OUTRO"));
    }

    // A settlement without a positive value would be stored settled with nothing in it, and
    // no window lists such a row again: it is refused before the question.
    void settlementWithoutPositiveValueIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown"); // what the edit keeps showing
        const QString none = QStringLiteral("Digite algum valor");
        const QString notPositive = QStringLiteral("Valor a Receber tem que ser maior que ZERO !!!");
        QTest::newRow("receivable, emptied") << "receber" << "" << none << "";
        QTest::newRow("receivable, zero") << "receber" << "0" << notPositive << "0,00";
        QTest::newRow("receivable, negative") << "receber" << "-5" << notPositive << "-5,00";
        QTest::newRow("payable, emptied") << "pagar" << "" << none << "";
        QTest::newRow("payable, zero") << "pagar" << "0,00" << notPositive << "0,00";
        QTest::newRow("payable, negative") << "pagar" << "-5" << notPositive << "-5,00";
    }
    void settlementWithoutPositiveValueIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        addOpenItems(kind);
        PostingWindow *w = postingWindow(kind);
        const QString field = kind == "receber" ? "ENTRADA" : "SAIDA";
        ScopedDialogScript script;
        bool stayed = false;
        QString kept;
        script.drive([&](QDialog *) {
            TFRbaixartitulo *b = FRbaixartitulo;
            DBEdit *value = kind == "receber" ? b->DBreceber : b->DBpagar;
            QVERIFY(pick(b->DBconta, "CAIXA"));
            typeInto(value, typed);
            click(b->BTbaixar);
            stayed = b->isVisible();
            kept = value->text();
            click(b->BTfechar);
        });
        showWindow(w);
        click(w->extraButton());
        QVERIFY(script.problems().isEmpty());
        QVERIFY(script.questions().isEmpty());
        QCOMPARE(script.messages(), QStringList{message});
        QVERIFY(stayed);
        QCOMPARE(kept, shown);
        const QVariantMap r = dbRow(4);
        QCOMPARE(r["PAGAMENTO"].toString(), QString("N"));
        QCOMPARE(r[field].toDouble(), 150.0);
        QVERIFY(r["CONTA"].isNull());
    }

    // The date edit shows the due date and can be typed in; the settlement is dated the day
    // it is made all the same.
    void typedDateGivesWayToToday()
    {
        addOpenItems("pagar");
        PostingWindow *w = postingWindow("pagar");
        ScopedDialogScript script;
        script.answer(true);
        script.drive([&](QDialog *) {
            TFRbaixartitulo *b = FRbaixartitulo;
            QCOMPARE(b->DBdata->text(), QDate::currentDate().addMonths(-1).toString("dd/MM/yy"));
            typeInto(b->DBdata, "01/02/20");
            QVERIFY(pick(b->DBconta, "CAIXA"));
            click(b->BTbaixar);
        });
        showWindow(w);
        click(w->extraButton());
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(script.messages(), QStringList{kDone});
        const QVariantMap r = dbRow(4);
        QCOMPARE(r["PAGAMENTO"].toString(), QString("S"));
        QCOMPARE(r["DATACAIXA"].toDate(), QDate::currentDate());
        QCOMPARE(r["SAIDA"].toDouble(), 150.0);
    }

    // A receivable posted and settled in one showing of its window: the settlement writes the
    // row the posting wrote, keeps its number and its order, and nothing else.
    void settleRowPostedInTheSameShowing()
    {
        addOpenItems("receber");
        PostingWindow *w = postingWindow("receber");
        ScopedDialogScript script;
        script.answer(true);
        script.drive([&](QDialog *) {
            TFRbaixartitulo *b = FRbaixartitulo;
            QVERIFY(pick(b->DBconta, "BANCO DO BRASIL"));
            click(b->BTbaixar);
        });
        showWindow(w);
        click(w->btnovo);
        typeInto(w->valueEdit(), "75,5");
        click(w->btsalvar);
        const int id = w->DBid->text().toInt();
        QVERIFY(id > 4);
        click(w->extraButton());
        QVERIFY(script.problems().isEmpty());
        QCOMPARE(script.messages(), QStringList{kDone});
        const QVariantMap r = dbRow(id);
        QCOMPARE(r["PAGAMENTO"].toString(), QString("S"));
        QCOMPARE(r["ENTRADA"].toDouble(), 75.5);
        QCOMPARE(r["SAIDA"].toDouble(), 0.0);
        QCOMPARE(r["CONTACAIXA"].toInt(), 2);
        QCOMPARE(r["ID"].toInt(), id);
        QCOMPARE(dbIds("PAGAMENTO = 'S'"), QList<int>{id});
    }

    void enterCyclesThroughTheSettlement()
    {
        addOpenItems("pagar");
        PostingWindow *w = postingWindow("pagar");
        ScopedDialogScript script;
        QStringList visited;
        script.drive([&](QDialog *) {
            FRbaixartitulo->DBdata->setFocus();
            forms::flushDeferred();
            for (int i = 0; i < 4; ++i) {
                typing::pressEnter(QApplication::focusWidget());
                forms::flushDeferred();
                visited << QApplication::focusWidget()->objectName();
            }
            click(FRbaixartitulo->BTfechar);
        });
        showWindow(w);
        click(w->extraButton());
        QCOMPARE(visited, (QStringList{"DBconta", "DBpagar", "BTbaixar", "DBdata"}));
        QVERIFY(script.questions().isEmpty()); // Enter on the button only moves on
        QCOMPARE(dbRow(4)["PAGAMENTO"].toString(), QString("N"));
    }
};

QTEST_MAIN(TestSettlement)
#include "tst_settlement.moc"
