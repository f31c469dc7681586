#include "db/connection.h"

#include "db/databasefile.h"
#include "db/enginefault.h"
#include "db/enginefolder.h"
#include "db/dataset.h"
#include "db/sqlparams.h"
#include "error.h"
#include "oserror.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ibase.h>
#include <unistd.h>

namespace db {

namespace {

QAtomicInt g_connectionCounter;

// fbclient is loaded at run time, so that a machine without the engine gets a message
// instead of a loader failure before main().
struct FbClient {
    using ExecImmediate = ISC_STATUS(ISC_EXPORT *)(ISC_STATUS *, isc_db_handle *, isc_tr_handle *,
                                                   unsigned short, const ISC_SCHAR *,
                                                   unsigned short, const XSQLDA *);
    using Detach = ISC_STATUS(ISC_EXPORT *)(ISC_STATUS *, isc_db_handle *);
    using Interpret = ISC_LONG(ISC_EXPORT *)(ISC_SCHAR *, unsigned int, const ISC_STATUS **);

    QLibrary lib;
    ExecImmediate execImmediate = nullptr;
    Detach detach = nullptr;
    Interpret interpret = nullptr;

    bool load()
    {
        if (execImmediate)
            return true;
        lib.setFileNameAndVersion(QStringLiteral("fbclient"), 2);
        if (!lib.load())
            return false;
        execImmediate = reinterpret_cast<ExecImmediate>(lib.resolve("isc_dsql_execute_immediate"));
        detach = reinterpret_cast<Detach>(lib.resolve("isc_detach_database"));
        interpret = reinterpret_cast<Interpret>(lib.resolve("fb_interpret"));
        return execImmediate && detach && interpret;
    }

    // The operating system's error number the engine passed on, 0 when there is none.
    static int systemError(const ISC_STATUS *status)
    {
        for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
            const ISC_STATUS type = *p++;
            if (type == isc_arg_unix)
                return int(*p);
            if (type == isc_arg_cstring)
                p += 2;
            else
                ++p;
        }
        return 0;
    }

