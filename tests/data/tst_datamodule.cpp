// The shared datasets of the data module on a real embedded database.
#include "data/undatamodule1.h"
#include "error.h"
#include "testdb.h"

#include <QSqlQuery>
#include <QtTest>

using db::DatasetState;

namespace {

int scalar(const QString &sql)
{
    // Queries the module's connection directly, outside every dataset, so the result shows what
    // the database really holds. It returns the first column of the first row as an int and calls
    // qFatal, ending the whole run, when the query fails or returns no row.
    QSqlQuery q(DataModule1->Datamodule1.database());
    if (!q.exec(sql) || !q.next())
        qFatal("query failed: %s", qPrintable(sql));
    return q.value(0).toInt();
}

void requery(db::Dataset *ds, const QStringList &lines)
{
    // Closing first drops any pending insert, as pendingChangeRules shows. The dataset is left
    // closed, so callers can set parameters before they open it.
    ds->close();
    ds->sqlClear();
    for (const QString &l : lines)
        ds->sqlAdd(l);
}

// Posts one ordinary revenue through the shared dataset, as a posting window does.
int postRevenue(const QString &nome, double value, const QDate &date = QDate(2026, 5, 10))
{
    // DATACAIXA, CODIGOEMPRESA and PAGAMENTO are set because refusedWriteKeepsTheRow shows the
    // database refuses a row without them. ID_CAIXA is read after post and applyUpdates, which is
    // when keysDrawnOnPostOnly shows the key is drawn.
    auto *m = DataModule1;
    m->caixa->insert();
    m->caixaDATACAIXA->setAsDate(date);
    m->caixaCODIGOEMPRESA->setAsInteger(1);
    m->caixaTIPOLANCAMENTO->setAsString("C");
    m->caixaPAGAMENTO->setAsString("S");
    m->caixaNOME->setAsString(nome);
    m->caixaENTRADA->setAsFloat(value);
    m->caixaSAIDA->setAsFloat(0);
    m->caixa->post();
    m->caixa->applyUpdates();
    return m->caixaID_CAIXA->asInteger();
}

void addUser(int codigo, const QString &name, const QString &password)
{
    auto *u = DataModule1->usuarios;
    // usuarios is opened only when closed, so repeated calls keep adding to the same open list.
    if (!u->active())
        u->open();
    u->append();
    // CODIGO is given explicitly, unlike startsClosedWithStartingData, where it comes from the
    // generator.
    DataModule1->usuariosCODIGO->setAsInteger(codigo);
    DataModule1->usuariosUSUARIO->setAsString(name);
    DataModule1->usuariosSENHA->setAsString(password);
    u->post();
}

} // namespace

class TestDataModule : public QObject {
    Q_OBJECT
    std::unique_ptr<TestRoot> root;

private slots:
    void init()
    {
        // Each test slot gets a fresh TestRoot with the module open, and cleanup destroys it, so
        // no rows, triggers or exceptions carry over into the next slot.
        root = std::make_unique<TestRoot>();
        root->openDataModule();
    }
    void cleanup() { root.reset(); }

    void startsClosedWithStartingData()
    {
        // Every dataset of the module must be closed right after the module opens.
        for (db::Dataset *ds : DataModule1->datasets())
            QVERIFY2(!ds->active(), qPrintable(ds->name()));
        // A never-used dataset opens on its design SQL: every row of its table.
        DataModule1->usuarios->open();
        QCOMPARE(DataModule1->usuarios->sqlText(), QString("select * from usuario"));
        // The starting data holds exactly one user.
        QCOMPARE(DataModule1->usuarios->recordCount(), 1);
        QCOMPARE(DataModule1->usuariosUSUARIO->asString(), QString("lumio"));
        QCOMPARE(DataModule1->usuariosSENHA->asString(), QString("lumio"));
        QCOMPARE(DataModule1->usuariosCODIGOEMPRESA->asInteger(), 1);
        QCOMPARE(scalar("select count(*) from empresas where codigoloja = 1"), 1);
        QCOMPARE(scalar("select count(*) from ppacampos where id_ppacampos = 1"), 1);
        // Starting rows took their keys from the generators: the next user cannot collide.
        DataModule1->usuarios->insert();
        DataModule1->usuariosUSUARIO->setAsString("maria");
        DataModule1->usuarios->post();
        // The starting user drew key 1 from the generator, so the next insert without a CODIGO
        // gets 2 rather than colliding with 1.
        QCOMPARE(DataModule1->usuariosCODIGO->asInteger(), 2);
    }

