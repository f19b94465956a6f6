// Widget tests of the diff screen on a plain local fixture; they move to the feature-screen
// host's tests once it lands.
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/EmptyState.h"
#include "DesignSystem/ToolBadge.h"
#include "DesignSystem/ToolPrimaryAction.h"
#include "DesignSystem/ToolSecondaryAction.h"
#include "DesignSystem/ToolSegmented.h"
#include "DesignSystem/ToolStatus.h"
#include "DiffFeature/Tool/DiffChangesView.h"
#include "DiffFeature/Tool/DiffInputPane.h"
#include "DiffFeature/Tool/DiffPalette.h"
#include "DiffFeature/Tool/DiffSplitView.h"
#include "DiffFeature/Tool/DiffToolState.h"
#include "DiffFeature/Tool/DiffToolView.h"
#include "DiffFeature/Tool/DiffUnifiedView.h"
#include "DesignSystem/NumberedTextView.h"
#include "NativeEditor/CodeEditor.h"
#include "NativeEditor/SplitCodeComparison.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QProgressBar>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using namespace DiffFeature;

namespace {

// The host's part: the state and both texts, and the screen over them.
struct Fixture
{
    // The view is built on a reference to the state, so the state must be declared first: it is
    // then made before the view and destroyed after it.
    DiffToolState state;
    DiffToolView view;

    Fixture(const QString &a = {}, const QString &b = {}) : view(state, a, b)
    {
        // The window is shown because isVisible() stays false for the children of a hidden one.
        // The width of 1,100 matters to the tests of wrapped rows.
        view.resize(1100, 700);
        view.show();
    }

    void compareAndWait()
    {
        view.compare();
        // If the wait times out, the macro returns from this helper only; the test counts as
        // failed, but the code that called the helper goes on.
        QTRY_VERIFY(!state.isComparing());
    }
};

// Each line ends in a line break, so the text has an empty line after its last numbered one.
QString manyLines(int count, const QString &tag)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += tag + QString::number(i) + u'\n';
    return text;
}

} // namespace

class tst_DiffToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyEditorsCompareNothing();
    void placeholderFollowsText();
    void badgesCountLines();
    void editKeepsTextsAndMode();
    void typingCancelsComparison();
    void replacedTextDropsResult();
    void displaySwitchKeepsBadges();
    void largeInputNoticeOnlyWithResult();
    void wrapReachesEveryView();
    void changesViewCountersAndEmptyState();
    void changeRowsFollowWrap();
    void unifiedRowsFollowWrap();
    void unifiedRowsAndCopy();
    void unifiedHighlights();
    void splitColumnWidth_data();
    void splitColumnWidth();
    void screenshots();
};

void tst_DiffToolView::emptyEditorsCompareNothing()
{
    Fixture f;
    QVERIFY(f.view.leftPane()->placeholder()->isVisible());
    QVERIFY(f.view.rightPane()->placeholder()->isVisible());
    QCOMPARE(f.view.leftPane()->placeholder()->text(), u"Paste or type text to compare"_qs);
    QCOMPARE(f.view.leftPane()->editor()->accessibleName(), u"Diff input A"_qs);
    QCOMPARE(f.view.rightPane()->editor()->accessibleName(), u"Diff input B"_qs);
    // With both editors empty no comparison starts, so the input row stays and none of the
    // result's controls appear.
    f.view.compare();
    QVERIFY(!f.state.isComparing());
    QVERIFY(!f.view.hasResult());
    QVERIFY(!f.view.addedBadge()->isVisible());
    QVERIFY(!f.view.errorStatus()->isVisible());
    QVERIFY(!f.view.editAction()->isVisible());
    QCOMPARE(f.view.currentContent(), f.view.inputRow());
    QCOMPARE(f.view.wrapToggle()->objectName(), u"diff.wordWrap"_qs);
    QCOMPARE(f.view.wrapToggle()->toolTip(), u"Wrap long lines in editors and comparison views"_qs);
    QCOMPARE(f.view.displayPicker()->label(), u"Display"_qs);
    QCOMPARE(f.view.displayPicker()->options().size(), 3);
    QCOMPARE(f.view.displayPicker()->options()[0].title, u"Changes"_qs);
}

