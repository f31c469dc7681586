#pragma once
// The accounts register: the bank and cash accounts of table CONTAS, numbered by the
// highest code + 1, each with its opening balance cached from the ledger. Names are unique;
// a rename carries the new name into the account's postings, and an account that postings
// use is not deleted.
#include "forms/form.h"
#include "forms/recordmodes.h"

class DBEdit;
class LabelButton;
class PanelButton;
class QLabel;

namespace db {
class ReadOnlyQuery;
}

class TFRcadastroconta : public Form {
    Q_OBJECT
public:
    explicit TFRcadastroconta(QWidget *parent = nullptr);

    LabelButton *Image2; // the title panel's close icon
    DBEdit *DBcodigoconta;
    DBEdit *DBnomeconta;
    PanelButton *Panel3; // "Lançar Saldo Inicial"
    QWidget *Painelsaldoinicial;
    DBEdit *DBEdit1; // opening-balance date
    DBEdit *DBEdit2; // opening balance
    PanelButton *btnovo;
    PanelButton *btalterar;
    PanelButton *btexcluir;
    PanelButton *btconsultar;
    PanelButton *btsalvar;
    PanelButton *btcancelar;
    db::ReadOnlyQuery *QRsaldoinicial;

    void btnovoClick();
    void btalterarClick();
    void btsalvarClick();
    void btcancelarClick();
    void btexcluirClick();
    void btconsultarClick();
    void Panel3Click();
    void Image2Click();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    void buildLayout();
    void abrircontas();
    void estadoinicial();
    void restaura();
    void calcularsaldo();
    void salvarcomlancamentos(int code, const QString &nome);
    int highestLedgerAccount();

    RecordModes m_modes;
};

extern TFRcadastroconta *FRcadastroconta;
