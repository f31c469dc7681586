/*
 * Converts an item's value to and from a QVariant, keeping only numbers, dates and date-times. The
 * constructor stores signed or unsigned integers, doubles, floats, dates and date-times in typed
 * fields and records the source type; toVariant switches on that type to rebuild a QVariant of the
 * same kind.
 */
#include "report/prepared.h"

#include <QDate>

namespace report {

ItemValue::ItemValue(const QVariant &v)
{
    if (v.isNull())
        return;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        m_int = v.toLongLong();
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        m_uint = v.toULongLong();
        break;
    case QMetaType::Double:
        m_double = v.toDouble();
        break;
    case QMetaType::Float:
        m_float = v.toFloat();
        break;
    case QMetaType::QDate:
        // A date is kept as its Julian day in the integer field; toVariant rebuilds it with
        // QDate::fromJulianDay.
        m_int = v.toDate().toJulianDay();
        break;
    case QMetaType::QDateTime:
        // A date-time is kept as milliseconds since the epoch; toVariant rebuilds it with
        // QDateTime::fromMSecsSinceEpoch.
        m_int = v.toDateTime().toMSecsSinceEpoch();
        break;
    default:
        return; // items keep numbers and dates only
    }
    // Reached only for a kept type: a null value or any other type returns before its type is
    // recorded.
    m_type = v.typeId();
}

QVariant ItemValue::toVariant() const
{
    switch (m_type) {
    case QMetaType::Int: return QVariant(int(m_int));
    case QMetaType::LongLong: return QVariant(qlonglong(m_int));
    case QMetaType::UInt: return QVariant(uint(m_uint));
    case QMetaType::ULongLong: return QVariant(qulonglong(m_uint));
    case QMetaType::Double: return QVariant(m_double);
    case QMetaType::Float: return QVariant(m_float);
    case QMetaType::QDate: return QVariant(QDate::fromJulianDay(m_int));
    case QMetaType::QDateTime: return QVariant(QDateTime::fromMSecsSinceEpoch(m_int));
    default: return QVariant();
    }
}

} // namespace report