void tst_DiffToolView::placeholderFollowsText()
{
    Fixture f;
    f.view.setLeft(u" "_qs);
    QVERIFY(!f.view.leftPane()->placeholder()->isVisible()); // white space is text
    QVERIFY(f.view.rightPane()->placeholder()->isVisible());
    f.view.setLeft(QString());
    QVERIFY(f.view.leftPane()->placeholder()->isVisible());
}

void tst_DiffToolView::badgesCountLines()
{
    Fixture f(u"a"_qs, u"a\nb"_qs);
    f.view.compare();
    // No events are handled between compare() and the QTRY_VERIFY below, so the busy state is
    // still on screen even if the pool has already finished this tiny comparison.
    QCOMPARE(f.view.primaryTitle(), u"Comparing\u2026"_qs);
    QVERIFY(!f.view.compareAction()->isEnabled());
    QVERIFY(f.view.progress()->isVisible());
    QTRY_VERIFY(f.view.hasResult());
    QCOMPARE(f.view.addedBadgeText(), u"+1 lines"_qs);
    // The sign is U+2212, the real minus sign, not a hyphen. The noun stays "lines" even for a
    // count of one.
    QCOMPARE(f.view.removedBadgeText(), u"\u22120 lines"_qs);
    QCOMPARE(f.view.addedBadge()->text(), u"+1 lines"_qs);
    QCOMPARE(f.view.removedBadge()->tone(), DesignSystem::ToolBadge::Tone::danger);
    QVERIFY(f.view.addedBadge()->isVisible());
    QVERIFY(f.view.editAction()->isVisible());
    QVERIFY(!f.view.progress()->isVisible());
    QCOMPARE(f.view.primaryTitle(), u"Compare"_qs);
    QCOMPARE(f.view.currentContent(), f.view.splitView());
}

void tst_DiffToolView::editKeepsTextsAndMode()
{
    Fixture f(u"x\ny"_qs, u"x\nz"_qs);
    f.state.setDisplayMode(DisplayMode::unified);
    f.compareAndWait();
    QCOMPARE(f.view.currentContent(), f.view.unifiedView());
    // Kept so that the badge of the second comparison can be checked against the first one.
    const QString added = f.view.addedBadgeText();
    // Editing goes back to the input row but leaves both texts and the chosen display mode alone,
    // so comparing again must lead to the same counts.
    f.view.edit();
    QCOMPARE(f.view.currentContent(), f.view.inputRow());
    QCOMPARE(f.view.leftPane()->editor()->text(), u"x\ny"_qs);
    QCOMPARE(f.view.rightPane()->editor()->text(), u"x\nz"_qs);
    QCOMPARE(f.state.displayMode(), DisplayMode::unified);
    f.compareAndWait();
    QCOMPARE(f.view.addedBadgeText(), added);
    QCOMPARE(f.view.removedBadgeText(), u"\u22121 lines"_qs);
}

void tst_DiffToolView::typingCancelsComparison()
{
    // The texts are this long so that the comparison is still running when the key arrives.
    Fixture f(manyLines(300000, u"a"_qs), manyLines(300000, u"b"_qs));
    QSignalSpy errors(&f.state, &DiffToolState::errorMessageChanged);
    f.view.compare();
    QVERIFY(f.state.isComparing());
    f.view.leftPane()->editor()->setFocus();
    // The key goes to the text view inside the editor, which is the widget that takes typing. The
    // click is handled before the call returns, so the next checks see its effect at once.
    QTest::keyClick(f.view.leftPane()->editor()->textView(), Qt::Key_Q);
    QVERIFY(f.view.left().contains(u'q'));
    QVERIFY(!f.state.isComparing());
    QVERIFY(f.view.compareAction()->isEnabled());
    QCOMPARE(f.view.primaryTitle(), u"Compare"_qs);
    // Waiting for the pool and then handling events gives a late result its chance to show up;
    // none may, and the cancelled run must not count as an error either.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(!f.view.hasResult());
    QCOMPARE(errors.size(), 0);
}

