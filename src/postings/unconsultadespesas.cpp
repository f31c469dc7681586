#include "postings/unconsultadespesas.h"

TFRconsultadespesas *FRconsultadespesas = nullptr;

TFRconsultadespesas::TFRconsultadespesas(QWidget *parent)
    : PostingQueryWindow(
          PostingQueryMember{
              QStringLiteral("FRconsultadespesas"),
              QStringLiteral("SAIDA"),
              QStringLiteral("S"),
              QStringLiteral("WHERE SAIDA>0 and PAGAMENTO=:pag and TIPOLANCAMENTO=:tip"),
              QStringLiteral("WHERE SAIDA>0 and PAGAMENTO=:pg and TIPOLANCAMENTO=:tip and "),
              QStringLiteral("$ Despesa"),
          },
          parent)
{
}
