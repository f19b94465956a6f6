/*
 * Runs a PasteCard on a PasteSession with a fake clipboard, recognizer and timers, and checks what
 * the card shows, copies and lets go of as the session changes. Many tests build a Fixture, load a
 * text and look widgets up by object name, since a new result can replace the widgets of the last
 * one. Analysis and some redraws end in later turns of the event loop, so those checks wait with
 * qWaitFor or the QTRY macros. The rules for headers, candidates, row limits and heights are
 * tested directly, with reports and rows built by hand.
 */
#include "Session/PasteSessionFakes.h"

#include "WorkspaceFeature/Paste/LogTable.h"
#include "WorkspaceFeature/Paste/CodeBlock.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PasteResultToolbar.h"
#include "WorkspaceFeature/Paste/PasteCardPresentation.h"
#include "WorkspaceFeature/Paste/PasteExpandedResult.h"
#include "WorkspaceFeature/Paste/MarkdownPreview.h"
#include "WorkspaceFeature/Paste/PasteBarField.h"
#include "WorkspaceFeature/Paste/PasteRowList.h"
#include "WorkspaceFeature/Paste/QuickPasteMenuRow.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "Engines/Paste/PasteSample.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Declaration order matters here. The session is handed pointers to the fakes and the card is
// handed the session, so what is used is built first and destroyed last. The dismiss callback
// captures `this`, so a Fixture must not be moved.
struct Fixture
{
    FakeClipboard clipboard;
    FakeTimers timers;
    FakeRecognizer recognizer;
    PasteSession session{QString(), {&clipboard, &recognizer, &PasteAIFixing::unavailable(), &timers}};
    bool dismissed = false;
    PasteCard card{session, clipboard, {u"Paste anything"_s, 500, true, false, [this] { dismissed = true; }}};

    Fixture()
    {
        card.resize(640, 600);
        card.show();
    }
    // Gives null when no child has both the name and the type T, which tests also use to show that
    // a widget is absent.
    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return card.findChild<T *>(name);
    }
    // Visibility is asked relative to the card, so a widget inside a hidden parent counts as not
    // shown even if it was never hidden itself.
    bool shows(const QString &name) const
    {
        QWidget *widget = find(name);
        return widget && widget->isVisibleTo(&card);
    }
    // Loads a text and waits for its result to be drawn.
    bool load(const QString &text)
    {
        // Read before the new content goes in. Without it, the result of an earlier text, still on
        // the card, would end the wait at once and the test would check the wrong result.
        const int analysis = session.analysisRevision();
        session.replaceContent(text, std::nullopt);
        return QTest::qWaitFor([&] { return session.analysisRevision() > analysis && shows(u"paste.result"_s); }, 10000);
    }
    // Gives queued updates a few milliseconds of event loop; for work of unknown length the tests
    // wait on a condition instead.
    void settle() { QTest::qWait(5); }
};

PasteRow row(const QString &key, const QString &value, std::optional<QString> action = std::nullopt)
{
    PasteRow r = plainRow(key, value);
    r.action = std::move(action);
    return r;
}

QList<PasteRow> rows(int count)
{
    QList<PasteRow> list;
    for (int i = 0; i < count; ++i)
        list.append(row(u"key%1"_s.arg(i), u"value %1"_s.arg(i)));
    return list;
}

