#pragma once
// The file structure of a PDF: numbered objects, streams squeezed with zlib, the table of
// where each object starts, and the trailer. What the objects say is up to the caller.
#include <QByteArray>
#include <QString>
#include <vector>

class QIODevice;

namespace report {

// Appends `v` with at most `decimals` decimals, a point for the decimal separator whatever the
// locale, no exponent and no trailing zeros ("12", "0.5", "-3.25").
void appendPdfNumber(QByteArray &out, double v, int decimals = 4);

// A text string for the document information (title, creator): UTF-16 with its byte order mark,
// in hexadecimal.
QByteArray pdfTextString(const QString &text);

class PdfDocument {
public:
    explicit PdfDocument(QIODevice &out); // writes the header
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    // Reserves the number of an object written later (objects refer to each other).
    int newObject();
    void writeObject(int id, const QByteArray &body);
    // A stream object: `dict` holds the entries besides /Length and /Filter, which are added.
    void writeStream(int id, const QByteArray &dict, const QByteArray &data);
    // The same with data already squeezed by `deflated` (on another thread, say).
    void writeDeflatedStream(int id, const QByteArray &dict, const QByteArray &packed);
    // `data` squeezed for a stream; a null array when zlib fails.
    static QByteArray deflated(const QByteArray &data);
    // The cross-reference table and the trailer. False when any write failed.
    bool finish(int catalog, int info);

private:
    void write(const QByteArray &bytes);
    void startObject(int id);

    QIODevice &m_out;
    std::vector<qint64> m_offsets; // by object number - 1; -1 until written
    qint64 m_position = 0;
    bool m_failed = false;
};

} // namespace report
