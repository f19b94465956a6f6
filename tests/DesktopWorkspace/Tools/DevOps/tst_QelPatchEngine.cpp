/*
 * Feeds patch texts to the engine's parse() and checks what comes back: either a Report of files,
 * hunks and numbered lines, or a QelDevOpsProblem that says what stopped the reading. Table-driven
 * slots take their rows from the _data slot of the same name, and describe() folds a whole result
 * into one short string so that a row can state it. Further slots check the texts made from a
 * report, path cleaning, number limits, line endings and lifetime. The last one builds a patch of
 * several million characters and checks that order, totals and line numbers hold across it.
 */
#include "DesktopWorkspace/Tools/DevOps/QelPatchEngine.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelPatchEngine;

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot ending in _data is not a test itself: it runs before its namesake, which then runs once per
// row.
class TestQelPatchEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void problems_data();
    void problems();
    void lineNumbers();
    void hunkHeaders_data();
    void hunkHeaders();
    void crlfReadsLikeLf();
    void linesOutliveTheirText();
    void countsSaturate();
    void cleanPath_data();
    void cleanPath();
    void texts();
    void handedOutTextsEndTheirLines_data();
    void handedOutTextsEndTheirLines();
    void mailHeader();
    void longPatchReadsInPieces();
};

namespace {

// One file as "path +added -removed hunks" and its change in brackets, files joined by "; ".
QString describe(const Result &result)
{
    // A problem becomes "! status @line", with 0 when it has no line, so a patch that unexpectedly
    // fails shows its reason in the comparison instead of making std::get throw.
    if (const auto *problem = std::get_if<QelDevOpsProblem>(&result))
        return QStringLiteral("! %1 @%2").arg(problem->status).arg(problem->line.value_or(0));
    QStringList files;
    // An unchanged kind of file has an empty changeText(), so the fifth marker vanishes and leaves
    // no stray space. The arg() calls fill the markers one after another, so a test path must not
    // hold a marker such as %2 itself.
    for (const File &file : std::get<Report>(result).files)
        files << QStringLiteral("%1 +%2 -%3 %4%5")
                     .arg(file.path)
                     .arg(file.added)
                     .arg(file.removed)
                     .arg(file.hunks.size())
                     .arg(changeText(file).isEmpty() ? QString() : QStringLiteral(" [%1]").arg(changeText(file)));
    return files.join(QStringLiteral("; "));
}

// The README hunk starts at -0,0 but names a/README as its old file. Rows built on it expect no
// [new file], so an empty old range alone does not make a file new.
const QString gitTwoFiles = QStringLiteral(
    "diff --git a/src/a.c b/src/a.c\n"
    "index 1111111..2222222 100644\n"
    "--- a/src/a.c\n"
    "+++ b/src/a.c\n"
    "@@ -1,3 +1,3 @@ int main()\n"
    " one\n"
    "-two\n"
    "+deux\n"
    " three\n"
    "diff --git a/README b/README\n"
    "--- a/README\n"
    "+++ b/README\n"
    "@@ -0,0 +1,2 @@\n"
    "+hello\n"
    "+world\n");

} // namespace

