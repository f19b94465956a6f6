/*
 * Checks the log view of a pasted text, from filter chips through table lines to the detail of one
 * entry. Small helpers make entries whose texts follow from their ids; the tests feed these to a
 * widget, click or change the filter, and compare what it then shows. Three numbers must be kept
 * apart throughout: an entry's id, its place in the full list, and its line among those shown
 * under the filter and row cap. Toggling takes an id, search anchors and selection use the place,
 * and geometry uses the line. Long lists are measured partly in the event loop, so tests of them
 * wait before reading heights.
 */
#include "WorkspaceFeature/Paste/LogFilterBar.h"
#include "WorkspaceFeature/Paste/LogTable.h"
#include "WorkspaceFeature/Paste/PasteLogDetailActions.h"
#include "WorkspaceFeature/Paste/PasteLogEntryDetail.h"
#include "WorkspaceFeature/Paste/PasteRowSelection.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/LibraryButton.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;
using LogFeature::LogField;
using LogFeature::LogStackFrame;
using LogFeature::LogStackTrace;
using LogFeature::LogSummaryRow;

namespace {

// Message and raw text are derived from the id, so a test can tell which entry it got back: id 3
// gives "message 3" and "raw 3". Level and status stay empty unless given.
LogSummaryRow entry(qint64 id, QString level = {}, QString status = {})
{
    LogSummaryRow row;
    row.id = id;
    row.level = std::move(level);
    row.status = std::move(status);
    row.message = u"message %1"_s.arg(id);
    row.raw = u"raw %1"_s.arg(id);
    return row;
}

// Makes one frame for each flag, the flag saying whether it is a library frame. The first frame
// has no location; later ones get their index, so {false, true} yields frame0 without one and
// frame1 at "A.java:1".
std::shared_ptr<const LogStackTrace> trace(QList<bool> library, const QString &summary = QString())
{
    LogStackTrace result{u"Java"_s, u"Boom"_s, {}};
    for (qsizetype i = 0; i < library.size(); ++i)
        result.frames.append(LogStackFrame{i, u"frame%1"_s.arg(i), i == 0 ? QString() : u"A.java:%1"_s.arg(i), library[i]});
    result.summary = summary;
    return std::make_shared<const LogStackTrace>(std::move(result));
}

// Joins text and count, as in "Error:2", so that one list comparison checks which chips exist,
// their order and their numbers.
QStringList chipTitles(const LogFilterBar &bar)
{
    QStringList titles;
    for (const LogFilterChip *chip : bar.chips())
        titles.append(chip->text() + u':' + QString::number(chip->count()));
    return titles;
}

// Both switches are off; paletteRoles covers what turning them on changes.
const PasteLogPalette palette = PasteLogPalette::make(false, false);

} // namespace

// A slot ending in _data fills the table for the slot named without that ending, which then runs
// once for each row. Widgets are built inside each test, so rows and tests share none.
class tst_LogTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paletteRoles();
    void chipsInOrder_data();
    void chipsInOrder();
    void chipClicksAndShownCount();
    void newFilterKeepsTheChips();
    void countsFollowTheWholeList();
    void serviceOnlyFilterStillShowsClear();
    void rowCap_data();
    void rowCap();
    void longListMeasuredBetweenEvents();
    void heightsFollowWidthAndEntries();
    void columnsFollowAllEntries();
    void tones_data();
    void tones();
    void indentsAndTraceLine_data();
    void indentsAndTraceLine();
    void expandingOneCollapsesTheOther();
    void detailFollowsALineMeasuredLater();
    void expandingAndCopyingShareTheEntries_data();
    void expandingAndCopyingShareTheEntries();
    void currentMatchFollowsAnchor_data();
    void currentMatchFollowsAnchor();
    void selectionCopiesRawLines();
    void actionBar_data();
    void actionBar();
    void frames();
    void fieldsBody();
};

void tst_LogTable::paletteRoles()
{
    using DesignSystem::CraftelColor;
    const PasteLogPalette plain = PasteLogPalette::make(false, false);
    QCOMPARE(plain.table, CraftelColor::surface);
    QCOMPARE(plain.alternate, plain.table);
    QCOMPARE(plain.header, plain.expanded);
    QCOMPARE(plain.divider.lightOpacity, 0.05f);
    QCOMPARE(plain.divider.darkOpacity, 0.08f);
    PasteLogPalette surfaceOnly = PasteLogPalette::make(true, false);
    QCOMPARE(surfaceOnly.surface.lightOpacity, 0.0f);
    // With the surface put back, the whole palettes must be equal, which proves that the first
    // switch changes the surface and nothing else.
    surfaceOnly.surface = plain.surface;
    QCOMPARE(surfaceOnly, plain);
    const PasteLogPalette both = PasteLogPalette::make(true, true);
    // The second switch clears the table and alternate backgrounds, while header and primary text
    // keep their colors.
    QCOMPARE(both.table.lightOpacity, 0.0f);
    QCOMPARE(both.alternate.darkOpacity, 0.0f);
    QCOMPARE(both.header, plain.header);
    QCOMPARE(both.primary, plain.primary);
}

