#include "files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace files {

bool copyFile(const QString &source, const QString &target)
{
    const QFileInfo targetInfo(target);
    if (!targetInfo.absoluteDir().exists())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QDateTime modified = in.fileTime(QFileDevice::FileModificationTime);
    if (!modified.isValid())
        return false;

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    if (in.error() != QFileDevice::NoError || !out.flush()) {
        out.cancelWriting();
        return false;
    }
    // Set on the finished temporary file: nothing is written after it, and the rename that
    // commit() does keeps it.
    if (!out.setFileTime(modified, QFileDevice::FileModificationTime)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool isOpenInProcess(const QString &path)
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    if (!descriptors.exists())
        return false;
    const QString wanted = QFileInfo(path).canonicalFilePath();
    if (wanted.isEmpty())
        return false;
    const QStringList entries = descriptors.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &fd : entries) {
        const QString opened = QFile::symLinkTarget(descriptors.filePath(fd));
        if (opened == wanted)
            return true;
    }
    return false;
}

} // namespace files
