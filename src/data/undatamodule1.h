#pragma once
// The one data module: the database connection and the shared datasets every window reads
// and writes through, with their data sources, update statements and key sequences.
#include "db/connection.h"
#include "db/datasource.h"
#include "db/dataset.h"

#include <QList>
#include <QObject>

class TDataModule1 : public QObject {
    Q_OBJECT
public:
    // Loading the module opens (on first start, creates) the database file under the
    // program's root folder; raises tavarel::DatabaseError when it cannot.
    explicit TDataModule1(QObject *parent = nullptr);
    ~TDataModule1() override;

    void DataModuleCreate() {}

    db::Connection Datamodule1;

#define DATASET(ds, table, key) db::Dataset *ds = nullptr; db::DataSource *DS##ds = nullptr;
#include "data/datamodule_schema.def"
#define FIELD(ds, col, type, size, flags) db::Field *ds##col = nullptr;
#include "data/datamodule_schema.def"

    // Update objects and key sequences, under the names the windows know them by.
    db::UpdateStatements Upusuarios, UPcaixa, UPcontas, UPempresa, Upplano1, Upplano2, Upppa,
        Upppacampos, UPcadastro;
    db::KeySequence ZSusuarios, ZScaixa, ZSempresa, ZSplano1, ZSplano2, ZScadastro;

    QList<db::Dataset *> datasets() const { return m_datasets; }

    // The logged-in user. The users windows move the current row of `usuarios` as they list
    // and pick users, so the login notes who came in here: the postings carry this user's
    // company whatever row those windows leave current.
    void noteLogin(); // the current row of `usuarios` has just been admitted
    int loggedInUser() const { return m_loggedInUser; } // its CODIGO; -1 before a login
    // Its company; the starting company 1 before a login, or for a user without one.
    int loggedInCompany() const { return m_loggedInCompany; }

    // The backup copies the database file with nothing open on it: every dataset, every
    // query of the windows and the connection close. The module's datasets that were open
    // are noted with their current row.
    void release();
    bool released() const { return !Datamodule1.isOpen(); }
    // After a release: opens the same file again and reopens the noted datasets, each on
    // the row it was on (the logged-in user stays current in `usuarios`). Raises
    // tavarel::DatabaseError when the file cannot be opened; it is never created here.
    void reopen();

private:
    void createDatasets();
    QList<db::Dataset *> m_datasets;
    struct OpenDataset {
        db::Dataset *dataset;
        int row;
    };
    QList<OpenDataset> m_openAtRelease;
    int m_loggedInUser = -1;
    int m_loggedInCompany = 1;
};

extern TDataModule1 *DataModule1;
