/*
 * Checks the line comparison of two texts: which lines are kept, removed or added, how they are
 * numbered, and the unified text made from them. shape() covers kinds and order, and
 * checkConsistent() covers ids, numbers and the rebuilding of the inputs, also for large inputs
 * whose full listing would be unwieldy. Above certain sizes the comparison goes position by
 * position and sets isSimplified, so both modes are tested. Below them, random inputs are held
 * against a simple longest-common-subsequence count.
 */
#include "Engines/Diff/MyersDiff.h"
#include "Engines/Diff/TextDiff.h"

#include <QRandomGenerator>
#include <QTest>

using namespace DiffFeature;
using Kind = TextDiff::Kind;

namespace {

// "=a" equal, "-a" removed, "+a" added; numbers are checked separately.
QStringList shape(const TextDiff &diff)
{
    QStringList result;
    for (const TextDiff::Line &line : diff.lines) {
        const QChar mark = line.kind == Kind::equal ? u'=' : line.kind == Kind::removed ? u'-' : u'+';
        result.append(mark + line.text);
    }
    return result;
}

// Every line keeps its place: ids count up, old and new numbers each count up by one
// over the lines that have them, and the texts rebuild both inputs.
void checkConsistent(const TextDiff &diff, const QStringList &oldLines, const QStringList &newLines)
{
    // Line numbers start at 1, while ids start at 0 and equal the index. A failing QCOMPARE leaves
    // this helper but not its caller, which runs on with the test already marked as failed.
    qint64 nextOld = 1;
    qint64 nextNew = 1;
    for (qsizetype i = 0; i < diff.lines.size(); ++i) {
        const TextDiff::Line &line = diff.lines[i];
        QCOMPARE(line.id, i);
        QCOMPARE(line.oldNumber.has_value(), line.kind != Kind::added);
        QCOMPARE(line.newNumber.has_value(), line.kind != Kind::removed);
        if (line.oldNumber) {
            QCOMPARE(*line.oldNumber, nextOld++);
            QCOMPARE(line.text, oldLines[*line.oldNumber - 1]);
        }
        if (line.newNumber) {
            QCOMPARE(*line.newNumber, nextNew++);
            // An equal line carries the old side's text, which may differ from the new one in
            // whitespace or in the form of its accents, so the new text is checked for added lines
            // only.
            if (line.kind == Kind::added)
                QCOMPARE(line.text, newLines[*line.newNumber - 1]);
        }
    }
    // Each counter stands one past the last number seen, so this catches lines missing at the end,
    // which the loop cannot notice.
    QCOMPARE(nextOld - 1, oldLines.size());
    QCOMPARE(nextNew - 1, newLines.size());
}

// Counts the longest common subsequence with two rows in place of a full table. For 1,2,3 against
// 1,3 the last row ends in 2. Time grows with the product of the lengths, so it suits short lists.
qint64 lcsLength(const QStringList &a, const QStringList &b)
{
    // Column 0 stands for an empty b and stays zero in both rows, because j starts at 1.
    std::vector<qint64> row(b.size() + 1, 0), previous(b.size() + 1, 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j)
            row[j] = a[i - 1] == b[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], row[j - 1]);
        std::swap(row, previous);
    }
    // The swap moved the finished row into previous. With an empty a no swap happens, and the
    // zeros give the right answer.
    return previous[b.size()];
}

// Joins consecutive numbers with no break at the end: a count of 3 from 5 gives 5, 6 and 7. A
// trailing break would count as one more, empty line.
QString numbered(qsizetype count, qsizetype from = 0)
{
    QStringList lines;
    for (qsizetype i = 0; i < count; ++i)
        lines.append(QString::number(from + i));
    return lines.join(u'\n');
}

} // namespace

