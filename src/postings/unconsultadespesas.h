#pragma once
// The query window of the expenses, opened by "PROCURAR" of their posting window.
#include "postings/postingquerywindow.h"

class TFRconsultadespesas : public PostingQueryWindow {
    Q_OBJECT
public:
    explicit TFRconsultadespesas(QWidget *parent = nullptr);
};

extern TFRconsultadespesas *FRconsultadespesas;
