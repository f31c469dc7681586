#pragma once
// Where the program keeps its data: one root folder holding the database file, the backup
// folder and the manual folder. The root is ~/Tavarel; tests point it elsewhere.
#include <QString>

namespace AppPaths {

QString root(); // empty when the user has no home folder (HOME unset)
void setRoot(const QString &folder);
QString databaseFile(); // <root>/BASEDADOS.FDB
QString backupDir();    // <root>/BKP
QString manualDir();    // <root>/Manual
// Creates the root, BKP and Manual folders if missing. Raises tavarel::Error saying why
// when it cannot, or when there is no home folder to put the root in.
void ensureFolders();

} // namespace AppPaths
