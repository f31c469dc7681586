/*
 * Writes a PDF's skeleton to a device as it goes. Numbers reserved by newObject are filled in
 * later by writeObject or the stream writers, each recording the byte position where its object
 * starts. finish turns those positions into the cross-reference table and the trailer. Once a
 * write fails, output stops and finish reports false. appendPdfNumber and pdfTextString format
 * values for the callers' object bodies.
 */
#include "report/pdfdocument.h"

#include <QIODevice>
#include <cmath>
#include <zlib.h>

namespace report {

void appendPdfNumber(QByteArray &out, double v, int decimals)
{
    static constexpr qint64 kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    decimals = std::clamp(decimals, 0, 6);
    const qint64 scale = kScale[decimals];
    // Rounds to the wanted decimals in integers; for example -3.25 with 4 decimals becomes -32500,
    // giving a minus sign, whole part 3 and fraction 2500.
    qint64 n = std::llround(v * double(scale));
    if (n < 0) {
        out.append('-');
        n = -n;
    }
    char digits[24];
    int len = 0;
    qint64 whole = n / scale;
    qint64 fraction = n % scale;
    do {
        digits[len++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (len > 0)
        out.append(digits[--len]);
    if (fraction == 0)
        return;
    int places = decimals;
    // Trailing zeros are dropped along with their places: 2500 becomes 25 with 2 places, giving
    // ".25". A fraction of 500 from 0.05 becomes 5 with 2 places, and the loop below pads it to
    // "05".
    while (fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    out.append('.');
    for (int i = places - 1; i >= 0; --i)
        digits[i] = char('0' + fraction % 10), fraction /= 10;
    out.append(digits, places);
}

QByteArray pdfTextString(const QString &text)
{
    QByteArray out("<FEFF");
    for (const QChar c : text) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "%04X", unsigned(c.unicode()));
        out.append(hex, 4);
    }
    out.append('>');
    return out;
}

PdfDocument::PdfDocument(QIODevice &out) : m_out(out)
{
    // The binary comment tells file transfer programs that this is not plain text.
    write("%PDF-1.6\n%\xe2\xe3\xcf\xd3\n");
}

int PdfDocument::newObject()
{
    // Numbers start at 1; object 0 is the free entry that finish writes at the head of the table.
    m_offsets.push_back(-1);
    return int(m_offsets.size());
}

void PdfDocument::write(const QByteArray &bytes)
{
    if (m_failed)
        return;
    if (m_out.write(bytes) != bytes.size())
        m_failed = true;
    // The position counts bytes as they are handed to the device; object offsets and startxref are
    // both taken from it.
    m_position += bytes.size();
}

void PdfDocument::startObject(int id)
{
    // Recorded before the header line, so the table points at the "N 0 obj" line.
    m_offsets[size_t(id - 1)] = m_position;
    write(QByteArray::number(id) + " 0 obj\n");
}

void PdfDocument::writeObject(int id, const QByteArray &body)
{
    startObject(id);
    write(body);
    write("\nendobj\n");
}

QByteArray PdfDocument::deflated(const QByteArray &data)
{
    // compressBound gives zlib's worst case, so one call is enough; the array is then cut to the
    // size compress2 reports.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray packed(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &size,
                  reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return QByteArray();
    packed.truncate(qsizetype(size));
    return packed;
}

void PdfDocument::writeStream(int id, const QByteArray &dict, const QByteArray &data)
{
    writeDeflatedStream(id, dict, deflated(data));
}

void PdfDocument::writeDeflatedStream(int id, const QByteArray &dict, const QByteArray &packed)
{
    // A null array from deflated marks the whole document failed instead of writing an empty
    // stream.
    if (packed.isNull()) {
        m_failed = true;
        return;
    }
    startObject(id);
    write("<<" + dict + " /Length " + QByteArray::number(packed.size())
          + " /Filter /FlateDecode>>\nstream\n");
    write(packed);
    write("\nendstream\nendobj\n");
}

bool PdfDocument::finish(int catalog, int info)
{
    const qint64 xref = m_position;
    QByteArray table = "xref\n0 " + QByteArray::number(qint64(m_offsets.size()) + 1)
                       + "\n0000000000 65535 f \n";
    for (const qint64 offset : m_offsets) {
        // A reservation that was never written makes finish give up before writing the table.
        if (offset < 0 || offset > 9999999999LL)
            return false; // reserved and never written, or past what a ten-digit entry can say
        char line[32];
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offset));
        // Each entry is exactly 20 bytes including its line ending, as the format's fixed-width
        // entries require.
        table.append(line, 20);
    }
    write(table);
    write("trailer\n<</Size " + QByteArray::number(qint64(m_offsets.size()) + 1) + " /Root "
          + QByteArray::number(catalog) + " 0 R /Info " + QByteArray::number(info)
          + " 0 R>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    return !m_failed;
}

} // namespace report
