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

namespace {

// Sets the global before the window's create handler runs, as the handlers may use it.
template <typename Window>
void createWindow(Window *&global)
{
    global = new Window;
    global->create();
}

template <typename Window>
void destroyWindow(Window *&global)
{
    delete global;
    global = nullptr;
}

} // namespace

namespace startup {

void createAll()
{
    DataModule1 = new TDataModule1; // 1
    // Windows not built yet keep their place in the order as comments.
    createWindow(FRusuario); // 2
    createWindow(FRprincipal); // 3
    createWindow(FRtitulos); // 4
    createWindow(FRrelattransfe); // 5
    createWindow(FRrelatreceitas); // 6
    createWindow(FRrelatreceber); // 7
    createWindow(FRrelatpagar); // 8
    createWindow(FRrelatfluxo); // 9
    createWindow(FRrelatdespesas); // 10
    createWindow(FRrelatcaixa); // 11
    createWindow(FRlancartransfe); // 12
    createWindow(FRlancarsaldoinicial); // 13
    createWindow(FRlancarreceitas); // 14
    createWindow(FRlancarparcela); // 15
    createWindow(FRlancardespesas); // 16
    createWindow(FRlancarcontasrec); // 17
    createWindow(FRlancarcontaspag); // 18
    createWindow(FRdashlivro); // 19
    createWindow(FRdashfluxo); // 20
    createWindow(FRconsultausuario); // 21
    createWindow(FRconsultatransfe); // 22
    createWindow(FRconsultareceitas); // 23
    createWindow(FRconsultadespesas); // 24
    createWindow(FRconsultacontaspag); // 25
    createWindow(FRconsultaconta); // 26
    createWindow(FRcadastrousuario); // 27
    createWindow(FRcadastrorapido); // 28
    createWindow(FRcadastroplano); // 29
    createWindow(FRcadastroforcli); // 30
    createWindow(FRcadastroempresa); // 31
    createWindow(FRcadastroconta); // 32
    createWindow(FRbaixartitulo); // 33
    createWindow(FRbackup); // 34
    createWindow(FRconsultacontasrec); // 35
    createWindow(FRconsultaforcli); // 36
}

void destroyAll()
{
    destroyWindow(FRconsultaforcli);
    destroyWindow(FRconsultacontasrec);
    destroyWindow(FRbackup);
    destroyWindow(FRbaixartitulo);
    destroyWindow(FRcadastroconta);
    destroyWindow(FRcadastroempresa);
    destroyWindow(FRcadastroforcli);
    destroyWindow(FRcadastroplano);
    destroyWindow(FRcadastrorapido);
    destroyWindow(FRcadastrousuario);
    destroyWindow(FRconsultaconta);
    destroyWindow(FRconsultacontaspag);
    destroyWindow(FRconsultadespesas);
    destroyWindow(FRconsultareceitas);
    destroyWindow(FRconsultatransfe);
    destroyWindow(FRconsultausuario);
    destroyWindow(FRdashfluxo);
    destroyWindow(FRdashlivro);
    destroyWindow(FRlancarcontaspag);
    destroyWindow(FRlancarcontasrec);
    destroyWindow(FRlancardespesas);
    destroyWindow(FRlancarparcela);
    destroyWindow(FRlancarreceitas);
    destroyWindow(FRlancarsaldoinicial);
    destroyWindow(FRlancartransfe);
    destroyWindow(FRrelatcaixa);
    destroyWindow(FRrelatdespesas);
    destroyWindow(FRrelatfluxo);
    destroyWindow(FRrelatpagar);
    destroyWindow(FRrelatreceber);
    destroyWindow(FRrelatreceitas);
    destroyWindow(FRrelattransfe);
    destroyWindow(FRtitulos);
    destroyWindow(FRprincipal);
    destroyWindow(FRusuario);
    delete DataModule1;
    DataModule1 = nullptr;
}

} // namespace startup
