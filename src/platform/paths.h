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
// Creates the root folder if missing, and the BKP and Manual folders inside it where it can.
// Raises tavarel::Error saying why when the root cannot be made, or when there is no home
// folder to put it in; a side folder that cannot be made is no error here.
void ensureFolders();

} // namespace AppPaths