void TestQelPatchEngine::parse_data()
{
    // Each row holds a patch and the string describe() must give for it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("files");

    QTest::newRow("git two files") << gitTwoFiles << "src/a.c +1 -1 1; README +2 -0 1";
    // The lone "---" and the diffstat in front must not open a file. The "-- " signature starts
    // with a minus, yet the README hunk has already had its two added lines, so it is not counted
    // and the result stays at -0.
    QTest::newRow("format-patch mail") << QStringLiteral(
        "From 0123456789abcdef Mon Sep 17 00:00:00 2001\n"
        "From: Dev <dev@example.com>\n"
        "Subject: [PATCH] Say hello\n\n"
        "Body line\n---\n README | 2 ++\n 1 file changed, 2 insertions(+)\n\n")
        + gitTwoFiles.mid(gitTwoFiles.indexOf(u"diff --git a/README")) + QStringLiteral("-- \n2.43.0\n\n")
                                       << "README +2 -0 1";
    // The second file has no "diff" line, so its "---" line has to open it once the first hunk is
    // complete. A count left out means 1, and the timestamp after the tab is not part of the path.
    QTest::newRow("diff -u recursive") << QStringLiteral(
        "diff -ru a/x.txt b/x.txt\n"
        "--- a/x.txt\t2024-01-01 10:00:00.000000000 +0100\n"
        "+++ b/x.txt\t2024-01-02 10:00:00.000000000 +0100\n"
        "@@ -1 +1 @@\n-a\n+b\n"
        "--- a/dir/y.txt\t2024-01-01 10:00:00 +0100\n"
        "+++ b/dir/y.txt\t2024-01-02 10:00:00 +0100\n"
        "@@ -1,2 +1 @@\n-a\n b\n") << "x.txt +1 -1 1; dir/y.txt +0 -1 1";
    QTest::newRow("new file from /dev/null") << QStringLiteral("--- /dev/null\n+++ b/new.txt\n@@ -0,0 +1 @@\n+x\n")
                                             << "new.txt +1 -0 1 [new file]";
    // The new side is /dev/null here, so the path has to come from the "---" line.
    QTest::newRow("deleted file keeps its name") << QStringLiteral("--- a/gone.txt\n+++ /dev/null\n@@ -1 +0,0 @@\n-x\n")
                                                 << "gone.txt +0 -1 1 [deleted]";
    QTest::newRow("/dev/null without old path") << QStringLiteral("+++ /dev/null\n@@ -1 +0,0 @@\n-x\n")
                                                << "/dev/null +0 -1 1 [deleted]";
    // The path shown is the new one; the old one appears only in the brackets.
    QTest::newRow("rename with changes") << QStringLiteral(
        "diff --git a/src/old.c b/src/new.c\nsimilarity index 90%\nrename from src/old.c\nrename to src/new.c\n"
        "--- a/src/old.c\n+++ b/src/new.c\n@@ -1 +1 @@\n-a\n+b\n") << "src/new.c +1 -1 1 [renamed from src/old.c]";
    // git counts a rename, a new mode and an empty new file as changed files, with no hunk.
    QTest::newRow("pure rename kept") << QStringLiteral(
        "diff --git a/old.c b/new.c\nsimilarity index 100%\nrename from old.c\nrename to new.c\n") + gitTwoFiles
                                      << "new.c +0 -0 0 [renamed from old.c]; src/a.c +1 -1 1; README +2 -0 1";
    QTest::newRow("only a rename") << QStringLiteral("diff --git a/a b/b\nrename from a\nrename to b\n")
                                   << "b +0 -0 0 [renamed from a]";
    QTest::newRow("mode change") << QStringLiteral("diff --git a/run.sh b/run.sh\nold mode 100644\nnew mode 100755\n")
                                 << "run.sh +0 -0 0 [mode 100644 \u2192 100755]";
    QTest::newRow("empty new file") << QStringLiteral(
        "diff --git a/empty b/empty\nnew file mode 100644\nindex 0000000..e69de29\n") << "empty +0 -0 0 [new file]";
    QTest::newRow("deleted with content") << QStringLiteral(
        "diff --git a/old.txt b/old.txt\ndeleted file mode 100644\n--- a/old.txt\n+++ /dev/null\n@@ -1 +0,0 @@\n-x\n")
                                          << "old.txt +0 -1 1 [deleted]";
    // The escapes are octal bytes: \303\274 is C3 BC, the UTF-8 form of one letter, so they must
    // be decoded together and not one character each.
    QTest::newRow("git-quoted name") << QStringLiteral(
        "diff --git \"a/\\303\\274ber.txt\" \"b/\\303\\274ber.txt\"\nnew file mode 100644\n--- /dev/null\n"
        "+++ \"b/\\303\\274ber.txt\"\n@@ -0,0 +1 @@\n+x\n") << "\u00fcber.txt +1 -0 1 [new file]";
    QTest::newRow("binary files line") << QStringLiteral(
        "diff --git a/logo.png b/logo.png\nindex 1..2 100644\nBinary files a/logo.png and b/logo.png differ\n")
                                       << "logo.png +0 -0 0 [binary]";
    // The encoded data after "literal" belongs to no hunk, so all counts stay at 0.
    QTest::newRow("git binary patch") << QStringLiteral(
        "diff --git a/logo.png b/logo.png\nGIT binary patch\nliteral 5\nMcmZ?wbhEHbKR\n\nliteral 0\nHcmV?d00001\n\n")
                                      << "logo.png +0 -0 0 [binary]";
    // The two header lines name different files on purpose: the expected path is the one from
    // "+++", not the one from "diff --git".
    QTest::newRow("quoted path") << QStringLiteral(
        "diff --git \"a/my file\" \"b/my file\"\n--- \"a/my file\"\n+++ \"b/my \\303\\251file\"\n@@ -1 +1 @@\n-a\n+b\n")
                                 << "my \u00e9file +1 -1 1";
    // The first marker stands between -a and +b while the hunk still waits for its new line. It
    // must neither count for a side nor end the hunk.
    QTest::newRow("no-newline markers") << QStringLiteral(
        "--- a/f\n+++ b/f\n@@ -1 +1 @@\n-a\n\\ No newline at end of file\n+b\n\\ No newline at end of file\n")
                                        << "f +1 -1 1";
    // With no file header at all, the hunk goes to a file named "patch".
    QTest::newRow("header without file") << QStringLiteral("@@ -1 +1 @@\n-a\n+b\n") << "patch +1 -1 1";
    // The lines a and b use up 2 and 2, so the hunk is full and "+d" adds nothing.
    QTest::newRow("lines past the hunk are ignored") << QStringLiteral("@@ -1,2 +1,2 @@\n a\n b\n c\n+d\n")
                                                     << "patch +0 -0 1";
    // Some tools strip the trailing space of a blank context line. If the empty line were not
    // counted, the hunk would have only 2 of its 3 lines and be reported as short.
    QTest::newRow("empty line is context") << QStringLiteral("@@ -1,3 +1,3 @@\n a\n\n c\n") << "patch +0 -0 1";
    // A header with three @ signs opens no hunk, and its file is left out altogether. Reading must
    // pick up again at the next "diff --git" line.
    QTest::newRow("combined diff dropped") << QStringLiteral(
        "diff --cc f.c\n@@@ -1,1 -1,1 +1,1 @@@\n- a\n -b\n++c\n") + gitTwoFiles.left(gitTwoFiles.indexOf(u"diff --git a/README"))
                                           << "src/a.c +1 -1 1";
    // A hunk whose counts ran below zero keeps later headers from opening a file.
    QTest::newRow("overrun hunk swallows headers") << QStringLiteral(
        "--- a/f\n+++ b/f\n@@ -1 +1,2 @@\n-a\n-b\n+c\n+d\n--- a/g\n+++ b/g\n@@ -1 +1 @@\n-x\n+y\n")
                                                   << "f +3 -3 2";
}

