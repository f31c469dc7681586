// Start-up in the test process: the data module and every window made in the program's
// order, each into its global, and released in the reverse order, every global cleared.
#include "app/startup.h"
#include "core/UNprincipal.h"
#include "core/unbackup.h"
#include "core/uncadastroempresa.h"
#include "core/uncadastrousuario.h"
#include "core/unconsultausuario.h"
#include "data/undatamodule1.h"
#include "core/unusuario.h"
#include "dashboards/undashfluxo.h"
#include "dashboards/undashlivro.h"
#include "dashboards/untitulos.h"
#include "postings/unbaixartitulo.h"
#include "postings/unconsultacontaspag.h"
#include "postings/unconsultacontasrec.h"
#include "postings/unconsultadespesas.h"
#include "postings/unconsultareceitas.h"
#include "postings/unconsultatransfe.h"
#include "postings/unlancarcontaspag.h"
#include "postings/unlancarcontasrec.h"
#include "postings/unlancardespesas.h"
#include "postings/unlancarparcela.h"
#include "postings/unlancarreceitas.h"
#include "postings/unlancarsaldoinicial.h"
#include "postings/unlancartransfe.h"
#include "registers/uncadastroconta.h"
#include "registers/uncadastroforcli.h"
#include "registers/uncadastroplano.h"
#include "registers/uncadastrorapido.h"
#include "registers/unconsultaconta.h"
#include "registers/unconsultaforcli.h"
#include "reports/unrelatcaixa.h"
#include "reports/unrelatdespesas.h"
#include "reports/unrelatfluxo.h"
#include "reports/unrelatpagar.h"
#include "reports/unrelatreceber.h"
#include "reports/unrelatreceitas.h"
#include "reports/unrelattransfe.h"
#include "testdb.h"

#include <QtTest>

#include <functional>

namespace {

struct Global {
    const char *name;
    std::function<QObject *()> value;
};

// Stringizes the identifier for the name and reads the global only when the lambda is called; the
// cast needs each global to be a pointer to a QObject or a class derived from it.
#define GLOBAL(g) Global{#g, [] { return static_cast<QObject *>(g); }}

// The program's creation order.
const std::vector<Global> &creationOrder()
{
    // Built once on first call; the expected release order is this list reversed, so moving an
    // entry changes what the test demands of destroyAll.
    static const std::vector<Global> order = {
        GLOBAL(DataModule1),         GLOBAL(FRusuario),           GLOBAL(FRprincipal),
        GLOBAL(FRtitulos),           GLOBAL(FRrelattransfe),      GLOBAL(FRrelatreceitas),
        GLOBAL(FRrelatreceber),      GLOBAL(FRrelatpagar),        GLOBAL(FRrelatfluxo),
        GLOBAL(FRrelatdespesas),     GLOBAL(FRrelatcaixa),        GLOBAL(FRlancartransfe),
        GLOBAL(FRlancarsaldoinicial), GLOBAL(FRlancarreceitas),   GLOBAL(FRlancarparcela),
        GLOBAL(FRlancardespesas),    GLOBAL(FRlancarcontasrec),   GLOBAL(FRlancarcontaspag),
        GLOBAL(FRdashlivro),         GLOBAL(FRdashfluxo),         GLOBAL(FRconsultausuario),
        GLOBAL(FRconsultatransfe),   GLOBAL(FRconsultareceitas),  GLOBAL(FRconsultadespesas),
        GLOBAL(FRconsultacontaspag), GLOBAL(FRconsultaconta),     GLOBAL(FRcadastrousuario),
        GLOBAL(FRcadastrorapido),    GLOBAL(FRcadastroplano),     GLOBAL(FRcadastroforcli),
        GLOBAL(FRcadastroempresa),   GLOBAL(FRcadastroconta),     GLOBAL(FRbaixartitulo),
        GLOBAL(FRbackup),            GLOBAL(FRconsultacontasrec), GLOBAL(FRconsultaforcli),
    };
    return order;
}

// Keeps the names whose current value is non-null exactly when set is true, so an empty result
// means every global is in the opposite state.
QStringList namesOf(const std::vector<Global> &globals, bool set)
{
    QStringList names;
    for (const Global &g : globals)
        if (bool(g.value()) == set)
            names << QString::fromLatin1(g.name);
    return names;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Twice over: a second start-up in the same process (as after a restart) makes and
    // releases the same objects in the same order.
    void releasedInTheReverseOrderOfCreation()
    {
        TestRoot root;
        QStringList expected;
        // Prepending reverses the list: for DataModule1, FRusuario, FRprincipal it yields
        // FRprincipal, FRusuario, DataModule1.
        for (const Global &g : creationOrder())
            expected.prepend(QString::fromLatin1(g.name));
        for (int round = 0; round < 2; ++round) {
            // Checked at the start of both rounds, so the second round also proves destroyAll
            // cleared every global in the first.
            QCOMPARE(namesOf(creationOrder(), true), QStringList());
            startup::createAll();
            QCOMPARE(namesOf(creationOrder(), false), QStringList());

            QStringList released;
            // Collects the objects so a size check can show no two globals point at one object.
            QSet<QObject *> distinct;
            for (const Global &g : creationOrder()) {
                distinct << g.value();
                const QString name = QString::fromLatin1(g.name);
                // The lambda holds released by reference, which stays valid because every
                // destroyed signal fires inside destroyAll, before this scope ends; name is held
                // by copy.
                connect(g.value(), &QObject::destroyed, this, [&released, name] { released << name; });
            }
            // With a shared object, one destroyed signal would carry two names, and the count here
            // would fall below the list's length.
            QCOMPARE(distinct.size(), int(creationOrder().size()));

            startup::destroyAll();
            // Demands the whole order, not just the set of names, so any object freed early or
            // late fails here.
            QCOMPARE(released, expected);
            // After release every global must read null again, or the next round's creation check
            // would fail.
            QCOMPARE(namesOf(creationOrder(), true), QStringList());
        }
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
