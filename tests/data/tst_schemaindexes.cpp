// The schema's indexes: a new file has them all, a file made before an index was added
// gets it the next time the program opens it, and loses an index the program retired.
#include "data/dbschema.h"
#include "data/undatamodule1.h"
#include "testdb.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

QSet<QString> indexesIn(db::Connection &c)
{
    db::ReadOnlyQuery q(&c, QStringLiteral("indexes"));
    q.sqlAdd(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) NAME FROM RDB$INDICES"));
    q.open();
    QSet<QString> names;
    for (q.first(); !q.eof(); q.next())
        names.insert(q.fieldByName(QStringLiteral("NAME"))->asString());
    q.close();
    return names;
}

QSet<QString> schemaIndexNames()
{
    static const QRegularExpression nameOf(QStringLiteral("INDEX\\s+(\\w+)\\s+ON"));
    QSet<QString> names;
    for (const QString &sql : dbschema::indexStatements())
        names.insert(nameOf.match(sql).captured(1));
    return names;
}

} // namespace

class TestSchemaIndexes : public QObject {
    Q_OBJECT

private slots:
    void missingIndexesAreAddedAtOpen()
    {
        TestRoot root;
        const QSet<QString> schema = schemaIndexNames();
        QVERIFY(schema.contains("IDX_CAIXA_PAGDATA") && schema.contains("IDX_CAIXA_CONTADATA"));
        QVERIFY(!schema.contains(QString()));

        TDataModule1 *module = root.openDataModule();
        QVERIFY(indexesIn(module->Datamodule1).contains(schema));
        // An older file: two of the indexes were not there yet.
        module->Datamodule1.execute("DROP INDEX IDX_CAIXA_CONTADATA");
        module->Datamodule1.execute("DROP INDEX IDX_CAIXA_PAGDATA");
        QVERIFY(!indexesIn(module->Datamodule1).contains(schema));
        root.closeDataModule();

        module = root.openDataModule();
        QVERIFY(indexesIn(module->Datamodule1).contains(schema));
        // Opened again with nothing missing: nothing to do, nothing fails.
        root.closeDataModule();
        module = root.openDataModule();
        QVERIFY(indexesIn(module->Datamodule1).contains(schema));
        root.closeDataModule();
    }

    void retiredIndexIsDroppedAtOpen()
    {
        TestRoot root;
        TDataModule1 *module = root.openDataModule();
        QVERIFY(!indexesIn(module->Datamodule1).contains("IDX_CAIXA_PAGTIPO"));
        // A file of an earlier version: the ledger's kind indexed alone, not yet by date or key.
        module->Datamodule1.execute("DROP INDEX IDX_CAIXA_PAGTIPO_ID");
        module->Datamodule1.execute("DROP INDEX IDX_CAIXA_PAGTIPO_DATA");
        module->Datamodule1.execute("CREATE INDEX IDX_CAIXA_PAGTIPO ON CAIXA (PAGAMENTO, TIPOLANCAMENTO)");
        root.closeDataModule();

        module = root.openDataModule();
        const QSet<QString> now = indexesIn(module->Datamodule1);
        QVERIFY(!now.contains("IDX_CAIXA_PAGTIPO"));
        QVERIFY(now.contains(schemaIndexNames()));
        root.closeDataModule();
    }
};

QTEST_MAIN(TestSchemaIndexes)
#include "tst_schemaindexes.moc"
