#pragma once
// The posting window of revenues: money in, entered settled.
#include "postings/postingwindow.h"

class TFRlancarreceitas : public PostingWindow {
    Q_OBJECT
public:
    explicit TFRlancarreceitas(QWidget *parent = nullptr);

    DBEdit *const DBentrada;
    LabelButton *const BTestornar;
};

extern TFRlancarreceitas *FRlancarreceitas;
