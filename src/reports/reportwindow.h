#pragma once
// The frame every report window shares: a borderless 640 × 530 window with its title label
// and close icon, the period fields medtini and medtfim (the current month at every show),
// the "Visualizar Relatório" button, Enter moving to the next control, and the steps a
// print is made of (parameter memos by name, dates read from the period fields, the modal
// preview). A report window derives from it, lays its own controls out in the free band
// between the period and the print button, and implements BTimprimirClick.
#include "forms/form.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class LabelButton;
class MaskDateEdit;
class QLabel;

namespace db {
class Dataset;
class ReadOnlyQuery;
}
namespace report {
class Report;
}

class ReportWindow : public Form {
    Q_OBJECT
public:
    // `title` is the text of Label2.
    explicit ReportWindow(const QString &title, QWidget *parent = nullptr);

    QLabel *Label2;
    LabelButton *BTfechar;
    QLabel *Label3; // "Data Inicial"
    MaskDateEdit *medtini;
    QLabel *Label4; // "Data Final"
    MaskDateEdit *medtfim;
    LabelButton *BTimprimir;

    void BTfecharClick();
    virtual void BTimprimirClick() = 0;

    // Where a window's own controls go (in pixels of the window's body).
    static constexpr int kFreeTop = 150;
    static constexpr int kFreeBottom = 420;
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 530;

protected:
    // Left 295, Top 100.
    void FormCreate() override;
    // The default period. Windows that add to their show call this first.
    void FormShow() override;
    // A closed window gives back what its last print held (see releasePrint).
    void hideEvent(QHideEvent *event) override;
    // Drops the prepared pages and the rows of the last print: a whole-period report holds
    // thousands of pages, and nothing reads them once the window is closed.
    virtual void releasePrint() {}

    // The period fields read as dates at this moment; raise tavarel::ConversionError when
    // the text is not a date (the print then stops there).
    QDate periodStart() const;
    QDate periodEnd() const;

    // Fills the parameter memos: each (name, text) in order, found by name without regard
    // to case; a name the template lacks is skipped.
    static void setParameters(report::Report &report, const QList<QPair<QString, QString>> &values);
    // A template compiled into the program (":/reports/..."), loaded afresh.
    static std::unique_ptr<report::Report> loadTemplate(const QString &resourcePath);
    // Prepares the report afresh and shows the modal preview over this window.
    void preview(report::Report &report);

    // A read-only query of this window on the shared connection.
    db::ReadOnlyQuery *makeQuery(const QString &name);
    // Closes the query and writes its SQL anew, one line at a time.
    static void rewriteSql(db::Dataset &query, const QStringList &lines);
    // A float column of the query's current row; an empty sum reads as 0.
    static double floatOf(db::Dataset &query, const QString &column);

    // A label button in the report windows' look: white bold text on the menu highlight.
    LabelButton *makeActionButton(const QString &caption, const QString &objectName, int pointSize);

private:
    void buildFrame(const QString &title);
};
