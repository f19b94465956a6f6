/*
 * Checks the word diff that marks changed tokens on an old and a new side, and the helper that
 * gives a fixed text the indentation of the earlier one. marked() writes a side as text with
 * brackets round the changed tokens, so results compare as strings. referenceDiff() computes the
 * same marking with a plain full table, and the diff has to agree with it on fixed pairs and on
 * seeded random ones. Separate tests cover the token limit and reindenting.
 */
#include "WorkspaceFeature/OCRAIFix/OCRFixDiff.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;
using OCRFixDiff::Token;

namespace {

// The marking written as text: changed tokens in brackets.
QString marked(const QList<Token> &tokens)
{
    QString text;
    for (const Token &token : tokens)
        text += token.changed ? u"["_s + token.text + u"]"_s : token.text;
    return text;
}

// Builds w0 w1 w2 and so on, which gives 2 × count − 1 tokens for a positive count. A positive
// changedEvery swaps in an X word at each multiple, index 0 included; zero changes none and is
// tested first, so the remainder never divides by zero.
QString words(int count, int changedEvery = 0)
{
    QStringList list;
    for (int index = 0; index < count; ++index)
        list.append(changedEvery && index % changedEvery == 0 ? u"X%1"_s.arg(index) : u"w%1"_s.arg(index));
    return list.join(u' ');
}

// The walk over the full table exactly as written, for comparing the fast path against.
std::pair<QString, QString> referenceDiff(const QString &oldText, const QString &newText)
{
    const QStringList a = OCRFixDiff::tokens(oldText), b = OCRFixDiff::tokens(newText);
    const qsizetype n = a.size(), m = b.size();
    // t[i][j] is the length of the longest common token sequence of a from i on and b from j on.
    // The extra row and column of zeros stand for an exhausted side, so i + 1 and j + 1 stay in
    // range, and filling runs from the end because a cell needs its later neighbours.
    QList<QList<int>> t(n + 1, QList<int>(m + 1, 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            t[i][j] = a[i] == b[j] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
    // Whitespace that differs is copied without brackets, since the diff does not show it as
    // changed.
    const auto mark = [](const QString &token) { return token.trimmed().isEmpty() ? token : u"["_s + token + u"]"_s; };
    QString left, right;
    qsizetype i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            left += a[i++];
            // The old side goes first only if that keeps a strictly longer match; a tie goes to
            // the new side. For "x y" against "y x" both ways leave 1, so "y" is marked as new,
            // and later the old "y" is marked too. Changing > to >= would alter which of several
            // equally long matches is shown.
            right += b[j++];
        } else if (i < n && (j == m || t[i + 1][j] > t[i][j + 1])) {
            left += mark(a[i++]);
        } else {
            right += mark(b[j++]);
        }
    }
    return {left, right};
}

} // namespace