    QString statusText(const ISC_STATUS *status)
    {
        QStringList parts;
        char buffer[1024];
        const ISC_STATUS *p = status;
        while (interpret(buffer, sizeof buffer, &p))
            parts << QString::fromUtf8(buffer);
        return parts.join(QStringLiteral(" - "));
    }
};

FbClient &fbclient()
{
    static FbClient instance;
    return instance;
}

QString engineMissingMessage(const QString &path, const QString &detail)
{
    return QStringLiteral("Não foi possível abrir o banco de dados %1: o mecanismo embarcado do "
                          "Firebird não está instalado (%2).")
        .arg(QDir::toNativeSeparators(path), detail);
}

// What to put in the place of a database file that cannot be used: the newest backup.
QString newestBackup(const QString &path)
{
    const QFileInfo file(path);
    return QStringLiteral("a cópia mais recente da pasta de backup %1 (um arquivo DADOSddmmaa.GDB, renomeado para %2)")
        .arg(QDir::toNativeSeparators(file.absolutePath() + QStringLiteral("/BKP")), file.fileName());
}

QString damagedMessage(const QString &path, const QString &what = QString())
{
    return QStringLiteral("O arquivo %1 está danificado ou não é um banco de dados válido do Tavarel%2. Feche o "
                          "programa e coloque no lugar dele %3.")
        .arg(QDir::toNativeSeparators(path), what, newestBackup(path));
}

QString folderInPlaceMessage(const QString &path)
{
    return QStringLiteral("No lugar do banco de dados %1 há uma pasta, e não um arquivo. Mova ou renomeie essa "
                          "pasta: sem ela o programa cria um banco de dados novo, vazio. Para voltar aos dados de "
                          "antes, coloque nesse lugar %2.")
        .arg(QDir::toNativeSeparators(path), newestBackup(path));
}

// What a fault of the database file itself means to the user.
QString openFailureMessage(const QString &path, const QString &engineText)
{
    const QString file = QDir::toNativeSeparators(path);
    const QString t = engineText.toLower();
    if (t.contains(QLatin1String("already opened")) || t.contains(QLatin1String("\"lock\" operation")))
        return QStringLiteral("O banco de dados %1 já está aberto por outra cópia do Tavarel em "
                              "execução. Feche-a e tente novamente.")
            .arg(file);
    // The system's own words come in the user's language: read by their errno.
    const int err = oserror::errorNumberInText(engineText);
    if (t.contains(QLatin1String("no permission")) || err == EACCES || err == EPERM)
        return QStringLiteral("Sem permissão para ler e gravar o banco de dados %1.").arg(file);
    if (err == ENOENT)
        return QStringLiteral("O banco de dados %1 não foi encontrado.").arg(file);
    if (err == EISDIR)
        return folderInPlaceMessage(path);
    if (t.contains(QLatin1String("file size is less")))
        return damagedMessage(path, QStringLiteral(": ele termina antes do fim do banco de dados que contém "
                                                   "(foi cortado, por exemplo numa cópia interrompida ou com o "
                                                   "disco cheio)"));
    if (t.contains(QLatin1String("not a valid database")) || t.contains(QLatin1String("wrong page type"))
        || t.contains(QLatin1String("unsupported on-disk")) || t.contains(QLatin1String("crypt plugin"))
        || t.contains(QLatin1String("checksum"))
        || (t.contains(QLatin1String("character set")) && t.contains(QLatin1String("not defined"))))
        return damagedMessage(path);
    if (err)
        return QStringLiteral("Não foi possível abrir o banco de dados %1: %2. Resolva isso e abra o programa de novo.")
            .arg(file, oserror::reason(err));
    if (t.contains(QLatin1String("network request")) || t.contains(QLatin1String("provider")))
        return engineMissingMessage(path, engineText);
    return QStringLiteral("Não foi possível abrir o banco de dados %1: o Firebird recusou a abertura (o motivo, nas "
                          "palavras dele, foi escrito na saída de erros). Abra o programa de novo; se o erro "
                          "continuar, feche o programa e coloque no lugar dele %2.")
        .arg(file, newestBackup(path));
}

QString creationFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("Não foi possível criar o banco de dados %1: %2. Resolva isso e abra o programa de novo.")
        .arg(QDir::toNativeSeparators(path),
             reason.isEmpty() ? QStringLiteral("o Firebird recusou a criação (o motivo, nas palavras dele, foi "
                                               "escrito na saída de erros)")
                              : reason);
}

// At the start, a fault of a file other than the database (one of the lock folder's, say)
// names that file; the fault read is returned for the caller to tell the database's own.
EngineFault raiseIfNotTheDatabase(const QString &path, const QString &engineText)
{
    const EngineFault fault = engineFault(engineText, path);
    const QString elsewhere = notTheDatabaseMessage(fault, Moment::Start);
    if (!elsewhere.isEmpty())
        throw EngineFileError(elsewhere, false, fault.reason);
    return fault;
}

// Turns the engine's text into something a user can act on, always naming the file.
[[noreturn]] void raiseOpenFailure(const QString &path, const QString &engineText)
{
    const EngineFault fault = raiseIfNotTheDatabase(path, engineText);
    throw EngineFileError(openFailureMessage(path, engineText), true, fault.reason);
}

// A statement or commit that failed while the program works: a fault of a file in words,
// any other refusal in the engine's words.
[[noreturn]] void raiseWorkFailure(const QString &engineText, const QString &path)
{
    EngineFault fault;
    const QString message = fileFailureAtWork(engineText, path, &fault);
    if (message.isEmpty())
        throw tavarel::DatabaseError(engineText);
    throw EngineFileError(message, fault.at == FaultAt::Database, fault.reason);
}

QString errorText(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

} // namespace

