#pragma once
// The settlement window: settles the open receivable or payable that is the current row of
// the shared ledger dataset into the account chosen here, on the date in "Data da Baixa"
// (today unless the user types another). The due date is kept aside in DATAVENCIMENTO, so
// that a reversal can give it back.
#include "forms/form.h"

#include <QDate>

class DBEdit;
class DBLookupCombo;
class LabelButton;
class PanelButton;
class QLabel;

class TFRbaixartitulo : public Form {
    Q_OBJECT
public:
    explicit TFRbaixartitulo(QWidget *parent = nullptr);

    DBEdit *DBtitulo;
    DBEdit *DBdata;
    DBLookupCombo *DBconta;
    DBEdit *DBnome;
    DBEdit *DBhistorico;
    QLabel *LBpagar1;
    DBEdit *DBreceber;
    QLabel *LBpagar;
    DBEdit *DBpagar;
    PanelButton *BTbaixar;
    LabelButton *BTfechar;

    void BTbaixarClick();
    void BTfecharClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    void buildLayout();
    DBEdit *valueEdit() const;
    void checkDate();
    bool valueAccepted();
    QString question() const;

    // The open item as it was when the window opened: its due date and its value.
    QDate m_vencimento;
    double m_valorTitulo = 0;
};

extern TFRbaixartitulo *FRbaixartitulo;
