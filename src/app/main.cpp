#include "core/undatamodule1.h"
#include "db/connection.h"
#include "error.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    db::Connection::prepareEngineEnvironment();
    QApplication app(argc, argv);
    try {
        DataModule1 = new TDataModule1(&app);
    } catch (const tavarel::Error &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Tavarel"), e.message());
        return 1;
    }
    return 0;
}
