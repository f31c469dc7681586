/*
 * Builds and styles the parts of the shared window look. Each function either recolours an
 * existing widget through its palette or creates a new child of the given parent at a given place
 * and returns it. The barButton overload that takes a bar makes a PanelButton and styles it
 * through the LabelButton overload, so buttons made here and buttons styled later get the same
 * colours and bold font.
 */
#include "forms/windowlook.h"

#include "forms/buttons.h"
#include "forms/form.h"

#include <QLabel>

namespace windowlook {

void paintWindow(Form *window)
{
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QColor(245, 245, 245));
    window->setPalette(pal);
    // Without auto-fill, the Window colour set above is not painted behind the form's children.
    window->setAutoFillBackground(true);
}

QLabel *label(const QString &text, QWidget *parent, int x, int y)
{
    auto *l = new QLabel(text, parent);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(80, 80, 80));
    l->setPalette(pal);
    l->move(x, y);
    // The label is sized to its text after the text and palette are set, so callers give only the
    // top-left corner.
    l->adjustSize();
    return l;
}

QWidget *bottomBar(QWidget *parent, int y, int width, int height)
{
    auto *bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, tcolor(3355443));
    bar->setPalette(pal);
    bar->setGeometry(0, y, width, height);
    return bar;
}

void barButton(LabelButton *button)
{
    button->setColor(tcolor(4473924));
    button->setFontColor(Qt::white);
    QFont f = button->font();
    f.setBold(true);
    button->setFont(f);
}

PanelButton *barButton(QWidget *bar, const QString &name, const QString &caption, int x, int width)
{
    auto *p = new PanelButton(caption, bar);
    p->setObjectName(name);
    barButton(p);
    // Every bar button sits 8 pixels below the bar's top and is 34 high. Only x and width vary.
    p->setGeometry(x, 8, width, 34);
    return p;
}

void actionLabel(LabelButton *button)
{
    button->setColor(tcolor(33023));
    button->setFontColor(Qt::white);
    button->setAlignment(Qt::AlignCenter);
    QFont f = button->font();
    f.setBold(true);
    button->setFont(f);
}

} // namespace windowlook
