// The day's open items: the list of one date's open receivables and payables with the
// day's totals, and settling one of them through the settlement window.
#include "dashboards/untitulos.h"
#include "dashfixtures.h"
#include "dialogs/dialogscript.h"
#include "forms/dbedit.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"
#include "postings/unbaixartitulo.h"
#include "testdb.h"

#include <QHeaderView>

using dialogs::ScopedDialogScript;
using namespace dashfixtures;

namespace {

const QDate kDay(2024, 6, 5);

void showFor(const QDate &day)
{
    FRtitulos->datavencimento = systext::dateToStr(day);
    fixtures::showWindow(FRtitulos);
}

QStringList totals()
{
    return {FRtitulos->Label13->text(), FRtitulos->Label3->text(), FRtitulos->Label20->text()};
}

} // namespace

class TestDaysOpenItems : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void listsTheDaysOpenItemsOfBothKinds()
    {
        post(7, kDay, 0, 300);            // payable
        post(3, kDay, 120.5, 0);          // receivable
        post(9, kDay, 0, 0.5, "N", QString(), "C");
        post(4, kDay, 1000, 0, "S");      // settled that day: not listed
        post(5, kDay.addDays(1), 50, 0);  // the next day: not listed
        showFor(kDay);
        TFRtitulos *w = FRtitulos;
        QCOMPARE(w->pos(), QPoint(200, 55));
        QCOMPARE(w->title(), QString("TÍTULOS DO DIA"));
        // In posting order, receivables and payables together.
        QCOMPARE(fixtures::heldIds(), (QList<int>{3, 7, 9}));
        QCOMPARE(totals(), (QStringList{"120,50", "300,50", "-180,00"}));

        QAbstractItemModel *m = w->RxDBGrid1->model();
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{"Lançam.Nr.", "Data Vencim.", "Nome", "Histórico", "$ Receber", "$ Pagar", "PG"}));
        QCOMPARE(m->data(m->index(0, 4)).toString(), QString("120,50"));
        QCOMPARE(m->data(m->index(0, 2)).toString(), QString("NOME 3"));
        w->close();

        // Another date, without open items: an empty list, zeros, and nothing to settle.
        ScopedDialogScript script;
        showFor(kDay.addDays(2));
        QCOMPARE(fixtures::heldIds(), QList<int>{});
        QCOMPARE(totals(), (QStringList{"0,00", "0,00", "0,00"}));
        fixtures::click(w->Iconecompra);
        QVERIFY(script.events().isEmpty());
        w->close();
    }

    // The settled row stays in the list with "S" and the totals as they were, until the next
    // show; settling it again is refused.
    void settleFromTheList()
    {
        fixtures::addAccount(1, "CAIXA");
        fixtures::addAccount(2, "BANCO");
        post(3, kDay, 120, 0);
        post(7, kDay, 0, 45);
        showFor(kDay);
        TFRtitulos *w = FRtitulos;

        ScopedDialogScript script;
        script.answer(true);
        script.drive([&](QDialog *d) {
            QCOMPARE(d, FRbaixartitulo);
            QCOMPARE(FRbaixartitulo->DBtitulo->text(), QString("7"));
            QVERIFY(fixtures::pick(FRbaixartitulo->DBconta, "BANCO"));
            fixtures::click(FRbaixartitulo->BTbaixar);
        });
        w->RxDBGrid1->selectRow(1);
        fixtures::click(w->Iconecompra);
        QVERIFY2(script.problems().isEmpty(), qPrintable(script.problems().join("; ")));
        QCOMPARE(script.messages(), QStringList{"O Título foi Baixado e agora consta no Movimento da Conta"});

        const QVariantMap row = fixtures::dbRow(7);
        QCOMPARE(row["PAGAMENTO"].toString(), QString("S"));
        QCOMPARE(row["CONTA"].toString(), QString("BANCO"));
        QCOMPARE(row["DATACAIXA"].toDate(), QDate::currentDate());
        QCOMPARE(fixtures::heldIds(), (QList<int>{3, 7}));
        QCOMPARE(DataModule1->caixaID_CAIXA->asInteger(), 7);
        QCOMPARE(w->RxDBGrid1->model()->data(w->RxDBGrid1->model()->index(1, 6)).toString(), QString("S"));
        QCOMPARE(totals(), (QStringList{"120,00", "45,00", "75,00"}));

        script.clear();
        fixtures::click(w->Iconecompra);
        QCOMPARE(script.messages(), QStringList{"Este Título já foi Baixado"});
        QCOMPARE(script.texts(ScopedDialogScript::Kind::Modal).size(), 0);
        w->close();

        // Shown again: only what is still open.
        showFor(kDay);
        QCOMPARE(fixtures::heldIds(), QList<int>{3});
        QCOMPARE(totals(), (QStringList{"120,00", "0,00", "120,00"}));
        w->close();
    }
};

QTEST_MAIN(TestDaysOpenItems)
#include "tst_daysopenitems.moc"
