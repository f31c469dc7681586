#pragma once
// The account-movements report: the settled postings of one account in a period, landscape,
// with the account's balance before the period and its final balance. The account is
// chosen by name from the shared accounts list, preselected on its current row.
#include "reports/reportwindow.h"

#include <memory>

class DBLookupCombo;

namespace report {
class DatasetView;
}

class TFRrelatcaixa : public ReportWindow {
    Q_OBJECT
public:
    explicit TFRrelatcaixa(QWidget *parent = nullptr);
    ~TFRrelatcaixa() override;

    QLabel *Label1; // "Escolha a Conta para o Relatório"
    DBLookupCombo *DBcontas;

    db::ReadOnlyQuery *QRsaldoanterior;
    db::ReadOnlyQuery *qrtotal2;
    db::ReadOnlyQuery *ibqRelatorio;
    std::unique_ptr<report::DatasetView> frxDBDataset1;
    std::unique_ptr<report::Report> frpRelatorio;

    void BTimprimirClick() override;

protected:
    // The default period, the account of the shared list's current row, the focus to it.
    void FormShow() override;
    void releasePrint() override;

private:
    void buildLayout();
};

extern TFRrelatcaixa *FRrelatcaixa;
