/*
 * Checks text helpers that measure, cut, compare, split and search UTF-16 text, and a strict
 * reader for numbers. Lengths and positions are in UTF-16 units unless a case speaks of UTF-8
 * bytes or of graphemes, the characters a reader sees. Most tests compare with tables of expected
 * values; the grapheme iterator is also compared with ICU on generated texts. Lengths such as 40
 * and 72 are chosen to cross the blocks in which long texts are scanned.
 */
#include "HostPlatform/Text.h"

#include <QTest>

#include <unicode/ubrk.h>

using namespace HostPlatform;

// Declares the type to Qt's meta-type system, since the rows of cNumbers_data hold it in a column.
Q_DECLARE_METATYPE(std::optional<double>)

class TestText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measures_data();
    void measures();
    void slices_data();
    void slices();
    void nestedIterators();
    void agreesWithIcu();
    void canonicalEquality_data();
    void canonicalEquality();
    void splitLines_data();
    void splitLines();
    void indexOfAny_data();
    void indexOfAny();
    void utf8LengthOverBlocks();
    void cNumbers_data();
    void cNumbers();
};

void TestText::measures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("utf8");
    QTest::addColumn<qsizetype>("graphemes");
    QTest::addRow("empty") << QString() << qsizetype(0) << qsizetype(0);
    QTest::addRow("ascii") << "abc" << qsizetype(3) << qsizetype(3);
    QTest::addRow("CRLF is one character") << "a\r\nb" << qsizetype(4) << qsizetype(3);
    QTest::addRow("combining accent") << u"e\u0301"_qs << qsizetype(3) << qsizetype(1);
    QTest::addRow("precomposed") << u"\u00e9"_qs << qsizetype(2) << qsizetype(1);
    QTest::addRow("emoji outside the BMP") << u"😀"_qs << qsizetype(4) << qsizetype(1);
    // Three emoji of four bytes and two joiners of three bytes make 18 bytes, yet one grapheme.
    QTest::addRow("family ZWJ sequence") << u"👨‍👩‍👧"_qs << qsizetype(18) << qsizetype(1);
    // Two regional indicators of four bytes each form a single flag.
    QTest::addRow("flag") << u"🇩🇪"_qs << qsizetype(8) << qsizetype(1);
    QTest::addRow("unpaired surrogate") << QString(QChar(0xDC00)) << qsizetype(3) << qsizetype(1);
}

// Texts longer than a block of thirty-two units, with the non-ASCII unit (or a surrogate pair
// straddling two blocks) at every place of a block and of the eights inside it; a lone
// surrogate counts as U+FFFD would.
void TestText::utf8LengthOverBlocks()
{
    // The units sit on both sides of the points where UTF-8 grows by a byte, such as U+07FF with
    // two and U+0800 with three.
    const QList<std::pair<QString, qsizetype>> odd = {
        {u"\u007f"_qs, 1}, {u"\u0080"_qs, 2}, {u"\u07ff"_qs, 2}, {u"\u0800"_qs, 3}, {u"\uffff"_qs, 3},
        {u"😀"_qs, 4}, {QString(QChar(0xD800)), 3}, {QString(QChar(0xDC00)), 3}};
    for (const auto &[unit, bytes] : odd) {
        // 72 places cover two blocks of thirty-two and eight units of the next. At place 31 the
        // emoji has one half in the first block and the other in the second.
        for (int at = 0; at < 72; ++at) {
            // A tail of 17 is shorter than a block, while one of 40 is longer, so the odd unit is
            // met both near the end and with much text after it.
            for (const int after : {17, 40}) {
                const QString text = QString(at, u'a') + unit + QString(after, u'b');
                // The letters take one byte each: place 31, the emoji and 17 letters give 31 + 4 +
                // 17 = 52.
                QCOMPARE(Text::utf8Length(text), at + bytes + after);
            }
        }
    }
    // 31,250 full blocks and a rest of three units, to show that neither the sum over many blocks
    // nor the rest goes wrong.
    QCOMPARE(Text::utf8Length(QString(1'000'003, u'x')), qsizetype(1'000'003));
}

void TestText::measures()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, utf8);
    QFETCH(qsizetype, graphemes);
    QCOMPARE(Text::utf8Length(text), utf8);
    QCOMPARE(Text::graphemeCount(text), graphemes);
    const QList<qsizetype> boundaries = Text::graphemeBoundaries(text);
    // The list holds both the start and the end, hence one entry more than there are graphemes.
    // For empty text it is the single entry 0, which is first and last at once.
    QCOMPARE(boundaries.size(), graphemes + 1);
    QCOMPARE(boundaries.first(), 0);
    QCOMPARE(boundaries.last(), text.size());
}

