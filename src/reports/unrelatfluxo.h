#pragma once
// The cash-flow forecast report: the current balance of every account, the open items due
// within the period day by day, the open items already due before it, and the final
// balance (current balance plus what falls due within the period).
#include "reports/reportwindow.h"

#include <memory>

namespace report {
class DatasetView;
}

class TFRrelatfluxo : public ReportWindow {
    Q_OBJECT
public:
    explicit TFRrelatfluxo(QWidget *parent = nullptr);
    ~TFRrelatfluxo() override;

    db::ReadOnlyQuery *QRsaldoanterior;
    db::ReadOnlyQuery *QRperiodoanterior;
    db::ReadOnlyQuery *QRmovimentoperiodo;
    db::ReadOnlyQuery *ibqRelatoriofluxo; // SQL kept with the window
    std::unique_ptr<report::DatasetView> DBrelatoriofluxo; // "frxDBDataset1"
    std::unique_ptr<report::Report> frpRelatoriofluxo;

    void BTimprimirClick() override;

protected:
    // The default period, then the focus to the start date.
    void FormShow() override;
    void releasePrint() override;
};

extern TFRrelatfluxo *FRrelatfluxo;
