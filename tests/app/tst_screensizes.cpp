// Every window on the screens our users have. Borderless windows cannot be dragged: a part
// that opens past the screen's edge is out of reach for good. Each run asks the offscreen
// platform for one screen, TAVAREL_TEST_SCREEN=WIDTHxHEIGHT (1024x768 when not given, the
// smallest we support); CTest runs it once per screen size.
#include "app/startup.h"
#include "dashboards/undashlivro.h"
#include "db/datasource.h"
#include "dialogs/dialogscript.h"
#include "forms/buttons.h"
#include "forms/dblookupcombo.h"
#include "forms/form.h"
#include "testdb.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include <cstdio>

namespace {

QSize askedScreen()
{
    const QString text = qEnvironmentVariable("TAVAREL_TEST_SCREEN", QStringLiteral("1024x768"));
    const QStringList parts = text.split(QLatin1Char('x'));
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect screenArea(QWidget *w)
{
    QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry();
}

// Where a control is on the screen.
QRect globalRect(QWidget *control) { return QRect(control->mapToGlobal(QPoint(0, 0)), control->size()); }

Form *formOfClass(const QString &className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<Form *>(w) && QString::fromLatin1(w->metaObject()->className()) == className)
            return static_cast<Form *>(w);
    return nullptr;
}

} // namespace

class TestScreenSizes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestProgram> program;
    std::unique_ptr<dialogs::ScopedDialogScript> script;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), askedScreen());
        script = std::make_unique<dialogs::ScopedDialogScript>(); // a show handler's message never blocks
        program = std::make_unique<TestProgram>();
        // Start-up made the windows the rows below are drawn from.
        QVERIFY(formOfClass(QStringLiteral("TFRprincipal")) && formOfClass(QStringLiteral("TFRdashfluxo")));
    }
    void cleanupTestCase()
    {
        program.reset();
        script.reset();
    }

    // Every window start-up makes, shown as its opener shows it.
    void everyWindowLiesOnTheScreen_data()
    {
        QTest::addColumn<QString>("className");
        QStringList names;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<Form *>(w))
                names << QString::fromLatin1(w->metaObject()->className());
        names.sort();
        for (const QString &name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void everyWindowLiesOnTheScreen()
    {
        QFETCH(QString, className);
        Form *w = formOfClass(className);
        QVERIFY(w);
        QVERIFY(!w->isVisible());
        // The place and size its create handler gave it.
        const QRect asked(w->pos(), w->size());
        const QRect area = screenArea(w);
        const bool maximised = w->windowState() & Qt::WindowMaximized;

        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QRect placed = w->frameGeometry();
        QVERIFY2(area.contains(placed), qPrintable(rectText(placed) + " outside " + rectText(area)));
        if (w->titlePanel()->isVisible())
            QVERIFY2(area.contains(globalRect(w->closeIcon())), qPrintable(rectText(globalRect(w->closeIcon()))));
        if (maximised) {
            // Left maximised, it comes back at its normal size, which must fit as well.
            QVERIFY2(area.contains(w->normalGeometry()), qPrintable(rectText(w->normalGeometry())));
        } else {
            // It keeps its place where it fits, and is moved rather than cut where it only
            // needs moving.
            if (area.contains(asked))
                QCOMPARE(w->pos(), asked.topLeft());
            if (asked.width() <= area.width() && asked.height() <= area.height())
                QCOMPARE(w->size(), asked.size());
        }

        // Shown again, it opens where it opened the first time.
        w->hide();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->frameGeometry(), placed);
        w->hide();
    }

    void cashBookShowsTheWholeMonth()
    {
        TFRdashlivro *w = FRdashlivro;
        const QRect area = screenArea(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Left 220, Top 90 is its place; screens 768 high have room for it there.
        if (area.height() >= 768)
            QCOMPARE(w->pos(), QPoint(220, 90));

        // The 31 days without scrolling.
        QTableWidget *grid = w->StringGrid1;
        QCOMPARE(grid->rowCount(), 31);
        QCOMPARE(grid->verticalScrollBar()->maximum(), 0);
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int col = 0; col < grid->columnCount(); ++col) {
                const QRect cell = grid->visualRect(grid->model()->index(row, col));
                QVERIFY2(grid->viewport()->rect().contains(cell),
                         qPrintable(QStringLiteral("day %1, column %2: %3").arg(row + 1).arg(col).arg(rectText(cell))));
            }

        // Every control the user works with: on the screen, inside the window, none on top of
        // another.
        QList<QWidget *> controls{w->Image2,  w->DBconta, w->Label2,    w->LBsaldoanterior, grid,
                                  w->LBtotal,  w->Label4,  w->Label3,    w->BTanterior,      w->EDano,
                                  w->BTproximo, w->BTimprimir};
        for (LabelButton *l : w->LBmes)
            controls << l;
        const QRect window(w->mapToGlobal(QPoint(0, 0)), w->size());
        for (QWidget *c : controls) {
            const QString what = c->objectName() + QLatin1Char(' ') + rectText(globalRect(c));
            QVERIFY2(c->isVisible(), qPrintable(what));
            QVERIFY2(area.contains(globalRect(c)), qPrintable(what));
            QVERIFY2(window.contains(globalRect(c)), qPrintable(what));
        }
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j)
                QVERIFY2(!globalRect(controls[i]).intersects(globalRect(controls[j])),
                         qPrintable(controls[i]->objectName() + " over " + controls[j]->objectName()));

        // The totals stand below the last day, each under its own column.
        const QRect lastDay = grid->visualRect(grid->model()->index(30, 0));
        const int gridBottom = grid->viewport()->mapToGlobal(lastDay.bottomLeft()).y();
        for (QWidget *total : {static_cast<QWidget *>(w->LBtotal), static_cast<QWidget *>(w->Label4),
                               static_cast<QWidget *>(w->Label3)})
            QVERIFY2(globalRect(total).top() > gridBottom, qPrintable(total->objectName()));
        auto columnSpan = [&](int col) {
            const QRect cell = grid->visualRect(grid->model()->index(0, col));
            const int left = grid->viewport()->mapToGlobal(cell.topLeft()).x();
            return std::make_pair(left, left + cell.width());
        };
        for (auto [label, col] : {std::make_pair(w->Label4, 1), std::make_pair(w->Label3, 2)}) {
            const int centre = globalRect(label).center().x();
            const auto [left, right] = columnSpan(col);
            QVERIFY2(centre > left && centre < right, qPrintable(label->objectName()));
        }
        w->hide();
    }
};

int main(int argc, char *argv[])
{
    // The offscreen platform reads its screens from a configuration file named on the
    // platform's option line.
    const QSize size = askedScreen();
    if (!size.isValid()) {
        std::fprintf(stderr, "TAVAREL_TEST_SCREEN must read WIDTHxHEIGHT\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write(QStringLiteral(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": %1, "height": %2,)"
                              R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    // The program's own font, on which its windows are laid out.
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    TestScreenSizes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screensizes.moc"
