#pragma once
// What a report reads: rows of named, typed fields under a user name (the name the
// template's expressions use, e.g. "frxDBdata"). Windows give their listing through
// DatasetView (datasetview.h); MemoryDataView holds rows built in code.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace report {

enum class FieldKind { Text, Integer, Real, Date, Other };

class DataView {
public:
    virtual ~DataView() = default;

    virtual QString userName() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual FieldKind fieldKind(int field) const = 0;
    // May fetch the remaining rows.
    virtual int rowCount() = 0;
    virtual QVariant value(int row, int field) const = 0;
    // The value as the data layer shows it; used for fields printed without a format.
    QString text(int row, int field) const { return textOf(field, value(row, field)); }
    // The same for a value already read from the field.
    virtual QString textOf(int field, const QVariant &value) const;
    // True when the value is a text that shows as `text` (a text is never printed as a
    // number or date); false when it is not or the view cannot tell without building it.
    virtual bool showsText(int row, int field, const QString &text) const
    {
        Q_UNUSED(row);
        Q_UNUSED(field);
        Q_UNUSED(text);
        return false;
    }

    // Without regard to case; -1 when there is none.
    int fieldIndex(const QString &name) const;
};

class MemoryDataView : public DataView {
public:
    MemoryDataView(const QString &userName, const QStringList &fieldNames,
                   const QVector<FieldKind> &kinds = {});

    void addRow(const QVariantList &values);
    void clearRows() { m_rows.clear(); }

    QString userName() const override { return m_userName; }
    int fieldCount() const override { return int(m_fields.size()); }
    QString fieldName(int field) const override { return m_fields.at(field); }
    FieldKind fieldKind(int field) const override;
    int rowCount() override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override;

private:
    QString m_userName;
    QStringList m_fields;
    QVector<FieldKind> m_kinds;
    QVector<QVariantList> m_rows;
};

} // namespace report
