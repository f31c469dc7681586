#pragma once
// Where the program keeps its data: one root folder holding the database file, the backup
// folder and the manual folder. The root is ~/Tavarel; tests point it elsewhere.
#include <QString>

namespace AppPaths {

QString root();
void setRoot(const QString &folder);
QString databaseFile(); // <root>/BASEDADOS.FDB
QString backupDir();    // <root>/BKP
QString manualDir();    // <root>/Manual
// Creates the root, BKP and Manual folders if missing.
void ensureFolders();

} // namespace AppPaths
