#include "reports/unrelatreceitas.h"

TFRrelatreceitas *FRrelatreceitas = nullptr;

TFRrelatreceitas::TFRrelatreceitas(QWidget *parent)
    : ListingReportWindow({QStringLiteral("Relatório de Receitas"),
                           QStringLiteral("Relatório de Receitas"),
                           QStringLiteral("entrada>0"), QStringLiteral("S"),
                           QStringLiteral("ENTRADA"), QStringLiteral("$ Receita")},
                          QStringLiteral("FRrelatreceitas"), parent)
{
}
