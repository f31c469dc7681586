#pragma once
// One row of a dataset in one block of memory: a small header (the values' kinds and where
// each starts) followed by the values themselves, texts as Latin-1 when they can be and
// UTF-16 otherwise. A list of hundreds of thousands of rows then costs little more than its
// values, and releasing it is one free per row. Values come back as the QVariant they went
// in as (int, long long, double, bool, date, text, bytes, or null).
#include <QVariant>
#include <QVector>

namespace db {

class PackedRow {
public:
    PackedRow() = default;
    explicit PackedRow(int size);                  // `size` null values
    explicit PackedRow(const QVector<QVariant> &values);
    PackedRow(const PackedRow &other);
    PackedRow(PackedRow &&other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    PackedRow &operator=(const PackedRow &other);
    PackedRow &operator=(PackedRow &&other) noexcept;
    ~PackedRow();

    int size() const;
    bool isEmpty() const { return size() == 0; }
    QVariant operator[](int index) const; // null for an index out of range
    // Whether the value is a text equal to `text`, read where it lies (no value is built).
    bool textEquals(int index, const QString &text) const;
    void set(int index, const QVariant &value);
    QVector<QVariant> values() const;
    void clear();

    // Bytes held by the block (for the benchmarks' figures).
    int blockBytes() const;

private:
    unsigned char *m_block = nullptr;
};

} // namespace db
