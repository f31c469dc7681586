/*
 * Provides shared material for the report tests: an XML listing template that groups rows by
 * DATACAIXA, with day totals and a grand total, and an in-memory data view whose columns match the
 * fields the template reads. It also provides readers for prepared reports and exported files. A
 * test usually builds the view with caixaView, fills it with addRow, loads the template, adds the
 * view to the report and prepares it. The prepared pages are then searched by memo name with trace
 * or itemsNamed. Exported archives are read back part by part through unzipPart, and xlsxCells
 * resolves each cell of the first sheet to its text and number format.
 */
#pragma once
// Shared by the report tests: a listing template like the revenue report by date, ledger
// rows in memory, and readers for what the exports write (zip parts, DOCX texts in
// docxfixtures.h, XLSX cells).
#include "docxfixtures.h"
#include "report/dataview.h"
#include "report/loader.h"
#include "report/prepared.h"

#include <QDate>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <memory>
#include <minizip/unzip.h>

namespace fixtures {

// The revenue listing by date, reduced to what the tests look at.
inline const char *kListingByDate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="frpRelatoriodata" documentName="Relatorio de Receitas">
  <page size="letter" orientation="portrait" marginLeft="5" marginTop="10" marginRight="5" marginBottom="20"/>
  <band type="ReportTitle" name="ReportTitle1" height="24">
    <memo name="Titulo" left="0" top="0" width="140" height="8" size="14" bold="true" frame="bottom">Relatório de Receitas - por Data</memo>
    <memo name="Emitido" left="140" top="0" width="65.9" height="5" align="right">Emitido em: [DATE] [TIME]</memo>
    <memo name="Pagina" left="140" top="5" width="65.9" height="5" align="right">Pag. [PAGE#]</memo>
    <memo name="Periodo" left="0" top="12" width="18" height="5">Período</memo>
    <memo name="Inicial" left="18" top="12" width="20" height="5">Inicial</memo>
    <memo name="Ate" left="38" top="12" width="6" height="5" align="center">à</memo>
    <memo name="Final" left="44" top="12" width="20" height="5">Final</memo>
    <memo name="PrimeiroNome" left="70" top="12" width="60" height="5" dataSet="frxDBdata" dataField="nome">Nome</memo>
  </band>
  <band type="GroupHeader" name="GroupHeader1" height="12" condition='frxDBdata."DATACAIXA"'>
    <memo name="Legenda" left="0" top="0" width="205.9" height="6" bold="true" align="center" fill="8421504">[frxDBdata."DATACAIXA"]</memo>
    <memo left="0" top="6" width="20" height="6" bold="true" align="center" fill="15000804">Título</memo>
    <memo left="20" top="6" width="25" height="6" bold="true" align="center" fill="15000804">Data</memo>
    <memo left="45" top="6" width="60" height="6" bold="true" fill="15000804">Nome</memo>
    <memo left="105" top="6" width="70.9" height="6" bold="true" fill="15000804">Histórico</memo>
    <memo name="CabecalhoValor" left="175.9" top="6" width="30" height="6" bold="true" align="right" fill="15000804">$ Receita</memo>
  </band>
  <band type="MasterData" name="MasterData1" height="5" dataSet="frxDBdata">
    <memo name="Numero" left="0" top="0" width="20" height="5" align="center" wordWrap="false">[frxDBdata."ID_CAIXA"]</memo>
    <memo name="DataLinha" left="20" top="0" width="25" height="5" align="center" format="dd.mm.yyyy">[frxDBdata."DATACAIXA"]</memo>
    <memo name="Nome" left="45" top="0" width="60" height="5" wordWrap="false">[frxDBdata."NOME"]</memo>
    <memo name="Historico" left="105" top="0" width="70.9" height="5" wordWrap="false">[frxDBdata."HISTORICO"]</memo>
    <memo name="Valor" left="175.9" top="0" width="30" height="5" align="right" format="%2.2n" dataSet="frxDBdata" dataField="ENTRADA">[frxDBdata."ENTRADA"]</memo>
  </band>
  <band type="GroupFooter" name="GroupFooter1" height="6">
    <memo left="0" top="0" width="175.9" height="6" bold="true" fill="12632256">Total</memo>
    <memo name="TotalDia" left="175.9" top="0" width="30" height="6" align="right" format="%2.2n" fill="12632256">[SUM(&lt;frxDBdata."ENTRADA">,MasterData1)]</memo>
  </band>
  <band type="ReportSummary" name="ReportSummary1" height="8">
    <memo left="0" top="1" width="175.9" height="6" bold="true" fill="12639424">Total Geral</memo>
    <memo name="TotalGeral" left="175.9" top="1" width="30" height="6" align="right" format="%2.2n" fill="12639424" frame="all" thickFrame="true">[SUM(&lt;frxDBData."ENTRADA">,MasterData1)]</memo>
  </band>
</report>
)";

// Builds an empty view whose eight column names and kinds are parallel lists: the i-th name takes
// the i-th kind, and addRow must supply values in the same order. The default user name is the
// dataset name the template's memos refer to, so the template binds to this view. The caller keeps
// ownership and hands the report a raw pointer.
inline std::unique_ptr<report::MemoryDataView> caixaView(const QString &userName = QStringLiteral("frxDBdata"))
{
    using report::FieldKind;
    return std::make_unique<report::MemoryDataView>(
        userName,
        QStringList{"ID_CAIXA", "DATACAIXA", "NOME", "HISTORICO", "ENTRADA", "SAIDA",
                    "PLANODECONTAS", "PLANODECONTAS2"},
        QVector<FieldKind>{FieldKind::Integer, FieldKind::Date, FieldKind::Text, FieldKind::Text,
                           FieldKind::Real, FieldKind::Real, FieldKind::Text, FieldKind::Text});
}

// Appends one row in caixaView's column order. HISTORICO is derived from the id (id 7 gives "hist
// 7"), SAIDA is always 0.0, and the two plan columns are null strings unless given.
inline void addRow(report::MemoryDataView &view, int id, const QDate &date, const QString &nome,
                   double entrada, const QString &plano = QString(), const QString &subplano = QString())
{
    view.addRow({id, date, nome, QStringLiteral("hist %1").arg(id), entrada, 0.0, plano, subplano});
}

// (memo name, text) of every item printed by a named memo, in print order.
inline QStringList trace(const report::PreparedReport &r, const QStringList &memoNames = {})
{
    // Items whose memo has no name, such as the template's column headings, are skipped even with
    // an empty filter; an empty filter keeps every named memo. Each entry reads name, colon, text,
    // for example "TotalDia:7.575,00", with pages taken in order and items in page order.
    QStringList out;
    for (const auto &page : r.pages)
        for (const auto &item : page.items)
            if (!item.memoName().isEmpty()
                && (memoNames.isEmpty() || memoNames.contains(item.memoName())))
                out << item.memoName() + QLatin1Char(':') + item.text;
    return out;
}

inline QList<const report::PreparedItem *> itemsNamed(const report::PreparedReport &r, const QString &name)
{
    // The pointers point into r's pages, so they stay valid only while r lives unchanged. The list
    // is empty when no item has that name, and callers that take first() need at least one match.
    QList<const report::PreparedItem *> out;
    for (const auto &page : r.pages)
        for (const auto &item : page.items)
            if (item.memoName() == name)
                out << &item;
    return out;
}

// ---- zip parts

inline QByteArray unzipPart(const QString &zipPath, const QString &part)
{
    // Returns an empty array when the archive cannot be opened, the part is absent or the entry
    // cannot be opened, so a missing part reads the same as an empty one.
    QByteArray out;
    // The path goes through QFile::encodeName so minizip receives it in the local file-name
    // encoding.
    unzFile zip = unzOpen64(QFile::encodeName(zipPath).constData());
    if (!zip)
        return out;
    // A case-sensitivity argument of 0 makes minizip compare part names by the platform's default.
    if (unzLocateFile(zip, part.toUtf8().constData(), 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[8192];
        int n = 0;
        // Reads in 8192-byte chunks until unzReadCurrentFile returns 0 at the end or a negative
        // error code, so a read error leaves only what came before it.
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            out.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return out;
}

// ---- XLSX cells
struct XlsxCell {
    int row = 0; // 1-based, as in the sheet
    int col = 0; // 0-based
    // True when the cell has no t attribute or t is "n"; dates written as serial numbers count as
    // numeric too.
    bool numeric = false;
    QString text;     // shared string, or the number as written
    QString numFormat; // the cell style's number format code ("" when general)
};

// Reads three parts in order: shared strings, then styles, then the first worksheet, since cells
// refer by index to both earlier tables. A part that is missing yields no entries from its pass.
inline QList<XlsxCell> xlsxCells(const QString &path)
{
    QStringList shared;
    {
        // Each <si> becomes one entry whose position is the index a cell of type s stores. All <t>
        // runs inside it are concatenated, so a string split into formatted runs comes back whole.
        QXmlStreamReader x(unzipPart(path, QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                shared << current;
                inSi = false;
            }
        }
    }
    // Holds only the numFmt entries the file defines, keyed by id; built-in ids have no entry, so
    // their format reads as empty.
    QMap<int, QString> customFormats;
    // Maps a cell's style index s to its numFmtId. The inCellXfs flag keeps out xf elements of
    // other lists such as cellStyleXfs.
    QList<int> xfFormat;
    {
        QXmlStreamReader x(unzipPart(path, QStringLiteral("xl/styles.xml")));
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("numFmt"))
                customFormats[x.attributes().value(QLatin1String("numFmtId")).toInt()] =
                    x.attributes().value(QLatin1String("formatCode")).toString();
            else if (x.isStartElement() && x.name() == QLatin1String("cellXfs"))
                inCellXfs = true;
            else if (x.isEndElement() && x.name() == QLatin1String("cellXfs"))
                inCellXfs = false;
            else if (inCellXfs && x.isStartElement() && x.name() == QLatin1String("xf"))
                xfFormat << x.attributes().value(QLatin1String("numFmtId")).toInt();
        }
    }
    QList<XlsxCell> cells;
    QXmlStreamReader x(unzipPart(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    // A reference is column letters followed by a row number, for example "AB12".
    static const QRegularExpression ref(QStringLiteral("^([A-Z]+)(\\d+)$"));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("c"))
            continue;
        XlsxCell cell;
        const auto m = ref.match(x.attributes().value(QLatin1String("r")).toString());
        int col = 0;
        // Letters count in base 26 with A as 1: "AB" gives 1 × 26 + 2 = 28, stored 0-based as 27,
        // and "A" gives column 0.
        for (QChar c : m.captured(1))
            col = col * 26 + (c.unicode() - 'A' + 1);
        cell.col = col - 1;
        cell.row = m.captured(2).toInt();
        const QString type = x.attributes().value(QLatin1String("t")).toString();
        // A missing s attribute reads as 0, and a style past the end of xfFormat falls back to id
        // 0. Both give an empty numFormat unless the file defines a custom format with that id.
        const int style = x.attributes().value(QLatin1String("s")).toInt();
        const int fmtId = style < xfFormat.size() ? xfFormat.at(style) : 0;
        cell.numFormat = customFormats.value(fmtId);
        QString v;
        // A value (<v>), or a string written inline in the cell (<is><t>), as a sheet written
        // row by row has them.
        while (!(x.isEndElement() && x.name() == QLatin1String("c")) && !x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t")))
                v += x.readElementText();
        }
        // A cell holding an empty inline string is dropped the same way.
        if (v.isEmpty())
            continue; // blank, formatted cell
        cell.numeric = type.isEmpty() || type == QLatin1String("n");
        // For type s the value is an index into shared; an index out of range gives an empty text
        // rather than failing.
        cell.text = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
        cells << cell;
    }
    return cells;
}

} // namespace fixtures
