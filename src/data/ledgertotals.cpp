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
    " SAIDAFORA DOUBLE PRECISION DEFAULT 0 NOT NULL,"
    " QTDENTRADA INTEGER DEFAULT 0 NOT NULL,"
    " QTDSAIDA INTEGER DEFAULT 0 NOT NULL)";

const char *const kCreateIndex = "CREATE INDEX IDX_CAIXAMES ON CAIXAMES (CONTA, PAGAMENTO, MES)";

// Adds one row's amounts (sign 1) or takes them away (sign -1). The group is matched with
// IS NOT DISTINCT FROM, so rows without an account or a date keep a group of their own.
// Each amount is rounded to four places once, the same way in and out, so taking a row
// away undoes exactly what adding it did. Amounts from a trillion up (more than the program
// lets anyone type, but older files may hold them) go to the floating-point columns, so that
// no row can overflow the exact sums and be refused.
const char *const kCreateProcedure =
    "CREATE PROCEDURE CAIXAMES_SOMAR ("
    " P_CONTA TYPE OF COLUMN CAIXA.CONTA,"
    " P_PAGAMENTO TYPE OF COLUMN CAIXA.PAGAMENTO,"
    " P_DATA DATE,"
    " P_ENTRADA DOUBLE PRECISION,"
    " P_SAIDA DOUBLE PRECISION,"
    " P_SINAL INTEGER) AS "
    "DECLARE V_MES DATE; "
    "DECLARE V_ENTRADA NUMERIC(18,4); "
    "DECLARE V_SAIDA NUMERIC(18,4); "
    "DECLARE V_ENTRADAFORA DOUBLE PRECISION; "
    "DECLARE V_SAIDAFORA DOUBLE PRECISION; "
    "BEGIN "
    " IF (P_ENTRADA IS NULL AND P_SAIDA IS NULL) THEN EXIT; "
    " V_MES = DATEADD(1 - EXTRACT(DAY FROM P_DATA) DAY TO P_DATA); "
    " V_ENTRADA = 0; V_SAIDA = 0; V_ENTRADAFORA = 0; V_SAIDAFORA = 0; "
    " IF (ABS(P_ENTRADA) < 1e12) THEN V_ENTRADA = P_SINAL * CAST(P_ENTRADA AS NUMERIC(18,4)); "
    " ELSE IF (P_ENTRADA IS NOT NULL) THEN V_ENTRADAFORA = P_SINAL * P_ENTRADA; "
    " IF (ABS(P_SAIDA) < 1e12) THEN V_SAIDA = P_SINAL * CAST(P_SAIDA AS NUMERIC(18,4)); "
    " ELSE IF (P_SAIDA IS NOT NULL) THEN V_SAIDAFORA = P_SINAL * P_SAIDA; "
    " UPDATE CAIXAMES SET ENTRADA = ENTRADA + :V_ENTRADA, SAIDA = SAIDA + :V_SAIDA,"
    "  ENTRADAFORA = ENTRADAFORA + :V_ENTRADAFORA, SAIDAFORA = SAIDAFORA + :V_SAIDAFORA,"
    "  QTDENTRADA = QTDENTRADA + IIF(:P_ENTRADA IS NULL, 0, :P_SINAL),"
    "  QTDSAIDA = QTDSAIDA + IIF(:P_SAIDA IS NULL, 0, :P_SINAL)"
    "  WHERE CONTA IS NOT DISTINCT FROM :P_CONTA AND PAGAMENTO IS NOT DISTINCT FROM :P_PAGAMENTO"
    "  AND MES IS NOT DISTINCT FROM :V_MES; "
    " IF (ROW_COUNT = 0) THEN"
    "  INSERT INTO CAIXAMES (CONTA, PAGAMENTO, MES, ENTRADA, SAIDA, ENTRADAFORA, SAIDAFORA, QTDENTRADA, QTDSAIDA)"
    "  VALUES (:P_CONTA, :P_PAGAMENTO, :V_MES, :V_ENTRADA, :V_SAIDA, :V_ENTRADAFORA, :V_SAIDAFORA,"
    "  IIF(:P_ENTRADA IS NULL, 0, :P_SINAL), IIF(:P_SAIDA IS NULL, 0, :P_SINAL)); "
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

// The totals of the rows already in the ledger, rounded per row as the procedure does.
const char *const kBackfill =
    "INSERT INTO CAIXAMES (CONTA, PAGAMENTO, MES, ENTRADA, SAIDA, ENTRADAFORA, SAIDAFORA, QTDENTRADA, QTDSAIDA) "
    "SELECT CONTA, PAGAMENTO, MES, COALESCE(SUM(E), 0), COALESCE(SUM(S), 0), COALESCE(SUM(EF), 0),"
    " COALESCE(SUM(SF), 0), COUNT(ENTRADA), COUNT(SAIDA) FROM ("
    " SELECT CONTA, PAGAMENTO, DATEADD(1 - EXTRACT(DAY FROM DATACAIXA) DAY TO DATACAIXA) MES, ENTRADA, SAIDA,"
    " IIF(ABS(ENTRADA) < 1e12, CAST(ENTRADA AS NUMERIC(18,4)), NULL) E,"
    " IIF(ABS(SAIDA) < 1e12, CAST(SAIDA AS NUMERIC(18,4)), NULL) S,"
    " IIF(ABS(ENTRADA) < 1e12, NULL, ENTRADA) EF, IIF(ABS(SAIDA) < 1e12, NULL, SAIDA) SF FROM CAIXA"
    " WHERE ENTRADA IS NOT NULL OR SAIDA IS NOT NULL) R "
    "GROUP BY CONTA, PAGAMENTO, MES";

// The first day of the month of the date parameter, in SQL.
QString monthOf(const QString &dateParam)
{
    const QString d = QStringLiteral("cast(:%1 as date)").arg(dateParam);
    return QStringLiteral("dateadd(1 - extract(day from %1) day to %1)").arg(d);
}

// The totals' sums, NULL where no row had an amount, as SUM over the rows would give.
const char *const kTotalsSelect =
    "select sum(iif(QTDENTRADA > 0, cast(ENTRADA as double precision) + ENTRADAFORA, null)) entrada,"
    " sum(iif(QTDSAIDA > 0, cast(SAIDA as double precision) + SAIDAFORA, null)) saida from CAIXAMES";

} // namespace

void create(db::Connection &connection)
{
    for (const char *sql : {kCreateTable, kCreateIndex, kCreateProcedure, kCreateTrigger})
        connection.execute(QString::fromLatin1(sql));
}

void addIfMissing(db::Connection &connection)
{
    if (!dbschema::tableNames(connection).contains(QStringLiteral("CAIXAMES")))
        connection.execute(QString::fromLatin1(kCreateTable));
    if (!dbschema::indexNames(connection).contains(QStringLiteral("IDX_CAIXAMES")))
        connection.execute(QString::fromLatin1(kCreateIndex));
    if (!dbschema::procedureNames(connection).contains(QStringLiteral("CAIXAMES_SOMAR")))
        connection.execute(QString::fromLatin1(kCreateProcedure));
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
            QStringLiteral("select sum(entrada), sum(saida) from CAIXA"),
            QStringLiteral("where datacaixa >= %1 and datacaixa < :%2 and (%3)) t").arg(month, dateParam, filter)};
}

QStringList sumsOfAll(const QString &selectList, const QString &filter)
{
    return {QStringLiteral("select %1 from (").arg(selectList), QString::fromLatin1(kTotalsSelect),
            QStringLiteral("where (%1)) t").arg(filter)};
}

} // namespace ledgertotals
