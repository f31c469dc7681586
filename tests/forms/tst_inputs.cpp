// What the edits let through: the amount and count key filters, the masked date edit, the
// character case and the echo character of plain edits.
#include "dialogs/dialogscript.h"
#include "error.h"
#include "forms/edits.h"
#include "forms/keyfilter.h"
#include "text/systext.h"
#include "typing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

using dialogs::ScopedDialogScript;

// Lets KeyFilter values be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(KeyFilter)

class TestInputs : public QObject {
    Q_OBJECT
private slots:
    void keyFilters_data();
    void keyFilters();
    void filtersRefuseClipboardAndControlKeys_data();
    void filtersRefuseClipboardAndControlKeys();
    void filtersPassEditingKeys();
    void commasPassButFailConversion();
    void untouchedDateEditIsNoDate();
    void dateEditTyping_data();
    void dateEditTyping();
    void dateEditSetText_data();
    void dateEditSetText();
    void characterCase_data();
    void characterCase();
    void passwordEchoesStars();
    void lengthLimitCountsCharacters_data();
    void lengthLimitCountsCharacters();
};

void TestInputs::keyFilters_data()
{
    QTest::addColumn<KeyFilter>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    // Each refused character costs one beep and is not inserted. Amount takes digits and the
    // comma, SignedAmount also the minus, and Count only digits.
    QTest::newRow("amount 12,50") << KeyFilter::Amount << "12,50" << "12,50" << 0;
    QTest::newRow("amount point") << KeyFilter::Amount << "12.5" << "125" << 1;
    // 'a' and 'B' are both refused, giving two beeps, so the filter does not depend on letter
    // case.
    QTest::newRow("amount letters") << KeyFilter::Amount << "1a2B" << "12" << 2;
    QTest::newRow("amount minus") << KeyFilter::Amount << "-5" << "5" << 1;
    QTest::newRow("amount space") << KeyFilter::Amount << "1 0" << "10" << 1;
    QTest::newRow("amount accented") << KeyFilter::Amount << "1é" << "1" << 1;
    QTest::newRow("signed minus") << KeyFilter::SignedAmount << "-5,25" << "-5,25" << 0;
    QTest::newRow("signed point") << KeyFilter::SignedAmount << "5.2" << "52" << 1;
    QTest::newRow("count digits") << KeyFilter::Count << "120" << "120" << 0;
    QTest::newRow("count comma and minus") << KeyFilter::Count << "1,-2" << "12" << 2;
}

void TestInputs::keyFilters()
{
    QFETCH(KeyFilter, filter);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    ScopedDialogScript script;
    Edit edit;
    forms::installKeyFilter(&edit, filter);
    typing::typeText(&edit, typed);
    QCOMPARE(edit.text(), text);
    QCOMPARE(script.beeps(), beeps);
    QVERIFY(script.events().isEmpty()); // a refused key shows nothing
}

void TestInputs::filtersRefuseClipboardAndControlKeys_data()
{
    // Key and modifiers are carried as int and cast back to Qt types when the key is sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("keyText");
    // Ctrl combinations carry the control character text a keyboard sends with them, while
    // Shift+Insert and Shift+Delete carry none.
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << QString(QChar(22));
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << QString();
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier) << QString(QChar(24));
    QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << QString();
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier) << QString(QChar(3));
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << QString(QChar(26));
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << QString(QChar(1));
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << QString(QChar(27));
    QTest::newRow("Enter (no window preview)") << int(Qt::Key_Return) << 0 << QStringLiteral("\r");
}

void TestInputs::filtersRefuseClipboardAndControlKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, keyText);
    ScopedDialogScript script;
    // The clipboard holds digits the Amount filter would accept, so an unchanged text shows the
    // key itself was refused, not its content.
    QGuiApplication::clipboard()->setText(QStringLiteral("99"));
    Edit edit;
    forms::installKeyFilter(&edit, KeyFilter::Amount);
    edit.setText(QStringLiteral("12,50"));
    edit.setSelection(0, 2); // what a cut would take
    // Every listed key leaves '12,50' and the selection untouched and beeps once.
    typing::sendKey(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers), keyText);
    QCOMPARE(edit.text(), QStringLiteral("12,50"));
    QCOMPARE(script.beeps(), 1);
}

void TestInputs::filtersPassEditingKeys()
{
    ScopedDialogScript script;
    Edit edit;
    forms::installKeyFilter(&edit, KeyFilter::Count);
    typing::typeText(&edit, QStringLiteral("123"));
    // '123' loses the '3' to Backspace, then Home and Delete remove the '1', leaving '2'. None of
    // these keys beeps.
    typing::pressBackspace(&edit);
    typing::sendKey(&edit, Qt::Key_Home);
    typing::sendKey(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("2"));
    QCOMPARE(script.beeps(), 0);
}

