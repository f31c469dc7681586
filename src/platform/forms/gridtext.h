#pragma once
// How a grid's find and quick filter compare what the user typed with a cell as it is shown:
// case and accents are ignored, so "acao" finds "AÇÃO" and "JOSE" finds "José".
#include <QString>

namespace gridtext {

// The text with its accents dropped (decomposed, combining marks left out) and its case folded.
QString fold(const QString &text);
// Whether the cell's text contains the typed text; `folded` went through fold() already.
bool contains(const QString &cell, const QString &folded);

} // namespace gridtext
