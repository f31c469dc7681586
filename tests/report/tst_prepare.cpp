// The report engine's layout: groups and their footers, sums, the empty listing, page
// breaks, display formats, field memos in the title, parameter memos, template errors.
#include "reportfixtures.h"

#include "report/fonts.h"
#include "report/model.h"

#include <QtTest>

using namespace report;
using fixtures::addRow;

namespace {

// A plan / sub-plan listing; the two group footers are given in page order.
QString planTemplate(const QString &innerFooterName, const QString &outerFooterName)
{
    // The footer band names are written as placeholders and swapped in by replace(), so one
    // template serves both numberings. Both footers hold the same SUM, so which group a footer
    // closes must follow from its place in the page order. The summary spells the dataset
    // "frxDBData", and the expected grand total shows that it still resolves.
    return QStringLiteral(R"(<report name="plano">
  <page size="letter" marginLeft="5" marginTop="10" marginRight="5" marginBottom="10"/>
  <band type="ReportTitle" name="ReportTitle1" height="10">
    <memo name="Titulo" left="0" top="0" width="120" height="8" bold="true">Relatório por Plano</memo>
  </band>
  <band type="GroupHeader" name="GroupHeader1" height="6" condition='frxDBdata."PLANODECONTAS"'>
    <memo name="Plano" left="0" top="0" width="205.9" height="6">[frxDBdata."PLANODECONTAS"]</memo>
  </band>
  <band type="GroupHeader" name="GroupHeader2" height="6" condition='frxDBdata."PLANODECONTAS2"'>
    <memo name="Subplano" left="0" top="0" width="205.9" height="6">[frxDBdata."PLANODECONTAS2"]</memo>
  </band>
  <band type="MasterData" name="MasterData1" height="5" dataSet="frxDBdata">
    <memo name="Valor" left="175.9" top="0" width="30" height="5" format="%2.2n">[frxDBdata."ENTRADA"]</memo>
  </band>
  <band type="GroupFooter" name="@INNER@" height="6">
    <memo name="TotalSubplano" left="175.9" top="0" width="30" height="6" format="%2.2n">[SUM(&lt;frxDBdata."ENTRADA">,MasterData1)]</memo>
  </band>
  <band type="GroupFooter" name="@OUTER@" height="6">
    <memo name="TotalPlano" left="175.9" top="0" width="30" height="6" format="%2.2n">[SUM(&lt;frxDBdata."ENTRADA">,MasterData1)]</memo>
  </band>
  <band type="ReportSummary" name="ReportSummary1" height="8">
    <memo name="TotalGeral" left="175.9" top="0" width="30" height="6" format="%2.2n">[SUM(&lt;frxDBData."ENTRADA">,MasterData1)]</memo>
  </band>
</report>)")
        .replace("@INNER@", innerFooterName)
        .replace("@OUTER@", outerFooterName);
}

// One data band of 10 mm rows under a 20 mm title, and a 30 mm summary.
const char *kPagedTemplate = R"(<report name="paginas">
  <page size="letter" marginLeft="10" marginTop="10" marginRight="10" marginBottom="20"/>
  <band type="ReportTitle" name="ReportTitle1" height="20">
    <memo name="Titulo" left="0" top="0" width="100" height="8">Páginas</memo>
  </band>
  <band type="MasterData" name="MasterData1" height="10" dataSet="frxDBdata">
    <memo name="Linha" left="0" top="0" width="30" height="10">[frxDBdata."ID_CAIXA"]</memo>
    <memo name="Pag" left="40" top="0" width="30" height="10">[PAGE#]</memo>
  </band>
  <band type="ReportSummary" name="ReportSummary1" height="30">
    <memo name="Fim" left="0" top="0" width="100" height="30">Fim</memo>
  </band>
</report>)";

// One memo in a one-row data band, with the given text, format and field kind.
QString oneMemoTemplate(const QString &text, const QString &format)
{
    // %1 takes the format attribute and %2 the memo text. Both are HTML-escaped first, so quotes,
    // ampersands and angle brackets in them cannot break the attribute or the element. Both go
    // through one arg() call, so a "%1" inside the text is not substituted again.
    return QStringLiteral(R"(<report name="um">
  <page size="letter"/>
  <band type="MasterData" name="MasterData1" height="5" dataSet="frxDBdata">
    <memo name="M" left="0" top="0" width="60" height="5" format="%1">%2</memo>
  </band>
</report>)")
        .arg(format.toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace

// Each test loads a report from an XML template, attaches an in-memory dataset built by the
// fixtures, and calls prepare(). It then reads the prepared pages back, either as "memo:text"
// traces or as the items found by memo name. Each _data slot supplies the rows that its same-named
// test reads with QFETCH.
class TestPrepare : public QObject {
    Q_OBJECT

private slots:
    void groupsByDate();
    void twoLevelGroups_data();
    void twoLevelGroups();
    void emptyListing();
    void twoDataBandsSumTheirOwnRows();
    void pageBreaks_data();
    void pageBreaks();
    void displayFormats_data();
    void displayFormats();
    void amountsAndDaysRepeatedOverRows();
    void titleFieldMemoPrintsFirstRow();
    void parameterMemos();
    void prepareAgainReplacesResult();
    void stretchGrowsTheBand();
    void stretchedTextsRepeated();
    void stretchedNumbersInTheirOwnFont();
    void dateTimeAndPage();
    void templateErrors_data();
    void templateErrors();
    void loaderReadsPageAndColours_data();
    void loaderReadsPageAndColours();
};

void TestPrepare::groupsByDate()
{
    auto report = loadReportXml(QString::fromUtf8(fixtures::kListingByDate));
    auto view = fixtures::caixaView();
    // The first two rows share 5 March and so form one group. The third opens a second group.
    addRow(*view, 7, QDate(2024, 3, 5), "Ana", 100.0);
    addRow(*view, 9, QDate(2024, 3, 5), "Bruno", 50.5);
    addRow(*view, 4, QDate(2024, 3, 6), "Carla", 1234.5);
    report->addDataView(view.get());
    report->prepare();

    // Captions print dates with slashes, while data rows use the memo's dotted format. Amounts
    // group thousands with dots and use a comma for decimals. The day total is 100,00 + 50,50 =
    // 150,50, and the grand total is 150,50 + 1.234,50 = 1.385,00.
    const QStringList expected = {
        "Legenda:05/03/2024", "DataLinha:05.03.2024", "Valor:100,00", "DataLinha:05.03.2024",
        "Valor:50,50", "TotalDia:150,50",
        "Legenda:06/03/2024", "DataLinha:06.03.2024", "Valor:1.234,50", "TotalDia:1.234,50",
        "TotalGeral:1.385,00"};
    // The trace keeps only these memo names, in the order they were printed.
    QCOMPARE(fixtures::trace(*report->prepared(),
                             {"Legenda", "DataLinha", "Valor", "TotalDia", "TotalGeral"}),
             expected);
    // Each group prints its headings under its caption.
    QCOMPARE(fixtures::itemsNamed(*report->prepared(), "CabecalhoValor").size(), 2);
}

void TestPrepare::twoLevelGroups_data()
{
    QTest::addColumn<QString>("innerFooter");
    QTest::addColumn<QString>("outerFooter");
    // The two rows swap which footer number is the inner one. Both must give the same trace.
    QTest::newRow("footers numbered from the inside") << "GroupFooter1" << "GroupFooter2";
    QTest::newRow("footers numbered from the outside") << "GroupFooter2" << "GroupFooter1";
}

void TestPrepare::twoLevelGroups()
{
    QFETCH(QString, innerFooter);
    QFETCH(QString, outerFooter);
    auto report = loadReportXml(planTemplate(innerFooter, outerFooter));
    auto view = fixtures::caixaView();
    addRow(*view, 1, QDate(2024, 3, 1), "A", 1000, "Despesas Fixas", "Aluguel");
    addRow(*view, 2, QDate(2024, 3, 2), "B", 200, "Despesas Fixas", "Aluguel");
    addRow(*view, 3, QDate(2024, 3, 3), "C", 150.25, "Despesas Fixas", "Luz");
    // Same sub-plan name as the row before: the new plan must still open a new sub-plan.
    addRow(*view, 4, QDate(2024, 3, 4), "D", 10, "Receitas", "Luz");
    report->addDataView(view.get());
    report->prepare();

    // Worked totals: Aluguel is 1.000 + 200 = 1.200,00. Despesas Fixas is 1.200 + 150,25 =
    // 1.350,25. The grand total is 1.350,25 + 10 = 1.360,25.
    const QStringList expected = {
        "Titulo:Relatório por Plano",
        "Plano:Despesas Fixas",
        "Subplano:Aluguel", "Valor:1.000,00", "Valor:200,00", "TotalSubplano:1.200,00",
        "Subplano:Luz", "Valor:150,25", "TotalSubplano:150,25",
        "TotalPlano:1.350,25",
        "Plano:Receitas",
        "Subplano:Luz", "Valor:10,00", "TotalSubplano:10,00",
        "TotalPlano:10,00",
        "TotalGeral:1.360,25"};
    // With no name filter, the trace lists every printed memo, the title included.
    QCOMPARE(fixtures::trace(*report->prepared()), expected);
}

void TestPrepare::emptyListing()
{
    auto report = loadReportXml(QString::fromUtf8(fixtures::kListingByDate));
    auto view = fixtures::caixaView();
    report->addDataView(view.get());
    // Parameter memos are filled even though the view has no rows.
    report->setMemoText("Inicial", "01/03/24");
    report->setMemoText("Final", "31/03/24");
    report->prepare();
    const PreparedReport &r = *report->prepared();

    QCOMPARE(r.pageCount(), 1);
    QStringList bands;
    // Collects each band name once, in the order it first appears on the page.
    for (const auto &item : r.pages[0].items)
        if (!bands.contains(item.bandName()))
            bands << item.bandName();
    // With no rows, no group header, data band or group footer prints. Only the title and the
    // summary remain.
    QCOMPARE(bands, QStringList({"ReportTitle1", "ReportSummary1"}));
    // A field memo with no row to read prints empty. A sum over no rows prints 0,00 rather than
    // nothing.
    QCOMPARE(fixtures::trace(r, {"Inicial", "Final", "PrimeiroNome", "TotalGeral"}),
             QStringList({"Inicial:01/03/24", "Final:31/03/24", "PrimeiroNome:", "TotalGeral:0,00"}));
}

void TestPrepare::twoDataBandsSumTheirOwnRows()
{
    // The first data band reads frxDBDataset1 outside any group, and the grouped band reads
    // outros. Each SUM names its data band, so each total counts only the rows of that band's own
    // dataset. The summary writes the field as "ENTRADA" while the band prints "entrada".
    auto report = loadReportXml(QStringLiteral(R"(<report name="dois">
  <page size="letter" orientation="landscape"/>
  <band type="MasterData" name="MasterData3" height="5" dataSet="frxDBDataset1">
    <memo name="Entrada" left="0" top="0" width="30" height="5" format="%2.2n">[frxDBDataset1."entrada"]</memo>
  </band>
  <band type="GroupHeader" name="GroupHeader1" height="5" condition='outros."NOME"'>
    <memo name="Grupo" left="0" top="0" width="30" height="5">[outros."NOME"]</memo>
  </band>
  <band type="MasterData" name="MasterData1" height="5" dataSet="outros">
    <memo name="Saida" left="0" top="0" width="30" height="5" format="%2.2n">[outros."SAIDA"]</memo>
  </band>
  <band type="GroupFooter" name="GroupFooter1" height="5">
    <memo name="SomaGrupo" left="0" top="0" width="30" height="5" format="%2.2n">[SUM(&lt;outros."SAIDA">,MasterData1)]</memo>
  </band>
  <band type="ReportSummary" name="ReportSummary1" height="5">
    <memo name="Somas" left="0" top="0" width="90" height="5" format="%2.2n">[SUM(&lt;frxDBDataset1."ENTRADA">,MasterData3)] / [SUM(&lt;outros."SAIDA">,MasterData1)]</memo>
  </band>
</report>)"));
    auto first = fixtures::caixaView("frxDBDataset1");
    auto second = fixtures::caixaView("outros");
    addRow(*first, 1, QDate(2024, 1, 1), "A", 10);
    addRow(*first, 2, QDate(2024, 1, 1), "A", 20);
    // Rows are added as eight raw values. The sixth value is the one the Saida memo prints.
    second->addRow({3, QDate(2024, 1, 1), "X", "h", 0.0, 7.5, "", ""});
    second->addRow({4, QDate(2024, 1, 1), "Y", "h", 0.0, 2.5, "", ""});
    report->addDataView(first.get());
    report->addDataView(second.get());
    report->prepare();
    // Landscape orientation puts letter's long side across, so the page is 279.4 mm wide.
    QCOMPARE(report->prepared()->page.width, 279.4);
    // Each name occurs once, so each group footer equals its single row. The summary shows 10 + 20
    // = 30,00 for one dataset and 7,50 + 2,50 = 10,00 for the other.
    QCOMPARE(fixtures::trace(*report->prepared()),
             QStringList({"Entrada:10,00", "Entrada:20,00", "Grupo:X", "Saida:7,50", "SomaGrupo:7,50",
                          "Grupo:Y", "Saida:2,50", "SomaGrupo:2,50", "Somas:30,00 / 10,00"}));
}

void TestPrepare::pageBreaks_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("rowsPerPage");
    QTest::addColumn<int>("summaryPage");
    // 249.4 mm between the margins: 20 mm of title and 22 rows on page 1, 24 rows after.
    QTest::newRow("summary fits under the last row") << 60 << QList<int>{22, 24, 14} << 3;
    // With 68 rows, page 3 takes 22 rows, or 220 mm, leaving 29.4 mm. That is less than the 30 mm
    // summary, so the summary opens page 4, which has no rows on it.
    QTest::newRow("summary moves whole to a new page") << 68 << QList<int>{22, 24, 22} << 4;
}

void TestPrepare::pageBreaks()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, rowsPerPage);
    QFETCH(int, summaryPage);
    auto report = loadReportXml(QString::fromUtf8(kPagedTemplate));
    auto view = fixtures::caixaView();
    // IDs run from 1 to rows, so each Linha text shows which row was printed and in what order.
    for (int i = 1; i <= rows; ++i)
        addRow(*view, i, QDate(2024, 1, 1), "N", 1);
    report->addDataView(view.get());
    report->prepare();
    const PreparedReport &r = *report->prepared();

    // The summary is the last band, so the page count equals the summary's page.
    QCOMPARE(r.pageCount(), summaryPage);
    int expectedId = 1;
    for (int p = 0; p < r.pageCount(); ++p) {
        int lines = 0;
        for (const auto &item : r.pages[size_t(p)].items) {
            // Every item must lie between the 10 mm top margin and 279.4 − 20 = 259.4 mm. The 1e-6
            // tolerance absorbs rounding in summed heights. A band split across a page edge would
            // fail here.
            QVERIFY2(item.rect.top() >= 10 - 1e-6 && item.rect.bottom() <= 279.4 - 20 + 1e-6,
                     qPrintable(QStringLiteral("%1 cut on page %2").arg(item.memoName()).arg(p + 1)));
            if (item.memoName() == "Linha") {
                // expectedId only moves forward, so each row must print exactly once, in order,
                // across all pages.
                QCOMPARE(item.text, QString::number(expectedId++));
                ++lines;
            } else if (item.memoName() == "Pag") {
                // PAGE# prints the 1-based number of the page the row landed on.
                QCOMPARE(item.text, QString::number(p + 1));
            } else if (item.memoName() == "Titulo") {
                QCOMPARE(p, 0);
            } else if (item.memoName() == "Fim") {
                QCOMPARE(p + 1, summaryPage);
            }
        }
        // A page past the end of rowsPerPage, such as the summary-only page 4, must hold no rows.
        QCOMPARE(lines, p < rowsPerPage.size() ? rowsPerPage.at(p) : 0);
    }
    QCOMPARE(expectedId, rows + 1);
    // The first row of page 2 starts at the top margin.
    QCOMPARE(fixtures::itemsNamed(r, "Linha").at(rowsPerPage.at(0))->rect.top(), 10.0);
}

void TestPrepare::displayFormats_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QVariant>("typed");

