/*
 * Configures the shared posting window for revenues: settled (PAGAMENTO 'S') incoming postings
 * with an account and a reverse button. The constructor passes the definition to `PostingWindow`,
 * then stores the value edit and extra button under this class's names.
 */
#include "postings/unlancarreceitas.h"

#include "postings/unconsultareceitas.h"

TFRlancarreceitas *FRlancarreceitas = nullptr;

namespace {

PostingMember definition()
{
    PostingMember m;
    m.objectName = QStringLiteral("FRlancarreceitas");
    m.title = QStringLiteral("LANÇAMENTO DE RECEITAS");
    m.listCondition = QStringLiteral("WHERE PAGAMENTO=:pag and ENTRADA>0 and TIPOLANCAMENTO=:tip");
    m.pagamento = QStringLiteral("S");
    m.valueField = QStringLiteral("ENTRADA");
    m.otherField = QStringLiteral("SAIDA");
    m.valueEditName = QStringLiteral("DBentrada");
    m.valueLabel = QStringLiteral("Valor Receita");
    m.dateLabel = QStringLiteral("Data");
    m.hasAccount = true;
    // Of the definitions shown, only the Reverse ones fill reverseQuestion and reverseMessage.
    m.extra = PostingMember::Extra::Reverse;
    m.extraName = QStringLiteral("BTestornar");
    m.extraCaption = QStringLiteral("Estornar Recebimento");
    m.reverseQuestion = QStringLiteral("Deseja Estornar a Baixa do Recebimento?");
    m.reverseMessage = QStringLiteral("Título Estornado. O Valor constará como Pendente no Contas a Receber");
    // The global is read when the lambda is called, not when the definition is built.
    m.queryWindow = [] { return static_cast<Form *>(FRconsultareceitas); };
    return m;
}

} // namespace

TFRlancarreceitas::TFRlancarreceitas(QWidget *parent)
    : PostingWindow(definition(), parent), DBentrada(valueEdit()), BTestornar(extraButton())
{
}
