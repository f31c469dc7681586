#include "postings/unconsultacontaspag.h"

TFRconsultacontaspag *FRconsultacontaspag = nullptr;

TFRconsultacontaspag::TFRconsultacontaspag(QWidget *parent)
    : PostingQueryWindow(
          PostingQueryMember{
              QStringLiteral("FRconsultacontaspag"),
              QStringLiteral("SAIDA"),
              QStringLiteral("N"),
              QStringLiteral("WHERE SAIDA>0 and PAGAMENTO=:pag and TIPOLANCAMENTO=:tip"),
              QStringLiteral("WHERE SAIDA>0 and PAGAMENTO=:pg and TIPOLANCAMENTO=:tip and "),
              QStringLiteral("$ Pagar"),
          },
          parent)
{
}
