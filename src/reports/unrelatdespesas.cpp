/*
 * Defines the expenses listing: settled ledger rows with an outgoing amount, in the SAIDA column
 * headed "$ Despesa".
 */
#include "reports/unrelatdespesas.h"

TFRrelatdespesas *FRrelatdespesas = nullptr;

namespace {

// Built afresh at each construction; the base window keeps its own copy.
ListingConfig definition()
{
    ListingConfig c;
    c.windowTitle = QStringLiteral("Relatório de Despesas");
    c.reportTitle = QStringLiteral("Relatório de Despesas");
    c.rowCondition = QStringLiteral("saida>0");
    c.pag = QStringLiteral("S");
    c.amountField = QStringLiteral("SAIDA");
    c.amountHeading = QStringLiteral("$ Despesa");
    return c;
}

} // namespace

TFRrelatdespesas::TFRrelatdespesas(QWidget *parent)
    : ListingReportWindow(definition(), QStringLiteral("FRrelatdespesas"), parent)
{
}
