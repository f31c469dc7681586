// A dataset opened on a reader thread: the same rows as a plain open, read on as needed;
// a newer open, a close or a plain open supersedes a pending one, whose rows never show,
// even when its query would run for hours; a refusal goes to the handler.
#include "db/dataset.h"
#include "db/field.h"
#include "forms/formsdb.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace {

const int kRows = 2000;

QList<QPair<int, QString>> allRows(db::Dataset &ds)
{
    QList<QPair<int, QString>> out;
    const int n = ds.recordCount();
    for (int i = 0; i < n; ++i)
        out << qMakePair(ds.valueAt(i, ds.fieldByName("ID")).toInt(), ds.valueAt(i, ds.fieldByName("NOME")).toString());
    return out;
}

} // namespace

class TestBackgroundOpen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void sameRowsAsOpen_data();
    void sameRowsAsOpen();
    void supersededOpenNeverShows_data();
    void supersededOpenNeverShows();
    void longQueryIsCancelled();
    void refusalGoesToHandler();
    void closingTheConnectionLeavesNothingOnTheFile();
    void endedReaderAttachmentIsMadeAgain_data();
    void endedReaderAttachmentIsMadeAgain();

private:
    void setQuery(db::Dataset &ds, int upTo);

    std::unique_ptr<FormsDb> m_db;
    std::unique_ptr<db::Dataset> m_nums;
};

void TestBackgroundOpen::initTestCase()
{
    m_db = std::make_unique<FormsDb>(QStringList{
        QStringLiteral("CREATE TABLE NUM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20))"),
        QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= %1) DO BEGIN INSERT INTO NUM VALUES (:I, 'N' || :I); I = I + 1; END END")
            .arg(kRows)});
}

void TestBackgroundOpen::cleanupTestCase() { m_db.reset(); }

void TestBackgroundOpen::init()
{
    m_nums = std::make_unique<db::Dataset>(&m_db->connection(), QStringLiteral("nums"));
}

void TestBackgroundOpen::cleanup() { m_nums.reset(); }

void TestBackgroundOpen::setQuery(db::Dataset &ds, int upTo)
{
    ds.sqlClear();
    ds.sqlAdd(QStringLiteral("SELECT ID, NOME FROM NUM WHERE ID <= :n ORDER BY ID DESC"));
    ds.paramByName(QStringLiteral("n")).setAsInteger(upTo);
}

void TestBackgroundOpen::sameRowsAsOpen_data()
{
    QTest::addColumn<int>("upTo");
    for (int n : {0, 1, 64, 65, kRows})
        QTest::newRow(qPrintable(QString::number(n))) << n;
}

void TestBackgroundOpen::sameRowsAsOpen()
{
    QFETCH(int, upTo);
    db::Dataset plain(&m_db->connection(), QStringLiteral("plain"));
    setQuery(plain, upTo);
    plain.open();

    setQuery(*m_nums, upTo);
    QSignalSpy replaced(m_nums.get(), &db::Dataset::rowsReplaced);
    m_nums->openInBackground();
    QVERIFY(m_nums->openPending());
    QVERIFY(!m_nums->active()); // nothing changes until the rows are in
    m_nums->waitForPendingOpen();
    QVERIFY(!m_nums->openPending());
    QVERIFY(m_nums->active());
    QCOMPARE(replaced.count(), 1);
    QCOMPARE(m_nums->recNo(), upTo ? 0 : -1);
    QCOMPARE(m_nums->eof(), upTo == 0);
    if (upTo)
        QCOMPARE(m_nums->fieldByName("ID")->asInteger(), upTo);
    QCOMPARE(allRows(*m_nums), allRows(plain));
    QVERIFY(m_nums->allFetched());
    QCoreApplication::processEvents(); // the reader's notice finds nothing left to do
    QCOMPARE(replaced.count(), 1);
}

void TestBackgroundOpen::supersededOpenNeverShows_data()
{
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("rows"); // held at the end; -1: closed
    QTest::newRow("newer background open") << "background 7" << 7;
    QTest::newRow("plain open") << "open 3" << 3;
    QTest::newRow("close") << "close" << -1;
    QTest::newRow("cancel keeps the rows held") << "cancel" << 10;
}

