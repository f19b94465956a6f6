#include "Engines/Diff/QelDiffRefinement.h"
#include "Engines/Diff/QelDiffResult.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Text.h"
#include "PeerProgram.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
using Edit = QelDiffResult::LineEdit;
using Granularity = QelDiffGranularity;

Q_DECLARE_METATYPE(QelDiffGranularity)

namespace {

// A column of the current data row, as an expression.
template<typename T>
T fetched(const char *column)
{
    return *static_cast<T *>(QTest::qData(column, qMetaTypeId<T>()));
}

// Parts as text, highlighted ones in braces: "let {a} = 1".
QString describeParts(const QList<QelDiffResult::Part> &parts)
{
    QString text;
    for (const auto &part : parts)
        text += part.highlight ? u'{' + part.text + u'}' : part.text;
    return text;
}

// One row a line: "a b sign|parts" with absent numbers as "-".
QString describeRows(const QList<QelDiffResult::UnifiedRow> &rows)
{
    QStringList lines;
    for (const auto &row : rows) {
        const QString number = QelDiffResult::numberText(row.a);
        const QString other = QelDiffResult::numberText(row.b);
        lines.append(QStringLiteral("%1 %2 %3|%4")
                         .arg(number.isEmpty() ? QStringLiteral("-") : number,
                              other.isEmpty() ? QStringLiteral("-") : other, row.sign, describeParts(row.parts)));
    }
    return lines.join(u'\n');
}

QString colour(const std::optional<quint32> &value)
{
    return value ? QString::number(*value, 16).toUpper() : QStringLiteral("none");
}

// "a b left right|leftParts|rightParts".
QString describePairs(const QList<QelDiffResult::Pair> &pairs)
{
    QStringList lines;
    for (const auto &pair : pairs) {
        lines.append(QStringLiteral("%1 %2 %3 %4|%5|%6")
                         .arg(pair.a ? QString::number(pair.a) : QStringLiteral("-"),
                              pair.b ? QString::number(pair.b) : QStringLiteral("-"), colour(pair.left),
                              colour(pair.right), describeParts(pair.leftParts), describeParts(pair.rightParts)));
    }
    return lines.join(u'\n');
}

QString counts(const QelDiffResult &r)
{
    return QStringLiteral("+%1 -%2 =%3 ~%4 +only%5 -only%6")
        .arg(r.added).arg(r.removed).arg(r.unchanged).arg(r.changedLines).arg(r.addedOnly).arg(r.removedOnly);
}

QString numberedLines(int count, const QString &prefix)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(prefix + QString::number(i));
    return lines.join(u'\n');
}

// The length of the longest common subsequence, by the textbook table.
qint64 lcsLength(const QList<int> &a, const QList<int> &b)
{
    std::vector<std::vector<int>> t(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (qsizetype i = a.size() - 1; i >= 0; --i)
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            t[i][j] = a[i] == b[j] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
    return t[0][0];
}

// Every line of each side covered once, in order, and `same` only between equal keys; returns
// the number of `same` edits.
qint64 checkScript(const QList<Edit> &script, const QList<int> &a, const QList<int> &b, qint64 aLo = 0, qint64 bLo = 0)
{
    qint64 nextA = aLo;
    qint64 nextB = bLo;
    qint64 same = 0;
    for (const Edit &edit : script) {
        if (edit.kind != Edit::Kind::insert) {
            if (edit.original != nextA)
                return -1;
            ++nextA;
        }
        if (edit.kind != Edit::Kind::remove) {
            if (edit.modified != nextB)
                return -1;
            ++nextB;
        }
        if (edit.kind == Edit::Kind::same) {
            if (a[edit.original] != b[edit.modified])
                return -1;
            ++same;
        }
    }
    if (nextA != a.size() || nextB != b.size())
        return -1;
    return same;
}

// The line edit script exactly as the table alignment defines it: the common beginning, then the
// whole table of the middle walked from the start, insertions first on ties.
QList<Edit> tableWalk(const QList<int> &a, const QList<int> &b)
{
    QList<Edit> script;
    qsizetype p = 0;
    for (; p < a.size() && p < b.size() && a[p] == b[p]; ++p)
        script.append(Edit::same(p, p));
    const qsizetype n = a.size() - p;
    const qsizetype m = b.size() - p;
    std::vector<std::vector<quint32>> t(n + 1, std::vector<quint32>(m + 1, 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            t[i][j] = a[p + i] == b[p + j] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[p + i] == b[p + j]) {
            script.append(Edit::same(p + i, p + j));
            ++i;
            ++j;
        } else if (j < m && (i == n || t[i][j + 1] >= t[i + 1][j])) {
            script.append(Edit::insert(p + j));
            ++j;
        } else {
            script.append(Edit::remove(p + i));
            ++i;
        }
    }
    return script;
}

} // namespace