Connection::Connection()
    : m_name(QStringLiteral("tavarel-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

Connection::~Connection()
{
    close();
    for (Dataset *ds : m_datasets)
        ds->m_connection = nullptr; // a dataset that outlives its connection cannot open
}

void Connection::enrol(Dataset *dataset) { m_datasets.push_back(dataset); }

void Connection::withdraw(Dataset *dataset)
{
    m_datasets.erase(std::remove(m_datasets.begin(), m_datasets.end(), dataset), m_datasets.end());
}

namespace {
// Why no lock folder would do; the first open says it.
QString &engineFolderFailure()
{
    static QString failure;
    return failure;
}
} // namespace

void Connection::prepareEngineEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The engine's default lock folder (/tmp/firebird) belongs to whoever created it first;
    // a folder of our own per user avoids "permission denied" on shared machines.
    try {
        const QString folder = engineLockFolder();
        removeLeftTraceFiles(folder);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
    } catch (const tavarel::Error &e) {
        engineFolderFailure() = e.message();
    }
}

void Connection::createEmptyDatabase(const QString &path, const QString &shownAs)
{
    FbClient &fb = fbclient();
    if (!fb.load())
        throw tavarel::DatabaseError(engineMissingMessage(path, fb.lib.errorString()));
    QString quoted = path;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    const QByteArray sql = QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 "
                                          "DEFAULT CHARACTER SET UTF8")
                               .arg(quoted)
                               .toUtf8();
    ISC_STATUS_ARRAY status = {};
    isc_db_handle handle = 0;
    isc_tr_handle trans = 0;
    if (fb.execImmediate(status, &handle, &trans, 0, sql.constData(), SQL_DIALECT_V6, nullptr)) {
        const QString text = fb.statusText(status);
        reportEngineText(shownAs, text);
        raiseIfNotTheDatabase(path, text);
        const int err = FbClient::systemError(status);
        throw tavarel::DatabaseError(creationFailure(shownAs, err ? oserror::reason(err) : oserror::reasonInText(text)));
    }
    fb.detach(status, &handle);
}

void Connection::open(const QString &path, const SchemaBuilder &buildSchema)
{
    close();
    prepareEngineEnvironment();
    if (!engineFolderFailure().isEmpty())
        throw tavarel::DatabaseError(engineFolderFailure());
    m_path = path;
    // Both the engine's client library and Qt's driver for it must be there.
    if (!fbclient().load())
        throw tavarel::DatabaseError(engineMissingMessage(path, fbclient().lib.errorString()));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
        throw tavarel::DatabaseError(engineMissingMessage(path, QStringLiteral("driver QIBASE do Qt ausente")));

    if (buildSchema)
        ensureDatabaseFile(path, [&](const QString &building) {
            createEmptyDatabase(building, path);
            try {
                Connection connection;
                connection.open(building);
                buildSchema(connection);
            } catch (const EngineFileError &e) {
                if (!e.databaseAtFault())
                    throw; // another file's fault, which names its own file
                // Told of the file the user knows, not of the temporary one.
                throw tavarel::DatabaseError(creationFailure(path, e.reason()));
            } catch (const tavarel::Error &e) {
                const QString reason = oserror::reasonInText(e.message());
                throw tavarel::DatabaseError(
                    QStringLiteral("Não foi possível criar o banco de dados %1: %2")
                        .arg(QDir::toNativeSeparators(path),
                             reason.isEmpty() ? e.message() : QStringLiteral("%1 (%2)").arg(reason, e.message())));
            }
        });
    if (QFileInfo(path).isDir())
        throw tavarel::DatabaseError(folderInPlaceMessage(path));
    if (QFileInfo::exists(path) && !hasDatabaseHeader(path))
        throw tavarel::DatabaseError(damagedMessage(path));
    attach(path);
}

void Connection::attach(const QString &path)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_name);
    m_db.setDatabaseName(path);
    // Embedded mode ignores the password but not the user: objects belong to SYSDBA.
    m_db.setUserName(QStringLiteral("SYSDBA"));
    m_db.setPassword(QStringLiteral("masterkey"));
    m_db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!m_db.open()) {
        const QString text = errorText(m_db.lastError());
        close();
        reportEngineText(path, text);
        raiseOpenFailure(path, text);
    }
}