void tst_LogTable::chipsInOrder_data()
{
    QTest::addColumn<QList<LogSummaryRow>>("rows");
    QTest::addColumn<QStringList>("chips");
    QTest::addColumn<bool>("visible");
    // A single level gives nothing to choose between, so no chip is made and the bar stays hidden.
    QTest::addRow("one level, nothing else") << QList<LogSummaryRow>{entry(0, u"INFO"_s), entry(1, u"INFO"_s)}
                                             << QStringList{} << false;
    // Levels are grouped regardless of case, and Trace is counted under Debug.
    QTest::addRow("levels in order") << QList<LogSummaryRow>{entry(0, u"ERROR"_s), entry(1, u"warn"_s), entry(2, u"Trace"_s)}
                                     << QStringList{u"Error:1"_s, u"Warn:1"_s, u"Debug:1"_s} << true;
    // Statuses are grouped by their first digit: 200 and 201 make "2xx:2". The input runs from
    // high to low to show that the chips are sorted.
    QTest::addRow("status classes ascending")
        << QList<LogSummaryRow>{entry(0, {}, u"500"_s), entry(1, {}, u"404"_s), entry(2, {}, u"200"_s),
                                entry(3, {}, u"201"_s), entry(4, {}, u"302"_s)}
        << QStringList{u"2xx:2"_s, u"3xx:1"_s, u"4xx:1"_s, u"5xx:1"_s} << true;
    // One entry with a trace is enough for the stack trace chip, even though the one shared level
    // still gets no chip.
    LogSummaryRow traced = entry(1, u"INFO"_s);
    traced.stackTrace = trace({false});
    QTest::addRow("stack trace chip") << QList<LogSummaryRow>{entry(0, u"INFO"_s), traced}
                                      << QStringList{u"Stack trace:1"_s} << true;
}

void tst_LogTable::chipsInOrder()
{
    QFETCH(QList<LogSummaryRow>, rows);
    QFETCH(QStringList, chips);
    QFETCH(bool, visible);
    LogFilterBar bar(palette);
    bar.setRows(rows);
    QCOMPARE(chipTitles(bar), chips);
    QCOMPARE(bar.hasChips(), visible);
    // The test never shows the bar, so a visible result can only come from the bar setting its own
    // visibility for these rows.
    QCOMPARE(bar.isVisibleTo(nullptr) || !bar.isHidden(), visible);
}

void tst_LogTable::chipClicksAndShownCount()
{
    QList<LogSummaryRow> rows;
    // Three entries are errors with 404 and seven are INFO with 200, so level and status always go
    // together here.
    for (int i = 0; i < 10; ++i)
        rows.append(entry(i, i < 3 ? u"ERROR"_s : u"INFO"_s, i < 3 ? u"404"_s : u"200"_s));
    LogFilterBar bar(palette);
    bar.setRows(rows);
    LogFilter filter;
    // The bar reports an edit and the test hands the filter back with setFilter, as an owner
    // would. The checks below therefore cover the full round trip from click to count.
    connect(&bar, &LogFilterBar::filterEdited, &bar, [&](const LogFilter &edited) {
        filter = edited;
        bar.setFilter(edited);
    });
    const auto chip = [&](const QString &title) { return bar.findChild<LogFilterChip *>(u"logs.filter."_s + title); };
    // Without an active filter there is no count label at all, so callers must check the pointer.
    QVERIFY(!bar.shownCount());
    chip(u"4xx"_s)->click();
    QCOMPARE(filter.statuses, QSet<QString>{u"4xx"_s});
    QCOMPARE(bar.shownCount()->text(), u"Showing 3 of 10"_s);
    QCOMPARE(chip(u"4xx"_s)->accessibleName(), u"4xx, 3 entries"_s);
    QVERIFY(chip(u"4xx"_s)->isSelected());
    // A second click on a selected chip takes its condition out again and leaves the filter
    // inactive.
    chip(u"4xx"_s)->click();
    QVERIFY(!filter.isActive());
    chip(u"Error"_s)->click();
    chip(u"2xx"_s)->click();
    // Conditions of different kinds must both hold. The three errors are all 404, so Error with
    // 2xx matches nothing.
    QCOMPARE(bar.shownCount()->text(), u"Showing 0 of 10"_s);
    bar.findChild<QAbstractButton *>(u"logs.filter.clear"_s)->click();
    QCOMPARE(filter, LogFilter{});
    QVERIFY(!bar.shownCount());
}

