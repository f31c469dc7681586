#include "db/enginefault.h"

#include "db/databasefile.h"
#include "oserror.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

namespace db {

namespace {

// The engine joins the parts of its status with " - ". A file appears as `for file "..."`
// in an I/O error, and as a part of its own after a failed system call ("operating system
// directive access failed - Permission denied - /path/") or a refused access ("no
// permission for read-write access to database /path"). Other texts may hold a slash
// (a value in a refused row): only these forms name a file.
QString fileNamed(const QString &text)
{
    static const QRegularExpression ioFile(QStringLiteral("for file \"([^\"]+)\""));
    const QRegularExpressionMatch io = ioFile.match(text);
    if (io.hasMatch())
        return io.captured(1);
    const QStringList parts = text.split(QStringLiteral(" - "));
    if (text.contains(QLatin1String("operating system directive"))) {
        for (auto it = parts.crbegin(); it != parts.crend(); ++it)
            if (it->trimmed().size() > 1 && QDir::isAbsolutePath(it->trimmed()))
                return it->trimmed();
    }
    static const QRegularExpression database(QStringLiteral("access to database (.+)$"));
    for (const QString &part : parts) {
        const QRegularExpressionMatch m = database.match(part.trimmed());
        if (m.hasMatch())
            return m.captured(1);
    }
    return QString();
}

bool samePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (QDir::cleanPath(QDir(a).absolutePath()) == QDir::cleanPath(QDir(b).absolutePath()))
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The folder this process's engine keeps its lock files in: the program sets it before the
// first connection.
QString lockFolder() { return qEnvironmentVariable("FIREBIRD_LOCK"); }

QString folderOf(const QString &file) { return QFileInfo(QDir::cleanPath(file)).absolutePath(); }

// Every message for a file that is not the database starts so; a refused write to the
// database starts with the second.
const char *const kNotTheDatabase = "O Firebird não conseguiu usar ";
const char *const kDatabaseWrite = "Não foi possível gravar no banco de dados ";

// The engine's work space ran out or failed: "sort error - No free space found in temporary
// directories - operating system directive write failed - No space left on device".
bool workSpaceFailed(const QString &text)
{
    return text.contains(QLatin1String("No free space found in temporary directories"))
           || (text.contains(QLatin1String("sort error")) && text.contains(QLatin1String("operating system directive")));
}

QString unknownReason(const char *what)
{
    return QStringLiteral("o Firebird recusou %1 (o motivo, nas palavras dele, foi escrito na saída de erros)")
        .arg(QLatin1String(what));
}

} // namespace

EngineFault engineFault(const QString &engineText, const QString &databasePath)
{
    EngineFault fault;
    fault.file = fileNamed(engineText);
    if (fault.file.isEmpty() && workSpaceFailed(engineText)) {
        fault.at = FaultAt::TemporaryFolder;
        fault.file = engineTemporaryFolder();
        fault.reason = oserror::reasonInText(engineText);
        return fault;
    }
    if (fault.file.isEmpty())
        return fault;
    fault.reason = oserror::reasonInText(engineText);
    static const QRegularExpression operation(QStringLiteral("during \"([A-Za-z]+)\" operation"));
    fault.operation = operation.match(engineText).captured(1);
    const QString locks = lockFolder();
    if (samePath(fault.file, databasePath))
        fault.at = FaultAt::Database;
    else if (samePath(fault.file, locks) || samePath(folderOf(fault.file), locks))
        fault.at = FaultAt::LockFolder;
    else if (QFileInfo(fault.file).isFile() && hasDatabaseHeader(fault.file))
        fault.at = FaultAt::Database;
    else
        fault.at = FaultAt::OtherFile;
    return fault;
}

QString notTheDatabaseMessage(const EngineFault &fault, Moment moment)
{
    if (fault.at == FaultAt::TemporaryFolder)
        return QString::fromUtf8(kNotTheDatabase)
               + QStringLiteral("a pasta %1, onde guarda os arquivos temporários das consultas: %2. O banco de dados "
                                "não foi alterado. Libere espaço nessa pasta (ou indique outra em FIREBIRD_TMP) e "
                                "tente de novo.")
                     .arg(QDir::toNativeSeparators(QDir::cleanPath(fault.file)),
                          fault.reason.isEmpty() ? unknownReason("a pasta") : fault.reason);
    const QString again = moment == Moment::Start ? QStringLiteral("abra o programa de novo")
                                                  : QStringLiteral("feche o programa e abra-o de novo");
    if (fault.at == FaultAt::LockFolder) {
        const QString folder = QDir::toNativeSeparators(QDir::cleanPath(lockFolder()));
        if (samePath(fault.file, lockFolder()))
            return QString::fromUtf8(kNotTheDatabase) + QStringLiteral("a pasta %1, onde guarda os arquivos de bloqueio do "
                                  "banco de dados: %2. O banco de dados não foi alterado. Corrija isso (a pasta deve "
                                  "ser sua e você deve poder gravar nela) e %3.")
                .arg(folder, fault.reason.isEmpty() ? unknownReason("a pasta") : fault.reason, again);
        // Every copy of the program that runs uses these files: they go only once all are closed.
        const QString others = moment == Moment::Start
                                   ? QStringLiteral("Feche as outras cópias do Tavarel em execução")
                                   : QStringLiteral("Feche este programa e as outras cópias do Tavarel em execução");
        return QString::fromUtf8(kNotTheDatabase) + QStringLiteral("o arquivo %1 da pasta %2, onde guarda os arquivos de "
                              "bloqueio do banco de dados: %3. O banco de dados não foi alterado. %4, esvazie a "
                              "pasta %2 e abra o programa de novo.")
            .arg(QFileInfo(fault.file).fileName(), folder,
                 fault.reason.isEmpty() ? unknownReason("o arquivo") : fault.reason, others);
    }
    if (fault.at == FaultAt::OtherFile)
        return QString::fromUtf8(kNotTheDatabase) + QStringLiteral("o arquivo %1: %2. O banco de dados não foi alterado. "
                              "Resolva isso e %3.")
            .arg(QDir::toNativeSeparators(fault.file),
                 fault.reason.isEmpty() ? unknownReason("o arquivo") : fault.reason, again);
    return QString();
}

QString databaseWriteMessage(const EngineFault &fault)
{
    if (fault.at != FaultAt::Database || fault.reason.isEmpty() || fault.operation == QLatin1String("read"))
        return QString();
    return QString::fromUtf8(kDatabaseWrite) + QStringLiteral("%1: %2. A operação não foi gravada. Resolva "
                          "isso e tente de novo.")
        .arg(QDir::toNativeSeparators(fault.file), fault.reason);
}

QString fileFailureAtWork(const QString &engineText, const QString &databasePath, EngineFault *fault)
{
    const EngineFault read = engineFault(engineText, databasePath);
    if (fault)
        *fault = read;
    QString message = notTheDatabaseMessage(read, Moment::Work);
    if (message.isEmpty())
        message = databaseWriteMessage(read);
    if (!message.isEmpty())
        reportEngineText(read.file, engineText);
    return message;
}

bool toldInWords(const QString &text)
{
    return text.startsWith(QString::fromUtf8(kNotTheDatabase)) || text.startsWith(QString::fromUtf8(kDatabaseWrite));
}

QString engineTemporaryFolder()
{
    for (const char *name : {"FIREBIRD_TMP", "TMP"}) {
        const QString given = qEnvironmentVariable(name);
        if (!given.isEmpty())
            return given;
    }
    return QStringLiteral("/tmp");
}

void reportEngineText(const QString &about, const QString &engineText)
{
    std::fprintf(stderr, "%s\n",
                 QStringLiteral("Firebird (%1): %2").arg(QDir::toNativeSeparators(about), engineText).toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace db