void tst_DiffToolView::replacedTextDropsResult()
{
    Fixture f(u"one"_qs, u"two"_qs);
    f.compareAndWait();
    QVERIFY(f.view.hasResult());
    // New text makes the shown result stale, so the view drops it, clears the sources and returns
    // to the input row without being asked to edit.
    f.view.setRight(u"three"_qs);
    QVERIFY(!f.view.hasResult());
    QCOMPARE(f.view.currentContent(), f.view.inputRow());
    QCOMPARE(f.view.rightPane()->editor()->text(), u"three"_qs);
    QVERIFY(!f.state.sources());
}

void tst_DiffToolView::displaySwitchKeepsBadges()
{
    Fixture f(u"a\nb"_qs, u"a\nc"_qs);
    f.compareAndWait();
    const qint64 revision = f.state.revision();
    // The segments stand in the order Changes, Split, Unified. Split is the mode at the start, so
    // clicking the first and the last one causes two real switches.
    const QList<QAbstractButton *> segments = f.view.displayPicker()->segments();
    QTest::mouseClick(segments[0], Qt::LeftButton);
    QCOMPARE(f.state.displayMode(), DisplayMode::changes);
    QCOMPARE(f.view.currentContent(), f.view.changesView());
    QTest::mouseClick(segments[2], Qt::LeftButton);
    QCOMPARE(f.view.currentContent(), f.view.unifiedView());
    QVERIFY(f.view.addedBadge()->isVisible());
    QCOMPARE(f.view.addedBadgeText(), u"+1 lines"_qs);
    QCOMPARE(f.state.revision(), revision); // nothing compared or dropped
}

void tst_DiffToolView::largeInputNoticeOnlyWithResult()
{
    // A single line of 9,000 characters with one differing character is enough for the snapshot to
    // report simplified detail.
    QString longA(9000, u'a');
    QString longB = longA;
    longB[10] = u'b';
    Fixture f(longA, longB);
    QVERIFY(!f.view.largeInputStatus()->isVisible());
    f.compareAndWait();
    QVERIFY(f.state.snapshot()->isDetailSimplified);
    QVERIFY(f.view.largeInputStatus()->isVisible());
    QCOMPARE(f.view.largeInputStatus()->text(), u"Large input: some changes use simplified line highlighting."_qs);
    QCOMPARE(f.view.largeInputStatus()->tone(), DesignSystem::ToolStatus::Tone::warning);
    // The notice belongs to the result, so it goes away with it when the editors come back.
    f.view.edit();
    QVERIFY(!f.view.largeInputStatus()->isVisible());
}

void tst_DiffToolView::wrapReachesEveryView()
{
    Fixture f(u"a"_qs, u"b"_qs);
    // Wrap is switched on before there is a result. The editors must follow at once, and the
    // comparison views must have it when they are shown later.
    f.view.wrapToggle()->click();
    QVERIFY(f.state.wrapsLines());
    QVERIFY(f.view.leftPane()->editor()->configuration().wrapsLines);
    QVERIFY(f.view.rightPane()->editor()->configuration().wrapsLines);
    // Passing on the wrap flag must not disturb the rest of the configuration: the editor stays
    // writable and keeps its line numbers.
    QVERIFY(!f.view.leftPane()->editor()->configuration().isReadOnly);
    QVERIFY(f.view.leftPane()->editor()->configuration().showsLineNumbers);
    f.compareAndWait();
    QVERIFY(f.view.splitView()->comparison()->wrapsLines());
    f.state.setDisplayMode(DisplayMode::unified);
    QVERIFY(f.view.unifiedView()->list()->wrapsLines());
    f.view.wrapToggle()->click();
    QVERIFY(!f.view.unifiedView()->list()->wrapsLines());
    QVERIFY(f.view.hasResult()); // Wrap never drops a result
}