class TestTextDiff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shapes_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QStringList>("expected");

        QTest::addRow("equal") << "a\nb" << "a\nb" << QStringList{"=a", "=b"};
        // An empty text has no lines at all, not one empty line; otherwise a removed empty line
        // would appear here.
        QTest::addRow("empty old") << "" << "a" << QStringList{"+a"};
        QTest::addRow("both empty") << "" << "" << QStringList{};
        // A break at the end opens a second, empty line, which shows as a removal with no text.
        QTest::addRow("trailing break") << "a\n" << "a" << QStringList{"=a", "-"};
        QTest::addRow("replace middle") << "a\nb\nc" << "a\nx\nc" << QStringList{"=a", "-b", "+x", "=c"};
        // CRLF, CR and LF each count as one break and are not part of the line, so texts that
        // differ only in their breaks are equal.
        QTest::addRow("line breaks alike") << "a\r\nb\rc\n" << "a\nb\r\nc\r" << QStringList{"=a", "=b", "=c", "="};
        QTest::addRow("canonical equivalence") << QString::fromUtf16(u"caf\u00e9") << QString::fromUtf16(u"cafe\u0301")
                                               << QStringList{QString::fromUtf16(u"=caf\u00e9")};
        QTest::addRow("insert at start") << "b\nc" << "a\nb\nc" << QStringList{"+a", "=b", "=c"};
        QTest::addRow("delete all") << "a\nb" << "" << QStringList{"-a", "-b"};
    }
    void shapes()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QStringList, expected);
        const TextDiff diff(oldText, newText);
        QCOMPARE(shape(diff), expected);
        QVERIFY(!diff.isSimplified);
    }

    void numbersAndUnified()
    {
        const TextDiff replace(u"a\nb\nc", u"a\nx\nc");
        QCOMPARE(replace.lines[3].oldNumber, 3);
        QCOMPARE(replace.lines[3].newNumber, 3);
        QCOMPARE(replace.addedCount(), 1);
        QCOMPARE(replace.removedCount(), 1);
        QCOMPARE(replace.unifiedText(), QStringLiteral("--- A\n+++ B\n@@ -1,3 +1,3 @@\n a\n-b\n+x\n c\n"));

        const TextDiff added(u"", u"a");
        QCOMPARE(added.lines[0].newNumber, 1);
        QVERIFY(!added.lines[0].oldNumber);
        // An empty side is written with start 1 and length 0.
        QCOMPARE(added.unifiedText(), QStringLiteral("--- A\n+++ B\n@@ -1,0 +1,1 @@\n+a\n"));

        const TextDiff trailing(u"a\n", u"a");
        QCOMPARE(trailing.lines[1].oldNumber, 2);

        const TextDiff same(u"x\ny", u"x\ny");
        QCOMPARE(same.addedCount() + same.removedCount(), 0);
        // Equal texts give an empty string, without even the two header lines.
        QCOMPARE(same.unifiedText(), QString());
    }

    void whitespaceFlag()
    {
        QVERIFY(TextDiff::linesMatch(u"one\ttwo", u"one   two", true));
        // Blanks at the ends are ignored, and the ideographic space U+3000 counts as whitespace as
        // well.
        QVERIFY(TextDiff::linesMatch(u"  one two ", u"one\u3000two", true));
        QVERIFY(!TextDiff::linesMatch(u"one\ttwo", u"one   two", false));
        QCOMPARE(shape(TextDiff(u"one\ttwo\nx", u"one   two\ny", true)), (QStringList{"=one\ttwo", "-x", "+y"}));
        QCOMPARE(shape(TextDiff(u"one\ttwo", u"one   two", false)), (QStringList{"-one\ttwo", "+one   two"}));
    }

    void simplificationLimits_data()
    {
        QTest::addColumn<int>("oldMiddle");
        QTest::addColumn<int>("newMiddle");
        QTest::addColumn<bool>("simplified");
        QTest::addRow("sum over 20000") << 10'001 << 10'000 << true;
        // The limits apply to the middles without the shared head and tail: 2,000 times 2,000 is
        // exactly 4,000,000 and still exact, while counting the two shared lines would give 2,002
        // times 2,002 and go over.
        QTest::addRow("product exactly 4M") << 2'000 << 2'000 << false;
        QTest::addRow("product over 4M") << 2'000 << 2'001 << true;
        // The sum is 19,200 and the product 3,800,000, so both stay within the limits however
        // uneven the sides are.
        QTest::addRow("unbalanced exact") << 19'000 << 200 << false;
    }
    void simplificationLimits()
    {
        QFETCH(int, oldMiddle);
        QFETCH(int, newMiddle);
        QFETCH(bool, simplified);
        // Shared first and last lines, and middles that share nothing.
        const QString oldText = QStringLiteral("head\n") + numbered(oldMiddle, 0) + QStringLiteral("\ntail");
        // Numbering from 1,000,000 keeps the new middle apart from the old one, so each middle
        // line must count as removed or added in either mode.
        const QString newText = QStringLiteral("head\n") + numbered(newMiddle, 1'000'000) + QStringLiteral("\ntail");
        const TextDiff diff(oldText, newText);
        QCOMPARE(diff.isSimplified, simplified);
        checkConsistent(diff, oldText.split(u'\n'), newText.split(u'\n'));
        QCOMPARE(diff.removedCount(), oldMiddle);
        QCOMPARE(diff.addedCount(), newMiddle);
    }

    void positionalComparison()
    {
        // Above the limits equal lines at the same position still pair up.
        QStringList oldLines, newLines;
        // One line in three differs, which makes 10,000 replacements; the extra line at the end
        // brings the additions to 10,001. The first differing line is at index 1, hence the
        // removed, added, equal sequence checked below.
        for (int i = 0; i < 30'000; ++i) {
            oldLines.append(QString::number(i));
            newLines.append(i % 3 == 1 ? QStringLiteral("x%1").arg(i) : QString::number(i));
        }
        newLines.append(QStringLiteral("extra"));
        const TextDiff diff(oldLines.join(u'\n'), newLines.join(u'\n'));
        QVERIFY(diff.isSimplified);
        QCOMPARE(diff.removedCount(), 10'000);
        QCOMPARE(diff.addedCount(), 10'001);
        QCOMPARE(diff.lines[1].kind, Kind::removed);
        QCOMPARE(diff.lines[2].kind, Kind::added);
        QCOMPARE(diff.lines[3].kind, Kind::equal);
        QCOMPARE(diff.lines.last().text, QStringLiteral("extra"));
        checkConsistent(diff, oldLines, newLines);
    }

    // The exact comparison against a quadratic longest-common-subsequence oracle.
    void shortestScriptMatchesOracle()
    {
        // A fixed seed repeats the same inputs on each run, so a failure can be reproduced.
        QRandomGenerator random(17);
        for (int round = 0; round < 300; ++round) {
            // One to six distinct lines give many repeats, and so many ways to align the two
            // texts.
            const int alphabet = 1 + random.bounded(6);
            QStringList a, b;
            const int n = random.bounded(40);
            const int m = random.bounded(40);
            for (int i = 0; i < n; ++i)
                a.append(QString::number(random.bounded(alphabet)));
            for (int i = 0; i < m; ++i)
                b.append(QString::number(random.bounded(alphabet)));
            const QString oldText = a.join(u'\n');
            const QString newText = b.join(u'\n');
            const TextDiff diff(oldText, newText);
            const QStringList oldLines = oldText.isEmpty() ? QStringList{} : a;
            const QStringList newLines = newText.isEmpty() ? QStringList{} : b;
            checkConsistent(diff, oldLines, newLines);
            // A shortest script keeps as many lines as the longest common subsequence has. Only
            // the count is compared, because several alignments can be equally long.
            const qint64 kept = diff.lines.size() - diff.addedCount() - diff.removedCount();
            QCOMPARE(kept, lcsLength(oldLines, newLines));
        }
    }

    void myersOnIds()
    {
        const std::vector<int32_t> a{1, 2, 3, 4, 5};
        const std::vector<int32_t> b{1, 3, 9, 5};
        const EditScript script = myersDiff(a, b);
        // Each flag list is as long as its own input. 1, 3 and 5 are kept, so 2 and 4 are flagged
        // in a and 9 in b.
        QCOMPARE(script.removed, (std::vector<bool>{false, true, false, true, false}));
        QCOMPARE(script.inserted, (std::vector<bool>{false, false, true, false}));
    }
};

QTEST_APPLESS_MAIN(TestTextDiff)
#include "tst_textdiff.moc"
