#pragma once
// The expenses report: settled ordinary postings with money out.
#include "reports/listingreportwindow.h"

class TFRrelatdespesas : public ListingReportWindow {
    Q_OBJECT
public:
    explicit TFRrelatdespesas(QWidget *parent = nullptr);
};

extern TFRrelatdespesas *FRrelatdespesas;
