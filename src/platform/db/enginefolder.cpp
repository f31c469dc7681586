#include "db/enginefolder.h"

#include "error.h"
#include "oserror.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace db {

namespace {

QString &privateFolder()
{
    static QString folder;
    return folder;
}

void removePrivateFolder()
{
    if (!privateFolder().isEmpty())
        QDir(privateFolder()).removeRecursively();
}

QString noRoomReason()
{
    return QStringLiteral("não tem espaço livre suficiente (são necessários %1 MB)").arg(kEngineFilesBytes >> 20);
}

bool hasRoom(int fd)
{
    struct statvfs vfs;
    return ::fstatvfs(fd, &vfs) == 0 && qint64(vfs.f_bavail) * qint64(vfs.f_frsize) >= kEngineFilesBytes;
}

// Every entry a plain file of ours with no other name: nothing another user put or linked
// there.
bool holdsOnlyOwnFiles(int fd)
{
    const int listFd = ::dup(fd);
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return false;
    }
    ::rewinddir(dir);
    bool own = true;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st;
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::getuid() || st.st_nlink != 1) {
            own = false;
            break;
        }
    }
    ::closedir(dir);
    return own;
}

// Why the folder will not do for the engine's files; empty when it will. Made closed to
// others when missing. The engine makes a missing lock folder open to the group (0770): such
// a folder of ours is closed first and then looked into, so that nothing can be put there
// between the look and the use.
QString unfitBecause(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("não pôde ser criada (%1)").arg(oserror::reason(errno));
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOTDIR || errno == ELOOP ? QStringLiteral("não é uma pasta")
                                                  : QStringLiteral("não pôde ser aberta (%1)").arg(oserror::reason(errno));
    QString reason;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        reason = QStringLiteral("não pôde ser aberta (%1)").arg(oserror::reason(errno));
    else if (st.st_uid != ::getuid())
        reason = QStringLiteral("pertence a outro usuário");
    else if (st.st_mode & S_IWOTH)
        reason = QStringLiteral("pode ser alterada por outros usuários");
    else if ((st.st_mode & S_IWGRP) && (::fchmod(fd, 0700) != 0 || !holdsOnlyOwnFiles(fd)))
        reason = QStringLiteral("pode ser alterada pelo grupo e guarda arquivos de outro usuário");
    else if (!hasRoom(fd))
        reason = noRoomReason();
    ::close(fd);
    return reason;
}

void tellPassedOver(const QStringList &passedOver, const QString &used, bool forThisRun)
{
    if (passedOver.isEmpty())
        return;
    const QString text = QStringLiteral("%1; o Tavarel usa %2%3.")
                             .arg(passedOver.join(QStringLiteral("; ")), used,
                                  forThisRun ? QStringLiteral(" nesta execução") : QString());
    std::fprintf(stderr, "%s\n", (text.left(1).toUpper() + text.mid(1)).toLocal8Bit().constData());
}

[[noreturn]] void noFolder(const QStringList &reasons)
{
    throw tavarel::DatabaseError(QStringLiteral("Não há onde guardar os arquivos de bloqueio do banco de dados: %1. "
                                                "Libere espaço em disco ou corrija as permissões e tente novamente.")
                                     .arg(reasons.join(QStringLiteral("; "))));
}

} // namespace

QString engineLockFolder()
{
    const QString given = qEnvironmentVariable("FIREBIRD_LOCK");
    if (!given.isEmpty()) {
        QDir().mkpath(given); // the engine will not create it
        struct statvfs vfs;
        const QByteArray native = QFile::encodeName(given);
        if (::statvfs(native.constData(), &vfs) == 0 && qint64(vfs.f_bavail) * qint64(vfs.f_frsize) < kEngineFilesBytes)
            noFolder({QStringLiteral("a pasta %1 %2").arg(given, noRoomReason())});
        return given;
    }

    // The runtime folder is the user's own; the temporary folder is everyone's, and another
    // user who made our folder there first could read, replace or lock the engine's files.
    QStringList candidates;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        candidates << runtime + QStringLiteral("/tavarel-firebird");
    const QString shared = QDir::tempPath() + QStringLiteral("/tavarel-firebird-%1").arg(::getuid());
    candidates << shared;
    QStringList passedOver;
    for (const QString &folder : candidates) {
        const QString reason = unfitBecause(folder);
        if (reason.isEmpty()) {
            tellPassedOver(passedOver, folder, false);
            return folder;
        }
        passedOver << QStringLiteral("a pasta %1 %2").arg(folder, reason);
    }

    if (passedOver.last().endsWith(noRoomReason()))
        noFolder(passedOver); // a folder made beside it has no more room
    QByteArray pattern = QFile::encodeName(shared + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        noFolder(passedOver << QStringLiteral("não foi possível criar uma pasta em %1 (%2)")
                                   .arg(QDir::tempPath(), oserror::reason(errno)));
    const QString made = QFile::decodeName(pattern);
    const QString reason = unfitBecause(made);
    if (!reason.isEmpty()) {
        QDir(made).removeRecursively();
        noFolder(passedOver << QStringLiteral("a pasta %1 %2").arg(made, reason));
    }
    privateFolder() = made;
    std::atexit(removePrivateFolder);
    tellPassedOver(passedOver, made, true);
    return made;
}

void removeLeftTraceFiles(const QString &folder)
{
    const QStringList traces = QDir(folder).entryList({QStringLiteral("fb_trace_*")}, QDir::Files | QDir::System);
    if (traces.isEmpty())
        return;
    // Files held open by any process we can see (another copy of the program at work).
    QSet<QString> open;
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        QDirIterator fds(processes.next() + QStringLiteral("/fd"), QDir::AllEntries | QDir::System);
        while (fds.hasNext())
            open << QFileInfo(fds.next()).symLinkTarget();
    }
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    for (const QString &name : traces)
        if (!open.contains(canonical + QLatin1Char('/') + name))
            QFile::remove(folder + QLatin1Char('/') + name);
}

} // namespace db
