// The cash book's "Imprimir": the month on display printed as the account's settled
// statement, set against what the view shows on screen (rows, previous balance, totals,
// running balance), with open postings left out, an empty month, a listing over several
// landscape pages, the print refused without an account, and the PDF exported from the
// preview read back.
#include "../reports/listingfixtures.h"
#include "dashboards/undashlivro.h"
#include "dashfixtures.h"
#include "forms/dblookupcombo.h"
#include "report/export.h"
#include "testdb.h"

#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <poppler-qt6.h>

using dashfixtures::post;
using dialogs::ScopedDialogScript;

namespace {

const QStringList kMonths{"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                          "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};

// Year by the arrows, then the month label, as the user gets there.
void showMonth(TFRdashlivro *w, int year, int month)
{
    while (w->EDano->text().toInt() > year)
        fixtures::click(w->BTanterior);
    while (w->EDano->text().toInt() < year)
        fixtures::click(w->BTproximo);
    fixtures::click(w->LBmes[month - 1]);
}

// Everything the view shows: the balance label, the totals and every grid cell.
QStringList screen(TFRdashlivro *w)
{
    QStringList out{w->LBsaldoanterior->text(), w->Label4->text(), w->Label3->text()};
    for (int row = 0; row <= 31; ++row)
        for (int col = 0; col < 4; ++col)
            out << w->Cells(col, row);
    return out;
}

// One click on "Imprimir": the preview, if one opens, is handed to `atPreview` and closed.
fx::Printed clickPrint(TFRdashlivro *w, const std::function<void(report::PreviewDialog &)> &atPreview = {},
                       ScopedDialogScript *outer = nullptr)
{
    std::optional<ScopedDialogScript> own;
    ScopedDialogScript &script = outer ? *outer : own.emplace();
    fx::Printed out;
    script.drive([&](QDialog *d) {
        if (auto *p = qobject_cast<report::PreviewDialog *>(d)) {
            out.report = p->report();
            if (atPreview)
                atPreview(*p);
        }
        d->close();
    });
    fixtures::click(w->BTimprimir);
    for (const auto &e : script.events())
        if (e.kind == ScopedDialogScript::Kind::Modal)
            ++out.modals;
    out.errors = script.errors();
    out.messages = script.messages();
    out.problems = script.problems();
    return out;
}

// The printed lines' entries and exits summed per printed date.
QMap<QString, QPair<double, double>> printedPerDay(const report::PreparedReport &r)
{
    QMap<QString, QPair<double, double>> out;
    QString day;
    for (const auto &page : r.pages)
        for (const auto &item : page.items) {
            if (item.memoName() == "DataLinha")
                day = item.text;
            else if (item.memoName() == "Entrada")
                out[day].first += item.value().toDouble();
            else if (item.memoName() == "Saida")
                out[day].second += item.value().toDouble();
        }
    return out;
}

// February 2024 of CAIXA: settled postings of every kind before and in the month, another
// account's posting and one of March, which the month leaves out.
void seedFebruary()
{
    fixtures::addAccount(1, "CAIXA");
    fixtures::addAccount(2, "BANCO DO BRASIL");
    post(1, QDate(2022, 12, 31), 1000, 0, "S", "CAIXA", "I");
    post(2, QDate(2024, 1, 15), 0, 200, "S", "CAIXA");
    post(3, QDate(2024, 2, 1), 100, 0, "S", "CAIXA");
    post(12, QDate(2024, 2, 3), 0, 20, "S", "CAIXA", "T");
    post(6, QDate(2024, 2, 3), 45.5, 0, "S", "CAIXA");
    post(8, QDate(2024, 2, 29), 10.25, 0, "S", "CAIXA");
    post(4, QDate(2024, 2, 10), 9999, 0, "S", "BANCO DO BRASIL");
    post(10, QDate(2024, 3, 1), 70, 0, "S", "CAIXA");
}

} // namespace

class TestCashBookPrint : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    TFRdashlivro *w = nullptr;

private slots:
    void init()
    {
        program = std::make_unique<TestProgram>();
        w = FRdashlivro;
    }
    void cleanup()
    {
        w->close();
        program.reset();
    }

    void settledMonthPrintsWhatTheScreenShows();
    void openPostingsOnScreenOnly_data();
    void openPostingsOnScreenOnly();
    void monthWithoutSettledPostings_data();
    void monthWithoutSettledPostings();
    void longMonthOnLandscapePages();
    void noAccountNoPrint();
    void exportedPdfHoldsTheStatement();
};

