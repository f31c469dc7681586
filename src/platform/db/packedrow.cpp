/*
 * Packs a row of QVariants into one malloc'd block and reads them back. The constructor makes two
 * passes: it first measures every value to size the block and choose the offset width, then writes
 * the header, the offsets and the data. Reads go through Layout, which recomputes where each
 * section starts from the count and width stored in the header. Copies duplicate the block and
 * moves swap its pointer. set() decodes the whole row and re-encodes it.
 */
#include "db/packedrow.h"

#include <QDate>
#include <QStringView>
#include <QVarLengthArray>
#include <cstdlib>
#include <cstring>
#include <new>

namespace db {

namespace {

// The block: count (2 bytes), offset width (1 byte: 2 or 4), one kind byte per value, then
// count + 1 offsets of that width (where each value starts in the data, and where the data
// ends), then the data.
enum Kind : unsigned char { Null, Int, LongLong, Double, Bool, Date, Latin1, Utf16, Bytes };

// A value measured for its block: its kind, its bytes, its type as the QVariant says, and a
// text it holds read in place (null when the text must be made from another type).
struct Encoded {
    Kind kind = Null;
    int bytes = 0;
    int type = QMetaType::UnknownType;
    // Points at the QString inside the caller's variant, so text is read without copying. It stays
    // valid only while the constructor holds `values`.
    const QString *text = nullptr;
};

// Whether every character of `s` fits in one byte. Four characters are tested at once, as
// one 64-bit word whose high bytes must all be zero: texts are measured for every value of
// every row read, so this is on the path of reading a long list.
bool fitsLatin1(const QString &s)
{
    const ushort *at = s.utf16();
    const qsizetype n = s.size();
    quint64 words = 0;
    qsizetype i = 0;
    // ORs four UTF-16 units per 64-bit word. Any unit above 0xff sets a bit in that lane's high
    // byte, which the mask catches. For example, 'é' (0xE9) passes and '€' (0x20AC) fails.
    for (; i + 4 <= n; i += 4) {
        quint64 w;
        std::memcpy(&w, at + i, sizeof w);
        words |= w;
    }
    unsigned tail = 0;
    // The 0 to 3 units left over after the last full word.
    for (; i < n; ++i)
        tail |= at[i];
    return (words & Q_UINT64_C(0xff00ff00ff00ff00)) == 0 && tail <= 0xff;
}

// One byte per character when all fit, otherwise two: "Café" takes 4 bytes, and "€5" takes 4.
Encoded textEncoding(const QString &s, int type, const QString *inPlace)
{
    return fitsLatin1(s) ? Encoded{Latin1, int(s.size()), type, inPlace}
                                  : Encoded{Utf16, int(s.size() * 2), type, inPlace};
}

// The variant's type is asked once per value: that call is not inline.
Encoded measure(const QVariant &v)
{
    const int type = v.typeId();
    // A null takes no data bytes, only its kind byte and an offset equal to the next one.
    if (type == QMetaType::UnknownType || v.isNull())
        return {};
    switch (type) {
    case QMetaType::Int:
        return {Int, 4, type};
    case QMetaType::LongLong:
    // Unsigned and 32-bit unsigned values are stored as 64 bits and come back as qlonglong. Float
    // likewise comes back as double.
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return {LongLong, 8, type};
    case QMetaType::Double:
    case QMetaType::Float:
        return {Double, 8, type};
    case QMetaType::Bool:
        return {Bool, 1, type};
    case QMetaType::QDate:
        return {Date, 8, type};
    case QMetaType::QByteArray:
        return {Bytes, int(v.toByteArray().size()), type};
    case QMetaType::QString: {
        const QString *s = static_cast<const QString *>(v.constData());
        return textEncoding(*s, type, s);
    }
    default:
        // Any other type, such as QDateTime, is stored as its toString() text and comes back as a
        // QString.
        return textEncoding(v.toString(), type, nullptr);
    }
}

template <typename T>
void put(unsigned char *at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

template <typename T>
T get(const unsigned char *at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// `at` has exactly e.bytes of room, as reserved by the constructor from measure().
void write(unsigned char *at, const Encoded &e, const QVariant &v)
{
    switch (e.kind) {
    case Null:
        break;
    case Int:
        // The Int kind comes only from QMetaType::Int, so reading constData as an int is the
        // variant's own storage.
        put<qint32>(at, *static_cast<const int *>(v.constData()));
        break;
    case LongLong:
        put<qint64>(at, v.toLongLong());
        break;
    case Double:
        put<double>(at, e.type == QMetaType::Double ? *static_cast<const double *>(v.constData()) : v.toDouble());
        break;
    case Bool:
        *at = v.toBool() ? 1 : 0;
        break;
    case Date:
        put<qint64>(at, static_cast<const QDate *>(v.constData())->toJulianDay());
        break;
    case Latin1: {
        // A temporary text is built only when measure() could not point at one in place.
        const QString made = e.text ? QString() : v.toString();
        const QString &s = e.text ? *e.text : made;
        const QChar *from = s.constData();
        for (qsizetype i = 0, n = s.size(); i < n; ++i)
            at[i] = static_cast<unsigned char>(from[i].unicode());
        break;
    }
    case Utf16: {
        const QString made = e.text ? QString() : v.toString();
        const QString &s = e.text ? *e.text : made;
        std::memcpy(at, s.constData(), size_t(s.size()) * 2);
        break;
    }
    case Bytes: {
        const QByteArray b = v.toByteArray();
        std::memcpy(at, b.constData(), size_t(b.size()));
        break;
    }
    }
}

// For count 3 and width 2: the kinds start at byte 3, the offsets at 6, and the data at 6 + 4·2 =
// 14.
struct Layout {
    int count;
    int width;
    const unsigned char *kinds;
    const unsigned char *offsets;
    const unsigned char *data;

    explicit Layout(const unsigned char *block)
        : count(get<quint16>(block)), width(block[2]), kinds(block + 3), offsets(kinds + count),
          data(offsets + (count + 1) * width)
    {
    }
    int offset(int i) const
    {
        return width == 2 ? get<quint16>(offsets + 2 * i) : int(get<quint32>(offsets + 4 * i));
    }
};

} // namespace

PackedRow::PackedRow(int size) : PackedRow(QVector<QVariant>(size)) {}

PackedRow::PackedRow(const QVector<QVariant> &values)
{
    // An empty vector leaves m_block null, the same as a default row, so size() is 0.
    const int count = int(values.size());
    if (count == 0)
        return;
    // First pass: sizes are summed in 64 bits before the width and allocation are chosen. Up to 64
    // values stay on the stack.
    QVarLengthArray<Encoded, 64> enc(count);
    qint64 dataBytes = 0;
    for (int i = 0; i < count; ++i) {
        enc[i] = measure(values[i]);
        dataBytes += enc[i].bytes;
    }
    // Offsets range from 0 to dataBytes, so 16-bit offsets suffice while the data fits in 65535
    // bytes.
    const int width = dataBytes <= 0xffff ? 2 : 4;
    // Count and width bytes, one kind byte per value, then count + 1 offsets: 3 values at width 2
    // need 3 + 3 + 8 = 14 bytes.
    const size_t header = 3 + size_t(count) + size_t(count + 1) * size_t(width);
    m_block = static_cast<unsigned char *>(std::malloc(header + size_t(dataBytes)));
    if (!m_block)
        throw std::bad_alloc();
    put<quint16>(m_block, quint16(count));
    m_block[2] = static_cast<unsigned char>(width);
    unsigned char *kinds = m_block + 3;
    unsigned char *offsets = kinds + count;
    unsigned char *data = m_block + header;
    quint32 at = 0;
    // Runs count + 1 times. The last pass stores only the end offset, which equals dataBytes, and
    // then stops.
    for (int i = 0; i <= count; ++i) {
        if (width == 2)
            put<quint16>(offsets + 2 * i, quint16(at));
        else
            put<quint32>(offsets + 4 * i, at);
        if (i == count)
            break;
        kinds[i] = enc[i].kind;
        write(data + at, enc[i], values[i]);
        // Advancing by the measured bytes makes offset[i+1] − offset[i] the value's length, which
        // operator[] and textEquals rely on.
        at += quint32(enc[i].bytes);
    }
}

PackedRow::PackedRow(const PackedRow &other)
{
    if (!other.m_block)
        return;
    const size_t bytes = size_t(other.blockBytes());
    m_block = static_cast<unsigned char *>(std::malloc(bytes));
    if (!m_block)
        throw std::bad_alloc();
    std::memcpy(m_block, other.m_block, bytes);
}

PackedRow &PackedRow::operator=(const PackedRow &other)
{
    if (this != &other) {
        // Copy-and-swap: if the copy's allocation throws, this row keeps its old block.
        PackedRow copy(other);
        std::swap(m_block, copy.m_block);
    }
    return *this;
}

PackedRow &PackedRow::operator=(PackedRow &&other) noexcept
{
    // Swapping hands the old block to `other`, whose destructor frees it.
    std::swap(m_block, other.m_block);
    return *this;
}

PackedRow::~PackedRow() { std::free(m_block); }

void PackedRow::clear()
{
    std::free(m_block);
    m_block = nullptr;
}

int PackedRow::size() const { return m_block ? get<quint16>(m_block) : 0; }

int PackedRow::blockBytes() const
{
    if (!m_block)
        return 0;
    const Layout l(m_block);
    // The block's size is the header length plus the end offset stored after the last value.
    return int(l.data - m_block) + l.offset(l.count);
}

QVariant PackedRow::operator[](int index) const
{
    if (!m_block || index < 0 || index >= size())
        return QVariant();
    const Layout l(m_block);
    const unsigned char *at = l.data + l.offset(index);
    // A value's length is the gap between its offset and the next one.
    const int bytes = l.offset(index + 1) - l.offset(index);
    switch (Kind(l.kinds[index])) {
    case Null:
        return QVariant();
    case Int:
        return QVariant(get<qint32>(at));
    case LongLong:
        return QVariant(get<qint64>(at));
    case Double:
        return QVariant(get<double>(at));
    case Bool:
        return QVariant(*at != 0);
    case Date:
        return QVariant(QDate::fromJulianDay(get<qint64>(at)));
    case Latin1:
        return QVariant(QString::fromLatin1(reinterpret_cast<const char *>(at), bytes));
    case Utf16: {
        // Two bytes per UTF-16 unit.
        QString s(bytes / 2, Qt::Uninitialized);
        std::memcpy(s.data(), at, size_t(bytes));
        return QVariant(s);
    }
    case Bytes:
        return QVariant(QByteArray(reinterpret_cast<const char *>(at), bytes));
    }
    return QVariant();
}

bool PackedRow::textEquals(int index, const QString &text) const
{
    if (!m_block || index < 0 || index >= size())
        return false;
    const Layout l(m_block);
    const unsigned char *at = l.data + l.offset(index);
    const int bytes = l.offset(index + 1) - l.offset(index);
    switch (Kind(l.kinds[index])) {
    case Latin1:
        // Compares the stored Latin-1 bytes with the QString without building a QString.
        return QLatin1String(reinterpret_cast<const char *>(at), bytes) == text;
    case Utf16:
        // The length check comes first, so memcmp never reads past the shorter text.
        return bytes / 2 == text.size() && std::memcmp(at, text.constData(), size_t(bytes)) == 0;
    default:
        return false;
    }
}

QVector<QVariant> PackedRow::values() const
{
    QVector<QVariant> out(size());
    for (int i = 0; i < out.size(); ++i)
        out[i] = (*this)[i];
    return out;
}

// Decodes every value, replaces one, and rebuilds the whole block, so each call costs time in
// proportion to the whole row. An index out of range leaves the row unchanged.
void PackedRow::set(int index, const QVariant &value)
{
    QVector<QVariant> all = values();
    if (index < 0 || index >= all.size())
        return;
    all[index] = value;
    *this = PackedRow(all);
}

} // namespace db
