/*
 * Sets up the shared query window for receivables: open items, those with PAGAMENTO "N", that have
 * a positive ENTRADA, which is also the value column and the value filter.
 */
#include "postings/unconsultacontasrec.h"

TFRconsultacontasrec *FRconsultacontasrec = nullptr;

namespace {

PostingQueryMember definition()
{
    PostingQueryMember m;
    m.objectName = QStringLiteral("FRconsultacontasrec");
    m.valueField = QStringLiteral("ENTRADA");
    m.pagamento = QStringLiteral("N");
    m.fullCondition = QStringLiteral("WHERE ENTRADA>0 and PAGAMENTO=:pag and TIPOLANCAMENTO=:tip");
    // Names the parameter :pg where the full list uses :pag; pagamento fills both, and the
    // trailing "and " leaves room for the filter.
    m.filterCondition = QStringLiteral("WHERE ENTRADA>0 and PAGAMENTO=:pg and TIPOLANCAMENTO=:tip and ");
    m.valueTitle = QStringLiteral("$ Receber");
    return m;
}

} // namespace

TFRconsultacontasrec::TFRconsultacontasrec(QWidget *parent)
    : PostingQueryWindow(definition(), parent)
{
}
