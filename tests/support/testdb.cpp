/*
 * Builds one template database per process by running the data module once against a temporary
 * root, then gives each TestRoot a writable copy and points the program root at it. TestRoot owns
 * the DataModule1 it opens; TestProgram runs start-up and shutdown over such a root. The query
 * helpers read through DataModule1, so a module must be open first.
 */
#include "testdb.h"

#include "app/startup.h"
#include "data/undatamodule1.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "paths.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

QString templateDatabase()
{
    static QTemporaryDir dir;
    static QString file;
    // An empty path means not built yet, so a failed build is tried again on the next call.
    if (file.isEmpty()) {
        db::Connection::prepareEngineEnvironment();
        const QString saved = AppPaths::root();
        // The root is swapped only while the module creates its file, then restored.
        AppPaths::setRoot(dir.path());
        {
            TDataModule1 module; // creates the file with its schema and starting data
        }
        AppPaths::setRoot(saved);
        file = AppPaths::databaseFile().isEmpty() ? QString() : dir.path() + QStringLiteral("/BASEDADOS.FDB");
    }
    return file;
}

} // namespace

TestRoot::TestRoot()
{
    const QString source = templateDatabase();
    AppPaths::setRoot(m_dir.path());
    AppPaths::ensureFolders();
    if (!QFile::copy(source, databaseFile()))
        qFatal("cannot copy the template database");
    QFile::setPermissions(databaseFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TestRoot::~TestRoot() { closeDataModule(); }

QString TestRoot::databaseFile() const { return m_dir.path() + QStringLiteral("/BASEDADOS.FDB"); }

TDataModule1 *TestRoot::openDataModule()
{
    closeDataModule();
    m_module = std::make_unique<TDataModule1>();
    DataModule1 = m_module.get();
    return DataModule1;
}

void TestRoot::closeDataModule()
{
    // The global is cleared only if it still points at this root's module.
    if (m_module && DataModule1 == m_module.get())
        DataModule1 = nullptr;
    m_module.reset();
}

TestProgram::TestProgram() { startup::createAll(); }

TestProgram::~TestProgram() { startup::destroyAll(); }

QList<QVariantList> queryRows(const QString &sql)
{
    db::ReadOnlyQuery q(&DataModule1->Datamodule1, QStringLiteral("check"));
    q.setSql(sql);
    q.open();
    QList<QVariantList> out;
    for (q.first(); !q.eof(); q.next()) {
        QVariantList row;
        for (const auto &f : q.fields())
            row << f->value();
        out << row;
    }
    q.close();
    return out;
}

QVariant queryValue(const QString &sql)
{
    const QList<QVariantList> r = queryRows(sql);
    return r.isEmpty() ? QVariant() : r.first().value(0);
}
