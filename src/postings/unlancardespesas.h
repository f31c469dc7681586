#pragma once
// The posting window of expenses: money out, entered settled.
#include "postings/postingwindow.h"

class TFRlancardespesas : public PostingWindow {
    Q_OBJECT
public:
    explicit TFRlancardespesas(QWidget *parent = nullptr);

    DBEdit *const DBsaida;
    LabelButton *const BTestornar;
};

extern TFRlancardespesas *FRlancardespesas;
