/*
 * Sets up the shared query window for payables: open items, those with PAGAMENTO "N", that have a
 * positive SAIDA, which is also the value column and the value filter.
 */
#include "postings/unconsultacontaspag.h"

TFRconsultacontaspag *FRconsultacontaspag = nullptr;

namespace {

PostingQueryMember definition()
{
    PostingQueryMember m;
    m.objectName = QStringLiteral("FRconsultacontaspag");
    m.valueField = QStringLiteral("SAIDA");
    m.pagamento = QStringLiteral("N");
    m.fullCondition = QStringLiteral("WHERE SAIDA>0 and PAGAMENTO=:pag and TIPOLANCAMENTO=:tip");
    // Names the parameter :pg where the full list uses :pag; pagamento fills both, and the
    // trailing "and " leaves room for the filter.
    m.filterCondition = QStringLiteral("WHERE SAIDA>0 and PAGAMENTO=:pg and TIPOLANCAMENTO=:tip and ");
    m.valueTitle = QStringLiteral("$ Pagar");
    return m;
}

} // namespace

TFRconsultacontaspag::TFRconsultacontaspag(QWidget *parent)
    : PostingQueryWindow(definition(), parent)
{
}
