#pragma once
// The posting windows: revenues, expenses, receivables and payables are one window shown
// with four configurations. Each shows the current row of the shared ledger dataset over
// the list of its own kind, newest first, and adds, changes, deletes and saves postings.
// Revenues and expenses also reverse a settlement; receivables and payables open the
// settlement window.
#include "forms/form.h"
#include "forms/recordmodes.h"

#include <QString>
#include <functional>

class DBEdit;
class DBLookupCombo;
class LabelButton;
class PanelButton;
class QLabel;

// What one member of the family is. Everything not here is the same in all four.
struct PostingMember {
    enum class Extra { Reverse, Settle };

    QString objectName;      // the global's name, "FRlancarreceitas"
    QString title;
    QString listCondition;   // second line of the list query, with :pag and :tip
    QString pagamento;       // "S" settled, "N" open: the list's :pag and the new row's value
    QString valueField;      // the money field typed here
    QString otherField;      // the money field forced to 0 at every save
    QString valueEditName;   // "DBentrada" / "DBsaida"
    QString valueLabel;
    QString dateLabel;
    bool hasAccount = false;       // the account combo exists only on settled kinds
    Extra extra = Extra::Reverse;
    QString extraName;       // "BTestornar" / "BTbaixar"
    QString extraCaption;
    QString reverseQuestion; // Reverse only
    QString reverseMessage;  // Reverse only
    std::function<Form *()> queryWindow; // read at click time: created after this window
};

class PostingWindow : public Form {
    Q_OBJECT
public:
    explicit PostingWindow(const PostingMember &member, QWidget *parent = nullptr);

    const PostingMember &member() const { return m_member; }

    QLabel *LBdata;
    DBEdit *DBid;
    DBEdit *DBdata;
    DBLookupCombo *DBconta = nullptr; // absent on the receivable and payable windows
    DBEdit *DBtitulo;
    DBLookupCombo *DBnome;
    DBLookupCombo *DBplancon;
    DBLookupCombo *DBsubplan;
    DBEdit *DBhistorico;
    QLabel *LBvalor;
    PanelButton *btnovo;
    PanelButton *btalterar;
    PanelButton *btexcluir;
    PanelButton *btconsultar;
    PanelButton *btsalvar;
    PanelButton *btcancelar;
    LabelButton *BTimprimir;
    LabelButton *BTfechar;

    // The member's value edit (DBentrada or DBsaida) and extra button (BTestornar or
    // BTbaixar), whatever the member calls them.
    DBEdit *valueEdit() const { return m_value; }
    LabelButton *extraButton() const { return m_extra; }

    void btnovoClick();
    void btalterarClick();
    void btsalvarClick();
    void btcancelarClick();
    void btexcluirClick();
    void BTestornarClick();
    void BTbaixarClick();
    void btconsultarClick();
    void BTimprimirClick();
    void BTfecharClick();
    void DBplanconChangeData();
    void DBplanconExit();
    void DBsubplanEnter();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    void buildLayout();
    void estadoinicial();
    void restaura();
    void abrirplanos();
    void abrirlista();

    PostingMember m_member;
    DBEdit *m_value;
    LabelButton *m_extra;
    RecordModes m_modes;
};
