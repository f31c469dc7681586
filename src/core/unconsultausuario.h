#pragma once
// The user list, opened from the users register: the chosen user is handed back as the
// current row of `usuarios`.
#include "forms/form.h"

class DBGrid;
class LabelButton;

class TFRconsultausuario : public Form {
    Q_OBJECT
public:
    explicit TFRconsultausuario(QWidget *parent = nullptr);

    LabelButton *Image2; // the title panel's close icon
    DBGrid *DBGrid1;
    LabelButton *BTimprimir; // "Acessar Registro"

    void DBGrid1DblClick();
    void BTimprimirClick();
    void Image2Click();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void buildLayout();
};

extern TFRconsultausuario *FRconsultausuario;

// Re-queries `usuarios` with every user of code 1 or more and makes the lowest code current
// (the dataset keeps its rows newest first, so that is its last row). The users register
// and the user list open it so.
void abrirusuarios();
