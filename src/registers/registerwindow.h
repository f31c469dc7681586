#pragma once
// What the record windows (accounts, plans, customers, users, the company) share: where
// they open, the one way a shared dataset is re-queried, the bottom bar of action buttons,
// and labelled data-bound edits. The browse and edit modes themselves are RecordModes.
#include "forms/edits.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>

class DBEdit;
class Form;
class PanelButton;
class QLabel;
class QWidget;

namespace db {
class DataSource;
class Dataset;
} // namespace db

namespace registerwindow {

// Every register and picker opens at Left 260, Top 90.
void placeWindow(Form *window);

using Params = QList<QPair<QString, QVariant>>;

// Close if open, replace the SQL with these lines, set the named parameters, open.
void requery(db::Dataset *dataset, const QStringList &lines, const Params &params = {});
// `cadastro` with every customer and supplier by name, as the registers leave it. Name lists
// sort by the Unicode collation, as a Brazilian reader looks for a name ("ÁGUA" beside
// "AGUA", before "ENERGIA"), not by the bytes of the text; the key keeps equal names in
// one order.
void reloadCadastroByName();
// Whether the dataset is open and holds at least one row: "ALTERAR" and "EXCLUIR" act only
// then, since Edit on an empty dataset would append a blank row and Delete would remove
// nothing while the window reported success.
bool hasRow(db::Dataset *dataset);
// "SALVAR" of a register: post the row being typed (Edit first, which does nothing while a
// row is already being inserted or edited) and apply it.
void saveRecord(db::Dataset *dataset);
// "EXCLUIR" of a register: on a row, ask "Deseja excluir o Registro?"; on Sim delete it and
// tell "Registro excluído". Nothing at all on an empty list.
void deleteRecord(db::Dataset *dataset);

// The six action buttons along the window's bottom bar. "SALVAR" and "CANCELAR" share the
// place of the first buttons; the modes decide which are shown.
struct BottomBar {
    QWidget *bar = nullptr;
    PanelButton *btnovo = nullptr;
    PanelButton *btalterar = nullptr;
    PanelButton *btexcluir = nullptr;
    PanelButton *btconsultar = nullptr;
    PanelButton *btsalvar = nullptr;
    PanelButton *btcancelar = nullptr;
};
BottomBar makeBottomBar(QWidget *parent, int top, int width);
// The bar alone, for a window with fewer buttons, and the place of its buttons, from the left.
QWidget *makeButtonBar(QWidget *parent, int top, int width);
QRect barSlot(int slot);

// A panel used as a button.
PanelButton *makeButton(const QString &caption, QWidget *parent, const QRect &geometry);
// The pickers' orange "Acessar Registro" (named BTimprimir), which closes the picker with
// the chosen row current.
PanelButton *makeAccessButton(QWidget *parent, const QRect &geometry, const std::function<void()> &onClick);
// A caption over a control.
QLabel *makeLabel(const QString &caption, QWidget *parent, int left, int top, int width = 300);
// A data-bound edit with its caption above it, disabled until the window's mode enables it.
DBEdit *makeDBEdit(const QString &caption, QWidget *parent, db::DataSource *source,
                   const QString &field, const QRect &geometry, CharCase charCase = CharCase::Upper);

// One edit of a register window's table of edits: the member that keeps it, its object name,
// caption, field, place and case.
struct EditSpec {
    DBEdit *&edit;
    const char *name;
    QString caption;
    const char *field;
    QRect geometry;
    CharCase charCase = CharCase::Upper;
};
// Makes the table's edits (as makeDBEdit does), named, and gives them back in its order.
QList<DBEdit *> makeDBEdits(QWidget *parent, db::DataSource *source, std::initializer_list<EditSpec> specs);

} // namespace registerwindow
