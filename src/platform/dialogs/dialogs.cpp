/*
 * Implements the user-facing dialog calls on top of one process-wide Hooks record. Each public
 * function forwards to the hook in force, and defaultHooks fills that record with real message
 * boxes, the desktop shell, the file dialog, the beep and the quit request. The record is built on
 * the first call to hooks() and can be replaced member by member afterwards, which is why callers
 * go through these functions instead of holding a hook. openDocument adds its own message when the
 * open hook fails, sent through the message hook as well.
 */
#include "dialogs/dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QUrl>

namespace dialogs {

namespace {

QString windowTitle()
{
    const QString name = QGuiApplication::applicationDisplayName();
    // An empty display name falls back to a fixed title, so the box never shows a blank caption.
    return name.isEmpty() ? QStringLiteral("Tavarel") : name;
}

// The button texts are set by hand as well: the translation file may be missing, and the
// users must read "Sim", "Não" and "OK" whatever happens.
void runBox(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, QApplication::activeWindow());
    // The single button is both default and escape, so Enter, Esc and closing the window all end
    // the box the same way.
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

bool runQuestion(const QString &text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmação"), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton *yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no); // closing the box answers No
    box.exec();
    // Esc and closing the window select the Não button, so only an actual choice of Sim returns
    // true.
    return box.clickedButton() == yes;
}

bool isWebAddress(const QString &target)
{
    // StrictMode rejects loosely formed text, and only the http and https schemes count; anything
    // else, including a valid address with another scheme, is treated as a local path.
    const QUrl url = QUrl(target, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

bool openTarget(const QString &target)
{
    return QDesktopServices::openUrl(isWebAddress(target)
                                         ? QUrl(target, QUrl::StrictMode)
                                         : QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()));
}

} // namespace

Hooks defaultHooks()
{
    Hooks h;
    h.message = [](const QString &text) { runBox(QMessageBox::NoIcon, windowTitle(), text); };
    h.question = runQuestion;
    h.information = [](const QString &text) {
        runBox(QMessageBox::Information, QStringLiteral("Informação"), text);
    };
    h.error = [](const QString &text) { runBox(QMessageBox::Critical, QStringLiteral("Erro"), text); };
    h.openDocument = openTarget;
    h.saveFileName = [](QWidget *parent, const QString &caption, const QString &dir, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, dir, filter);
    };
    h.modal = [](QDialog *dialog) { return dialog->exec(); };
    h.beep = [] { QApplication::beep(); };
    h.quit = [] { QApplication::quit(); };
    return h;
}

Hooks &hooks()
{
    // Built from defaultHooks on the first call only; assignments to its members then last for the
    // rest of the process unless something puts them back.
    static Hooks current = defaultHooks();
    return current;
}

void showMessage(const QString &text) { hooks().message(text); }
bool askYesNo(const QString &text) { return hooks().question(text); }
void showInformation(const QString &text) { hooks().information(text); }
void showError(const QString &text) { hooks().error(text); }
bool openDocument(const QString &target)
{
    // Without a program for it the desktop opens nothing and says why only on stderr,
    // where the user never looks.
    if (hooks().openDocument(target))
        return true;
    // Goes through showMessage, so a replaced message hook receives this text too.
    showMessage(notOpenedText(target));
    return false;
}

QString notOpenedText(const QString &target)
{
    if (isWebAddress(target))
        return QStringLiteral("Não foi possível abrir o endereço %1: nenhum programa deste computador "
                              "conseguiu abri-lo.")
            .arg(target);
    const QString path = QDir::toNativeSeparators(target);
    // Anything that is not an existing file, including a path that does not exist, is described as
    // a folder.
    if (QFileInfo(target).isFile())
        return QStringLiteral("Não foi possível abrir o arquivo %1: nenhum programa deste computador "
                              "conseguiu abri-lo.")
            .arg(path);
    return QStringLiteral("Não foi possível abrir a pasta %1: nenhum programa deste computador "
                          "conseguiu abri-la.")
        .arg(path);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return hooks().saveFileName(parent, caption, dir, filter);
}

int execModal(QDialog *dialog) { return hooks().modal(dialog); }
void beep() { hooks().beep(); }
void quitApplication() { hooks().quit(); }

bool installPortugueseTranslations()
{
    // Parented to the application object, which frees it along with itself; on a failed load it is
    // deleted at once because it will never be installed.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_pt_BR"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace dialogs