void tst_DiffToolView::changesViewCountersAndEmptyState()
{
    Fixture f(u"one\ntwo\nthree"_qs, u"one\ntwo\nthree"_qs);
    f.state.setDisplayMode(DisplayMode::changes);
    f.compareAndWait();
    // The same view is used for both comparisons below, so it has to outlive the change of result.
    DiffChangesView *changes = f.view.changesView();
    QStringList labels;
    QList<qint64> counts;
    for (DiffStatTile *tile : changes->tiles()) {
        labels.append(tile->label());
        counts.append(tile->count());
    }
    QCOMPARE(labels, (QStringList{u"Changed"_qs, u"Added"_qs, u"Removed"_qs, u"Unchanged"_qs}));
    // All three lines are equal, so only the last tile, Unchanged, is above zero.
    QCOMPARE(counts, (QList<qint64>{0, 0, 0, 3}));
    QVERIFY(changes->showsEmptyState());
    QCOMPARE(changes->emptyState()->title(), u"No differences"_qs);
    QCOMPARE(changes->emptyState()->message(), u"A and B are identical."_qs);
    QCOMPARE(changes->emptyState()->symbol(), u"checkmark.circle"_qs);

    // This drops the first result, so a new comparison is needed; the display mode stays on
    // Changes.
    f.view.setRight(u"one\nTWO\nthree"_qs);
    f.compareAndWait();
    QVERIFY(!changes->showsEmptyState());
    QCOMPARE(changes->table()->rowCount(), 2);
    // rowText joins path, kind, before and after with tabs. The dash U+2014 stands for the side
    // that does not exist.
    QCOMPARE(changes->table()->rowText(0), u"Line 2\tRemoved\ttwo\t\u2014"_qs);
    QCOMPARE(changes->table()->rowText(1), u"Line 2\tAdded\t\u2014\tTWO"_qs);
}

void tst_DiffToolView::changeRowsFollowWrap()
{
    // The first lines are equal, so the table has two rows: the removed "short" in row 0 and the
    // added 600 characters in row 1.
    Fixture f(u"a\nshort"_qs, u"a\n"_qs + QString(600, u'x'));
    f.state.setDisplayMode(DisplayMode::changes);
    f.compareAndWait();
    DiffChangeTable *table = f.view.changesView()->table();
    QCOMPARE(table->rowCount(), 2);
    // Without wrap a row is 46 high however long its text is.
    QCOMPARE(table->rowRect(0).height(), 46);
    QCOMPARE(table->rowRect(1).height(), 46);
    f.state.setWrapsLines(true);
    QCOMPARE(table->rowRect(0).height(), 46); // a short row keeps its least height
    QVERIFY(table->rowRect(1).height() > 100); // 600 characters wrap over several lines
    f.state.setWrapsLines(false);
    QCOMPARE(table->rowRect(1).height(), 46);
}

// Wrapped rows list heights only when some line is wider than the list; then a long row grows
// and the rows below it move down, and narrowing the list makes a line that fitted wrap.
void tst_DiffToolView::unifiedRowsFollowWrap()
{
    // Two equal lines and one added line of 60 characters give three rows.
    Fixture f(u"a\nshort"_qs, u"a\nshort\n"_qs + QString(60, u'x'));
    f.state.setDisplayMode(DisplayMode::unified);
    f.compareAndWait();
    DiffUnifiedList *list = f.view.unifiedView()->list();
    QCOMPARE(list->rowCount(), 3);
    f.state.setWrapsLines(true);
    const int single = list->rowRect(0).height();
    // A value above 0 means that all rows share this height; 0 means that each row has a height of
    // its own.
    QVERIFY(list->uniformRowHeight() > 0); // 60 characters fit 1,100 pixels
    QCOMPARE(list->rowRect(2).height(), single);
    // With one shared height the top of a row is its index times that height, so row 2 starts two
    // heights below row 0.
    QCOMPARE(list->rowRect(2).top() - list->rowRect(0).top(), 2 * single);

    // At 320 pixels the 60 characters no longer fit, while "short" still does. Only row 2 may
    // grow.
    list->resize(320, list->height());
    QCOMPARE(list->uniformRowHeight(), 0);
    QVERIFY(list->rowRect(2).height() > single);
    QCOMPARE(list->rowRect(1).height(), single);
    // The height is worked out for the width of the viewport, the area the rows are painted in,
    // which can be smaller than the list itself.
    QCOMPARE(list->rowRect(2).height(), list->rowHeight(2, list->viewport()->width()));

    // Widening the list must undo the per-row heights again, so none of those made for 320 pixels
    // may stay in use.
    list->resize(1000, list->height());
    QVERIFY(list->uniformRowHeight() > 0);
    QCOMPARE(list->rowRect(2).height(), single);
}

