// Several dataset writes committed together: a scope that commits keeps every row; a
// scope that fails anywhere leaves the database and the datasets' rows as they were.
#include "../forms/formsdb.h"
#include "db/dataset.h"
#include "error.h"

#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {

// A table with a generator, and a trigger that refuses any row named RECUSAR: the fault
// a test puts wherever it wants the scope to fail.
QStringList schema()
{
    return {
        QStringLiteral("CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))"),
        QStringLiteral("CREATE SEQUENCE GEN_ITEM"),
        QStringLiteral("CREATE EXCEPTION E_RECUSADO 'linha recusada'"),
        QStringLiteral("CREATE TRIGGER ITEM_RECUSA FOR ITEM BEFORE INSERT OR UPDATE AS "
                       "BEGIN IF (NEW.NOME = 'RECUSAR') THEN EXCEPTION E_RECUSADO; END"),
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 500) DO BEGIN "
                       "INSERT INTO ITEM VALUES (:I, 'N' || :I); I = I + 1; END END"),
        QStringLiteral("ALTER SEQUENCE GEN_ITEM RESTART WITH 1000"),
    };
}

} // namespace

class TestWriteScope : public QObject {
    Q_OBJECT
    std::unique_ptr<FormsDb> m_db;
    std::unique_ptr<db::Dataset> m_items;

    db::Connection &conn() { return m_db->connection(); }

    // ID and NOME of every row the table holds, in key order.
    QStringList tableRows()
    {
        QStringList out;
        QSqlQuery q(conn().database());
        q.exec(QStringLiteral("SELECT ID, NOME FROM ITEM ORDER BY ID"));
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString();
        return out;
    }

    // The rows the dataset holds (fetching them all), in its order.
    QStringList heldRows()
    {
        QStringList out;
        const int n = m_items->recordCount();
        for (int i = 0; i < n; ++i)
            out << m_items->valueAt(i, m_items->fieldByName("ID")).toString() + QLatin1Char('=')
                    + m_items->valueAt(i, m_items->fieldByName("NOME")).toString();
        return out;
    }

    // The dataset's writes of one click: a new row, a change, a deletion, a second new row.
    // `refused` names the step whose row the trigger refuses (-1: none).
    void writeFour(int refused)
    {
        auto name = [&](int step, const QString &n) { return step == refused ? QStringLiteral("RECUSAR") : n; };
        m_items->moveTo(2);
        m_items->insert();
        m_items->fieldByName("NOME")->setAsString(name(0, "NOVO1"));
        m_items->post();
        m_items->moveTo(5);
        m_items->edit();
        m_items->fieldByName("NOME")->setAsString(name(1, "MUDADO"));
        m_items->post();
        m_items->moveTo(7);
        m_items->remove();
        m_items->insert();
        m_items->fieldByName("NOME")->setAsString(name(2, "NOVO2"));
        m_items->post();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<FormsDb>(schema());
        m_items = std::make_unique<db::Dataset>(&conn(), QStringLiteral("items"));
        m_items->setSql(QStringLiteral("SELECT * FROM ITEM WHERE ID <= 20 ORDER BY ID"));
        m_items->setUpdateStatements({QStringLiteral("INSERT INTO ITEM (ID, NOME) VALUES (:ID, :NOME)"),
                                      QStringLiteral("UPDATE ITEM SET ID = :ID, NOME = :NOME WHERE ID = :OLD_ID"),
                                      QStringLiteral("DELETE FROM ITEM WHERE ID = :OLD_ID")});
        m_items->setKeySequence({QStringLiteral("GEN_ITEM"), QStringLiteral("ID")});
        m_items->open(); // one row fetched: the rest arrive while the scope runs
    }
    void cleanup()
    {
        m_items.reset();
        m_db.reset();
    }