void TestQelPatchEngine::parse()
{
    // The slot has the same name as the function it tests and hides it inside the class, so the
    // call must be qualified with the namespace. The same goes for cleanPath() further down.
    QFETCH(QString, text);
    QFETCH(QString, files);
    QCOMPARE(describe(QelPatchEngine::parse(text)), files);
}

void TestQelPatchEngine::problems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QelDevOpsProblem>("problem");

    const QString title = QStringLiteral("Can\u2019t read this patch");
    // Empty and blank texts share this problem. It has no line and no inline text because there is
    // no place in the text to point at.
    const QelDevOpsProblem none{QStringLiteral("No changes found"),
                                QStringLiteral("Paste a unified diff from git diff, git format-patch or diff -u."),
                                QStringLiteral("Not a patch"), std::nullopt, std::nullopt};
    QTest::newRow("empty") << QString() << none;
    QTest::newRow("blank") << QStringLiteral("  \n\n \n") << none;
    // The line named is the one that interrupts the hunk, not the hunk's own header: header 1, a
    // 2, b 3, next header 4.
    QTest::newRow("next hunk too early")
        << QStringLiteral("@@ -1,3 +1,3 @@\n a\n b\n@@ -9 +9 @@\n")
        << QelDevOpsProblem{title, QStringLiteral("Fix line 4 to see the files."), QStringLiteral("Hunk too short"), 4,
                            QStringLiteral("Line 4: the hunk above has fewer lines than its header says.")};
    QTest::newRow("next file too early")
        << QStringLiteral("@@ -1,3 +1,3 @@\n a\ndiff --git a/x b/x\n")
        << QelDevOpsProblem{title, QStringLiteral("Fix line 3 to see the files."), QStringLiteral("Hunk too short"), 3,
                            QStringLiteral("Line 3: the hunk above has fewer lines than its header says.")};
    // Two of three lines are read when "index" arrives. The hunk still expects a line, so the
    // wrong first letter is a fault here, while the same line between files is skipped.
    QTest::newRow("malformed line")
        << QStringLiteral("@@ -1,3 +1,3 @@\n a\n b\nindex 1..2\n")
        << QelDevOpsProblem{title, QStringLiteral("Fix line 4 to see the files."), QStringLiteral("Malformed hunk"), 4,
                            QStringLiteral("Line 4: lines in a hunk must start with space, + or \u2212.")};
    QTest::newRow("last hunk short, final LF")
        << QStringLiteral("@@ -1,3 +1,3 @@\n a\n b\n")
        << QelDevOpsProblem{title, QStringLiteral("The last hunk ends early. Fix line 4 to see the files."),
                            QStringLiteral("Hunk too short"), 4,
                            QStringLiteral("Line 4: the hunk has fewer lines than its header says.")};
    QTest::newRow("last hunk short, no final LF")
        << QStringLiteral("@@ -1,3 +1,3 @@\n a\n b")
        << QelDevOpsProblem{title, QStringLiteral("The last hunk ends early. Fix line 3 to see the files."),
                            QStringLiteral("Hunk too short"), 3,
                            QStringLiteral("Line 3: the hunk has fewer lines than its header says.")};
}

