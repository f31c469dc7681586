/*
 * Reads and writes one column of its Dataset's current row, at slot m_index of that row. Every
 * setter funnels through coerce(), which turns text, numbers and dates into the field's storage
 * type. The getters either read the stored value as it is, parse it when the field is text, or
 * round it. plainText() gives the unformatted text form, with a decimal comma and no grouping;
 * displayText() and editText() apply displayFormat or editFormat only to real fields.
 */
#include "db/field.h"

#include "db/dataset.h"
#include "error.h"
#include "text/systext.h"

namespace db {

Field::Field(Dataset *dataset, const QString &fieldName, FieldType type, int size, bool required)
    : m_dataset(dataset), m_fieldName(fieldName), m_type(type), m_size(size), m_required(required)
{
}

// Concatenates with no separator: dataset "caixa" and column "PAGAMENTO" give "caixaPAGAMENTO".
QString Field::name() const { return m_dataset->name() + m_fieldName; }

// m_index starts at -1 and is private; only Field itself and its friend Dataset can change it.
QVariant Field::value() const { return m_dataset->currentValue(m_index); }

// coerce() runs before the dataset is called, so text that fails to parse raises while the row is
// still untouched.
void Field::setValue(const QVariant &value) { m_dataset->setCurrentValue(this, coerce(value)); }

bool Field::isNull() const { return value().isNull(); }

// Bypasses coerce(): the null goes straight to the dataset.
void Field::clear() { m_dataset->setCurrentValue(this, QVariant()); }

// An empty string also counts as blank, so "" and "  /  /  " both become a null date.
static bool isBlankDateText(const QString &text)
{
    // An untouched masked date edit holds only separators and blanks.
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('/') && c != QLatin1Char('_'))
            return false;
    return true;
}

QVariant Field::coerce(const QVariant &value) const
{
    // A null or invalid input always yields null, whatever the field's type.
    if (value.isNull() || !value.isValid())
        return QVariant();
    // A value already of the field's kind stays as it is.
    const int type = value.typeId();
    // Fast path for values already stored in the field's kind, such as those read from the driver.
    if (holdsOwnKind(type))
        return value;
    const bool isText = type == QMetaType::QString;
    switch (m_type) {
    case FieldType::Text:
        // A double goes through plainText(), so 12.5 becomes "12,5" with the decimal comma rather
        // than QVariant's "12.5".
        return value.typeId() == QMetaType::Double ? QVariant(plainText(value, FieldType::Real))
                                                   : QVariant(value.toString());
    case FieldType::Integer:
        if (isText)
            return value.toString().trimmed().isEmpty() ? QVariant() : QVariant(systext::strToInt(value.toString()));
        return QVariant(value.toInt());
    case FieldType::Real:
        if (isText)
            return value.toString().trimmed().isEmpty() ? QVariant()
                 : amount                                  ? QVariant(systext::strToAmount(value.toString()))
                                                           : QVariant(systext::strToFloat(value.toString()));
        return QVariant(value.toDouble());
    case FieldType::Date:
        if (isText)
            return isBlankDateText(value.toString()) ? QVariant() : QVariant(systext::strToDate(value.toString()));
        // A date-time keeps only its date part.
        if (value.typeId() == QMetaType::QDateTime)
            return QVariant(value.toDateTime().date());
        return QVariant(value.toDate());
    case FieldType::Blob:
        // holdsOwnKind() is false for Blob, so every blob value is converted here.
        return QVariant(value.toByteArray());
    }
    return value;
}

QString Field::plainText(const QVariant &value, FieldType type)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (type) {
    case FieldType::Real: {
        // Shortest form with the decimal comma, no grouping: 12.5 -> "12,5".
        QString s = QString::number(value.toDouble(), 'g', 15);
        if (s.contains(QLatin1Char('e')))
            s = QString::number(value.toDouble(), 'f', 2);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    case FieldType::Date:
        return systext::dateToStr(value.toDate());
    case FieldType::Integer:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

QString Field::asString() const { return plainText(value(), m_type); }
void Field::setAsString(const QString &text) { setValue(QVariant(text)); }
// A null value reads as 0. A real value is rounded, so 2.5 gives 3.
int Field::asInteger() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (m_type == FieldType::Text)
        return systext::strToInt(v.toString());
    if (m_type == FieldType::Real)
        return int(qRound64(v.toDouble()));
    return v.toInt();
}
void Field::setAsInteger(int v) { setValue(QVariant(v)); }
double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (m_type == FieldType::Text)
        return systext::strToFloat(v.toString());
    return v.toDouble();
}
void Field::setAsFloat(double v) { setValue(QVariant(v)); }
QDate Field::asDate() const
{
    const QVariant v = value();
    if (v.isNull())
        return QDate();
    if (m_type == FieldType::Text)
        return systext::strToDate(v.toString());
    return v.toDate();
}
// An invalid date stores null rather than an invalid QDate.
void Field::setAsDate(const QDate &v) { setValue(v.isValid() ? QVariant(v) : QVariant()); }

QString Field::displayTextOf(const QVariant &v) const
{
    if (v.isNull() || !v.isValid())
        return QString();
    // Formats apply only to real fields; on other types displayFormat is ignored.
    if (m_type == FieldType::Real && !displayFormat.isEmpty())
        return systext::formatFloat(displayFormat, v.toDouble());
    return plainText(v, m_type);
}

QString Field::editTextOf(const QVariant &v) const
{
    if (v.isNull() || !v.isValid())
        return QString();
    if (m_type == FieldType::Real && !editFormat.isEmpty())
        return systext::formatFloat(editFormat, v.toDouble());
    return plainText(v, m_type);
}

QString Field::displayText() const { return displayTextOf(value()); }
QString Field::editText() const { return editTextOf(value()); }

} // namespace db
