#pragma once
// The receivables report: open ordinary postings with money in.
#include "reports/listingreportwindow.h"

class TFRrelatreceber : public ListingReportWindow {
    Q_OBJECT
public:
    explicit TFRrelatreceber(QWidget *parent = nullptr);
};

extern TFRrelatreceber *FRrelatreceber;
