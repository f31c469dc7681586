#pragma once
// The customer and supplier picker, opened from the register: a list by name narrowed by a
// prefix search; the chosen row is handed back as the current row of `cadastro`.
#include "forms/form.h"

class DBGrid;
class Edit;
class LabelButton;

class TFRconsultaforcli : public Form {
    Q_OBJECT
public:
    explicit TFRconsultaforcli(QWidget *parent = nullptr);

    LabelButton *BTfechar; // the title panel's close icon
    Edit *EDlocalizar;
    DBGrid *DBGrid2;
    LabelButton *BTimprimir; // "Acessar Registro"

    void EDlocalizarChange();
    void DBGrid1DblClick();
    void BTimprimirClick();
    void BTfecharClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void buildLayout();
};

extern TFRconsultaforcli *FRconsultaforcli;