void TestQelPatchEngine::problems()
{
    QFETCH(QString, text);
    QFETCH(QelDevOpsProblem, problem);
    const Result result = QelPatchEngine::parse(text);
    // A failed QVERIFY leaves the slot, so the std::get below cannot throw.
    QVERIFY(std::holds_alternative<QelDevOpsProblem>(result));
    QCOMPARE(std::get<QelDevOpsProblem>(result), problem);
}

void TestQelPatchEngine::lineNumbers()
{
    using L = Line;
    const Result result = QelPatchEngine::parse(QStringLiteral("@@ -5 +7 @@\n-a\n+b\n@@ -0,0 +1,2 @@\n+x\n+y\n"));
    const File &file = std::get<Report>(result).files.first();
    QCOMPARE(file.hunks[0].lines, (QList<L>{{Kind::removed, 5, std::nullopt, u"a"}, {Kind::added, std::nullopt, 7, u"b"}}));
    QCOMPARE(file.hunks[1].lines, (QList<L>{{Kind::added, std::nullopt, 1, u"x"}, {Kind::added, std::nullopt, 2, u"y"}}));
    QCOMPARE(file.added, 3);
    // The empty line moves both counters on like other context: it is second after starts 1 and 4,
    // so it reads 2 and 5, with empty text.
    const Result blank = QelPatchEngine::parse(QStringLiteral("@@ -1,3 +4,3 @@\n a\n\n c\n"));
    QCOMPARE(std::get<Report>(blank).files[0].hunks[0].lines[1], (L{Kind::context, 2, 5, u""}));
}

void TestQelPatchEngine::linesOutliveTheirText()
{
    // The editor's text is edited in place and the report dropped while a file is still shown.
    QString text = QString::fromUtf8("@@ -1,2 +1,2 @@\n-old\n+new\n keep\n");
    std::optional<Result> result = QelPatchEngine::parse(text);
    // This has to be a copy, since the result that owns the original is destroyed on the next
    // line.
    const File file = std::get<Report>(*result).files[0];
    result.reset();
    // Overwriting comes before clearing, so that a line still looking at the old characters would
    // show question marks.
    text.fill(u'?');
    text.clear();
    QCOMPARE(hunkText(file.hunks), QStringLiteral("@@ -1,2 +1,2 @@\n-old\n+new\n keep"));
}

