// Drawing prepared items: the renderer reuses fonts and pens from item to item and page to
// page, so an item must look the same whatever was drawn before it; text that does not fit
// stays inside its box.
#include "report/prepared.h"
#include "report/render.h"

#include <QImage>
#include <QPainter>
#include <QtTest>
#include <deque>

using namespace report;

// Style is used as a QTest data column, which needs it registered as a metatype.
Q_DECLARE_METATYPE(report::Style)

namespace {

// 8 px per millimetre, so the 60 x 30 mm test page is 480 x 240 px.
constexpr double kPxPerMm = 8;
const QSize kPagePx(60 * 8, 30 * 8);

// Builds one prepared item whose look carries the given style. The looks are kept in a std::deque
// because push_back on a deque never moves existing elements, so pointers held by earlier items
// stay valid.
PreparedItem item(const QRectF &rectMm, const QString &text, const Style &style)
{
    PreparedItem it;
    static std::deque<ItemLook> looks; // items point at their look; these live for the run
    looks.push_back(ItemLook{QStringLiteral("M"), QStringLiteral("B"), QString(), style});
    it.look = &looks.back();
    it.rect = rectMm;
    it.text = text;
    return it;
}

QImage blank()
{
    QImage image(kPagePx, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Converts a box in millimetres to pixels, e.g. kSecondBox (2, 16, 40, 10) becomes (16, 128, 320,
// 80).
QImage crop(const QImage &image, const QRectF &rectMm)
{
    return image.copy(QRectF(rectMm.topLeft() * kPxPerMm, rectMm.size() * kPxPerMm).toAlignedRect());
}

// The two boxes are 4 mm apart vertically, so nothing the first item draws can reach the second
// box.
const QRectF kFirstBox(2, 2, 40, 10);
const QRectF kSecondBox(2, 16, 40, 10);

Style plain()
{
    Style s;
    s.fontSize = 12;
    return s;
}

} // namespace

class TestRender : public QObject {
    Q_OBJECT

private slots:
    void itemLooksTheSameAfterAnyOther_data();
    void itemLooksTheSameAfterAnyOther();
    void overflowingTextStaysInItsBox();
};

// before is the style of the item drawn first, and style is that of the item under test.
// onEarlierPage draws the first item on a page of its own before the page holding the second.
void TestRender::itemLooksTheSameAfterAnyOther_data()
{
    QTest::addColumn<Style>("before");
    QTest::addColumn<Style>("style");
    QTest::addColumn<bool>("onEarlierPage");
    Style bold = plain();
    bold.bold = true;
    Style red = plain();
    red.fontColor = Qt::red;
    Style framed = plain();
    framed.frame = FrameAll;
    framed.thickFrame = true;
    Style big = plain();
    big.fontSize = 20;
    big.italic = true;
    big.underline = true;
    Style filled = plain();
    filled.fill = QColor(200, 230, 255);
    Style thin = plain();
    thin.frame = FrameBottom;
    QTest::newRow("bold") << bold << thin << false;
    QTest::newRow("red") << red << thin << false;
    QTest::newRow("thick frame") << framed << thin << false;
    QTest::newRow("big italic underlined") << big << thin << false;
    QTest::newRow("filled") << filled << thin << false;
    QTest::newRow("same style") << thin << thin << false;
    QTest::newRow("bold on the page before") << bold << thin << true;
    QTest::newRow("thick frame on the page before") << framed << thin << true;
    // The painter's state is put back at each page's end: what was set on the page before
    // is set again.
    QTest::newRow("red, red on the page before") << red << red << true;
    QTest::newRow("bold, bold on the page before") << bold << bold << true;
    QTest::newRow("framed, framed on the page before") << framed << framed << true;
}

void TestRender::itemLooksTheSameAfterAnyOther()
{
    QFETCH(Style, before);
    QFETCH(Style, style);
    QFETCH(bool, onEarlierPage);
    // The same item is drawn twice: alone on a fresh page as the reference, and after another item
    // through a shared renderer.
    const PreparedItem second = item(kSecondBox, QStringLiteral("Cliente 042 Ação"), style);

    PreparedPage alone;
    alone.items.push_back(second);
    QImage expected = blank();
    {
        QPainter p(&expected);
        renderPage(p, alone, kPxPerMm);
    }

    QImage actual = blank();
    {
        QPainter p(&actual);
        // One PageRenderer is used for both pages, so any font, pen or brush it keeps from the
        // first item is still in place for the second.
        PageRenderer renderer(p, kPxPerMm);
        PreparedPage page;
        page.items.push_back(item(kFirstBox, QStringLiteral("Relatório 123"), before));
        if (onEarlierPage) {
            renderer.render(page);
            // The first page is drawn and then emptied, so the second render holds only the item
            // under test, drawn onto the same image.
            page.items.clear();
        }
        page.items.push_back(second);
        renderer.render(page);
    }
    // Without this check, a first item that drew nothing would let the comparison pass without
    // testing anything.
    QVERIFY(crop(actual, kFirstBox) != crop(blank(), kFirstBox)); // the first item was drawn
    QCOMPARE(crop(actual, kSecondBox), crop(expected, kSecondBox));
}

void TestRender::overflowingTextStaysInItsBox()
{
    Style s = plain();
    s.wordWrap = false;
    // 12 x 6 mm is 96 x 48 px at (80, 80). Twenty-four capital Ms without word wrap are far wider
    // than that.
    const QRectF box(10, 10, 12, 6);
    PreparedPage page;
    page.items.push_back(item(box, QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMM"), s));
    QImage image = blank();
    {
        QPainter p(&image);
        renderPage(p, page, kPxPerMm);
    }
    const QRect inside = QRectF(box.topLeft() * kPxPerMm, box.size() * kPxPerMm).toAlignedRect();
    int inkInside = 0;
    // Any pixel that is not pure white counts as ink and must fall inside the item's pixel-aligned
    // box.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            QVERIFY2(inside.contains(x, y), qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            ++inkInside;
        }
    QVERIFY(inkInside > 0);
}

QTEST_MAIN(TestRender)
#include "tst_render.moc"
