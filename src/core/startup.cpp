#include "core/startup.h"

#include "core/UNprincipal.h"
#include "core/undatamodule1.h"
#include "core/unusuario.h"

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
    // 5 FRrelattransfe
    // 6 FRrelatreceitas
    // 7 FRrelatreceber
    // 8 FRrelatpagar
    // 9 FRrelatfluxo
    // 10 FRrelatdespesas
    // 11 FRrelatcaixa
    // 12 FRlancartransfe
    // 13 FRlancarsaldoinicial
    // 14 FRlancarreceitas
    // 15 FRlancarparcela
    // 16 FRlancardespesas
    // 17 FRlancarcontasrec
    // 18 FRlancarcontaspag
    // 19 FRdashlivro
    // 20 FRdashfluxo
    // 21 FRconsultausuario
    // 22 FRconsultatransfe
    // 23 FRconsultareceitas
    // 24 FRconsultadespesas
    // 25 FRconsultacontaspag
    // 26 FRconsultaconta
    // 27 FRcadastrousuario
    // 28 FRcadastrorapido
    // 29 FRcadastroplano
    // 30 FRcadastroforcli
    // 31 FRcadastroempresa
    // 32 FRcadastroconta
    // 33 FRbaixartitulo
    // 34 FRbackup
    // 35 FRconsultacontasrec
    // 36 FRconsultaforcli
}

void destroyAll()
{
    // destroy FRconsultaforcli
    // destroy FRconsultacontasrec
    // destroy FRbackup
    // destroy FRbaixartitulo
    // destroy FRcadastroconta
    // destroy FRcadastroempresa
    // destroy FRcadastroforcli
    // destroy FRcadastroplano
    // destroy FRcadastrorapido
    // destroy FRcadastrousuario
    // destroy FRconsultaconta
    // destroy FRconsultacontaspag
    // destroy FRconsultadespesas
    // destroy FRconsultareceitas
    // destroy FRconsultatransfe
    // destroy FRconsultausuario
    // destroy FRdashfluxo
    // destroy FRdashlivro
    // destroy FRlancarcontaspag
    // destroy FRlancarcontasrec
    // destroy FRlancardespesas
    // destroy FRlancarparcela
    // destroy FRlancarreceitas
    // destroy FRlancarsaldoinicial
    // destroy FRlancartransfe
    // destroy FRrelatcaixa
    // destroy FRrelatdespesas
    // destroy FRrelatfluxo
    // destroy FRrelatpagar
    // destroy FRrelatreceber
    // destroy FRrelatreceitas
    // destroy FRrelattransfe
    // destroy FRtitulos
    destroyWindow(FRprincipal);
    destroyWindow(FRusuario);
    delete DataModule1;
    DataModule1 = nullptr;
}

} // namespace startup