void TestQelPatchEngine::hunkHeaders_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("reading"); // lines of the first hunk, then its first line's numbers
    // The reading has the form "lines old/new". A count left out means 1, so only one of the four
    // lines in the body is taken.
    QTest::newRow("counts left out") << "@@ -5 +7 @@" << "1 5/7";
    // The sides differ: after two context lines the old side is used up but the new one still
    // wants a third. The hunk stays open until neither side is waiting, which gives 3 lines.
    QTest::newRow("counts and section") << "@@ -5,2 +7,3 @@ int main()" << "3 5/7";
    // Numbers are decimal despite the leading zeros: 010 is 10, not octal 8.
    QTest::newRow("leading zeros") << "@@ -007,2 +010,2 @@" << "2 7/10";
    // A start too large for 64 bits does not reject the header; that side counts from 0.
    QTest::newRow("start past 64 bits") << "@@ -99999999999999999999,2 +1,2 @@" << "2 0/1";
    // The oversized count must not be taken as a huge one, or the four body lines would leave the
    // hunk short and give a problem. The two lines wanted by the new side decide.
    QTest::newRow("count past 64 bits") << "@@ -1,99999999999999999999 +1,2 @@" << "2 1/1";
    QTest::newRow("comma without count") << "@@ -1, +1 @@" << "none";
    QTest::newRow("count then letter") << "@@ -1,2x +1 @@" << "none";
    QTest::newRow("no space before @@") << "@@ -1 +1@@" << "none";
    QTest::newRow("no digits") << "@@ - +1 @@" << "none";
    QTest::newRow("tab in section") << "@@ -1 +1 @@\tx" << "1 1/1";
    // Characters that act as line breaks spoil a header when more text follows them, but are
    // accepted at its end. The rows below try this with form feed, vertical tab, line separator
    // and next line; a tab is harmless in either place.
    QTest::newRow("carriage return inside") << "@@ -1 +1 @@ a\rb" << "none";
    QTest::newRow("carriage return at the end") << "@@ -1 +1 @@ a\r\r" << "1 1/1";
    QTest::newRow("form feed inside") << "@@ -1 +1 @@ a\fb" << "none";
    QTest::newRow("vertical tab at the end") << "@@ -1 +1 @@ a\v" << "1 1/1";
    QTest::newRow("accented section") << "@@ -3 +4 @@ caf\u00e9" << "1 3/4";
    QTest::newRow("line separator inside") << "@@ -1 +1 @@ a\u2028b" << "none";
    QTest::newRow("line separator at the end") << "@@ -1 +1 @@ a\u2028" << "1 1/1";
    QTest::newRow("next line inside") << "@@ -1 +1 @@ a\u0085b" << "none";
    // The header is accepted with a digit that is not ASCII, but the digit does not convert, so
    // the old side counts from 0.
    QTest::newRow("arabic digit") << "@@ -\u0661,2 +1,2 @@" << "2 0/1";
}

void TestQelPatchEngine::hunkHeaders()
{
    QFETCH(QString, header);
    QFETCH(QString, reading);
    // The four context lines are enough for the largest readable count in the rows, which is 3.
    // Lines left over are ignored, so one body serves all the headers.
    const Result result = QelPatchEngine::parse(header + QStringLiteral("\n a\n b\n c\n d\n"));
    // This stays when parse() gives a problem: a rejected header opens no hunk, and the text then
    // holds no changes.
    QString read = QStringLiteral("none");
    if (const auto *report = std::get_if<Report>(&result)) {
        // The body has only context lines, which carry both numbers, so both optionals can be
        // dereferenced.
        const Hunk &hunk = report->files[0].hunks[0];
        read = QStringLiteral("%1 %2/%3").arg(hunk.lines.size()).arg(*hunk.lines[0].old).arg(*hunk.lines[0].new_);
    }
    QCOMPARE(read, reading);
}

