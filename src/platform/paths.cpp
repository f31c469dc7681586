#include "paths.h"

#include <QDir>

namespace {
QString &rootOverride()
{
    static QString value;
    return value;
}
} // namespace

namespace AppPaths {

QString root()
{
    if (!rootOverride().isEmpty())
        return rootOverride();
#ifdef Q_OS_WIN
    return QStringLiteral("C:/Tavarel");
#else
    return QDir::homePath() + QStringLiteral("/Tavarel");
#endif
}

void setRoot(const QString &folder) { rootOverride() = folder; }
QString databaseFile() { return root() + QStringLiteral("/BASEDADOS.FDB"); }
QString backupDir() { return root() + QStringLiteral("/BKP"); }
QString manualDir() { return root() + QStringLiteral("/Manual"); }

void ensureFolders()
{
    QDir().mkpath(root());
    QDir().mkpath(backupDir());
    QDir().mkpath(manualDir());
}

} // namespace AppPaths
