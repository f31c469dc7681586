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

#include <functional>
#include <vector>

namespace {

// What was created, in creation order: each entry releases one object and clears its global.
std::vector<std::function<void()>> &created()
{
    static std::vector<std::function<void()>> entries;
    return entries;
}

// Registered as soon as it exists, so that a window whose create handler fails is released
// with the rest.
template <typename Object>
Object *enrol(Object *&global, Object *object)
{
    global = object;
    created().push_back([&global] {
        delete global;
        global = nullptr;
    });
    return object;
}

// Sets the global before the window's create handler runs, as the handlers may use it.
template <typename Window>
void createWindow(Window *&global)
{
    enrol(global, new Window)->create();
}

} // namespace

namespace startup {

void createAll()
{
    enrol(DataModule1, new TDataModule1);
    createWindow(FRusuario);
    createWindow(FRprincipal);
    createWindow(FRtitulos);
    createWindow(FRrelattransfe);
    createWindow(FRrelatreceitas);
    createWindow(FRrelatreceber);
    createWindow(FRrelatpagar);
    createWindow(FRrelatfluxo);
    createWindow(FRrelatdespesas);
    createWindow(FRrelatcaixa);
    createWindow(FRlancartransfe);
    createWindow(FRlancarsaldoinicial);
    createWindow(FRlancarreceitas);
    createWindow(FRlancarparcela);
    createWindow(FRlancardespesas);
    createWindow(FRlancarcontasrec);
    createWindow(FRlancarcontaspag);
    createWindow(FRdashlivro);
    createWindow(FRdashfluxo);
    createWindow(FRconsultausuario);
    createWindow(FRconsultatransfe);
    createWindow(FRconsultareceitas);
    createWindow(FRconsultadespesas);
    createWindow(FRconsultacontaspag);
    createWindow(FRconsultaconta);
    createWindow(FRcadastrousuario);
    createWindow(FRcadastrorapido);
    createWindow(FRcadastroplano);
    createWindow(FRcadastroforcli);
    createWindow(FRcadastroempresa);
    createWindow(FRcadastroconta);
    createWindow(FRbaixartitulo);
    createWindow(FRbackup);
    createWindow(FRconsultacontasrec);
    createWindow(FRconsultaforcli);
}

void destroyAll()
{
    // Last made, first gone: the data module, made first, outlives every window that uses it.
    auto &entries = created();
    while (!entries.empty()) {
        const std::function<void()> release = std::move(entries.back());
        entries.pop_back();
        release();
    }
}

} // namespace startup