    // Row columns are: the view field, the raw value, the format attribute, the expected text, and
    // the typed value the item keeps. The money rows show rounding to two places, grouping in
    // millions, and a leading minus sign.
    QTest::newRow("money grouped") << "ENTRADA" << QVariant(1234.5) << "%2.2n" << "1.234,50" << QVariant(1234.5);
    QTest::newRow("money millions") << "ENTRADA" << QVariant(1234567.891) << "%2.2n" << "1.234.567,89" << QVariant(1234567.891);
    QTest::newRow("money negative") << "ENTRADA" << QVariant(-1234.5) << "%2.2n" << "-1.234,50" << QVariant(-1234.5);
    QTest::newRow("money zero") << "ENTRADA" << QVariant(0.0) << "%2.2n" << "0,00" << QVariant(0.0);
    // A null value prints as empty text under a money format and keeps a null typed value.
    QTest::newRow("money null prints nothing") << "ENTRADA" << QVariant() << "%2.2n" << "" << QVariant();
    QTest::newRow("row date") << "DATACAIXA" << QVariant(QDate(2024, 3, 5)) << "dd.mm.yyyy" << "05.03.2024" << QVariant(QDate(2024, 3, 5));
    QTest::newRow("date without format") << "DATACAIXA" << QVariant(QDate(2024, 3, 5)) << "" << "05/03/2024" << QVariant(QDate(2024, 3, 5));
    // A date-time at midnight prints like a plain date, with no time part.
    QTest::newRow("date-time at midnight") << "DATACAIXA" << QVariant(QDateTime(QDate(2024, 12, 31), QTime(0, 0))) << "" << "31/12/2024" << QVariant(QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    QTest::newRow("integer without format") << "ID_CAIXA" << QVariant(42) << "" << "42" << QVariant(42);
    // Brackets inside a field's value print as they are and are not read as an expression. A text
    // field keeps no typed value.
    QTest::newRow("text without format") << "NOME" << QVariant("Fulano [de] Tal") << "" << "Fulano [de] Tal" << QVariant();
}

void TestPrepare::displayFormats()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QFETCH(QVariant, typed);
    // The memo text is the bracketed reference to the row's field.
    auto report = loadReportXml(oneMemoTemplate(QStringLiteral("[frxDBdata.\"%1\"]").arg(field), format));
    auto view = fixtures::caixaView();
    // Eight columns, with only the tested field set. The others stay as null QVariants.
    QVariantList row(8);
    row[view->fieldIndex(field)] = value;
    view->addRow(row);
    report->addDataView(view.get());
    report->prepare();
    // The template has one memo and there is one row, so the first item on page 1 is that memo.
    const PreparedItem &item = report->prepared()->pages.at(0).items.at(0);
    QCOMPARE(item.text, expected);
    QCOMPARE(item.value(), typed); // kept for spreadsheet cells
}

