// What the four listing reports print, read on the prepared pages: which postings each
// lists, the groups and totals of the three orderings, a listing over three pages, and the
// exported PDF read back.
#include "listingfixtures.h"
#include "report/reportfixtures.h"

#include "app/startup.h"
#include "report/export.h"
#include "testdb.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <poppler-qt6.h>

using dialogs::ScopedDialogScript;

namespace {

// One posting of every kind around March 2024; the amounts tell the rows apart in sums.
QList<fx::Row> everyKind()
{
    // Each kind is placed just inside and just outside the March period. The amounts all differ,
    // so a total names its rows: 300 can only be rows 1 and 2, and 3.000 only rows 9 and 10.
    return {
        {1, QDate(2024, 3, 1), "C", "S", 100, 0},    // revenue, first day
        {2, QDate(2024, 3, 31), "C", "S", 200, 0},   // revenue, last day
        {3, QDate(2024, 2, 29), "C", "S", 400, 0},   // revenue, the day before
        {4, QDate(2024, 4, 1), "C", "S", 800, 0},    // revenue, the day after
        {5, QDate(2024, 3, 10), "C", "N", 10, 0},    // receivable
        {6, QDate(2024, 3, 31), "C", "N", 20, 0},    // receivable, last day
        {7, QDate(2024, 3, 1), "C", "N", 0, 1},      // payable, first day
        {8, QDate(2024, 3, 15), "C", "N", 0, 2},     // payable
        {9, QDate(2024, 3, 5), "C", "S", 0, 1000},   // expense
        {10, QDate(2024, 3, 20), "C", "S", 0, 2000}, // expense
        {11, QDate(2024, 3, 10), "T", "S", 0, 5000}, // transfer, outgoing leg
        {12, QDate(2024, 3, 10), "T", "S", 5000, 0}, // transfer, incoming leg
        {13, QDate(2024, 3, 2), "I", "S", 7000, 0},  // opening balance
        {14, QDate(2024, 3, 3), "I", "S", 0, 9000},  // opening balance, negative
        {15, QDate(2024, 3, 4), "T", "N", 30000, 0}, // odd leg left open: still a transfer
        {16, QDate(2024, 3, 4), "C", "S", 0, 0},     // nothing moved
    };
}

// Consecutive rows (blocks of `blockSize` items starting at "Numero:") put in order of
// their numbers, leaving everything around them in place.
QStringList rowsSortedWithinRuns(const QStringList &trace, int blockSize)
{
    QStringList out;
    QList<QStringList> run;
    // Sorts the collected blocks by the number after "Numero:" in each block's first item, appends
    // them and empties the run; an empty run appends nothing.
    auto flush = [&] {
        std::sort(run.begin(), run.end(), [](const QStringList &a, const QStringList &b) {
            return a.first().section(':', 1).toInt() < b.first().section(':', 1).toInt();
        });
        for (const QStringList &block : run)
            out << block;
        run.clear();
    };
    // A "Numero:" item starts a block, taken whole with the items after it. Any other item ends
    // the run in progress and is copied where it stands. With blockSize 3, Legenda, Numero:3, a,
    // b, Numero:2, c, d, Total becomes Legenda, Numero:2, c, d, Numero:3, a, b, Total.
    for (int i = 0; i < trace.size();) {
        if (trace[i].startsWith("Numero:")) {
            run << trace.mid(i, blockSize);
            i += blockSize;
        } else {
            flush();
            out << trace[i++];
        }
    }
    // The last run can reach the end of the trace with no later item to flush it.
    flush();
    return out;
}

} // namespace

class TestListingReports : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void listsOnlyItsKindOfPosting_data();
    void listsOnlyItsKindOfPosting();
    void groupsOfDateAndName_data();
    void groupsOfDateAndName();
    void planAndSubPlanTotals();
    void threePagesBreakCleanly();
    void exportedPdfHoldsTitlePeriodAndTotals();
    void exportedXlsxAndDocxHoldWhatThePreviewShows_data();
    void exportedXlsxAndDocxHoldWhatThePreviewShows();
    void printedThroughThePrintDialog();
};

