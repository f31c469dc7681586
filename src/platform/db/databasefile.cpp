#include "db/databasefile.h"

#include "error.h"
#include "oserror.h"
#include "termination.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace db {

namespace {

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// An exclusive lock on the folder itself (no lock file to be left behind); the kernel drops
// it when the process ends, however it ends.
class FolderLock {
public:
    explicit FolderLock(const QString &folder, const QString &database)
    {
        m_fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            fail(database, errno);
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno != EWOULDBLOCK)
            fail(database, errno);
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("Outra cópia do Tavarel está criando o banco de dados %1; aguardando.")
                         .arg(shown(database))
                         .toLocal8Bit()
                         .constData());
        std::fflush(stderr);
        // Building takes a second or two; a copy that holds the lock much longer is stopped.
        QDeadlineTimer deadline(120 * 1000);
        while (!deadline.hasExpired()) {
            QThread::msleep(20);
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return;
            // The event loop that reads termination signals does not run yet.
            if (termination::pending()) {
                ::close(m_fd);
                throw tavarel::DatabaseError(
                    QStringLiteral("A abertura do banco de dados %1 foi interrompida.").arg(shown(database)));
            }
        }
        ::close(m_fd);
        throw tavarel::DatabaseError(
            QStringLiteral("Outra cópia do Tavarel está criando o banco de dados %1 e não terminou. "
                           "Feche-a e tente novamente.")
                .arg(shown(database)));
    }
    ~FolderLock() { ::close(m_fd); }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    int fd() const { return m_fd; }

private:
    [[noreturn]] void fail(const QString &database, int err)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        throw tavarel::DatabaseError(QStringLiteral("Não foi possível criar o banco de dados %1: %2.")
                                         .arg(shown(database), oserror::reason(err)));
    }

    int m_fd = -1;
};

void flushFile(const QString &path)
{
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Gives the built file its name unless a file already has it. Returns 0 or an errno value.
int publish(const QString &building, const QString &path)
{
    const QByteArray from = nativePath(building), to = nativePath(path);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a hard link refuses an existing name as well.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP)
        return errno;
    // Nor hard links (FAT): the folder's lock keeps every other copy of the program out.
    if (QFileInfo::exists(path))
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

QString buildingFileName(const QString &path) { return path + QStringLiteral(".tmp"); }

void ensureDatabaseFile(const QString &path, const std::function<void(const QString &)> &build)
{
    const QString building = buildingFileName(path);
    if (QFileInfo::exists(path) && !QFileInfo::exists(building))
        return;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw tavarel::DatabaseError(QStringLiteral("Não foi possível criar a pasta %1 do banco de dados %2.")
                                         .arg(shown(folder), shown(path)));

    FolderLock lock(folder, path);
    // Whoever held the lock before has finished or died: what is under the temporary name
    // is a half-built file.
    QFile::remove(building);
    if (QFileInfo::exists(path))
        return;
    try {
        build(building);
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    flushFile(building);
    const int err = publish(building, path);
    if (err == EEXIST) {
        QFile::remove(building); // someone else's file has the name: it is the one opened
        return;
    }
    if (err != 0) {
        QFile::remove(building);
        throw tavarel::DatabaseError(QStringLiteral("Não foi possível criar o banco de dados %1: %2.")
                                         .arg(shown(path), oserror::reason(err)));
    }
    ::fsync(lock.fd()); // the new name itself reaches the disk
}

bool hasDatabaseHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // unreadable: the engine's open says why
    const QByteArray head = file.read(20);
    if (head.size() < 20)
        return false;
    auto u16 = [&](int at) { return quint16(quint8(head[at]) | quint8(head[at + 1]) << 8); };
    // Page type 1 (header), then at offset 16 the page size and the on-disk structure
    // version, which carries the Firebird flag 0x8000.
    const quint16 pageSize = u16(16);
    const bool sizeOk = pageSize == 1024 || pageSize == 2048 || pageSize == 4096 || pageSize == 8192
        || pageSize == 16384 || pageSize == 32768;
    return head[0] == 1 && sizeOk && (u16(18) & 0x8000) != 0;
}

} // namespace db
