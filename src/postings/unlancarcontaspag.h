#pragma once
// The posting window of payables: money out, entered open with their due date.
#include "postings/postingwindow.h"

class TFRlancarcontaspag : public PostingWindow {
    Q_OBJECT
public:
    explicit TFRlancarcontaspag(QWidget *parent = nullptr);

    DBEdit *const DBsaida;
    LabelButton *const BTbaixar;
};

extern TFRlancarcontaspag *FRlancarcontaspag;