void TestListingReports::listsOnlyItsKindOfPosting_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("total");
    // Revenues are the settled revenue rows inside the period. Rows 3 and 4 fall the day before
    // and the day after. The transfer legs, opening balances, the open transfer leg and the zero
    // row are left out of every listing.
    QTest::newRow("receitas") << "receitas" << "01/03/24" << "31/03/24" << QStringList{"1", "2"}
                              << QStringList{"100,00", "200,00"} << "300,00";
    // Open receivables are rows 5 and 6, open payables rows 7 and 8, and settled expenses rows 9
    // and 10.
    QTest::newRow("receber") << "receber" << "01/03/24" << "31/03/24" << QStringList{"5", "6"}
                             << QStringList{"10,00", "20,00"} << "30,00";
    QTest::newRow("pagar") << "pagar" << "01/03/24" << "31/03/24" << QStringList{"7", "8"}
                           << QStringList{"1,00", "2,00"} << "3,00";
    QTest::newRow("despesas") << "despesas" << "01/03/24" << "31/03/24" << QStringList{"9", "10"}
                              << QStringList{"1.000,00", "2.000,00"} << "3.000,00";
    // A one-day period includes its own day.
    QTest::newRow("receitas one day") << "receitas" << "31/03/24" << "31/03/24" << QStringList{"2"}
                                      << QStringList{"200,00"} << "200,00";
    // A start after the end lists nothing and still prints a grand total of 0,00.
    QTest::newRow("receitas start after end") << "receitas" << "31/03/24" << "01/03/24" << QStringList{}
                                              << QStringList{} << "0,00";
    // A four-digit year gives the same listing as the two-digit one.
    QTest::newRow("despesas four-digit year typed") << "despesas" << "01/03/2024" << "31/03/2024"
                                                    << QStringList{"9", "10"}
                                                    << QStringList{"1.000,00", "2.000,00"} << "3.000,00";
}

void TestListingReports::listsOnlyItsKindOfPosting()
{
    QFETCH(QString, name);
    QFETCH(QString, ini);
    QFETCH(QString, fim);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, amounts);
    QFETCH(QString, total);
    fx::insertRows(everyKind());
    // Neither the set of rows nor the grand total depends on the ordering.
    for (const QString ordem : {"data", "nome", "plano"}) {
        const fx::Printed p = fx::print(fx::window(name), ini, fim, ordem);
        QCOMPARE(p.errors, QStringList());
        QVERIFY(p.report);
        QCOMPARE(fx::texts(*p.report, "Numero"), ids);
        QCOMPARE(fx::texts(*p.report, "Valor"), amounts);
        QCOMPARE(fx::texts(*p.report, "TotalGeral"), QStringList{total});
    }
}

void TestListingReports::groupsOfDateAndName_data()
{
    QTest::addColumn<QString>("ordem");
    // By date: 250 + 1000 = 1250 on the 4th, and 5 + 2.25 = 7.25 on the 12th.
    QTest::addColumn<QStringList>("printed");
    // Rows 1..4 below; dates print dd/mm/yyyy in captions and dd.mm.yyyy in rows.
    QTest::newRow("data") << "data"
                          << QStringList{"Legenda:04/03/2024", "CabecalhoValor:$ Despesa",
                                         "Numero:2", "DataLinha:04.03.2024", "Nome:Zélia",
                                         "Numero:3", "DataLinha:04.03.2024", "Nome:Ana",
                                         "RotuloTotal:Total", "TotalGrupo:1.250,00",
                                         "Legenda:12/03/2024", "CabecalhoValor:$ Despesa",
                                         "Numero:1", "DataLinha:12.03.2024", "Nome:Ana",
                                         "Numero:4", "DataLinha:12.03.2024", "Nome:Bruno",
                                         "RotuloTotal:Total", "TotalGrupo:7,25",
                                         "TotalGeral:1.257,25"};
    // By name the groups sort Ana, Bruno, Zélia. Ana's two rows follow their dates, row 3 on the
    // 4th before row 1 on the 12th, giving 1000 + 5 = 1005.
    QTest::newRow("nome") << "nome"
                          << QStringList{"Legenda:Ana", "CabecalhoValor:$ Despesa",
                                         "Numero:3", "DataLinha:04.03.2024", "Nome:Ana",
                                         "Numero:1", "DataLinha:12.03.2024", "Nome:Ana",
                                         "RotuloTotal:Total", "TotalGrupo:1.005,00",
                                         "Legenda:Bruno", "CabecalhoValor:$ Despesa",
                                         "Numero:4", "DataLinha:12.03.2024", "Nome:Bruno",
                                         "RotuloTotal:Total", "TotalGrupo:2,25",
                                         "Legenda:Zélia", "CabecalhoValor:$ Despesa",
                                         "Numero:2", "DataLinha:04.03.2024", "Nome:Zélia",
                                         "RotuloTotal:Total", "TotalGrupo:250,00",
                                         "TotalGeral:1.257,25"};
}