void TestQelPatchEngine::crlfReadsLikeLf()
{
    QString crlf = gitTwoFiles;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    const Result result = QelPatchEngine::parse(crlf);
    // The results are compared whole, so paths, section texts and line texts must all come out
    // without the carriage return.
    QCOMPARE(result, QelPatchEngine::parse(gitTwoFiles));
    QVERIFY(!hunkText(std::get<Report>(result).files[0].hunks).contains(u'\r'));
}

void TestQelPatchEngine::countsSaturate()
{
    // The old start is already the largest qint64. Stepping to the second line would overflow,
    // which is undefined for signed numbers, so the hunk needs two lines to test the limit.
    const Result result = QelPatchEngine::parse(
        QStringLiteral("@@ -9223372036854775807,2 +99999999999999999999,2 @@\n a\n b\n"));
    const QList<Line> &lines = std::get<Report>(result).files[0].hunks[0].lines;
    // The old side stops at the limit; the new start does not read as a number and counts from 0.
    QCOMPARE(lines[1].old, std::numeric_limits<qint64>::max());
    QCOMPARE(lines[1].new_, 1);
}

void TestQelPatchEngine::cleanPath_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("path");
    // Only the tab ends the name. The space before it belongs to the path and is kept.
    QTest::newRow("timestamp") << "a/x y.txt \t2024-01-01" << "x y.txt ";
    // The order matters: the cut at a real tab comes before the escapes are decoded, or this name
    // would end at its own tab. The prefix can be removed only once the quotes are gone, and only
    // one prefix goes.
    QTest::newRow("quotes then prefix") << "\"b/a\\tb\"" << "a\tb";
    QTest::newRow("octal escapes are UTF-8") << "\"a/caf\\303\\251 \\\"x\\\"\"" << "caf\u00e9 \"x\"";
    // One character is both the first and the last quote here, so it must not be treated as a
    // quoted pair.
    QTest::newRow("lone quote") << "\"" << "\"";
    QTest::newRow("dev null") << "/dev/null" << "/dev/null";
    QTest::newRow("no prefix") << "c/x" << "c/x";
}

void TestQelPatchEngine::cleanPath()
{
    QFETCH(QString, header);
    QFETCH(QString, path);
    QCOMPARE(QelPatchEngine::cleanPath(header), path);
}

void TestQelPatchEngine::texts()
{
    const Result result = QelPatchEngine::parse(
        QStringLiteral("--- a/f\n+++ b/f\n@@ -1 +1,3 @@ sect\n a\n+b\n+c\n@@ -9 +10 @@\n-x\n+y\n"));
    const Report &report = std::get<Report>(result);
    // Added counts b, c and y over both hunks, removed only x. The minus sign is U+2212, not a
    // hyphen, and a tab parts label from value.
    QCOMPARE(summaryText(report), QStringLiteral("Files\t1\nAdded\t+3 lines\nRemoved\t\u22121 lines\nHunks\t2"));
    // hunkText() writes just the hunks it is given and puts no line feed after the last line.
    QCOMPARE(hunkText(report.files[0].hunks.mid(1)), QStringLiteral("@@ -9 +10 @@\n-x\n+y"));
    QCOMPARE(hunkText(report.files[0].hunks), QStringLiteral("@@ -1 +1,3 @@ sect\n a\n+b\n+c\n@@ -9 +10 @@\n-x\n+y"));
    QCOMPARE(hunkText({}), QString());
}