    void committedScopeKeepsEveryWrite()
    {
        {
            db::WriteScope scope(conn());
            writeFour(-1);
            QVERIFY(conn().inWriteScope());
            scope.commit();
        }
        QVERIFY(!conn().inWriteScope());
        const QStringList table = tableRows();
        QVERIFY(table.contains("1001=NOVO1"));
        QVERIFY(table.contains("1002=NOVO2"));
        QVERIFY(table.contains("5=MUDADO"));
        QVERIFY(!table.contains("7=N7"));
        QCOMPARE(table.size(), 501);
        QCOMPARE(m_items->state(), db::DatasetState::Browse);
        QCOMPARE(heldRows().mid(0, 10), (QStringList{"1=N1", "2=N2", "1001=NOVO1", "3=N3", "4=N4", "5=MUDADO",
                                                    "6=N6", "1002=NOVO2", "8=N8", "9=N9"}));
    }

    void failureAnywhereRestoresDatabaseAndRows_data()
    {
        QTest::addColumn<int>("refused");
        QTest::newRow("first insert") << 0;
        QTest::newRow("change") << 1;
        QTest::newRow("insert after the deletion") << 2;
    }
    void failureAnywhereRestoresDatabaseAndRows()
    {
        QFETCH(int, refused);
        const QStringList tableBefore = tableRows();
        m_items->moveTo(3);
        const QStringList heldBefore = heldRows(); // fetches all 20
        m_items->moveTo(3);
        bool raised = false;
        try {
            db::WriteScope scope(conn());
            writeFour(refused);
            scope.commit();
        } catch (const tavarel::DatabaseError &e) {
            raised = e.message().contains(QLatin1String("linha recusada"));
        }
        QVERIFY(raised);
        QVERIFY(!conn().inWriteScope());
        QCOMPARE(tableRows(), tableBefore);
        QCOMPARE(m_items->state(), db::DatasetState::Browse);
        QCOMPARE(heldRows(), heldBefore);

        // The connection writes at once again after the rollback.
        m_items->moveTo(0);
        m_items->edit();
        m_items->fieldByName("NOME")->setAsString("DEPOIS");
        m_items->post();
        QVERIFY(tableRows().contains("1=DEPOIS"));
    }

    void unfetchedRowsSurviveTheRollback()
    {
        // Only the first row is held: the insert and the rows fetched later keep their order.
        bool raised = false;
        try {
            db::WriteScope scope(conn());
            m_items->insert();
            m_items->fieldByName("NOME")->setAsString("NOVO");
            m_items->post();
            m_items->moveTo(10);
            m_items->edit();
            m_items->fieldByName("NOME")->setAsString("RECUSAR");
            m_items->post();
        } catch (const tavarel::DatabaseError &) {
            raised = true;
        }
        QVERIFY(raised);
        QStringList expected;
        for (int i = 1; i <= 20; ++i)
            expected << QStringLiteral("%1=N%1").arg(i);
        QCOMPARE(heldRows(), expected);
    }

    void datasetsRequeriedInsideTheScope()
    {
        // Opened inside the scope: on commit its cursor is read to the end (it lives in the
        // scope's transaction); on rollback it is read again from the database.
        db::Dataset all(&conn(), QStringLiteral("all"));
        all.setSql(QStringLiteral("SELECT * FROM ITEM ORDER BY ID"));
        {
            db::WriteScope scope(conn());
            m_items->moveTo(0);
            m_items->remove();
            all.open();
            scope.commit();
        }
        QCOMPARE(all.recordCount(), 499);
        all.close();

        {
            db::WriteScope scope(conn());
            m_items->remove();
            all.open();
            QCOMPARE(all.recordCount(), 498); // sees the scope's own deletion
        } // rolled back
        QCOMPARE(all.recordCount(), 499);
        QCOMPARE(tableRows().size(), 499);
    }

    void scopesDoNotNest()
    {
        db::WriteScope scope(conn());
        QVERIFY_THROWS_EXCEPTION(tavarel::DatabaseError, db::WriteScope{conn()});
    }
};

QTEST_MAIN(TestWriteScope)
#include "tst_writescope.moc"
