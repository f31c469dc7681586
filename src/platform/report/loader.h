#pragma once
// Reads report templates: XML files of our own, stored beside their windows and compiled in
// as resources. The format, by example:
//
//   <report name="frpRelatoriodata">
//     <page size="letter" orientation="portrait"
//           marginLeft="5" marginTop="10" marginRight="5" marginBottom="20"/>
//     <band type="ReportTitle" name="ReportTitle1" height="24">
//       <memo name="Titulo" left="0" top="0" width="150" height="7" size="14" bold="true">Relatório</memo>
//       <memo name="Inicial" left="20" top="12" width="22" height="5">Inicial</memo>
//     </band>
//     <band type="GroupHeader" name="GroupHeader1" height="6" condition='frxDBdata."DATACAIXA"'>
//       <memo left="0" top="0" width="205.9" height="6" bold="true" align="center"
//             fill="8421504">[frxDBdata."DATACAIXA"]</memo>
//     </band>
//     <band type="MasterData" name="MasterData1" height="5" dataSet="frxDBdata">
//       <memo name="Valor" left="175" top="0" width="30" height="5" align="right"
//             format="%2.2n" dataSet="frxDBdata" dataField="ENTRADA">[frxDBdata."ENTRADA"]</memo>
//     </band>
//     <band type="GroupFooter" name="GroupFooter1" height="6"> ... </band>
//     <band type="ReportSummary" name="ReportSummary1" height="8">
//       <memo left="175" top="0" width="30" height="6" format="%2.2n" frame="all" thickFrame="true"
//             >[SUM(&lt;frxDBdata."ENTRADA">,MasterData1)]</memo>
//     </band>
//   </report>
//
// Page: size="letter" (215.9 × 279.4 mm) or width/height in mm; orientation portrait or
// landscape; margins in mm (default 10).
// Band types: ReportTitle, GroupHeader (condition), MasterData (dataSet), GroupFooter,
// ReportSummary; height in mm. Bands are listed in page order.
// Memo attributes (mm relative to the band): name, left, top, width, height; font ("Arial"),
// size (points, 10), bold, italic, underline; align left|center|right, valign
// top|center|bottom; color and fill as the old platform's colour numbers ($BBGGRR in decimal,
// -16777213 the heading fill); frame none|all or a list of left,top,right,bottom;
// thickFrame; wordWrap (default true); stretch (grow downward to fit the text); format
// (display format); dataSet and dataField (print that field's value). The element's text is
// the memo's text, blanks kept.
#include "report/model.h"

#include <memory>

namespace report {

// A file path or a resource path (":/reports/..."). Raises TemplateError.
std::unique_ptr<Report> loadReport(const QString &path);
// `origin` names the template in messages.
std::unique_ptr<Report> loadReportXml(const QString &xml, const QString &origin = QString());

} // namespace report
