/*
 * Builds the single data module. The constructor opens or creates the database file, refuses a
 * file that lacks objects the program needs, brings it up to date, and then creates every dataset,
 * data source and field from the schema definition file. The writable datasets then get their
 * update statements and key sequences. release and reopen let the file be closed and opened again
 * while remembering which datasets were open and on which row. noteLogin copies the admitted user
 * from the current row of usuarios into fields that later code reads instead of that moving row.
 */
#include "data/undatamodule1.h"

#include "data/dbschema.h"
#include "error.h"
#include "paths.h"

#include <QDir>
#include <QFileInfo>

TDataModule1 *DataModule1 = nullptr;

namespace {

// Maps the type name written in the schema definition to a field type. Any name not matched here,
// a misspelt one included, becomes Text.
db::FieldType fieldType(const char *type)
{
    const QString t = QString::fromLatin1(type);
    if (t == QLatin1String("Integer"))
        return db::FieldType::Integer;
    if (t == QLatin1String("Real"))
        return db::FieldType::Real;
    if (t == QLatin1String("Date"))
        return db::FieldType::Date;
    if (t == QLatin1String("Blob"))
        return db::FieldType::Blob;
    return db::FieldType::Text;
}

// flags is a string of letters read independently, and letters not listed are ignored. R passes
// true as the last argument of addField. M sets display and edit formats with two decimals and
// marks the field as an amount. D sets the date edit mask.
db::Field *addField(db::Dataset *ds, const char *column, const char *type, int size, const char *flags)
{
    const QString f = QString::fromLatin1(flags);
    db::Field *field = ds->addField(QString::fromLatin1(column), fieldType(type), size, f.contains(QLatin1Char('R')));
    if (f.contains(QLatin1Char('M'))) {
        field->displayFormat = QStringLiteral("#,##0.00");
        field->editFormat = QStringLiteral("###0.00");
        field->amount = true;
    }
    if (f.contains(QLatin1Char('D')))
        field->editMask = QStringLiteral("!99/99/00;1;_");
    return field;
}

} // namespace

// The order matters. The folders must exist before the file is opened or created. The completeness
// check runs before upgrade, so a file of another kind is refused rather than altered. The
// datasets are created only once the schema is current.
TDataModule1::TDataModule1(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule1"));
    AppPaths::ensureFolders();
    // dbschema::build is handed over so that a file this call has to create is filled with the
    // schema.
    Datamodule1.open(AppPaths::databaseFile(), &dbschema::build);
    // A file that is a database but not a whole one of this program is refused here, rather
    // than failing later, window by window, with the engine's words.
    const QStringList missing = dbschema::missingObjects(Datamodule1);
    // The message names each missing object joined by commas, for example "Falta: tabela CAIXA,
    // gerador GEN_CAIXA_ID.".
    if (!missing.isEmpty())
        throw tavarel::DatabaseError(
            QStringLiteral("O arquivo %1 não é um banco de dados completo do Tavarel. Falta: %2.")
                .arg(QDir::toNativeSeparators(AppPaths::databaseFile()), missing.join(QStringLiteral(", "))));
    dbschema::upgrade(Datamodule1);
    createDatasets();
    DataModuleCreate();
}

TDataModule1::~TDataModule1()
{
    // Datasets hold read cursors on the connection: release them before it closes.
    for (db::Dataset *ds : m_datasets)
        delete ds;
    m_datasets.clear();
    Datamodule1.close();
}

// Closing the connection closes the datasets too, so their open state and current row have to be
// noted first. The list is cleared at the start so that it holds only what this release found
// open.
void TDataModule1::release()
{
    m_openAtRelease.clear();
    for (db::Dataset *ds : m_datasets)
        if (ds->active())
            m_openAtRelease << OpenDataset{ds, ds->recNo()};
    Datamodule1.close(); // closes every dataset on the connection first
}

// The existence check comes before open, so a file moved or deleted while released gives a plain
// message instead of the engine's error. open is called without a build function.
void TDataModule1::reopen()
{
    const QString path = Datamodule1.path();
    if (!QFileInfo::exists(path))
        throw tavarel::DatabaseError(
            QStringLiteral("O banco de dados %1 não foi encontrado.").arg(QDir::toNativeSeparators(path)));
    Datamodule1.open(path);
    // The list is copied and cleared before any dataset reopens. If one open throws, the noted
    // list is already empty.
    const QList<OpenDataset> reopened = m_openAtRelease;
    m_openAtRelease.clear();
    for (const OpenDataset &o : reopened) {
        o.dataset->open();
        // A dataset noted on row 5 is moved back to row 5. A row of 0 or less leaves the dataset
        // where open puts it.
        if (o.row > 0)
            o.dataset->moveTo(o.row);
    }
}

void TDataModule1::noteLogin()
{
    // A null CODIGO gives -1, the same value as before any login.
    m_loggedInUser = usuariosCODIGO->isNull() ? -1 : usuariosCODIGO->asInteger();
    // Company codes come from a generator that starts at 1: 0 is no company.
    const int company = usuariosCODIGOEMPRESA->asInteger();
    // So a code of 0 or a negative one becomes 1.
    m_loggedInCompany = company > 0 ? company : 1;
}