void TestListingReports::groupsOfDateAndName()
{
    QFETCH(QString, ordem);
    QFETCH(QStringList, printed);
    // Four expenses: day 4 holds 250 and 1000, and day 12 holds 5 and 2.25. By name, Ana has 1000
    // and 5, Bruno 2.25 and Zélia 250. All four sum to 1257.25.
    fx::Row r1{1, QDate(2024, 3, 12), "C", "S", 0, 5};
    r1.nome = "Ana";
    fx::Row r2{2, QDate(2024, 3, 4), "C", "S", 0, 250};
    r2.nome = "Zélia";
    fx::Row r3{3, QDate(2024, 3, 4), "C", "S", 0, 1000};
    r3.nome = "Ana";
    fx::Row r4{4, QDate(2024, 3, 12), "C", "S", 0, 2.25};
    r4.nome = "Bruno";
    fx::insertRows({r1, r2, r3, r4});
    const fx::Printed p = fx::print(FRrelatdespesas, "01/03/24", "31/03/24", ordem);
    QVERIFY(p.report);
    const QStringList got = fx::trace(*p.report, {"Legenda", "CabecalhoValor", "Numero", "DataLinha", "Nome",
                                                  "RotuloTotal", "TotalGrupo", "TotalGeral"});
    // Each row is three items: Numero, DataLinha and Nome. Both lists are sorted the same way, so
    // only the order of rows within a day is ignored; captions and totals must still stand where
    // expected.
    if (ordem == "data") // rows of the same day may come in any order: compare them by number
        QCOMPARE(rowsSortedWithinRuns(got, 3), rowsSortedWithinRuns(printed, 3));
    else // within a name, by date
        QCOMPARE(got, printed);
}

