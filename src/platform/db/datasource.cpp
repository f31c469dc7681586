/*
 * Passes on the rows-replaced, current-changed, field-changed and state-changed signals of one
 * dataset, so a control can stay connected while the dataset is swapped.
 */
#include "db/datasource.h"

#include "db/dataset.h"

namespace db {

DataSource::DataSource(Dataset *dataset, QObject *parent) : QObject(parent) { setDataset(dataset); }

void DataSource::setDataset(Dataset *dataset)
{
    // The old dataset's links are cut first; a null dataset leaves none.
    for (auto &link : m_links)
        disconnect(link);
    m_dataset = dataset;
    if (!dataset)
        return;
    m_links[0] = connect(dataset, &Dataset::rowsReplaced, this, &DataSource::rowsReplaced);
    m_links[1] = connect(dataset, &Dataset::currentChanged, this, &DataSource::currentChanged);
    m_links[2] = connect(dataset, &Dataset::fieldChanged, this, &DataSource::fieldChanged);
    m_links[3] = connect(dataset, &Dataset::stateChanged, this, &DataSource::stateChanged);
}

} // namespace db