class TestQelDiffResult : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compute_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("modified");
        QTest::addColumn<bool>("ignoreWhitespace");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<Granularity>("granularity");
        QTest::addColumn<QString>("unified");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("pairs");
        QTest::addColumn<QString>("counts");

        QTest::addRow("two empty texts") << "" << "" << false << false << Granularity::word << "1 1  | "
                                         << "1 1  | " << "1 1 none none| | " << "+0 -0 =1 ~0 +only0 -only0";
        QTest::addRow("one changed line") << "a\nb" << "a\nc" << false << false << Granularity::word
                                          << "1 1  |a\n2 - −|{b}\n- 2 +|{c}" << "1 1  |a\n2 - −|{b}\n- 2 +|{c}"
                                          << "1 1 none none|a|a\n2 2 FCE8E6 E6F4EA|{b}|{c}"
                                          << "+1 -1 =1 ~1 +only0 -only0";
        QTest::addRow("final line feed") << "x\n" << "x" << false << false << Granularity::word
                                         << "1 1  |x\n2 - −| " << "1 1  |x\n2 - −| "
                                         << "1 1 none none|x|x\n2 - FCE8E6 F7F7F9| | "
                                         << "+0 -1 =1 ~0 +only0 -only1";
        QTest::addRow("ignore whitespace") << "a  b" << "  a b" << true << false << Granularity::word << "1 1  |a  b"
                                           << "1 1  |a  b" << "1 1 none none|a  b|  a b"
                                           << "+0 -0 =1 ~0 +only0 -only0";
        QTest::addRow("ignore case") << "Foo" << "foo" << false << true << Granularity::word << "1 1  |Foo"
                                     << "1 1  |Foo" << "1 1 none none|Foo|foo" << "+0 -0 =1 ~0 +only0 -only0";
        // Keys differ from their lines only from the second line on, on each side at another line.
        QTest::addRow("ignore case past plain lines")
            << "x\nFoo\ny" << "x\nfoo\nY" << false << true << Granularity::word << "1 1  |x\n2 2  |Foo\n3 3  |y"
            << "1 1  |x\n2 2  |Foo\n3 3  |y" << "1 1 none none|x|x\n2 2 none none|Foo|foo\n3 3 none none|y|Y"
            << "+0 -0 =3 ~0 +only0 -only0";
        QTest::addRow("case counts") << "Foo" << "foo" << false << false << Granularity::word
                                     << "1 - −|{Foo}\n- 1 +|{foo}" << "1 - −|{Foo}\n- 1 +|{foo}"
                                     << "1 1 FCE8E6 E6F4EA|{Foo}|{foo}" << "+1 -1 =0 ~1 +only0 -only0";
        QTest::addRow("word pills") << "let a = 1" << "let b = 1" << false << false << Granularity::word
                                    << "1 - −|let {a} = 1\n- 1 +|let {b} = 1" << "1 - −|let {a} = 1\n- 1 +|let {b} = 1"
                                    << "1 1 FCE8E6 E6F4EA|let {a} = 1|let {b} = 1" << "+1 -1 =0 ~1 +only0 -only0";
        QTest::addRow("character pills") << "abc" << "abd" << false << false << Granularity::character
                                         << "1 - −|ab{c}\n- 1 +|ab{d}" << "1 - −|ab{c}\n- 1 +|ab{d}"
                                         << "1 1 FCE8E6 E6F4EA|ab{c}|ab{d}" << "+1 -1 =0 ~1 +only0 -only0";
        QTest::addRow("whole lines") << "abc" << "abd" << false << false << Granularity::line
                                     << "1 - −|abc\n- 1 +|abd" << "1 - −|abc\n- 1 +|abd"
                                     << "1 1 FCE8E6 E6F4EA|abc|abd" << "+1 -1 =0 ~1 +only0 -only0";
        // Removed rows first in the unified list; paired rows side by side in the display list.
        QTest::addRow("display follows pairs")
            << "keep\nalpha one\nbeta two" << "keep\nalpha uno\nbeta dos" << false << false << Granularity::word
            << "1 1  |keep\n2 - −|alpha {one}\n3 - −|beta {two}\n- 2 +|alpha {uno}\n- 3 +|beta {dos}"
            << "1 1  |keep\n2 - −|alpha {one}\n- 2 +|alpha {uno}\n3 - −|beta {two}\n- 3 +|beta {dos}"
            << "1 1 none none|keep|keep\n2 2 FCE8E6 E6F4EA|alpha {one}|alpha {uno}\n3 3 FCE8E6 E6F4EA|beta {two}|beta {dos}"
            << "+2 -2 =1 ~2 +only0 -only0";
        QTest::addRow("added only, whole line unmarked")
            << "a" << "a\nnew" << false << false << Granularity::line << "1 1  |a\n- 2 +|new" << "1 1  |a\n- 2 +|new"
            << "1 1 none none|a|a\n- 2 F7F7F9 E6F4EA| |new" << "+1 -0 =1 ~0 +only1 -only0";
        // The panes break lines at CR, NEL, LS and PS too; so does the comparison.
        QTest::addRow("carriage return breaks")
            << "a\rb" << "a\rc" << false << false << Granularity::word << "1 1  |a\n2 - −|{b}\n- 2 +|{c}"
            << "1 1  |a\n2 - −|{b}\n- 2 +|{c}" << "1 1 none none|a|a\n2 2 FCE8E6 E6F4EA|{b}|{c}"
            << "+1 -1 =1 ~1 +only0 -only0";
        QTest::addRow("CR LF is one break") << "a\r\nb" << "a\nb" << false << false << Granularity::word
                                            << "1 1  |a\n2 2  |b" << "1 1  |a\n2 2  |b"
                                            << "1 1 none none|a|a\n2 2 none none|b|b" << "+0 -0 =2 ~0 +only0 -only0";
        QTest::addRow("separators") << QStringView(u"a\u2028b\u0085c\u2029d").toString() << "a\nb\nc\nd" << false << false
                                    << Granularity::word << "1 1  |a\n2 2  |b\n3 3  |c\n4 4  |d"
                                    << "1 1  |a\n2 2  |b\n3 3  |c\n4 4  |d"
                                    << "1 1 none none|a|a\n2 2 none none|b|b\n3 3 none none|c|c\n4 4 none none|d|d"
                                    << "+0 -0 =4 ~0 +only0 -only0";
        QTest::addRow("canonical equivalence") << QStringView(u"caf\u00e9").toString() << QStringView(u"cafe\u0301").toString() << false << false
                                               << Granularity::word << QStringView(u"1 1  |caf\u00e9").toString()
                                               << QStringView(u"1 1  |caf\u00e9").toString()
                                               << QStringView(u"1 1 none none|caf\u00e9|cafe\u0301").toString()
                                               << "+0 -0 =1 ~0 +only0 -only0";
    }

    void compute()
    {
        QFETCH(QString, original);
        QFETCH(QString, modified);
        QFETCH(bool, ignoreWhitespace);
        QFETCH(bool, ignoreCase);
        QFETCH(Granularity, granularity);
        const QelDiffResult result = QelDiffResult::compute(original, modified, ignoreWhitespace, ignoreCase, granularity);
        QCOMPARE(describeRows(result.unified), fetched<QString>("unified"));
        QCOMPARE(describeRows(result.display), fetched<QString>("display"));
        QCOMPARE(describePairs(result.pairs), fetched<QString>("pairs"));
        QCOMPARE(counts(result), fetched<QString>("counts"));
        QCOMPARE(result.sourceOriginal, original);
        QCOMPARE(result.sourceModified, modified);
        for (qsizetype i = 0; i < result.unified.size(); ++i) {
            QCOMPARE(result.unified[i].id, i);
            QCOMPARE(result.display[i].id, i);
        }
        for (qsizetype i = 0; i < result.pairs.size(); ++i)
            QCOMPARE(result.pairs[i].id, i);
    }

    void editScriptTakesInsertionsFirstOnTies()
    {
        const QList<Edit> script = QelDiffResult::editScript(QStringLiteral("a\nb"), QStringLiteral("a\nc"), false, false);
        QCOMPARE(script, (QList<Edit>{Edit::same(0, 0), Edit::insert(1), Edit::remove(1)}));
    }

    void changeRunsAndSides()
    {
        const QelDiffResult result = QelDiffResult::compute(QStringLiteral("a\nb\nc"), QStringLiteral("a\nB\nc\nd"),
                                                            false, false, Granularity::word);
        QCOMPARE(result.pairChanges, (QList<QelDiffRange>{{1, 2}, {3, 4}}));
        QCOMPARE(result.unifiedChanges, (QList<QelDiffRange>{{1, 3}, {4, 5}}));
        QCOMPARE(result.left.tinted, (QSet<qint64>{2}));
        QCOMPARE(result.left.trailingFillers, 1);
        QCOMPARE(result.right.tinted, (QSet<qint64>{2, 4}));
        QCOMPARE(result.right.spans.value(4), (QList<QelDiffRange>{{0, 1}}));
        QCOMPARE(result.lineDigits, 1);
        QCOMPARE(QelDiffResult::compute(numberedLines(10, "x"), "", false, false, Granularity::word).lineDigits, 2);
        QCOMPARE(QelDiffResult::compute(numberedLines(9, "x"), "", false, false, Granularity::word).lineDigits, 1);
        QCOMPARE(QelDiffResult::changeRuns({false, true, true, false, true}), (QList<QelDiffRange>{{1, 3}, {4, 5}}));
        QVERIFY(QelDiffResult::changeRuns({}).isEmpty());
        QVERIFY(QelDiffResult::compute("", "", false, false, Granularity::word).pairChanges.isEmpty());
    }

    void buildSideCountsFillers()
    {
        using Part = QelDiffResult::Part;
        QelDiffResult result;
        for (int i = 0; i < 3; ++i)
            result.pairs.append({i, 0, i + 1, QelDiffResult::emptyHalfFill, QelDiffResult::addedFill, {}, {}});
        result.pairs.append({3, 7, 4, std::nullopt, std::nullopt,
                             {Part{QStringView(u"ab\U0001F600").toString(), std::nullopt}, Part{"xyz", 0xF6C2BD}}, {}});
        for (int i = 0; i < 3; ++i)
            result.pairs.append({4 + i, 0, 5 + i, QelDiffResult::emptyHalfFill, QelDiffResult::addedFill, {}, {}});
        const QelDiffSide left = QelDiffResult::buildSide(result, true);
        QCOMPARE(left.fillersBefore, (QHash<qint64, qint64>{{7, 3}}));
        QCOMPARE(left.trailingFillers, 3);
        QCOMPARE(left.spans.value(7), (QList<QelDiffRange>{{4, 7}}));
        QVERIFY(left.tinted.isEmpty());
        const QelDiffSide right = QelDiffResult::buildSide(result, false);
        QCOMPARE(right.tinted.size(), 6);
        QCOMPARE(right.trailingFillers, 0);
    }

    void unifiedText_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("modified");
        QTest::addColumn<QString>("expected");
        // The expected texts are diff -u's hunks under the headers; patch takes them.
        QTest::addRow("nothing changed") << "" << "" << "--- a/original\n+++ b/original\n";
        QTest::addRow("final line break removed") << "x\n" << "x"
                                                << "--- a/original\n+++ b/original\n@@ -1 +1 @@\n-x\n+x\n"
                                                   "\\ No newline at end of file\n";
        QTest::addRow("changed last line") << "a\nb" << "a\nc"
                                           << "--- a/original\n+++ b/original\n@@ -1,2 +1,2 @@\n a\n-b\n"
                                              "\\ No newline at end of file\n+c\n\\ No newline at end of file\n";
        // A blank context line is one blank, never two.
        QTest::addRow("blank context line")
            << "server {\n    listen 80;\n\n    location / {\n        root /var/www;\n    }\n}\n"
            << "server {\n    listen 8080;\n\n    location / {\n        root /srv/www;\n        index index.html;\n    }\n}\n"
            << "--- a/original\n+++ b/original\n@@ -1,7 +1,8 @@\n server {\n-    listen 80;\n+    listen 8080;\n \n"
               "     location / {\n-        root /var/www;\n+        root /srv/www;\n+        index index.html;\n     }\n }\n";
        // A CR LF line keeps its CR in the patch, as diff -u writes the bytes of the file.
        QTest::addRow("CRLF lines") << "a\r\nb\r\n" << "a\r\nc\r\n"
                                    << "--- a/original\n+++ b/original\n@@ -1,2 +1,2 @@\n a\r\n-b\r\n+c\r\n";
        const auto numbers = [](int count) {
            QString text;
            for (int i = 1; i <= count; ++i)
                text += QString::number(i) + u'\n';
            return text;
        };
        QTest::addRow("two hunks") << numbers(20)
                                   << numbers(20).replace(u"\n2\n"_s, u"\ntwo\n"_s).replace(u"\n18\n"_s, u"\neighteen\n"_s)
                                   << "--- a/original\n+++ b/original\n@@ -1,5 +1,5 @@\n 1\n-2\n+two\n 3\n 4\n 5\n"
                                      "@@ -15,6 +15,6 @@\n 15\n 16\n 17\n-18\n+eighteen\n 19\n 20\n";
        QTest::addRow("removed lines at the end") << numbers(20)
                                   << numbers(12).replace(u"\n2\n"_s, u"\ntwo\n"_s).replace(u"\n10\n"_s, u"\nten\n"_s)
                                   << "--- a/original\n+++ b/original\n@@ -1,5 +1,5 @@\n 1\n-2\n+two\n 3\n 4\n 5\n"
                                      "@@ -7,14 +7,6 @@\n 7\n 8\n 9\n-10\n+ten\n 11\n 12\n-13\n-14\n-15\n-16\n-17\n-18\n-19\n-20\n";
    }

    void unifiedText()
    {
        QFETCH(QString, original);
        QFETCH(QString, modified);
        QCOMPARE(QelDiffResult::compute(original, modified, false, false, Granularity::word).unifiedText(),
                 fetched<QString>("expected"));
    }

    // diff -u on the same two texts is the peer: the copied patch is its hunks, and where both
    // texts end alike the changed rows on screen are its changed lines. A final line break on
    // one side only (or an empty text against one with no final break) leaves the empty line
    // after it as a line of its own on screen, where diff -u says "No newline at end of file".
    void matchesDiffU_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("modified");
        QTest::addColumn<bool>("rowsLikeDiff");
        const QString tabs = u"FROM node:20\nRUN apt-get update && \\\n\tapt-get install -y git\nWORKDIR /app\n"
                             u"COPY . .\nCMD [\"node\", \"index.js\"]"_s;
        QString spaces = tabs;
        spaces.replace(u'\t', u"    "_s);
        QTest::addRow("tabs against spaces, no final break") << tabs << spaces << true;
        QTest::addRow("tabs against spaces, final breaks") << tabs + u'\n' << spaces + u'\n' << true;
        QTest::addRow("final break on the original only") << tabs + u'\n' << spaces << false;
        QTest::addRow("final break on the changed only") << tabs << spaces + u'\n' << false;
        QTest::addRow("same last line, break on one side") << u"a\nb\n"_s << u"a\nb"_s << false;
        QTest::addRow("CRLF on both sides") << u"a\r\nb\r\nc\r\n"_s << u"a\r\nB\r\nc\r\nd\r\n"_s << true;
        QTest::addRow("empty original") << QString() << u"a\nb\n"_s << true;
        QTest::addRow("empty changed") << u"a\nb\n"_s << QString() << true;
        QTest::addRow("empty against a line with no break") << QString() << u"a"_s << false;
        QTest::addRow("both empty") << QString() << QString() << true;
        QTest::addRow("changed line between blank lines") << u"a\n\nb\n\nc\n"_s << u"a\n\nB\n\nc\n"_s << true;
    }

    void matchesDiffU()
    {
        QFETCH(QString, original);
        QFETCH(QString, modified);
        QFETCH(bool, rowsLikeDiff);
        QTemporaryDir dir;
        QFile file(dir.filePath(u"original"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original.toUtf8());
        file.close();
        const std::optional<QString> printed =
            peerOutput(u"diff"_s, {u"-u"_s, u"--label"_s, u"a/original"_s, u"--label"_s, u"b/original"_s, file.fileName(), u"-"_s},
                       modified);
        if (!printed)
            QSKIP("diff is not installed");
        const QString peer = printed->isEmpty() ? u"--- a/original\n+++ b/original\n"_s : *printed;
        const QelDiffResult result = QelDiffResult::compute(original, modified, false, false, Granularity::word);
        QCOMPARE(result.unifiedText(), peer);
        if (!rowsLikeDiff)
            return;

        // diff's changed lines as "-3 text" and "+4 text", without their line ends.
        QStringList peerLines;
        qint64 a = 0, b = 0;
        const QStringList lines = peer.split(u'\n');
        for (qsizetype i = 2; i < lines.size(); ++i) {
            QString line = lines[i];
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (line.startsWith(u"@@"_s)) {
                static const QRegularExpression header(u"^@@ -(\\d+)(?:,\\d+)? \\+(\\d+)"_s);
                const QRegularExpressionMatch match = header.match(line);
                QVERIFY(match.hasMatch());
                a = match.captured(1).toLongLong();
                b = match.captured(2).toLongLong();
                // An empty side's range starts at 0: its first line is 1.
                a = std::max<qint64>(a, 1);
                b = std::max<qint64>(b, 1);
            } else if (line.startsWith(u' ')) {
                ++a;
                ++b;
            } else if (line.startsWith(u'-')) {
                peerLines.append(u'-' + QString::number(a++) + u' ' + line.mid(1));
            } else if (line.startsWith(u'+')) {
                peerLines.append(u'+' + QString::number(b++) + u' ' + line.mid(1));
            }
        }
        // The screen's changed rows, each with the text of its own line.
        const QList<QStringView> linesA = HostPlatform::Text::splitLines(original);
        const QList<QStringView> linesB = HostPlatform::Text::splitLines(modified);
        QStringList removed, added, rows;
        for (const QelDiffResult::UnifiedRow &row : result.display) {
            if (row.sign == u"\u2212"_s)
                removed.append(u'-' + QString::number(row.a) + u' ' + linesA[row.a - 1].toString());
            else if (row.sign == u"+"_s)
                added.append(u'+' + QString::number(row.b) + u' ' + linesB[row.b - 1].toString());
            else {
                rows += removed + added;
                removed.clear();
                added.clear();
            }
        }
        rows += removed + added;
        // diff -u lists a block's removed lines before its added ones, as the rows do.
        QCOMPARE(rows, peerLines);
        // The side-by-side panes tint the same lines.
        QSet<qint64> removedNumbers, addedNumbers;
        for (const QString &line : std::as_const(peerLines))
            (line.startsWith(u'-') ? removedNumbers : addedNumbers).insert(line.mid(1).section(u' ', 0, 0).toLongLong());
        QCOMPARE(result.left.tinted, removedNumbers);
        QCOMPARE(result.right.tinted, addedNumbers);
    }

    void emptyResult()
    {
        const QelDiffResult empty = QelDiffResult::empty();
        QCOMPARE(empty.unifiedText(), QStringLiteral("--- a/original\n+++ b/original\n"));
        QCOMPARE(empty.lineDigits, 1);
        QVERIFY(!empty.isPublished());
        QVERIFY(!qelDiffCompareFromRaw(7));
        QVERIFY(!qelDiffCompareFromRaw(-1));
        QCOMPARE(*qelDiffCompareFromRaw(6), QelDiffCompare::automatic);
    }

    // 1,000 × 1,000 cells: the table; every line differs, paired by position.
    void everyLineDiffers()
    {
        const QelDiffResult result = QelDiffResult::compute(numberedLines(1000, "old "), numberedLines(1000, "new "),
                                                            false, false, Granularity::word);
        QCOMPARE(counts(result), QStringLiteral("+1000 -1000 =0 ~1000 +only0 -only0"));
        QCOMPARE(result.pairs.size(), 1000);
        QCOMPARE(result.unified.size(), 2000);
        QCOMPARE(result.pairs[999].a, 1000);
        QCOMPARE(result.pairs[999].b, 1000);
        QCOMPARE(describeParts(result.pairs[5].leftParts), QStringLiteral("{old} 5"));
    }

    // 8,994,001 cells and more than 1,500 edits: all removals, then all insertions.
    void myersLimitDegrades()
    {
        const QString original = "common\n" + numberedLines(2999, "a");
        const QString modified = "common\n" + numberedLines(2999, "b");
        const QList<Edit> script = QelDiffResult::editScript(original, modified, false, false);
        QCOMPARE(script.size(), 1 + 2 * 2999);
        QCOMPARE(script[0], Edit::same(0, 0));
        QCOMPARE(script[1], Edit::remove(1));
        QCOMPARE(script[2999], Edit::remove(2999));
        QCOMPARE(script[3000], Edit::insert(1));
        QCOMPARE(script.last(), Edit::insert(2999));
        const QelDiffResult result = QelDiffResult::compute(original, modified, false, false, Granularity::word);
        QCOMPARE(result.pairs.size(), 3000);
        QCOMPARE(result.pairs[1].a, 2);
        QCOMPARE(result.pairs[1].b, 2);
    }

    void commonEndTrimmedAboveTheCap()
    {
        const QString tail = u'\n' + numberedLines(10, "tail ");
        const QList<Edit> script = QelDiffResult::editScript(numberedLines(2100, "a") + tail,
                                                             numberedLines(2100, "b") + tail, false, false);
        QCOMPARE(script.size(), 2 * 2100 + 10);
        for (int t = 0; t < 10; ++t)
            QCOMPARE(script[2 * 2100 + t], Edit::same(2100 + t, 2100 + t));
    }

    // Inside the bounds both alignments are minimal: as many common lines as the longest
    // common subsequence, every line covered once.
    void randomTextsAgainstTheLCSOracle()
    {
        QRandomGenerator random(47);
        for (int round = 0; round < 300; ++round) {
            const auto randomLines = [&] {
                QStringList lines;
                const int count = random.bounded(0, 14);
                for (int i = 0; i < count; ++i)
                    lines.append(QString(QChar(u'a' + random.bounded(0, 4))));
                return lines;
            };
            const QStringList a = randomLines();
            const QStringList b = randomLines();
            const QString original = a.join(u'\n');
            const QString modified = b.join(u'\n');
            const auto keysOf = [](const QString &text) {
                QList<int> keys;
                for (QStringView line : QStringView(text).split(u'\n'))
                    keys.append(line.isEmpty() ? 0 : line.front().unicode());
                return keys;
            };
            const QList<int> ka = keysOf(original);
            const QList<int> kb = keysOf(modified);
            const qint64 lcs = lcsLength(ka, kb);
            QCOMPARE(checkScript(QelDiffResult::editScript(original, modified, false, false), ka, kb), lcs);
            const auto myers = QelDiffResult::myersEditScript(ka, kb, 0, ka.size(), 0, kb.size(), 1500);
            QVERIFY(myers);
            QCOMPARE(checkScript(*myers, ka, kb), lcs);
            const QelDiffResult result = QelDiffResult::compute(original, modified, false, false, Granularity::word);
            QCOMPARE(result.unchanged, lcs);
            QCOMPARE(result.removed + result.unchanged, ka.size());
            QCOMPARE(result.added + result.unchanged, kb.size());
            QCOMPARE(result.unified.size(), result.display.size());
        }
    }

    // Inside the cell bound the script is exactly the table's, ties included, across texts
    // wider than one 64-line word of the table.
    void tableAlignmentMatchesTheDefinition()
    {
        QRandomGenerator random(4747);
        for (int round = 0; round < 120; ++round) {
            const int alphabet = random.bounded(2, 9);
            const auto randomLines = [&] {
                QStringList lines;
                const int count = random.bounded(0, 220);
                for (int i = 0; i < count; ++i)
                    lines.append(QString(QChar(u'a' + random.bounded(0, alphabet))));
                return lines;
            };
            const QString original = randomLines().join(u'\n');
            const QString modified = randomLines().join(u'\n');
            QList<int> ka;
            QList<int> kb;
            for (QStringView line : QStringView(original).split(u'\n'))
                ka.append(line.isEmpty() ? 0 : line.front().unicode());
            for (QStringView line : QStringView(modified).split(u'\n'))
                kb.append(line.isEmpty() ? 0 : line.front().unicode());
            QCOMPARE(QelDiffResult::editScript(original, modified, false, false), tableWalk(ka, kb));
        }
    }

    void myersGivesUpBeyondItsLimit()
    {
        const QList<int> a{1, 2, 3, 4};
        const QList<int> b{5, 6, 7, 8};
        QVERIFY(!QelDiffResult::myersEditScript(a, b, 0, 4, 0, 4, 7));
        const auto script = QelDiffResult::myersEditScript(a, b, 0, 4, 0, 4, 8);
        QVERIFY(script);
        QCOMPARE(checkScript(*script, a, b), 0);
        QCOMPARE(*QelDiffResult::myersEditScript(a, b, 1, 1, 2, 4, 5), (QList<Edit>{Edit::insert(2), Edit::insert(3)}));
    }

    void cancelledTaskKeepsOnlyTheSources()
    {
        HostPlatform::CancellationToken token;
        token.cancel();
        HostPlatform::CancellationScope scope(token);
        const QelDiffResult result = QelDiffResult::compute(numberedLines(12, "a"), "b", false, false, Granularity::word);
        QVERIFY(result.unified.isEmpty());
        QVERIFY(result.pairs.isEmpty());
        QCOMPARE(result.unchanged, 0);
        QCOMPARE(result.lineDigits, 2);
        QCOMPARE(result.sourceModified, QStringLiteral("b"));
    }
};

