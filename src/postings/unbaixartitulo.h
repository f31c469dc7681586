#pragma once
// The settlement window: settles the open receivable or payable that is the current row of
// the shared ledger dataset into the account chosen here, dated today.
#include "forms/form.h"

class DBEdit;
class DBLookupCombo;
class LabelButton;
class PanelButton;
class QLabel;

class TFRbaixartitulo : public Form {
    Q_OBJECT
public:
    explicit TFRbaixartitulo(QWidget *parent = nullptr);

    DBEdit *DBtitulo;
    DBEdit *DBdata;
    DBLookupCombo *DBconta;
    DBEdit *DBnome;
    DBEdit *DBhistorico;
    QLabel *LBpagar1;
    DBEdit *DBreceber;
    QLabel *LBpagar;
    DBEdit *DBpagar;
    PanelButton *BTbaixar;
    LabelButton *BTfechar;

    void BTbaixarClick();
    void BTfecharClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    void buildLayout();
    bool valueAccepted();
};

extern TFRbaixartitulo *FRbaixartitulo;
