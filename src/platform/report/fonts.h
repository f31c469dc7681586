#pragma once
// Report fonts. Templates name Arial; Liberation Sans has the same metrics and is installed
// with the program, so a report lays out the same on every machine.
#include "report/model.h"

#include <QFont>
#include <QString>

class QPaintDevice;

namespace report {

QString resolveFontFamily(const QString &templateFamily);

// The memo's font for drawing at pxPerMm device pixels per millimetre on `device`
// (the device's own resolution decides how Qt turns points into pixels).
QFont reportFont(const Style &style, double pxPerMm, const QPaintDevice *device);

// Height in mm that the text needs inside the memo's width (padding included).
double textHeightMm(const Style &style, const QString &text, double widthMm);

} // namespace report
