#pragma once
// The query windows of the posting windows: a grid over the postings of one kind, newest
// first, narrowed by one of five filter edits while the user types. A filter runs once
// typing pauses, on a reader thread, so that a search through a large ledger never holds
// the keyboard up; a newer text supersedes a search still running, so the list that ends on
// screen is always the one for the text in the edit. The window hands the
// chosen posting back by closing with that row current in the shared ledger dataset; a filter
// typed and not yet listed when it closes is listed first, and its first row handed back.
// The four kinds are this one window with four configurations.
#include "forms/form.h"

#include <QString>
#include <QTimer>

class DBGrid;
class Edit;
class LabelButton;
class PanelButton;
class QLabel;

struct PostingQueryMember {
    QString objectName;      // "FRconsultareceitas"
    QString valueField;      // "ENTRADA" / "SAIDA"
    QString pagamento;       // the kind's :pag and :pg
    QString fullCondition;   // second line of the full list
    QString filterCondition; // second line of a filtered list, ending in "and "
    QString valueTitle;      // label of the value filter and title of the value column
};

class PostingQueryWindow : public Form {
    Q_OBJECT
public:
    explicit PostingQueryWindow(const PostingQueryMember &member, QWidget *parent = nullptr);

    const PostingQueryMember &member() const { return m_member; }

    Edit *EDlocalizar1; // ID_CAIXA
    Edit *EDlocalizar2; // NFDOC
    Edit *EDlocalizar3; // the value column
    Edit *EDlocalizar4; // NOME
    Edit *EDlocalizar5; // HISTORICO
    QLabel *LBvalor;
    DBGrid *DBGrid1;
    PanelButton *BTacessar;
    LabelButton *BTfechar;

    void EDlocalizar1Change() { filtrar(1); }
    void EDlocalizar2Change() { filtrar(2); }
    void EDlocalizar3Change() { filtrar(3); }
    void EDlocalizar4Change() { filtrar(4); }
    void EDlocalizar5Change() { filtrar(5); }
    void EDlocalizar1Enter() { limparcampos(); }
    void EDlocalizar2Enter() { limparcampos(); }
    void EDlocalizar3Enter() { limparcampos(); }
    void EDlocalizar4Enter() { limparcampos(); }
    void EDlocalizar5Enter() { limparcampos(); }
    void BTacessarClick();
    void DBGrid1DblClick();
    void BTfecharClick();

    // How long typing must pause before a filter runs.
    static constexpr int kTypingPauseMs = 250;
    // A filter typed and not yet on screen (waiting for the pause, or being read).
    bool isFilterPending() const;
    // Runs the filter that waits for the pause at once (what the pause does); its list comes
    // in through the event loop, or at once with DataModule1->caixa->waitForPendingOpen().
    void runPendingFilter();

protected:
    void FormCreate() override;
    void FormShow() override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildLayout();
    void limparcampos();
    // The one way out, for the button, the double click and the close icon alike.
    void acessar();
    // Lists a filter typed and not yet on screen, waiting for its rows; false when that
    // search failed (its message has been shown).
    bool listPendingFilter();
    void selecionartudo();
    void filtrar(int edit);
    Edit *filterEdit(int edit) const;
    QString filterColumn(int edit) const;

    PostingQueryMember m_member;
    QTimer m_typingPause;
    int m_pendingFilter = 0; // the edit whose filter waits for the pause, 0 none
    bool m_filterFailed = false; // the last filter's search was refused
};