    void usersAlwaysNewestFirst()
    {
        // Together with the starting user, CODIGO holds 1, 5 and 3, entered in that order.
        addUser(5, "ana", "1");
        addUser(3, "bia", "2");
        // With ascending, descending and by-name ORDER BY clauses alike, the first row is CODIGO 5
        // and the last is CODIGO 1. The clause in the SQL text therefore does not decide this
        // order.
        for (const QString &order : {QString("ORDER BY CODIGO"), QString("ORDER BY CODIGO desc"), QString("ORDER BY USUARIO")}) {
            requery(DataModule1->usuarios, {"SELECT * FROM USUARIO", order});
            DataModule1->usuarios->open();
            DataModule1->usuarios->first();
            QCOMPARE(DataModule1->usuariosCODIGO->asInteger(), 5);
            DataModule1->usuarios->last();
            QCOMPARE(DataModule1->usuariosCODIGO->asInteger(), 1);
            // eof is expected to be true right after last.
            QVERIFY(DataModule1->usuarios->eof());
        }
    }

    void keysDrawnOnPostOnly()
    {
        DataModule1->caixa->open();
        // The cancelled insert between the two posts draws no key, so the second posting gets
        // exactly the first key plus 1.
        const int first = postRevenue("A", 10);
        DataModule1->caixa->insert();
        DataModule1->caixaNOME->setAsString("cancelled");
        DataModule1->caixa->cancel();
        const int second = postRevenue("B", 20);
        QCOMPARE(second, first + 1);
        // The cancelled insert left no row behind: only the two postings exist.
        QCOMPARE(scalar("select count(*) from caixa"), 2);
        // The database numbers CAIXA.ID after the key, so lists ordered by it follow posting order.
        QCOMPARE(scalar(QString("select id from caixa where id_caixa = %1").arg(second)), second);
    }

    // The modify statement writes back every column of the row held, where a row posted in
    // the same showing has ID null: the database keeps ID on the posting's key all the same.
    void idFollowsTheKeyAfterAChange()
    {
        DataModule1->caixa->open();
        const int id = postRevenue("A", 10);
        QVERIFY(DataModule1->caixaID->isNull()); // nothing reads it back into the row
        DataModule1->caixa->edit();
        DataModule1->caixaNOME->setAsString("B");
        DataModule1->caixa->post();
        // The edit reached the posted row even though the dataset held ID as null.
        QCOMPARE(scalar(QString("select count(*) from caixa where id_caixa = %1 and nome = 'B'").arg(id)), 1);
        QCOMPARE(scalar(QString("select id from caixa where id_caixa = %1").arg(id)), id);
    }

    // A file made while only inserts filled ID, with IDs that changes have cleared: opening it
    // keeps ID on the key from then on and gives the cleared ones back.
    void olderFileIsBroughtUpToDate()
    {
        db::Connection &c = DataModule1->Datamodule1;
        // Dropping the current trigger and creating the insert-only one turns this fresh database
        // into the older kind of file.
        c.execute("DROP TRIGGER CAIXA_BIU_ID");
        c.execute("CREATE TRIGGER CAIXA_BI_ID FOR CAIXA ACTIVE BEFORE INSERT POSITION 0 AS "
                  "BEGIN IF (NEW.ID IS NULL) THEN NEW.ID = NEW.ID_CAIXA; END");
        DataModule1->caixa->open();
        const int cleared = postRevenue("A", 10);
        const int kept = postRevenue("B", 20);
        // The direct UPDATE clears ID on one row, the way an older file could hold it.
        c.execute(QString("UPDATE CAIXA SET ID = NULL WHERE ID_CAIXA = %1").arg(cleared));
        // Reopening is what brings the file up to date: the old trigger must be gone and the
        // cleared ID restored, while the kept row is unchanged.
        root->closeDataModule();
        root->openDataModule();
        QCOMPARE(scalar("select count(*) from rdb$triggers where rdb$trigger_name = 'CAIXA_BI_ID'"), 0);
        QCOMPARE(scalar(QString("select id from caixa where id_caixa = %1").arg(cleared)), cleared);
        QCOMPARE(scalar(QString("select id from caixa where id_caixa = %1").arg(kept)), kept);
        DataModule1->caixa->open();
        DataModule1->caixa->first();
        DataModule1->caixa->edit();
        DataModule1->caixaNOME->setAsString("C");
        DataModule1->caixa->post();
        // After an edit through the dataset, no row may have a null ID or an ID that differs from
        // its key.
        QCOMPARE(scalar("select count(*) from caixa where id is null or id <> id_caixa"), 0);
        // Opening a current file again changes nothing.
        root->closeDataModule();
        root->openDataModule();
        // Exactly one trigger named CAIXA_BI... remains, so a second open neither duplicates nor
        // removes the current trigger.
        QCOMPARE(scalar("select count(*) from rdb$triggers where rdb$trigger_name starting with 'CAIXA_BI'"), 1);
    }