void TestCashBookPrint::settledMonthPrintsWhatTheScreenShows()
{
    seedFebruary();
    fixtures::showWindow(w);
    showMonth(w, 2024, 2);
    const QStringList before = screen(w);

    const fx::Printed p = clickPrint(w);
    QCOMPARE(p.errors, QStringList());
    QCOMPARE(p.problems, QStringList());
    QCOMPARE(p.modals, 1);
    QVERIFY(p.report);
    const report::PreparedReport &r = *p.report;

    // The settled postings of the month, by date and then posting number.
    QCOMPARE(fx::trace(r, {"DataLinha", "Numero", "ContaLinha", "NomeLinha", "Historico", "Entrada", "Saida"}),
             (QStringList{"DataLinha:01/02/2024", "Numero:3", "ContaLinha:CAIXA", "NomeLinha:NOME 3",
                          "Historico:HISTÓRICO 3", "Entrada:100,00", "Saida:0,00",
                          "DataLinha:03/02/2024", "Numero:6", "ContaLinha:CAIXA", "NomeLinha:NOME 6",
                          "Historico:HISTÓRICO 6", "Entrada:45,50", "Saida:0,00",
                          "DataLinha:03/02/2024", "Numero:12", "ContaLinha:CAIXA", "NomeLinha:NOME 12",
                          "Historico:HISTÓRICO 12", "Entrada:0,00", "Saida:20,00",
                          "DataLinha:29/02/2024", "Numero:8", "ContaLinha:CAIXA", "NomeLinha:NOME 8",
                          "Historico:HISTÓRICO 8", "Entrada:10,25", "Saida:0,00"}));
    QCOMPARE(fx::texts(r, "conta"), QStringList{"CAIXA"});
    QCOMPARE(fx::texts(r, "inicial"), QStringList{"01/02/2024"});
    QCOMPARE(fx::texts(r, "final"), QStringList{"29/02/2024"});

    // With every posting settled, the print's balances are the screen's.
    QCOMPARE(w->LBsaldoanterior->text(), QString("800,00"));
    QCOMPARE(fx::texts(r, "Saldoanterior"), QStringList{w->LBsaldoanterior->text()});
    QCOMPARE(fx::texts(r, "TotalEntrada"), QStringList{w->Label4->text()});
    QCOMPARE(fx::texts(r, "TotalSaida"), QStringList{w->Label3->text()});
    QCOMPARE(fx::texts(r, "Saldofinal"), QStringList{w->Cells(3, w->totaldias)});
    QCOMPARE(w->Cells(3, w->totaldias), QString("935,75"));

    // Day by day, the printed lines add up to the grid's entries and exits, and the
    // previous balance carried through them gives the grid's running balance.
    const auto perDay = printedPerDay(r);
    double saldo = 800;
    for (int k = 1; k <= w->totaldias; ++k) {
        const auto sums = perDay.value(w->Cells(0, k));
        saldo += sums.first - sums.second;
        QCOMPARE(QStringList({systext::formatMoney(sums.first), systext::formatMoney(sums.second),
                              systext::formatMoney(saldo)}),
                 QStringList({w->Cells(1, k), w->Cells(2, k), w->Cells(3, k)}));
    }

    // The print changes nothing the view shows, and the view computes as before after it.
    QCOMPARE(screen(w), before);
    fixtures::click(w->LBmes[1]);
    QCOMPARE(screen(w), before);
}

void TestCashBookPrint::openPostingsOnScreenOnly_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("entrada");
    QTest::addColumn<double>("saida");
    QTest::addColumn<QStringList>("shown"); // the screen: previous balance, entries, exits, last balance

    QTest::newRow("open payable in the month")
        << QDate(2024, 2, 14) << 0.0 << 30.0 << QStringList{"800,00", "155,75", "50,00", "905,75"};
    QTest::newRow("open receivable before the month")
        << QDate(2024, 1, 20) << 50.0 << 0.0 << QStringList{"850,00", "155,75", "20,00", "985,75"};
}

void TestCashBookPrint::openPostingsOnScreenOnly()
{
    QFETCH(QDate, date);
    QFETCH(double, entrada);
    QFETCH(double, saida);
    QFETCH(QStringList, shown);
    seedFebruary();
    post(20, date, entrada, saida, "N", "CAIXA");
    fixtures::showWindow(w);
    showMonth(w, 2024, 2);
    QCOMPARE((QStringList{w->LBsaldoanterior->text(), w->Label4->text(), w->Label3->text(),
                          w->Cells(3, w->totaldias)}),
             shown);

    const fx::Printed p = clickPrint(w);
    QVERIFY(p.report);
    QCOMPARE(fx::texts(*p.report, "Numero"), (QStringList{"3", "6", "12", "8"}));
    QStringList printed;
    for (const char *memo : {"Saldoanterior", "TotalEntrada", "TotalSaida", "Saldofinal"})
        printed << fx::texts(*p.report, memo).join("|");
    QCOMPARE(printed, (QStringList{"800,00", "155,75", "20,00", "935,75"}));
}

