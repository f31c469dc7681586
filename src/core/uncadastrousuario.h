#pragma once
// The users register: the names and passwords that may log in (table USUARIO), kept in
// lower case and shown as typed. Works on the shared `usuarios` dataset, whose current row
// stands for the logged-in user.
#include "forms/form.h"
#include "forms/recordmodes.h"

class DBEdit;
class DBLookupCombo;
class LabelButton;
class PanelButton;
class QLabel;

class TFRcadastrousuario : public Form {
    Q_OBJECT
public:
    explicit TFRcadastrousuario(QWidget *parent = nullptr);

    LabelButton *BTsair; // the title panel's close icon
    DBEdit *DBusuario;
    DBEdit *DBsenha;
    QLabel *LBempresa;
    DBLookupCombo *DBempresa;
    PanelButton *btnovo;
    PanelButton *btalterar;
    PanelButton *btexcluir;
    PanelButton *btconsultar;
    PanelButton *btsalvar;
    PanelButton *btcancelar;

    void btnovoClick();
    void btalterarClick();
    void btsalvarClick();
    void btcancelarClick();
    void btexcluirClick();
    void btconsultarClick();
    void BTsairClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    void buildLayout();
    void estadoinicial();
    void restaura();
    void gravar();
    bool validar();

    RecordModes m_modes;
};

extern TFRcadastrousuario *FRcadastrousuario;
