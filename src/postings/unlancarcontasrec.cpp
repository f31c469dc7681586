/*
 * Configures the shared posting window for receivables: open (PAGAMENTO 'N') incoming postings
 * with a due date, no account and a settle button. The constructor passes the definition to
 * `PostingWindow`, then stores the value edit and extra button under this class's names.
 */
#include "postings/unlancarcontasrec.h"

#include "postings/unconsultacontasrec.h"

TFRlancarcontasrec *FRlancarcontasrec = nullptr;

namespace {

PostingMember definition()
{
    PostingMember m;
    m.objectName = QStringLiteral("FRlancarcontasrec");
    m.title = QStringLiteral("LANÇAMENTO DE CONTAS A RECEBER");
    m.listCondition = QStringLiteral("WHERE PAGAMENTO=:pag and ENTRADA>0 and TIPOLANCAMENTO=:tip");
    m.pagamento = QStringLiteral("N");
    m.valueField = QStringLiteral("ENTRADA");
    m.otherField = QStringLiteral("SAIDA");
    m.valueEditName = QStringLiteral("DBentrada");
    m.valueLabel = QStringLiteral("Valor Receber");
    m.dateLabel = QStringLiteral("Data Vencimento");
    m.hasAccount = false;
    m.extra = PostingMember::Extra::Settle;
    m.extraName = QStringLiteral("BTbaixar");
    m.extraCaption = QStringLiteral("Baixar Título");
    // The global is read when the lambda is called, not when the definition is built.
    m.queryWindow = [] { return static_cast<Form *>(FRconsultacontasrec); };
    return m;
}

} // namespace

TFRlancarcontasrec::TFRlancarcontasrec(QWidget *parent)
    : PostingWindow(definition(), parent), DBentrada(valueEdit()), BTbaixar(extraButton())
{
}
