/*
 * Describes the revenues query window as settled incoming postings. `definition` fills a
 * `PostingQueryMember` and the constructor passes it to `PostingQueryWindow`; the subclass adds
 * nothing else.
 */
#include "postings/unconsultareceitas.h"

TFRconsultareceitas *FRconsultareceitas = nullptr;

namespace {

PostingQueryMember definition()
{
    PostingQueryMember m;
    m.objectName = QStringLiteral("FRconsultareceitas");
    m.valueField = QStringLiteral("ENTRADA");
    m.pagamento = QStringLiteral("S");
    m.fullCondition = QStringLiteral("WHERE ENTRADA>0 and PAGAMENTO=:pag and TIPOLANCAMENTO=:tip");
    // Ends in "and ", so another clause has to be appended after it before the SQL is complete.
    m.filterCondition = QStringLiteral("WHERE ENTRADA>0 and PAGAMENTO=:pg and TIPOLANCAMENTO=:tip and ");
    m.valueTitle = QStringLiteral("$ Receita");
    return m;
}

} // namespace

TFRconsultareceitas::TFRconsultareceitas(QWidget *parent)
    : PostingQueryWindow(definition(), parent)
{
}
