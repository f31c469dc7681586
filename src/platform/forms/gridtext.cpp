/*
 * Folds a text by decomposing it, leaving out every combining mark and case-folding the rest, so
 * "Ç" becomes "c".
 */
#include "forms/gridtext.h"

namespace gridtext {

QString fold(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        switch (c.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            break;
        default:
            out += c;
        }
    }
    return out.toCaseFolded();
}

bool contains(const QString &cell, const QString &folded)
{
    // An empty typed text counts as contained in every cell.
    return folded.isEmpty() || fold(cell).contains(folded);
}

} // namespace gridtext