void TestInputs::commasPassButFailConversion()
{
    // The filter looks at one character at a time; the reading of the amount refuses it.
    ScopedDialogScript script;
    Edit edit;
    forms::installKeyFilter(&edit, KeyFilter::Amount);
    typing::typeText(&edit, QStringLiteral("1,2,3"));
    QCOMPARE(edit.text(), QStringLiteral("1,2,3"));
    QCOMPARE(script.beeps(), 0);
    // strToFloat throws ConversionError on '1,2,3', which the key filter let through a character
    // at a time.
    QVERIFY_THROWS_EXCEPTION(tavarel::ConversionError, systext::strToFloat(edit.text()));
}

void TestInputs::untouchedDateEditIsNoDate()
{
    MaskDateEdit edit;
    // An untouched masked date shows blanks between its separators, and both date() and strToDate
    // refuse it.
    QCOMPARE(edit.text(), QStringLiteral("  /  /  "));
    QVERIFY_THROWS_EXCEPTION(tavarel::ConversionError, edit.date());
    QVERIFY_THROWS_EXCEPTION(tavarel::ConversionError, systext::strToDate(edit.text()));
}

void TestInputs::dateEditTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("digits only") << "050324" << "05/03/24";
    // Typed slashes land on the mask's own separators and are not doubled.
    QTest::newRow("with separators") << "05/03/24" << "05/03/24";
    // Refused letters are skipped, and the digits still fill day, month and year in order.
    QTest::newRow("letters refused") << "0a5x0324" << "05/03/24";
    QTest::newRow("part typed") << "0503" << "05/03/  ";
}

void TestInputs::dateEditTyping()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    MaskDateEdit edit;
    edit.setFocus();
    // Typing starts at position 0 so the digits fill the mask from the first place.
    edit.setCursorPosition(0);
    typing::typeText(&edit, typed);
    QCOMPARE(edit.text(), text);
    // Only a fully typed text is read as a date, and each complete row reads 5 March 2024.
    if (!text.contains(QLatin1Char(' ')))
        QCOMPARE(edit.date(), QDate(2024, 3, 5));
}

void TestInputs::dateEditSetText_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("text");
    // A four-digit year is shown with two digits, and an empty string gives back the blank mask.
    QTest::newRow("short date of the system") << "05/03/2024" << "05/03/24";
    QTest::newRow("two-digit year") << "05/03/24" << "05/03/24";
    QTest::newRow("empty") << "" << "  /  /  ";
}

void TestInputs::dateEditSetText()
{
    QFETCH(QString, given);
    QFETCH(QString, text);
    MaskDateEdit edit;
    edit.setText(given);
    QCOMPARE(edit.text(), text);
}

void TestInputs::characterCase_data()
{
    QTest::addColumn<CharCase>("charCase");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    // Upper case converts accented letters too: 'Ação ok' becomes 'AÇÃO OK'.
    QTest::newRow("upper") << CharCase::Upper << "Ação ok" << "AÇÃO OK";
    QTest::newRow("lower") << CharCase::Lower << "LuMIO" << "lumio";
    QTest::newRow("normal") << CharCase::Normal << "Ação" << "Ação";
}

void TestInputs::characterCase()
{
    QFETCH(CharCase, charCase);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    Edit edit;
    edit.setCharCase(charCase);
    QStringList seen;
    // Records the text at each change so every intermediate text can be checked.
    edit.setOnChange([&] { seen << edit.text(); });
    typing::typeText(&edit, typed);
    QCOMPARE(edit.text(), text);
    // One change per key, each already in its case: a filter edit queries once per key.
    QCOMPARE(seen.size(), typed.size());
    QCOMPARE(seen.last(), text);
    // Each recorded text is a prefix of the final one, so no change showed a letter in its typed
    // case. For 'LuMIO' the third change reads 'lum', not 'luM'.
    for (const QString &s : seen)
        QCOMPARE(s, text.left(s.size()));
}

void TestInputs::passwordEchoesStars()
{
    Edit edit;
    // displayText shows one star per character while text() keeps what was set.
    edit.setPasswordChar(QLatin1Char('*'));
    edit.setText(QStringLiteral("lumio"));
    QCOMPARE(edit.displayText(), QStringLiteral("*****"));
    QCOMPARE(edit.text(), QStringLiteral("lumio"));
}

