#pragma once
// Every modal step of the report preview goes through these function objects: showing the
// preview itself, asking where to save an export, the print dialog and messages to the
// user. The window layer points them at its own hooks, and tests replace them to drive the
// preview without blocking. The defaults run the ordinary Qt dialogs.
#include <functional>

class QDialog;
class QPrinter;
class QString;
class QWidget;

namespace report {

struct PreviewHooks {
    // Shows the dialog modally and returns its result.
    static std::function<int(QDialog &dialog)> showModal;
    // Asks for a file to write; an empty string when the user gives up.
    static std::function<QString(QWidget *parent, const QString &caption,
                                 const QString &suggestedPath, const QString &filter)>
        saveFileName;
    // Lets the user choose the printer and the pages; false when cancelled.
    static std::function<bool(QWidget *parent, QPrinter &printer, int pageCount)> printDialog;
    // Tells the user something (a failed export, a text not found).
    static std::function<void(QWidget *parent, const QString &text)> message;

    static void restoreDefaults();
};

} // namespace report