void tst_LogTable::newFilterKeepsTheChips()
{
    const QList<LogSummaryRow> rows{entry(0, u"ERROR"_s, u"404"_s), entry(1, u"INFO"_s, u"200"_s)};
    LogFilterBar bar(palette);
    bar.setRows(rows);
    const QList<LogFilterChip *> chips = bar.chips();
    LogFilter filter;
    filter.levels = {u"Error"_s};
    filter.statuses = {u"2xx"_s};
    bar.setFilter(filter);
    // Compares pointers: a new filter must restyle the chips already there, not replace them with
    // equal ones.
    QCOMPARE(bar.chips(), chips);
    QStringList selected;
    for (const LogFilterChip *chip : chips)
        if (chip->isSelected())
            selected.append(chip->text() + u':' + chip->accessibleDescription());
    // Status chips come before level chips, so 2xx is listed first although the level was set
    // first.
    QCOMPARE(selected, (QStringList{u"2xx:Selected"_s, u"Error:Selected"_s}));
    QCOMPARE(bar.shownCount()->text(), u"Showing 0 of 2"_s);
    bar.setFilter(LogFilter{});
    QVERIFY(std::ranges::none_of(chips, &LogFilterChip::isSelected));
    QVERIFY(!bar.shownCount());
    // The clear button is still found after the filter is reset, but hidden.
    QVERIFY(bar.findChild<QWidget *>(u"logs.filter.clear"_s)->isHidden());
    // A new list is counted, and its chips made, anew.
    bar.setRows({entry(2, u"ERROR"_s), entry(3, u"WARN"_s)});
    QCOMPARE(chipTitles(bar), (QStringList{u"Error:1"_s, u"Warn:1"_s}));
}

void tst_LogTable::countsFollowTheWholeList()
{
    // Same length, same first and last raw texts, another middle: counted again.
    QList<LogSummaryRow> rows{entry(0, u"ERROR"_s), entry(1, u"ERROR"_s), entry(2, u"INFO"_s)};
    LogFilterBar bar(palette);
    bar.setRows(rows);
    QCOMPARE(chipTitles(bar), (QStringList{u"Error:2"_s, u"Info:1"_s}));
    // Turns one of two errors into a warning: Error drops from 2 to 1 and a Warn chip appears
    // between Error and Info. A shortcut that compared only length and end entries would keep the
    // old counts.
    rows[1].level = u"WARN"_s;
    rows[1].raw = u"changed"_s;
    bar.setRows(rows);
    QCOMPARE(chipTitles(bar), (QStringList{u"Error:1"_s, u"Warn:1"_s, u"Info:1"_s}));
}

void tst_LogTable::serviceOnlyFilterStillShowsClear()
{
    QList<LogSummaryRow> rows{entry(0, u"INFO"_s), entry(1, u"INFO"_s)};
    // The service is taken from the "app" field, so only the first entry matches a filter for
    // "web".
    rows[0].fields = {LogField(u"app"_s, u"web"_s)};
    LogFilterBar bar(palette);
    bar.setRows(rows);
    QVERIFY(!bar.hasChips());
    LogFilter filter;
    filter.service = u"web"_s;
    bar.setFilter(filter);
    // The bar has no chips here, yet it must show, or an active service filter could not be seen
    // or cleared from it.
    QVERIFY(!bar.isHidden());
    QCOMPARE(bar.shownCount()->text(), u"Showing 1 of 2"_s);
    QVERIFY(bar.findChild<QAbstractButton *>(u"logs.filter.clear"_s));
}

void tst_LogTable::rowCap_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("showsAll");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("button"); // empty when hidden
    QTest::addRow("200") << 200 << false << 200 << QString();
    // The cap is 200 lines, so 201 is the first length that is cut and offers the button.
    QTest::addRow("201") << 201 << false << 200 << u"Show all 201"_s;
    QTest::addRow("201 while searching") << 201 << true << 201 << QString();
}

void tst_LogTable::rowCap()
{
    QFETCH(int, entries);
    QFETCH(bool, showsAll);
    QFETCH(int, shown);
    QFETCH(QString, button);
    LogTable table(palette);
    QList<LogSummaryRow> rows;
    for (int i = 0; i < entries; ++i)
        rows.append(entry(i, u"INFO"_s));
    table.setRows(rows);
    // This lifts the cap from outside and hides the button. Clicking the button lifts it too, but
    // keeps the button there as "Show less".
    table.setShowsAll(showsAll);
    QCOMPARE(table.shownIndices().size(), shown);
    QCOMPARE(!table.showAllButton()->isHidden(), !button.isEmpty());
    if (button.isEmpty())
        return;
    QCOMPARE(table.showAllButton()->title(), button);
    table.showAllButton()->click();
    QCOMPARE(table.shownIndices().size(), entries);
    QCOMPARE(table.showAllButton()->title(), u"Show less"_s);
    QCOMPARE(table.showAllButton()->iconName(), u"minus.square"_s);
}

