/*
 * Gives DataView its shared defaults and MemoryDataView its storage. fieldIndex() works through
 * the virtual fieldCount() and fieldName(), so it serves any view. MemoryDataView keeps its rows
 * as lists of variants, padded when they are added. It takes field kinds from the declared list
 * where one exists and otherwise infers them from the values.
 */
#include "report/dataview.h"

#include "report/format.h"

namespace report {

QString DataView::textOf(int, const QVariant &value) const
{
    return plainText(value);
}

int DataView::fieldIndex(const QString &name) const
{
    // A linear search. With names that differ only in case, the first one wins.
    for (int i = 0; i < fieldCount(); ++i)
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

MemoryDataView::MemoryDataView(const QString &userName, const QStringList &fieldNames,
                               const QVector<FieldKind> &kinds)
    : m_userName(userName), m_fields(fieldNames), m_kinds(kinds)
{
}

void MemoryDataView::addRow(const QVariantList &values)
{
    QVariantList row = values;
    // With three fields, the row {1} is stored as {1, null, null}. A longer row is kept as it is.
    while (row.size() < m_fields.size())
        row.append(QVariant());
    m_rows.append(row);
}

FieldKind MemoryDataView::fieldKind(int field) const
{
    // Declared kinds cover fields by position. A field past the end of that list is inferred.
    if (field < m_kinds.size())
        return m_kinds.at(field);
    // Without declared kinds, judge by the first non-null value.
    for (const QVariantList &row : m_rows) {
        const QVariant &v = row.at(field);
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return FieldKind::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            return FieldKind::Real;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return FieldKind::Date;
        default:
            return FieldKind::Text;
        }
    }
    // With no rows, or only null values in this field, the field counts as Text.
    return FieldKind::Text;
}

QVariant MemoryDataView::value(int row, int field) const
{
    return m_rows.at(row).at(field);
}

} // namespace report