// The regions a widget was asked to paint while it is watched.
struct PaintedRegions : QObject
{
    QRegion region;
    // Watching starts here, so build it after earlier paints have run out. The filter returns
    // false, which lets the widget paint as usual, and the regions add up in the widget's own
    // coordinates.
    explicit PaintedRegions(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

// Looks at direct children alone, so a widget nested in a row is not counted even if its name also
// contains "#row".
int shownRows(const QWidget *list)
{
    int count = 0;
    for (const QWidget *child : list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        count += child->objectName().contains(u"#row"_s) ? 1 : 0;
    return count;
}

} // namespace

class TestPasteCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyCardShowsTheInputAndSamples()
    {
        Fixture f;
        QVERIFY(f.card.isEmptyScene());
        QVERIFY(f.shows(u"home.minimal.input"_s));
        QVERIFY(f.shows(u"quicksight.launcher"_s));
        QVERIFY(f.shows(u"quickPaste.pin"_s));
        QVERIFY(!f.shows(u"home.minimal.openAsList"_s));
        QVERIFY(!f.shows(u"paste.result"_s));
        QCOMPARE(f.find(u"home.minimal.input"_s)->accessibleName(), u"Paste anything"_s);

        // The four samples, each read as its own kind; one loads and its result replaces the scene.
        QStringList rows;
        // The names come in child order, so the comparison fixes the order of the samples as well
        // as their number.
        for (const QuickPasteMenuRow *row : f.find(u"quicksight.launcher"_s)->findChildren<QuickPasteMenuRow *>())
            rows.append(row->objectName());
        QCOMPARE(rows, (QStringList{u"quicksight.sample.logs"_s, u"quicksight.sample.json"_s, u"quicksight.sample.curl"_s,
                                    u"quicksight.sample.jwt"_s}));
        QTest::mouseClick(f.find<QuickPasteMenuRow>(u"quicksight.sample.json"_s), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return f.shows(u"paste.result"_s); }, 10000));
        QVERIFY(!f.shows(u"quicksight.launcher"_s));
        QCOMPARE(f.session.report()->label, u"JSON"_s);
        QCOMPARE(f.session.kind(), PasteKind::json);
    }

    void analysingStateShowsUntilTheReport()
    {
        Fixture f;
        f.session.replaceContent(u"{\"a\": 1}"_s, std::nullopt);
        f.settle();
        // The analysis of so short a text may be over within the settling time, so a finished
        // report passes too.
        QVERIFY(f.shows(u"paste.analyzing"_s) || f.session.report());
        QVERIFY(QTest::qWaitFor([&] { return f.shows(u"paste.result"_s); }, 10000));
        QVERIFY(!f.shows(u"paste.analyzing"_s));
        QVERIFY(!f.shows(u"home.minimal.input"_s));
    }

    // Escape undoes one thing per press, from the innermost state outwards, and dismisses the card
    // when nothing is left. The setup therefore piles up the states first, and the order of the
    // presses below is the rule under test.
    void escapeLadder()
    {
        Fixture f;
        QVERIFY(f.load(u"{\"a\": 1}"_s));
        f.session.drillDown(u"[1, 2]"_s, std::nullopt);
        // The input is now 3, with [1, 2] and {"a": 1} behind it, so it takes two steps back to
        // reach the loaded text.
        f.session.drillDown(u"3"_s, std::nullopt);
        f.session.setSearchVisible(true);
        f.session.setQuery(u"x"_s);

        f.card.handleEscape(); // empties the query
        QVERIFY(f.session.searchVisible());
        QVERIFY(f.session.query().isEmpty());
        f.card.handleEscape(); // closes the bar
        QVERIFY(!f.session.searchVisible());
        f.card.handleEscape(); // back one drill-down step
        QCOMPARE(f.session.input(), u"[1, 2]"_s);
        f.card.handleEscape();
        QCOMPARE(f.session.input(), u"{\"a\": 1}"_s);
        f.session.editInput();
        f.card.handleEscape(); // leaves editing without a new load
        QVERIFY(!f.session.isInputVisible());
        // Read after editing was left, so the +1 below belongs to clearing alone: emptying the
        // card counts as a load.
        const int load = f.session.loadRevision();
        f.card.handleEscape(); // clears
        QVERIFY(f.session.input().isEmpty());
        QCOMPARE(f.session.loadRevision(), load + 1);
        QVERIFY(!f.dismissed);
        f.card.handleEscape(); // an empty card is dismissed
        QVERIFY(f.dismissed);
    }

    void errorRowClearsInsteadOfDismissing()
    {
        Fixture f;
        // A text of 20,000,001 bytes is not loaded; the paste ends in an error row.
        f.clipboard.data.insert(u"text/plain"_s, QByteArray(20'000'001, 'a'));
        f.card.pasteFromClipboard();
        f.settle();
        QVERIFY(f.shows(u"paste.ocrError"_s));
        // The card holds no text, so Escape would dismiss it if the error did not come first. This
        // press takes the error away and leaves the card open.
        f.card.handleEscape();
        QVERIFY(!f.dismissed);
        QVERIFY(!f.session.ocrError());
    }

    void shortcuts()
    {
        Fixture f;
        f.clipboard.data.insert(u"text/plain"_s, QByteArray("[1,2,3]"));
        QApplication::setActiveWindow(&f.card);
        f.card.activateWindow();
        // With the input bar shown the card leaves Ctrl+V and Ctrl+E alone.
        f.find(u"home.minimal.input"_s)->setFocus();
        QTest::keyClick(f.find(u"home.minimal.input"_s), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!f.session.isEditingResult());
        // The field's own paste loads the clipboard through the session.
        QTest::keyClick(f.find(u"home.minimal.input"_s), Qt::Key_V, Qt::ControlModifier);
        // The input has changed by the time the key click returns; what has to be waited for is
        // the analysis and the drawing.
        QCOMPARE(f.session.input(), u"[1,2,3]"_s);
        QVERIFY(QTest::qWaitFor([&] { return f.shows(u"paste.result"_s); }, 10000));

        // The result has taken the place of the input bar, so the keys now go to the card and its
        // own shortcuts answer.
        f.card.setFocus();
        QTest::keyClick(&f.card, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(f.session.isEditingResult());
        QVERIFY(f.session.isInputVisible());
        // Leaves editing and so hides the input bar again; while the bar is shown, the card would
        // not take the next Ctrl+V itself.
        f.card.handleEscape();
        f.settle();

        f.clipboard.data.insert(u"text/plain"_s, QByteArray("name: x"));
        f.card.setFocus();
        QTest::keyClick(&f.card, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.session.input(), u"name: x"_s);
        QVERIFY(QTest::qWaitFor([&] { return f.shows(u"paste.result"_s); }, 10000));
        f.card.setFocus();
        QTest::keyClick(&f.card, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(f.session.searchVisible());
        QVERIFY(f.card.searchFocused());
    }

    // A keystroke in the input changes the field alone: until the edited text's report comes,
    // the card repaints what lies under the field, not its whole surface and the result on it.
    void keystrokeRepaintsOnlyTheInput()
    {
        Fixture f;
        QString text = u"["_s;
        for (int i = 0; text.size() < 400'000; ++i)
            text += u"{\"id\": %1, \"name\": \"user-%1\"},\n"_s.arg(i);
        text += u"null]"_s; // long enough that the edited text's analysis waits for the fake timers
        QVERIFY(f.load(text));
        f.session.editInput();
        auto *field = f.find<PasteBarField>(u"home.minimal.input"_s);
        QVERIFY(QTest::qWaitFor([&] { return field->isVisible() && f.shows(u"paste.result"_s); }, 10000));
        // Lets paints left over from loading and from opening the bar finish, or the watchers
        // below would count them as caused by the key.
        QTest::qWait(50);
        const PaintedRegions card(&f.card);
        const PaintedRegions typed(field->viewport());
        const int analysis = f.session.analysisRevision();
        // Puts the "x" behind the closing bracket, which is why the input is later compared with
        // text + "x".
        field->moveCursor(QTextCursor::End);
        QTest::keyClick(field, Qt::Key_X);
        QTest::qWait(50);
        // Shows that the new analysis has not run yet. Its report would redraw the result and make
        // the painted region meaningless.
        QCOMPARE(f.session.analysisRevision(), analysis);
        QCOMPARE(f.session.input(), text + u"x"_s);
        // Guards against an empty pass: if nothing had been painted at all, the check on the card
        // would hold as well.
        QVERIFY(!typed.region.isEmpty());
        // Only the field and the header's status may change.
        const auto area = [&](const QWidget *widget) { return QRect(widget->mapTo(&f.card, QPoint(0, 0)), widget->size()); };
        // Both rectangles are mapped to the card's coordinates, the ones its paint regions use.
        // What remains after taking them away is paint outside the field and the header, and there
        // must be none.
        QCOMPARE(card.region.subtracted(QRegion(area(field)) + area(f.find(u"paste.headerRow"_s))), QRegion());
    }

    void openAsList()
    {
        Fixture f;
        // The list is closed by a brace instead of a bracket, so this is broken JSON that is still
        // recognised as JSON.
        f.session.setInput(u"{\"a\": [1, 2}"_s);
        QVERIFY(QTest::qWaitFor([&] { return f.shows(u"home.minimal.openAsList"_s); }, 10000));
        // An invalid JSON report: row 0 has no "Open as " prefix; the others follow the order.
        QCOMPARE(f.find<QLabel>(u"home.minimal.openAsHeading"_s)->text(), u"Open with"_s);
        QCOMPARE(f.find(u"home.minimal.openMatch"_s)->accessibleName(), u"JSON"_s);
        for (const QString &kind : {u"jwt"_s, u"curl"_s, u"xml"_s, u"sql"_s})
            QVERIFY2(f.find(u"home.minimal.open."_s + kind), qPrintable(kind));
        QVERIFY(!f.find(u"home.minimal.open.cron"_s));

        // Arrows wrap around; Return takes the selected row.
        QWidget *field = f.find(u"home.minimal.input"_s);
        QTest::keyClick(field, Qt::Key_Up);
        // The match and the four other kinds make rows 0 to 4. Up from 0 wraps to 4, Down from 4
        // wraps to 0, and one more Down selects row 1, jwt, which Return then opens.
        QCOMPARE(f.session.matchSelection(), 4);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(f.session.matchSelection(), 0);
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(f.session.kind(), std::optional<PasteKind>(PasteKind::jwt));
        QVERIFY(!f.session.isInputVisible());
    }

    void openAsCandidates_data()
    {
        QTest::addColumn<std::optional<PasteKind>>("forced");
        QTest::addColumn<QStringList>("kinds");
        QTest::addRow("automatic") << std::optional<PasteKind>() << QStringList{u"json"_s, u"jwt"_s, u"curl"_s, u"xml"_s, u"sql"_s};
        // A forced kind moves to the front and is not listed twice; the others keep their order,
        // so xml goes from fourth place to first.
        QTest::addRow("xml forced") << std::optional(PasteKind::xml)
                                    << QStringList{u"xml"_s, u"json"_s, u"jwt"_s, u"curl"_s, u"sql"_s};
    }
    void openAsCandidates()
    {
        QFETCH(std::optional<PasteKind>, forced);
        QFETCH(QStringList, kinds);
        FakeClipboard clipboard;
        PasteSession session(u"{}"_s, {&clipboard});
        session.readAs(forced);
        // Built by hand with just a label, so no analysis has to be awaited.
        PasteReport report;
        report.label = u"JSON"_s;
        QStringList got;
        for (const auto &kind : PasteCardPresentation::openAsCandidates(session, report, true))
            got.append(kind ? PasteKinds::rawValue(*kind) : u"auto"_s);
        QCOMPARE(got, kinds);
        // With the last argument false the list shrinks to a single candidate.
        QCOMPARE(PasteCardPresentation::openAsCandidates(session, report, false).size(), 1);
        // An index past the end is brought back to the last row before stepping: 7 in a list of 3
        // gives 2, where plain wrapping would give 7 % 3 = 1.
        QCOMPARE(PasteCardPresentation::steppedIndex(7, 0, 3), 2);
    }

    void readAsMenu()
    {
        Fixture f;
        QVERIFY(f.load(u"name: demo\nitems:\n  - a\n"_s));
        auto *readAs = f.find<QToolButton>(u"home.minimal.readAs"_s);
        QVERIFY(readAs->text().startsWith(u"YAML"_s));
        QMenu *menu = readAs->menu();
        // Emitting the signal by hand readies the menu as opening it would, without putting a
        // popup on the screen.
        Q_EMIT menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 1 + 1 + 23 + 1 + 1);
        QVERIFY(menu->findChild<QAction *>(u"home.minimal.readAs.auto"_s)->isChecked());
        menu->findChild<QAction *>(u"home.minimal.readAs.text"_s)->trigger();
        QCOMPARE(f.session.kind(), std::optional<PasteKind>(PasteKind::text));
        // Sent again, as reopening the menu would, so that the check mark is read for the kind
        // just chosen.
        Q_EMIT menu->aboutToShow();
        QVERIFY(menu->findChild<QAction *>(u"home.minimal.readAs.text"_s)->isChecked());
        menu->findChild<QAction *>(u"home.minimal.readAs.new"_s)->trigger();
        QVERIFY(f.session.input().isEmpty());
    }

    // A section's header is left out where it would tell the reader nothing new. The answer
    // depends on the section, on the report's label and on how many sections there are, so each
    // report below varies one of these.
    void headerlessRule()
    {
        PasteReport single;
        single.label = u"UUID"_s;
        single.sections = {rowsSection(u"Fields"_s, rows(2))};
        QVERIFY(!PasteCardPresentation::showsHeader(single.sections[0], single, single.sections));
        // A copy, so the report with one section stays as it was. The same "Fields" section gains
        // a header once a second section stands beside it.
        PasteReport two = single;
        two.sections.append(rowsSection(u"More"_s, rows(1)));
        QVERIFY(PasteCardPresentation::showsHeader(two.sections[0], two, two.sections));

        PasteReport json;
        json.label = u"JSON"_s;
        json.sections = {rowsSection(u"Summary"_s, rows(1)), rowsSection(u"Formatted"_s, rows(1))};
        QVERIFY(PasteCardPresentation::showsHeader(json.sections[0], json, json.sections));
        // In a JSON report "Formatted" goes without a header even beside "Summary".
        QVERIFY(!PasteCardPresentation::showsHeader(json.sections[1], json, json.sections));
        // A raw JSON body brings the header back, even one as small as an empty object.
        json.sections[1].rawJSONBody = u"{}"_s;
        QVERIFY(PasteCardPresentation::showsHeader(json.sections[1], json, json.sections));

        PasteReport logs;
        logs.label = u"Logs"_s;
        PasteSection entries;
        entries.title = u"Entries"_s;
        // Log entries need no header either, although this report has two sections.
        entries.content = PasteSection::Logs{};
        logs.sections = {rowsSection(u"Levels"_s, rows(1)), entries};
        QVERIFY(!PasteCardPresentation::showsHeader(logs.sections[1], logs, logs.sections));
    }

    void logFilterNarrowsTableAndCopy()
    {
        Fixture f;
        const QString log = u"2024-05-01 10:00:00 ERROR disk full service=api\n"
                            "2024-05-01 10:00:01 INFO started service=web\n"
                            "2024-05-01 10:00:02 ERROR timeout service=api"_s;
        QVERIFY(f.load(log));
        // Finds the table anew at each call instead of keeping a pointer, so it holds whether or
        // not a filter change replaces the table.
        const auto shown = [&] { return f.find<LogTable>(u"logs.table"_s)->shownIndices().size(); };
        QCOMPARE(shown(), 3);
        // The entries' services come from a pool thread to the table's own classification.
        QVERIFY(QTest::qWaitFor([&] { return f.find<LogTable>(u"logs.table"_s)->classes().hasServices(); }, 5000));
        QCOMPARE(PasteResultToolbar::resultCopyLabel(f.card), u"Copy"_s);
        f.find<QAbstractButton>(u"logs.filter.Error"_s)->click();
        QCOMPARE(f.session.logFilter().levels, QSet<QString>{u"Error"_s});
        QCOMPARE(shown(), 2);
        // Two of the three lines are errors. The label names a count while a filter is active and
        // is plain "Copy" otherwise.
        QCOMPARE(PasteResultToolbar::resultCopyLabel(f.card), u"Copy 2 filtered rows"_s);
        // The copy chip is renamed in place; the rest of the row stays.
        auto *copy = f.find<QAbstractButton>(u"paste.copy"_s);
        QCOMPARE(copy->accessibleName(), u"Copy 2 filtered rows"_s);
        // The copied text is the original lines that passed the filter, joined by a newline and
        // with none at the end.
        QCOMPARE(PasteResultToolbar::resultCopyText(f.card, *f.session.report()),
                 u"2024-05-01 10:00:00 ERROR disk full service=api\n2024-05-01 10:00:02 ERROR timeout service=api"_s);
        // A fresh filter has no levels, so setting it replaces the Error filter rather than adding
        // to it. The one web line is INFO; both filters together would leave no row.
        LogFilter web;
        web.service = u"web"_s;
        f.session.setLogFilter(web);
        QCOMPARE(shown(), 1);
        QCOMPARE(PasteResultToolbar::resultCopyLabel(f.card), u"Copy 1 filtered row"_s);
        // Comparing pointers proves that the button is the same object and was not rebuilt under
        // the same name.
        QCOMPARE(f.find<QAbstractButton>(u"paste.copy"_s), copy);
        QCOMPARE(copy->accessibleName(), u"Copy 1 filtered row"_s);
        f.session.setLogFilter(LogFilter{});
        QCOMPARE(copy->accessibleName(), u"Copy"_s);
        // New content clears the filter.
        QVERIFY(f.load(log + u"\n2024-05-01 10:00:03 WARN slow service=api"_s));
        QVERIFY(!f.session.logFilter().isActive());
    }

    void logSearchMarksTheCurrentLine()
    {
        Fixture f;
        QVERIFY(f.load(u"2024-05-01 10:00:00 ERROR disk full service=api\n"
                       "2024-05-01 10:00:01 INFO started service=web\n"
                       "2024-05-01 10:00:02 ERROR timeout service=api"_s));
        f.session.setSearchVisible(true);
        // Lower case on purpose: the search ignores case and has to find the two ERROR lines.
        f.session.setQuery(u"error"_s);
        const auto table = [&] { return f.find<LogTable>(u"logs.table"_s); };
        // The table may be missing for a moment while the result is redrawn, hence the null check
        // before its rows are counted.
        QVERIFY(QTest::qWaitFor([&] { return table() && table()->shownIndices().size() == 2; }, 2000));
        f.settle();
        QCOMPARE(table()->currentLine(), 0);
        f.card.stepMatch(1);
        // The position counts among the lines the search left, not in the log: the second ERROR is
        // the log's third line, index 2, but is reported as 1.
        QCOMPARE(table()->currentLine(), 1);
        QVERIFY(!table()->isCurrentLine(0));
        f.session.setQuery(QString());
        QVERIFY(QTest::qWaitFor([&] { return table() && table()->shownIndices().size() == 3; }, 2000));
        f.settle();
        // Without a query there is no current line, and -1 stands for that.
        QCOMPARE(table()->currentLine(), -1);
    }

    void logSectionShowsTheTable()
    {
        Fixture f;
        QVERIFY(f.load(PasteSamples::text(PasteSample::logs, QDateTime::currentDateTimeUtc())));
        QVERIFY(f.shows(u"logs.header"_s));
        QVERIFY(f.shows(u"logs.table"_s));
        // The columns come with the worker's classification of the log.
        QPointer<LogTable> table = f.find<LogTable>(u"logs.table"_s);
        QVERIFY(table->columns().time && table->columns().level);
        // Classifying the same rows again here must lead to the same columns as the classification
        // made in the background.
        QCOMPARE(table->columns(), LogTableColumns::of(LogClassification(table->rows())));
        QVERIFY(f.load(u"{\"a\": 1}"_s));
        QVERIFY(!f.shows(u"logs.table"_s));
        // The replaced result leaves the card at once and is deleted in a later turn.
        QVERIFY(!table || !f.card.isAncestorOf(table));
        QVERIFY(QTest::qWaitFor([&] { return table.isNull(); }, 2000));
    }

    // Up to 10 rows are shown in full. One more cuts the list to 8 and adds the toggle, so the
    // toggle always hides at least three rows: 11 - 8 = 3.
    void rowListLimits_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("shown");
        QTest::addColumn<bool>("toggle");
        QTest::addRow("10 rows") << 10 << QString() << 10 << false;
        QTest::addRow("11 rows") << 11 << QString() << 8 << true;
        // A single space is not an empty query, so it counts as a search. Searching lifts the
        // limit, since a match in a hidden row could not be seen.
        QTest::addRow("11 rows while searching a space") << 11 << u" "_s << 11 << false;
    }
    void rowListLimits()
    {
        QFETCH(int, count);
        QFETCH(QString, query);
        QFETCH(int, shown);
        QFETCH(bool, toggle);
        FakeClipboard clipboard;
        PasteSession session(QString(), {&clipboard});
        PasteCard card(session, clipboard, {});
        // Set before the list is built, because the rows are counted straight after its
        // construction.
        session.setQuery(query);
        PasteRowList list(card, rows(count), u"Headers"_s);
        QCOMPARE(shownRows(&list), shown);
        auto *showAll = list.findChild<QPushButton *>(u"paste.showAll"_s);
        QCOMPARE(showAll != nullptr, toggle);
        // Selection ids count over every row, shown or not.
        QCOMPARE(list.entries().size(), count);
        // Row 8 is the ninth and so the first one hidden when 11 rows are cut to 8; its entry must
        // exist all the same.
        QCOMPARE(list.entries().at(8).id, u"Headers#row8"_s);
        QCOMPARE(list.entries().at(2).text, u"key2\tvalue 2"_s);
        if (toggle) {
            QCOMPARE(showAll->text(), u"Show all %1"_s.arg(count));
            // The card keeps this state under the section's title. A second list built with the
            // same title therefore comes out expanded.
            card.toggleShowAll(u"Headers"_s);
            PasteRowList expanded(card, rows(count), u"Headers"_s);
            QCOMPARE(shownRows(&expanded), count);
            QCOMPARE(expanded.findChild<QPushButton *>(u"paste.showAll"_s)->text(), u"Show less"_s);
            // Expanding must not change ids or texts, or a selection made in the short list would
            // point at other rows in the long one.
            QCOMPARE(expanded.entries(), list.entries());
        }
    }

    void jwtRowsDecodeOtherValuesDrillDown()
    {
        Fixture f;
        QVERIFY(f.load(u"{\"a\": 1}"_s));
        const QString token = PasteSamples::sampleJWT(QDateTime::currentDateTimeUtc());
        // A valid token is decoded in place: the row's id joins decodedRows(), the input stays and
        // the history remains empty. The second call with the same id takes it out again.
        f.card.openRowAction(token, u"Headers#row1"_s);
        QVERIFY(f.card.decodedRows().contains(u"Headers#row1"_s));
        QVERIFY(f.session.history().isEmpty());
        f.card.openRowAction(token, u"Headers#row1"_s);
        QVERIFY(!f.card.decodedRows().contains(u"Headers#row1"_s));

        // An invalid token is drilled into as well.
        f.card.openRowAction(u"https://example.test/a?b=1"_s, u"Headers#row2"_s);
        QCOMPARE(f.session.input(), u"https://example.test/a?b=1"_s);
        // The history keeps what was left behind, so its one entry is the first text; opening and
        // closing the token added nothing to it.
        QCOMPARE(f.session.history().size(), 1);
        QCOMPARE(f.session.history().first().input, u"{\"a\": 1}"_s);
    }

    void jwtRowShowsItsDecodedToken()
    {
        Fixture f;
        QVERIFY(f.load(PasteSamples::text(PasteSample::curl, QDateTime::currentDateTimeUtc())));
        f.card.setCurlTab(u"Headers"_s); // the token is a header; a curl report opens on its first tab
        // The tab's rows are drawn after the switch, so the button has to be waited for before it
        // is used.
        QTRY_VERIFY(f.find<QToolButton>(u"paste.rowOpen"_s));
        auto *open = f.find<QToolButton>(u"paste.rowOpen"_s);
        QTest::mouseClick(open, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return f.find(u"paste.jwt.detail"_s) != nullptr; }, 2000));
        // In the token itself the header is Base64url text, so "RS256" can be read here only if
        // the header was decoded.
        QVERIFY(f.find<QLabel>(u"paste.jwt.header"_s)->text().contains(u"RS256"_s));
        QVERIFY(f.find<QLabel>(u"paste.jwt.payload"_s));
    }

    void rowCopyLightsEveryRowWithTheKey()
    {
        Fixture f;
        QVERIFY(f.load(PasteSamples::text(PasteSample::httpResponse, QDateTime::currentDateTimeUtc())));
        auto *copy = f.find<QToolButton>(u"paste.rowCopy"_s);
        QVERIFY(copy);
        // The copy button takes clicks only while the pointer is over its row.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        // Sent to the button's parent, the row, because hovering is tracked there. A test has no
        // real pointer, so without this event the click would be ignored.
        QApplication::sendEvent(copy->parentWidget(), &enter);
        QTest::mouseClick(copy, Qt::LeftButton);
        QVERIFY(f.session.copied().has_value());
        QVERIFY(!f.clipboard.written.isEmpty());
        f.settle();
        // The same pointer is used before and after the copy, so marking a row has to update its
        // button in place; redrawing the result would leave the pointer dangling.
        QCOMPARE(copy->accessibleDescription(), u"Copied"_s);
        // Moves the fake clock forward instead of waiting. The mark goes away by timer, with no
        // further click.
        f.timers.advance(1200);
        f.settle();
        QVERIFY(copy->accessibleDescription().isEmpty());
    }

    void collapseAndPresentationMemo()
    {
        Fixture f;
        QVERIFY(f.load(PasteSamples::text(PasteSample::httpResponse, QDateTime::currentDateTimeUtc())));
        // Counted after the load, so the checks below measure just what collapsing and hiding
        // secrets add.
        const int computed = f.card.memo().computations();
        auto *toggle = f.find<QToolButton>(u"paste.sectionToggle"_s);
        QVERIFY(toggle);
        const QString title = toggle->text();
        QCOMPARE(toggle->accessibleName(), u"Collapse "_s + title);
        QTest::mouseClick(toggle, Qt::LeftButton);
        // Looks the toggle up again on each try, since the redraw may have replaced the one that
        // was clicked.
        QVERIFY(QTest::qWaitFor([&] {
            auto *t = f.find<QToolButton>(u"paste.sectionToggle"_s);
            return t && t->accessibleName() == u"Expand "_s + title;
        }, 2000));
        // Collapsing redraws the result but computes no new presentation.
        QCOMPARE(f.card.memo().computations(), computed);
        // Hiding secrets changes what is presented, so the memo must compute again, and exactly
        // once.
        f.session.setHidesSecrets(true);
        QVERIFY(QTest::qWaitFor([&] { return f.card.memo().computations() == computed + 1; }, 2000));
    }

    // A closed Quick Paste panel or a cleared card gave back nothing of a large result: the
    // hidden result kept its code blocks, and the memo its presentation, until the next paste.
    void anEmptiedCardKeepsNothingOfItsResult()
    {
        Fixture f;
        // An unusual string, so finding it in a code block can only mean that this text is still
        // held.
        const QString marker = u"kept-after-clear-7f3a"_s;
        QVERIFY(f.load(u"{\"name\": \""_s + marker + u"\", \"items\": [1, 2, 3]}"_s));
        // Goes through all code blocks below the card, hidden ones included. Asking for visible
        // ones would miss a result that was hidden but kept.
        const auto holdsMarker = [&] {
            for (const CodeBlock *block : f.card.findChildren<CodeBlock *>())
                if (block->value().text.contains(marker))
                    return true;
            return false;
        };
        // Proves that the search finds the marker while the result is there; otherwise its absence
        // later would prove nothing.
        QVERIFY(holdsMarker());
        const int computed = f.card.memo().computations();

        f.session.clear();
        QTRY_VERIFY(!holdsMarker());

        // The same text again is presented anew, into a result that works as before.
        QVERIFY(f.load(u"{\"name\": \""_s + marker + u"\", \"items\": [1, 2, 3]}"_s));
        QVERIFY(holdsMarker());
        // One more computation shows that the second load was not answered from a presentation
        // kept since before the clear.
        QCOMPARE(f.card.memo().computations(), computed + 1);
        QVERIFY(f.find(u"paste.copy"_s));
    }

    void backgroundPresentation()
    {
        Fixture f;
        QVERIFY(f.load(u"[1, 2]"_s));
        // A copy, because the next load replaces the session's report.
        const PasteReport before = *f.session.report();
        QVERIFY(f.load(u"{\"name\": \"alpha\", \"items\": [1, 2, 3], \"note\": \"beta alpha\"}"_s));
        const PasteReport report = *f.session.report();
        // The memo is used here on its own, outside a card, so that its answers can be read while
        // work is still going on. The callback counts how often it announces a finished
        // presentation.
        QObject context;
        int ready = 0;
        PasteCardPresentation::Memo memo(&context, [&] { ++ready; });
        using Memo = PasteCardPresentation::Memo;
        PasteCardPresentation::Key earlier;
        earlier.analysis = 1;
        earlier.mode = PasteDataView::code;
        // Fills the memo with a presentation of the first report, so that there is an outdated one
        // it could wrongly hand out below.
        memo.presentation(earlier, before, {}, false);

        // Another analysis never shows the one before it while its own is being made.
        auto key = earlier;
        key.analysis = 2;
        const auto *first = memo.presentation(key, report, {}, true);
        // Null is a valid answer while the work is going on; anything else must already belong to
        // the new analysis. Showing the old one would put another text's result on the card.
        QVERIFY(!first || first->report == Memo::compute(key, report, {}).report);
        QTRY_VERIFY(!memo.isComputing());
        QCOMPARE(memo.presentation(key, report, {}, true)->report, Memo::compute(key, report, {}).report);

        // A new view of the same analysis keeps one of its own shown meanwhile; the newest is kept.
        auto minified = key;
        minified.jsonLayout = PasteJSONLayout::minified;
        auto searched = minified;
        searched.query = u"alpha"_s;
        // Here null is not allowed. The analysis is the same and just the view differs, so an
        // earlier view of it stands in until the new one is done and the card does not go blank.
        QVERIFY(memo.presentation(minified, report, {}, true));
        // Asked for right after the minified view, perhaps before that is done. Whatever the order
        // of finishing, the memo has to end up with this later request.
        QVERIFY(memo.presentation(searched, report, {}, true));
        QTRY_VERIFY(!memo.isComputing());
        const auto *shown = memo.presentation(searched, report, {}, true);
        QCOMPARE(shown->report, Memo::compute(searched, report, {}).report);
        QCOMPARE(shown->matches, Memo::compute(searched, report, {}).matches);
        // Two empty lists would also compare equal, so this makes sure that the search for "alpha"
        // found something.
        QVERIFY(!shown->matches.isEmpty());
        // One for the second analysis and at least one for the views after it. The minified view
        // may be overtaken by the search, so a third is not required.
        QVERIFY(ready >= 2);
    }

    void longCodeBlockGetsItsHeight()
    {
        Fixture f;
        QStringList numbers;
        for (int i = 0; i < 200'000; ++i)
            numbers.append(QString::number(i));
        // About 1.49 million characters, long enough that the block gets its text later than its
        // place in the layout.
        QVERIFY(f.load(u"["_s + numbers.join(u", "_s) + u"]"_s));
        // The block's long text arrives from the pool after the result was laid out.
        QTRY_VERIFY_WITH_TIMEOUT(f.card.findChild<CodeBlock *>()
                                     && !f.card.findChild<CodeBlock *>()->textView()->appliedText().isEmpty(),
                                 10'000);
        // The text's arrival has to trigger a new layout; otherwise the area would keep the height
        // it had for an empty block.
        QTRY_VERIFY(f.card.findChild<QScrollArea *>(u"paste.scroll"_s)->height() > 200);
    }

    // A short log's result is as tall as its lines; an entry opened in it grows the result
    // (up to its limit) rather than scrolling inside a few lines' height, and closed it shrinks.
    void anOpenedEntryGrowsTheResult()
    {
        Fixture f;
        QVERIFY(f.load(u"2024-05-01T10:00:00Z INFO started\n2024-05-01T10:00:01Z ERROR payment failed\n"
                       "2024-05-01T10:00:02Z INFO finished\n"_s));
        auto *scroll = f.find<QScrollArea>(u"paste.scroll"_s);
        LogTable *table = f.find<LogTable>(u"logs.table"_s);
        QVERIFY(scroll && table && table->rows().size() == 3);
        QTRY_VERIFY(scroll->height() > 0);
        // Taken once the area has a height at all; closing the entry must bring back exactly this
        // value.
        const int closed = scroll->height();
        table->toggle(table->rows()[1].id);
        // The margin of 40 pixels keeps a rounding difference from passing as growth.
        QTRY_VERIFY(scroll->height() > closed + 40);
        QVERIFY(scroll->height() <= 500);
        table->toggle(table->rows()[1].id);
        QTRY_COMPARE(scroll->height(), closed);
    }

    // An error's snippet writes each line's number before it; the block adds no second one.
    // A patch's lines carry none, and the block numbers them.
    void snippetLinesNumberedOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("gutter");
        QTest::addRow("broken JSON") << u"{\n  \"a\": [1 2]\n}"_s << false;
        QTest::addRow("broken XML") << u"<root>\n  <item>\n</root>"_s << false;
        QTest::addRow("patch") << u"--- a/x\n+++ b/x\n@@ -1 +1 @@\n-a\n+b"_s << true;
    }

    void snippetLinesNumberedOnce()
    {
        QFETCH(QString, text);
        QFETCH(bool, gutter);
        Fixture f;
        QVERIFY(f.load(text));
        // The block may exist before its lines are set, so both are waited for; the checks below
        // read the lines without testing them again.
        QTRY_VERIFY(f.card.findChild<CodeBlock *>() && f.card.findChild<CodeBlock *>()->value().lines);
        const CodeBlock *block = f.card.findChild<CodeBlock *>();
        QCOMPARE(block->textView()->showsLineNumbers(), gutter);
        const QString first = block->value().lines->first().text;
        // The number has to appear in one place: in the text when there is no gutter, and in the
        // gutter otherwise. Trimming allows for padding before the number.
        QCOMPARE(first.trimmed().startsWith(u'1'), !gutter);
    }

    void scrollHeightLimit()
    {
        // The limit is the first number less the other two: 600 - 120 - 0 = 480, and with 60 more
        // taken off, 420.
        QCOMPARE(PasteExpandedResult::scrollLimit(600, 120, 0), 480);
        QCOMPARE(PasteExpandedResult::scrollLimit(600, 120, 60), 420);
        // Here the subtraction gives 250 - 120 - 60 = 70, which is raised to the minimum of 160 so
        // that a small card still shows a usable part of the result.
        QCOMPARE(PasteExpandedResult::scrollLimit(250, 120, 60), 160);
    }

    void presentedReportFallsBackToDetails()
    {
        PasteReport report;
        report.label = u"Timestamp"_s;
        // A report with highlights but no sections would have nothing to list, so the highlights
        // become the rows of a single "Details" section, in their order.
        report.highlights = {{u"UTC"_s, u"2026-01-01"_s, PasteTone::fg}, {u"Relative"_s, u"now"_s, PasteTone::dim}};
        const PasteReport shown = PasteCardPresentation::presentedReport(report, {});
        QCOMPARE(shown.sections.size(), 1);
        QCOMPARE(shown.sections.first().title, u"Details"_s);
        // std::get throws if the section holds anything but rows, so this line also checks the
        // kind of content.
        const auto &details = std::get<PasteSection::Rows>(shown.sections.first().content).rows;
        QCOMPARE(details.first().key, u"UTC"_s);
        QCOMPARE(details.size(), 2);
    }

    void jsonArraysOfObjects_data()
    {
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<bool>("objects");
        QTest::addRow("numbers") << u"[1, 2]"_s << false;
        QTest::addRow("empty") << u"[]"_s << false;
        QTest::addRow("arrays") << u"[[1]]"_s << false;
        // Blanks and newlines before the bracket and between it and the brace must be skipped; a
        // check of the first two characters would fail here.
        QTest::addRow("objects") << u" [\n  \n {\"a\": 1}]"_s << true;
    }
    void jsonArraysOfObjects()
    {
        QFETCH(QString, formatted);
        QFETCH(bool, objects);
        PasteReport report;
        report.label = u"JSON"_s;
        report.formattedJSON = formatted;
        QCOMPARE(PasteCardPresentation::isJSONArrayOfObjects(report), objects);
    }

    void colourPanelHandsPicksToTheSession()
    {
        Fixture f;
        QVERIFY(f.load(u"#ff8000"_s));
        QCOMPARE(f.session.report()->label, u"CSS Color"_s);
        QVERIFY(f.shows(u"paste.colorPreview"_s));
        auto *field = f.find<QLineEdit>(u"paste.colorPreview.hex"_s);
        // Three digits without the hash are accepted and doubled, so 0f0 becomes #00FF00. Return
        // is what hands the value to the session.
        field->setText(u"0f0"_s);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(f.session.cssColorSelection()->hexText(), u"#00FF00"_s);
        // A new search rebuilds the result; the panel and its picks stay for the same input.
        auto *panel = f.find(u"paste.colorPreview"_s);
        f.session.setSearchVisible(true);
        f.session.setQuery(u"rgb"_s);
        QVERIFY(QTest::qWaitFor([&] { return f.find<QLineEdit>(u"paste.colorPreview.hex"_s) != nullptr; }, 2000));
        f.settle();
        // The very same panel has to be moved into the rebuilt result; a new one would start from
        // the input's #ff8000 and lose the pick.
        QCOMPARE(f.find(u"paste.colorPreview"_s), panel);
        QCOMPARE(f.find<QLineEdit>(u"paste.colorPreview.hex"_s)->text(), u"#00FF00"_s);
    }

    void markdownShowsAsAPreview()
    {
        Fixture f;
        QVERIFY(f.load(u"# Notes\n\nSome **strong** prose here.\n\n- one item\n- another item\n"_s));
        QCOMPARE(f.session.report()->label, u"Markdown"_s);
        auto *preview = f.card.findChild<MarkdownPreview *>();
        QVERIFY(preview && preview->isVisibleTo(&f.card));
        QVERIFY(preview->objectName().startsWith(u"paste.markdown:"_s));
        // The heading, the paragraph and the list make at least three rows, whether the two items
        // share one or not.
        QVERIFY(preview->rowCount() >= 3);
    }
};

QTEST_MAIN(TestPasteCard)
#include "tst_PasteCard.moc"
