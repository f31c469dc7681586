#pragma once
// A test's stand-in for the user at every dialog: while it lives, messages, errors and
// information boxes are recorded instead of shown, questions are answered from a script,
// modal windows are shown without a modal loop and handed to a driver function (which
// types, clicks and closes them), file dialogs answer from a script, beeps are counted,
// folders and addresses to open are recorded (and open, unless the script refuses them), and
// a request to end the program is recorded (the test process goes on).
// Everything runs synchronously inside the call that asked; nothing waits.
#include "dialogs/dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

namespace dialogs {

class ScopedDialogScript {
public:
    enum class Kind { Message, Question, Information, Error, OpenDocument, SaveFile, Modal, Quit };
    struct Event {
        Kind kind;
        QString text; // the text asked or told, the target opened, or the modal window's class
    };
    using Driver = std::function<void(QDialog *window)>;

    ScopedDialogScript();  // installs the recording hooks
    ~ScopedDialogScript(); // puts back the hooks found at construction
    ScopedDialogScript(const ScopedDialogScript &) = delete;
    ScopedDialogScript &operator=(const ScopedDialogScript &) = delete;

    // Answers for the next questions, in order (true = "Sim").
    void answer(bool yes);
    // Drivers for the next modal shows, in order. A driver gets the window shown and active,
    // after the handlers deferred by its opening have run; it is expected to close it.
    void drive(Driver driver);
    // The path the next save dialog returns (empty: the user gave up).
    void saveAs(const QString &path);
    // From now on the desktop has no program to open folders, files or web addresses.
    void refuseOpens() { m_refuseOpens = true; }

    const QList<Event> &events() const { return m_events; }
    QStringList texts(Kind kind) const;
    QStringList messages() const { return texts(Kind::Message); }
    QStringList questions() const { return texts(Kind::Question); }
    QStringList informations() const { return texts(Kind::Information); }
    QStringList errors() const { return texts(Kind::Error); }
    int beeps() const { return m_beeps; }
    void clear(); // forgets what was recorded (not the pending script)

    // What went against the script: a question with no answer left (answered "Não"), a modal
    // show with no driver (not shown), a window its driver left open (closed), a save dialog
    // with no path. Empty when the test went as scripted.
    const QStringList &problems() const { return m_problems; }
    // Answers, drivers and paths that were never used.
    int unusedScript() const;

private:
    int runModal(QDialog *window);

    Hooks m_saved;
    QList<Event> m_events;
    QList<bool> m_answers;
    QList<Driver> m_drivers;
    QStringList m_paths;
    QStringList m_problems;
    int m_beeps = 0;
    bool m_refuseOpens = false;
};

} // namespace dialogs
