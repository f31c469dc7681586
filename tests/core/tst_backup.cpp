// The backup: the database released before the copy, the day's file written and validated
// by the engine's own tools, the program ended after success, and the database reopened
// after a failed copy.
#include "../registers/tst_registerfixtures.h"
#include "core/UNprincipal.h"
#include "core/unbackup.h"
#include "core/unusuario.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "paths.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

using dialogs::ScopedDialogScript;
using namespace fixtures;

namespace {

// Whether any descriptor of this process names the file, read straight from /proc.
bool heldByThisProcess(const QString &file)
{
    const QByteArray wanted = QFileInfo(file).canonicalFilePath().toLocal8Bit();
    QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t n = ::readlink(fds.filePath(fd).toLocal8Bit().constData(), target, sizeof target - 1);
        if (n > 0 && QByteArray(target, int(n)) == wanted)
            return true;
    }
    return false;
}

QString tool(const QString &name)
{
    for (const QString &dir : {QStringLiteral("/usr/bin"), QStringLiteral("/usr/lib/firebird/3.0/bin")})
        if (QFileInfo(dir + '/' + name).isExecutable())
            return dir + '/' + name;
    return QStandardPaths::findExecutable(name);
}

struct Run {
    int exitCode = -1;
    QString output;
};

// Runs one of Firebird's tools on a file through the embedded engine, as SYSDBA.
Run runTool(const QString &name, const QStringList &arguments)
{
    Run r;
    const QString binary = tool(name);
    if (binary.isEmpty()) {
        r.output = name + " not found";
        return r;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(binary, arguments);
    if (!p.waitForFinished(120000)) {
        r.output = name + " did not finish";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromLocal8Bit(p.readAll()).trimmed();
    return r;
}

// The row count of every table of the file, by isql-fb.
QMap<QString, int> rowCounts(const QString &file)
{
    static const QStringList tables = {"USUARIO", "CAIXA", "CONTAS", "EMPRESAS", "PLANODECONTAS",
                                       "PLANODECONTAS2", "PPA", "PPACAMPOS", "CADASTRO"};
    QStringList selects;
    for (const QString &t : tables)
        selects << QString("SELECT '%1', COUNT(*) FROM %1").arg(t);
    QTemporaryFile script;
    if (!script.open())
        return {};
    script.write(("SET HEADING OFF;\n" + selects.join("\nUNION ALL ") + ";\n").toUtf8());
    script.close();
    const Run r = runTool("isql-fb", {"-user", "SYSDBA", "-q", "-i", script.fileName(), file});
    QMap<QString, int> counts;
    if (r.exitCode != 0)
        return counts;
    for (const QString &line : r.output.split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.simplified().split(' ');
        if (parts.size() == 2 && tables.contains(parts[0]))
            counts[parts[0]] = parts[1].toInt();
    }
    return counts;
}

// The file's inode: the same file, or another one put under the same name.
quint64 inodeOf(const QString &file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

QByteArray contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &file, const QByteArray &content)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// The backup of today, allowing for a run that crosses midnight.
QString todaysBackup(const QDate &before)
{
    const QString first = TFRbackup::backupFile(before);
    return QFileInfo::exists(first) ? first : TFRbackup::backupFile(QDate::currentDate());
}

void addUser(int codigo, const QString &name, int company)
{
    exec(QString("INSERT INTO USUARIO (CODIGO, USUARIO, SENHA, CODIGOEMPRESA) VALUES (%1, '%2', '%2', %3)")
             .arg(codigo)
             .arg(name)
             .arg(company));
}

void addLedgerRows(int count)
{
    exec(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                 "INSERT INTO CAIXA (ID_CAIXA, DATACAIXA, CODIGOEMPRESA, ENTRADA, SAIDA, PAGAMENTO, "
                 "TIPOLANCAMENTO, HISTORICO) VALUES (GEN_ID(GEN_CAIXA_ID, 1), CURRENT_DATE, 1, :I, 0, 'S', 'C', "
                 "'LANÇAMENTO ' || :I); I = I + 1; END END")
             .arg(count));
}

// Shows the backup window from its page button and clicks "Fazer Backup Geral Dados"; the
// window is closed afterwards as the end of the program or the user would close it.
void backupFromMainWindow(ScopedDialogScript &script)
{
    script.drive([](QDialog *w) {
        QCOMPARE(w, FRbackup);
        FRbackup->BTfazerbackup->click();
        w->close();
    });
    FRprincipal->pageButton(QStringLiteral("BACKUP DOS DADOS"))->click();
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;

private slots:
    void init() { program = std::make_unique<TestProgram>(); }
    void cleanup() { program.reset(); }

    void fileNameCarriesTheDay_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("name");
        QTest::newRow("5 March 2024") << QDate(2024, 3, 5) << "DADOS050324.GDB";
        QTest::newRow("31 December 1999") << QDate(1999, 12, 31) << "DADOS311299.GDB";
        QTest::newRow("1 January 2000") << QDate(2000, 1, 1) << "DADOS010100.GDB";
    }
    void fileNameCarriesTheDay()
    {
        QFETCH(QDate, day);
        QFETCH(QString, name);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        QCOMPARE(TFRbackup::backupFile(day), AppPaths::backupDir() + '/' + name);
    }

    void successCopiesTheReleasedDatabaseAndEndsTheProgram()
    {
        const QString database = AppPaths::databaseFile();
        addUser(2, "ana", 1);
        addLedgerRows(600);
        // Cursors left open in the middle of their rows hold transactions: the shared
        // ledger, the users as the login leaves them, and a window's own query.
        DataModule1->caixa->open();
        DataModule1->usuarios->open();
        db::ReadOnlyQuery windowQuery(&DataModule1->Datamodule1, "QRjanela");
        windowQuery.setSql("SELECT * FROM CAIXA");
        windowQuery.open();
        QVERIFY(!DataModule1->caixa->allFetched() && !windowQuery.allFetched());
        QVERIFY(heldByThisProcess(database));

        const QDate today = QDate::currentDate();
        const QString otherDay = TFRbackup::backupFile(today.addDays(-1));
        writeFile(otherDay, "backup of yesterday");
        writeFile(TFRbackup::backupFile(today), "an earlier backup of today");

        ScopedDialogScript script;
        backupFromMainWindow(script);

        QCOMPARE(script.problems(), QStringList());
        QCOMPARE(script.informations(), QStringList{"Backup realizado com sucesso !"});
        QCOMPARE(script.messages(), QStringList{"O sistema será finalizado automaticamente !!!"});
        QCOMPARE(script.events().last().kind, ScopedDialogScript::Kind::Quit);
        QVERIFY(script.errors().isEmpty());

        // Nothing of the program holds the file any more: the engine let go of it.
        QVERIFY(!heldByThisProcess(database));
        QVERIFY(DataModule1->released());
        QVERIFY(!windowQuery.active());

        const QString backup = todaysBackup(today);
        QCOMPARE(contentOf(backup), contentOf(database)); // the earlier one was replaced
        QCOMPARE(QFileInfo(backup).lastModified(), QFileInfo(database).lastModified());
        QCOMPARE(contentOf(otherDay), QByteArray("backup of yesterday"));

        const Run check = runTool("gfix", {"-v", "-full", "-user", "SYSDBA", backup});
        QVERIFY2(check.exitCode == 0 && check.output.isEmpty(), qPrintable(check.output));
        const QMap<QString, int> source = rowCounts(database);
        QCOMPARE(source.size(), 9);
        QCOMPARE(source.value("CAIXA"), 600);
        QCOMPARE(source.value("USUARIO"), 2);
        QCOMPARE(rowCounts(backup), source);
    }

    // The real thing, with the program's own event loops: login, main window, backup window,
    // each in its modal loop, and the backup's request to end closes them all.
    void successEndsTheRunningProgram()
    {
        ScopedDialogScript script; // records the messages
        dialogs::hooks().modal = dialogs::defaultHooks().modal;
        dialogs::hooks().quit = dialogs::defaultHooks().quit;
        bool backupShown = false;
        bool stuck = false;
        QObject steps; // calls still queued when the test ends are dropped with it
        auto post = [&steps](std::function<void()> call) {
            QMetaObject::invokeMethod(&steps, std::move(call), Qt::QueuedConnection);
        };
        post([&] {
            FRusuario->show();
            post([&] {
                post([&] {
                    backupShown = FRbackup->isVisible();
                    // Runs only if the program is still up after the backup.
                    post([&] {
                        if (FRbackup->isVisible() || FRprincipal->isVisible()) {
                            stuck = true;
                            QCoreApplication::exit(1);
                        }
                    });
                    FRbackup->BTfazerbackup->click();
                });
                FRprincipal->pageButton(QStringLiteral("BACKUP DOS DADOS"))->click();
            });
            FRusuario->Panel2->click(); // the default user, filled in
        });
        const int code = QApplication::exec();

        QVERIFY(backupShown);
        QVERIFY(!stuck);
        QCOMPARE(code, 0);
        QCOMPARE(script.informations(), QStringList{"Backup realizado com sucesso !"});
        QCOMPARE(script.messages(), QStringList{"O sistema será finalizado automaticamente !!!"});
        QVERIFY(script.errors().isEmpty()); // nothing reached for the released database
        QVERIFY(!FRbackup->isVisible());
        QVERIFY(!FRprincipal->isVisible());
        QVERIFY(!FRusuario->isVisible());
        QVERIFY(DataModule1->released());
    }

    // A link under the day's name, left there by hand or by anyone who can write in the
    // folder: the backup is a file of its own, and whatever the link named stays as it was.
    void linkUnderTheDaysNameIsReplacedNotFollowed_data()
    {
        QTest::addColumn<QString>("pointsAt");
        QTest::newRow("link to the database") << "database";
        QTest::newRow("link to another file") << "other file";
    }
    void linkUnderTheDaysNameIsReplacedNotFollowed()
    {
        QFETCH(QString, pointsAt);
        addLedgerRows(50);
        const QString database = AppPaths::databaseFile();
        const QString other = AppPaths::root() + "/OUTRO.TXT";
        writeFile(other, "someone else's file");
        const QString linkTarget = pointsAt == "database" ? database : other;
        const QDate today = QDate::currentDate();
        QVERIFY(QFile::link(linkTarget, TFRbackup::backupFile(today)));
        const QByteArray otherBefore = contentOf(other);
        const quint64 databaseInode = inodeOf(database);

        ScopedDialogScript script;
        backupFromMainWindow(script);

        QCOMPARE(script.informations(), QStringList{"Backup realizado com sucesso !"});
        const QString backup = todaysBackup(today);
        const QFileInfo info(backup);
        QVERIFY(!info.isSymLink());
        QVERIFY(info.isFile());
        QCOMPARE(contentOf(backup), contentOf(database));
        QCOMPARE(info.lastModified(), QFileInfo(database).lastModified());
        // The database is still the same file, not one written in its place; the other file
        // is as it was.
        QCOMPARE(inodeOf(database), databaseInode);
        QCOMPARE(contentOf(other), otherBefore);
        QCOMPARE(QDir(AppPaths::backupDir()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{info.fileName()});
    }

    // Whatever stops the copy, the user is told what it was after the failure message.
    void failedCopyReopensTheDatabase_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("reason"); // with {folder} and {file} of the backup
        QTest::newRow("backup folder missing") << "missing folder" << "a pasta {folder} não existe";
        QTest::newRow("a file in the place of the backup folder")
            << "file in the way" << "um arquivo ocupa o lugar da pasta {folder}";
        QTest::newRow("day's name taken by a folder") << "folder in the way" << "uma pasta ocupa o nome {file}";
        if (::geteuid() != 0) // root writes in any folder
            QTest::newRow("backup folder read-only")
                << "read-only folder" << "não foi possível gravar na pasta {folder} (sem permissão de acesso)";
    }
    void failedCopyReopensTheDatabase()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, reason);
        addUser(2, "ana", 7);
        addUser(3, "bia", 9);
        addLedgerRows(300);
        // The logged-in user, and the ledger left somewhere in its rows.
        DataModule1->usuarios->open();
        QVERIFY(DataModule1->usuarios->locate("USUARIO", "ana"));
        const int userRow = DataModule1->usuarios->recNo();
        QVERIFY(userRow > 0);
        DataModule1->caixa->setSql("SELECT * FROM CAIXA ORDER BY ID_CAIXA");
        DataModule1->caixa->open();
        DataModule1->caixa->moveTo(250);
        const int caixaKey = DataModule1->caixaID_CAIXA->asInteger();

        const QDate today = QDate::currentDate();
        const QString folder = AppPaths::backupDir();
        if (obstacle == "missing folder" || obstacle == "file in the way")
            QVERIFY(QDir(folder).removeRecursively());
        if (obstacle == "file in the way")
            writeFile(folder, "not a folder");
        else if (obstacle == "folder in the way")
            QVERIFY(QDir().mkpath(TFRbackup::backupFile(today)));
        else if (obstacle == "read-only folder")
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

        ScopedDialogScript script;
        backupFromMainWindow(script);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(script.problems(), QStringList());
        const QString said = QString(reason)
                                 .replace("{folder}", QDir::toNativeSeparators(folder))
                                 .replace("{file}", QDir::toNativeSeparators(TFRbackup::backupFile(today)));
        QCOMPARE(script.messages(),
                 (QStringList{"#Atenção# - Problema ao fazer o BACKUP dos Dados",
                              "O backup não foi gravado: " + said + ". Verifique a pasta de backup "
                                  + QDir::toNativeSeparators(folder) + " e faça o backup de novo."}));
        QVERIFY(script.informations().isEmpty());
        QVERIFY(script.errors().isEmpty());
        QVERIFY(script.texts(ScopedDialogScript::Kind::Quit).isEmpty()); // the program goes on
        if (obstacle == "missing folder")
            QVERIFY(!QFileInfo::exists(folder)); // not created
        else if (obstacle == "file in the way")
            QCOMPARE(contentOf(folder), QByteArray("not a folder"));
        else if (obstacle == "folder in the way")
            QVERIFY(QFileInfo(TFRbackup::backupFile(today)).isDir());
        else
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

        // The same database again, with the datasets where they were.
        QVERIFY(!DataModule1->released());
        QVERIFY(DataModule1->usuarios->active());
        QCOMPARE(DataModule1->usuariosUSUARIO->asString(), QString("ana"));
        QCOMPARE(DataModule1->usuariosCODIGOEMPRESA->asInteger(), 7);
        QCOMPARE(DataModule1->caixa->sqlText(), QString("SELECT * FROM CAIXA ORDER BY ID_CAIXA"));
        QCOMPARE(DataModule1->caixaID_CAIXA->asInteger(), caixaKey);
        // Writes go through as before.
        DataModule1->caixa->edit();
        DataModule1->caixaHISTORICO->setAsString("DEPOIS DO BACKUP");
        DataModule1->caixa->post();
        QCOMPARE(scalar(QString("SELECT HISTORICO FROM CAIXA WHERE ID_CAIXA = %1").arg(caixaKey)).toString(),
                 QString("DEPOIS DO BACKUP"));
    }

    void databaseThatCannotBeReopenedEndsTheProgram()
    {
        // The file is moved away while open: the copy has no source and the reopen no file.
        const QString database = AppPaths::databaseFile();
        const QString movedTo = AppPaths::root() + "/MOVIDO.FDB";
        QVERIFY(QFile::rename(database, movedTo));

        ScopedDialogScript script;
        backupFromMainWindow(script);

        QCOMPARE(script.messages().value(0), QString("#Atenção# - Problema ao fazer o BACKUP dos Dados"));
        QCOMPARE(script.messages().size(), 2);
        QVERIFY2(script.messages().value(1).contains("não foi possível ler " + QDir::toNativeSeparators(database)),
                 qPrintable(script.messages().value(1)));
        QCOMPARE(script.errors().size(), 1);
        QVERIFY2(script.errors().first().contains(QDir::toNativeSeparators(database)), qPrintable(script.errors().first()));
        QCOMPARE(script.events().last().kind, ScopedDialogScript::Kind::Quit);
        QVERIFY(DataModule1->released());
        QVERIFY(!QFileInfo::exists(database)); // no empty database made in its place
        QVERIFY(QDir(AppPaths::backupDir()).entryList(QDir::Files).isEmpty());
    }

    void openFolderLeavesTheDatabaseOpen()
    {
        ScopedDialogScript script;
        script.drive([](QDialog *w) {
            FRbackup->BTabrirpasta->click();
            w->close();
        });
        FRprincipal->pageButton(QStringLiteral("BACKUP DOS DADOS"))->click();
        QCOMPARE(script.texts(ScopedDialogScript::Kind::OpenDocument), QStringList{AppPaths::backupDir()});
        QVERIFY(script.messages().isEmpty());
        QVERIFY(!DataModule1->released());
        QCOMPARE(FRbackup->pos(), QPoint(220, 195));
    }

    void folderThatNothingOpensIsTold()
    {
        ScopedDialogScript script;
        script.refuseOpens();
        script.drive([](QDialog *w) {
            FRbackup->BTabrirpasta->click();
            w->close();
        });
        FRprincipal->pageButton(QStringLiteral("BACKUP DOS DADOS"))->click();
        QCOMPARE(script.messages(),
                 QStringList{"Não foi possível abrir a pasta " + QDir::toNativeSeparators(AppPaths::backupDir())
                             + ": nenhum programa deste computador conseguiu abri-la."});
        QVERIFY(!DataModule1->released());
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
