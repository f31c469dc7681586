#pragma once
// A fresh program root with its own database for each test: the first call in a process
// builds a template database the way the program does on first start; later calls copy it.
#include <QList>
#include <QString>
#include <QVariant>
#include <QTemporaryDir>
#include <memory>

class TDataModule1;

class TestRoot {
public:
    TestRoot();  // sets the program root to a new temporary folder holding a fresh database
    ~TestRoot(); // releases DataModule1 if this root created it
    QString path() const { return m_dir.path(); }
    QString databaseFile() const;
    // Creates the global DataModule1 over this root's database.
    TDataModule1 *openDataModule();
    void closeDataModule();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDataModule1> m_module;
};

// The whole program over a fresh root, for the lifetime of the object: the data module and
// every window, made and released as start-up and the program's end do.
class TestProgram {
public:
    TestProgram();
    ~TestProgram();

private:
    TestRoot m_root;
};

// Every row a query gives on DataModule1's connection, each as its columns' values in order.
QList<QVariantList> queryRows(const QString &sql);
// The first column of the first row; null when the query gives no row.
QVariant queryValue(const QString &sql);
