#include "report/fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>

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

double textHeightMm(const Style &style, const QString &text, double widthMm)
{
    const QImage &device = measureDevice();
    const double pxPerMm = kMeasureDpi / 25.4;
    const QFont font = reportFont(style, pxPerMm, &device);
    const QFontMetricsF fm(font, &device);
    const double innerWidth = std::max(1.0, (widthMm - 2 * kPaddingX) * pxPerMm);
    const int flags = style.wordWrap ? Qt::TextWordWrap : 0;
    const QRectF box = fm.boundingRect(QRectF(0, 0, innerWidth, 1e7), flags,
                                       text.isEmpty() ? QStringLiteral(" ") : text);
    return box.height() / pxPerMm + 2 * kPaddingY;
}

QString visibleLine(const Style &style, const QString &line, double widthMm)
{
    const double pxPerMm = kMeasureDpi / 25.4;
    // Reports repeat a handful of fonts over many items: measure each font once. Kept for the
    // program's life, never destroyed after the application object that fonts belong to.
    static auto &metrics = *new QHash<QString, QFontMetricsF>;
    const QString fontKey = QStringLiteral("%1|%2|%3|%4|%5")
                                .arg(style.fontName)
                                .arg(style.fontSize)
                                .arg(style.bold)
                                .arg(style.italic)
                                .arg(style.underline);
    auto found = metrics.constFind(fontKey);
    if (found == metrics.constEnd())
        found = metrics.insert(fontKey, QFontMetricsF(reportFont(style, pxPerMm, &measureDevice()), &measureDevice()));
    const QFontMetricsF &fm = *found;
    const double room = (widthMm - 2 * kPaddingX) * pxPerMm;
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
}

} // namespace report
