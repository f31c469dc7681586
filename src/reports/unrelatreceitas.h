#pragma once
// The revenues report: settled ordinary postings with money in.
#include "reports/listingreportwindow.h"

class TFRrelatreceitas : public ListingReportWindow {
    Q_OBJECT
public:
    explicit TFRrelatreceitas(QWidget *parent = nullptr);
};

extern TFRrelatreceitas *FRrelatreceitas;
