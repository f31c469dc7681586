#pragma once
// Shared by the dashboard tests: ledger rows of a given date, kind and state, and the
// calendar's value panels read back as the user sees them.
#include "../postings/postingfixtures.h"
#include "dashboards/undashfluxo.h"
#include "forms/buttons.h"
#include "text/systext.h"

#include <QLabel>

namespace dashfixtures {

// An ordinary posting: money in, money out, open ("N") or settled ("S"), naming an account.
inline void post(int id, const QDate &date, double entrada, double saida, const QString &pagamento = "N",
                 const QString &conta = QString(), const QString &tipo = "C")
{
    fixtures::Ledger r{id};
    r.data = date;
    r.entrada = entrada;
    r.saida = saida;
    r.pagamento = pagamento;
    r.conta = conta;
    r.tipo = tipo;
    r.nome = QStringLiteral("NOME %1").arg(id);
    r.historico = QStringLiteral("HISTÓRICO %1").arg(id);
    fixtures::addLedger(r);
}

// Puts the calendar on the month of `first` the way the user gets there: from the month
// before, through the next-month arrow.
inline void goToMonth(TFRdashfluxo *w, const QDate &first)
{
    w->primeirodia = systext::dateToStr(first.addMonths(-1));
    w->BTproximo1Click();
}

// What the calendar shows for one day of the month: "" for a hidden panel.
struct DayShown {
    QString receber;
    QString pagar;
    bool operator==(const DayShown &o) const { return receber == o.receber && pagar == o.pagar; }
};

inline int cellOfDay(TFRdashfluxo *w, int day)
{
    for (int k = 1; k <= TFRdashfluxo::Celulas; ++k)
        if (!w->celula[k].dia->isHidden() && w->celula[k].dia->text() == QString::number(day))
            return k;
    return 0;
}

inline DayShown shownOn(TFRdashfluxo *w, int day)
{
    const TFRdashfluxo::Celula &c = w->celula[cellOfDay(w, day)];
    return {c.receber->isHidden() ? QString() : c.receber->caption(),
            c.pagar->isHidden() ? QString() : c.pagar->caption()};
}

// Every visible value panel, by name and caption: the whole picture of a fill.
inline QStringList visiblePanels(TFRdashfluxo *w)
{
    QStringList out;
    for (int k = 1; k <= TFRdashfluxo::Celulas; ++k)
        for (PanelButton *p : {w->celula[k].receber, w->celula[k].pagar})
            if (!p->isHidden())
                out << p->objectName() + QLatin1Char('=') + p->caption();
    return out;
}

} // namespace dashfixtures
