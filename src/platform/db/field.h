#pragma once
// One column of a dataset's current row. A persistent field is named after its dataset
// and column ("caixaPAGAMENTO"); a null field reads as "" and 0.
#include <QDate>
#include <QString>
#include <QVariant>

namespace db {

class Dataset;

enum class FieldType { Integer, Text, Real, Date, Blob };

class Field {
public:
    Field(Dataset *dataset, const QString &fieldName, FieldType type, int size = 0,
          bool required = false);

    Dataset *dataset() const { return m_dataset; }
    QString name() const;                       // dataset name + column: "caixaPAGAMENTO"
    const QString &fieldName() const { return m_fieldName; } // column: "PAGAMENTO"
    FieldType type() const { return m_type; }
    int size() const { return m_size; }
    bool required() const { return m_required; }
    int index() const { return m_index; }

    // Formats: money fields show "#,##0.00" and edit "###0.00"; date fields may carry the
    // edit mask "!99/99/00;1;_".
    QString displayFormat;
    QString editFormat;
    QString editMask;
    // Money: text reaches a real field only as an amount it holds exactly, at most two
    // decimals and no more than systext::maxAmount (typed text beyond that is refused).
    bool amount = false;

    // Current row's value.
    QVariant value() const;
    void setValue(const QVariant &value); // converts to the field's type; raises on bad text
    bool isNull() const;
    void clear();

    QString asString() const;
    void setAsString(const QString &text); // "" sets null on non-text fields
    int asInteger() const;
    void setAsInteger(int value);
    double asFloat() const;
    void setAsFloat(double value);
    QDate asDate() const;
    void setAsDate(const QDate &value);

    // The current value shown with the display format / edited with the edit format.
    QString displayText() const;
    QString editText() const;
    // The same for any value of this field (a grid formats rows other than the current one).
    QString displayTextOf(const QVariant &value) const;
    QString editTextOf(const QVariant &value) const;
    // Converts a value to this field's storage type; raises ConversionError on bad text.
    QVariant coerce(const QVariant &value) const;
    // Whether a value of this type is already what coerce() would give (the driver gives
    // most columns so): checked inline, since rows are read by the hundred thousand.
    bool holdsOwnKind(int typeId) const
    {
        switch (m_type) {
        case FieldType::Text:
            return typeId == QMetaType::QString;
        case FieldType::Integer:
            return typeId == QMetaType::Int;
        case FieldType::Real:
            return typeId == QMetaType::Double;
        case FieldType::Date:
            return typeId == QMetaType::QDate;
        case FieldType::Blob:
            break;
        }
        return false;
    }

private:
    friend class Dataset;
    static QString plainText(const QVariant &value, FieldType type);

    Dataset *m_dataset;
    QString m_fieldName;
    FieldType m_type;
    int m_size;
    bool m_required;
    int m_index = -1; // position in the dataset's row buffer
};

} // namespace db
