#include "report/fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>

namespace report {

namespace {

constexpr double kMeasureDpi = 1200;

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

double textHeightMm(const Style &style, const QString &text, double widthMm)
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        const int dpm = int(kMeasureDpi / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    const double pxPerMm = kMeasureDpi / 25.4;
    const QFont font = reportFont(style, pxPerMm, &device);
    const QFontMetricsF fm(font, &device);
    const double innerWidth = std::max(1.0, (widthMm - 2 * kPaddingX) * pxPerMm);
    const int flags = style.wordWrap ? Qt::TextWordWrap : 0;
    const QRectF box = fm.boundingRect(QRectF(0, 0, innerWidth, 1e7), flags,
                                       text.isEmpty() ? QStringLiteral(" ") : text);
    return box.height() / pxPerMm + 2 * kPaddingY;
}

} // namespace report
