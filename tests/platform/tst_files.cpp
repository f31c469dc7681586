// The platform's file copy (used by the backup) and the open-descriptor check.
#include "files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// Truncates any file already at the path, so a target written earlier is replaced whole; the
// modification time is set only when a valid time is given, and otherwise stays at the time of
// writing.
void writeFile(const QString &path, const QByteArray &content, const QDateTime &modified = {})
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(content), qint64(content.size()));
    if (modified.isValid())
        QVERIFY(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

// A file that cannot be opened reads as the marker "<missing>", so comparing it with expected
// content fails and shows why, instead of comparing empty with empty.
QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A few megabytes that differ along the way, so a copy cut short shows.
QByteArray bigContent()
{
    // Each number is padded to ten characters with leading dots (42 becomes "........42"), so
    // 300000 of them make 3000000 bytes in which no stretch repeats another.
    QByteArray data;
    for (int i = 0; i < 300000; ++i)
        data += QByteArray::number(i).rightJustified(10, '.');
    return data;
}

} // namespace

// The shared temporary folder lasts as long as the test object. The first test's listing of
// exactly two files holds only because slots run in declaration order, so openDescriptorsAreSeen
// adds its file later.
class TestFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void copyReplacesTheTargetAndKeepsTheModificationTime()
    {
        const QString source = dir.filePath("BASEDADOS.FDB");
        const QString target = dir.filePath("DADOS050324.GDB");
        // The time carries 400 milliseconds, so the comparison below also requires that the copy
        // keeps sub-second precision.
        const QDateTime modified(QDate(2020, 3, 5), QTime(10, 20, 30, 400), Qt::UTC);
        writeFile(source, bigContent(), modified);
        writeFile(target, "an older copy of the same day");

        QVERIFY(files::copyFile(source, target));
        QCOMPARE(contentOf(target), bigContent());
        QCOMPARE(QFileInfo(target).lastModified().toUTC(), modified);
        QCOMPARE(QFileInfo(source).lastModified().toUTC(), modified); // the source untouched
        // Only the two named files are listed, so no temporary or partial file is left beside the
        // target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"BASEDADOS.FDB", "DADOS050324.GDB"}));
    }

    void failedCopyLeavesTheOlderTargetAlone_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("target folder missing") << "missing folder";
        QTest::newRow("source missing") << "missing source";
        QTest::newRow("target name is a folder") << "folder";
    }
    // Each case makes the copy fail in a different way; the checks after the copy look only at
    // what that case had on disk.
    void failedCopyLeavesTheOlderTargetAlone()
    {
        QFETCH(QString, obstacle);
        QTemporaryDir root;
        const QString source = root.filePath("BASEDADOS.FDB");
        QString target = root.filePath("BKP/DADOS010124.GDB");
        // With "missing source" the folder exists and holds an older target. With "folder" the
        // target path is itself a directory. With "missing folder" only the source exists.
        if (obstacle != "missing source")
            writeFile(source, "database");
        if (obstacle == "missing source") {
            QVERIFY(QDir().mkpath(root.filePath("BKP")));
            writeFile(target, "older");
        } else if (obstacle == "folder") {
            QVERIFY(QDir().mkpath(target));
        }

        QVERIFY(!files::copyFile(source, target));
        if (obstacle == "missing folder")
            QVERIFY(!QFileInfo::exists(root.filePath("BKP"))); // a missing folder is not created
        else if (obstacle == "missing source")
            QCOMPARE(contentOf(target), QByteArray("older"));
        else
            QVERIFY(QFileInfo(target).isDir());
        // Hidden files are listed too, so a leftover hidden temporary file shows. In the "folder"
        // case the target directory is not a file and is not listed.
        if (QFileInfo::exists(root.filePath("BKP")))
            QCOMPARE(QDir(root.filePath("BKP")).entryList(QDir::Files | QDir::Hidden),
                     obstacle == "missing source" ? QStringList{"DADOS010124.GDB"} : QStringList{});
    }

    // A symbolic link under the target's name is replaced by the copy, never written
    // through; a copy that fails leaves the link as it was. The linked file is never touched.
    void linkUnderTheTargetName_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<bool>("copied");
        QTest::newRow("nothing in the way") << QString() << true;
        QTest::newRow("source missing") << "missing source" << false;
        if (::geteuid() != 0) // root writes in any folder
            QTest::newRow("target folder read-only") << "read-only folder" << false;
    }
    void linkUnderTheTargetName()
    {
        QFETCH(QString, obstacle);
        QFETCH(bool, copied);
        QTemporaryDir root;
        const QString source = root.filePath("BASEDADOS.FDB");
        const QString linked = root.filePath("OUTRO.TXT");
        const QString folder = root.filePath("BKP");
        const QString target = folder + "/DADOS010124.GDB";
        QVERIFY(QDir().mkpath(folder));
        if (obstacle != "missing source")
            writeFile(source, bigContent());
        writeFile(linked, "someone else's file");
        // The target name starts as a link to another file. A copy written through the link would
        // change OUTRO.TXT, which is checked below.
        QVERIFY(QFile::link(linked, target));
        if (obstacle == "read-only folder")
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

        QString reason;
        const bool done = files::copyFile(source, target, &reason);
        // Write rights are given back before any check, so the temporary folder can still be
        // removed when a check fails and leaves the test early.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(done, copied);
        // The reason is filled only when the copy fails.
        QCOMPARE(reason.isEmpty(), copied);
        QCOMPARE(QFileInfo(target).isSymLink(), !copied);
        if (copied)
            QCOMPARE(contentOf(target), bigContent());
        else
            QCOMPARE(QFileInfo(target).symLinkTarget(), linked);
        QCOMPARE(contentOf(linked), QByteArray("someone else's file"));
        // Hidden and system entries are listed as well, so only the target name may remain in the
        // folder.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"DADOS010124.GDB"});
    }

    void openDescriptorsAreSeen()
    {
        const QString path = dir.filePath("aberto.fdb");
        writeFile(path, "x");
        QVERIFY(!files::isOpenInProcess(path));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(files::isOpenInProcess(path));
            // The same file reached by another spelling of its path.
            QVERIFY(files::isOpenInProcess(dir.path() + "/./aberto.fdb"));
        }
        QVERIFY(!files::isOpenInProcess(path));
        // A path that does not exist is reported as not open.
        QVERIFY(!files::isOpenInProcess(dir.filePath("nao-existe.fdb")));
    }
};

QTEST_MAIN(TestFiles)
#include "tst_files.moc"
