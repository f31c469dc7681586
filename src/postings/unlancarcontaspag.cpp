/*
 * Configures the shared posting window for payables: open (PAGAMENTO 'N') outgoing postings with a
 * due date, no account and a settle button. The constructor passes the definition to
 * `PostingWindow`, then stores the value edit and extra button under this class's names.
 */
#include "postings/unlancarcontaspag.h"

#include "postings/unconsultacontaspag.h"

TFRlancarcontaspag *FRlancarcontaspag = nullptr;

namespace {

PostingMember definition()
{
    PostingMember m;
    m.objectName = QStringLiteral("FRlancarcontaspag");
    m.title = QStringLiteral("LANÇAMENTO DE CONTAS A PAGAR");
    m.listCondition = QStringLiteral("WHERE PAGAMENTO=:pag and SAIDA>0 and TIPOLANCAMENTO=:tip");
    m.pagamento = QStringLiteral("N");
    m.valueField = QStringLiteral("SAIDA");
    m.otherField = QStringLiteral("ENTRADA");
    m.valueEditName = QStringLiteral("DBsaida");
    m.valueLabel = QStringLiteral("Valor Pagar");
    m.dateLabel = QStringLiteral("Data Vencimento");
    m.hasAccount = false;
    m.extra = PostingMember::Extra::Settle;
    m.extraName = QStringLiteral("BTbaixar");
    m.extraCaption = QStringLiteral("Baixar Título");
    // The global is read when the lambda is called, not when the definition is built.
    m.queryWindow = [] { return static_cast<Form *>(FRconsultacontaspag); };
    return m;
}

} // namespace

TFRlancarcontaspag::TFRlancarcontaspag(QWidget *parent)
    : PostingWindow(definition(), parent), DBsaida(valueEdit()), BTbaixar(extraButton())
{
}
