#include "db/enginefolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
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

// Ours and closed to others; made (closed to others) when missing.
bool isOwnFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT || (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST))
            return false;
        if (::lstat(native.constData(), &st) != 0)
            return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

QString engineLockFolder()
{
    const QString given = qEnvironmentVariable("FIREBIRD_LOCK");
    if (!given.isEmpty()) {
        QDir().mkpath(given); // the engine will not create it
        return given;
    }
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = runtime.isEmpty()
        ? QDir::tempPath() + QStringLiteral("/tavarel-firebird-%1").arg(::getuid())
        : runtime + QStringLiteral("/tavarel-firebird");
    if (isOwnFolder(folder))
        return folder;

    // Another user may have made it first (the temporary folder is everyone's), and could
    // then read, replace or lock the engine's files.
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return folder; // the engine then says what is wrong with it
    privateFolder() = QFile::decodeName(pattern);
    std::atexit(removePrivateFolder);
    std::fprintf(stderr, "%s\n",
                 QStringLiteral("A pasta %1 pertence a outro usuário ou pode ser alterada por outros; "
                                "o Tavarel usa %2 nesta execução.")
                     .arg(folder, privateFolder())
                     .toLocal8Bit()
                     .constData());
    return privateFolder();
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