// A long list's lines are measured a few at a time between events; once all are, the
// heights are those of every line measured at once.
void tst_LogTable::longListMeasuredBetweenEvents()
{
    LogTable table(palette);
    table.resize(600, 400);
    QList<LogSummaryRow> rows;
    for (int i = 0; i < 3000; ++i) {
        rows.append(entry(i, u"INFO"_s));
        // Every seventh entry carries a trace, so the list mixes two kinds of line and its height
        // is summed entry by entry.
        if (i % 7 == 0)
            rows.last().stackTrace = trace({false, true});
    }
    table.setRows(rows);
    table.setShowAll(true);
    const LogLinesView *view = table.view();
    // No events have run since the rows were set, so most lines must still be waiting here.
    QVERIFY(!view->isMeasured());
    QCOMPARE(view->height(), 520); // a view's worth is measured at once
    // The wait runs the event loop, which the remaining measuring needs in order to go on.
    QTRY_VERIFY(view->isMeasured());
    const int width = view->viewport()->width();
    int expected = 0;
    for (const LogSummaryRow &row : rows)
        expected += LogTableLine::collapsedHeight(row, table.columns(), width);
    QCOMPARE(view->contentHeight(), expected);
}

void tst_LogTable::heightsFollowWidthAndEntries()
{
    // Lines whose fields take one line when wide and two when narrow.
    QList<LogSummaryRow> rows;
    for (int i = 0; i < 6; ++i) {
        rows.append(entry(i, i % 2 ? u"ERROR"_s : u"INFO"_s));
        rows.last().extra = {LogField(u"request"_s, QString(60, u'x'))};
    }
    // Adds up the heights of the shown lines from scratch at the current width. This is the
    // reference for the view's own total, which may rest on heights it has kept.
    const auto fresh = [](const LogTable &table) {
        int height = 0;
        for (const qsizetype index : table.shownIndices())
            height += LogTableLine::collapsedHeight(table.rows()[index], table.columns(), table.view()->viewport()->width());
        return height;
    };
    LogTable table(palette);
    table.resize(1400, 400);
    table.show();
    table.setRows(rows);
    const int wide = table.view()->contentHeight();
    QCOMPARE(wide, fresh(table));
    LogFilter errors;
    errors.levels = {u"Error"_s};
    // The width shrinks while the INFO lines are filtered out. When they come back, heights taken
    // for them at the 1400 pixel size are out of date and must not be used.
    table.setFilter(errors);
    table.resize(420, 400);
    table.setFilter(LogFilter{});
    QCOMPARE(table.view()->contentHeight(), fresh(table));
    // Makes sure the narrow width really wrapped something; otherwise equal heights would prove
    // nothing about stale ones.
    QVERIFY(table.view()->contentHeight() > wide);
    // Other entries at the same width are measured anew.
    for (LogSummaryRow &row : rows)
        row.extra.clear();
    table.setRows(rows);
    QCOMPARE(table.view()->contentHeight(), fresh(table));
}

void tst_LogTable::columnsFollowAllEntries()
{
    QList<LogSummaryRow> rows{entry(0, u"ERROR"_s), entry(1, u"INFO"_s)};
    rows[0].time = u"10:00:00"_s;
    LogTable table(palette);
    table.setRows(rows);
    LogFilter infoOnly;
    infoOnly.levels = {u"Info"_s};
    // Only the hidden error has a time, yet the column must stay: columns are worked out from all
    // entries, so they don't come and go with the filter.
    table.setFilter(infoOnly);
    QVERIFY(table.columns().time);
    QVERIFY(!table.columns().status);
    LogTableHeader header(palette);
    header.setColumns(table.columns());
    QCOMPARE(header.titles(), (QStringList{u"TIME"_s, u"LEVEL"_s, u"MESSAGE"_s}));
    QVERIFY(table.emptyLabel()->isHidden());
    LogFilter none;
    // No entry has a status, so this filter matches nothing and brings up the empty label.
    none.statuses = {u"5xx"_s};
    table.setFilter(none);
    QVERIFY(!table.emptyLabel()->isHidden());
    QCOMPARE(table.emptyLabel()->text(), u"No entries match the filter"_s);
}

