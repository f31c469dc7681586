// Where a window opens: at its own place where it fits, moved just onto the screen where it
// does not, cut down only when larger than the screen, and back at its place once it fits.
#include "forms/buttons.h"
#include "forms/form.h"
#include "forms/placement.h"

#include <QScreen>
#include <QtTest>

namespace {

QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QRect globalRect(QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

} // namespace

class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    void placeOnScreen_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("placed");
        const QRect laptop(0, 0, 1366, 768), small(0, 0, 1024, 768);
        QTest::newRow("fits: stays") << QRect(220, 90, 800, 674) << laptop << QRect(220, 90, 800, 674);
        QTest::newRow("touches both far edges: stays") << QRect(224, 94, 800, 674) << small << QRect(224, 94, 800, 674);
        QTest::newRow("past the right edge") << QRect(220, 90, 840, 620) << small << QRect(184, 90, 840, 620);
        QTest::newRow("past the bottom edge") << QRect(260, 300, 500, 520) << small << QRect(260, 248, 500, 520);
        QTest::newRow("past both") << QRect(260, 90, 900, 700) << small << QRect(124, 68, 900, 700);
        QTest::newRow("taller than the screen") << QRect(220, 90, 800, 780) << laptop << QRect(220, 0, 800, 768);
        QTest::newRow("larger than the screen") << QRect(0, 0, 1366, 740) << QRect(0, 0, 1280, 720) << QRect(0, 0, 1280, 720);
        // A panel along the top edge leaves the free area below it.
        QTest::newRow("above the free area") << QRect(0, 0, 1366, 740) << QRect(0, 40, 1366, 728) << QRect(0, 40, 1366, 728);
        QTest::newRow("second screen, past its right edge")
            << QRect(1366 + 260, 90, 900, 520) << QRect(1366, 0, 1024, 768) << QRect(1366 + 124, 90, 900, 520);
        QTest::newRow("left of the screen") << QRect(-50, 10, 300, 200) << small << QRect(0, 10, 300, 200);
    }
    void placeOnScreen()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, area);
        QFETCH(QRect, placed);
        QCOMPARE(forms::placeOnScreen(wanted, area), placed);
    }

    // A window wider than the screen, at its fixed place: every show puts it on the screen,
    // close icon included, and it is back at its place as soon as it fits there again.
    void aWindowOpensOnTheScreenAndReturnsToItsPlace()
    {
        const QRect free = area();
        const QPoint place = free.topLeft() + QPoint(60, 40);
        Form w;
        w.setTitle(QStringLiteral("Janela"));
        w.setFixedSize(free.width() + 100, 200);
        w.setLeft(place.x());
        w.setTop(place.y());

        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.geometry(), QRect(free.left(), place.y(), free.width(), 200));
        QVERIFY(free.contains(globalRect(w.closeIcon())));
        QVERIFY(globalRect(w.closeIcon()).right() > free.right() - 40);
        w.close();

        // Made to fit, it opens at its own place again.
        w.setFixedSize(300, 200);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.geometry(), QRect(place, QSize(300, 200)));
        w.close();

        // Once cut down, a place the program gives it afterwards is the one it keeps.
        w.setFixedSize(free.width() + 100, 200);
        w.show();
        QCOMPARE(w.width(), free.width());
        w.close();
        w.setFixedSize(300, 200);
        w.move(free.topLeft() + QPoint(10, 20));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.geometry(), QRect(free.topLeft() + QPoint(10, 20), QSize(300, 200)));
        w.close();
    }
};

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
