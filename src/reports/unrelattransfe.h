#pragma once
// The transfers report: every transfer leg of a period (both legs of each transfer, of every
// account and company, settled or not) under the name of the company row current in the
// shared company dataset.
#include "reports/reportwindow.h"

#include <memory>

namespace report {
class DatasetView;
}

class TFRrelattransfe : public ReportWindow {
    Q_OBJECT
public:
    explicit TFRrelattransfe(QWidget *parent = nullptr);
    ~TFRrelattransfe() override;

    db::ReadOnlyQuery *ibqRelatorio; // SQL kept with the window
    std::unique_ptr<report::DatasetView> frxDBDataset1;
    std::unique_ptr<report::Report> frpRelatorio;

    void BTimprimirClick() override;

protected:
    // The default period, then the shared accounts re-read in order of name, the first
    // one current (the account-movements report preselects it next).
    void FormShow() override;
    void releasePrint() override;
};

extern TFRrelattransfe *FRrelattransfe;
