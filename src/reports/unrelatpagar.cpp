/*
 * Defines the payables listing as data for ListingReportWindow, which builds the window and report
 * from it: rows with saida>0 and pag "N", with amounts from SAIDA headed "$ Pagar".
 */
#include "reports/unrelatpagar.h"

TFRrelatpagar *FRrelatpagar = nullptr;

namespace {

ListingConfig definition()
{
    ListingConfig c;
    c.windowTitle = QStringLiteral("Relatório de Contas a Pagar");
    c.reportTitle = QStringLiteral("Relatório de Contas Pagar");
    c.rowCondition = QStringLiteral("saida>0");
    c.pag = QStringLiteral("N");
    c.amountField = QStringLiteral("SAIDA");
    c.amountHeading = QStringLiteral("$ Pagar");
    return c;
}

} // namespace

TFRrelatpagar::TFRrelatpagar(QWidget *parent)
    : ListingReportWindow(definition(), QStringLiteral("FRrelatpagar"), parent)
{
}
