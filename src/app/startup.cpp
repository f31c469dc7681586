#include "app/startup.h"

#include "core/UNprincipal.h"
#include "data/undatamodule1.h"
#include "core/unusuario.h"
#include "postings/unbaixartitulo.h"
#include "postings/unconsultacontaspag.h"
#include "postings/unconsultacontasrec.h"
#include "postings/unconsultadespesas.h"
#include "postings/unconsultareceitas.h"
#include "postings/unlancarcontaspag.h"
#include "postings/unlancarcontasrec.h"
#include "postings/unlancardespesas.h"
#include "postings/unlancarreceitas.h"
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
    // 4 FRtitulos
    createWindow(FRrelattransfe); // 5
    createWindow(FRrelatreceitas); // 6
    createWindow(FRrelatreceber); // 7
    createWindow(FRrelatpagar); // 8
    createWindow(FRrelatfluxo); // 9
    createWindow(FRrelatdespesas); // 10
    createWindow(FRrelatcaixa); // 11
    // 12 FRlancartransfe
    // 13 FRlancarsaldoinicial
    createWindow(FRlancarreceitas); // 14
    // 15 FRlancarparcela
    createWindow(FRlancardespesas); // 16
    createWindow(FRlancarcontasrec); // 17
    createWindow(FRlancarcontaspag); // 18
    // 19 FRdashlivro
    // 20 FRdashfluxo
    // 21 FRconsultausuario
    // 22 FRconsultatransfe
    createWindow(FRconsultareceitas); // 23
    createWindow(FRconsultadespesas); // 24
    createWindow(FRconsultacontaspag); // 25
    createWindow(FRconsultaconta); // 26
    // 27 FRcadastrousuario
    createWindow(FRcadastrorapido); // 28
    createWindow(FRcadastroplano); // 29
    createWindow(FRcadastroforcli); // 30
    // 31 FRcadastroempresa
    createWindow(FRcadastroconta); // 32
    createWindow(FRbaixartitulo); // 33
    // 34 FRbackup
    createWindow(FRconsultacontasrec); // 35
    createWindow(FRconsultaforcli); // 36
}

void destroyAll()
{
    destroyWindow(FRconsultaforcli);
    destroyWindow(FRconsultacontasrec);
    // destroy FRbackup
    destroyWindow(FRbaixartitulo);
    destroyWindow(FRcadastroconta);
    // destroy FRcadastroempresa
    destroyWindow(FRcadastroforcli);
    destroyWindow(FRcadastroplano);
    destroyWindow(FRcadastrorapido);
    // destroy FRcadastrousuario
    destroyWindow(FRconsultaconta);
    destroyWindow(FRconsultacontaspag);
    destroyWindow(FRconsultadespesas);
    destroyWindow(FRconsultareceitas);
    // destroy FRconsultatransfe
    // destroy FRconsultausuario
    // destroy FRdashfluxo
    // destroy FRdashlivro
    destroyWindow(FRlancarcontaspag);
    destroyWindow(FRlancarcontasrec);
    destroyWindow(FRlancardespesas);
    // destroy FRlancarparcela
    destroyWindow(FRlancarreceitas);
    // destroy FRlancarsaldoinicial
    // destroy FRlancartransfe
    destroyWindow(FRrelatcaixa);
    destroyWindow(FRrelatdespesas);
    destroyWindow(FRrelatfluxo);
    destroyWindow(FRrelatpagar);
    destroyWindow(FRrelatreceber);
    destroyWindow(FRrelatreceitas);
    destroyWindow(FRrelattransfe);
    // destroy FRtitulos
    destroyWindow(FRprincipal);
    destroyWindow(FRusuario);
    delete DataModule1;
    DataModule1 = nullptr;
}

} // namespace startup
