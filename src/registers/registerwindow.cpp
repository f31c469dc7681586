/*
 * Helpers shared by the register windows build widgets at fixed pixel places and wrap the dataset
 * calls those windows repeat. requery is the single path for replacing a dataset's SQL. saveRecord
 * and deleteRecord write changes at once through applyUpdates. makeBottomBar lays the four browse
 * buttons in slots 0 to 3 and puts SALVAR and CANCELAR over slots 0 and 1, hidden until a mode
 * shows them.
 */
#include "registers/registerwindow.h"

#include "data/undatamodule1.h"
#include "db/dataset.h"
#include "dialogs/dialogs.h"
#include "forms/buttons.h"
#include "forms/dbedit.h"
#include "forms/form.h"

#include <QLabel>

namespace registerwindow {

void placeWindow(Form *window)
{
    window->setLeft(260);
    window->setTop(90);
}

void requery(db::Dataset *dataset, const QStringList &lines, const Params &params)
{
    dataset->close();
    dataset->sqlClear();
    for (const QString &line : lines)
        dataset->sqlAdd(line);
    // With the default empty params the dataset simply reopens on the new lines.
    for (const auto &p : params)
        dataset->paramByName(p.first).setValue(p.second);
    dataset->open();
}

void reloadCadastroByName()
{
    requery(DataModule1->cadastro,
            {QStringLiteral("SELECT * FROM CADASTRO"),
             QStringLiteral("ORDER BY NOME COLLATE UNICODE, ID_CADASTRO")});
}

// active() is tested first, so a closed dataset counts as having no row without its isEmpty being
// consulted.
bool hasRow(db::Dataset *dataset) { return dataset->active() && !dataset->isEmpty(); }

PanelButton *makeButton(const QString &caption, QWidget *parent, const QRect &geometry)
{
    auto *button = new PanelButton(caption, parent);
    QFont f = button->font();
    f.setBold(true);
    button->setFont(f);
    button->setGeometry(geometry);
    return button;
}

PanelButton *makeAccessButton(QWidget *parent, const QRect &geometry, const std::function<void()> &onClick)
{
    PanelButton *button = makeButton(QStringLiteral("Acessar Registro"), parent, geometry);
    button->setObjectName(QStringLiteral("BTimprimir"));
    button->setColor(tcolor(33023));
    button->setFontColor(Qt::white);
    button->setOnClick(onClick);
    return button;
}

void saveRecord(db::Dataset *dataset)
{
    dataset->edit();
    dataset->post();
    dataset->applyUpdates();
}

void deleteRecord(db::Dataset *dataset)
{
    if (!hasRow(dataset))
        return;
    if (!dialogs::askYesNo(QStringLiteral("Deseja excluir o Registro?")))
        return;
    // The deletion is applied at once; the confirmation message appears only after applyUpdates
    // returns.
    dataset->remove();
    dataset->applyUpdates();
    dialogs::showMessage(QStringLiteral("Registro excluído"));
}

QWidget *makeButtonBar(QWidget *parent, int top, int width)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, tcolor(4473924));
    bar->setPalette(p);
    // The bar is 56 high; barSlot's buttons sit 10 from its top and are 36 high, leaving 10 below.
    bar->setGeometry(0, top, width, 56);
    return bar;
}

QRect barSlot(int slot)
{
    const int w = 100, h = 36, y = 10, gap = 10;
    // Worked values: slot 0 at x 12, slot 1 at 122, slot 2 at 232, slot 3 at 342, each 100 wide
    // with 10 between.
    return QRect(12 + slot * (w + gap), y, w, h);
}

BottomBar makeBottomBar(QWidget *parent, int top, int width)
{
    BottomBar b;
    b.bar = makeButtonBar(parent, top, width);
    auto make = [&](PanelButton *&member, const char *name, const QString &caption, int slot) {
        member = makeButton(caption, b.bar, barSlot(slot));
        member->setObjectName(QLatin1String(name));
    };
    make(b.btnovo, "btnovo", QStringLiteral("NOVO"), 0);
    make(b.btalterar, "btalterar", QStringLiteral("ALTERAR"), 1);
    make(b.btexcluir, "btexcluir", QStringLiteral("EXCLUIR"), 2);
    make(b.btconsultar, "btconsultar", QStringLiteral("PROCURAR"), 3);
    // These reuse slots 0 and 1, on top of NOVO and ALTERAR.
    make(b.btsalvar, "btsalvar", QStringLiteral("SALVAR"), 0);
    make(b.btcancelar, "btcancelar", QStringLiteral("CANCELAR"), 1);
    b.btsalvar->hide();
    b.btcancelar->hide();
    return b;
}

QLabel *makeLabel(const QString &caption, QWidget *parent, int left, int top, int width)
{
    auto *label = new QLabel(caption, parent);
    label->setGeometry(left, top, width, 18);
    return label;
}

DBEdit *makeDBEdit(const QString &caption, QWidget *parent, db::DataSource *source,
                   const QString &field, const QRect &geometry, CharCase charCase)
{
    // The caption sits 20 above the edit, as wide as it and 18 high.
    makeLabel(caption, parent, geometry.left(), geometry.top() - 20, geometry.width());
    auto *edit = DBEdit::create(parent, QString(), source, field, geometry);
    edit->setCharCase(charCase);
    edit->setEnabled(false);
    return edit;
}

QList<DBEdit *> makeDBEdits(QWidget *parent, db::DataSource *source, std::initializer_list<EditSpec> specs)
{
    QList<DBEdit *> edits;
    for (const EditSpec &s : specs) {
        // `edit` is a reference to the window's own member, so this assignment fills that member
        // even though the spec is const.
        s.edit = makeDBEdit(s.caption, parent, source, QLatin1String(s.field), s.geometry, s.charCase);
        s.edit->setObjectName(QLatin1String(s.name));
        edits << s.edit;
    }
    return edits;
}

} // namespace registerwindow
