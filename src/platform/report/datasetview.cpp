/*
 * Adapts a db::Dataset to the report's DataView by forwarding each call to the dataset or to one
 * of its field objects. Fields are addressed by position in fields(). The report side counts
 * positions in int, and they are converted to size_t for the dataset's list. rowCount() is the
 * only member that fetches rows from the dataset.
 */
#include "report/datasetview.h"

#include "db/dataset.h"
#include "db/field.h"

#include <limits>

namespace report {

DatasetView::DatasetView(db::Dataset *dataset, const QString &userName)
    : m_dataset(dataset), m_userName(userName)
{
}

QString DatasetView::userName() const
{
    return m_userName.isEmpty() ? m_dataset->name() : m_userName;
}

int DatasetView::fieldCount() const
{
    return int(m_dataset->fields().size());
}

QString DatasetView::fieldName(int field) const
{
    return m_dataset->fields().at(size_t(field))->fieldName();
}

FieldKind DatasetView::fieldKind(int field) const
{
    // Blob fields, and any type not listed, end as FieldKind::Other.
    switch (m_dataset->fields().at(size_t(field))->type()) {
    case db::FieldType::Integer:
        return FieldKind::Integer;
    case db::FieldType::Real:
        return FieldKind::Real;
    case db::FieldType::Date:
        return FieldKind::Date;
    case db::FieldType::Text:
        return FieldKind::Text;
    case db::FieldType::Blob:
        break;
    }
    return FieldKind::Other;
}

int DatasetView::rowCount()
{
    if (!m_dataset->allFetched())
        m_dataset->fetchUpTo(std::numeric_limits<int>::max());
    return m_dataset->fetchedCount();
}

QVariant DatasetView::value(int row, int field) const
{
    return m_dataset->valueAt(row, m_dataset->fields().at(size_t(field)).get());
}

QString DatasetView::textOf(int field, const QVariant &value) const
{
    return m_dataset->fields().at(size_t(field))->displayTextOf(value);
}

bool DatasetView::showsText(int row, int field, const QString &text) const
{
    // A text field shows its text as it is; other fields may format what they hold.
    const db::Field *f = m_dataset->fields().at(size_t(field)).get();
    // The type test comes first, so textAtEquals is consulted only for text fields.
    return f->type() == db::FieldType::Text && m_dataset->textAtEquals(row, f, text);
}

} // namespace report
