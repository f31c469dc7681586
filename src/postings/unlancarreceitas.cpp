#include "postings/unlancarreceitas.h"

#include "postings/unconsultareceitas.h"

TFRlancarreceitas *FRlancarreceitas = nullptr;

namespace {

PostingMember definition()
{
    return PostingMember{
        QStringLiteral("FRlancarreceitas"),
        QStringLiteral("LANÇAMENTO DE RECEITAS"),
        QStringLiteral("WHERE PAGAMENTO=:pag and ENTRADA>0 and TIPOLANCAMENTO=:tip"),
        QStringLiteral("S"),
        QStringLiteral("ENTRADA"),
        QStringLiteral("SAIDA"),
        QStringLiteral("DBentrada"),
        QStringLiteral("Valor Receita"),
        QStringLiteral("Data"),
        /*hasAccount*/ true,
        PostingMember::Extra::Reverse,
        QStringLiteral("BTestornar"),
        QStringLiteral("Estornar Recebimento"),
        QStringLiteral("Deseja Estornar a Baixa do Recebimento?"),
        QStringLiteral("Título Estornado. O Valor constará como Pendente no Contas a Receber"),
        [] { return static_cast<Form *>(FRconsultareceitas); },
    };
}

} // namespace

TFRlancarreceitas::TFRlancarreceitas(QWidget *parent)
    : PostingWindow(definition(), parent), DBentrada(valueEdit()), BTestornar(extraButton())
{
}
