/*
 * Writes a zip archive one entry at a time through minizip. ZipWriter opens the file, and each
 * entry is either begun, fed with write() and ended, or added whole with addEntry(); close() then
 * writes the directory. One m_ok flag keeps the first failure, and beginEntry(), endEntry(),
 * addEntry() and close() return false from then on, so a caller may check only close().
 * ZipEntryDevice sits on an entry already begun and gathers a QIODevice's small writes, passing
 * them to ZipWriter::write() in pieces of at least kFlushBytes; it must be flushed or destroyed
 * before endEntry().
 */
#include "report/zipwriter.h"

#include <QDateTime>
#include <QFile>
#include <minizip/zip.h>

namespace report {

namespace {

constexpr qint64 kFlushBytes = 256 * 1024;

} // namespace

ZipWriter::ZipWriter(const QString &path)
    : m_zip(zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE))
{
}

ZipWriter::~ZipWriter()
{
    if (m_zip)
        close();
}

bool ZipWriter::beginEntry(const QString &name)
{
    if (!m_zip || !m_ok)
        return false;
    const QDateTime now = QDateTime::currentDateTime();
    zip_fileinfo info{};
    info.tmz_date.tm_year = uInt(now.date().year());
    info.tmz_date.tm_mon = uInt(now.date().month() - 1);
    info.tmz_date.tm_mday = uInt(now.date().day());
    info.tmz_date.tm_hour = uInt(now.time().hour());
    info.tmz_date.tm_min = uInt(now.time().minute());
    info.tmz_date.tm_sec = uInt(now.time().second());
    // Zip64 headers only where needed: a part can outgrow 4 GB only in theory, and some
    // readers refuse the extra fields.
    m_ok = zipOpenNewFileInZip64(m_zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                 Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0)
           == ZIP_OK;
    m_inEntry = m_ok;
    return m_ok;
}

bool ZipWriter::write(const char *data, qint64 size)
{
    while (m_ok && size > 0) {
        // zipWriteInFileInZip takes an unsigned length, so a larger buffer goes in pieces of at
        // most 2^30 bytes.
        const unsigned chunk = unsigned(std::min<qint64>(size, 1 << 30));
        // Writing with no entry open fails and clears m_ok, which stops every later step of the
        // archive.
        m_ok = m_inEntry && zipWriteInFileInZip(m_zip, data, chunk) == ZIP_OK;
        data += chunk;
        size -= chunk;
    }
    return m_ok;
}

bool ZipWriter::endEntry()
{
    if (!m_inEntry)
        return false;
    m_inEntry = false;
    // The entry is closed even after a failed write, but a failure already recorded is kept.
    m_ok = zipCloseFileInZip(m_zip) == ZIP_OK && m_ok;
    return m_ok;
}

bool ZipWriter::addEntry(const QString &name, const QByteArray &data)
{
    return beginEntry(name) && write(data.constData(), data.size()) && endEntry();
}

bool ZipWriter::close()
{
    if (!m_zip)
        return false;
    // An entry left open is ended first, and its result joins m_ok.
    if (m_inEntry)
        endEntry();
    m_ok = zipClose(m_zip, nullptr) == ZIP_OK && m_ok;
    m_zip = nullptr;
    return m_ok;
}

ZipEntryDevice::ZipEntryDevice(ZipWriter &zip) : m_zip(zip)
{
    // The extra room lets a write of up to 4096 bytes past the threshold be appended without
    // reallocating.
    m_buffer.reserve(kFlushBytes + 4096);
    open(QIODevice::WriteOnly);
}

ZipEntryDevice::~ZipEntryDevice()
{
    flushToZip();
}

bool ZipEntryDevice::flushToZip()
{
    const bool ok = m_zip.write(m_buffer.constData(), m_buffer.size());
    m_buffer.resize(0); // keeps its room for the next piece
    return ok;
}

qint64 ZipEntryDevice::writeData(const char *data, qint64 size)
{
    m_buffer.append(data, size);
    // Returning -1 makes QIODevice report the write as failed.
    if (m_buffer.size() >= kFlushBytes && !flushToZip())
        return -1;
    return size;
}

} // namespace report