    void refusedWriteKeepsTheRow_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("PAGAMENTO") << "PAGAMENTO";
        QTest::newRow("CODIGOEMPRESA") << "CODIGOEMPRESA";
    }
    void refusedWriteKeepsTheRow()
    {
        QFETCH(QString, column);
        auto *m = DataModule1;
        m->caixa->open();
        m->caixa->insert();
        m->caixaDATACAIXA->setAsDate(QDate(2026, 1, 2));
        m->caixaCODIGOEMPRESA->setAsInteger(1);
        m->caixaPAGAMENTO->setAsString("S");
        m->caixaNOME->setAsString("Conceição");
        // clear makes the column null, so the database refuses the insert for that required
        // column.
        m->caixa->fieldByName(column)->clear();
        try {
            m->caixa->post();
            QFAIL("the database took a row with a required column null");
        } catch (const tavarel::DatabaseError &e) {
            // The error message has to name the refused column.
            QVERIFY2(e.message().contains(column), qPrintable(e.message()));
        }
        // The dataset stays in Insert with the typed values, and no row reached the database, so
        // the user can fix the value and post again.
        QCOMPARE(m->caixa->state(), DatasetState::Insert);
        QCOMPARE(m->caixaNOME->asString(), QString("Conceição"));
        QCOMPARE(scalar("select count(*) from caixa"), 0);
        // Nothing was lost: fix the value and post again.
        m->caixa->fieldByName(column)->setAsString(column == "PAGAMENTO" ? "S" : "1");
        m->caixa->post();
        QCOMPARE(scalar("select count(*) from caixa"), 1);
    }

    void refusedDeleteKeepsTheRow()
    {
        // A trigger stands in for any refusal the database may give on delete.
        DataModule1->Datamodule1.execute(
            "CREATE EXCEPTION E_NO_DELETE 'exclusão bloqueada'");
        DataModule1->Datamodule1.execute(
            "CREATE TRIGGER T_NO_DELETE FOR CADASTRO BEFORE DELETE AS BEGIN EXCEPTION E_NO_DELETE; END");
        auto *c = DataModule1->cadastro;
        c->open();
        c->insert();
        DataModule1->cadastroNOME->setAsString("Zé");
        c->post();
        // After the refused delete the row is still in the list with its values, and the dataset
        // is back in Browse.
        QVERIFY_THROWS_EXCEPTION(tavarel::DatabaseError, c->remove());
        QCOMPARE(c->recordCount(), 1);
        QCOMPARE(DataModule1->cadastroNOME->asString(), QString("Zé"));
        QCOMPARE(c->state(), DatasetState::Browse);
    }

    void locateIsExact()
    {
        // The three names differ only in case or length, so only an exact match finds the intended
        // row.
        addUser(7, "Maria", "a");
        addUser(8, "maria", "b");
        addUser(9, "mari", "c");
        auto *u = DataModule1->usuarios;
        // Descending order puts CODIGO 9 first, so each found row is reached by moving away from
        // the first row.
        requery(u, {"SELECT * FROM USUARIO", "ORDER BY CODIGO desc"});
        u->open();
        u->first();
        QVERIFY(u->locate("USUARIO", "maria"));
        QCOMPARE(DataModule1->usuariosCODIGO->asInteger(), 8);
        QVERIFY(u->locate("USUARIO", "Maria"));
        QCOMPARE(DataModule1->usuariosCODIGO->asInteger(), 7);
        // No match, by case or by length: the current row stays.
        QVERIFY(!u->locate("USUARIO", "MARIA"));
        QVERIFY(!u->locate("USUARIO", "maria "));
        QCOMPARE(DataModule1->usuariosCODIGO->asInteger(), 7);
        // locate also takes an integer for a numeric column.
        QVERIFY(u->locate("CODIGO", 9));
        QCOMPARE(DataModule1->usuariosUSUARIO->asString(), QString("mari"));
    }

    void emptyDatasetEditAppendsDeleteDoesNothing()
    {
        auto *c = DataModule1->cadastro;
        c->open();
        QVERIFY(c->isEmpty());
        // remove on an empty dataset does nothing and leaves it in Browse.
        c->remove();
        QVERIFY(c->isEmpty());
        QCOMPARE(c->state(), DatasetState::Browse);
        // edit on an empty dataset starts an insert, so the post below writes a new row.
        c->edit();
        QCOMPARE(c->state(), DatasetState::Insert);
        DataModule1->cadastroNOME->setAsString("novo");
        c->post();
        QCOMPARE(scalar("select count(*) from cadastro"), 1);
        c->remove();
        QVERIFY(c->isEmpty());
        QCOMPARE(scalar("select count(*) from cadastro"), 0);
    }

    void pendingChangeRules()
    {
        auto *c = DataModule1->caixa;
        c->open();
        const int a = postRevenue("A", 1);
        const int b = postRevenue("B", 2);
        // Descending order by key makes open land on b, the later posting.
        requery(c, {"SELECT * FROM CAIXA", "ORDER BY ID_CAIXA desc"});
        c->open();

        // Close (and every re-query) drops a pending insert.
        c->insert();
        DataModule1->caixaNOME->setAsString("dropped");
        DataModule1->caixaPAGAMENTO->setAsString("S");
        DataModule1->caixaCODIGOEMPRESA->setAsInteger(1);
        DataModule1->caixaDATACAIXA->setAsDate(QDate(2026, 1, 1));
        // Close discards the pending insert even though all its required columns are set.
        c->close();
        QCOMPARE(scalar("select count(*) from caixa where nome = 'dropped'"), 0);

        // Moving the cursor posts a pending edit.
        c->open();
        QCOMPARE(DataModule1->caixaID_CAIXA->asInteger(), b);
        c->edit();
        DataModule1->caixaNOME->setAsString("B2");
        // Moving with next posts the edit to row b and lands on row a in Browse.
        c->next();
        QCOMPARE(DataModule1->caixaID_CAIXA->asInteger(), a);
        QCOMPARE(c->state(), DatasetState::Browse);
        QCOMPARE(scalar("select count(*) from caixa where nome = 'B2'"), 1);

        // Insert while an edit is pending posts the edit first.
        c->edit();
        DataModule1->caixaNOME->setAsString("A2");
        // insert posts the pending edit before starting the new row. cancel then drops that new
        // row and returns to row a.
        c->insert();
        QCOMPARE(scalar("select count(*) from caixa where nome = 'A2'"), 1);
        c->cancel();
        QCOMPARE(DataModule1->caixaID_CAIXA->asInteger(), a);

        // Cancel of an edit restores the row as read; nothing is written.
        c->edit();
        DataModule1->caixaNOME->setAsString("never");
        // Cancel brings back "A2", the value already posted, not the name typed after edit.
        c->cancel();
        QCOMPARE(DataModule1->caixaNOME->asString(), QString("A2"));
        QCOMPARE(scalar("select count(*) from caixa where nome = 'never'"), 0);
    }

    void sharedStatePersists()
    {
        // What one window leaves in a shared dataset is what the next one finds.
        DataModule1->caixa->open();
        postRevenue("primeiro", 1);
        postRevenue("segundo", 2);
        auto *c = DataModule1->caixa;
        // The parameter is written :n in the SQL and looked up below as "N", so the lookup by name
        // ignores case.
        requery(c, {"SELECT * FROM CAIXA WHERE NOME=:n"});
        c->paramByName("N").setAsString("segundo");
        c->open();
        // The insert is left pending on purpose, as a window could leave it for the next user of
        // the shared dataset.
        c->insert();
        DataModule1->caixaNOME->setAsString("pendente");
        // ...the next user of DataModule1->caixa:
        QCOMPARE(c->sqlText(), QString("SELECT * FROM CAIXA WHERE NOME=:n"));
        QVERIFY(c->active());
        QCOMPARE(c->state(), DatasetState::Insert);
        QCOMPARE(DataModule1->caixaNOME->asString(), QString("pendente"));
        // Cancel returns to the row read by the query, whose name is "segundo".
        c->cancel();
        QCOMPARE(DataModule1->caixaNOME->asString(), QString("segundo"));
        c->close();
        // The parameter keeps its value across close and open, so the same row comes back without
        // setting it again.
        c->open(); // the parameter kept its value
        QCOMPARE(DataModule1->caixaNOME->asString(), QString("segundo"));
    }

    void textRoundTripsAndParametersAreBound()
    {
        // The names mix accents, an en dash and quotes. The last one would match every row if it
        // were pasted into the SQL text, so a count of 1 below shows it is bound as a parameter.
        const QString accented = QString::fromUtf8("Joana D'Arc – Ação Conceição ÂÊÔ çãõ áéíóú");
        DataModule1->caixa->open();
        postRevenue(accented, 10);
        postRevenue("O'Brien", 20);
        postRevenue("x' OR '1'='1", 30);
        auto *c = DataModule1->caixa;
        for (const QString &name : {accented, QString("O'Brien"), QString("x' OR '1'='1")}) {
            requery(c, {"SELECT * FROM CAIXA WHERE NOME = :nome"});
            c->paramByName("nome").setAsString(name);
            c->open();
            QCOMPARE(c->recordCount(), 1);
            QCOMPARE(DataModule1->caixaNOME->asString(), name);
        }
        // A ':' inside a quoted literal is text, not a parameter.
        requery(c, {"SELECT * FROM CAIXA WHERE NOME <> 'a:b' AND NOME LIKE :p"});
        QCOMPARE(c->paramNames(), QStringList{"p"});
        c->paramByName("P").setAsString("%Arc%");
        c->open();
        // Of the three postings, only the accented name contains "Arc".
        QCOMPARE(c->recordCount(), 1);
        // Asking for a parameter the SQL does not have throws instead of returning a new one.
        QVERIFY_THROWS_EXCEPTION(tavarel::DatabaseError, c->paramByName("missing"));
    }

    void moneyAndDateFieldFormats()
    {
        auto *m = DataModule1;
        QCOMPARE(m->caixaENTRADA->displayFormat, QString("#,##0.00"));
        QCOMPARE(m->caixaENTRADA->editFormat, QString("###0.00"));
        // Only the money fields carry a display format; a plain text field such as contasCAMPO1
        // has none.
        QVERIFY(m->contasCAMPO1->displayFormat.isEmpty());
        QCOMPARE(m->caixaDATACAIXA->editMask, QString("!99/99/00;1;_"));
        QCOMPARE(m->ppacamposDATAVENCIMENTO->editMask, QString("!99/99/00;1;_"));
        QVERIFY(m->usuariosCODIGO->editMask.isEmpty());
        QCOMPARE(m->caixaPAGAMENTO->name(), QString("caixaPAGAMENTO"));

        m->caixa->open();
        m->caixa->insert();
        // A new row's ENTRADA is null: its text is empty and its float value reads as 0.
        QCOMPARE(m->caixaENTRADA->asString(), QString());
        QCOMPARE(m->caixaENTRADA->asFloat(), 0.0);
        QVERIFY(m->caixaENTRADA->isNull());
        // The comma is the decimal separator, so "1234,5" is stored as 1234.5. It shows with a dot
        // for thousands as "1.234,50" and edits without grouping as "1234,50".
        m->caixaENTRADA->setAsString("1234,5");
        QCOMPARE(m->caixaENTRADA->displayText(), QString("1.234,50"));
        QCOMPARE(m->caixaENTRADA->editText(), QString("1234,50"));
        // "12.50" uses a dot as the decimal point and is refused with a ConversionError; the
        // stored 1234.5 is kept.
        QVERIFY_THROWS_EXCEPTION(tavarel::ConversionError, m->caixaENTRADA->setAsString("12.50"));
        QCOMPARE(m->caixaENTRADA->asFloat(), 1234.5); // a refused text changes nothing
        // The blank mask text "  /  /  " makes the date null. "03/04/26" reads as day, month and
        // two-digit year, giving 3 April 2026.
        m->caixaDATACAIXA->setAsString("  /  /  ");
        QVERIFY(m->caixaDATACAIXA->isNull());
        m->caixaDATACAIXA->setAsString("03/04/26");
        QCOMPARE(m->caixaDATACAIXA->asDate(), QDate(2026, 4, 3));
        m->caixa->cancel();
    }

    void updateStatementsInTheirFixedForms()
    {
        const auto &s = DataModule1->UPcaixa;
        // The modify and delete statements find the row by :OLD_ID_CAIXA, the key the row was read
        // with, so a changed key still reaches the stored row. The ppa delete also matches a null
        // key.
        QCOMPARE(s.insertSql, QString("INSERT INTO caixa (ID_CAIXA, DATACAIXA, ID_PLANODECONTAS1, ID_PLANODECONTAS2, ID_CAIXA2, CODIGOEMPRESA, NOME, ENTRADA, SAIDA, CONTACAIXA, TIPOLANCAMENTO, PAGAMENTO, HISTORICO, PLANODECONTAS, PLANODECONTAS2, CONTA, DATAVENCIMENTO, CENTRODECUSTO, ID, NFDOC, CENTROCUSTO) VALUES (:ID_CAIXA, :DATACAIXA, :ID_PLANODECONTAS1, :ID_PLANODECONTAS2, :ID_CAIXA2, :CODIGOEMPRESA, :NOME, :ENTRADA, :SAIDA, :CONTACAIXA, :TIPOLANCAMENTO, :PAGAMENTO, :HISTORICO, :PLANODECONTAS, :PLANODECONTAS2, :CONTA, :DATAVENCIMENTO, :CENTRODECUSTO, :ID, :NFDOC, :CENTROCUSTO)"));
        QCOMPARE(s.modifySql, QString("UPDATE caixa SET ID_CAIXA = :ID_CAIXA, DATACAIXA = :DATACAIXA, ID_PLANODECONTAS1 = :ID_PLANODECONTAS1, ID_PLANODECONTAS2 = :ID_PLANODECONTAS2, ID_CAIXA2 = :ID_CAIXA2, CODIGOEMPRESA = :CODIGOEMPRESA, NOME = :NOME, ENTRADA = :ENTRADA, SAIDA = :SAIDA, CONTACAIXA = :CONTACAIXA, TIPOLANCAMENTO = :TIPOLANCAMENTO, PAGAMENTO = :PAGAMENTO, HISTORICO = :HISTORICO, PLANODECONTAS = :PLANODECONTAS, PLANODECONTAS2 = :PLANODECONTAS2, CONTA = :CONTA, DATAVENCIMENTO = :DATAVENCIMENTO, CENTRODECUSTO = :CENTRODECUSTO, ID = :ID, NFDOC = :NFDOC, CENTROCUSTO = :CENTROCUSTO WHERE caixa.ID_CAIXA = :OLD_ID_CAIXA"));
        QCOMPARE(s.deleteSql, QString("DELETE FROM caixa WHERE caixa.ID_CAIXA = :OLD_ID_CAIXA"));
        QCOMPARE(DataModule1->Upppa.deleteSql, QString("DELETE FROM ppa WHERE ((ppa.ID_PPA IS NULL AND :OLD_ID_PPA IS NULL) OR (ppa.ID_PPA = :OLD_ID_PPA))"));
        QCOMPARE(DataModule1->Upusuarios.insertSql, QString("INSERT INTO usuario (CODIGO, USUARIO, SENHA, CODIGOEMPRESA, EMPRESA) VALUES (:CODIGO, :USUARIO, :SENHA, :CODIGOEMPRESA, :EMPRESA)"));
    }

    void keyChangeUsesTheOldKey()
    {
        // The modify statement finds the row by the key it was read with.
        auto *k = DataModule1->contas;
        k->open();
        k->insert();
        // The row is posted with key 1 and then edited to key 2. One row holding 2 means the
        // update found the row by its old key and no second row was inserted.
        DataModule1->contasCODIGOCONTA->setAsInteger(1);
        DataModule1->contasCONTA->setAsString("CAIXA");
        k->post();
        k->edit();
        DataModule1->contasCODIGOCONTA->setAsInteger(2);
        k->post();
        QCOMPARE(scalar("select count(*) from contas"), 1);
        QCOMPARE(scalar("select codigoconta from contas"), 2);
    }

    void nullSafeKeysOfTheForecastTables()
    {
        auto *m = DataModule1;
        // The single input row is edited in place.
        m->ppacampos->open();
        // ppacampos holds a single starting row, so edit and post change it in place and the count
        // stays 1.
        m->ppacampos->edit();
        m->ppacamposCREDOR->setAsString("Fornecedor Ltda");
        m->ppacampos->post();
        QCOMPARE(scalar("select count(*) from ppacampos"), 1);

        // Forecast rows: the program never sets ID_PPA; rows read back carry the database's.
        m->ppa->open();
        for (int i = 1; i <= 3; ++i) {
            // ID_PPA is never set here; the rows get their keys from the database.
            m->ppa->insert();
            m->ppaPARCELA->setAsInteger(i);
            m->ppa->post();
        }
        // Reopening ordered by ID_PPA puts PARCELA 1 first. Removing it leaves 2 rows, with the
        // cursor on PARCELA 2.
        requery(m->ppa, {"SELECT * FROM PPA", "ORDER BY ID_PPA"});
        m->ppa->open();
        QCOMPARE(m->ppaPARCELA->asInteger(), 1);
        m->ppa->remove();
        QCOMPARE(scalar("select count(*) from ppa"), 2);
        QCOMPARE(m->ppaPARCELA->asInteger(), 2);
        // A row with a null key is matched null-safely.
        m->Datamodule1.execute("ALTER TRIGGER PPA_BI_ID INACTIVE");
        m->ppa->insert();
        m->ppaPARCELA->setAsInteger(9);
        m->ppa->post();
        m->ppa->edit();
        m->ppaPARCELA->setAsInteger(10);
        m->ppa->post();
        QCOMPARE(scalar("select parcela from ppa where id_ppa is null"), 10);
        m->ppa->remove();
        QCOMPARE(scalar("select count(*) from ppa"), 2);
    }

    void readOnlyQueryRefusesWrites()
    {
        // The query sums ENTRADA over an empty CAIXA, so TOTAL is null while its float value reads
        // as 0.
        db::ReadOnlyQuery q(&DataModule1->Datamodule1, "QRsoma");
        q.sqlAdd("select sum(entrada) as total from caixa where datacaixa >= :d");
        q.paramByName("d").setAsDate(QDate(2026, 1, 1));
        q.open();
        QVERIFY(q.fieldByName("TOTAL")->isNull());
        QCOMPARE(q.fieldByName("total")->asFloat(), 0.0); // an empty sum reads as 0
        // Both the ReadOnlyQuery and the shared contas2 dataset refuse writes with a
        // DatabaseError.
        QVERIFY_THROWS_EXCEPTION(tavarel::DatabaseError, q.insert());
        QVERIFY_THROWS_EXCEPTION(tavarel::DatabaseError, DataModule1->contas2->edit());
    }

    void rowsArriveOnDemand()
    {
        // The 300 rows are inserted by direct statements with ID_CAIXA 1 to 300, bypassing the
        // dataset.
        for (int i = 0; i < 300; ++i)
            DataModule1->Datamodule1.execute(QString("INSERT INTO CAIXA (ID_CAIXA, DATACAIXA, CODIGOEMPRESA, PAGAMENTO, ENTRADA) VALUES (%1, DATE '2026-01-01', 1, 'S', %1)").arg(i + 1));
        auto *c = DataModule1->caixa;
        // In descending order the first row is 300 and the 0-based row 50 is 300 - 50 = 250.
        // fetchUpTo(51) makes sure at least that many rows are read.
        requery(c, {"SELECT * FROM CAIXA ORDER BY ID_CAIXA desc"});
        c->open();
        QVERIFY(c->fetchedCount() < 300);
        QVERIFY(!c->allFetched());
        QCOMPARE(DataModule1->caixaID_CAIXA->asInteger(), 300);
        // Reading row 50 does not move the cursor.
        c->fetchUpTo(51);
        QCOMPARE(c->valueAt(50, DataModule1->caixaID_CAIXA).toInt(), 250);
        QCOMPARE(DataModule1->caixaID_CAIXA->asInteger(), 300);
        // Writing while the rest is still to be read.
        c->edit();
        DataModule1->caixaNOME->setAsString("lido");
        c->post();
        QCOMPARE(c->recordCount(), 300);
        QVERIFY(c->allFetched());
        c->last();
        QCOMPARE(DataModule1->caixaID_CAIXA->asInteger(), 1);
        QCOMPARE(scalar("select count(*) from caixa where nome = 'lido'"), 1);
    }
};

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