class TestQelDiffRefinement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pairing_data()
    {
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("added");
        QTest::addColumn<QString>("expected");
        QTest::addRow("only removed") << 3 << 0 << "0- 1- 2-";
        QTest::addRow("by position") << 51 << 50 << "";
    }

    void pairing()
    {
        QFETCH(int, removed);
        QFETCH(int, added);
        QList<QStringView> removedLines(removed, u"x");
        QList<QStringView> addedLines(added, u"y");
        const auto pairing = QelDiffRefinement::pairChangedLines(removedLines, addedLines);
        QStringList entries;
        for (const auto &[r, a] : pairing)
            entries.append((r ? QString::number(*r) : "-") + (a ? QString::number(*a) : "-"));
        const QString expected = fetched<QString>("expected");
        if (!expected.isEmpty()) {
            QCOMPARE(entries.join(u' '), expected);
            return;
        }
        QCOMPARE(pairing.size(), 51);
        QCOMPARE(entries[49], QStringLiteral("4949"));
        QCOMPARE(entries[50], QStringLiteral("50-"));
    }

    void similarLinesPairUp()
    {
        const QList<QStringView> removed{u"int total = 0;", u"return total;"};
        const QList<QStringView> added{u"// sum", u"int total = 1;", u"return total;"};
        const auto pairing = QelDiffRefinement::pairChangedLines(removed, added);
        QCOMPARE(pairing.size(), 3);
        QCOMPARE(pairing[0], (QelDiffRefinement::PairingEntry{std::nullopt, 0}));
        QCOMPARE(pairing[1], (QelDiffRefinement::PairingEntry{0, 1}));
        QCOMPARE(pairing[2], (QelDiffRefinement::PairingEntry{1, 2}));
    }

    void tokens()
    {
        QCOMPARE(QelDiffRefinement::wordTokens(u"let a = 1").size(), 7);
        QCOMPARE(QelDiffRefinement::wordTokens(u"f(x,  y.z)"),
                 (QList<QStringView>{u"f", u"(", u"x", u",", u"  ", u"y.z", u")"}));
        QVERIFY(QelDiffRefinement::wordTokens(u"").isEmpty());
        QCOMPARE(QelDiffRefinement::characterTokens(QStringView(u"e\u0301x").toString()).size(), 2);
        QCOMPARE(QelDiffRefinement::lineSimilarity(QelDiffRefinement::TokenBag{}, QelDiffRefinement::TokenBag{}), 0.05);
        QCOMPARE(describeParts(QelDiffRefinement::partsFromTokens({}, {}, 0xF6C2BD)), QStringLiteral(" "));
    }

    void refinement_data()
    {
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("added");
        QTest::addColumn<Granularity>("granularity");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addRow("widened space") << "alpha beta" << "gamma delta" << Granularity::word << "{alpha beta}"
                                       << "{gamma delta}";
        QTest::addRow("characters") << "abc" << "abd" << Granularity::character << "ab{c}" << "ab{d}";
        QTest::addRow("empty against text") << "" << "x" << Granularity::word << " " << "{x}";
        QTest::addRow("line") << "" << "x" << Granularity::line << " " << "x";
    }

    void refinement()
    {
        QFETCH(QString, removed);
        QFETCH(QString, added);
        const auto [left, right] = QelDiffRefinement::refinePair(removed, added, fetched<Granularity>("granularity"));
        QCOMPARE(describeParts(left), fetched<QString>("left"));
        QCOMPARE(describeParts(right), fetched<QString>("right"));
        for (const auto &part : left + right)
            QVERIFY(!part.text.isEmpty());
    }

    void singleLines()
    {
        QCOMPARE(describeParts(QelDiffRefinement::singleLineParts(u"gone", Granularity::word, 0xF6C2BD)),
                 QStringLiteral("{gone}"));
        QCOMPARE(describeParts(QelDiffRefinement::singleLineParts(u"gone", Granularity::line, 0xF6C2BD)),
                 QStringLiteral("gone"));
        QCOMPARE(describeParts(QelDiffRefinement::singleLineParts(u"", Granularity::word, 0xF6C2BD)),
                 QStringLiteral(" "));
    }
};

int main(int argc, char **argv)
{
    int status = 0;
    {
        TestQelDiffResult test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        TestQelDiffRefinement test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_QelDiffResult.moc"
