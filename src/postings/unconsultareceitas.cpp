#include "postings/unconsultareceitas.h"

TFRconsultareceitas *FRconsultareceitas = nullptr;

TFRconsultareceitas::TFRconsultareceitas(QWidget *parent)
    : PostingQueryWindow(
          PostingQueryMember{
              QStringLiteral("FRconsultareceitas"),
              QStringLiteral("ENTRADA"),
              QStringLiteral("S"),
              QStringLiteral("WHERE ENTRADA>0 and PAGAMENTO=:pag and TIPOLANCAMENTO=:tip"),
              QStringLiteral("WHERE ENTRADA>0 and PAGAMENTO=:pg and TIPOLANCAMENTO=:tip and "),
              QStringLiteral("$ Receita"),
          },
          parent)
{
}
