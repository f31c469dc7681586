#include "reports/unrelatreceber.h"

TFRrelatreceber *FRrelatreceber = nullptr;

TFRrelatreceber::TFRrelatreceber(QWidget *parent)
    : ListingReportWindow({QStringLiteral("Relatório de Contas a Receber"),
                           QStringLiteral("Relatório de Contas Receber"),
                           QStringLiteral("entrada>0"), QStringLiteral("N"),
                           QStringLiteral("ENTRADA"), QStringLiteral("$ Receber")},
                          QStringLiteral("FRrelatreceber"), parent)
{
}
