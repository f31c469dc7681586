/*
 * Describes the expenses query window as settled outgoing postings. `definition` fills a
 * `PostingQueryMember` and the constructor passes it to `PostingQueryWindow`; the subclass adds
 * nothing else.
 */
#include "postings/unconsultadespesas.h"

TFRconsultadespesas *FRconsultadespesas = nullptr;

namespace {

PostingQueryMember definition()
{
    PostingQueryMember m;
    m.objectName = QStringLiteral("FRconsultadespesas");
    m.valueField = QStringLiteral("SAIDA");
    m.pagamento = QStringLiteral("S");
    m.fullCondition = QStringLiteral("WHERE SAIDA>0 and PAGAMENTO=:pag and TIPOLANCAMENTO=:tip");
    // Ends in "and ", so another clause has to be appended after it before the SQL is complete.
    m.filterCondition = QStringLiteral("WHERE SAIDA>0 and PAGAMENTO=:pg and TIPOLANCAMENTO=:tip and ");
    m.valueTitle = QStringLiteral("$ Despesa");
    return m;
}

} // namespace

TFRconsultadespesas::TFRconsultadespesas(QWidget *parent)
    : PostingQueryWindow(definition(), parent)
{
}
