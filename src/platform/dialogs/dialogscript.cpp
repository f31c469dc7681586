/*
 * Implements the test script. The constructor copies the hooks in force and replaces each one with
 * a lambda that records an Event and, where a reply is needed, takes the next scripted answer,
 * driver or path from the front of its queue. Running out of script is never fatal: a neutral
 * reply is given and the lapse is added to m_problems. The lambdas capture this, and the
 * destructor copies the saved hooks back, so the object must outlive every call that can reach
 * them.
 */
#include "dialogs/dialogscript.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace dialogs {

// m_saved is copied in the initializer list, before the body replaces the members, so it holds the
// hooks that were in force.
ScopedDialogScript::ScopedDialogScript() : m_saved(hooks())
{
    Hooks &h = hooks();
    h.message = [this](const QString &text) { m_events << Event{Kind::Message, text}; };
    h.information = [this](const QString &text) { m_events << Event{Kind::Information, text}; };
    h.error = [this](const QString &text) { m_events << Event{Kind::Error, text}; };
    // With no answer left the question is answered No, as closing the real box would.
    h.question = [this](const QString &text) {
        m_events << Event{Kind::Question, text};
        if (m_answers.isEmpty()) {
            m_problems << QStringLiteral("question without an answer: %1").arg(text);
            return false;
        }
        return m_answers.takeFirst();
    };
    h.openDocument = [this](const QString &target) {
        m_events << Event{Kind::OpenDocument, target};
        // The target is only recorded and nothing is handed to the desktop; the result reports
        // success unless refuseOpens was called.
        return !m_refuseOpens;
    };
    h.saveFileName = [this](QWidget *, const QString &caption, const QString &, const QString &) {
        m_events << Event{Kind::SaveFile, caption};
        if (m_paths.isEmpty()) {
            m_problems << QStringLiteral("save dialog without a path: %1").arg(caption);
            return QString();
        }
        return m_paths.takeFirst();
    };
    h.modal = [this](QDialog *window) { return runModal(window); };
    h.beep = [this] { ++m_beeps; };
    h.quit = [this] { m_events << Event{Kind::Quit, QString()}; };
}

ScopedDialogScript::~ScopedDialogScript() { hooks() = m_saved; }

void ScopedDialogScript::answer(bool yes) { m_answers << yes; }
void ScopedDialogScript::drive(Driver driver) { m_drivers << std::move(driver); }
void ScopedDialogScript::saveAs(const QString &path) { m_paths << path; }

QStringList ScopedDialogScript::texts(Kind kind) const
{
    QStringList out;
    for (const Event &e : m_events)
        if (e.kind == kind)
            out << e.text;
    return out;
}

void ScopedDialogScript::clear()
{
    m_events.clear();
    m_problems.clear();
    m_beeps = 0;
}

int ScopedDialogScript::unusedScript() const
{
    // A nonzero count means the test scripted more answers, drivers or paths than the code asked
    // for.
    return int(m_answers.size() + m_drivers.size() + m_paths.size());
}

int ScopedDialogScript::runModal(QDialog *window)
{
    const QString name = QString::fromLatin1(window->metaObject()->className());
    m_events << Event{Kind::Modal, name};
    if (m_drivers.isEmpty()) {
        m_problems << QStringLiteral("modal window without a driver: %1").arg(name);
        return QDialog::Rejected;
    }
    const Driver driver = m_drivers.takeFirst();
    QPointer<QWidget> opener = QApplication::activeWindow();
    // QPointer notices if the driver deletes the window, so the checks below never touch a freed
    // object.
    QPointer<QDialog> shown = window;
    // The result starts at Rejected, so a driver that only closes the window reports Rejected.
    window->setResult(QDialog::Rejected);
    window->show();
    QApplication::setActiveWindow(window);
    // A modal loop would run what the opening deferred (focus handlers) before any input.
    QCoreApplication::processEvents();
    if (driver)
        driver(window);
    if (shown && shown->isVisible()) {
        m_problems << QStringLiteral("window left open by its driver: %1").arg(name);
        shown->close();
    }
    if (opener)
        QApplication::setActiveWindow(opener);
    // A window that the driver deleted counts as Rejected.
    return shown ? shown->result() : int(QDialog::Rejected);
}

} // namespace dialogs
