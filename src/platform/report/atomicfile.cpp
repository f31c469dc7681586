/*
 * Writes a file under a temporary name beside its target and moves it into place on commit.
 * create() reserves the temporary file in the target's folder, the caller writes to tempPath(),
 * and commit() renames it over the target. The destructor deletes the temporary file whenever no
 * commit has succeeded. Move construction hands over m_temp, so that only one object ever removes
 * the file.
 */
#include "report/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace report {

AtomicFile::AtomicFile(const QString &target) : m_target(target) {}

AtomicFile::AtomicFile(AtomicFile &&other) noexcept
    : m_target(std::move(other.m_target)), m_temp(std::move(other.m_temp)),
      m_committed(other.m_committed)
{
    // Emptied so that the moved-from object's destructor removes nothing.
    other.m_temp.clear();
}

AtomicFile::~AtomicFile()
{
    if (!m_committed && !m_temp.isEmpty())
        QFile::remove(m_temp);
}

bool AtomicFile::create(QString *error)
{
    const QFileInfo info(m_target);
    const QDir dir = info.absoluteDir();
    if (!dir.exists()) {
        if (error)
            *error = QStringLiteral("A pasta \"%1\" não existe.").arg(QDir::toNativeSeparators(dir.path()));
        return false;
    }
    // For "report.docx" the template gives ".report.docx.XXXXXX.tmp", with the X's replaced by
    // unique characters. It is a hidden file in the same folder as the target.
    QTemporaryFile tmp(dir.filePath(QStringLiteral(".%1.XXXXXX.tmp").arg(info.fileName())));
    // The file must outlive tmp; from here on, commit or the destructor is responsible for it.
    tmp.setAutoRemove(false);
    if (!tmp.open()) {
        if (error)
            *error = QStringLiteral("Não é possível gravar na pasta \"%1\".")
                         .arg(QDir::toNativeSeparators(dir.path()));
        return false;
    }
    m_temp = tmp.fileName();
    tmp.close();
    // QTemporaryFile makes the file private; an export is an ordinary document.
    QFile::setPermissions(m_temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return true;
}

bool AtomicFile::commit(QString *error)
{
    // Without a successful create() there is nothing to move, and error is left untouched.
    if (m_temp.isEmpty())
        return false;
    bool ok = std::rename(QFile::encodeName(m_temp).constData(),
                          QFile::encodeName(m_target).constData()) == 0;
    if (!ok && QFile::exists(m_target)) // platforms whose rename does not replace
        ok = QFile::remove(m_target) && QFile::rename(m_temp, m_target);
    if (!ok) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo \"%1\".")
                         .arg(QDir::toNativeSeparators(m_target));
        return false;
    }
    // Set only on success, so after a failed commit the destructor still deletes the temporary
    // file.
    m_committed = true;
    return true;
}

} // namespace report
