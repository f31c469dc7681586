#include "db/enginefolder.h"

#include "error.h"
#include "oserror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <utility>

namespace db {

namespace {

// A descriptor closed, and any lock on it dropped, when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    operator int() const { return m_fd; }
    bool ok() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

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

// The folder itself, never a link to one.
int openFolderAt(int at, const char *path) { return ::openat(at, path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

// The names in the folder, "." and ".." left out.
QList<QByteArray> entriesOf(int fd)
{
    QList<QByteArray> names;
    // A description of its own: reading the listing never moves another reader of the folder.
    const int listFd = openFolderAt(fd, ".");
    DIR *dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    return names;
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

// Why what the folder holds may not be handed to the engine, which opens its files by name
// and follows links: anything but a plain file of the user's own with no other name was put
// there by someone else, or would make the engine write somewhere else. Empty when all pass.
QString unfitContents(int fd)
{
    for (const QByteArray &name : entriesOf(fd)) {
        struct stat st;
        if (::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue; // gone since the listing
            return QStringLiteral("não pôde ser examinada (%1)").arg(oserror::reason(errno));
        }
        const QString shown = QFile::decodeName(name);
        if (S_ISLNK(st.st_mode))
            return QStringLiteral("guarda uma ligação simbólica (%1)").arg(shown);
        if (!S_ISREG(st.st_mode))
            return QStringLiteral("guarda algo que não é um arquivo comum (%1)").arg(shown);
        if (st.st_uid != ::getuid())
            return QStringLiteral("guarda um arquivo de outro usuário (%1)").arg(shown);
        if (st.st_nlink != 1)
            return QStringLiteral("guarda um arquivo com mais de um nome (%1)").arg(shown);
    }
    return QString();
}

// Why the folder will not do for the engine's files; empty when it will. Made closed to
// others when missing. What it holds is looked at on every start and before anything is
// changed: closing a folder that the group could write in does not take away what someone
// put there, and a start that trusted a closed folder would hand that to the engine.
// `byContents` tells whether the fault lies in what the folder holds.
QString unfitBecause(const QString &path, bool *byContents = nullptr)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("não pôde ser criada (%1)").arg(oserror::reason(errno));
    const Fd fd(openFolderAt(AT_FDCWD, native.constData()));
    if (!fd.ok())
        return errno == ENOTDIR || errno == ELOOP ? QStringLiteral("não é uma pasta")
                                                  : QStringLiteral("não pôde ser aberta (%1)").arg(oserror::reason(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return QStringLiteral("não pôde ser aberta (%1)").arg(oserror::reason(errno));
    if (st.st_uid != ::getuid())
        return QStringLiteral("pertence a outro usuário");
    if (st.st_mode & S_IWOTH)
        return QStringLiteral("pode ser alterada por outros usuários");
    QString reason = unfitContents(fd);
    if (byContents)
        *byContents = !reason.isEmpty();
    if (!reason.isEmpty())
        return reason;
    if (st.st_mode & S_IWGRP) {
        // The engine makes its folder open to the group. Closed, and looked at again: someone
        // of the group may have put something there between the look and the close.
        if (::fchmod(fd, 0700) != 0)
            return QStringLiteral("pode ser alterada pelo grupo e não pôde ser fechada (%1)").arg(oserror::reason(errno));
        reason = unfitContents(fd);
        if (byContents)
            *byContents = !reason.isEmpty();
        if (!reason.isEmpty())
            return reason;
    }
    if (!hasRoom(fd))
        return noRoomReason();
    return QString();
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
                                                "Libere espaço em disco ou corrija as permissões e o conteúdo da "
                                                "pasta e tente novamente.")
                                     .arg(reasons.join(QStringLiteral("; "))));
}

QString folderReason(const QString &folder, const QString &reason)
{
    return QStringLiteral("a pasta %1 %2").arg(folder, reason);
}

// Whether some process holds a lock on the folder (a run that made it holds one for its
// life) or on one of its files (the engine holds its shared files locked while it runs).
bool inUse(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return true;
    for (const QByteArray &name : entriesOf(fd)) {
        const Fd file(::openat(fd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (file.ok() && ::flock(file, LOCK_EX | LOCK_NB) != 0)
            return true;
    }
    return false;
}

// Private folders (<prefix>XXXXXX) that killed runs left under the temporary folder: ours,
// closed to others, and used by no process. The lock taken in inUse() is held while the
// folder is emptied and removed, so that its maker, if alive, finds it gone.
void removeLeftPrivateFolders(const QString &temp, const QByteArray &prefix)
{
    const Fd tempFd(openFolderAt(AT_FDCWD, QFile::encodeName(temp).constData()));
    if (!tempFd.ok())
        return;
    for (const QByteArray &name : entriesOf(tempFd)) {
        if (!name.startsWith(prefix))
            continue;
        const Fd fd(openFolderAt(tempFd, name.constData()));
        struct stat st;
        if (!fd.ok() || ::fstat(fd, &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & (S_IWGRP | S_IWOTH))
            || inUse(fd))
            continue;
        for (const QByteArray &entry : entriesOf(fd))
            ::unlinkat(fd, entry.constData(), 0);
        ::unlinkat(tempFd, name.constData(), AT_REMOVEDIR);
    }
}

// A folder made for this run, held locked for the life of the process so that another start
// never takes it for one left by a killed run. Empty, with errno set, when none could be made.
QString makePrivateFolder(const QString &pattern)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        QByteArray path = QFile::encodeName(pattern);
        if (!::mkdtemp(path.data()))
            return QString();
        Fd fd(openFolderAt(AT_FDCWD, path.constData()));
        struct stat st;
        if (!fd.ok() || ::flock(fd, LOCK_SH) != 0 || ::fstat(fd, &st) != 0) {
            const int error = errno;
            ::rmdir(path.constData());
            errno = error;
            return QString();
        }
        if (st.st_nlink == 0)
            continue; // another start removed it before the lock was ours
        fd.release(); // kept open, and locked, until the process ends
        return QFile::decodeName(path);
    }
    errno = EAGAIN;
    return QString();
}

} // namespace

QString engineLockFolder()
{
    const QString shared = QDir::tempPath() + QStringLiteral("/tavarel-firebird-%1").arg(::getuid());
    removeLeftPrivateFolders(QDir::tempPath(), QFile::encodeName(QFileInfo(shared).fileName() + QLatin1Char('-')));

    const QString given = qEnvironmentVariable("FIREBIRD_LOCK");
    if (!given.isEmpty()) {
        QDir().mkpath(QFileInfo(given).absolutePath()); // the engine will not create it
        bool byContents = false;
        const QString reason = unfitBecause(given, &byContents);
        if (byContents)
            throw tavarel::DatabaseError(
                QStringLiteral("Não há onde guardar os arquivos de bloqueio do banco de dados: %1. O banco de dados não "
                               "foi alterado. Feche as outras cópias do Tavarel em execução, esvazie a pasta %2 e "
                               "abra o programa de novo.")
                    .arg(folderReason(given, reason), given));
        if (!reason.isEmpty())
            noFolder({folderReason(given, reason)});
        return given;
    }

    // The runtime folder is the user's own; the temporary folder is everyone's, and another
    // user who made our folder there first could read, replace or lock the engine's files.
    QStringList candidates;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        candidates << runtime + QStringLiteral("/tavarel-firebird");
    candidates << shared;
    QStringList passedOver;
    for (const QString &folder : candidates) {
        const QString reason = unfitBecause(folder);
        if (reason.isEmpty()) {
            tellPassedOver(passedOver, folder, false);
            return folder;
        }
        passedOver << folderReason(folder, reason);
    }

    if (passedOver.last().endsWith(noRoomReason()))
        noFolder(passedOver); // a folder made beside it has no more room
    const QString made = makePrivateFolder(shared + QStringLiteral("-XXXXXX"));
    if (made.isEmpty())
        noFolder(passedOver << QStringLiteral("não foi possível criar uma pasta em %1 (%2)")
                                   .arg(QDir::tempPath(), oserror::reason(errno)));
    const QString reason = unfitBecause(made);
    if (!reason.isEmpty()) {
        QDir(made).removeRecursively();
        noFolder(passedOver << folderReason(made, reason));
    }
    privateFolder() = made;
    std::atexit(removePrivateFolder);
    tellPassedOver(passedOver, made, true);
    return made;
}

void removeLeftTraceFiles(const QString &folder)
{
    const Fd fd(openFolderAt(AT_FDCWD, QFile::encodeName(folder).constData()));
    if (!fd.ok())
        return;
    // Every engine sets its shared files up one at a time while it holds fb_init: holding it
    // here, no engine is between opening the trace header and locking it.
    const Fd init(::openat(fd, "fb_init", O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!init.ok() || ::flock(init, LOCK_EX | LOCK_NB) != 0)
        return;
    // An engine forgets the trace file its header names only when it can lock the header
    // alone; a process holding it (one at work, or one killed a moment ago) keeps that name
    // alive, and the file must stay for the next engine to open.
    const Fd header(::openat(fd, "fb12_trace", O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!header.ok() || ::flock(header, LOCK_EX | LOCK_NB) != 0)
        return;
    // The header first: a header naming a missing file breaks a start, a file no header
    // names does not.
    ::unlinkat(fd, "fb12_trace", 0);
    for (const QByteArray &name : entriesOf(fd))
        if (name.startsWith("fb_trace_"))
            ::unlinkat(fd, name.constData(), 0);
}

} // namespace db
