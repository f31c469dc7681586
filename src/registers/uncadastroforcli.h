/*
 * Declares the customer and supplier window: one data-bound edit per column, the six record
 * buttons and their handlers, and the RecordModes state that enables one group or the other.
 */
#pragma once
// The register of customers and suppliers (table CADASTRO, one table for both).
#include "forms/form.h"
#include "forms/recordmodes.h"

#include <QList>

class DBEdit;
class LabelButton;
class PanelButton;

// Created once and reached through the global FRcadastroforcli declared at the end.
class TFRcadastroforcli : public Form {
    Q_OBJECT
public:
    explicit TFRcadastroforcli(QWidget *parent = nullptr);

    LabelButton *BTfechar; // the title panel's close icon
    DBEdit *DBcodigo;
    DBEdit *DBnome;
    DBEdit *DBendereco;
    DBEdit *DBbairro;
    DBEdit *DBcep;
    DBEdit *DBcidade;
    DBEdit *DBuf;
    DBEdit *DBinscricao;
    DBEdit *DBcnpj;
    DBEdit *DBcpf;
    DBEdit *DBcontato;
    DBEdit *DBfone;
    DBEdit *DBfax;
    DBEdit *DBemail;
    DBEdit *DBobs;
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
    void BTfecharClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    void buildLayout();
    void estadoinicial();
    void restaura();

    // Built in buildLayout; both estadoinicial and restaura delegate to it.
    RecordModes m_modes;
};

extern TFRcadastroforcli *FRcadastroforcli;
