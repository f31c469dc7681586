#pragma once
// A db::Dataset (a window's listing) seen by a report under a user name, like the old
// dataset adapters ("frxDBdata" over "ibqRelatoriodata").
#include "report/dataview.h"

namespace db {
class Dataset;
}

namespace report {

class DatasetView : public DataView {
public:
    // userName empty: the dataset's own name.
    explicit DatasetView(db::Dataset *dataset, const QString &userName = QString());

    db::Dataset *dataset() const { return m_dataset; }

    QString userName() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    FieldKind fieldKind(int field) const override;
    int rowCount() override; // fetches every remaining row
    QVariant value(int row, int field) const override;
    QString textOf(int field, const QVariant &value) const override;
    bool showsText(int row, int field, const QString &text) const override;

private:
    db::Dataset *m_dataset;
    QString m_userName;
};

} // namespace report
