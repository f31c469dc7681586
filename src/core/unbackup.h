#pragma once
// The backup: copies the database file, with the database closed, into the backup folder
// under the day's name, and ends the program after a successful copy.
#include "forms/form.h"

#include <QDate>

class LabelButton;
class PanelButton;
class QLabel;
class QTabWidget;

class TFRbackup : public Form {
    Q_OBJECT
public:
    explicit TFRbackup(QWidget *parent = nullptr);

    LabelButton *Image2; // the title panel's close icon
    QTabWidget *PageControl1;
    PanelButton *BTfazerbackup;
    PanelButton *BTabrirpasta;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;

    void BTfazerbackupClick();
    void BTabrirpastaClick();
    void Image2Click();

    // The backup file of a day: "DADOS" + ddmmyy + ".GDB" in the backup folder, one per day.
    static QString backupFile(const QDate &day);

private:
    void buildLayout();
};

extern TFRbackup *FRbackup;
