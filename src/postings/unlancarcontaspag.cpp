#include "postings/unlancarcontaspag.h"

#include "postings/unconsultacontaspag.h"

TFRlancarcontaspag *FRlancarcontaspag = nullptr;

namespace {

PostingMember definition()
{
    return PostingMember{
        QStringLiteral("FRlancarcontaspag"),
        QStringLiteral("LANÇAMENTO DE CONTAS A PAGAR"),
        QStringLiteral("WHERE PAGAMENTO=:pag and SAIDA>0 and TIPOLANCAMENTO=:tip"),
        QStringLiteral("N"),
        QStringLiteral("SAIDA"),
        QStringLiteral("ENTRADA"),
        QStringLiteral("DBsaida"),
        QStringLiteral("Valor Pagar"),
        QStringLiteral("Data Vencimento"),
        /*hasAccount*/ false,
        PostingMember::Extra::Settle,
        QStringLiteral("BTbaixar"),
        QStringLiteral("Baixar Título"),
        QString(),
        QString(),
        [] { return static_cast<Form *>(FRconsultacontaspag); },
    };
}

} // namespace

TFRlancarcontaspag::TFRlancarcontaspag(QWidget *parent)
    : PostingWindow(definition(), parent), DBsaida(valueEdit()), BTbaixar(extraButton())
{
}