// Each memo keeps the texts of amounts and days it printed: a row that comes back to one
// prints it again, a row with another prints its own, whether the memo names its field in
// its text or is bound to it.
void TestPrepare::amountsAndDaysRepeatedOverRows()
{
    // ValorCampo and DiaCampo have empty text and are bound through dataSet/dataField instead. The
    // test checks that they print what their bracketed twins print, apart from the date format.
    auto report = loadReportXml(QStringLiteral(R"(<report name="repete">
  <page size="letter"/>
  <band type="MasterData" name="MasterData1" height="5" dataSet="frxDBdata">
    <memo name="Valor" left="0" top="0" width="30" height="5" format="%2.2n">[frxDBdata."ENTRADA"]</memo>
    <memo name="ValorCampo" left="30" top="0" width="30" height="5" format="%2.2n" dataSet="frxDBdata" dataField="ENTRADA"></memo>
    <memo name="Saida" left="60" top="0" width="30" height="5" format="%2.0n">[frxDBdata."SAIDA"]</memo>
    <memo name="Dia" left="90" top="0" width="30" height="5" format="dd.mm.yyyy">[frxDBdata."DATACAIXA"]</memo>
    <memo name="DiaCampo" left="120" top="0" width="30" height="5" dataSet="frxDBdata" dataField="DATACAIXA"></memo>
  </band>
</report>)"));
    auto view = fixtures::caixaView();
    const QDate d1(2024, 3, 5);
    const QDate d2(2024, 3, 6);
    struct Row {
        QVariant day;
        QVariant amount;
        const char *amountText;
        const char *dayText;
        const char *dayFieldText;
    };
    // The same amount goes to SAIDA with no decimals: a text kept by one memo is not another's.
    const Row rows[] = {
        {d1, 0.0, "0,00", "05.03.2024", "05/03/2024"},
        {d1, 1.5, "1,50", "05.03.2024", "05/03/2024"},
        {d2, 0.0, "0,00", "06.03.2024", "06/03/2024"},
        {d1, -0.0, "0,00", "05.03.2024", "05/03/2024"},
        {d1, 1.5, "1,50", "05.03.2024", "05/03/2024"},
        {QVariant(), QVariant(), "", "", ""},
        {d2, 1234.5, "1.234,50", "06.03.2024", "06/03/2024"},
        {d2, 1.5, "1,50", "06.03.2024", "06/03/2024"},
    };
    // "%2.0n" pads to two characters and rounds to whole numbers: 1,5 gives " 2" and 0 gives " 0".
    // 1.234,5 gives "1.235", which is wider than two and is printed whole. The -0.0 row prints "
    // 0" and "0,00", with no minus sign.
    const QStringList saida{" 0", " 2", " 0", " 0", " 2", "", "1.235", " 2"}; // two places wide
    for (const Row &r : rows) {
        QVariantList values(8);
        values[view->fieldIndex("DATACAIXA")] = r.day;
        values[view->fieldIndex("ENTRADA")] = r.amount;
        // SAIDA receives the same amount as ENTRADA, so any text cached across memos would show up
        // as a mismatch.
        values[view->fieldIndex("SAIDA")] = r.amount;
        view->addRow(values);
    }
    report->addDataView(view.get());
    report->prepare();
    const auto &prepared = *report->prepared();
    const auto valor = fixtures::itemsNamed(prepared, "Valor");
    const auto valorCampo = fixtures::itemsNamed(prepared, "ValorCampo");
    const auto saidas = fixtures::itemsNamed(prepared, "Saida");
    const auto dia = fixtures::itemsNamed(prepared, "Dia");
    const auto diaCampo = fixtures::itemsNamed(prepared, "DiaCampo");
    // Each memo prints once per row, so item i of each list belongs to rows[i].
    QCOMPARE(valor.size(), int(std::size(rows)));
    for (int i = 0; i < valor.size(); ++i) {
        const Row &r = rows[i];
        const QByteArray at = "row " + QByteArray::number(i);
        QVERIFY2(valor[i]->text == QLatin1String(r.amountText), at);
        QVERIFY2(valorCampo[i]->text == QLatin1String(r.amountText), at);
        QVERIFY2(saidas[i]->text == saida[i], at);
        QVERIFY2(dia[i]->text == QLatin1String(r.dayText), at);
        // Without a format, the bound date memo prints the slash form, while Dia uses its dotted
        // format.
        QVERIFY2(diaCampo[i]->text == QLatin1String(r.dayFieldText), at);
        // The typed cells a spreadsheet keeps.
        QVERIFY2(valor[i]->value() == r.amount && valorCampo[i]->value() == r.amount, at);
        QVERIFY2(dia[i]->value() == r.day && diaCampo[i]->value() == r.day, at);
    }
}

void TestPrepare::titleFieldMemoPrintsFirstRow()
{
    auto report = loadReportXml(QString::fromUtf8(fixtures::kListingByDate));
    auto view = fixtures::caixaView();
    // Two rows feed the data band, but the title prints only once, before them.
    addRow(*view, 3, QDate(2024, 3, 1), "Primeiro Cliente", 1);
    addRow(*view, 5, QDate(2024, 3, 2), "Segundo Cliente", 2);
    report->addDataView(view.get());
    report->prepare();
    // The memo's design text is "Nome"; bound to the field, it prints the first row's value.
    QCOMPARE(fixtures::trace(*report->prepared(), {"PrimeiroNome"}),
             QStringList({"PrimeiroNome:Primeiro Cliente"}));
}

void TestPrepare::parameterMemos()
{
    auto report = loadReportXml(QString::fromUtf8(fixtures::kListingByDate));
    auto view = fixtures::caixaView();
    report->addDataView(view.get());

    QVERIFY(report->setMemoText("inicial", "01/03/24"));      // name in another case
    QVERIFY(report->setMemoText("FINAL", "[31/03/24]"));      // brackets print as typed
    QVERIFY(!report->setMemoText("Saldoinicial", "1.234,50")); // no such memo: nothing happens
    QVERIFY(report->setMemoText("CabecalhoValor", "$ Pagar"));
    // Rebinding Valor to SAIDA makes the data rows print the sixth value instead of ENTRADA.
    QVERIFY(report->setMemoDataField("Valor", "SAIDA"));
    // The total is switched to SAIDA as well: 80,25 + 1.000,00 = 1.080,25.
    QVERIFY(report->setMemoExpression("TotalGeral", "[SUM(<frxDBdata.\"SAIDA\">,MasterData1)]"));
    // Rows are added after the parameters are set. prepare() reads the view's rows at the moment
    // it runs.
    view->addRow({1, QDate(2024, 3, 1), "X", "h", 0.0, 80.25, "", ""});
    view->addRow({2, QDate(2024, 3, 1), "Y", "h", 0.0, 1000.0, "", ""});
    report->prepare();

    QCOMPARE(fixtures::trace(*report->prepared(), {"Inicial", "Final", "CabecalhoValor", "Valor", "TotalGeral"}),
             QStringList({"Inicial:01/03/24", "Final:[31/03/24]", "CabecalhoValor:$ Pagar", "Valor:80,25",
                          "Valor:1.000,00", "TotalGeral:1.080,25"}));
    // A parameter holding a date keeps it as a date for the spreadsheet.
    QCOMPARE(fixtures::itemsNamed(*report->prepared(), "Inicial").at(0)->value(), QVariant(QDate(2024, 3, 1)));
}

void TestPrepare::prepareAgainReplacesResult()
{
    auto report = loadReportXml(QString::fromUtf8(fixtures::kListingByDate));
    auto view = fixtures::caixaView();
    for (int i = 1; i <= 3; ++i)
        addRow(*view, i, QDate(2024, 3, i), "N", 10);
    report->addDataView(view.get());
    report->setMemoText("Inicial", "01/03/24");
    report->prepare();
    // Holds the result of the first run so it can be checked after the second prepare().
    const auto first = report->prepared();

    // The same view stays attached. Clearing it and adding one row changes what the next prepare()
    // reads.
    view->clearRows();
    addRow(*view, 9, QDate(2024, 4, 1), "Z", 5);
    report->setMemoText("Inicial", "01/04/24");
    report->prepare();
    const auto &r = *report->prepared();
    // Only the new row and the new parameter text appear. The total is that single row's 5,00.
    QCOMPARE(fixtures::trace(r, {"Inicial", "Numero", "TotalGeral"}),
             QStringList({"Inicial:01/04/24", "Numero:9", "TotalGeral:5,00"}));
    // A preview still showing the earlier result keeps it intact.
    QCOMPARE(fixtures::itemsNamed(*first, "Numero").size(), 3);
}

void TestPrepare::stretchGrowsTheBand()
{
    // Only Nome, 25 mm wide, may stretch. Valor keeps its design height.
    auto report = loadReportXml(QStringLiteral(R"(<report name="s">
  <page size="letter"/>
  <band type="MasterData" name="MasterData1" height="5" dataSet="frxDBdata">
    <memo name="Nome" left="0" top="0" width="25" height="5" stretch="true">[frxDBdata."NOME"]</memo>
    <memo name="Valor" left="30" top="0" width="30" height="5" format="%2.2n">[frxDBdata."ENTRADA"]</memo>
  </band>
</report>)"));
    auto view = fixtures::caixaView();
    addRow(*view, 1, QDate(2024, 1, 1), "Uma conta de nome comprido que não cabe numa linha só", 1);
    addRow(*view, 2, QDate(2024, 1, 1), "Curto", 2);
    report->addDataView(view.get());
    report->prepare();
    const auto names = fixtures::itemsNamed(*report->prepared(), "Nome");
    const auto values = fixtures::itemsNamed(*report->prepared(), "Valor");
    // The long name must wrap to more than twice the 5 mm design height.
    QVERIFY2(names[0]->rect.height() > 10, qPrintable(QString::number(names[0]->rect.height())));
    QCOMPARE(values[0]->rect.height(), 5.0);          // only the stretching memo grows
    QCOMPARE(names[1]->rect.height(), 5.0);           // a short text keeps the design height
    // The next row starts at the bottom of the grown row, so the band's height follows its tallest
    // memo.
    QCOMPARE(names[1]->rect.top(), names[0]->rect.bottom()); // the next row starts below it
}

void TestPrepare::stretchedTextsRepeated()
{
    // Two stretching memos of different widths print the same names row after row: each row
    // grows to what its narrower memo needs, however often the name came before.
    auto report = loadReportXml(QStringLiteral(R"(<report name="s">
  <page size="letter"/>
  <band type="MasterData" name="MasterData1" height="5" dataSet="frxDBdata">
    <memo name="Estreito" left="0" top="0" width="22" height="5" stretch="true">[frxDBdata."NOME"]</memo>
    <memo name="Largo" left="30" top="0" width="120" height="5" stretch="true">[frxDBdata."NOME"]</memo>
  </band>
</report>)"));
    // The three names cycle for nine rows (i % 3). The loop below then adds long, long, short.
    const QStringList names = {"Uma conta de nome comprido que não cabe numa linha só", "Curto",
                               "Outra conta de nome bem comprido, em três linhas ou mais"};
    // Then the same long name on consecutive rows, and a short one after it.
    QStringList rows;
    for (int i = 0; i < 9; ++i)
        rows << names.at(i % 3);
    rows << names.at(0) << names.at(0) << names.at(1);
    auto view = fixtures::caixaView();
    for (int i = 0; i < rows.size(); ++i)
        addRow(*view, i + 1, QDate(2024, 1, 1), rows.at(i), 1);
    report->addDataView(view.get());
    report->prepare();
    const auto narrow = fixtures::itemsNamed(*report->prepared(), "Estreito");
    const auto wide = fixtures::itemsNamed(*report->prepared(), "Largo");
    QCOMPARE(narrow.size(), rows.size());
    // textHeightMm measures the text in a default Style at the memo's width. A row's height is the
    // larger of the 5 mm design height and that measurement.
    Style style;
    for (int i = 0; i < rows.size(); ++i) {
        const QString &name = rows.at(i);
        // Each memo is measured at its own width, so repeating a name must not reuse a height
        // measured for the other memo.
        QCOMPARE(narrow[i]->rect.height(), std::max(5.0, textHeightMm(style, name, 22)));
        QCOMPARE(wide[i]->rect.height(), std::max(5.0, textHeightMm(style, name, 120)));
        if (i > 0)
            QCOMPARE(narrow[i]->rect.top(), narrow[i - 1]->rect.bottom());
    }
    // The 22 mm memo wraps a long name into more lines than the 120 mm memo.
    QVERIFY(narrow[0]->rect.height() > wide[0]->rect.height());
}

void TestPrepare::stretchedNumbersInTheirOwnFont()
{
    // Posting numbers in two stretching memos of different font sizes: each memo's rows are
    // as tall as a line of its own font, whichever memo measured a number first.
    auto report = loadReportXml(QStringLiteral(R"(<report name="s">
  <page size="letter"/>
  <band type="MasterData" name="MasterData1" height="5" dataSet="frxDBdata">
    <memo name="Pequeno" left="0" top="0" width="20" height="3" stretch="true">[frxDBdata."ID_CAIXA"]</memo>
    <memo name="Grande" left="30" top="0" width="40" height="3" size="24" stretch="true">[frxDBdata."ID_CAIXA"]</memo>
    <memo name="Nome" left="80" top="0" width="40" height="3" stretch="true">[frxDBdata."NOME"]</memo>
  </band>
</report>)"));
    auto view = fixtures::caixaView();
    addRow(*view, 7, QDate(2024, 1, 1), "Curto", 1);
    // The middle row gives the name column the text "42", so it too measures a number.
    addRow(*view, 123456, QDate(2024, 1, 2), "42", 1);
    addRow(*view, 8, QDate(2024, 1, 3), "Outro", 1);
    report->addDataView(view.get());
    report->prepare();
    const auto small = fixtures::itemsNamed(*report->prepared(), "Pequeno");
    const auto big = fixtures::itemsNamed(*report->prepared(), "Grande");
    const auto names = fixtures::itemsNamed(*report->prepared(), "Nome");
    QCOMPARE(small.size(), 3);
    Style smallStyle;
    Style bigStyle;
    // Only Grande sets size="24". The other memos use the default Style.
    bigStyle.fontSize = 24;
    const QStringList numbers = {"7", "123456", "8"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(small[i]->rect.height(), std::max(3.0, textHeightMm(smallStyle, numbers[i], 20)));
        QCOMPARE(big[i]->rect.height(), std::max(3.0, textHeightMm(bigStyle, numbers[i], 40)));
    }
    // The "42" in Nome is measured in Nome's default font at its 40 mm width, even though Grande,
    // also 40 mm wide, measures numbers in 24-point type.
    QCOMPARE(names[1]->rect.height(), std::max(3.0, textHeightMm(smallStyle, "42", 40)));
    // The two fonts must differ by more than a millimetre, so a shared measurement could not pass
    // by chance.
    QVERIFY(big[0]->rect.height() > small[0]->rect.height() + 1);
}

void TestPrepare::dateTimeAndPage()
{
    auto report = loadReportXml(QString::fromUtf8(fixtures::kListingByDate));
    auto view = fixtures::caixaView();
    report->addDataView(view.get());
    report->prepare();
    const PreparedReport &r = *report->prepared();
    // The expected stamp is built from preparedAt itself, with the date as dd/MM/yyyy and the time
    // as HH:mm:ss, so the comparison does not depend on the clock.
    const QString expected = QStringLiteral("Emitido em: %1 %2")
                                 .arg(r.preparedAt.date().toString("dd/MM/yyyy"),
                                      r.preparedAt.time().toString("HH:mm:ss"));
    QCOMPARE(fixtures::trace(r, {"Emitido", "Pagina"}),
             QStringList({"Emitido:" + expected, "Pagina:Pag. 1"}));
    // preparedAt is taken when prepare() runs, so it lies within a minute of now.
    QVERIFY(qAbs(r.preparedAt.secsTo(QDateTime::currentDateTime())) < 60);
}

void TestPrepare::templateErrors_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("atLoad");
    // %1 is the band's dataset, %2 the memo text, and %3 any extra bands after the data band.
    const QString band = QStringLiteral(
        R"(<report name="e"><page size="letter"/><band type="MasterData" name="MasterData1" height="5" dataSet="%1">
<memo left="0" top="0" width="10" height="5">%2</memo></band>%3</report>)");
    // Rows marked false load but must throw when prepare() resolves datasets, fields, bands and
    // groups.
    QTest::newRow("unknown dataset") << band.arg("frxDBdata", "[outro.\"NOME\"]", "") << false;
    QTest::newRow("unknown field") << band.arg("frxDBdata", "[frxDBdata.\"NAOEXISTE\"]", "") << false;
    QTest::newRow("band over unknown dataset") << band.arg("outro", "x", "") << false;
    QTest::newRow("sum over unknown band") << band.arg("frxDBdata", "[SUM(&lt;frxDBdata.\"ENTRADA\">,MasterData9)]", "") << false;
    QTest::newRow("footer closing no group")
        << band.arg("frxDBdata", "x", "<band type=\"GroupFooter\" name=\"GroupFooter1\" height=\"5\"/>") << false;
    // Rows marked true must throw while the XML is read: a SUM without its angle-bracket field, a
    // misspelt "heigth" attribute, a PageHeader band, and an unknown negative fill.
    QTest::newRow("malformed sum") << band.arg("frxDBdata", "[SUM(frxDBdata.\"ENTRADA\")]", "") << true;
    QTest::newRow("unknown attribute")
        << band.arg("frxDBdata", "x", "<band type=\"ReportSummary\" name=\"S\" heigth=\"5\"/>") << true;
    QTest::newRow("page header is not a band of ours")
        << band.arg("frxDBdata", "x", "<band type=\"PageHeader\" name=\"P\" height=\"5\"/>") << true;
    QTest::newRow("unknown system colour")
        << band.arg("frxDBdata", "x", "<band type=\"ReportSummary\" name=\"S\" height=\"5\"><memo left=\"0\" top=\"0\" width=\"1\" height=\"1\" fill=\"-5\"/></band>") << true;
}

void TestPrepare::templateErrors()
{
    QFETCH(QString, xml);
    QFETCH(bool, atLoad);
    std::unique_ptr<Report> report;
    try {
        report = loadReportXml(xml, "teste");
    } catch (const TemplateError &e) {
        // A load error is accepted only for atLoad rows, and its message must not be empty.
        QVERIFY2(atLoad, qPrintable(e.message()));
        QVERIFY(!e.message().isEmpty());
        return;
    }
    QVERIFY2(!atLoad, "the template should have been refused when loaded");
    auto view = fixtures::caixaView();
    report->addDataView(view.get());
    // A failed prepare() throws and leaves prepared() null.
    QVERIFY_THROWS_EXCEPTION(TemplateError, report->prepare());
    QVERIFY(!report->prepared());
}

void TestPrepare::loaderReadsPageAndColours_data()
{
    QTest::addColumn<QString>("pageAttributes");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QSizeF>("pageSize");
    QTest::addColumn<QColor>("colour");
    // The fill is a decimal number. The rows show that its low byte is red and its high byte is
    // blue: 255 gives red and 16711680 gives blue.
    QTest::newRow("portrait, red") << "size=\"letter\"" << "255" << QSizeF(215.9, 279.4) << QColor(255, 0, 0);
    QTest::newRow("landscape, white") << "size=\"letter\" orientation=\"landscape\"" << "16777215"
                                      << QSizeF(279.4, 215.9) << QColor(255, 255, 255);
    // An empty page attribute string still yields the portrait letter size, 215.9 by 279.4 mm.
    QTest::newRow("heading grey") << "" << "15000804" << QSizeF(215.9, 279.4) << QColor(0xE4, 0xE4, 0xE4);
    QTest::newRow("blue is the high byte") << "" << "16711680" << QSizeF(215.9, 279.4) << QColor(0, 0, 255);
    // A negative fill names a system colour. The test expects this value to map to the colour
    // given here.
    QTest::newRow("system fill") << "" << "-16777213" << QSizeF(215.9, 279.4) << QColor(0xBF, 0xCD, 0xDB);
}

void TestPrepare::loaderReadsPageAndColours()
{
    QFETCH(QString, pageAttributes);
    QFETCH(QString, fill);
    QFETCH(QSizeF, pageSize);
    QFETCH(QColor, colour);
    // The template is written to a file in a temporary directory, which is removed when dir goes
    // out of scope, so that loadReport reads from a path rather than from a string.
    QTemporaryDir dir;
    const QString path = dir.filePath("modelo.xml");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="cores"><page %1 marginLeft="5" marginTop="10" marginRight="5" marginBottom="20"/>
<band type="ReportTitle" name="ReportTitle1" height="10">
<memo name="Caixa" left="1.5" top="2" width="30" height="6" fill="%2">Contas Pagar     (ABERTO)</memo>
</band></report>)").arg(pageAttributes, fill).toUtf8());
    file.close();

    const auto report = loadReport(path);
    QCOMPARE(QSizeF(report->page.width, report->page.height), pageSize);
    QCOMPARE(report->page.marginBottom, 20.0);
    // The lower-case name finds the memo called "Caixa", so memo lookup ignores case.
    const Memo *memo = report->findMemo("caixa");
    QVERIFY(memo);
    QCOMPARE(memo->style.fill, colour);
    // The memo's rectangle keeps the millimetre values from its attributes, fractions included.
    QCOMPARE(memo->rect, QRectF(1.5, 2, 30, 6));
    QCOMPARE(memo->text, QString("Contas Pagar     (ABERTO)")); // blanks kept
}

QTEST_MAIN(TestPrepare)
#include "tst_prepare.moc"