// The schema definition file is included twice, each time under a different macro. The first pass
// creates each dataset with a select of every column from its table, named in lower case (table
// CAIXA gives "select * from caixa"), together with its data source. The second pass creates the
// fields, so every dataset exists before any field refers to it.
void TDataModule1::createDatasets()
{
#define DATASET(ds, tbl, key)                                                                    \
    ds = new db::Dataset(&Datamodule1, QStringLiteral(#ds));                                     \
    ds->setSql(QStringLiteral("select * from %1").arg(QString::fromLatin1(#tbl).toLower()));     \
    DS##ds = new db::DataSource(ds, this);                                                       \
    DS##ds->setObjectName(QStringLiteral("DS" #ds));                                             \
    m_datasets << ds;
#include "data/datamodule_schema.def"
// Each field is kept in the member whose name joins the dataset and the column. For example, a
// FIELD(caixa, CONTA, ...) line sets caixaCONTA.
#define FIELD(ds, col, type, size, flags) ds##col = addField(ds, #col, #type, size, #flags);
#include "data/datamodule_schema.def"

    // Update statements: columns in table order, except that CAIXA lists its last six as
    // CONTA, DATAVENCIMENTO, CENTRODECUSTO, ID, NFDOC, CENTROCUSTO.
    auto columnsOf = [](db::Dataset *ds) {
        QStringList names;
        for (const auto &f : ds->fields())
            names << f->fieldName();
        return names;
    };
    QStringList caixaColumns = columnsOf(caixa);
    // removeOne runs before indexOf, so ID's position is found with CENTRODECUSTO already taken
    // out, and the insert puts it directly before ID.
    caixaColumns.removeOne(QStringLiteral("CENTRODECUSTO"));
    caixaColumns.insert(caixaColumns.indexOf(QStringLiteral("ID")), QStringLiteral("CENTRODECUSTO"));

    Upusuarios = dbschema::updateStatements(QStringLiteral("usuario"), columnsOf(usuarios), QStringLiteral("CODIGO"), false);
    UPcaixa = dbschema::updateStatements(QStringLiteral("caixa"), caixaColumns, "ID_CAIXA", false);
    UPcontas = dbschema::updateStatements(QStringLiteral("contas"), columnsOf(contas), QStringLiteral("CODIGOCONTA"), false);
    UPempresa = dbschema::updateStatements(QStringLiteral("empresas"), columnsOf(empresas), QStringLiteral("CODIGOLOJA"), false);
    Upplano1 = dbschema::updateStatements(QStringLiteral("planodecontas"), columnsOf(planodecontas), QStringLiteral("ID_PLANO1"), false);
    Upplano2 = dbschema::updateStatements(QStringLiteral("planodecontas2"), columnsOf(planodecontas2), QStringLiteral("ID_PLANO2"), false);
    // Only ppa and ppacampos match their key null-safely, and neither gets a key sequence below.
    Upppa = dbschema::updateStatements(QStringLiteral("ppa"), columnsOf(ppa), QStringLiteral("ID_PPA"), true);
    Upppacampos = dbschema::updateStatements(QStringLiteral("ppacampos"), columnsOf(ppacampos), QStringLiteral("ID_PPACAMPOS"), true);
    UPcadastro = dbschema::updateStatements(QStringLiteral("cadastro"), columnsOf(cadastro), QStringLiteral("ID_CADASTRO"), false);

    usuarios->setUpdateStatements(Upusuarios);
    caixa->setUpdateStatements(UPcaixa);
    contas->setUpdateStatements(UPcontas);
    contas2->setReadOnly(true);
    empresas->setUpdateStatements(UPempresa);
    planodecontas->setUpdateStatements(Upplano1);
    planodecontas2->setUpdateStatements(Upplano2);
    ppa->setUpdateStatements(Upppa);
    ppacampos->setUpdateStatements(Upppacampos);
    cadastro->setUpdateStatements(UPcadastro);

    // Each key sequence pairs a generator with the key column it fills. contas, contas2, ppa and
    // ppacampos get none.
    ZSusuarios = {QStringLiteral("GEN_USUARIO_ID"), QStringLiteral("CODIGO")};
    ZScaixa = {QStringLiteral("GEN_CAIXA_ID"), QStringLiteral("ID_CAIXA")};
    ZSempresa = {QStringLiteral("GEN_EMPRESAS_ID"), QStringLiteral("CODIGOLOJA")};
    ZSplano1 = {QStringLiteral("GEN_PLANODECONTAS_ID"), QStringLiteral("ID_PLANO1")};
    ZSplano2 = {QStringLiteral("GEN_PLANODECONTAS2_ID"), QStringLiteral("ID_PLANO2")};
    ZScadastro = {QStringLiteral("GEN_CADASTRO_ID"), QStringLiteral("ID_CADASTRO")};
    usuarios->setKeySequence(ZSusuarios);
    caixa->setKeySequence(ZScaixa);
    empresas->setKeySequence(ZSempresa);
    planodecontas->setKeySequence(ZSplano1);
    planodecontas2->setKeySequence(ZSplano2);
    cadastro->setKeySequence(ZScadastro);

    // The users list always runs from the newest user down, whatever the SQL orders by.
    usuarios->setClientSort(QStringLiteral("CODIGO"), true);
}
