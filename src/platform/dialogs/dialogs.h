#pragma once
// Everything that asks or tells the user something, or leaves the program for the desktop,
// goes through one replaceable hook: messages, the Yes/No question, the error display, the
// shell, the file dialog, the beep, every modal show and the request to end the program. The defaults do the real thing;
// tests swap them (see ScopedDialogScript) so that no dialog ever blocks a test run.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace dialogs {

struct Hooks {
    std::function<void(const QString &text)> message;     // plain message, one "OK"
    std::function<bool(const QString &text)> question;    // "Sim"/"Não"; true on Sim
    std::function<void(const QString &text)> information; // information icon, one "OK"
    std::function<void(const QString &text)> error;       // a failure no handler caught
    std::function<bool(const QString &target)> openDocument; // folder, file or web address
    std::function<QString(QWidget *parent, const QString &caption, const QString &dir,
                          const QString &filter)>
        saveFileName; // empty when the user gave up
    std::function<int(QDialog *dialog)> modal; // shows modally, returns the result code
    std::function<void()> beep;
    std::function<void()> quit; // asks the application to end: its windows close, the loop ends
};

// The hooks in force. Tests assign to the members and restore them afterwards.
Hooks &hooks();
// Hooks that do the real thing.
Hooks defaultHooks();

void showMessage(const QString &text);
bool askYesNo(const QString &text);
void showInformation(const QString &text);
void showError(const QString &text);
// Opens a folder (the file manager), a file or a web address (the browser) with the
// desktop's default program. When none could open it, the user is told so, naming it;
// returns whether it opened.
bool openDocument(const QString &target);
// What the user is told when nothing could open the target.
QString notOpenedText(const QString &target);
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                        const QString &filter = QString());
int execModal(QDialog *dialog);
void beep();
void quitApplication();

// Loads Qt's Brazilian Portuguese texts for its standard dialogs and buttons. Called once by
// main() after the application object exists; returns false when the file is missing.
bool installPortugueseTranslations();

} // namespace dialogs
