#include "data/ledgertotals.h"

#include "data/dbschema.h"

namespace ledgertotals {

namespace {

const char *const kCreateTable =
    "CREATE TABLE CAIXAMES ("
    " CONTA VARCHAR(60),"
    " PAGAMENTO VARCHAR(1),"
    " MES DATE,"
    " ENTRADA NUMERIC(18,4) DEFAULT 0 NOT NULL,"
    " SAIDA NUMERIC(18,4) DEFAULT 0 NOT NULL,"
    " ENTRADAFORA DOUBLE PRECISION DEFAULT 0 NOT NULL,"
    " SAIDAFORA DOUBLE PRECISION DEFAULT 0 NOT NULL)";

const char *const kCreateIndex = "CREATE INDEX IDX_CAIXAMES ON CAIXAMES (CONTA, PAGAMENTO, MES)";

// Adds one row's amounts (sign 1) or takes them away (sign -1); an empty amount is 0.
// The group is matched with IS NOT DISTINCT FROM, so rows without an account or a date
// keep a group of their own. Each amount is rounded to four places once, the same way in
// and out, so taking a row away undoes exactly what adding it did. Amounts from a trillion
// up (more than the program lets anyone type, but older files may hold them) go to the
// floating-point columns, so that no row can overflow the exact sums and be refused.
// CREATE OR ALTER: the same text replaces the body that earlier versions made.
const char *const kProcedure =
    "CREATE OR ALTER PROCEDURE CAIXAMES_SOMAR ("
    " P_CONTA TYPE OF COLUMN CAIXA.CONTA,"
    " P_PAGAMENTO TYPE OF COLUMN CAIXA.PAGAMENTO,"
    " P_DATA DATE,"
    " P_ENTRADA DOUBLE PRECISION,"
    " P_SAIDA DOUBLE PRECISION,"
    " P_SINAL INTEGER) AS "
    "DECLARE V_MES DATE; "
    "DECLARE V_E DOUBLE PRECISION; "
    "DECLARE V_S DOUBLE PRECISION; "
    "DECLARE V_ENTRADA NUMERIC(18,4); "
    "DECLARE V_SAIDA NUMERIC(18,4); "
    "DECLARE V_ENTRADAFORA DOUBLE PRECISION; "
    "DECLARE V_SAIDAFORA DOUBLE PRECISION; "
    "BEGIN "
    " V_E = COALESCE(P_ENTRADA, 0); V_S = COALESCE(P_SAIDA, 0); "
    " IF (V_E = 0 AND V_S = 0) THEN EXIT; "
    " V_MES = DATEADD(1 - EXTRACT(DAY FROM P_DATA) DAY TO P_DATA); "
    " V_ENTRADA = 0; V_SAIDA = 0; V_ENTRADAFORA = 0; V_SAIDAFORA = 0; "
    " IF (ABS(V_E) < 1e12) THEN V_ENTRADA = P_SINAL * CAST(V_E AS NUMERIC(18,4)); "
    " ELSE V_ENTRADAFORA = P_SINAL * V_E; "
    " IF (ABS(V_S) < 1e12) THEN V_SAIDA = P_SINAL * CAST(V_S AS NUMERIC(18,4)); "
    " ELSE V_SAIDAFORA = P_SINAL * V_S; "
    " UPDATE CAIXAMES SET ENTRADA = ENTRADA + :V_ENTRADA, SAIDA = SAIDA + :V_SAIDA,"
    "  ENTRADAFORA = ENTRADAFORA + :V_ENTRADAFORA, SAIDAFORA = SAIDAFORA + :V_SAIDAFORA"
    "  WHERE CONTA IS NOT DISTINCT FROM :P_CONTA AND PAGAMENTO IS NOT DISTINCT FROM :P_PAGAMENTO"
    "  AND MES IS NOT DISTINCT FROM :V_MES; "
    " IF (ROW_COUNT = 0) THEN"
    "  INSERT INTO CAIXAMES (CONTA, PAGAMENTO, MES, ENTRADA, SAIDA, ENTRADAFORA, SAIDAFORA)"
    "  VALUES (:P_CONTA, :P_PAGAMENTO, :V_MES, :V_ENTRADA, :V_SAIDA, :V_ENTRADAFORA, :V_SAIDAFORA); "
    "END";

// After the row is written, in the row's own statement: a refused or undone write takes
// its totals with it. Updates that change no summed or grouping column cost nothing
// (the program's update statements rewrite every column).
const char *const kCreateTrigger =
    "CREATE TRIGGER CAIXA_AIUD_MES FOR CAIXA ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS "
    "BEGIN "
    " IF (UPDATING) THEN"
    "  IF (NEW.CONTA IS NOT DISTINCT FROM OLD.CONTA AND NEW.PAGAMENTO IS NOT DISTINCT FROM OLD.PAGAMENTO"
    "   AND NEW.ENTRADA IS NOT DISTINCT FROM OLD.ENTRADA AND NEW.SAIDA IS NOT DISTINCT FROM OLD.SAIDA"
    "   AND DATEADD(1 - EXTRACT(DAY FROM NEW.DATACAIXA) DAY TO NEW.DATACAIXA)"
    "   IS NOT DISTINCT FROM DATEADD(1 - EXTRACT(DAY FROM OLD.DATACAIXA) DAY TO OLD.DATACAIXA)) THEN"
    "   EXIT; "
    " IF (NOT INSERTING) THEN"
    "  EXECUTE PROCEDURE CAIXAMES_SOMAR(OLD.CONTA, OLD.PAGAMENTO, OLD.DATACAIXA, OLD.ENTRADA, OLD.SAIDA, -1); "
    " IF (NOT DELETING) THEN"
    "  EXECUTE PROCEDURE CAIXAMES_SOMAR(NEW.CONTA, NEW.PAGAMENTO, NEW.DATACAIXA, NEW.ENTRADA, NEW.SAIDA, 1); "
    "END";

// The totals of the rows already in the ledger, an empty amount as 0, rounded per row as
// the procedure does.
const char *const kBackfill =
    "INSERT INTO CAIXAMES (CONTA, PAGAMENTO, MES, ENTRADA, SAIDA, ENTRADAFORA, SAIDAFORA) "
    "SELECT CONTA, PAGAMENTO, MES, SUM(IIF(ABS(E) < 1e12, CAST(E AS NUMERIC(18,4)), 0)),"
    " SUM(IIF(ABS(S) < 1e12, CAST(S AS NUMERIC(18,4)), 0)), SUM(IIF(ABS(E) < 1e12, 0, E)),"
    " SUM(IIF(ABS(S) < 1e12, 0, S)) FROM ("
    " SELECT CONTA, PAGAMENTO, DATEADD(1 - EXTRACT(DAY FROM DATACAIXA) DAY TO DATACAIXA) MES,"
    " COALESCE(ENTRADA, 0) E, COALESCE(SAIDA, 0) S FROM CAIXA"
    " WHERE COALESCE(ENTRADA, 0) <> 0 OR COALESCE(SAIDA, 0) <> 0) R "
    "GROUP BY CONTA, PAGAMENTO, MES";

// Earlier versions counted the non-empty amounts of each month in these columns, so that
// a month with none summed to NULL. The amounts themselves were always kept with an empty
// one adding nothing, which is what an empty amount as 0 adds too: the sums stay right and
// only the counts go.
const char *const kRetiredColumns[] = {"QTDENTRADA", "QTDSAIDA"};

// The first day of the month of the date parameter, in SQL.
QString monthOf(const QString &dateParam)
{
    const QString d = QStringLiteral("cast(:%1 as date)").arg(dateParam);
    return QStringLiteral("dateadd(1 - extract(day from %1) day to %1)").arg(d);
}

// The totals' sums; 0 where nothing matches, so that a difference of sums is never NULL.
const char *const kTotalsSelect =
    "select coalesce(sum(cast(ENTRADA as double precision) + ENTRADAFORA), 0) entrada,"
    " coalesce(sum(cast(SAIDA as double precision) + SAIDAFORA), 0) saida from CAIXAMES";

// A file whose totals still carry the counts: the procedure gets the body that no longer
// writes them, then they go. Two steps, each committed: the columns can only be dropped
// once nothing uses them, and a file left between the steps is finished on the next open.
void retireCounts(db::Connection &connection)
{
    const QSet<QString> columns = dbschema::namesIn(connection, QStringLiteral(
        "SELECT RDB$FIELD_NAME FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'CAIXAMES'"));
    QStringList drops;
    for (const char *column : kRetiredColumns)
        if (columns.contains(QLatin1String(column)))
            drops << QStringLiteral("DROP %1").arg(QLatin1String(column));
    if (drops.isEmpty())
        return;
    const bool hasProcedure = dbschema::procedureNames(connection).contains(QStringLiteral("CAIXAMES_SOMAR"));
    if (hasProcedure)
        connection.execute(QString::fromLatin1(kProcedure));
    connection.execute(QStringLiteral("ALTER TABLE CAIXAMES %1").arg(drops.join(QStringLiteral(", "))));
    // Compiled again over the table without the counts: the engine keeps the body compiled
    // against the table as it was, and that one would write rows of the old shape.
    if (hasProcedure)
        connection.execute(QString::fromLatin1(kProcedure));
}

} // namespace

void create(db::Connection &connection)
{
    for (const char *sql : {kCreateTable, kCreateIndex, kProcedure, kCreateTrigger})
        connection.execute(QString::fromLatin1(sql));
}

void addIfMissing(db::Connection &connection)
{
    if (!dbschema::tableNames(connection).contains(QStringLiteral("CAIXAMES")))
        connection.execute(QString::fromLatin1(kCreateTable));
    if (!dbschema::indexNames(connection).contains(QStringLiteral("IDX_CAIXAMES")))
        connection.execute(QString::fromLatin1(kCreateIndex));
    retireCounts(connection);
    if (!dbschema::procedureNames(connection).contains(QStringLiteral("CAIXAMES_SOMAR")))
        connection.execute(QString::fromLatin1(kProcedure));
    if (dbschema::triggerNames(connection).contains(QStringLiteral("CAIXA_AIUD_MES")))
        return;
    // Whatever a half-finished upgrade left in the table is replaced.
    db::WriteScope scope(connection);
    connection.execute(QStringLiteral("DELETE FROM CAIXAMES"));
    connection.execute(QString::fromLatin1(kBackfill));
    connection.execute(QString::fromLatin1(kCreateTrigger));
    scope.commit();
}

QStringList sumsBefore(const QString &selectList, const QString &filter, const QString &dateParam)
{
    const QString month = monthOf(dateParam);
    return {QStringLiteral("select %1 from (").arg(selectList),
            QString::fromLatin1(kTotalsSelect),
            QStringLiteral("where MES < %1 and (%2)").arg(month, filter),
            QStringLiteral("union all"),
            QStringLiteral("select coalesce(sum(entrada), 0), coalesce(sum(saida), 0) from CAIXA"),
            QStringLiteral("where datacaixa >= %1 and datacaixa < :%2 and (%3)) t").arg(month, dateParam, filter)};
}

QStringList sumsOfAll(const QString &selectList, const QString &filter)
{
    return {QStringLiteral("select %1 from (").arg(selectList), QString::fromLatin1(kTotalsSelect),
            QStringLiteral("where (%1)) t").arg(filter)};
}

} // namespace ledgertotals
