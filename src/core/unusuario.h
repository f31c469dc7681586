#pragma once
// The login window, the program's first window: admits a user whose name and password
// match the current row of the users dataset, then shows the main window.
#include "forms/form.h"

class Edit;
class LabelButton;
class PanelButton;
class QLabel;
class QWidget;

class TFRusuario : public Form {
    Q_OBJECT
public:
    explicit TFRusuario(QWidget *parent = nullptr);

    QWidget *Panel1;
    QLabel *Label4;
    Edit *EDusuario;
    QLabel *Label6;
    Edit *EDsenha;
    PanelButton *Panel2;
    PanelButton *Panel3;
    Edit *EDsenha1;

    void EDusuarioExit();
    void EDsenhaExit();
    void Panel2Click();
    void Panel3Click();

protected:
    void FormShow() override;

private:
    void buildLayout();
    void acessar();

    // Set by a refused attempt until the password edit is entered again: the focus that the
    // refusal sends back to the user name leaves a password edit once more, and that leave
    // must not try the emptied edits as a login of their own.
    bool m_refused = false;
};

extern TFRusuario *FRusuario;
