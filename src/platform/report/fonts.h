#pragma once
// Report fonts. Templates name Arial; Liberation Sans has the same metrics and is installed
// with the program, so a report lays out the same on every machine.
#include "report/model.h"

#include <QFont>
#include <QString>
#include <deque>
#include <utility>

class QImage;
class QPaintDevice;

namespace report {

QString resolveFontFamily(const QString &templateFamily);

// The memo's font for drawing at pxPerMm device pixels per millimetre on `device`
// (the device's own resolution decides how Qt turns points into pixels).
QFont reportFont(const Style &style, double pxPerMm, const QPaintDevice *device);

// Text is measured, and the PDF drawn, at this resolution: line breaks agree everywhere.
constexpr int kMeasureDpi = 1200;
// A device of that resolution to size fonts for (no painting on it); safe on any thread.
const QImage &measureDevice();

// What a renderer builds for each report font (the QFont itself, the PDF's text placer), kept
// and found again by style: a long report repeats a handful of styles on thousands of pages,
// and the items of one memo share theirs.
template <typename T>
class PerFont {
public:
    // What was built for `style`'s font, made by `make()` the first time.
    template <typename Make>
    T &of(const Style &style, Make &&make)
    {
        if (&style == m_lastStyle)
            return *m_last;
        m_lastStyle = &style;
        const Key key{style.fontName, style.fontSize, style.bold, style.italic, style.underline};
        for (auto &entry : m_entries)
            if (entry.first == key)
                return *(m_last = &entry.second);
        m_entries.emplace_back(key, make());
        return *(m_last = &m_entries.back().second);
    }

private:
    struct Key {
        QString name;
        double size;
        bool bold, italic, underline;
        bool operator==(const Key &o) const
        {
            return size == o.size && bold == o.bold && italic == o.italic && underline == o.underline
                   && name == o.name;
        }
    };
    std::deque<std::pair<Key, T>> m_entries; // stays put as it grows
    const Style *m_lastStyle = nullptr;
    T *m_last = nullptr;
};

// Height in mm that the text needs inside the memo's width (padding included).
double textHeightMm(const Style &style, const QString &text, double widthMm);

// Whether the text is made of digits alone: such a text needs one line of the font's height
// whatever the digits, so its height is measured once.
bool allDigits(const QString &text);

// The part of one line that a memo `widthMm` wide shows when its text does not wrap: the
// whole characters that fit inside the padding, from the side its alignment anchors (the
// start when left-aligned, the end when right-aligned, the middle when centred).
QString visibleLine(const Style &style, const QString &line, double widthMm);

} // namespace report
