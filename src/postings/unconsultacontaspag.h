#pragma once
// The query window of the payables, opened by "PROCURAR" of their posting window.
#include "postings/postingquerywindow.h"

class TFRconsultacontaspag : public PostingQueryWindow {
    Q_OBJECT
public:
    explicit TFRconsultacontaspag(QWidget *parent = nullptr);
};

extern TFRconsultacontaspag *FRconsultacontaspag;
