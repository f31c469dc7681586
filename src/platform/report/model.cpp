/*
 * Implements the template's lookups and edits. The finders walk bands in page order and each
 * band's memos in order. The setters all go through findMemo, so an unknown name makes them return
 * false and change nothing. Data views are kept as plain pointers for prepare() to read.
 */
#include "report/model.h"

#include "report/dataview.h"
#include "report/prepared.h"

namespace report {

QColor colorFromNumber(qint64 value)
{
    // Named system values are checked before the range test: all but the two "none" values are
    // negative and would otherwise be rejected.
    switch (value) {
    case 536870911: // clNone
    case 536870912: // clDefault
        return QColor();
    case -16777213: // the fill some old templates use for headings and boxes
        return QColor(0xBF, 0xCD, 0xDB);
    case -16777201: // clBtnFace
        return QColor(0xF0, 0xF0, 0xF0);
    case -16777211: // clWindow
        return QColor(Qt::white);
    case -16777208: // clWindowText
        return QColor(Qt::black);
    default:
        break;
    }
    // Only 0 to 0xFFFFFF are left to read as $BBGGRR; for example 255 gives pure red (255, 0, 0)
    // and 16711680 (0xFF0000) gives pure blue.
    if (value < 0 || value > 0xFFFFFF)
        throw TemplateError(QStringLiteral("Cor desconhecida no modelo de relatório: %1").arg(value));
    // $BBGGRR: red is the low byte.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

Report::Report() = default;
Report::~Report() = default;

Memo *Report::findMemo(const QString &memoName)
{
    // Delegates to the const overload; casting the result back is sound because this object is not
    // const here.
    return const_cast<Memo *>(static_cast<const Report *>(this)->findMemo(memoName));
}

const Memo *Report::findMemo(const QString &memoName) const
{
    // When names are duplicated, the first memo in band order wins.
    for (const Band &band : bands)
        for (const Memo &memo : band.memos)
            if (memo.name.compare(memoName, Qt::CaseInsensitive) == 0)
                return &memo;
    return nullptr;
}

Band *Report::findBand(const QString &bandName)
{
    return const_cast<Band *>(static_cast<const Report *>(this)->findBand(bandName));
}

const Band *Report::findBand(const QString &bandName) const
{
    for (const Band &band : bands)
        if (band.name.compare(bandName, Qt::CaseInsensitive) == 0)
            return &band;
    return nullptr;
}

bool Report::setMemoText(const QString &memoName, const QString &text)
{
    Memo *memo = findMemo(memoName);
    if (!memo)
        return false;
    memo->text = text;
    // Cleared so that brackets in a window's value print as they are and are not read as
    // expressions.
    memo->allowExpressions = false;
    return true;
}

bool Report::setMemoExpression(const QString &memoName, const QString &text)
{
    Memo *memo = findMemo(memoName);
    if (!memo)
        return false;
    memo->text = text;
    memo->allowExpressions = true;
    return true;
}

bool Report::setMemoDataField(const QString &memoName, const QString &dataField,
                              const QString &dataSet)
{
    Memo *memo = findMemo(memoName);
    if (!memo)
        return false;
    memo->dataField = dataField;
    // The memo's text is left as it was; only the binding changes.
    if (!dataSet.isEmpty())
        memo->dataSet = dataSet;
    return true;
}

void Report::addDataView(DataView *view)
{
    // Null pointers are skipped, but the same view added twice is kept twice.
    if (view)
        m_views.push_back(view);
}

void Report::clearDataViews()
{
    // Only the list is cleared; a result already prepared stays available.
    m_views.clear();
}

} // namespace report
