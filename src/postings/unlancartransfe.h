#pragma once
// Transfers between accounts: one settled outgoing leg in the source account and one
// incoming leg in the target account, written together, the incoming leg pointing to the
// outgoing one.
#include "forms/form.h"

class DBLookupCombo;
class Edit;
class LabelButton;
class MaskDateEdit;
class PanelButton;

class TFRlancartransfe : public Form {
    Q_OBJECT
public:
    explicit TFRlancartransfe(QWidget *parent = nullptr);

    DBLookupCombo *DBcontasaida;
    DBLookupCombo *DBcontaentrada;
    Edit *EDvalor;
    MaskDateEdit *EDdata;
    PanelButton *btnovo;     // "LANÇAR TRANSFERÊNCIA"
    PanelButton *btcancelar; // "CONSULTAR TRANSFERÊNCIA"
    LabelButton *Image2;     // the title panel's close icon

    void DBcontasaidaChange();
    void DBcontasaidaClick();
    void DBcontasaidaExit();
    void btnovoClick();
    void btcancelarClick();
    void Image2Click();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void buildLayout();
    void escolherconta2();
    void lancarperna(const QString &conta, double entrada, double saida, const QString &historico);

    QString datatransferencia;
    int idsaida = 0;
};

extern TFRlancartransfe *FRlancartransfe;
