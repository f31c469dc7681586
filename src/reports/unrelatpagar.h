#pragma once
// The payables report: open ordinary postings with money out.
#include "reports/listingreportwindow.h"

class TFRrelatpagar : public ListingReportWindow {
    Q_OBJECT
public:
    explicit TFRrelatpagar(QWidget *parent = nullptr);
};

extern TFRrelatpagar *FRrelatpagar;