// What the screen hands to git ends its last line as the text's lines end, and closes a binary
// patch's last hunk with its empty line, which git otherwise skips while reporting success.
void TestQelPatchEngine::handedOutTextsEndTheirLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("output"); // the whole patch handed out, and its only file's patch
    const QString edit = QStringLiteral("diff --git a/f b/f\n--- a/f\n+++ b/f\n@@ -1 +1 @@\n-a\n+b\n");
    QTest::newRow("ended") << edit << edit;
    QTest::newRow("last line feed lost") << edit.chopped(1) << edit;
    // Both characters of the last line end are cut off, and both must come back: a bare line feed
    // would leave the text with mixed endings.
    QTest::newRow("CR LF") << QString(edit).replace(u"\n"_qs, u"\r\n"_qs).chopped(2)
                           << QString(edit).replace(u"\n"_qs, u"\r\n"_qs);
    // The note speaks of the patched file's last line. The note's own line in the patch still has
    // to end with a line feed.
    const QString noFinalFeed = edit + QStringLiteral("\\ No newline at end of file\n");
    QTest::newRow("no newline note") << noFinalFeed.chopped(1) << noFinalFeed;
    const QString binary = QStringLiteral("diff --git a/x.bin b/x.bin\nnew file mode 100644\n"
                                          "index 0000000..00c6b19\nGIT binary patch\nliteral 9\n"
                                          "Qcmd;Lu%Pg+HUmBE00#mE\n\nliteral 0\nHcmV?d00001\n\n");
    QTest::newRow("binary ended") << binary << binary;
    // One character less removes the empty line, two remove the line feed of the data line as
    // well. Both must be filled up to the same complete text.
    QTest::newRow("binary without its empty line") << binary.chopped(1) << binary;
    QTest::newRow("binary without line feeds") << binary.chopped(2) << binary;
    // The binary hunk is already closed here, so only the signature's own line feed is missing and
    // no further empty line may be added.
    const QString mailed = binary + QStringLiteral("-- \n2.39.5");
    QTest::newRow("binary then a signature") << mailed << mailed + u"\n"_qs;
}

void TestQelPatchEngine::handedOutTextsEndTheirLines()
{
    QFETCH(QString, text);
    QFETCH(QString, output);
    QCOMPARE(outputText(text), output);
    const Report report = std::get<Report>(QelPatchEngine::parse(text));
    // Guards the files[0] below.
    QCOMPARE(report.files.size(), 1);
    // The signature belongs to the mail and not to a file, so the file's patch must stop in front
    // of it, while the whole output keeps it.
    const qsizetype signature = output.indexOf(u"-- \n"_qs);
    QCOMPARE(patchText(report.files[0]), signature < 0 ? output : output.first(signature));
}

// A patch git format-patch mailed names its author and subject as git am reads them (git
// mailinfo gives "Jürgen Müller", "jm@example.com" and "Menü anzeigen" for this one).
void TestQelPatchEngine::mailHeader()
{
    // The headers use the Q encoding of MIME: =C3=BC are the two UTF-8 bytes of one letter and =20
    // is a space. The [PATCH] tag is not part of the subject.
    const QString mail = QStringLiteral(
        "From 3f2a1b0c9d8e7f6a5b4c3d2e1f0a9b8c7d6e5f4a Mon Sep 17 00:00:00 2001\n"
        "From: =?UTF-8?q?J=C3=BCrgen=20M=C3=BCller?= <jm@example.com>\n"
        "Date: Tue, 29 Dec 2026 10:00:00 +0100\n"
        "Subject: [PATCH] =?UTF-8?q?Men=C3=BC=20anzeigen?=\n\n---\n a.txt | 1 +\n\n"
        "diff --git a/a.txt b/a.txt\nindex e69de29..d00491f 100644\n--- a/a.txt\n+++ b/a.txt\n@@ -0,0 +1 @@\n+x\n-- \n2.39.2\n");
    const Report report = std::get<Report>(QelPatchEngine::parse(mail));
    QCOMPARE(report.commit, (QelMailHeader::Commit{QStringLiteral("J\u00fcrgen M\u00fcller <jm@example.com>"),
                                                   QStringLiteral("Men\u00fc anzeigen")}));
    // Author and subject come first, and only for a mail. The word "lines" does not change for 1,
    // and 0 removed keeps its minus sign.
    QCOMPARE(summaryText(report), QStringLiteral("Author\tJ\u00fcrgen M\u00fcller <jm@example.com>\nSubject\tMen\u00fc anzeigen\n"
                                                 "Files\t1\nAdded\t+1 lines\nRemoved\t\u22120 lines\nHunks\t1"));
    // A diff is no mail: it has neither.
    QCOMPARE(std::get<Report>(QelPatchEngine::parse(mail.sliced(mail.indexOf(u"diff --git")))).commit, std::nullopt);
}

