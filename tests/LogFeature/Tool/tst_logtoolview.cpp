/*
 * Tests the log tool's widgets, partly through pure helpers for colours, widths, sizes and counts,
 * and partly through a complete LogToolView. Screen builds that view with a state and a fake
 * clipboard, and settle() waits until parsing and filtering are done. The interactive tests then
 * click, trigger or call the view, settle again where rows have to be recomputed, and read the
 * outcome from the state, the clipboard or the widget. State changes made directly must reach the
 * widgets as well, since the detail pane is checked that way.
 */
#include "LogFeature/Tool/LogDetailPane.h"
#include "LogFeature/Tool/LogEntryDetail.h"
#include "LogFeature/Tool/LogEntryTable.h"
#include "LogFeature/Tool/LogFilterBar.h"
#include "LogFeature/Tool/LogToolState.h"
#include "LogFeature/Tool/LogToolView.h"
#include "LogFeature/Tool/LogVisuals.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelColor.h"
#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogSummaryRow.h"
#include "Support/FakeClipboard.h"

#include <QAbstractButton>
#include <QImage>
#include <QMenu>
#include <QTest>

using namespace LogFeature;

namespace {

const QString javaTrace = QStringLiteral(
    "2024-05-01 10:00:05 ERROR Request failed\n"
    "java.lang.IllegalStateException: Order not found: 42\n"
    "\tat com.example.orders.OrderService.find(OrderService.java:57)\n"
    "\tat org.springframework.web.servlet.FrameworkServlet.service(FrameworkServlet.java:897)\n"
    "\tat java.base/java.lang.Thread.run(Thread.java:833)\n");

// Six entries with ids 0 to 5, two of them errors: boom and the trace. The trace comes last
// because the table test expects the taller row at the end. javaTrace has to be defined above this
// line, since globals in one file are initialised in order of definition.
const QString mixedLog = QStringLiteral(
    "{\"time\":\"2024-05-01T10:00:00Z\",\"level\":\"info\",\"msg\":\"started\",\"status\":200}\n"
    "level=warn msg=\"slow query\" duration_ms=1200\n"
    "{\"time\":\"2024-05-01T10:00:03Z\",\"level\":\"error\",\"msg\":\"boom\"}\n"
    "{\"level\":\"debug\",\"msg\":\"tick\"}\n"
    "{\"level\":\"info\",\"msg\":\"done\"}\n") + javaTrace;

// The view is built from references to the state and the clipboard, so it is declared last:
// members are constructed in declaration order and destroyed in reverse, which lets the view go
// before the objects it was given.
struct Screen
{
    // Returns only after the first parse has settled, so a test can read rows straight away.
    explicit Screen(const QString &input = mixedLog) : view(state, clipboard, input)
    {
        view.resize(1200, 800);
        view.show();
        settle();
    }
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!state.isParsing() && !state.isFiltering(), 20000); }

    LogToolState state;
    FakeClipboard clipboard;
    LogToolView view;
};

LogField field(const QString &name, const QString &value, LogField::Type type = LogField::Type::string)
{
    return LogField(name, value, type);
}

} // namespace

class TestLogToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusColors_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("color");
        const QColor neutral = DesignSystem::CraftelColor::tertiaryText;
        // The first digit of a three-digit status decides: 2 is green, 3 neutral, 4 amber and 5
        // red.
        QTest::addRow("204") << u"204"_qs << QColor(40, 115, 68);
        QTest::addRow("302") << u"302"_qs << neutral;
        QTest::addRow("404") << u"404"_qs << QColor(171, 104, 19);
        QTest::addRow("503") << u"503"_qs << QColor(203, 52, 67);
        // The text is read as a number, so a plus sign is accepted. A negative number fits no
        // status class, and a leading space or a letter makes it no number; these stay neutral.
        QTest::addRow("+500") << u"+500"_qs << QColor(203, 52, 67);
        QTest::addRow("-200") << u"-200"_qs << neutral;
        QTest::addRow("leading space") << u" 200"_qs << neutral;
        QTest::addRow("5xx") << u"5xx"_qs << neutral;
        QTest::addRow("empty") << QString() << neutral;
    }
    void statusColors()
    {
        QFETCH(QString, status);
        QTEST(logStatusColor(status), "color");
    }

    void levelAndTypeColors()
    {
        const QColor neutral = DesignSystem::CraftelColor::tertiaryText;
        // The match is case-sensitive: lower-case error gets the neutral colour, while FATAL below
        // gets red.
        QCOMPARE(logLevelColor(u"error"), neutral);
        QCOMPARE(logLevelColor(u"DEBUG"), neutral);
        QCOMPARE(logLevelColor(u"NOTICE"), logLevelColor(u"INFO"));
        QCOMPARE(logLevelColor(u"FATAL"), QColor(203, 52, 67));
        QCOMPARE(logValueTypeColor(u"number"), QColor(112, 85, 211));
        QCOMPARE(logValueTypeColor(u"null"), QColor(DesignSystem::CraftelColor::captionText));
        QCOMPARE(LogFieldRow::typeBadge(u"object"), u"{ }"_qs);
        QCOMPARE(LogFieldRow::typeBadge(u"null"), u"null"_qs);
    }

    void fieldValueColors()
    {
        const QColor red(203, 52, 67);
        // Here a lower-case level is accepted, unlike in logLevelColor() itself.
        QCOMPARE(LogFieldRow::valueColor(field(u"level"_qs, u"warn"_qs), std::nullopt), QColor(171, 104, 19));
        // In an ERROR row the message is red whatever its type; this one is a number. In a WARN
        // row the message keeps the green of a string value.
        QCOMPARE(LogFieldRow::valueColor(field(u"msg"_qs, u"x"_qs, LogField::Type::number), u"ERROR"_qs), red);
        QCOMPARE(LogFieldRow::valueColor(field(u"msg"_qs, u"x"_qs), u"WARN"_qs), QColor(40, 115, 68));
        // The field name is compared without regard to case and outranks the number type.
        QCOMPARE(LogFieldRow::valueColor(field(u"ErRoR"_qs, u"1"_qs, LogField::Type::number), std::nullopt), red);
        QCOMPARE(LogFieldRow::valueColor(field(u"status"_qs, u"404"_qs), std::nullopt), QColor(171, 104, 19));
    }

    // A repeated name is listed once, by its first field, and must not fail.
    void fieldsInColumnOrderOncePerName()
    {
        // Well-known names come first in a fixed order, whatever their place in the input; service
        // is not among them and goes last.
        const QList<LogField> ordered = orderedLogFields(
            {field(u"service"_qs, u"a"_qs), field(u"msg"_qs, u"first"_qs), field(u"time"_qs, u"t"_qs),
             field(u"msg"_qs, u"second"_qs), field(u"status"_qs, u"200"_qs), field(u"level"_qs, u"info"_qs)});
        QStringList names;
        for (const LogField &f : ordered)
            names.append(f.name());
        QCOMPARE(names, (QStringList{u"time"_qs, u"level"_qs, u"msg"_qs, u"status"_qs, u"service"_qs}));
        QCOMPARE(ordered[2].value(), u"first"_qs);
    }

    void columnWidths_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("content");
        // The number column takes 38, so the message gets what remains: 1000 - 38 - 112 - 76 =
        // 774.
        QTest::addRow("message fills 1000") << QStringList{u"time"_qs, u"level"_qs, u"msg"_qs} << 1000
                                            << QList<int>{112, 76, 774} << 1000;
        // Only 400 - 38 - 112 - 76 = 174 would remain, less than the minimum of 220, so the
        // content grows to 446 and is wider than the space given.
        QTest::addRow("message keeps 220 at 400") << QStringList{u"time"_qs, u"level"_qs, u"msg"_qs} << 400
                                                  << QList<int>{112, 76, 220} << 446;
        // Without a message column nothing stretches: 38 + 112 + 76 + 68 + 82 = 376, and the rest
        // of the 1000 stays free.
        QTest::addRow("no message column")
            << QStringList{u"time"_qs, u"level"_qs, u"status"_qs, u"duration_ms"_qs} << 1000
            << QList<int>{112, 76, 68, 82} << 376;
        // Both share the remainder equally: (900 - 38 - 112) / 2 = 375.
        QTest::addRow("two message columns share 900")
            << QStringList{u"time"_qs, u"msg"_qs, u"message"_qs} << 900 << QList<int>{112, 375, 375} << 900;
        QTest::addRow("other column") << QStringList{u"service"_qs} << 100 << QList<int>{150} << 188;
    }
    void columnWidths()
    {
        QFETCH(QStringList, columns);
        QFETCH(int, width);
        QFETCH(QList<int>, widths);
        const auto computed = LogEntryTable::columnWidths(columns, width);
        // The number column is not in the list of columns, so its width is added here to get the
        // full content width.
        int content = LogEntryTable::numberColumnWidth;
        for (int i = 0; i < columns.size(); ++i) {
            QCOMPARE(computed.value(columns[i]), widths[i]);
            content += computed.value(columns[i]);
        }
        QTEST(content, "content");
        QCOMPARE(LogEntryTable::columnTitle(u"service"_qs).toUpper(), u"SERVICE"_qs);
    }

    void cellAndBarColors()
    {
        // Parses directly, without a view or any waiting. The row references below point into this
        // snapshot, so it has to outlive them.
        const LogSnapshot snapshot = LogParser::parse(
            u"{\"level\":\"error\",\"msg\":\"a\",\"duration_ms\":5}\n{\"level\":\"warn\",\"msg\":\"b\",\"duration_ms\":5}\n{\"level\":\"info\",\"msg\":\"c\"}\n"_qs);
        const QColor neutral = DesignSystem::CraftelColor::tertiaryText;
        const LogRow &error = snapshot.rows[0];
        const LogRow &warn = snapshot.rows[1];
        const LogRow &info = snapshot.rows[2];
        QCOMPARE(LogEntryTable::cellColor(error, u"msg"_qs), QColor(203, 52, 67));
        QCOMPARE(LogEntryTable::cellColor(warn, u"msg"_qs), neutral);
        // In a WARN row the duration carries the level colour while the message stays neutral.
        QCOMPARE(LogEntryTable::cellColor(warn, u"duration_ms"_qs), QColor(171, 104, 19));
        QCOMPARE(LogEntryTable::barColor(error, false), QColor(203, 52, 67));
        // With false, an info row has a fully transparent bar, whereas an error row shows its
        // level colour; with true, the info row gets the blue one.
        QCOMPARE(LogEntryTable::barColor(info, false).alpha(), 0);
        QCOMPARE(LogEntryTable::barColor(info, true), QColor::fromRgbF(0.298f, 0.525f, 0.918f));
    }

    void cardSizes_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("input");
        QTest::addColumn<qreal>("upper");
        // From 900 wide the input takes 31 percent: 279 of 900 and 372 of 1200. At 899 that share
        // would be 278.69, but the expected width is 210, so the rule changes exactly at 900.
        QTest::addRow("899 wide") << 899.0 << 300.0 << 210.0 << 200.0;
        QTest::addRow("900 wide") << 900.0 << 800.0 << 279.0 << 401.88;
        QTest::addRow("1200 wide") << 1200.0 << 800.0 << 372.0 << 401.88;
    }
    void cardSizes()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        const auto sizes = LogToolView::cardSizes(width, height);
        QTEST(sizes.inputWidth, "input");
        QFETCH(qreal, upper);
        // Compared with a tolerance, because 401.88 has no exact binary form.
        QVERIFY(qAbs(sizes.upperRowHeight - upper) < 1e-9);
    }

    void lineCounts()
    {
        QCOMPARE(LogToolView::lineCount(u""), 0);
        QCOMPARE(LogToolView::lineCount(u"a"), 1);
        QCOMPARE(LogToolView::lineCount(u"a\nb"), 2);
        // The count is the number of line breaks plus one, except for empty text, which gives 0. A
        // CR LF pair counts once, and a final break opens a further line, hence 3.
        QCOMPARE(LogToolView::lineCount(u"a\r\nb\n"), 3);
    }

    void chips_data()
    {
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<QStringList>("chips");
        // At most three chips are made, in the order of the levels: DEBUG comes last and is left
        // out.
        QTest::addRow("three of four") << QStringList{u"DEBUG"_qs, u"INFO"_qs, u"WARN"_qs, u"ERROR"_qs}
                                       << QStringList{u"ERROR"_qs, u"WARN"_qs, u"INFO"_qs};
        QTest::addRow("info before debug") << QStringList{u"DEBUG"_qs, u"INFO"_qs} << QStringList{u"INFO"_qs, u"DEBUG"_qs};
        QTest::addRow("warning dropped") << QStringList{u"WARN"_qs, u"WARNING"_qs, u"ERROR"_qs, u"FATAL"_qs}
                                         << QStringList{u"ERROR"_qs, u"FATAL"_qs, u"WARN"_qs};
        QTest::addRow("none") << QStringList{} << QStringList{};
    }
    void chips()
    {
        // The input lists are in other orders than the results, so chipLevels() has to sort as
        // well as cut.
        QFETCH(QStringList, levels);
        QTEST(LogFilterBar::chipLevels(levels), "chips");
    }

    void chipsFilterAndToggleBack()
    {
        Screen screen;
        // These pointers are used again after the level has changed, so the bar must keep its
        // chips through a filter change and not build new ones.
        const auto chips = screen.view.filterBar()->chips();
        QCOMPARE(chips.size(), 3);
        QCOMPARE(chips[0]->objectName(), u"logs.level.ERROR"_qs);
        QCOMPARE(chips[1]->toolTip(), u"Filter WARN; click again to show all levels"_qs);
        // The label shows the number of entries at that level: boom and the Java trace.
        QCOMPARE(static_cast<QAbstractButton *>(chips[0])->text(), u"Error 2"_qs);
        QTest::mouseClick(chips[0], Qt::LeftButton);
        screen.settle();
        QCOMPARE(screen.state.level(), u"ERROR"_qs);
        QVERIFY(static_cast<QAbstractButton *>(chips[0])->isChecked());
        QCOMPARE(screen.view.filterBar()->countText(), u"2 / 6 entries"_qs);
        // Clicking the active chip again removes its filter and returns to all levels.
        QTest::mouseClick(chips[0], Qt::LeftButton);
        screen.settle();
        QCOMPARE(screen.state.level(), LogToolState::allLevels);
        QVERIFY(!static_cast<QAbstractButton *>(chips[0])->isChecked());
    }

    void menuOffersTheSnapshotsChoices()
    {
        Screen screen;
        QMenu menu;
        screen.view.filterBar()->fillMenu(menu);
        // The list is taken once and used by index below, so an action inserted further up in the
        // menu shifts the Level and Columns checks.
        const auto actions = menu.actions();
        QCOMPARE(actions[0]->text(), u"Has stack trace"_qs);
        actions[0]->trigger();
        screen.settle();
        // Only the Java entry has a trace.
        QCOMPARE(screen.state.visibleRows().size(), 1);
        QStringList titles;
        for (QAction *action : actions) {
            // Plain actions have no submenu and are skipped, which leaves the titles of the
            // submenus alone.
            if (action->menu())
                titles.append(action->text());
        }
        QCOMPARE(titles, (QStringList{u"Format"_qs, u"Level"_qs, u"Search in"_qs, u"Columns"_qs}));
        QMenu *level = actions[3]->menu();
        QCOMPARE(level->actions().first()->text(), u"All levels"_qs);
        // One action for each level in the snapshot, plus the one that shows all of them.
        QCOMPARE(level->actions().size(), 1 + screen.state.snapshot().levels.size());
        QMenu *columns = actions[5]->menu();
        columns->actions()[1]->trigger(); // Show all
        const QStringList all = screen.state.snapshot().columns;
        QCOMPARE(screen.state.selectedColumns(), QSet<QString>(all.cbegin(), all.cend()));
    }

    // The three states of the card: 0 without input, 1 when there are entries but the filter hides
    // them all, 2 when rows are shown.
    void entriesCardContents()
    {
        // Braces are needed: with parentheses, Screen screen(QString()) would declare a function.
        Screen screen{QString()};
        QCOMPARE(screen.view.entriesContent(), 0);
        screen.view.setInput(mixedLog);
        screen.settle();
        QCOMPARE(screen.view.entriesContent(), 2);
        screen.state.setSearch(u"no such text"_qs);
        screen.settle();
        QCOMPARE(screen.view.entriesContent(), 1);
        screen.view.clear();
        screen.settle();
        QCOMPARE(screen.view.entriesContent(), 0);
    }

    void tableRowsAndSelection()
    {
        Screen screen;
        LogEntryTable *table = screen.view.table();
        QCOMPARE(table->rowIdentifier(2), u"logs.row.2"_qs);
        const int last = table->rowCount() - 1;
        QCOMPARE(table->rowRect(0).height(), LogEntryTable::rowHeightPlain);
        // Only the last entry carries a trace, so it alone is compared with the taller height.
        QCOMPARE(table->rowRect(last).height(), LogEntryTable::rowHeightWithTrace);
        const QRect second = table->rowRect(1);
        // The click goes to the viewport, because a scroll area receives its mouse events there,
        // and the row rectangle is used in the viewport's coordinates.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(second.left() + 3, second.center().y()));
        QCOMPARE(screen.state.selectedID(), std::optional<qint64>(1));
    }

    void detailPaneSteps()
    {
        Screen screen;
        LogDetailPane *pane = screen.view.detailPane();
        // Set on the state and not by a click, so the pane has to follow the state's selection.
        screen.state.setSelectedID(2);
        QCOMPARE(pane->headerMessage(), u"boom"_qs);
        QCOMPARE(pane->position(), u"3 / 6"_qs);
        pane->copyRaw();
        QCOMPARE(screen.clipboard.text, std::optional<QString>(screen.state.snapshot().rows[2].raw));
        screen.state.setSelectedID(5);
        // Row 5 is the last one, so a step forward wraps to row 0, shown as 1 / 6.
        screen.state.moveSelection(1);
        QCOMPARE(pane->position(), u"1 / 6"_qs);
    }

    void entryDetailResetsPerRowAndHidesLibraries()
    {
        Screen screen;
        const qint64 traced = screen.state.snapshot().rows.last().id;
        screen.state.setSelectedID(traced);
        LogEntryDetail *detail = screen.view.detailPane()->entryDetail();
        QVERIFY(detail->showsStackTrace());
        // The two library frames of the trace are counted, and the title names what a click would
        // do next; it changes to Show once they are hidden.
        QCOMPARE(detail->libraryButtonTitle(), u"Hide library frames (2)"_qs);
        detail->setHidesLibraries(true);
        QCOMPARE(detail->libraryButtonTitle(), u"Show library frames (2)"_qs);
        QCOMPARE(detail->visibleFrames().size(), 1);
        QCOMPARE(detail->visibleFrames().first().id, 0);
        // What copy() takes depends on the mode: the formatted entry now, the raw text once raw is
        // shown.
        detail->copy();
        QCOMPARE(screen.clipboard.text, std::optional<QString>(screen.state.snapshot().rows.last().formatted()));
        detail->setShowsRaw(true);
        QVERIFY(!detail->showsStackTrace());
        detail->copy();
        QCOMPARE(screen.clipboard.text, std::optional<QString>(screen.state.snapshot().rows.last().raw));

        // Leaving the row and coming back has to clear both switches, raw text and hidden
        // libraries, although it is the same entry again.
        screen.state.setSelectedID(0);
        screen.state.setSelectedID(traced);
        // Fetched again, because a change of selection may give the pane a new detail widget; the
        // earlier pointer must not be relied on here.
        detail = screen.view.detailPane()->entryDetail();
        QVERIFY(!detail->showsRaw());
        QVERIFY(!detail->hidesLibraries());
    }

    void pasteReplacesOnlyWithText()
    {
        Screen screen(u"level=info msg=a\n"_qs);
        // The fake clipboard holds no text yet, so the input has to stay as it was.
        screen.view.paste();
        QCOMPARE(screen.view.input(), u"level=info msg=a\n"_qs);
        screen.clipboard.text = u"level=error msg=b\n"_qs;
        screen.view.paste();
        QCOMPARE(screen.view.input(), u"level=error msg=b\n"_qs);
    }

    void formatChangeReparses()
    {
        Screen screen;
        const qsizetype before = screen.state.snapshot().rows.size();
        screen.state.setFormat(LogInputFormat::text);
        // Read without any wait: the format change itself has to start the new parse, with no
        // further call to setInput().
        QVERIFY(screen.state.isParsing());
        screen.settle();
        QVERIFY(screen.state.snapshot().rows.size() >= 1);
        Q_UNUSED(before);
        // The first line is JSON, but the chosen format overrides what its content suggests.
        QCOMPARE(screen.state.snapshot().rows.first().format, u"Text"_qs);
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestLogToolView)
#include "tst_logtoolview.moc"
