/*
 * Feeds patches to the patch tool's widget through a workbench model and checks what its pages,
 * status, file list, diff and Copy values then show. Parsing results arrive later, so a test sets
 * the text, waits for the result to be published and only then looks at the widget. The chosen
 * page and file live in a state object shared by all the tests, which is why it is reset before
 * each one. Two tests at the end leave out the model and check the diff rows directly.
 */
#include "DesignSystem/NumberedTextView.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/DevOps/QelPatchToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelPatchViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

using namespace DesktopWorkspace;

namespace {

// Text is stored under this tool kind and the output is asked for by it, so both calls must use
// the same one.
constexpr ToolKind tool = ToolKind::gitPatch;

// Builds a one-hunk patch section that replaces every line of a file. With 2 lines the header says
// -1,2 +1,2 and the body is -old 0, +new 0, -old 1, +new 1, so the diff view shows 1 + 2 × 2 = 5
// rows.
QString file(const QString &path, int lines)
{
    QString text = QStringLiteral("diff --git a/%1 b/%1\n--- a/%1\n+++ b/%1\n@@ -1,%2 +1,%2 @@\n").arg(path).arg(lines);
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("-old %1\n+new %1\n").arg(i);
    return text;
}

// Call this straight after setText(): the spy counts only signals sent after it is made, so a
// result published earlier would be missed and the wait would end as false after five seconds.
bool waitForResult(QelPatchToolView &view)
{
    QSignalSpy published(view.result().notifier(), &QelLatestWorkBase::valueChanged);
    return published.wait(5000);
}

QelDevOpsViewState &state()
{
    return QelDevOpsViewState::shared();
}

// Gives an empty string when the widget is null or isn't an empty state, so a wrong page fails the
// comparison instead of crashing the test.
QString title(QWidget *widget)
{
    auto *empty = qobject_cast<QelEmptyState *>(widget);
    return empty ? empty->titleLabel()->text() : QString();
}

} // namespace

class TestQelPatchToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void emptyDraft();
    void filesView();
    void theOutputIsTheWholePatch_data();
    void theOutputIsTheWholePatch();
    void problemShowsRaw();
    void binaryFile();
    void diffRows();
    void diffRowsOutliveTheReport();
};

// Runs before every test function and every data row. The locale is fixed because the expected
// texts are English, and the shared state would otherwise carry one test's view and file into the
// next.
void TestQelPatchToolView::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    state().setPatchView(0);
    state().setPatchFile(0);
}

void TestQelPatchToolView::emptyDraft()
{
    QelWorkbenchModel model;
    QelPatchToolView view(model, state());
    QCOMPARE(view.pages()->currentWidget(), view.emptyPage());
    QCOMPARE(view.status()->text(), QString());
    // No wait is needed here: the view follows a change of the shared state at once, unlike a
    // change of the text.
    state().setPatchView(1);
    QCOMPARE(view.pages()->currentWidget(), view.rawPage());
    QCOMPARE(title(view.summary()->currentWidget()), QStringLiteral("Paste a patch"));
}

