#pragma once
// The transfer list: the transfer legs of a period, both legs of each transfer, and the
// deletion of a transfer as a pair from either of its legs.
#include "forms/form.h"

class DBGrid;
class LabelButton;
class MaskDateEdit;
class PanelButton;

class TFRconsultatransfe : public Form {
    Q_OBJECT
public:
    explicit TFRconsultatransfe(QWidget *parent = nullptr);

    MaskDateEdit *medtini;
    MaskDateEdit *medtfim;
    LabelButton *BTselecionar; // "Selecionar Período"
    PanelButton *Panel3;       // "Excluir Transferência"
    DBGrid *DBGrid1;
    LabelButton *BTfechar;

    void BTselecionarClick();
    void Panel3Click();
    void BTfecharClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void buildLayout();
    void selecionardados();
};

extern TFRconsultatransfe *FRconsultatransfe;