void TestQelPatchEngine::longPatchReadsInPieces()
{
    // Long enough to be read in pieces on several threads; the result is the one reading's.
    constexpr int files = 5000;
    QStringList sections;
    for (int f = 0; f < files; ++f) {
        // Every %1 in the string is filled by the one arg() call. Each section has 4 header lines
        // and 20 body lines, about 857 characters, so 5000 of them come to roughly 4.28 million.
        QString section = QStringLiteral("diff --git a/f%1.c b/f%1.c\n--- a/f%1.c\n+++ b/f%1.c\n@@ -1,10 +1,10 @@\n").arg(f);
        for (int i = 0; i < 10; ++i)
            section += QStringLiteral("-old line %1 of a long enough file body\n+new line %1 of a long enough file body\n").arg(i);
        sections << section;
    }
    const QString text = sections.join(QString());
    // Keeps the test honest: if the sections were made shorter, it would otherwise go on passing
    // on a patch too small for its purpose.
    QVERIFY(text.size() > 4'000'000);
    const Result whole = QelPatchEngine::parse(text);
    QVERIFY2(std::holds_alternative<Report>(whole), qPrintable(describe(whole)));
    const Report &report = std::get<Report>(whole);
    QCOMPARE(report.files.size(), files);
    QCOMPARE(report.added(), 10 * files);
    // The last file must still be last, so the order of the text has to survive the reading in
    // pieces.
    QCOMPARE(report.files[4999].path, QStringLiteral("f4999.c"));
    // Removed and added lines alternate, so index 19 is the tenth added line, with new number 10.
    QCOMPARE(report.files[2500].hunks[0].lines[19].new_, 10);

    // A fault far in: its line counts from the top of the text.
    const int linesPerFile = 24;
    QStringList broken = sections;
    broken[4200].replace(QStringLiteral("-old line 3 "), QStringLiteral("?old line 3 "));
    const Result fault = QelPatchEngine::parse(broken.join(QString()));
    QVERIFY2(std::holds_alternative<QelDevOpsProblem>(fault), "a report");
    const int line = 4200 * linesPerFile + 11; // the fourth removed line of the file
    QCOMPARE(std::get<QelDevOpsProblem>(fault).line, line);
    QCOMPARE(std::get<QelDevOpsProblem>(fault).inlineFact,
             QStringLiteral("Line %1: lines in a hunk must start with space, + or \u2212.").arg(line));
    QCOMPARE(std::get<QelDevOpsProblem>(fault).detail, QStringLiteral("Fix line %1 to see the files.").arg(line));

    // A deletion far in that names no old path takes the one read last, pieces before it.
    QStringList deleted = sections;
    // The hunk is complete, so the files after it read normally and this one keeps index 4800. The
    // "---" line read last is the one of f4799.c; with none before it, the path would be
    // /dev/null, as in the parse() rows.
    deleted[4800] = QStringLiteral("diff --git a/gone.c b/gone.c\n+++ /dev/null\n@@ -1 +0,0 @@\n-x\n");
    const Result fallback = QelPatchEngine::parse(deleted.join(QString()));
    QVERIFY2(std::holds_alternative<Report>(fallback), qPrintable(describe(fallback).left(200)));
    QCOMPARE(std::get<Report>(fallback).files[4800].path, QStringLiteral("f4799.c"));

    // The last hunk one line short: the line past the text's end.
    const Result shortEnd = QelPatchEngine::parse(text.chopped(QStringLiteral("+new line 9 of a long enough file body\n").size()));
    QVERIFY2(std::holds_alternative<QelDevOpsProblem>(shortEnd), "a report");
    QCOMPARE(std::get<QelDevOpsProblem>(shortEnd).line, files * linesPerFile);
}

// Supplies main(). The moc file has to be included below because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestQelPatchEngine)
#include "tst_QelPatchEngine.moc"
