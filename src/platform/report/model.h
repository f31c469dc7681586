#pragma once
// A report template: one page setup and the bands, each holding its memos (text objects).
// Positions and sizes are millimetres; a memo's position is relative to its band.
// Windows load a template, fill its parameter memos by name, attach their data views and
// prepare it (prepare.h) before showing the preview.
#include "error.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

namespace report {

class DataView;
struct PreparedReport;

// A template that cannot be read or refers to something that is not there.
class TemplateError : public tavarel::Error {
public:
    using Error::Error;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8,
                 FrameAll = 15 };

// How a memo looks; copied onto every item it prints.
struct Style {
    QString fontName = QStringLiteral("Arial");
    double fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor fontColor = Qt::black;
    QColor fill;          // invalid: transparent
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    int frame = FrameNone; // FrameSide flags
    bool thickFrame = false;
    bool wordWrap = true;

    double frameWidthMm() const { return thickFrame ? 0.6 : 0.2; }
};

// Inner gap between a memo's edge and its text (the old designer's 2 × 1 pixels).
constexpr double kPaddingX = 0.5;
constexpr double kPaddingY = 0.25;

struct Memo {
    QString name;
    QRectF rect;  // mm, relative to the band's top-left corner
    QString text; // may hold [expressions]
    bool allowExpressions = true; // false once a window has put a plain value in it
    QString dataSet;   // bound field: the dataset's user name ...
    QString dataField; // ... and the field; the memo then prints the field's value
    QString displayFormat; // "%2.2n", "dd.mm.yyyy"; empty: the value's own text
    bool stretch = false;  // grows downward to fit its text
    Style style;
};

enum class BandType { ReportTitle, GroupHeader, MasterData, GroupFooter, ReportSummary };

struct Band {
    BandType type = BandType::MasterData;
    QString name;
    double height = 0;   // mm
    QString condition;   // group headers: the expression whose change starts a group
    QString dataSet;     // master data: the dataset's user name
    std::vector<Memo> memos;
};

struct PageSetup {
    static constexpr double kLetterWidth = 215.9;
    static constexpr double kLetterHeight = 279.4;

    double width = kLetterWidth; // mm, as oriented (landscape: the long side)
    double height = kLetterHeight;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;

    bool landscape() const { return width > height; }
    double contentWidth() const { return width - marginLeft - marginRight; }
};

// The old platform's colour numbers: $BBGGRR as a decimal integer, with a few negative
// system colours. Returns an invalid colour for "none"; raises TemplateError otherwise.
QColor colorFromNumber(qint64 value);

class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString name;         // the template's name
    QString documentName; // suggested name of exported files
    PageSetup page;
    std::vector<Band> bands;

    // Names are matched without regard to case; nullptr when there is none.
    Memo *findMemo(const QString &memoName);
    const Memo *findMemo(const QString &memoName) const;
    Band *findBand(const QString &bandName);
    const Band *findBand(const QString &bandName) const;

    // A parameter memo: its whole text becomes `text`, printed as it is (brackets in it are
    // not expressions). Returns false, and does nothing, when there is no memo of that name.
    bool setMemoText(const QString &memoName, const QString &text);
    // A memo's text replaced by one that may hold [expressions] (e.g. a sum of another field).
    bool setMemoExpression(const QString &memoName, const QString &text);
    // Binds a memo to a field (dataSet empty: keep the memo's dataset).
    bool setMemoDataField(const QString &memoName, const QString &dataField,
                          const QString &dataSet = QString());

    // Data the expressions read, found by user name. Not owned; they must outlive prepare().
    void addDataView(DataView *view);
    void clearDataViews();
    const std::vector<DataView *> &dataViews() const { return m_views; }

    // Lays the report out afresh over the data views (the previous result is dropped).
    // Raises TemplateError for an expression, dataset, field or band that is not there.
    void prepare();
    // The last prepared result; null before the first prepare().
    std::shared_ptr<const PreparedReport> prepared() const { return m_prepared; }
    void clearPrepared() { m_prepared.reset(); }

private:
    std::vector<DataView *> m_views;
    std::shared_ptr<const PreparedReport> m_prepared;
};

} // namespace report