void TestQelPatchToolView::filesView()
{
    QelWorkbenchModel model;
    QelPatchToolView view(model, state());
    model.setText(file(QStringLiteral("a.c"), 1) + file(QStringLiteral("b.c"), 2) + file(QStringLiteral("c.c"), 3), tool);
    QVERIFY(waitForResult(view));
    QCOMPARE(view.status()->text(), QStringLiteral("Valid patch"));
    // The three files change 1, 2 and 3 lines, which makes 6 added and 6 removed.
    QCOMPARE(view.status()->facts(), (QStringList{QStringLiteral("3 files"), QStringLiteral("+6 \u22126")}));
    QCOMPARE(view.pages()->currentWidget(), view.filesPage());
    QCOMPARE(view.filesTitle()->text(), QStringLiteral("3 files changed"));
    QCOMPARE(view.fileList()->selected(), 0);
    QCOMPARE(view.diffView()->shownRows().size(), 3);
    // The file's Copy is its own patch, headers included, which git apply takes alone.
    QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(view.diff());
    QCOMPARE(pane->value().value_or(QString()), file(QStringLiteral("a.c"), 1));

    // A remembered index past the end falls back to the first file on screen only. The state keeps
    // 2, so when three files come back the third is selected again, with one header row and six
    // line rows.
    state().setPatchFile(2);
    model.setText(file(QStringLiteral("only.c"), 1), tool);
    QVERIFY(waitForResult(view));
    QCOMPARE(view.filesTitle()->text(), QStringLiteral("1 file changed"));
    QCOMPARE(view.fileList()->selected(), 0);
    QCOMPARE(state().patchFile(), 2);
    model.setText(file(QStringLiteral("a.c"), 1) + file(QStringLiteral("b.c"), 2) + file(QStringLiteral("c.c"), 3), tool);
    QVERIFY(waitForResult(view));
    QCOMPARE(view.fileList()->selected(), 2);
    QCOMPARE(view.diffView()->shownRows().size(), 7);
}

// Copy Output and Save Output give every file of the patch, whichever is selected and in either
// view, so that git apply takes them all; also when the text came without its last line feed.
void TestQelPatchToolView::theOutputIsTheWholePatch_data()
{
    QTest::addColumn<int>("patchView");
    QTest::addColumn<bool>("lastLineFeed");
    QTest::addRow("files view") << 0 << true;
    QTest::addRow("raw view") << 1 << true;
    QTest::addRow("files view, no last line feed") << 0 << false;
    QTest::addRow("raw view, no last line feed") << 1 << false;
}