void TestText::slices_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QString>("slice");
    // Five graphemes in eight units: a, the accented e, the emoji, the CRLF and z. Start and count
    // are given in graphemes, so the emoji is number 2 although it begins at unit 3.
    const QString mixed = u"ae\u0301😀\r\nz"_qs;
    QTest::addRow("first") << mixed << qsizetype(0) << qsizetype(1) << "a";
    QTest::addRow("combining stays whole") << mixed << qsizetype(1) << qsizetype(1) << u"e\u0301"_qs;
    QTest::addRow("emoji and CRLF") << mixed << qsizetype(2) << qsizetype(2) << u"😀\r\n"_qs;
    // Only z is left from number 4 on, so the count of 10 is cut down to 1.
    QTest::addRow("count past the end") << mixed << qsizetype(4) << qsizetype(10) << "z";
    // A start beyond the last grapheme gives an empty slice and is no error.
    QTest::addRow("start past the end") << mixed << qsizetype(9) << qsizetype(1) << "";
    QTest::addRow("zero count") << mixed << qsizetype(1) << qsizetype(0) << "";
}

void TestText::slices()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, count);
    QFETCH(QString, slice);
    QCOMPARE(Text::graphemeSlice(text, start, count).toString(), slice);
}

void TestText::nestedIterators()
{
    // Two iterators alive at once on one thread must not share their state.
    const QString outerText = u"ab"_qs;
    const QString innerText = u"e\u0301x"_qs;
    Text::GraphemeIterator outer(outerText);
    // next() returns the unit offset where the grapheme ends, and -1 once the text is used up.
    QCOMPARE(outer.next(), 1);
    {
        Text::GraphemeIterator inner(innerText);
        QCOMPARE(inner.next(), 2);
        QCOMPARE(inner.next(), 3);
        QCOMPARE(inner.next(), -1);
    }
    // The outer walk goes on from 1 after the inner one has run to its end and been destroyed.
    QCOMPARE(outer.next(), 2);
    QCOMPARE(outer.next(), -1);
    QCOMPARE(Text::graphemeCount(innerText), 2);
}

// The iterator steps over ASCII itself; ICU's own walk is the reference.
void TestText::agreesWithIcu()
{
    // Many pieces change meaning beside another: CR before LF, a joiner between emoji, or single
    // regional indicators that pair up into flags. Random order produces such neighbours across
    // piece borders.
    const QStringList pieces{u"a"_qs, u"\r"_qs, u"\n"_qs, u"\r\n"_qs, u"\u0301"_qs, u"\u200d"_qs, u"😀"_qs,
                             u"🇩🇪"_qs, u"🇫"_qs, u"\u0600"_qs, u"\u1100\u1161"_qs, u"\ufe0f"_qs, u" "_qs,
                             u"\u0915\u094d"_qs, u"👍🏽"_qs, QString(QChar(0xD83D)), u"x"_qs, u"\t"_qs};
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    quint32 seed = 12345;
    for (int round = 0; round < 200; ++round) {
        QString text;
        for (int i = 0; i < 40; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Uses the upper half of the state, because the low bits of such a generator repeat
            // after a short cycle.
            text += pieces[(seed >> 16) % pieces.size()];
        }
        QList<qsizetype> expected;
        UErrorCode status = U_ZERO_ERROR;
        // The break iterator refers to the text's units without owning them, so the text must stay
        // unchanged until ubrk_close.
        UBreakIterator *icu = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar *>(text.utf16()),
                                        int32_t(text.size()), &status);
        QVERIFY(U_SUCCESS(status));
        // The walk starts at 0 but does not report it, so both lists begin with the end of the
        // first grapheme.
        for (int32_t b = ubrk_next(icu); b != UBRK_DONE; b = ubrk_next(icu))
            expected.append(b);
        ubrk_close(icu);
        QList<qsizetype> actual;
        Text::GraphemeIterator iterator(text);
        for (qsizetype b = iterator.next(); b >= 0; b = iterator.next())
            actual.append(b);
        QCOMPARE(actual, expected);
    }
}

void TestText::canonicalEquality_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::addRow("identical") << "abc" << "abc" << true;
    QTest::addRow("precomposed and decomposed") << u"caf\u00e9"_qs << u"cafe\u0301"_qs << true;
    // The two marks belong to different combining classes, so normalization puts them in one fixed
    // order whichever came first.
    QTest::addRow("combining marks reordered") << u"a\u0323\u0301"_qs << u"a\u0301\u0323"_qs << true;
    QTest::addRow("different letters") << u"\u00e9"_qs << u"e"_qs << false;
    // The ligature maps to f and i only under compatibility rules, which this comparison must not
    // apply.
    QTest::addRow("compatibility is not canonical") << u"\ufb01"_qs << u"fi"_qs << false;
    QTest::addRow("Angstrom sign") << u"\u212b"_qs << u"\u00c5"_qs << true;
}

void TestText::canonicalEquality()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QCOMPARE(Text::canonicallyEqual(a, b), equal);
    // Asked both ways round, since the answer may not depend on the order of the arguments.
    QCOMPARE(Text::canonicallyEqual(b, a), equal);
    if (equal)
        QCOMPARE(Text::normalizedNFC(a), Text::normalizedNFC(b));
}