void tst_DiffToolView::unifiedRowsAndCopy()
{
    Fixture f(u"keep\nold"_qs, u"keep\nnew"_qs);
    f.state.setDisplayMode(DisplayMode::unified);
    f.compareAndWait();
    DiffUnifiedList *list = f.view.unifiedView()->list();
    QCOMPARE(list->rowCount(), 3);
    QCOMPARE(list->line(1).kind, TextDiff::Kind::removed);
    QCOMPARE(list->line(1).oldNumber, std::optional<qint64>(2));
    // A removed line has no place in the new text and so no new number.
    QVERIFY(!list->line(1).newNumber);
    QCOMPARE(DiffPalette::unifiedMarker(TextDiff::Kind::removed), u"\u2212"_qs);
    QCOMPARE(DiffPalette::unifiedMarker(TextDiff::Kind::equal), u" "_qs);
    QCOMPARE(DiffPalette::unifiedMarkerColor(TextDiff::Kind::removed), QColor(0xB6, 0x2D, 0x3C));
    QCOMPARE(DiffPalette::unifiedMarkerColor(TextDiff::Kind::added), QColor(0x16, 0x78, 0x3E));
    QCOMPARE(DiffPalette::unifiedTint(TextDiff::Kind::removed), std::optional<QColor>(QColor(0xFD, 0xE6, 0xE8)));
    QCOMPARE(DiffPalette::unifiedTint(TextDiff::Kind::added), std::optional<QColor>(QColor(0xDA, 0xF8, 0xE2)));
    // An equal line has no tint at all, rather than a transparent or white one.
    QVERIFY(!DiffPalette::unifiedTint(TextDiff::Kind::equal));
    list->setSelectedRows({1, 2});
    // The list needs the focus to receive the copy keys, which keySequence takes from the
    // platform's own shortcut.
    list->setFocus();
    QTest::keySequence(list, QKeySequence::Copy);
    // Copied lines carry their marker in front, are joined by line breaks and have none at the
    // end.
    QCOMPARE(QGuiApplication::clipboard()->text(), u"\u2212old\n+new"_qs);
}

void tst_DiffToolView::unifiedHighlights()
{
    // Only the highlights are filled, since each line is handed to the palette directly; rows and
    // comparison stay empty.
    TextDiffSnapshot snapshot;
    const TextDiff::Line equal{0, TextDiff::Kind::equal, u"same"_qs, 1, 1};
    const TextDiff::Line added{1, TextDiff::Kind::added, u"fresh"_qs, {}, 2};
    const TextDiff::Line emptied{2, TextDiff::Kind::added, u"none"_qs, {}, 3};
    const TextDiff::Line removed{3, TextDiff::Kind::removed, u"gone"_qs, 2, {}};
    snapshot.highlights.insert(2, {});
    snapshot.highlights.insert(3, {{1, 3}});
    QCOMPARE(DiffPalette::unifiedHighlightRanges(snapshot, equal), QList<TextRange>());
    // A changed line without an entry is marked over its whole text, {0, 5} for "fresh". An entry
    // without ranges, as for the next line, marks nothing, so the two cases must never be merged.
    QCOMPARE(DiffPalette::unifiedHighlightRanges(snapshot, added), (QList<TextRange>{{0, 5}}));
    QCOMPARE(DiffPalette::unifiedHighlightRanges(snapshot, emptied), QList<TextRange>());
    QCOMPARE(DiffPalette::unifiedHighlightRanges(snapshot, removed), (QList<TextRange>{{1, 3}}));
    QCOMPARE(DiffPalette::unifiedHighlight(TextDiff::Kind::added), QColor::fromRgbF(0.49f, 0.87f, 0.59f, 0.65f));
    QCOMPARE(DiffPalette::unifiedHighlight(TextDiff::Kind::removed), QColor::fromRgbF(0.98f, 0.56f, 0.60f, 0.55f));
    QCOMPARE(DiffPalette::badgeText(ChangeKind::changed), u"\u25CF Changed"_qs);
    QCOMPARE(DiffPalette::kindColor(ChangeKind::changed), QColor(0xA9, 0x59, 0x09));
}

