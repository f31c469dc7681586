#pragma once
// The cash-flow calendar: one month of open receivables and payables per day, weeks from
// Monday, on a fixed grid of 37 cells; the month's totals and balance below it, arrows to
// step the month, and a click on a day's sum opens that day's open items.
#include "forms/form.h"

#include <QString>

class LabelButton;
class PanelButton;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace db {
class ReadOnlyQuery;
}

class TFRdashfluxo : public Form {
    Q_OBJECT
public:
    explicit TFRdashfluxo(QWidget *parent = nullptr);

    static constexpr int Celulas = 37;

    // One calendar cell; its controls carry the names of the cell table (D4, PB44, PB444,
    // PB4; d17, PB1702, PB1703, PB1701).
    struct Celula {
        QLabel *dia = nullptr;
        PanelButton *receber = nullptr;
        PanelButton *pagar = nullptr;
        PanelButton *amarelo = nullptr;
    };
    struct NomesCelula {
        QString dia, receber, pagar, amarelo;
    };
    static NomesCelula nomesCelula(int k);

    Celula celula[Celulas + 1]; // 1 to 37
    QGroupBox *colunas[7];      // GroupBox5 (Monday) to GroupBox11 (Sunday)
    QLabel *Label1, *Label2, *Label3;
    QLabel *Total, *Total2, *Resultado;
    QLabel *LMes, *LAno;
    LabelButton *BTanterior1, *BTproximo1;
    LabelButton *Image2;
    QPushButton *Button3;     // hidden; its click lays the month out
    QToolButton *BTprevisto;  // hidden; its click fills it
    // One-shot: armed when the day's open items window closes, recomputes once.
    QTimer *Timer1;
    db::ReadOnlyQuery *QRtotal;
    db::ReadOnlyQuery *QRtotal2;

    // The month shown and the cells' dates, as date text. Public so that a test can place
    // the calendar on a given month.
    QString diaescolhido;
    QString primeirodia;
    QString ultimodia;
    QString datacelula[Celulas + 1];
    int mes = 0;
    int ano = 0;
    int dias = 0;
    double saldo = 0;

    void FormActivate();
    void calculardashboard();
    void montarcalendario();
    void preenchercalendario();
    void BTanterior1Click();
    void BTproximo1Click();
    // The click on cell k's receivable or payable panel.
    void valorClick(int k, bool pagar);
    void abrecontasreceber();
    void abrecontaspagar();
    void Timer1Timer();
    void Image2Click();

protected:
    void FormCreate() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildLayout();
    void buildCells();
    void buildTotals();
    void mudarmes(int passo);
    void mostrartitulos();
};

extern TFRdashfluxo *FRdashfluxo;
