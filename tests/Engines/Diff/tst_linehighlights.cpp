/*
 * Checks which parts of two differing lines get marked, from splitting a line into tokens to
 * merging flagged pieces into ranges. lineHighlights() compares tokens first and then looks inside
 * the differing chunks by character, while characterHighlights() and mergedRanges() are also
 * tested by themselves. Ranges are half-open offsets in UTF-16 units. Past a size limit the result
 * falls back to coarse ranges and says so through isSimplified.
 */
#include "Engines/Diff/LineHighlights.h"

#include <QTest>

using namespace DiffFeature;

using Ranges = QList<TextRange>;

class TestLineHighlights : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokens_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // A run of word characters is one token and so is a run of blanks, while each punctuation
        // mark stands alone.
        QTest::addRow("words and spaces") << "let x  = 1;" << QStringList{"let", " ", "x", "  ", "=", " ", "1", ";"};
        QTest::addRow("punctuation apart") << "a->b" << QStringList{"a", "-", ">", "b"};
        QTest::addRow("underscore and digits") << "snake_case42 x" << QStringList{"snake_case42", " ", "x"};
        QTest::addRow("combining mark stays") << QString::fromUtf16(u"cafe\u0301 ok")
                                              << QStringList{QString::fromUtf16(u"cafe\u0301"), " ", "ok"};
        // The emoji takes two UTF-16 units; they must stay in one token.
        QTest::addRow("emoji alone") << QString::fromUtf16(u"a\U0001F600b")
                                     << QStringList{"a", QString::fromUtf16(u"\U0001F600"), "b"};
        QTest::addRow("empty") << "" << QStringList{};
    }
    void tokens()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(diffTokens(text), expected);
        // Joining the tokens must give the text back, since a lost character would shift the
        // offsets of what follows it.
        QCOMPARE(diffTokens(text).join(QString()), text);
    }

    void lines_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<Ranges>("oldRanges");
        QTest::addColumn<Ranges>("newRanges");
        QTest::addColumn<bool>("simplified");

        QTest::addRow("digit") << "let x = 1" << "let x = 2" << Ranges{{8, 9}} << Ranges{{8, 9}} << false;
        // The differing word is refined by character: the added u sits at offset 4, and the old
        // side has nothing to mark.
        QTest::addRow("inserted letter") << "color" << "colour" << Ranges{} << Ranges{{4, 5}} << false;
        // The words share letters such as p and e, yet both are marked whole and not in scraps.
        QTest::addRow("different word") << "apple" << "pear" << Ranges{{0, 5}} << Ranges{{0, 4}} << false;
        QTest::addRow("trailing space") << "a b " << "a b" << Ranges{{3, 4}} << Ranges{} << false;
        // The two emoji share their first surrogate and differ in the second. The range still
        // covers both units, 2 to 4, so a character is not cut in half.
        QTest::addRow("emoji") << QString::fromUtf16(u"x \U0001F600") << QString::fromUtf16(u"x \U0001F601")
                               << Ranges{{2, 4}} << Ranges{{2, 4}} << false;
        // The unchanged " + " keeps the two changes as separate ranges.
        QTest::addRow("two chunks") << "a = 1 + b" << "a = 2 + c" << Ranges{{4, 5}, {8, 9}} << Ranges{{4, 5}, {8, 9}}
                                    << false;
        QTest::addRow("equal") << "same" << "same" << Ranges{} << Ranges{} << false;
    }
    void lines()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(Ranges, oldRanges);
        QFETCH(Ranges, newRanges);
        QFETCH(bool, simplified);
        const LineHighlights result = lineHighlights(oldText, newText);
        QCOMPARE(result.oldRanges, oldRanges);
        QCOMPARE(result.newRanges, newRanges);
        QCOMPARE(result.isSimplified, simplified);
    }

    void tokenLimit()
    {
        // 600 tokens a side: 360,000 pairs, over the token limit.
        QString before, after;
        // Letters and blanks alternate. The blanks match on both sides, so a precise result would
        // mark 300 single letters; over the limit, one range covers the whole line of 600
        // characters.
        for (int i = 0; i < 300; ++i) {
            before += QStringLiteral("a ");
            after += QStringLiteral("b ");
        }
        const LineHighlights result = lineHighlights(before, after);
        QVERIFY(result.isSimplified);
        QCOMPARE(result.oldRanges, (Ranges{{0, before.size()}}));
        QCOMPARE(result.newRanges, (Ranges{{0, after.size()}}));
    }

    void characterLimitKeepsTheRestPrecise()
    {
        // One 300-character chunk against another (90,000 pairs) beside a precise change.
        const QString longOld(300, u'-');
        const QString longNew(300, u'+');
        // The prefix is six characters long, so the long run covers 6 to 306. The 1 at offset 4 is
        // a separate chunk and must keep its exact range.
        const QString before = QStringLiteral("x = 1 ") + longOld;
        const QString after = QStringLiteral("x = 2 ") + longNew;
        const LineHighlights result = lineHighlights(before, after);
        QVERIFY(result.isSimplified);
        QCOMPARE(result.oldRanges.first(), (TextRange{4, 5}));
        QCOMPARE(result.newRanges.first(), (TextRange{4, 5}));
        QCOMPARE(result.oldRanges.last(), (TextRange{6, 306}));
        QCOMPARE(result.newRanges.last(), (TextRange{6, 306}));

        // Called directly, the function counts from the start of the chunk, hence 0 to 300 here
        // against 6 to 306 within the line.
        const LineHighlights chunk = characterHighlights(longOld, longNew);
        QVERIFY(chunk.isSimplified);
        QCOMPARE(chunk.oldRanges, (Ranges{{0, 300}}));
        // An empty side gets no range at all, not an empty one such as {0, 0}.
        QCOMPARE(characterHighlights(QString(), longNew).oldRanges, Ranges{});
    }

    void merging()
    {
        // One flag per element. "ab" and "c" touch and merge into 0 to 3, the unflagged "d" takes
        // up 3 to 4, and "ef" follows as 4 to 6.
        const QStringList elements{"ab", "c", "d", "ef"};
        QCOMPARE(mergedRanges(elements, {true, true, false, true}), (Ranges{{0, 3}, {4, 6}}));
        QCOMPARE(mergedRanges(elements, {false, false, false, false}), Ranges{});
    }
};

QTEST_APPLESS_MAIN(TestLineHighlights)
#include "tst_linehighlights.moc"