void TestText::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // There is one line more than there are breaks, so empty text gives one empty line and a
    // trailing break adds an empty last line.
    QTest::addRow("empty") << QString() << QStringList{""};
    QTest::addRow("no break") << "abc" << QStringList{"abc"};
    QTest::addRow("LF") << "a\nb" << QStringList{"a", "b"};
    QTest::addRow("CR") << "a\rb" << QStringList{"a", "b"};
    QTest::addRow("CRLF once") << "a\r\nb" << QStringList{"a", "b"};
    // Only CR followed by LF counts as one break; the reverse order leaves an empty line between
    // the two.
    QTest::addRow("LF CR is two") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::addRow("NEL LS PS") << u"a\u0085b\u2028c\u2029d"_qs << QStringList{"a", "b", "c", "d"};
    QTest::addRow("trailing break") << "a\n" << QStringList{"a", ""};
    QTest::addRow("form feed is no break") << "a\fb" << QStringList{"a\fb"};
}

void TestText::splitLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QStringList split;
    for (QStringView line : Text::splitLines(text))
        split.append(line.toString());
    QCOMPARE(split, lines);
}

void TestText::indexOfAny_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("units");
    QTest::addColumn<qsizetype>("from");
    QTest::addColumn<qsizetype>("found");
    const QString block = QString(40, u'a');
    // Nothing found is reported as the text's size, here 40, and not as -1.
    QTest::addRow("none") << block << "-_" << qsizetype(0) << qsizetype(40);
    QTest::addRow("in the first block") << "abc_def" + block << "-_" << qsizetype(0) << qsizetype(3);
    QTest::addRow("in the tail") << block + "ab-" << "-_" << qsizetype(0) << qsizetype(42);
    // Fifteen letters put the plus at unit 15, the last of the first sixteen.
    QTest::addRow("at a block's last unit") << QString(15, u'a') + "+" + block << "+/" << qsizetype(0) << qsizetype(15);
    // The minus at 0 lies before the start; the next one follows 1 + 40 units, at 41.
    QTest::addRow("from skips earlier") << "-" + block + "-" << "-" << qsizetype(1) << qsizetype(41);
    // The letter is everywhere in the text, but a start of 99 leaves nothing to search, so the
    // result is the size, 40.
    QTest::addRow("from past the end") << block << "a" << qsizetype(99) << qsizetype(40);
    // The text has 41 units, so 40 means found here; a miss would give 41.
    QTest::addRow("high units") << block + u"\u2029"_qs << u"\u2028\u2029"_qs << qsizetype(0) << qsizetype(40);
    // Nine wanted units, with the match on the eighth of them.
    QTest::addRow("more than eight units") << block + "i" << "bcdefghij" << qsizetype(0) << qsizetype(40);
}

void TestText::indexOfAny()
{
    QFETCH(QString, text);
    QFETCH(QString, units);
    QFETCH(qsizetype, from);
    QFETCH(qsizetype, found);
    // The view borrows the storage of units, which lives until the test returns.
    const std::u16string_view wanted(reinterpret_cast<const char16_t *>(units.utf16()), std::size_t(units.size()));
    QCOMPARE(Text::indexOfAny(text, wanted, from), found);
}

void TestText::cNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hexAllowed");
    QTest::addColumn<bool>("finiteOnly");
    QTest::addColumn<std::optional<double>>("expected");
    const std::optional<double> none;
    QTest::addRow("integer") << "42" << false << true << std::optional(42.0);
    QTest::addRow("signs") << "-1.5e3" << false << true << std::optional(-1500.0);
    QTest::addRow("plus") << "+.5" << false << true << std::optional(0.5);
    QTest::addRow("two signs") << "+-5" << false << true << none;
    QTest::addRow("only a sign") << "-" << false << true << none;
    QTest::addRow("empty") << "" << false << true << none;
    QTest::addRow("white space") << " 1" << false << true << none;
    QTest::addRow("trailing text") << "1px" << false << true << none;
    QTest::addRow("decimal comma") << "1,5" << false << true << none;
    QTest::addRow("other digits") << QString(QChar(0x0661)) << false << true << none;
    // A number too large for a double is refused even where infinity is allowed; only infinity
    // spelled out is kept.
    QTest::addRow("out of range") << "1e400" << false << false << none;
    QTest::addRow("infinity refused") << "inf" << false << true << none;
    QTest::addRow("infinity kept") << "-inf" << false << false << std::optional(-qInf());
    // The exponent of a hexadecimal number is a power of two: 1 times 2^4 is 16.
    QTest::addRow("hex") << "0x1p4" << true << true << std::optional(16.0);
    QTest::addRow("hex not allowed") << "0x10" << false << true << none;
}

void TestText::cNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, hexAllowed);
    QFETCH(bool, finiteOnly);
    QFETCH(std::optional<double>, expected);
    QCOMPARE(Text::readCNumber(text, {.hexAllowed = hexAllowed, .finiteOnly = finiteOnly}), expected);
}

QTEST_APPLESS_MAIN(TestText)
#include "tst_text.moc"