void TestQelPatchToolView::theOutputIsTheWholePatch()
{
    QFETCH(int, patchView);
    QFETCH(bool, lastLineFeed);
    QelWorkbenchModel model;
    QelPatchToolView view(model, state());
    state().setPatchFile(1);
    state().setPatchView(patchView);
    // The mail header belongs to no file section, so an output put together from the files alone
    // would lose it and fail the comparison.
    const QString patch = u"From 1 Mon Sep 17 00:00:00 2001\nSubject: [PATCH] three files\n\n"_qs
                          + file(QStringLiteral("a.c"), 1) + file(QStringLiteral("b.c"), 2) + file(QStringLiteral("c.c"), 3);
    // Both forms of the text must give the same output: the missing last line feed is put back.
    model.setText(lastLineFeed ? patch : patch.chopped(1), tool);
    QVERIFY(waitForResult(view));
    QCOMPARE(model.shownOutput(tool), patch);
    if (patchView == 1) {
        // The Summary card's own Copy stays the summary.
        QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(view.summary());
        QVERIFY(pane->value().value_or(QString()).contains(u"Subject\tthree files\nFiles\t3\n"_qs));
    } else {
        QCOMPARE(view.fileList()->selected(), 1);
    }

    // The checks above need no git, so they have already run when this skips.
    const QString git = QStandardPaths::findExecutable(u"git"_qs);
    if (git.isEmpty())
        QSKIP("git is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Each file holds the old lines its hunk removes, so b.c is "old 0" and "old 1". The QFile
    // closes at the end of each turn, which puts its bytes on disk before git reads them.
    for (const auto &[path, lines] : {std::pair{u"a.c"_qs, 1}, std::pair{u"b.c"_qs, 2}, std::pair{u"c.c"_qs, 3}}) {
        QFile source(dir.filePath(path));
        QVERIFY(source.open(QIODevice::WriteOnly));
        for (int i = 0; i < lines; ++i)
            source.write(u"old %1\n"_qs.arg(i).toUtf8());
    }
    QFile saved(dir.filePath(u"saved.patch"_qs));
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.write(model.shownOutput(tool)->toUtf8());
    saved.close();
    QProcess apply;
    apply.setWorkingDirectory(dir.path());
    // With -v git names each file it checks on its error output. The exit code alone wouldn't show
    // that all three sections were read.
    apply.start(git, {u"apply"_qs, u"--check"_qs, u"-v"_qs, u"saved.patch"_qs});
    QVERIFY(apply.waitForFinished(30'000));
    const QString said = QString::fromUtf8(apply.readAllStandardError());
    QCOMPARE(apply.exitCode(), 0);
    for (const QString &path : {u"a.c"_qs, u"b.c"_qs, u"c.c"_qs})
        QVERIFY2(said.contains(u"Checking patch "_qs + path), qPrintable(said));
}

void TestQelPatchToolView::problemShowsRaw()
{
    QelWorkbenchModel model;
    QelPatchToolView view(model, state());
    model.setText(QStringLiteral("@@ -1,3 +1,3 @@\n a\n b\nindex 1..2\n"), tool);
    QVERIFY(waitForResult(view));
    // The state still asks for the files view, but a patch that can't be read has no files to
    // show, so the raw page takes over.
    QCOMPARE(view.pages()->currentWidget(), view.rawPage());
    QCOMPARE(view.status()->text(), QStringLiteral("Malformed hunk"));
    QCOMPARE(view.status()->facts(), QStringList{QStringLiteral("Line 4")});
    QCOMPARE(title(view.summary()->currentWidget()), QStringLiteral("Can\u2019t read this patch"));
    QVERIFY(view.inlineError());
    // The view numbers lines from 1: the error sits on line 4, the context lines take no tint.
    QCOMPARE(view.editor()->textView()->lineTints().keys(), QList<int>{4});
    QCOMPARE(view.inlineError()->findChild<QelInlineError *>()->message(),
             QStringLiteral("Line 4: lines in a hunk must start with space, + or \u2212."));

    // Here no single line is at fault, so the line fact and the inline error must both go away.
    model.setText(QStringLiteral("just words"), tool);
    QVERIFY(waitForResult(view));
    QCOMPARE(view.status()->text(), QStringLiteral("Not a patch"));
    QVERIFY(view.status()->facts().isEmpty());
    QVERIFY(!view.inlineError());
}

void TestQelPatchToolView::binaryFile()
{
    QelWorkbenchModel model;
    QelPatchToolView view(model, state());
    const QString patch = QStringLiteral("diff --git a/logo.png b/logo.png\nBinary files a/logo.png and b/logo.png differ\n");
    model.setText(patch, tool);
    QVERIFY(waitForResult(view));
    QCOMPARE(title(view.diff()->currentWidget()), QStringLiteral("Binary file"));
    QCOMPARE(QelEnvironment::find<QelPaneStateKey>(view.diff())->value().value_or(QString()), patch);
}

void TestQelPatchToolView::diffRows()
{
    // Row 0 is the hunk header, so the removed line is row 1 and the additions are rows 2 and 3.
    // An added line has a new number and no old one.
    const auto result = QelPatchEngine::parse(QStringLiteral("@@ -1 +1,2 @@\n-a\n+b\n+c\n"));
    const auto rows = QelPatchDiffView::rows(std::get<QelPatchEngine::Report>(result).files[0]);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].hunk, QStringLiteral("@@ -1 +1,2 @@"));
    QCOMPARE(rows[3].id, 3);
    QCOMPARE(rows[2].line->new_, 1);
    QCOMPARE(rows[2].line->old, std::nullopt);
}

void TestQelPatchToolView::diffRowsOutliveTheReport()
{
    // Built at run time so that the text has a buffer of its own, which fill() below can
    // overwrite. A row still pointing into that buffer would then read as question marks.
    QString text = QString::fromUtf8("@@ -1 +1 @@\n-a\n+b\n");
    QelPatchDiffView diff;
    {
        const auto result = QelPatchEngine::parse(text);
        diff.setFile(std::get<QelPatchEngine::Report>(result).files[0]);
    }
    text.fill(u'?');
    QCOMPARE(diff.shownRows()[1].line->text, u"a");
    QCOMPARE(diff.shownRows()[2].line->text, u"b");
}

// Widgets need a QApplication, which this macro creates when Qt Widgets is in use.
QTEST_MAIN(TestQelPatchToolView)
#include "tst_QelPatchToolView.moc"