namespace {
const QString kEmoji = QStringLiteral("\U0001F600"); // 4 bytes in UTF-8, 2 units in UTF-16
}

void TestInputs::lengthLimitCountsCharacters_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("typed"); // one key's text, or a paste when longer
    QTest::addColumn<QString>("after");
    const QString e = kEmoji;
    // The limit counts code points: 'abcd' plus one emoji makes five, although it takes six UTF-16
    // units.
    QTest::newRow("emoji in the last place") << 5 << "abcd" << 4 << e << "abcd" + e;
    // A key that would exceed the limit is dropped whole, at the end or in the middle.
    QTest::newRow("emoji beyond the limit") << 5 << "abcde" << 5 << e << "abcde";
    QTest::newRow("emoji beyond, typed in the middle") << 5 << "abcde" << 2 << e << "abcde";
    // Cursor 6 stands after the emoji's two units, at the end of the text.
    QTest::newRow("letter after an emoji at the limit") << 5 << "abcd" + e << 6 << "f" << "abcd" + e;
    // Longer than one code point, so it goes in as a paste. Cut at four characters, 'ação!' loses
    // only the '!'.
    QTest::newRow("accented letters count once") << 4 << "" << 0 << "ação!" << "ação";
    // Five code points fit: a, b, emoji, c, emoji. The trailing 'd' is cut, and no emoji is split.
    QTest::newRow("paste cut on whole characters") << 5 << "" << 0 << "ab" + e + "c" + e + "d" << "ab" + e + "c" + e;
    QTest::newRow("paste cut before an emoji") << 3 << "a" << 1 << "b" + e + e << "ab" + e;
    // 'ad' leaves two places, filled by 'b' and the emoji at position 1, and the 'd' after the
    // cursor is kept.
    QTest::newRow("paste into the middle keeps the tail") << 4 << "ad" << 1 << "b" + e + "c" << "ab" + e + "d";
    // What the user sees as one character goes whole or not at all.
    const QString accented = QStringLiteral("e\u0301"), flag = QStringLiteral("\U0001F1E7\U0001F1F7");
    const QString joined = QStringLiteral("\U0001F469\u200D\U0001F4BB"); // three code points, one picture
    // The accented e is two code points shown as one letter. With one place left it is refused
    // whole.
    QTest::newRow("letter with a combining accent beyond") << 5 << "abcd" << 4 << accented << "abcd";
    QTest::newRow("letter with a combining accent in the last places") << 6 << "abcd" << 4 << accented << "abcd" + accented;
    // 'x' takes the one free place, and the accented letter needing two is dropped whole.
    QTest::newRow("accented letter pasted into the middle") << 5 << "abcd" << 2 << "x" + accented << "abxcd";
    // The text already holds four code points, so the key is refused and the accent stays with its
    // 'c'.
    QTest::newRow("letter typed in front of an accent") << 4 << "abc\u0301" << 3 << "Z" << "abc\u0301";
    QTest::newRow("flag beyond the limit") << 5 << "abcd" << 4 << flag << "abcd";
    QTest::newRow("flag in the last places") << 6 << "abcd" << 4 << flag << "abcd" + flag;
    // The joined picture needs three places and only two remain, so none of it goes in.
    QTest::newRow("joined emoji beyond the limit") << 5 << "abc" << 3 << joined << "abc";
    // Plain letters are cut at the limit: of 'defg' only 'de' goes in.
    QTest::newRow("plain letters up to the limit") << 5 << "abc" << 3 << "defg" << "abcde";
}

void TestInputs::lengthLimitCountsCharacters()
{
    QFETCH(int, limit);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    Edit edit;
    edit.setMaxLength(limit);
    edit.setText(before);
    edit.setCursorPosition(cursor);
    // A single code point, a surrogate pair included, is sent as one key. Longer text is inserted
    // at the cursor.
    if (typed.toUcs4().size() == 1)
        typing::sendKey(&edit, Qt::Key_unknown, Qt::NoModifier, typed);
    else
        edit.insert(typed); // what a paste does
    QCOMPARE(edit.text(), after);
    QCOMPARE(edit.maxLength(), limit);
    for (int i = 0; i < edit.text().size(); ++i) // no half of a character anywhere
        QVERIFY(!edit.text()[i].isHighSurrogate() || (i + 1 < edit.text().size() && edit.text()[i + 1].isLowSurrogate()));
    // The final text never holds more code points than the limit.
    QVERIFY(edit.text().toUcs4().size() <= limit);
}

QTEST_MAIN(TestInputs)
#include "tst_inputs.moc"