void tst_LogTable::tones_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("status");
    QTest::addColumn<PasteTone>("levelTone");
    QTest::addColumn<PasteTone>("statusTone");
    // Status tones go by class: 4xx is warn, 5xx bad, 2xx ok, and 3xx the plain fg.
    QTest::addRow("warning, 404") << u"WARNING"_s << u"404"_s << PasteTone::warn << PasteTone::warn;
    QTest::addRow("debug, 200") << u"debug"_s << u"200"_s << PasteTone::dim << PasteTone::ok;
    // An unknown level falls back to the plain tone, as does a status that is not a number.
    QTest::addRow("unknown, 302") << u"chatty"_s << u"302"_s << PasteTone::fg << PasteTone::fg;
    QTest::addRow("error, abc") << u"ERROR"_s << u"abc"_s << PasteTone::bad << PasteTone::fg;
    QTest::addRow("info, 503") << u"info"_s << u"503"_s << PasteTone::info << PasteTone::bad;
    // The leading space is kept, so " 404" is not seen as a 4xx status and gets the plain tone.
    QTest::addRow("no trim in the table") << u"INFO"_s << u" 404"_s << PasteTone::info << PasteTone::fg;
}

void tst_LogTable::tones()
{
    QFETCH(QString, level);
    QFETCH(QString, status);
    QFETCH(PasteTone, levelTone);
    QFETCH(PasteTone, statusTone);
    QCOMPARE(LogTableLine::levelTone(level), levelTone);
    QCOMPARE(LogTableLine::statusTone(status), statusTone);
}

void tst_LogTable::indentsAndTraceLine_data()
{
    QTest::addColumn<bool>("time");
    QTest::addColumn<bool>("level");
    QTest::addColumn<int>("indent");
    // The indent is 10, plus 128 for the time column and 70 for the level: 10 + 128 + 70 = 208.
    // The rows below leave out one part or both.
    QTest::addRow("time and level") << true << true << 208;
    QTest::addRow("time") << true << false << 138;
    QTest::addRow("level") << false << true << 80;
    QTest::addRow("neither") << false << false << 10;
}

void tst_LogTable::indentsAndTraceLine()
{
    QFETCH(bool, time);
    QFETCH(bool, level);
    QFETCH(int, indent);
    LogTableColumns columns;
    columns.time = time;
    columns.level = level;
    QCOMPARE(columns.indent(), indent);
    // The method column adds its 70 on top of whichever columns are already on.
    columns.method = true;
    QCOMPARE(columns.indent(), indent + 70);

    LogSummaryRow row = entry(0);
    row.message = u"Boom\nsecond"_s;
    row.stackTrace = trace({false, true});
    QCOMPARE(LogTableLine::firstLine(row.message), u"Boom"_s);
    // The count takes in library frames too, so one own frame and one library frame make 2.
    // Without a summary the line ends there.
    QCOMPARE(LogTableLine::traceLine(row), u"\u21B3 Java \u00B7 2 frames"_s);
    row.stackTrace = trace({false, true}, u"IllegalStateException: bad"_s);
    QCOMPARE(LogTableLine::traceLine(row), u"\u21B3 Java \u00B7 2 frames \u00B7 IllegalStateException: bad"_s);
    // The cut falls before the whole line break, so no carriage return is left behind; the Unicode
    // line separator ends a line as well.
    QCOMPARE(LogTableLine::firstLine(u"a\r\nb"_s), u"a"_s);
    QCOMPARE(LogTableLine::firstLine(u"a\u2028b"_s), u"a"_s);
}

void tst_LogTable::expandingAndCopyingShareTheEntries_data()
{
    // Ids that are the entries' places, and ids that are not.
    QTest::addColumn<qint64>("firstID");
    QTest::addRow("ids are places") << qint64(0);
    // Here the entry at place 2 has id 42, so code that used an id as an index would fail.
    QTest::addRow("ids from 40") << qint64(40);
}

void tst_LogTable::expandingAndCopyingShareTheEntries()
{
    // A long log's entries are the report's own: reading one must not copy them all.
    QFETCH(qint64, firstID);
    QList<LogSummaryRow> rows;
    for (qint64 i = 0; i < 4; ++i)
        rows.append(entry(firstID + i, u"INFO"_s));
    LogTable table(palette);
    table.setRows(rows);
    // The table calls this with the entry to open and the widget that is to own the detail. The
    // label shows the raw text, which tells which entry was passed.
    table.setDetailFactory([](const LogSummaryRow &row, QWidget *parent) { return new QLabel(row.raw, parent); });
    table.toggle(firstID + 2);
    QCOMPARE(table.expandedLine(), 2);
    QCOMPARE(qobject_cast<QLabel *>(table.expandedDetail())->text(), rows.at(2).raw);
    QCOMPARE(table.selection().row(1).text, rows.at(1).raw);
    // Both lists must still point at the same storage. QList shares it until someone writes, so
    // any non-const access inside the table would copy the entries and change the address. For the
    // same reason the test reads rows with at(): the non-const [] would detach its own list.
    QCOMPARE(table.rows().constData(), rows.constData());
    LogFilter none;
    none.statuses = {u"5xx"_s};
    table.setFilter(none);
    QCOMPARE(table.expandedLine(), -1);
    table.setFilter({});
    QCOMPARE(table.expandedLine(), 2);
}

