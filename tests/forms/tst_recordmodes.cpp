// The two states of a record window: estadoinicial sets browse mode, restaura flips each
// listed button's visibility and each listed control's enabled state.
#include "forms/buttons.h"
#include "forms/edits.h"
#include "forms/form.h"
#include "forms/recordmodes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QtTest>

namespace {

// NOVO, ALTERAR / SALVAR, CANCELAR / two data edits, one inside a group box; and an edit
// ("extra") that restaura flips but estadoinicial does not list.
struct RecordWindow : Form {
    RecordWindow()
    {
        auto *layout = new QHBoxLayout(body());
        for (const char *caption : {"NOVO", "ALTERAR", "SALVAR", "CANCELAR"}) {
            auto *b = new PanelButton(QString::fromLatin1(caption), body());
            layout->addWidget(b);
            buttons << b;
        }
        buttons[2]->hide(); // SALVAR and CANCELAR hidden in the stored layout
        buttons[3]->hide();
        data1 = new Edit(body());
        layout->addWidget(data1);
        box = new QGroupBox(body());
        layout->addWidget(box);
        data2 = new Edit(box);
        extra = new Edit(body());
        layout->addWidget(extra);
        for (QWidget *w : {static_cast<QWidget *>(data1), static_cast<QWidget *>(data2),
                           static_cast<QWidget *>(extra)})
            w->setEnabled(false);
        modes = RecordModes({buttons[0], buttons[1]}, {buttons[2], buttons[3]}, {data1, data2});
        modes.toggledControls << extra;
    }
    QList<PanelButton *> buttons;
    Edit *data1, *data2, *extra;
    QGroupBox *box;
    RecordModes modes;

    // Own settings, whatever the window's visibility.
    QString state() const
    {
        QString s;
        for (PanelButton *b : buttons)
            s += b->isHidden() && b->testAttribute(Qt::WA_WState_ExplicitShowHide) ? '-' : 'V';
        s += ' ';
        for (Edit *e : {data1, data2, extra})
            s += e->testAttribute(Qt::WA_ForceDisabled) ? 'd' : 'E';
        return s;
    }
};

} // namespace

class TestRecordModes : public QObject {
    Q_OBJECT
private slots:
    void restauraFlipsEachListedWidget_data();
    void restauraFlipsEachListedWidget();
    void unlistedControlKeepsItsLastFlip();
};

void TestRecordModes::restauraFlipsEachListedWidget_data()
{
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<bool>("boxDisabled");
    QTest::newRow("window shown") << true << false;
    QTest::newRow("window hidden") << false << false;
    QTest::newRow("parent group box disabled") << true << true;
}

void TestRecordModes::restauraFlipsEachListedWidget()
{
    QFETCH(bool, windowShown);
    QFETCH(bool, boxDisabled);
    RecordWindow w;
    if (windowShown)
        w.show();
    w.box->setEnabled(!boxDisabled);
    QCOMPARE(w.state(), QStringLiteral("VV-- ddd"));
    w.modes.restaura(); // NOVO
    QCOMPARE(w.state(), QStringLiteral("--VV EEE"));
    w.modes.restaura(); // SALVAR
    QCOMPARE(w.state(), QStringLiteral("VV-- ddd"));
    w.modes.restaura();
    w.modes.estadoinicial(); // the next show, from edit mode
    QCOMPARE(w.state(), QStringLiteral("VV-- ddE"));
}

void TestRecordModes::unlistedControlKeepsItsLastFlip()
{
    RecordWindow w;
    w.show();
    w.modes.restaura();      // edit mode: extra enabled
    w.hide();                // closed while editing
    w.modes.estadoinicial(); // the show handler
    w.show();
    QCOMPARE(w.state(), QStringLiteral("VV-- ddE"));
    w.modes.restaura(); // NOVO again: extra flips to disabled while the rest goes to edit mode
    QCOMPARE(w.state(), QStringLiteral("--VV EEd"));
}

QTEST_MAIN(TestRecordModes)
#include "tst_recordmodes.moc"
