#include "postings/unlancardespesas.h"

#include "postings/unconsultadespesas.h"

TFRlancardespesas *FRlancardespesas = nullptr;

namespace {

PostingMember definition()
{
    return PostingMember{
        QStringLiteral("FRlancardespesas"),
        QStringLiteral("LANÇAMENTO DE DESPESAS"),
        QStringLiteral("WHERE PAGAMENTO=:pag and SAIDA>0 and TIPOLANCAMENTO=:tip"),
        QStringLiteral("S"),
        QStringLiteral("SAIDA"),
        QStringLiteral("ENTRADA"),
        QStringLiteral("DBsaida"),
        QStringLiteral("Valor Despesa"),
        QStringLiteral("Data"),
        /*hasAccount*/ true,
        PostingMember::Extra::Reverse,
        QStringLiteral("BTestornar"),
        QStringLiteral("Estornar Pagamento"),
        QStringLiteral("Deseja Estornar a Baixa do Pagamento?"),
        QStringLiteral("Título Estornado. O Valor constará como Pendente no Contas a Pagar"),
        [] { return static_cast<Form *>(FRconsultadespesas); },
    };
}

} // namespace

TFRlancardespesas::TFRlancardespesas(QWidget *parent)
    : PostingWindow(definition(), parent), DBsaida(valueEdit()), BTestornar(extraButton())
{
}