void TestListingReports::planAndSubPlanTotals()
{
    // "Despesas fixas" with two sub-plans; "Impostos" starts with a sub-plan of the same
    // name as the one before it, so only the plan change can start its group; "Vendas" has
    // a sub-plan that sorts before the others' (plans sort first, then sub-plans).
    QList<fx::Row> rows;
    // Each row is an open receivable of March with its value as revenue, so it belongs on the
    // receivables listing printed below.
    auto add = [&](int id, int day, double value, const QString &plano, const QString &sub) {
        fx::Row r{id, QDate(2024, 3, day), "C", "N", value, 0};
        r.plano = plano;
        r.subplano = sub;
        rows << r;
    };
    // Expected sums: Despesas fixas has 20 under Aluguel and 10 + 30 = 40 under Geral, 60 for the
    // plan. Impostos has 100 + 1234.5 = 1334.5, and Vendas 5. The grand total is 1399.5.
    add(1, 3, 100, "Impostos", "Geral");
    add(2, 1, 10, "Despesas fixas", "Geral");
    add(3, 2, 20, "Despesas fixas", "Aluguel");
    add(4, 5, 30, "Despesas fixas", "Geral");
    add(5, 6, 1234.5, "Impostos", "Geral");
    add(6, 4, 5, "Vendas", "Balcão");
    fx::insertRows(rows);
    const fx::Printed p = fx::print(FRrelatreceber, "01/03/24", "31/03/24", "plano");
    QVERIFY(p.report);
    // Within Despesas fixas, Aluguel comes before Geral, and Geral's rows 2 and 4 come by date.
    // Impostos gets its own Geral group although the sub-plan name is unchanged.
    QCOMPARE(fx::trace(*p.report, {"Periodo", "LegendaPlano", "LegendaSubplano", "Numero",
                                   "RotuloTotalSubplano", "TotalSubplano", "RotuloTotalPlano",
                                   "TotalPlano", "TotalGeral"}),
             (QStringList{"Periodo:Período:",
                          "LegendaPlano:Despesas fixas",
                          "LegendaSubplano:Aluguel", "Numero:3",
                          "RotuloTotalSubplano:Total do Subplano", "TotalSubplano:20,00",
                          "LegendaSubplano:Geral", "Numero:2", "Numero:4",
                          "RotuloTotalSubplano:Total do Subplano", "TotalSubplano:40,00",
                          "RotuloTotalPlano:Total do Plano", "TotalPlano:60,00",
                          "LegendaPlano:Impostos",
                          "LegendaSubplano:Geral", "Numero:1", "Numero:5",
                          "RotuloTotalSubplano:Total do Subplano", "TotalSubplano:1.334,50",
                          "RotuloTotalPlano:Total do Plano", "TotalPlano:1.334,50",
                          "LegendaPlano:Vendas",
                          "LegendaSubplano:Balcão", "Numero:6",
                          "RotuloTotalSubplano:Total do Subplano", "TotalSubplano:5,00",
                          "RotuloTotalPlano:Total do Plano", "TotalPlano:5,00",
                          "TotalGeral:1.399,50"}));
    // Every sub-plan caption is followed by its headings.
    QCOMPARE(fx::texts(*p.report, "CabecalhoValor"), QStringList(4, "$ Receber"));
    // "Total Geral" is the sum of the plan totals, as numbers.
    double plans = 0, geral = 0;
    // Sums the plan totals' values over all pages, as numbers rather than formatted text; the
    // grand total keeps the last one found.
    for (const auto &page : p.report->pages)
        for (const auto &item : page.items) {
            if (item.memoName() == "TotalPlano")
                plans += item.value().toDouble();
            if (item.memoName() == "TotalGeral")
                geral = item.value().toDouble();
        }
    QCOMPARE(geral, 1399.5);
    QCOMPARE(plans, geral);
}

void TestListingReports::threePagesBreakCleanly()
{
    // Six days of fifteen revenues each: more than two pages, less than three.
    QList<fx::Row> rows;
    // Integer division sets the day: rows 0 to 14 fall on day 1, rows 15 to 29 on day 4, and so on
    // up to day 16. Row i gets id and value i + 1.
    for (int i = 0; i < 90; ++i)
        rows << fx::Row{i + 1, QDate(2024, 3, 1 + i / 15 * 3), "C", "S", 1.0 + i, 0};
    fx::insertRows(rows);
    const fx::Printed p = fx::print(FRrelatreceitas, "01/03/24", "31/03/24", "data");
    QVERIFY(p.report);
    const report::PreparedReport &r = *p.report;
    QCOMPARE(r.pageCount(), 3);

    // Every item must lie between the top and bottom margins, with 0.01 of slack for rounding.
    const double bottom = r.page.height - r.page.marginBottom;
    QStringList numbers;
    for (int pg = 0; pg < r.pageCount(); ++pg) {
        QMap<QString, int> count;
        QMap<QString, double> lastTop;
        for (const auto &item : r.pages[pg].items) {
            QVERIFY2(item.rect.top() >= r.page.marginTop - 0.01 && item.rect.bottom() <= bottom + 0.01,
                     qPrintable(QString("page %1: %2 at %3..%4").arg(pg + 1).arg(item.text)
                                    .arg(item.rect.top()).arg(item.rect.bottom())));
            // Items are counted per memo on each page, so the counts show whether a band was split
            // across pages.
            ++count[item.memoName()];
            if (item.memoName() == "Numero")
                numbers << item.text;
        }
        // Whole bands only: each caption with its five headings, each row with its five
        // columns, each "Total" with its sum.
        for (const char *h : {"CabecalhoTitulo", "CabecalhoData", "CabecalhoNome", "CabecalhoHistorico",
                              "CabecalhoValor"})
            QCOMPARE(count.value(h), count.value("Legenda"));
        // Every row has each of its columns on the page where its number is.
        for (const char *c : {"DataLinha", "Nome", "Historico", "Valor"})
            QCOMPARE(count.value(c), count.value("Numero"));
        // Each Total label sits on the same page as its sum.
        QCOMPARE(count.value("TotalGrupo"), count.value("RotuloTotal"));
        // The title is on the first page only, and the grand total on the last page only.
        QCOMPARE(count.value("Titulo"), pg == 0 ? 1 : 0);
        QCOMPARE(count.value("TotalGeral"), pg == 2 ? 1 : 0);
    }
    QStringList expected;
    for (int i = 1; i <= 90; ++i)
        expected << QString::number(i);
    // All 90 rows appear once, in order, none lost or repeated at the page breaks.
    QCOMPARE(numbers, expected);
    // Each day's total is whole, whichever page its rows ended on.
    const QStringList totals{"120,00", "345,00", "570,00", "795,00", "1.020,00", "1.245,00"};
    // Day k, counting from 0, holds the values 15k + 1 to 15k + 15, which sum to 225k + 120: 120
    // for the first day and 1245 for the sixth. The grand total is 1 + ... + 90 = 4095.
    QCOMPARE(fx::texts(r, "TotalGrupo"), totals);
    QCOMPARE(fx::texts(r, "TotalGeral"), QStringList{"4.095,00"});
}

