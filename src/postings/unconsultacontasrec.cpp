#include "postings/unconsultacontasrec.h"

TFRconsultacontasrec *FRconsultacontasrec = nullptr;

TFRconsultacontasrec::TFRconsultacontasrec(QWidget *parent)
    : PostingQueryWindow(
          PostingQueryMember{
              QStringLiteral("FRconsultacontasrec"),
              QStringLiteral("ENTRADA"),
              QStringLiteral("N"),
              QStringLiteral("WHERE ENTRADA>0 and PAGAMENTO=:pag and TIPOLANCAMENTO=:tip"),
              QStringLiteral("WHERE ENTRADA>0 and PAGAMENTO=:pg and TIPOLANCAMENTO=:tip and "),
              QStringLiteral("$ Receber"),
          },
          parent)
{
}
