// The day's open items: the list of one date's open receivables and payables with the
// day's totals, settling one of them through the settlement window, and the list's find,
// column chooser and quick filter.
#include "dashboards/untitulos.h"
#include "dashfixtures.h"
#include "dialogs/dialogscript.h"
#include "forms/dbedit.h"
#include "forms/dbgrid.h"
#include "forms/dblookupcombo.h"
#include "forms/gridcolumns.h"
#include "forms/gridfilter.h"
#include "forms/gridfind.h"
#include "postings/unbaixartitulo.h"
#include "testdb.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QScreen>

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

// A key of the list's tools, pressed in the list: Ctrl and the letter.
void pressInList(Qt::Key letter, QWidget *target = nullptr)
{
    QWidget *to = target ? target : FRtitulos->RxDBGrid1;
    to->setFocus();
    typing::sendKey(to, letter, Qt::ControlModifier, QString(QChar(letter - Qt::Key_A + 1)));
}

// The "Lançam.Nr." of the rows the list shows, in order.
QStringList shownIds()
{
    const QAbstractItemModel *m = FRtitulos->RxDBGrid1->model();
    QStringList ids;
    for (int r = 0; r < m->rowCount(); ++r)
        ids << m->index(r, 0).data().toString();
    return ids;
}

// A tool window lies wholly on the smallest screen we support and on the screen it opened on.
void checkOnScreen(QDialog *d)
{
    QVERIFY2(QRect(0, 0, 1024, 768).contains(d->frameGeometry()), qPrintable(d->objectName()));
    QVERIFY(d->screen()->availableGeometry().contains(d->frameGeometry()));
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

    // Ctrl+F: "Próximo" moves to the row whose history holds the text, typed without its
    // accent; a text no row has is told, and the row stays.
    void findMovesToTheRow()
    {
        post(3, kDay, 120, 0);
        post(7, kDay, 0, 45);
        post(9, kDay, 10, 0);
        showFor(kDay);
        ScopedDialogScript script;
        QList<int> reached;
        script.drive([&](QDialog *d) {
            auto *find = qobject_cast<GridFindDialog *>(d);
            QVERIFY(find);
            checkOnScreen(d);
            QComboBox *columns = find->columnCombo();
            columns->setCurrentIndex(columns->findText("Histórico"));
            QVERIFY(columns->currentIndex() > 0);
            typing::typeText(find->textEdit(), "historico 9");
            fixtures::click(find->nextButton());
            reached << DataModule1->caixaID_CAIXA->asInteger();
            find->textEdit()->clear();
            typing::typeText(find->textEdit(), "nome 2");
            fixtures::click(find->nextButton());
            reached << DataModule1->caixaID_CAIXA->asInteger();
            fixtures::click(find->closeButton());
        });
        pressInList(Qt::Key_F);
        QVERIFY2(script.problems().isEmpty(), qPrintable(script.problems().join("; ")));
        QCOMPARE(reached, (QList<int>{9, 9}));
        QCOMPARE(script.messages(), QStringList{"O texto \"nome 2\" não foi encontrado."});
        QCOMPARE(FRtitulos->RxDBGrid1->selectedRow(), 2);
        FRtitulos->close();
    }

    // Ctrl+W: a column unchecked leaves the list and comes back when checked; the next show
    // starts with every column and no filter.
    void columnsHiddenAndShownAgain()
    {
        post(3, kDay, 120, 0);
        post(7, kDay, 0, 45);
        showFor(kDay);
        DBGrid *grid = FRtitulos->RxDBGrid1;
        ScopedDialogScript script;
        QStringList listed;
        auto setHistorico = [&](Qt::CheckState state) {
            script.drive([&listed, state](QDialog *d) {
                auto *chooser = qobject_cast<GridColumnChooser *>(d);
                QVERIFY(chooser);
                checkOnScreen(d);
                QListWidget *list = chooser->columnList();
                listed.clear();
                for (int i = 0; i < list->count(); ++i)
                    listed << list->item(i)->text();
                list->item(int(listed.indexOf("Histórico")))->setCheckState(state);
                fixtures::click(chooser->closeButton());
            });
            pressInList(Qt::Key_W);
        };
        setHistorico(Qt::Unchecked);
        QCOMPARE(listed, (QStringList{"Lançam.Nr.", "Data Vencim.", "Nome", "Histórico", "$ Receber", "$ Pagar", "PG"}));
        QVERIFY(grid->isColumnHidden(3));
        // It takes no room: "$ Receber" follows "Nome".
        QCOMPARE(grid->columnViewportPosition(4), grid->columnViewportPosition(2) + grid->columnWidth(2));
        setHistorico(Qt::Checked);
        QVERIFY(!grid->isColumnHidden(3));
        QCOMPARE(grid->columnWidth(3), 260);
        QVERIFY2(script.problems().isEmpty(), qPrintable(script.problems().join("; ")));

        // Closed with a column hidden and a filter on: the next show lists the day whole.
        setHistorico(Qt::Unchecked);
        pressInList(Qt::Key_Q);
        typing::typeText(grid->filterHeader()->filterEdit(2), "nome 3");
        QCOMPARE(shownIds(), QStringList{"3"});
        FRtitulos->close();
        showFor(kDay);
        QVERIFY(!grid->quickFilterShown());
        QCOMPARE(grid->shownColumns().size(), 7);
        QCOMPARE(shownIds(), (QStringList{"3", "7"}));
        FRtitulos->close();
    }

    // Ctrl+Q: the typed text narrows the list, the totals stay the day's, and "Baixar Título"
    // settles the row selected in the narrowed list; a filter that shows no row leaves
    // nothing to settle.
    void filterNarrowsAndSettlesTheSelectedRow()
    {
        fixtures::addAccount(1, "CAIXA");
        fixtures::addAccount(2, "BANCO");
        post(3, kDay, 120, 0);
        post(11, kDay, 0, 45);
        post(12, kDay, 30, 0);
        post(20, kDay, 0, 5);
        showFor(kDay);
        TFRtitulos *w = FRtitulos;
        DBGrid *grid = w->RxDBGrid1;
        const QStringList dayTotals{"150,00", "50,00", "100,00"};
        QCOMPARE(totals(), dayTotals);

        pressInList(Qt::Key_Q);
        QVERIFY(grid->quickFilterShown());
        QLineEdit *nome = grid->filterHeader()->filterEdit(2);
        typing::typeText(nome, "nome 1");
        QCOMPARE(shownIds(), (QStringList{"11", "12"}));
        QCOMPARE(totals(), dayTotals);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 2)).center());
        QCOMPARE(DataModule1->caixaID_CAIXA->asInteger(), 12);

        ScopedDialogScript script;
        script.answer(true);
        QString settling;
        script.drive([&](QDialog *d) {
            QCOMPARE(d, FRbaixartitulo);
            settling = FRbaixartitulo->DBtitulo->text();
            QVERIFY(fixtures::pick(FRbaixartitulo->DBconta, "BANCO"));
            fixtures::click(FRbaixartitulo->BTbaixar);
        });
        fixtures::click(w->Iconecompra);
        QVERIFY2(script.problems().isEmpty(), qPrintable(script.problems().join("; ")));
        QCOMPARE(settling, QString("12"));
        QCOMPARE(fixtures::dbRow(12)["PAGAMENTO"].toString(), QString("S"));
        QCOMPARE(fixtures::dbRow(12)["CONTA"].toString(), QString("BANCO"));
        QList<int> stillOpen = fixtures::dbIds("PAGAMENTO = 'N'");
        std::sort(stillOpen.begin(), stillOpen.end());
        QCOMPARE(stillOpen, (QList<int>{3, 11, 20}));
        // Still in the narrowed list, settled, and the totals as they were.
        QCOMPARE(shownIds(), (QStringList{"11", "12"}));
        QCOMPARE(grid->model()->index(1, 6).data().toString(), QString("S"));
        QCOMPARE(totals(), dayTotals);

        script.clear();
        nome->clear();
        typing::typeText(nome, "ninguém");
        QCOMPARE(shownIds(), QStringList{});
        fixtures::click(w->Iconecompra);
        QVERIFY(script.events().isEmpty());

        // Esc in the row: every row again.
        typing::sendKey(nome, Qt::Key_Escape);
        QVERIFY(!grid->quickFilterShown());
        QCOMPARE(shownIds(), (QStringList{"3", "11", "12", "20"}));
        w->close();
    }
};

QTEST_MAIN(TestDaysOpenItems)
#include "tst_daysopenitems.moc"
