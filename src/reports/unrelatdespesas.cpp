#include "reports/unrelatdespesas.h"

TFRrelatdespesas *FRrelatdespesas = nullptr;

TFRrelatdespesas::TFRrelatdespesas(QWidget *parent)
    : ListingReportWindow({QStringLiteral("Relatório de Despesas"),
                           QStringLiteral("Relatório de Despesas"),
                           QStringLiteral("saida>0"), QStringLiteral("S"),
                           QStringLiteral("SAIDA"), QStringLiteral("$ Despesa")},
                          QStringLiteral("FRrelatdespesas"), parent)
{
}