void TestListingReports::exportedPdfHoldsTitlePeriodAndTotals()
{
    QList<fx::Row> rows;
    for (int i = 0; i < 4; ++i) {
        // Amounts 1000.25, 2000.5, 3000.75 and 4001. Impostos gets the first two, 3000.75, and
        // Salários the others, 7001.75, for 10002.5 in all.
        fx::Row r{i + 1, QDate(2024, 3, 10 + i), "C", "S", 0, 1000.25 * (i + 1)};
        r.plano = i < 2 ? "Impostos" : "Salários";
        r.subplano = "Mensal";
        rows << r;
    }
    fx::insertRows(rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("despesas.pdf");
    bool exported = false;
    {
        ScopedDialogScript script;
        // The single queued path answers the save dialog of the one export.
        script.saveAs(path);
        const fx::Printed p = fx::print(FRrelatdespesas, "01/03/24", "31/03/24", "plano",
                                        [&](report::PreviewDialog &preview) {
                                            exported = preview.exportTo(report::ExportFormat::Pdf);
                                        },
                                        &script);
        QCOMPARE(p.errors, QStringList());
        QCOMPARE(p.problems, QStringList());
        // The path was used, so the export did open its save dialog.
        QCOMPARE(script.unusedScript(), 0);
    }
    QVERIFY(exported);
    const auto doc = Poppler::Document::load(path);
    QVERIFY(doc);
    QCOMPARE(doc->numPages(), 1);
    // Whole-page text with whitespace collapsed, so labels wrapped over lines still match.
    const QString text = doc->page(0)->text(QRectF()).simplified();
    for (const QString &expected :
         {QString("Relatório de Despesas - por Plano de Conta"), QString("Período:"), QString("01/03/24"),
          QString("31/03/24"), QString("Impostos"), QString("Salários"), QString("Total do Subplano"),
          QString("Total do Plano"), QString("3.000,75"), QString("7.001,75"), QString("Total Geral"),
          QString("10.002,50")})
        QVERIFY2(text.contains(expected), qPrintable(expected + " not in: " + text));
}

void TestListingReports::exportedXlsxAndDocxHoldWhatThePreviewShows_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("ordem");
    // Six data rows: each format under each ordering.
    for (const char *format : {"xlsx", "docx"})
        for (const QString ordem : {"data", "nome", "plano"})
            QTest::newRow(qPrintable(QString("%1 by %2").arg(format, ordem))) << format << ordem;
}