void Connection::close()
{
    // Closing in the middle of a scope drops it; the datasets are not touched any more.
    if (m_inScope) {
        m_db.rollback();
        m_inScope = false;
        m_scopeMembers.clear();
    }
    const std::vector<Dataset *> datasets = m_datasets; // a closing dataset's listeners run code of their own
    for (Dataset *ds : datasets) {
        ds->close();
        ds->releaseReader(); // its own attachment to the file goes too
    }
    if (m_db.isValid()) {
        if (m_db.isOpen())
            m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool Connection::isOpen() const { return m_db.isValid() && m_db.isOpen(); }

void Connection::execute(const QString &sql, const QVariantMap &params)
{
    const bool own = !m_inScope; // inside a write scope the scope commits
    if (own && !m_db.transaction())
        raiseWorkFailure(errorText(m_db.lastError()), m_path);
    QString error;
    {
        QSqlQuery q(m_db);
        bool done;
        if (params.isEmpty()) {
            done = q.exec(sql);
        } else {
            const PositionalSql positional = toPositional(sql);
            QVariantList values;
            for (const QString &name : positional.names)
                values << params.value(name);
            done = prepareAndBind(q, positional, values) && q.exec();
        }
        // A statement with values is a write of data: refused in the words a dataset's
        // write is refused in.
        if (!done)
            error = params.isEmpty() ? errorText(q.lastError()) : refusal(q.lastError());
    }
    if (!error.isEmpty()) {
        if (own)
            m_db.rollback();
        raiseWorkFailure(error, m_path);
    }
    if (own && !m_db.commit()) {
        const QString text = errorText(m_db.lastError());
        m_db.rollback();
        raiseWorkFailure(text, m_path);
    }
}

int Connection::nextGeneratorValue(const QString &generator)
{
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!ident.match(generator).hasMatch())
        throw tavarel::DatabaseError(QStringLiteral("Gerador inválido: %1").arg(generator));
    const bool own = !m_inScope;
    if (own && !m_db.transaction())
        raiseWorkFailure(errorText(m_db.lastError()), m_path);
    QString error;
    int value = 0;
    {
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(generator)) && q.next())
            value = q.value(0).toInt();
        else
            error = errorText(q.lastError());
    }
    if (!error.isEmpty()) {
        if (own)
            m_db.rollback();
        raiseWorkFailure(error, m_path);
    }
    // A draw the engine could not commit is no draw: the row it keys must not be written.
    if (own && !m_db.commit()) {
        const QString text = errorText(m_db.lastError());
        m_db.rollback();
        raiseWorkFailure(text, m_path);
    }
    return value;
}

// ---------------------------------------------------------------- write scope

void Connection::beginWriteScope()
{
    if (m_inScope)
        throw tavarel::DatabaseError(QStringLiteral("Já existe uma gravação em andamento"));
    if (!m_db.transaction())
        raiseWorkFailure(errorText(m_db.lastError()), m_path);
    m_inScope = true;
    ++m_scopeSerial;
    m_scopeMembers.clear();
}

void Connection::enlist(Dataset *dataset)
{
    if (m_inScope && !m_scopeMembers.contains(dataset))
        m_scopeMembers << dataset;
}

void Connection::commitWriteScope()
{
    if (!m_inScope)
        return;
    try {
        // Cursors opened inside the scope live in its transaction and die with it.
        for (const QPointer<Dataset> &ds : m_scopeMembers)
            if (ds)
                ds->writeScopeCommitting();
    } catch (...) {
        rollbackWriteScope();
        throw;
    }
    if (!m_db.commit()) {
        const QString text = errorText(m_db.lastError());
        rollbackWriteScope();
        raiseWorkFailure(text, m_path);
    }
    m_inScope = false;
    const auto members = m_scopeMembers;
    m_scopeMembers.clear();
    for (const QPointer<Dataset> &ds : members)
        if (ds)
            ds->writeScopeEnded(true);
}

void Connection::rollbackWriteScope()
{
    if (!m_inScope)
        return;
    m_db.rollback();
    m_inScope = false;
    const auto members = m_scopeMembers;
    m_scopeMembers.clear();
    // Last in, first undone.
    for (auto it = members.crbegin(); it != members.crend(); ++it)
        if (*it)
            (*it)->writeScopeEnded(false);
}

WriteScope::WriteScope(Connection &connection) : m_connection(connection)
{
    m_connection.beginWriteScope();
}

WriteScope::~WriteScope()
{
    if (!m_done)
        m_connection.rollbackWriteScope();
}

void WriteScope::commit()
{
    m_done = true; // a failed commit has rolled back already
    m_connection.commitWriteScope();
}

} // namespace db
