#pragma once
// The posting window of receivables: money in, entered open with their due date.
#include "postings/postingwindow.h"

class TFRlancarcontasrec : public PostingWindow {
    Q_OBJECT
public:
    explicit TFRlancarcontasrec(QWidget *parent = nullptr);

    DBEdit *const DBentrada;
    LabelButton *const BTbaixar;
};

extern TFRlancarcontasrec *FRlancarcontasrec;
