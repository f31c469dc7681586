#pragma once
// A zip archive written part by part (the DOCX package): a long part is streamed into its
// entry as it is made, so that it is never held whole in memory.
#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace report {

class ZipWriter {
public:
    explicit ZipWriter(const QString &path);
    ~ZipWriter(); // closes the archive if close() was not called
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    bool beginEntry(const QString &name);
    bool write(const char *data, qint64 size);
    bool endEntry();
    bool addEntry(const QString &name, const QByteArray &data);
    // Writes the directory; false when it or any step before failed.
    bool close();

private:
    void *m_zip = nullptr;
    bool m_inEntry = false;
    bool m_ok = true;
};

// The open entry of a ZipWriter as a device for a QXmlStreamWriter: writes are gathered and
// handed to the archive in large pieces.
class ZipEntryDevice : public QIODevice {
public:
    explicit ZipEntryDevice(ZipWriter &zip);
    ~ZipEntryDevice() override;
    bool flushToZip();
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    ZipWriter &m_zip;
    QByteArray m_buffer;
};

} // namespace report