void tst_DiffToolView::splitColumnWidth_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("column");
    // The gap takes 16 and the two columns share the rest: (1016 - 16) / 2 = 500.
    QTest::addRow("wide") << 1016.0 << 500.0;
    QTest::addRow("gap only") << 16.0 << 0.0;
    // (10 - 16) / 2 would be -3; the width must stop at 0.
    QTest::addRow("narrower than the gap") << 10.0 << 0.0;
}

void tst_DiffToolView::splitColumnWidth()
{
    QFETCH(qreal, width);
    QFETCH(qreal, column);
    QCOMPARE(DiffSplitView::columnWidth(width), column);
}

// With QUILLBOX_SCREENSHOTS set to a folder, the screen in every mode, light and dark.
void tst_DiffToolView::screenshots()
{
    const QString folder = qEnvironmentVariable("QUILLBOX_SCREENSHOTS");
    // The skip leaves the test here, so an ordinary run writes no files.
    if (folder.isEmpty())
        QSKIP("QUILLBOX_SCREENSHOTS names no folder");
    // The variable holds paths split by colons. The first two name the texts A and B; with fewer
    // than two the small built-in texts are used.
    const QStringList files = qEnvironmentVariable("QUILLBOX_DIFF_FILES").split(u':', Qt::SkipEmptyParts);
    auto read = [](const QString &path) {
        QFile file(path);
        // A file that can't be opened reads as an empty text.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString a = files.size() > 1 ? read(files[0]) : u"alpha\nbeta\ngamma"_qs;
    const QString b = files.size() > 1 ? read(files[1]) : u"alpha\nBETA\ngamma\ndelta"_qs;
    for (const bool dark : {false, true}) {
        // The choice is made before the fixture, so the screen is built in the right appearance.
        // It belongs to a shared instance and stays dark after the loop; Qt Test runs slots in
        // declared order, so keeping this one last spares the other tests from that.
        DesignSystem::CraftelAppearance::instance().setChoice(dark ? DesignSystem::CraftelAppearanceChoice::dark
                                                                   : DesignSystem::CraftelAppearanceChoice::light);
        const QString suffix = dark ? u"-dark"_qs : u"-light"_qs;
        Fixture f(a, b);
        f.view.resize(1280, 800);
        // Pending layout and paint events are handled before the picture is taken, here and after
        // each change of mode.
        QCoreApplication::processEvents();
        f.view.grab().save(folder + u"/diff-input"_qs + suffix + u".png"_qs);
        // A third entry in the file list switches wrapping on; its content is never read.
        f.state.setWrapsLines(files.size() > 2);
        for (DisplayMode mode : allDisplayModes) {
            f.state.setDisplayMode(mode);
            // Switching the mode keeps the result, so a comparison is needed only for the first
            // mode.
            if (!f.view.hasResult())
                f.compareAndWait();
            QCoreApplication::processEvents();
            // The mode's raw value in lower case goes into the name, as in diff-split-dark.png.
            f.view.grab().save(folder + u"/diff-"_qs + rawValue(mode).toLower() + suffix + u".png"_qs);
        }
    }
}

QTEST_MAIN(tst_DiffToolView)
#include "tst_difftoolview.moc"
