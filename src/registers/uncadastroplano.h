#pragma once
// The chart of accounts: plans ("Categoria") and, under each plan by its name, sub-plans
// ("Sub-Categoria"), added under unique names and deleted; never renamed.
#include "forms/form.h"

class DBGrid;
class Edit;
class LabelButton;
class PanelButton;

namespace db {
class ReadOnlyQuery;
}

class TFRcadastroplano : public Form {
    Q_OBJECT
public:
    explicit TFRcadastroplano(QWidget *parent = nullptr);

    LabelButton *BTfechar; // the title panel's close icon
    DBGrid *DBGrid2;       // plans
    DBGrid *DBGrid1;       // sub-plans of the current plan
    Edit *EDplano;
    PanelButton *BTnovoplano;
    PanelButton *BTexcluirplano;
    Edit *EDplano2;
    PanelButton *BTnovoplano2;
    PanelButton *BTexcluirplano2;
    db::ReadOnlyQuery *qrregistro;

    void DBGrid2CellClick();
    void BTnovoplanoClick();
    void BTexcluirplanoClick();
    void BTnovoplano2Click();
    void BTexcluirplano2Click();
    void BTfecharClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void buildLayout();
    void filtraplano();
    // How many rows the count query finds for the SQL and parameters.
    int contar(const QStringList &lines, const QList<QPair<QString, QVariant>> &params);
    bool temPlano();

    QString planoincluido; // the plan added last
};

extern TFRcadastroplano *FRcadastroplano;
