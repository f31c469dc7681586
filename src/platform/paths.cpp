#include "paths.h"

#include "error.h"
#include "oserror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {
QString &rootOverride()
{
    static QString value;
    return value;
}
// Like QDir::mkpath, but a failure says why.
void makeFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return;
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath())
        makeFolder(parent);
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) == 0)
        return;
    const int err = errno;
    if (err == EEXIST && QFileInfo(folder).isDir())
        return;
    throw tavarel::Error(QStringLiteral("Não foi possível preparar a pasta %1 para o banco de dados %2: %3.")
                             .arg(QDir::toNativeSeparators(folder),
                                  QDir::toNativeSeparators(AppPaths::databaseFile()),
                                  oserror::reason(err == EEXIST ? ENOTDIR : err)));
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
    // Not QDir::homePath(): without HOME it answers "/", and the data would go to /Tavarel.
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QString() : home + QStringLiteral("/Tavarel");
#endif
}

void setRoot(const QString &folder) { rootOverride() = folder; }
QString databaseFile() { return root() + QStringLiteral("/BASEDADOS.FDB"); }
QString backupDir() { return root() + QStringLiteral("/BKP"); }
QString manualDir() { return root() + QStringLiteral("/Manual"); }

void ensureFolders()
{
    if (root().isEmpty())
        throw tavarel::Error(QStringLiteral(
            "A variável de ambiente HOME não está definida: o Tavarel não sabe em que pasta guardar "
            "o banco de dados. Defina HOME com a pasta pessoal do usuário e abra o programa de novo."));
    makeFolder(root());
    // The database needs only the root. A side folder that cannot be made (a read-only root,
    // a file under its name) is left for the window that uses it, which says so then.
    for (const QString &folder : {backupDir(), manualDir()})
        ::mkdir(QFile::encodeName(folder).constData(), 0777);
}

} // namespace AppPaths