void TestBackgroundOpen::supersededOpenNeverShows()
{
    QFETCH(QString, then);
    QFETCH(int, rows);
    setQuery(*m_nums, 10);
    m_nums->open();
    setQuery(*m_nums, 5);
    m_nums->openInBackground();
    if (then.startsWith("background")) {
        setQuery(*m_nums, 7);
        m_nums->openInBackground();
    } else if (then.startsWith("open")) {
        m_nums->close();
        setQuery(*m_nums, 3);
        m_nums->open();
    } else if (then == "close") {
        m_nums->close();
    } else {
        m_nums->cancelPendingOpen();
    }
    m_nums->waitForPendingOpen();
    QCoreApplication::processEvents(); // notices of superseded results, if any came
    QVERIFY(!m_nums->openPending());
    QCOMPARE(m_nums->active() ? m_nums->recordCount() : -1, rows);
}

void TestBackgroundOpen::longQueryIsCancelled()
{
    // Thousands of millions of row combinations: without the engine's cancel this would run
    // for hours, and the next open would wait behind it.
    m_nums->sqlClear();
    m_nums->sqlAdd(QStringLiteral("SELECT A.ID, A.NOME FROM NUM A, NUM B, NUM C "
                                  "WHERE A.NOME || B.NOME || C.NOME = 'nunca'"));
    m_nums->openInBackground();
    // Until the engine lists it as running on the reader's own attachment.
    bool running = false;
    for (int attempt = 0; attempt < 10000 && !running; ++attempt) {
        QSqlQuery q(m_db->connection().database());
        running = q.exec(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 "
                                        "AND MON$SQL_TEXT CONTAINING 'nunca' "
                                        "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
                  && q.next() && q.value(0).toInt() == 1;
    }
    QVERIFY(running);
    setQuery(*m_nums, 4);
    m_nums->openInBackground();
    m_nums->waitForPendingOpen();
    QCOMPARE(m_nums->recordCount(), 4);
}

void TestBackgroundOpen::refusalGoesToHandler()
{
    setQuery(*m_nums, 2);
    m_nums->open();
    QStringList errors;
    m_nums->sqlClear();
    m_nums->sqlAdd(QStringLiteral("SELECT NAO_EXISTE FROM NUM"));
    m_nums->openInBackground([&](const QString &e) { errors << e; });
    m_nums->waitForPendingOpen();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].startsWith("nums: O banco de dados recusou a operação"), qPrintable(errors[0]));
    QVERIFY(m_nums->active()); // the rows held stay
    QCOMPARE(m_nums->recordCount(), 2);
}

void TestBackgroundOpen::closingTheConnectionLeavesNothingOnTheFile()
{
    setQuery(*m_nums, kRows);
    m_nums->openInBackground();
    m_nums->waitForPendingOpen();
    QVERIFY(!m_nums->allFetched()); // its cursor is on the reader's own connection
    db::Connection &c = m_db->connection();
    const QString path = c.path();
    c.close(); // what the backup does before it copies the file
    QVERIFY(!m_nums->active());

    c.open(path);
    QSqlQuery q(c.database());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                                  "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    q.finish();
    // The next background open connects again.
    setQuery(*m_nums, 3);
    m_nums->openInBackground();
    m_nums->waitForPendingOpen();
    QCOMPARE(m_nums->recordCount(), 3);
}

void TestBackgroundOpen::endedReaderAttachmentIsMadeAgain_data()
{
    QTest::addColumn<int>("upTo");
    QTest::newRow("reader idle") << 3;
    QTest::newRow("reader holding a cursor") << kRows;
}

// The engine ends the reader's attachment (as a shutdown or an administrator would): the
// next background open works on a new one instead of failing until the program restarts.
void TestBackgroundOpen::endedReaderAttachmentIsMadeAgain()
{
    QFETCH(int, upTo);
    setQuery(*m_nums, upTo);
    m_nums->openInBackground();
    m_nums->waitForPendingOpen();
    QCOMPARE(m_nums->active(), true);
    db::Connection &c = m_db->connection();
    auto otherAttachments = [&] {
        QSqlQuery q(c.database());
        const bool ok = q.exec(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                                              "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
                        && q.next();
        return ok ? q.value(0).toInt() : -1;
    };
    QCOMPARE(otherAttachments(), 1);
    c.execute(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 "
                             "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));

    for (int n : {5, 6}) {
        QStringList errors;
        setQuery(*m_nums, n);
        m_nums->openInBackground([&](const QString &e) { errors << e; });
        m_nums->waitForPendingOpen();
        QCOMPARE(errors, QStringList());
        QCOMPARE(m_nums->recordCount(), n);
        QCOMPARE(m_nums->fieldByName("ID")->asInteger(), n);
    }
}

QTEST_MAIN(TestBackgroundOpen)
#include "tst_backgroundopen.moc"
