/*
 * Defines the receivables listing as data for ListingReportWindow, which builds the window and
 * report from it: rows with entrada>0 and pag "N", with amounts from ENTRADA headed "$ Receber".
 */
#include "reports/unrelatreceber.h"

TFRrelatreceber *FRrelatreceber = nullptr;

namespace {

ListingConfig definition()
{
    ListingConfig c;
    c.windowTitle = QStringLiteral("Relatório de Contas a Receber");
    c.reportTitle = QStringLiteral("Relatório de Contas Receber");
    c.rowCondition = QStringLiteral("entrada>0");
    c.pag = QStringLiteral("N");
    c.amountField = QStringLiteral("ENTRADA");
    c.amountHeading = QStringLiteral("$ Receber");
    return c;
}

} // namespace

TFRrelatreceber::TFRrelatreceber(QWidget *parent)
    : ListingReportWindow(definition(), QStringLiteral("FRrelatreceber"), parent)
{
}