void tst_LogTable::detailFollowsALineMeasuredLater()
{
    QList<LogSummaryRow> rows;
    for (int i = 0; i < 400; ++i)
        rows.append(entry(i, i % 2 ? u"ERROR"_s : u"INFO"_s));
    LogTable table(palette);
    table.resize(600, 400);
    table.show();
    table.setRows(rows);
    table.setShowAll(true);
    table.setDetailFactory([](const LogSummaryRow &row, QWidget *parent) {
        auto *label = new QLabel(row.raw, parent);
        // A fixed height keeps the detail's size independent of the font.
        label->setFixedHeight(40);
        return label;
    });
    table.toggle(301);
    LogFilter errors;
    errors.levels = {u"Error"_s};
    table.setFilter(errors);
    table.setFilter({});
    // The expanded line lies past the lines measured at once.
    QVERIFY(table.view()->lineRect(table.expandedLine()).isNull());
    // Once the measuring has reached the line, the detail must show and move to it without another
    // call from the owner.
    QTRY_VERIFY(table.view()->isMeasured());
    const QRect line = table.view()->lineRect(table.expandedLine());
    QWidget *detail = table.expandedDetail();
    QVERIFY(!detail->isHidden());
    // The detail sits 10 pixels in from the line's left edge and 10 below the main part of the
    // expanded line.
    QCOMPARE(detail->geometry().topLeft(),
             QPoint(line.left() + 10, line.top() + LogTableLine::mainLineHeight(table.shownRow(301), true) + 10));
}

void tst_LogTable::expandingOneCollapsesTheOther()
{
    LogTable table(palette);
    table.setRows({entry(0), entry(1), entry(2)});
    int built = 0;
    table.setDetailFactory([&](const LogSummaryRow &row, QWidget *parent) {
        // Counts how often a detail is built, to compare with the number of times an entry is
        // opened.
        ++built;
        auto *label = new QLabel(u"detail %1"_s.arg(row.id), parent);
        return label;
    });
    table.toggle(1);
    QCOMPARE(table.expanded(), std::optional<qint64>(1));
    // Only one entry is open at a time: opening 2 closes 1 without a separate toggle.
    table.toggle(2);
    QCOMPARE(table.expanded(), std::optional<qint64>(2));
    QCOMPARE(qobject_cast<QLabel *>(table.expandedDetail())->text(), u"detail 2"_s);
    // Hidden by the filter and shown again, it is still the expanded one.
    LogFilter none;
    none.statuses = {u"5xx"_s};
    table.setFilter(none);
    table.setFilter({});
    QCOMPARE(table.expanded(), std::optional<qint64>(2));
    table.toggle(2);
    QVERIFY(!table.expanded());
    // Two openings make two builds. Hiding the entry with the filter, showing it again and closing
    // it must not build another detail.
    QCOMPARE(built, 2);
}

void tst_LogTable::currentMatchFollowsAnchor_data()
{
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<bool>("only5xx");
    QTest::addColumn<int>("line"); // -1 for no line marked
    // The search names entries by their place in the section's list, not by their ids.
    QTest::addRow("place in the list") << u"Logs#log2"_s << false << 2;
    QTest::addRow("under a filter") << u"Logs#log3"_s << true << 1;
    // Place 2 has no status and is filtered out, so no line may be marked, not even a neighboring
    // one.
    QTest::addRow("hidden by the filter") << u"Logs#log2"_s << true << -1;
    QTest::addRow("another section") << u"Other#log2"_s << false << -1;
    QTest::addRow("a row anchor") << u"Logs#row2"_s << false << -1;
    QTest::addRow("past the end") << u"Logs#log9"_s << false << -1;
    QTest::addRow("not a number") << u"Logs#logx"_s << false << -1;
}

void tst_LogTable::currentMatchFollowsAnchor()
{
    QFETCH(QString, anchor);
    QFETCH(bool, only5xx);
    QFETCH(int, line);
    LogTable table(palette);
    table.setAnchorPrefix(u"Logs"_s);
    // Ids run from 10 to 13 while places run from 0 to 3, so a mix-up of the two cannot pass.
    table.setRows({entry(10, {}, u"500"_s), entry(11), entry(12), entry(13, {}, u"503"_s)});
    if (only5xx)
        table.setFilter(LogFilter{{u"5xx"_s}, {}, false, std::nullopt});
    table.setCurrent(anchor);
    QCOMPARE(table.currentLine(), line);
    // Asks each shown line in turn, so a second marked line would fail as well as a missing one.
    for (int shown = 0; shown < int(table.shownIndices().size()); ++shown)
        QCOMPARE(table.isCurrentLine(shown), shown == line);
    table.setCurrent(std::nullopt);
    QCOMPARE(table.currentLine(), -1);
}