class TestOCRFixDiff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Tokens are alternating runs of whitespace and other characters, and nothing is dropped, so
    // joining them restores the text. "\n\n" is one token.
    void tokensCoverTheText()
    {
        QCOMPARE(OCRFixDiff::tokens(u"  a\tbc\n\nd "_s),
                 (QStringList{u"  "_s, u"a"_s, u"\t"_s, u"bc"_s, u"\n\n"_s, u"d"_s, u" "_s}));
        QVERIFY(OCRFixDiff::tokens(QString()).isEmpty());
    }

    void diff_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("oldMarks");
        QTest::addColumn<QString>("newMarks");
        QTest::newRow("empty") << QString() << QString() << QString() << QString();
        QTest::newRow("one word") << u"a b"_s << u"a c"_s << u"a [b]"_s << u"a [c]"_s;
        QTest::newRow("whitespace only") << u"a b"_s << u"a  b"_s << u"a b"_s << u"a  b"_s;
        // The replace turns the written form into "x [y]", as a space is not bracketed.
        QTest::newRow("tie takes the new side first") << u"x y"_s << u"y x"_s << u"x[ ][y]"_s.replace(u"[ ]"_s, u" "_s)
                                                      << u"[y] x"_s;
        QTest::newRow("added line") << u"a\nb"_s << u"a\nc\nb"_s << u"a\nb"_s << u"a\n[c]\nb"_s;
    }
    void diff()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, oldMarks);
        QFETCH(QString, newMarks);
        const OCRFixDiff::Sides sides = OCRFixDiff::diff(oldText, newText);
        QCOMPARE(marked(sides.old), oldMarks);
        QCOMPARE(marked(sides.fresh), newMarks);
        // Comparing the hand-written rows with the reference as well also checks the reference, on
        // which the two tests below rely.
        QCOMPARE(marked(sides.old), referenceDiff(oldText, newText).first);
        QCOMPARE(marked(sides.fresh), referenceDiff(oldText, newText).second);
    }

    void matchesTheFullWalkOnVariedTexts()
    {
        // Each sample meets each other one in both directions, and itself. Repeated words give
        // several equally long matches, where the tie rule decides the marking.
        const QStringList samples{u"y x y"_s, u"z y"_s, u"a b a b c"_s, u"b a c a b"_s, u"{\"a\": 1,\n  \"b\": 2}"_s,
                                  u"{\"a\": 7,\n  \"b\": 2, \"c\": 1}"_s, u"p q p q"_s, u"q p"_s};
        for (const QString &left : samples)
            for (const QString &right : samples) {
                const OCRFixDiff::Sides sides = OCRFixDiff::diff(left, right);
                const auto expected = referenceDiff(left, right);
                QCOMPARE(marked(sides.old), expected.first);
                QCOMPARE(marked(sides.fresh), expected.second);
            }
    }

    // Lists longer than one 64-token word of the bit rows, over a small vocabulary so that
    // ties and repeated tokens are common.
    void matchesTheFullWalkOnRandomTexts()
    {
        // A fixed seed yields the same texts on each run, so a failing round can be repeated.
        QRandomGenerator random(71);
        const QStringList vocabulary{u"a"_s, u"b"_s, u"c"_s, u"dd"_s, u" "_s, u"\n"_s};
        // The count is of pieces, not final tokens: neighbours without whitespace between them
        // merge, so "a" and "b" become the one token "ab".
        const auto text = [&](int tokens) {
            QString built;
            for (int index = 0; index < tokens; ++index)
                built += vocabulary[random.bounded(int(vocabulary.size()))];
            return built;
        };
        for (int round = 0; round < 300; ++round) {
            const QString left = text(random.bounded(0, 220));
            // Every third round compares two unrelated texts. The others start from a copy and get
            // at most five insertions, so they share long equal stretches.
            QString right = round % 3 ? left : text(random.bounded(0, 220));
            for (int edit = 0; edit < random.bounded(1, 6) && !right.isEmpty(); ++edit)
                right.insert(random.bounded(int(right.size())), vocabulary[random.bounded(4)] + u" "_s);
            const OCRFixDiff::Sides sides = OCRFixDiff::diff(left, right);
            const auto expected = referenceDiff(left, right);
            QCOMPARE(marked(sides.old), expected.first);
            QCOMPARE(marked(sides.fresh), expected.second);
        }
    }

    void sizeBound()
    {
        // 1,000 words and 999 spaces: 1,999 tokens; one more word and space makes 2,001.
        const QString old2000 = words(1000) + u" "_s;
        const QString new2000 = words(1000, 97) + u" "_s;
        QCOMPARE(OCRFixDiff::tokens(old2000).size(), 2000);
        const OCRFixDiff::Sides diffed = OCRFixDiff::diff(old2000, new2000);
        QVERIFY(std::ranges::any_of(diffed.fresh, &Token::changed));

        const QString old2001 = words(1001);
        QCOMPARE(OCRFixDiff::tokens(old2001).size(), 2001);
        // One side with 2,001 tokens is enough to switch the comparison off. Both sides still come
        // back complete, with nothing marked, so the text can be shown as it is.
        const OCRFixDiff::Sides bounded = OCRFixDiff::diff(old2001, new2000);
        QVERIFY(std::ranges::none_of(bounded.old, &Token::changed));
        QVERIFY(std::ranges::none_of(bounded.fresh, &Token::changed));
        QCOMPARE(bounded.old.size(), 2001);
        QCOMPARE(marked(bounded.fresh), new2000);
    }

    void reindented_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("shown");
        const QString answer2 = u"{\n  \"a\": {\n    \"b\": 1\n  }\n}"_s;
        // The indent step is read from the earlier text, even though its bare l keeps it from
        // being valid JSON. Its shallowest indent is 4, so the answer's 2 and 4 become 4 and 8.
        QTest::newRow("4 and 8 against 2") << u"{\n    \"a\": {\n        \"b\": l\n    }\n}"_s << answer2
                                           << u"{\n    \"a\": {\n        \"b\": 1\n    }\n}"_s;
        // A one-line original offers no layout to copy, so the answer keeps its own.
        QTest::newRow("one line before") << u"{\"a\": {\"b\": l}}"_s << answer2 << answer2;
        QTest::newRow("answer not JSON") << u"a:\n    b: l"_s << u"a:\n  b: 1"_s << u"a:\n  b: 1"_s;
        // The original has several lines but no indent, so a step of 2 is used and the compact
        // answer is spread over lines.
        QTest::newRow("no indented line gives 2") << u"[\n1,\n2]"_s << u"[1,2]"_s << u"[\n  1,\n  2\n]"_s;
    }
    void reindented()
    {
        QFETCH(QString, before);
        QFETCH(QString, fixed);
        QFETCH(QString, shown);
        QCOMPARE(OCRFixDiff::reindented(before, fixed), shown);
    }
};

QTEST_GUILESS_MAIN(TestOCRFixDiff)
#include "tst_OCRFixDiff.moc"
