#pragma once
// An account's opening balance: one settled ledger row of kind "I" for the user's company,
// cached on the account as its opening balance and date. Opened by the accounts register
// on the account it leaves current in `contas`.
#include "forms/form.h"

class DBEdit;
class Edit;
class LabelButton;
class MaskDateEdit;
class PanelButton;
class QWidget;

namespace db {
class ReadOnlyQuery;
}

class TFRlancarsaldoinicial : public Form {
    Q_OBJECT
public:
    explicit TFRlancarsaldoinicial(QWidget *parent = nullptr);

    DBEdit *DBcodempresa; // the account's code
    DBEdit *DBEdit1;      // the account's name
    QWidget *Painellancar;
    MaskDateEdit *EDdatalancar;
    Edit *EDvalorlancar;
    PanelButton *BTlancar;
    QWidget *Painelsaldo;
    DBEdit *DBdataexibir;
    DBEdit *DBsaldoexibir;
    PanelButton *BTexcluir;
    LabelButton *BTfechar;
    db::ReadOnlyQuery *QRsaldoinicial;

    void BTlancarClick();
    void BTexcluirClick();
    void BTfecharClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void buildLayout();
    void calcularsaldo();
    void mostrarsaldo(bool temSaldo);
};

extern TFRlancarsaldoinicial *FRlancarsaldoinicial;