void tst_LogTable::selectionCopiesRawLines()
{
    LogTable table(palette);
    table.setAnchorPrefix(u"Logs"_s);
    QList<LogSummaryRow> rows;
    for (int i = 0; i < 6; ++i)
        rows.append(entry(i, i % 2 ? u"ERROR"_s : u"INFO"_s));
    table.setRows(rows);
    table.resize(600, 400);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QWidget *viewport = table.view()->viewport();
    // The rectangle is looked up at each call, so after a filter change at(1) points to whatever
    // line is then second.
    const auto at = [&](int line) { return table.view()->lineRect(line).center() - QPoint(100, 0); };
    PasteRowSelection &selection = table.selection();

    // Shift-clicks select a run of lines and expand none; Ctrl+C copies their raw lines.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, at(1));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, at(3));
    QCOMPARE(selection.selectedIDs(), (QSet<QString>{u"Logs#log1"_s, u"Logs#log2"_s, u"Logs#log3"_s}));
    QVERIFY(!table.expanded());
    // Emptied first, so text left from earlier cannot pass for the copy.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(viewport, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"raw 1\nraw 2\nraw 3"_s);

    // A plain click clears the selection and expands its line as before.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at(0));
    QVERIFY(!selection.hasSelection());
    QCOMPARE(table.expanded(), std::optional<qint64>(0));

    // Under a filter the selection names the shown lines by their entries' places.
    table.setFilter(LogFilter{{}, {u"Error"_s}, false, std::nullopt});
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, at(0));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, at(1));
    QCOMPARE(selection.selectedIDs(), (QSet<QString>{u"Logs#log1"_s, u"Logs#log3"_s}));
    QCOMPARE(selection.selectedText(), u"raw 1\nraw 3"_s);
    // New shown lines start the selection over.
    table.setFilter({});
    QVERIFY(!selection.hasSelection());
}

void tst_LogTable::actionBar_data()
{
    QTest::addColumn<bool>("canExplain");
    QTest::addColumn<bool>("onlyService");
    QTest::addColumn<QStringList>("controls");
    // The switch and the copy button are there even when explaining and the service filter are
    // both off.
    QTest::addRow("switch and copy") << false << false << QStringList{u"logs.view.parsed"_s, u"logs.view.raw"_s, u"logs.copyEntry"_s};
    QTest::addRow("everything") << true << true
                                << QStringList{u"logs.view.parsed"_s, u"logs.view.raw"_s, u"logs.explain.7"_s,
                                               u"logs.copyEntry"_s, u"logs.onlyService"_s};
}

void tst_LogTable::actionBar()
{
    QFETCH(bool, canExplain);
    QFETCH(bool, onlyService);
    QFETCH(QStringList, controls);
    PasteLogDetailActions::Actions actions;
    actions.canExplain = canExplain;
    actions.entryID = 7;
    actions.serviceName = QString();
    int explained = 0;
    int only = 0;
    actions.onExplain = [&] { ++explained; };
    // The callback itself decides whether the service button exists. Explain works differently:
    // its callback is set in both rows, and canExplain alone decides.
    if (onlyService)
        actions.onOnlyService = [&] { ++only; };
    PasteLogDetailActions bar(false, actions, palette);
    QStringList found;
    for (const QAbstractButton *button : bar.findChildren<QAbstractButton *>())
        found.append(button->objectName());
    // Both lists are sorted because only the set of buttons matters here, not the order in which
    // the search finds them.
    found.sort();
    controls.sort();
    QCOMPARE(found, controls);
    auto *raw = bar.findChild<QAbstractButton *>(u"logs.view.raw"_s);
    raw->click();
    // Raw is a choice, not a toggle: clicking it twice must leave the raw view on.
    raw->click();
    QVERIFY(bar.showsRaw());
    bar.findChild<QAbstractButton *>(u"logs.view.parsed"_s)->click();
    QVERIFY(!bar.showsRaw());
    bar.resize(600, 60);
    QCOMPARE(bar.arrangement(), 0);
    // The bar picks its arrangement by the room it has: 0 at 600 pixels wide, 2 at 40.
    bar.resize(40, 200);
    QCOMPARE(bar.arrangement(), 2);
    if (onlyService) {
        auto *button = bar.findChild<QAbstractButton *>(u"logs.onlyService"_s);
        QCOMPARE(button->toolTip(), u"Show only "_s);
        QCOMPARE(button->accessibleName(), u"Only "_s);
        button->click();
        bar.findChild<QAbstractButton *>(u"logs.explain.7"_s)->click();
        QCOMPARE(only, 1);
        QCOMPARE(explained, 1);
    }
}

