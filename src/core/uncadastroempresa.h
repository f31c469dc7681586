#pragma once
// The company record: the one row of table EMPRESAS, edited in place (on an empty table the
// edit inserts it). Works on the shared `empresas` dataset, whose current row the
// transfers report prints.
#include "forms/form.h"
#include "forms/recordmodes.h"

class DBEdit;
class LabelButton;
class PanelButton;

class TFRcadastroempresa : public Form {
    Q_OBJECT
public:
    explicit TFRcadastroempresa(QWidget *parent = nullptr);

    LabelButton *Image2; // the title panel's close icon
    DBEdit *DBcodigo;
    DBEdit *DBfantasia;
    DBEdit *DBendereco;
    DBEdit *DBcnpj;
    DBEdit *DBinscricao;
    PanelButton *btalterar;
    PanelButton *btsalvar;
    PanelButton *btcancelar;

    void btalterarClick();
    void btsalvarClick();
    void btcancelarClick();
    void Image2Click();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    void buildLayout();
    void estadoinicial();
    void restaura();

    RecordModes m_modes;
};

extern TFRcadastroempresa *FRcadastroempresa;
