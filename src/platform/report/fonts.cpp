#include "report/fonts.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QThread>

namespace report {

namespace {

bool installed(const QString &family)
{
    static const QStringList families = QFontDatabase::families();
    return families.contains(family, Qt::CaseInsensitive);
}

} // namespace

QString resolveFontFamily(const QString &templateFamily)
{
    static const struct {
        const char *from;
        const char *to;
    } metricTwins[] = {
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Tahoma", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    for (const auto &twin : metricTwins) {
        if (templateFamily.compare(QLatin1String(twin.from), Qt::CaseInsensitive) == 0) {
            const QString to = QLatin1String(twin.to);
            return installed(to) ? to : templateFamily;
        }
    }
    return templateFamily;
}

QFont reportFont(const Style &style, double pxPerMm, const QPaintDevice *device)
{
    QFont font(resolveFontFamily(style.fontName));
    // Qt turns points into pixels at the device's resolution; scale so that the text has
    // its size in millimetres whatever the zoom.
    const double deviceDpi = device ? device->logicalDpiY() : 72.0;
    font.setPointSizeF(style.fontSize * pxPerMm * 25.4 / deviceDpi);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    // Unhinted outlines scale linearly, so line breaks agree between screen, paper and PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

namespace {

// A style's font measured at the measuring resolution.
struct Measure {
    explicit Measure(const Style &style) : fm(reportFont(style, kMeasureDpi / 25.4, &measureDevice()), &measureDevice()) {}
    QFontMetricsF fm;
    // The height of one line of digits, once known: a number never wraps (no line break
    // falls between digits) and every line of one font is as tall as the next.
    double digitLinePx = -1;
};

// Reports repeat a handful of fonts over many thousands of items, and a QFont with its
// metrics costs far more to build than the measuring itself: on the main thread (where
// reports are laid out) each font is built once and kept for the program's life, never
// destroyed after the application object that fonts belong to. Other threads build their
// own each time: a font's engine is bound to the thread that uses it.
class MeasureFonts {
public:
    Measure &of(const Style &style)
    {
        for (auto &entry : m_entries)
            if (entry.first.matches(style))
                return entry.second;
        m_entries.emplace_back(Key{style.fontName, style.fontSize, style.bold, style.italic, style.underline},
                               Measure(style));
        return m_entries.back().second;
    }

private:
    struct Key {
        QString name;
        double size;
        bool bold, italic, underline;
        bool matches(const Style &s) const
        {
            return size == s.fontSize && bold == s.bold && italic == s.italic && underline == s.underline
                   && name == s.fontName;
        }
    };
    std::deque<std::pair<Key, Measure>> m_entries; // references stay valid as it grows
};

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Calls f with the measure of the style's font.
template <typename F>
auto withMeasure(const Style &style, F &&f)
{
    if (onMainThread()) {
        static auto &fonts = *new MeasureFonts;
        return f(fonts.of(style));
    }
    Measure m(style);
    return f(m);
}

} // namespace

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

double textHeightMm(const Style &style, const QString &text, double widthMm)
{
    const double pxPerMm = kMeasureDpi / 25.4;
    const double innerWidth = std::max(1.0, (widthMm - 2 * kPaddingX) * pxPerMm);
    const int flags = style.wordWrap ? Qt::TextWordWrap : 0;
    const double heightPx = withMeasure(style, [&](Measure &m) {
        auto measured = [&](const QString &t) { return m.fm.boundingRect(QRectF(0, 0, innerWidth, 1e7), flags, t).height(); };
        if (allDigits(text)) {
            if (m.digitLinePx < 0)
                m.digitLinePx = measured(QStringLiteral("0"));
            return m.digitLinePx;
        }
        return measured(text.isEmpty() ? QStringLiteral(" ") : text);
    });
    return heightPx / pxPerMm + 2 * kPaddingY;
}

QString visibleLine(const Style &style, const QString &line, double widthMm)
{
    const double pxPerMm = kMeasureDpi / 25.4;
    const double room = (widthMm - 2 * kPaddingX) * pxPerMm;
    return withMeasure(style, [&](const Measure &m) {
        const QFontMetricsF &fm = m.fm;
        if (fm.horizontalAdvance(line) <= room)
            return line;
        // Drop characters from the side the alignment lets run out of the frame.
        int from = 0;
        int count = int(line.size());
        while (count > 0 && fm.horizontalAdvance(line.mid(from, count)) > room) {
            --count;
            if (style.hAlign == HAlign::Right || (style.hAlign == HAlign::Center && count % 2 == 0))
                ++from;
        }
        return line.mid(from, count);
    });
}

} // namespace report