void tst_LogTable::frames()
{
    LogSummaryRow row = entry(3, u"ERROR"_s);
    // Library frames are the second, fourth and fifth, which gives the 3 in the toggle's text and
    // leaves frames 1 and 3.
    row.stackTrace = trace({false, true, false, true, true});
    row.wasRepaired = true;
    row.fields = {LogField(u"user"_s, u"pay"_s), LogField(u"note"_s, QString())};
    PasteLogEntryDetail detail(row, {row}, {}, palette);
    QVERIFY(detail.findChild<QLabel *>(u"logs.jsonCorrected"_s));
    QVERIFY(!detail.actions()->findChild<QAbstractButton *>(u"logs.onlyService"_s));
    // No model here: no explain button.
    QVERIFY(!detail.actions()->findChild<QAbstractButton *>(u"logs.explain.3"_s));
    // Collects the numbers from the frames' object names. "logs.frame." has 11 characters, so
    // sliced(11) leaves just the number; the anchored pattern keeps other widgets out.
    const auto numbers = [&] {
        QStringList shown;
        for (const QWidget *frame : detail.findChildren<QWidget *>(QRegularExpression(u"^logs\\.frame\\.\\d+$"_s)))
            shown.append(frame->objectName().sliced(11));
        return shown;
    };
    QCOMPARE(numbers(), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    auto *toggle = detail.findChild<QToolButton *>(u"logs.libraryFrames"_s);
    QCOMPARE(toggle->text(), u"Hide library frames (3)"_s);
    toggle->click();
    // The search also finds hidden widgets, so library frames must leave the widget tree at once
    // rather than just be hidden. The remaining frames keep their original numbers.
    QCOMPARE(numbers(), (QStringList{u"1"_s, u"3"_s}));
    // The toggle is looked up again, so the test does not rely on the old button surviving the
    // click.
    QCOMPARE(detail.findChild<QToolButton *>(u"logs.libraryFrames"_s)->text(), u"Show library frames (3)"_s);
    // "All fields" opens the entry's fields as they are (not formatted), without copy buttons.
    auto *allFields = detail.findChild<QToolButton *>(u"logs.allFields"_s);
    QCOMPARE(allFields->text(), u"\u25B8 All fields"_s);
    auto *fieldRows = detail.findChild<QWidget *>(u"logs.allFieldsRows"_s);
    QVERIFY(fieldRows->isHidden());
    allFields->click();
    QCOMPARE(allFields->text(), u"\u25BE All fields"_s);
    QVERIFY(!fieldRows->isHidden());
    QStringList fieldTexts;
    for (const QLabel *label : fieldRows->findChildren<QLabel *>())
        fieldTexts.append(label->text());
    QCOMPARE(fieldTexts, (QStringList{u"user"_s, u"pay"_s, u"note"_s, QString()}));
    QVERIFY(!fieldRows->findChild<QAbstractButton *>());
    allFields->click();
    allFields->click();
    // Closing and opening again must not add the rows a second time: two fields with a name and a
    // value each stay at 4 labels.
    QCOMPARE(fieldRows->findChildren<QLabel *>().size(), 4);
    detail.setShowsRaw(true);
    QVERIFY(numbers().isEmpty());
    QVERIFY(detail.findChild<QLabel *>(u"logs.raw"_s));
    // The note about corrected JSON belongs to the entry, not to one view, so it stays when the
    // raw text replaces the frames.
    QVERIFY(detail.findChild<QLabel *>(u"logs.jsonCorrected"_s));
}

void tst_LogTable::fieldsBody()
{
    LogSummaryRow row = entry(4, u"INFO"_s);
    // The value of the "service" field gives the button its name, "Only api".
    row.fields = {LogField(u"service"_s, u"api"_s), LogField(u"note"_s, QString())};
    int only = 0;
    PasteLogEntryDetail detail(row, {row}, [&] { ++only; }, palette);
    auto *button = detail.actions()->findChild<QAbstractButton *>(u"logs.onlyService"_s);
    QVERIFY(button);
    QCOMPARE(button->accessibleName(), u"Only api"_s);
    // The detail passes the click on to the callback it was given; it must run exactly once.
    button->click();
    QCOMPARE(only, 1);
    QStringList texts;
    for (const QLabel *label : detail.findChildren<QLabel *>())
        texts.append(label->text());
    // In the parsed body an empty value is written as a pair of quotes, so it can be seen. The
    // "All fields" rows tested in frames() leave it blank.
    QVERIFY(texts.contains(u"\"\""_s));
    // Without a stack trace there are no frames to hide, so the toggle is not made.
    QVERIFY(!detail.findChild<QToolButton *>(u"logs.libraryFrames"_s));
}

QTEST_MAIN(tst_LogTable)
#include "tst_LogTable.moc"