// A revenue listing exported from its window, under the users' locale, and read back: the
// spreadsheet's amounts are numbers, and both files hold the rows, the group totals and the
// grand total of the preview, with a null and an empty name, a row without a plan, and a
// negative amount that the listing leaves out.
void TestListingReports::exportedXlsxAndDocxHoldWhatThePreviewShows()
{
    QFETCH(QString, format);
    QFETCH(QString, ordem);
    QList<fx::Row> rows;
    // Settled revenues of March, all under the sub-plan Mensal.
    auto add = [&](int id, int day, double value, const QString &nome, const QString &plano) {
        fx::Row r{id, QDate(2024, 3, day), "C", "S", value, 0};
        r.nome = nome;
        r.plano = plano;
        r.subplano = "Mensal";
        rows << r;
    };
    add(1, 5, 1234.56, "Zélia", "Vendas");
    add(2, 5, 10, "sem nome", "Vendas");
    add(3, 7, 2000.5, "vazio", "Serviços");
    add(4, 7, 0.25, "Ana", "sem plano");
    add(5, 9, -50, "Ana", "Vendas"); // not a revenue of the listing
    add(6, 9, 99999.99, "Ana", "Serviços");
    fx::insertRows(rows);
    // These updates run on the CAIXA table after insertion: row 2's name becomes NULL, row 3's
    // name becomes empty, and row 4 loses both plan columns.
    DataModule1->Datamodule1.execute("UPDATE CAIXA SET NOME = NULL WHERE ID_CAIXA = 2");
    DataModule1->Datamodule1.execute("UPDATE CAIXA SET NOME = '' WHERE ID_CAIXA = 3");
    DataModule1->Datamodule1.execute("UPDATE CAIXA SET PLANODECONTAS = NULL, PLANODECONTAS2 = NULL WHERE ID_CAIXA = 4");

    QTemporaryDir dir;
    const QString path = dir.filePath("receitas." + format);
    bool exported = false;
    std::optional<report::PreparedReport> shown;
    {
        ScopedDialogScript script;
        script.saveAs(path);
        const fx::Printed p = fx::print(FRrelatreceitas, "01/03/24", "31/03/24", ordem,
                                        [&](report::PreviewDialog &preview) {
                                            exported = preview.exportTo(format == "xlsx"
                                                                            ? report::ExportFormat::Xlsx
                                                                            : report::ExportFormat::Docx);
                                        },
                                        &script);
        QCOMPARE(p.errors, QStringList());
        QCOMPARE(p.problems, QStringList());
        // The prepared pages outlive the scope for the checks below.
        shown = p.report;
    }
    QVERIFY(exported);
    QVERIFY(shown);
    const report::PreparedReport &r = *shown;

    // What the preview shows, in reading order: page by page, top to bottom, left to right.
    QList<const report::PreparedItem *> items;
    // Within a page, items whose tops round to the same tenth count as one line and go left to
    // right; otherwise the higher item comes first. For example, tops 100.02 and 100.04 both round
    // to 1000 and share a line. The stable sort keeps the page's order for items at the same
    // place.
    for (const auto &page : r.pages) {
        QList<const report::PreparedItem *> onPage;
        for (const auto &item : page.items)
            onPage << &item;
        std::stable_sort(onPage.begin(), onPage.end(), [](auto a, auto b) {
            return qRound(a->rect.top() * 10) != qRound(b->rect.top() * 10) ? a->rect.top() < b->rect.top()
                                                                           : a->rect.left() < b->rect.left();
        });
        items += onPage;
    }
    // Memos holding money; their numbers and their printed texts are both collected, in reading
    // order.
    const QSet<QString> money{"Valor", "TotalGrupo", "TotalSubplano", "TotalPlano", "TotalGeral"};
    QList<double> amounts;
    QStringList moneyTexts;
    for (const auto *item : items)
        if (money.contains(item->memoName())) {
            amounts << item->value().toDouble();
            moneyTexts << item->text;
        }
    QVERIFY(amounts.contains(1234.56));
    // 1234.56 + 10 + 2000.5 + 0.25 + 99999.99 = 103245.30; row 5's -50 is not part of it.
    QCOMPARE(fx::texts(r, "TotalGeral"), QStringList{"103.245,30"});
    QVERIFY(!amounts.contains(-50));
    QVERIFY(!fx::texts(r, "Numero").contains("5"));

    if (format == "xlsx") {
        QList<fixtures::XlsxCell> cells = fixtures::xlsxCells(path);
        // Cells in the sheet's reading order: by row, then by column.
        std::stable_sort(cells.begin(), cells.end(), [](const auto &a, const auto &b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        QList<double> sheetAmounts;
        QStringList sheetTexts;
        for (const auto &c : cells) {
            // Only cells in the #,##0.00 number format count as amounts; other numeric cells go
            // into neither list.
            if (c.numeric && c.numFormat == "#,##0.00") {
                bool ok = false;
                sheetAmounts << c.text.toDouble(&ok);
                QVERIFY2(ok, qPrintable("not a number: " + c.text));
            } else if (!c.numeric) {
                sheetTexts << c.text;
            }
        }
        // The sheet's amounts equal the preview's money values, in the same order.
        QCOMPARE(sheetAmounts, amounts);
        // Preview items with no value and some text are the ones expected as text cells, in the
        // same order; items with empty text expect no cell.
        QStringList previewTexts;
        for (const auto *item : items)
            if (!item->value().isValid() && !item->text.isEmpty())
                previewTexts << item->text;
        QCOMPARE(sheetTexts, previewTexts);
    } else {
        const QByteArray document = fixtures::unzipPart(path, "word/document.xml");
        // Every text on its page, in its column, the amounts as the preview formats them.
        const QString mismatch = fixtures::docxMismatch(r, document);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        const QStringList paragraphs = fixtures::docxTextsOnly(document);
        // Each amount, as the preview formatted it, must be a paragraph of its own.
        for (const QString &amount : moneyTexts)
            QVERIFY2(paragraphs.contains(amount), qPrintable(amount));
        // The left-out -50 is printed nowhere.
        QVERIFY(!paragraphs.contains("-50,00"));
    }
}

// Printing from the preview goes through the print dialog like any modal window: here the
// user picks a PDF printer and pages 2 to 3 of a longer listing.
void TestListingReports::printedThroughThePrintDialog()
{
    QList<fx::Row> rows;
    // 90 revenues spread over days 1 to 28 by i % 28, with values 10 to 99, enough for at least
    // three pages.
    for (int i = 0; i < 90; ++i)
        rows << fx::Row{i + 1, QDate(2024, 3, 1 + i % 28), "C", "S", 10.0 + i, 0};
    fx::insertRows(rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("impresso.pdf");
    bool printed = false;
    QList<QStringList> previewPages; // the texts of each prepared page
    {
        ScopedDialogScript script;
        const fx::Printed p = fx::print(
            FRrelatreceitas, "01/03/24", "31/03/24", "data",
            [&](report::PreviewDialog &preview) {
                // Before printing, the trimmed non-empty texts of each prepared page are kept to
                // compare with the printed PDF.
                for (const auto &page : preview.report().pages) {
                    QStringList texts;
                    for (const auto &item : page.items)
                        if (!item.text.trimmed().isEmpty())
                            texts << item.text.trimmed();
                    previewPages << texts;
                }
                // The driver is queued before print() so it answers the print dialog that print
                // opens: PDF output to the temporary file, pages 2 to 3.
                script.drive([&](QDialog *d) {
                    auto *dialog = qobject_cast<QPrintDialog *>(d);
                    QVERIFY(dialog);
                    QPrinter *printer = dialog->printer();
                    printer->setOutputFormat(QPrinter::PdfFormat);
                    printer->setOutputFileName(path);
                    printer->setPrintRange(QPrinter::PageRange);
                    printer->setFromTo(2, 3);
                    d->QDialog::done(QDialog::Accepted); // as the user's "Imprimir", choices kept
                });
                printed = preview.print();
            },
            &script);
        QCOMPARE(p.errors, QStringList());
        QCOMPARE(p.problems, QStringList());
        QCOMPARE(script.unusedScript(), 0);
    }
    // At least three prepared pages, so pages 2 and 3 exist.
    QVERIFY(previewPages.size() >= 3);
    QVERIFY(printed);
    const auto doc = Poppler::Document::load(path);
    QVERIFY(doc);
    // Printing pages 2 to 3 gives two PDF pages, and PDF page i must hold the texts of preview
    // page i + 1.
    QCOMPARE(doc->numPages(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString text = doc->page(i)->text(QRectF()).simplified();
        for (const QString &expected : previewPages[i + 1])
            QVERIFY2(text.contains(expected), qPrintable(QString("page %1: %2").arg(i + 2).arg(expected)));
    }
    QVERIFY(!doc->page(0)->text(QRectF()).contains("Período:")); // page 1 was left out
}

QTEST_MAIN(TestListingReports)
#include "tst_listingreports.moc"
