/*
 * Configures the shared posting window for expenses: settled (PAGAMENTO 'S') outgoing postings
 * with an account and a reverse button. The constructor passes the definition to `PostingWindow`,
 * then stores the value edit and extra button under this class's names.
 */
#include "postings/unlancardespesas.h"

#include "postings/unconsultadespesas.h"

TFRlancardespesas *FRlancardespesas = nullptr;

namespace {

PostingMember definition()
{
    PostingMember m;
    m.objectName = QStringLiteral("FRlancardespesas");
    m.title = QStringLiteral("LANÇAMENTO DE DESPESAS");
    m.listCondition = QStringLiteral("WHERE PAGAMENTO=:pag and SAIDA>0 and TIPOLANCAMENTO=:tip");
    m.pagamento = QStringLiteral("S");
    m.valueField = QStringLiteral("SAIDA");
    m.otherField = QStringLiteral("ENTRADA");
    m.valueEditName = QStringLiteral("DBsaida");
    m.valueLabel = QStringLiteral("Valor Despesa");
    m.dateLabel = QStringLiteral("Data");
    m.hasAccount = true;
    // Of the definitions shown, only the Reverse ones fill reverseQuestion and reverseMessage.
    m.extra = PostingMember::Extra::Reverse;
    m.extraName = QStringLiteral("BTestornar");
    m.extraCaption = QStringLiteral("Estornar Pagamento");
    m.reverseQuestion = QStringLiteral("Deseja Estornar a Baixa do Pagamento?");
    m.reverseMessage = QStringLiteral("Título Estornado. O Valor constará como Pendente no Contas a Pagar");
    // The global is read when the lambda is called, not when the definition is built.
    m.queryWindow = [] { return static_cast<Form *>(FRconsultadespesas); };
    return m;
}

} // namespace

TFRlancardespesas::TFRlancardespesas(QWidget *parent)
    : PostingWindow(definition(), parent), DBsaida(valueEdit()), BTestornar(extraButton())
{
}
