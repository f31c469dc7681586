#pragma once
// The day's open items: every open receivable and payable of one date, the day's totals and
// balance, and "Baixar Título" to settle the selected one. Opened by the cash-flow calendar,
// which writes the date into datavencimento first.
#include "forms/form.h"

#include <QString>

class DBGrid;
class LabelButton;
class PanelButton;
class QLabel;

namespace db {
class ReadOnlyQuery;
}

class TFRtitulos : public Form {
    Q_OBJECT
public:
    explicit TFRtitulos(QWidget *parent = nullptr);

    // The date to list, as date text.
    QString datavencimento;

    DBGrid *RxDBGrid1;
    QLabel *Label8, *Label13; // receivable total
    QLabel *Label7, *Label3;  // payable total
    QLabel *Label14;          // separator
    QLabel *Label18, *Label20; // the day's balance
    PanelButton *Iconecompra;
    LabelButton *BTfechar;
    db::ReadOnlyQuery *QRtotal2;

    void calcular();
    void IconecompraClick();
    void BTfecharClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void buildLayout();
};

extern TFRtitulos *FRtitulos;
