#pragma once
// The account picker, opened from the accounts register: the chosen account is handed back
// as the current row of `contas`.
#include "forms/form.h"

class DBGrid;
class LabelButton;

class TFRconsultaconta : public Form {
    Q_OBJECT
public:
    explicit TFRconsultaconta(QWidget *parent = nullptr);

    LabelButton *Image2; // the title panel's close icon
    DBGrid *DBGrid1;
    LabelButton *BTimprimir; // "Acessar Registro"

    void DBGrid1DblClick();
    void BTimprimirClick();
    void Image2Click();

protected:
    void FormCreate() override;

private:
    void buildLayout();
};

extern TFRconsultaconta *FRconsultaconta;
