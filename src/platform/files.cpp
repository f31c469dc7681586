/*
 * Copies a database file for a backup by writing a temporary sibling of the target through POSIX
 * calls, and renaming it over the target only after the data, permissions and modification time
 * are on disk. PendingCopy owns that temporary file: it creates the file, hands out its
 * descriptor, and deletes it on scope exit unless publish succeeded. As a result, every early
 * return in copyFile leaves the target as it was. Failures become Portuguese reasons through fail,
 * and isOpenInProcess reads this process's open descriptors from /proc.
 */
#include "files.h"

#include "oserror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// Always returns false, so a failing branch can return fail(...) in one statement.
bool fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

// The temporary file the copy is written to, removed unless it was given the target's name.
class PendingCopy {
public:
    // The temporary name is the target's name with a leading dot and six template characters, in
    // the target's own folder: for /bk/db.fdb it is /bk/.db.fdb.XXXXXX, which mkostemp fills in
    // place. Staying in that folder keeps the later rename within one file system.
    explicit PendingCopy(const QString &target)
        : m_name(QFile::encodeName(QFileInfo(target).absolutePath() + QStringLiteral("/.")
                                   + QFileInfo(target).fileName() + QStringLiteral(".XXXXXX")))
    {
        // mkstemp creates a new file (O_EXCL): it never opens whatever a link points at.
        m_fd = ::mkostemp(m_name.data(), O_CLOEXEC);
        m_created = m_fd >= 0;
    }
    ~PendingCopy()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Only a file this object created and did not publish is removed; after a successful
        // rename the name belongs to the target.
        if (m_created && !m_published)
            ::unlink(m_name.constData());
    }
    PendingCopy(const PendingCopy &) = delete;
    PendingCopy &operator=(const PendingCopy &) = delete;

    int fd() const { return m_fd; }
    bool created() const { return m_created; }

    // Closes the finished file (0 or an errno value).
    int finish()
    {
        // m_fd is cleared before closing, so the destructor cannot close the descriptor a second
        // time, even when close fails.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }
    // rename() replaces the directory entry itself, a symbolic link included (0 or errno).
    int publish(const QString &target)
    {
        if (::rename(m_name.constData(), QFile::encodeName(target).constData()) != 0)
            return errno;
        m_published = true;
        return 0;
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    bool m_created = false;
    bool m_published = false;
};

bool writeAll(int fd, const char *data, qint64 size)
{
    // write may accept fewer bytes than asked, so the pointer and the count advance by what it
    // took. An interrupted write is retried, and any other error stops with errno still set for
    // the caller.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

bool copyFile(const QString &source, const QString &target, QString *reason)
{
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    const QFileInfo folderInfo(folder);
    if (!folderInfo.exists())
        return fail(reason, QStringLiteral("a pasta %1 não existe").arg(shown(folder)));
    if (!folderInfo.isDir())
        return fail(reason, QStringLiteral("um arquivo ocupa o lugar da pasta %1").arg(shown(folder)));
    // A symbolic link under the name passes this check even when it points at a folder, because
    // the rename replaces the link itself.
    if (targetInfo.isDir() && !targetInfo.isSymLink())
        return fail(reason, QStringLiteral("uma pasta ocupa o nome %1").arg(shown(target)));

    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(reason, QStringLiteral("não foi possível ler %1 (%2)").arg(shown(source), oserror::reason(errno)));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closeSource{in};
    struct stat sourceStat {};
    if (::fstat(in, &sourceStat) != 0)
        return fail(reason, QStringLiteral("não foi possível ler %1 (%2)").arg(shown(source), oserror::reason(errno)));

    PendingCopy copy(target);
    if (!copy.created())
        return fail(reason,
                    QStringLiteral("não foi possível gravar na pasta %1 (%2)").arg(shown(folder), oserror::reason(errno)));
    auto writeFailed = [&](int err) {
        return fail(reason, QStringLiteral("não foi possível gravar %1 (%2)").arg(shown(target), oserror::reason(err)));
    };
    // As readable as the database it copies.
    ::fchmod(copy.fd(), sourceStat.st_mode & 0777);
    // One 1 MiB buffer (1 << 20 bytes) is reused for every read.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(reason, QStringLiteral("não foi possível ler %1 (%2)").arg(shown(source), oserror::reason(errno)));
        if (n == 0)
            break;
        if (!writeAll(copy.fd(), chunk.constData(), n))
            return writeFailed(errno);
    }
    // The copy is on the disk before it takes the name: a crash right after never leaves a
    // named backup with holes in it.
    if (::fsync(copy.fd()) != 0)
        return writeFailed(errno);
    // Set last: nothing is written after it, and the rename keeps it.
    const struct timespec times[2] = {{0, UTIME_OMIT}, sourceStat.st_mtim};
    // Leaves the access time as the system sets it (UTIME_OMIT) and takes only the modification
    // time from the source.
    if (::futimens(copy.fd(), times) != 0)
        return writeFailed(errno);
    if (const int err = copy.finish())
        return writeFailed(err);
    // EISDIR means a folder took the target's name after the first check, and it gets the same
    // wording as that check.
    if (const int err = copy.publish(target))
        return fail(reason, err == EISDIR ? QStringLiteral("uma pasta ocupa o nome %1").arg(shown(target))
                                          : QStringLiteral("não foi possível gravar %1 (%2)")
                                                .arg(shown(target), oserror::reason(err)));
    // The new name itself reaches the disk.
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced does not fail the copy, since the data and the name
    // are already in place.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool isOpenInProcess(const QString &path)
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    if (!descriptors.exists())
        return false;
    // canonicalFilePath is empty for a file that does not exist, which answers false without
    // scanning.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    if (wanted.isEmpty())
        return false;
    const QStringList entries = descriptors.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &fd : entries) {
        // Each entry in /proc/self/fd is a link to what that descriptor refers to, and its target
        // is compared as text with the canonical path.
        const QString opened = QFile::symLinkTarget(descriptors.filePath(fd));
        if (opened == wanted)
            return true;
    }
    return false;
}

} // namespace files
