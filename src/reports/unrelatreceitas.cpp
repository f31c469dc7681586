/*
 * Defines the revenues listing as data for ListingReportWindow, which builds the window and report
 * from it: rows with entrada>0 and pag "S", with amounts from ENTRADA headed "$ Receita".
 */
#include "reports/unrelatreceitas.h"

TFRrelatreceitas *FRrelatreceitas = nullptr;

namespace {

ListingConfig definition()
{
    ListingConfig c;
    c.windowTitle = QStringLiteral("Relatório de Receitas");
    c.reportTitle = QStringLiteral("Relatório de Receitas");
    c.rowCondition = QStringLiteral("entrada>0");
    c.pag = QStringLiteral("S");
    c.amountField = QStringLiteral("ENTRADA");
    c.amountHeading = QStringLiteral("$ Receita");
    return c;
}

} // namespace

TFRrelatreceitas::TFRrelatreceitas(QWidget *parent)
    : ListingReportWindow(definition(), QStringLiteral("FRrelatreceitas"), parent)
{
}
