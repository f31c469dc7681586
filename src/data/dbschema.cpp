#include "data/dbschema.h"

#include "data/ledgertotals.h"
#include "data/users.h"

#include "error.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace dbschema {

namespace {

struct Column {
    QString name;
    QString sqlType;
    bool required;
};

struct Table {
    QString name;
    QString key;
    QList<Column> columns;
};

QString sqlTypeOf(const char *type, int size)
{
    const QString t = QString::fromLatin1(type);
    if (t == QLatin1String("Integer"))
        return QStringLiteral("INTEGER");
    if (t == QLatin1String("Real"))
        return QStringLiteral("DOUBLE PRECISION");
    if (t == QLatin1String("Date"))
        return QStringLiteral("DATE");
    if (t == QLatin1String("Blob"))
        return QStringLiteral("BLOB SUB_TYPE 0");
    return QStringLiteral("VARCHAR(%1)").arg(size);
}

QList<Table> tables()
{
    QList<Table> list;
    QMap<QString, QString> tableOfDataset;
#define DATASET(ds, table, key)                                                                  \
    tableOfDataset[QStringLiteral(#ds)] = QStringLiteral(#table);                                \
    if (!std::any_of(list.begin(), list.end(), [](const Table &t) { return t.name == QLatin1String(#table); })) \
        list << Table{QStringLiteral(#table), QStringLiteral(#key), {}};
#include "data/datamodule_schema.def"
    QSet<QString> seen;
#define FIELD(ds, col, type, size, flags)                                                        \
    {                                                                                            \
        const QString table = tableOfDataset[QStringLiteral(#ds)];                               \
        const QString id = table + QLatin1Char('.') + QStringLiteral(#col);                      \
        if (!seen.contains(id)) {                                                                \
            seen.insert(id);                                                                     \
            for (Table &t : list)                                                                \
                if (t.name == table)                                                             \
                    t.columns << Column{QStringLiteral(#col), sqlTypeOf(#type, size),            \
                                        QString::fromLatin1(#flags).contains(QLatin1Char('R'))}; \
        }                                                                                        \
    }
#include "data/datamodule_schema.def"
    return list;
}

// Indexes for what the windows and reports filter and order by.
const char *const kIndexes[] = {
    "CREATE INDEX IDX_CAIXA_DATACAIXA ON CAIXA (DATACAIXA)",
    // The posting lists, newest first, and the listing reports of a period by date: the
    // kind's rows in exactly the order asked for, so that the first row costs the same
    // whatever the ledger's size. (An index on the kind alone, a few values over the whole
    // ledger, made the engine read all its entries before the first row.)
    "CREATE DESCENDING INDEX IDX_CAIXA_PAGTIPO_ID ON CAIXA (PAGAMENTO, TIPOLANCAMENTO, ID_CAIXA)",
    "CREATE INDEX IDX_CAIXA_PAGTIPO_DATA ON CAIXA (PAGAMENTO, TIPOLANCAMENTO, DATACAIXA)",
    "CREATE INDEX IDX_CAIXA_CONTA ON CAIXA (CONTA)",
    "CREATE INDEX IDX_CAIXA_CONTACAIXA ON CAIXA (CONTACAIXA, DATACAIXA)",
    "CREATE DESCENDING INDEX IDX_CAIXA_ID_DESC ON CAIXA (ID_CAIXA)",
    "CREATE INDEX IDX_CAIXA_ID_CAIXA2 ON CAIXA (ID_CAIXA2)",
    "CREATE INDEX IDX_CONTAS_CODIGO ON CONTAS (CODIGOCONTA)",
    "CREATE INDEX IDX_CONTAS_CONTA ON CONTAS (CONTA)",
    "CREATE INDEX IDX_CADASTRO_NOME ON CADASTRO (NOME)",
    "CREATE INDEX IDX_PLANO2_PLANO ON PLANODECONTAS2 (PLANODECONTAS)",
    "CREATE INDEX IDX_USUARIO_NOME ON USUARIO (USUARIO)",
    // The cash-flow calendar and the day's open items: open rows by date.
    "CREATE INDEX IDX_CAIXA_PAGDATA ON CAIXA (PAGAMENTO, DATACAIXA)",
    // The account-movements view: an account's rows by date.
    "CREATE INDEX IDX_CAIXA_CONTADATA ON CAIXA (CONTA, DATACAIXA)",
};

// Indexes that files made by earlier versions have and that now only slow the ledger down.
const char *const kRetiredIndexes[] = {"IDX_CAIXA_PAGTIPO"};

// CAIXA.ID follows ID_CAIXA. The ledger's modify statement writes every column back from
// the row the program holds, and a row posted in the same showing holds ID null (nothing
// reads it back), so the trigger fills it on updates as well as on inserts.
void createCaixaIdTrigger(db::Connection &connection)
{
    connection.execute(QStringLiteral(
        "CREATE TRIGGER CAIXA_BIU_ID FOR CAIXA ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS "
        "BEGIN IF (NEW.ID IS NULL) THEN NEW.ID = NEW.ID_CAIXA; END"));
}

// The user of the first start, "lumio"/"lumio" of company 1.
void insertStartingUser(db::Connection &connection)
{
    connection.execute(QStringLiteral(
        "INSERT INTO USUARIO (CODIGO, USUARIO, SENHA, CODIGOEMPRESA, EMPRESA) "
        "VALUES (GEN_ID(GEN_USUARIO_ID, 1), 'lumio', 'lumio', 1, "
        "(SELECT NOMELOJA FROM EMPRESAS WHERE CODIGOLOJA = 1))"));
}

QStringList generators()
{
    QStringList list;
#define GENERATOR(ds, name, key) list << QStringLiteral(#name);
#include "data/datamodule_schema.def"
    return list;
}

} // namespace

QSet<QString> namesIn(db::Connection &connection, const QString &sql)
{
    QSet<QString> names;
    db::ReadOnlyQuery query(&connection, QStringLiteral("schema"));
    query.setSql(sql);
    query.open();
    for (; !query.eof(); query.next())
        names << query.fields().front()->asString().trimmed();
    return names;
}

QSet<QString> triggerNames(db::Connection &connection)
{
    return namesIn(connection, QStringLiteral("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS"));
}

QSet<QString> indexNames(db::Connection &connection)
{
    return namesIn(connection, QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$INDICES"));
}

QSet<QString> procedureNames(db::Connection &connection)
{
    return namesIn(connection, QStringLiteral("SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES"));
}

QSet<QString> tableNames(db::Connection &connection)
{
    return namesIn(connection, QStringLiteral(
        "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
}

QStringList indexStatements()
{
    QStringList list;
    for (const char *sql : kIndexes)
        list << QString::fromLatin1(sql);
    return list;
}

void addMissingIndexes(db::Connection &connection)
{
    const QSet<QString> present = indexNames(connection);
    static const QRegularExpression nameOf(QStringLiteral("INDEX\\s+(\\w+)\\s+ON"));
    for (const QString &sql : indexStatements())
        if (!present.contains(nameOf.match(sql).captured(1)))
            connection.execute(sql);
    for (const char *retired : kRetiredIndexes)
        if (present.contains(QLatin1String(retired)))
            connection.execute(QStringLiteral("DROP INDEX %1").arg(QLatin1String(retired)));
}

static void keepCaixaIdOnUpdates(db::Connection &connection)
{
    // Files made before the ledger's ID was kept on updates: replace the insert-only trigger
    // and give back the IDs that changes have cleared since.
    const QSet<QString> triggers = triggerNames(connection);
    if (triggers.contains(QStringLiteral("CAIXA_BIU_ID")))
        return;
    if (triggers.contains(QStringLiteral("CAIXA_BI_ID")))
        connection.execute(QStringLiteral("DROP TRIGGER CAIXA_BI_ID"));
    createCaixaIdTrigger(connection);
    connection.execute(QStringLiteral("UPDATE CAIXA SET ID = ID_CAIXA WHERE ID IS NULL"));
}

// Nobody can log in to a file without users (nor is an empty name admitted): such a file
// gets the user of the first start back.
static void restoreStartingUser(db::Connection &connection)
{
    if (users::count(connection) == 0)
        insertStartingUser(connection);
}

void upgrade(db::Connection &connection)
{
    addMissingIndexes(connection);
    keepCaixaIdOnUpdates(connection);
    ledgertotals::addIfMissing(connection);
    restoreStartingUser(connection);
}

QStringList missingObjects(db::Connection &connection)
{
    const QSet<QString> presentTables = tableNames(connection);
    const QSet<QString> columnNames = namesIn(connection, QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS"));
    const QSet<QString> generatorNames = namesIn(connection, QStringLiteral(
        "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS"));
    QStringList missing;
    for (const Table &t : tables()) {
        if (!presentTables.contains(t.name)) {
            missing << QStringLiteral("tabela %1").arg(t.name);
            continue;
        }
        for (const Column &c : t.columns)
            if (!columnNames.contains(t.name + QLatin1Char('.') + c.name))
                missing << QStringLiteral("coluna %1.%2").arg(t.name, c.name);
    }
    for (const QString &gen : generators())
        if (!generatorNames.contains(gen))
            missing << QStringLiteral("gerador %1").arg(gen);
    return missing;
}

db::UpdateStatements updateStatements(const QString &table, const QStringList &columns,
                                      const QString &key, bool nullSafeKey)
{
    QStringList values, sets;
    for (const QString &c : columns) {
        values << QLatin1Char(':') + c;
        sets << QStringLiteral("%1 = :%1").arg(c);
    }
    const QString where = nullSafeKey
        ? QStringLiteral("((%1.%2 IS NULL AND :OLD_%2 IS NULL) OR (%1.%2 = :OLD_%2))").arg(table, key)
        : QStringLiteral("%1.%2 = :OLD_%2").arg(table, key);
    db::UpdateStatements s;
    s.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    s.modifySql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where);
    s.deleteSql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where);
    return s;
}

void build(db::Connection &connection)
{
    for (const Table &t : tables()) {
        QStringList defs;
        for (const Column &c : t.columns)
            defs << QStringLiteral("%1 %2%3").arg(c.name, c.sqlType, c.required ? QStringLiteral(" NOT NULL") : QString());
        const bool keyRequired = std::any_of(t.columns.begin(), t.columns.end(),
                                             [&](const Column &c) { return c.name == t.key && c.required; });
        if (keyRequired)
            defs << QStringLiteral("CONSTRAINT PK_%1 PRIMARY KEY (%2)").arg(t.name, t.key);
        connection.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, defs.join(QStringLiteral(", "))));
    }

    for (const QString &gen : generators())
        connection.execute(QStringLiteral("CREATE SEQUENCE %1").arg(gen));

    for (const QString &sql : indexStatements())
        connection.execute(sql);

    // The program never writes these two; the database numbers them so that the lists
    // ordered by them follow the order of posting.
    createCaixaIdTrigger(connection);
    connection.execute(QStringLiteral(
        "CREATE TRIGGER PPA_BI_ID FOR PPA ACTIVE BEFORE INSERT POSITION 0 AS "
        "BEGIN IF (NEW.ID_PPA IS NULL) THEN "
        "NEW.ID_PPA = (SELECT COALESCE(MAX(ID_PPA), 0) + 1 FROM PPA); END"));
    ledgertotals::create(connection);

    // Starting data: the company, the first user (who can log in at once) and the forecast
    // input row. Keys come from the generators so later rows cannot collide with them.
    connection.execute(QStringLiteral(
        "INSERT INTO EMPRESAS (CODIGOLOJA, NOMELOJA, PADRAO) "
        "VALUES (GEN_ID(GEN_EMPRESAS_ID, 1), 'MINHA EMPRESA', 'S')"));
    insertStartingUser(connection);
    connection.execute(QStringLiteral("INSERT INTO PPACAMPOS (ID_PPACAMPOS) VALUES (1)"));
}

} // namespace dbschema
