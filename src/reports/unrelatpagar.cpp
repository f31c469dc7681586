#include "reports/unrelatpagar.h"

TFRrelatpagar *FRrelatpagar = nullptr;

TFRrelatpagar::TFRrelatpagar(QWidget *parent)
    : ListingReportWindow({QStringLiteral("Relatório de Contas a Pagar"),
                           QStringLiteral("Relatório de Contas Pagar"),
                           QStringLiteral("saida>0"), QStringLiteral("N"),
                           QStringLiteral("SAIDA"), QStringLiteral("$ Pagar")},
                          QStringLiteral("FRrelatpagar"), parent)
{
}
