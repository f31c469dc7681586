#pragma once
// The query window of the revenues, opened by "PROCURAR" of their posting window.
#include "postings/postingquerywindow.h"

class TFRconsultareceitas : public PostingQueryWindow {
    Q_OBJECT
public:
    explicit TFRconsultareceitas(QWidget *parent = nullptr);
};

extern TFRconsultareceitas *FRconsultareceitas;
