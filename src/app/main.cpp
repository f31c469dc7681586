#include "app/startup.h"
#include "core/unusuario.h"
#include "db/connection.h"
#include "dialogs/dialogs.h"
#include "error.h"
#include "termination.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    termination::blockSignals();
    // The engine's lock folder must be set before the first connection.
    db::Connection::prepareEngineEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavarel"));
    dialogs::installPortugueseTranslations();
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    termination::quitOnSignals();
    try {
        startup::createAll();
    } catch (const tavarel::Error &e) {
        startup::destroyAll(); // whatever was made, the database among it, is closed first
        // Also on the terminal, for whoever started the program from one.
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        std::fflush(stderr);
        dialogs::showMessage(e.message());
        return 1;
    }
    // The login window is the main form: the message loop shows it first.
    FRusuario->show();
    const int code = termination::exec();
    startup::destroyAll(); // closes the datasets and detaches the database cleanly
    return code;
}
