#pragma once
// Report fonts. Templates name Arial; Liberation Sans has the same metrics and is installed
// with the program, so a report lays out the same on every machine.
#include "report/model.h"

#include <QFont>
#include <QString>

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

// Height in mm that the text needs inside the memo's width (padding included).
double textHeightMm(const Style &style, const QString &text, double widthMm);

// The part of one line that a memo `widthMm` wide shows when its text does not wrap: the
// whole characters that fit inside the padding, from the side its alignment anchors (the
// start when left-aligned, the end when right-aligned, the middle when centred).
QString visibleLine(const Style &style, const QString &line, double widthMm);

} // namespace report
