#pragma once
// What a bound control listens to: the current row moved, a value of it changed, the
// dataset's state changed, or its rows were replaced (every open, close and re-query).
#include <QObject>

namespace db {

class Dataset;
class Field;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(Dataset *dataset = nullptr, QObject *parent = nullptr);
    Dataset *dataset() const { return m_dataset; }
    void setDataset(Dataset *dataset);

signals:
    void rowsReplaced();          // opened, closed or re-queried
    void currentChanged();        // another row became current, or rows were added/removed
    void fieldChanged(db::Field *field); // a value of the current row changed
    void stateChanged();          // browse / insert / edit / inactive

private:
    Dataset *m_dataset = nullptr;
    QMetaObject::Connection m_links[4];
};

} // namespace db
