#include "postings/unlancarcontasrec.h"

#include "postings/unconsultacontasrec.h"

TFRlancarcontasrec *FRlancarcontasrec = nullptr;

namespace {

PostingMember definition()
{
    return PostingMember{
        QStringLiteral("FRlancarcontasrec"),
        QStringLiteral("LANÇAMENTO DE CONTAS A RECEBER"),
        QStringLiteral("WHERE PAGAMENTO=:pag and ENTRADA>0 and TIPOLANCAMENTO=:tip"),
        QStringLiteral("N"),
        QStringLiteral("ENTRADA"),
        QStringLiteral("SAIDA"),
        QStringLiteral("DBentrada"),
        QStringLiteral("Valor Receber"),
        QStringLiteral("Data Vencimento"),
        /*hasAccount*/ false,
        PostingMember::Extra::Settle,
        QStringLiteral("BTbaixar"),
        QStringLiteral("Baixar Título"),
        QString(),
        QString(),
        [] { return static_cast<Form *>(FRconsultacontasrec); },
    };
}

} // namespace

TFRlancarcontasrec::TFRlancarcontasrec(QWidget *parent)
    : PostingWindow(definition(), parent), DBentrada(valueEdit()), BTbaixar(extraButton())
{
}
