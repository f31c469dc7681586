#pragma once
// The query window of the receivables, opened by "PROCURAR" of their posting window.
#include "postings/postingquerywindow.h"

class TFRconsultacontasrec : public PostingQueryWindow {
    Q_OBJECT
public:
    explicit TFRconsultacontasrec(QWidget *parent = nullptr);
};

extern TFRconsultacontasrec *FRconsultacontasrec;
