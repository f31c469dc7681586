#pragma once
// Forecast instalments: one input row (supplier, plans, value, count, first due date,
// history) becomes a forecast of monthly instalments kept in the database until it is
// posted to the ledger as open payables or deleted.
#include "forms/form.h"

class DBEdit;
class DBGrid;
class DBLookupCombo;
class LabelButton;
class PanelButton;

class TFRlancarparcela : public Form {
    Q_OBJECT
public:
    explicit TFRlancarparcela(QWidget *parent = nullptr);

    DBLookupCombo *DBfornecedor;
    DBLookupCombo *DBplano;
    DBLookupCombo *DBsubplano;
    DBEdit *DBvalor;
    DBEdit *DBparcela;
    DBEdit *DBvencimento;
    DBEdit *DBhistorico;
    DBGrid *DBGrid1;
    PanelButton *BTgerar;   // "Gerar Previsão"
    PanelButton *BTlancar;  // "Lançar Contas a Pagar"
    PanelButton *BTexcluir; // "Excluir Previsão"
    LabelButton *BTimprimir; // "+", the quick register
    LabelButton *BTfechar;

    void DBplanoChangeData();
    void DBplanoExit();
    void DBsubplanoEnter();
    void BTgerarClick();
    void BTlancarClick();
    void BTexcluirClick();
    void BTimprimirClick();
    void BTfecharClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    void buildLayout();
    void abrirplanos();
    void abrirprevisao();
    void excluirprevisoes();
};

extern TFRlancarparcela *FRlancarparcela;