void TestCashBookPrint::monthWithoutSettledPostings_data()
{
    QTest::addColumn<QString>("conta");
    QTest::addColumn<QString>("saldo"); // previous and final balance alike

    // February 2023: the opening balance is older; the open payable of the month is left out.
    QTest::newRow("balance from before the month") << "CAIXA" << "1.000,00";
    QTest::newRow("account without postings") << "BANCO DO BRASIL" << "0,00";
}

void TestCashBookPrint::monthWithoutSettledPostings()
{
    QFETCH(QString, conta);
    QFETCH(QString, saldo);
    seedFebruary();
    post(21, QDate(2023, 2, 14), 0, 75, "N", "CAIXA");
    fixtures::showWindow(w);
    if (conta != w->DBconta->displayText())
        QVERIFY(fixtures::pick(w->DBconta, conta));
    showMonth(w, 2024, 2);
    fixtures::click(w->BTanterior); // the arrow keeps February: 2023, 28 days

    const fx::Printed p = clickPrint(w);
    QCOMPARE(p.errors, QStringList());
    QVERIFY(p.report);
    const report::PreparedReport &r = *p.report;
    QCOMPARE(r.pageCount(), 1);
    QCOMPARE(fx::texts(r, "Numero"), QStringList());
    QCOMPARE(fx::texts(r, "conta"), QStringList{conta}); // the name alone, no "Conta:"
    QCOMPARE(fx::texts(r, "inicial"), QStringList{"01/02/2023"});
    QCOMPARE(fx::texts(r, "final"), QStringList{"28/02/2023"});
    QCOMPARE(fx::texts(r, "CabecalhoData"), QStringList{"Data"});
    QCOMPARE(fx::texts(r, "Saldoanterior"), QStringList{saldo});
    QCOMPARE(fx::texts(r, "TotalEntrada"), QStringList{"0,00"});
    QCOMPARE(fx::texts(r, "TotalSaida"), QStringList{"0,00"});
    QCOMPARE(fx::texts(r, "Saldofinal"), QStringList{saldo});
}

void TestCashBookPrint::longMonthOnLandscapePages()
{
    fixtures::addAccount(1, "CAIXA");
    for (int i = 1; i <= 70; ++i)
        post(i, QDate(2024, 3, 1 + i % 31), i, 0, "S", "CAIXA");
    fixtures::showWindow(w);
    showMonth(w, 2024, 3);
    const fx::Printed p = clickPrint(w);
    QVERIFY(p.report);
    const report::PreparedReport &r = *p.report;
    fx::checkStatementPages(r, 70);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(fx::texts(r, "TotalEntrada"), QStringList{"2.485,00"});
    QCOMPARE(fx::texts(r, "Saldofinal"), QStringList{w->Cells(3, 31)});
}

void TestCashBookPrint::noAccountNoPrint()
{
    post(1, QDate::currentDate(), 500, 0, "S"); // names no account
    fixtures::showWindow(w);
    QCOMPARE(w->DBconta->displayText(), QString());
    const QStringList before = screen(w);
    const fx::Printed p = clickPrint(w);
    QCOMPARE(p.messages, QStringList{"Escolha uma das contas para o Relatório"});
    QCOMPARE(p.modals, 0);
    QVERIFY(!w->qrtotal2->active());
    QVERIFY(!w->ibqRelatorio->active());
    QCOMPARE(screen(w), before);
}

void TestCashBookPrint::exportedPdfHoldsTheStatement()
{
    seedFebruary();
    fixtures::showWindow(w);
    QVERIFY(fixtures::pick(w->DBconta, "CAIXA"));
    showMonth(w, 2024, 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("livro.pdf");
    bool exported = false;
    {
        ScopedDialogScript script;
        script.saveAs(pdf);
        const fx::Printed p =
            clickPrint(w, [&](report::PreviewDialog &preview) { exported = preview.exportTo(report::ExportFormat::Pdf); },
                       &script);
        QCOMPARE(p.errors, QStringList());
        QCOMPARE(p.problems, QStringList());
        QCOMPARE(script.unusedScript(), 0);
    }
    QVERIFY(exported);
    const auto doc = Poppler::Document::load(pdf);
    QVERIFY(doc);
    QCOMPARE(doc->numPages(), 1);
    const QSizeF points = doc->page(0)->pageSizeF();
    QCOMPARE(qRound(points.width()), 792); // Letter, landscape
    QCOMPARE(qRound(points.height()), 612);
    const QString text = doc->page(0)->text(QRectF()).simplified();
    for (const QString t : {"Relatório de Movimentação por Conta", "CAIXA", "01/02/2024", "29/02/2024",
                             "Saldo Anterior", "800,00", "HISTÓRICO 6", "45,50", "155,75", "20,00", "Saldo Final",
                             "935,75"})
        QVERIFY2(text.contains(t), qPrintable("PDF lacks " + t + " in: " + text));
    QVERIFY2(!text.contains("9.999,00"), qPrintable(text)); // another account's posting
}

QTEST_MAIN(TestCashBookPrint)
#include "tst_cashbookprint.moc"
