/*
 * Drives the log viewer's widgets against real models: the output table, its controls and menu,
 * the rules sheet, the rule editor and the whole tool screen. Text set on a model is filtered in
 * the background, so a test sets its input, waits for the work to end and only then reads rows,
 * counts or labels. The pane's find bar and the output's controls act on the same model that the
 * view shows, and the tests check both directions of that link. Each test builds its own model and
 * widgets, so no state passes from one test to the next.
 */
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyMessage.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPanelToggle.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Logs/QelLogDropHighlight.h"
#include "DesktopWorkspace/Tools/Logs/QelLogLineDetail.h"
#include "DesktopWorkspace/Tools/Logs/QelLogModel.h"
#include "DesktopWorkspace/Tools/Logs/QelLogOutput.h"
#include "DesktopWorkspace/Tools/Logs/QelLogOutputControls.h"
#include "DesktopWorkspace/Tools/Logs/QelLogRuleEditor.h"
#include "DesktopWorkspace/Tools/Logs/QelLogRulesSheet.h"
#include "DesktopWorkspace/Tools/Logs/QelLogToolView.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;
using Field = QelLogRule::Field;

namespace {

// Six raw lines that make five entries: the indented "  at frame" joins the ERROR line above it,
// so the entries are 0 INFO, 1 WARN, 2 ERROR with its frame, 3 the JSON line and 4 the plain
// words. Many expected numbers below rest on this split, so a changed line here moves row indexes,
// match counts and coverage.
const QString kLog = u"12:00:00 INFO started\n12:00:01 WARN slow disk\n12:00:02 ERROR failed\n  at frame\n"
                     u"{\"level\":\"error\",\"msg\":\"db down\",\"status\":503}\nplain words"_qs;

// Runs the event loop until the model's background work is over, or Qt Test's timeout fails the
// check. Rows, find counts and rule counts belong to the finished pass, so they are read after
// this call; the query and the filters can be read at once.
void settle(QelLogModel &model)
{
    QTRY_VERIFY(!model.work().isWorking());
}

// Gives a rule a name, a level pattern and its switch; the other patterns stay at their defaults,
// so a match count depends on the level pattern alone.
QelLogRule levelRule(const QString &name, const QString &pattern, bool enabled = true)
{
    QelLogRule rule;
    rule.name = name;
    rule.level = pattern;
    rule.isEnabled = enabled;
    return rule;
}

// Flattens a menu into strings that keep separators apart from actions: a bare separator becomes
// "—" and a titled one gets "§ " in front. A test can thus tell the section "Rules" from an action
// of the same text.
QStringList titles(const QMenu *menu)
{
    QStringList all;
    for (const QAction *action : menu->actions())
        all.append(action->isSeparator() ? (action->text().isEmpty() ? u"—"_qs : u"§ "_qs + action->text()) : action->text());
    return all;
}

// Returns the first action whose text is equal in full, or null. Counts are part of the text, so a
// rule's action is found as "Warnings  (1)", with two spaces before the bracket. Submenus are not
// searched.
QAction *find(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The output card's body with its own pane, as the screen builds it.
struct Output
{
    // The order of these members matters: the view is built from the model and the pane, so both
    // must be declared before it. Destruction runs in reverse, which takes the view down while the
    // two still exist.
    QelLogModel model{QList<QelLogRule>{}, false};
    QelPaneState pane{false, nullptr};
    QelLogOutput view{model, &pane};
};

} // namespace

class tst_QelLogScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // No log: the placeholder; nothing passing: "No lines match"; rows answered from the
    // projection; a click selects an entry, whose detail stays when the search drops its row.
    void outputShowsTableDetailAndPlaceholders()
    {
        Output o;
        // Spaces and line breaks alone count as no log, so the placeholder shows just as it would
        // for an empty text.
        o.model.setText(u"  \n\n  "_qs);
        settle(o.model);
        QVERIFY(!o.view.placeholder()->isHidden());
        QCOMPARE(o.view.placeholder()->titleLabel()->text(), u"Paste logs to read them"_qs);

        o.model.setText(kLog);
        settle(o.model);
        QVERIFY(o.view.placeholder()->isHidden());
        QCOMPARE(o.view.table()->rowCount(), 5);
        // The first column is numbered from 1, while the model's selection counts from 0.
        QCOMPARE(o.view.table()->cellAt(0, 0).text, u"1"_qs);
        o.view.resize(900, 600);
        o.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&o.view));
        // The click lands at y = 2 * 30 + 10 = 70, inside the third row when rows are 30 pixels
        // high (60 to 89), which is entry 2. The view is sized and exposed first so that the table
        // has its real geometry.
        QTest::mouseClick(o.view.table()->viewport(), Qt::LeftButton, {}, QPoint(300, 2 * 30 + 10));
        QCOMPARE(o.model.selected(), std::optional(2));
        QVERIFY(o.view.detail());
        // The detail holds the entry's raw text with its joined line, not just the line that
        // carries the time and level.
        QCOMPARE(o.view.detail()->line().raw, u"12:00:02 ERROR failed\n  at frame"_qs);
        QVERIFY(o.view.detail()->findChild<QWidget *>(u"logs.detail.joined"_qs));

        o.pane.setSearching(true);
        o.pane.setFindQuery(u"started"_qs);
        settle(o.model);
        QCOMPARE(o.model.query(), u"started"_qs);
        QCOMPARE(o.view.table()->rowCount(), 1);
        QVERIFY(o.view.detail()); // the selected entry is filtered out but stays open
        QCOMPARE(o.pane.findCount(), std::optional(1));
        // The pane's copy value follows the open detail, not the filtered table: the one row left
        // is "started", yet the value is still the ERROR entry.
        QCOMPARE(*o.pane.value(), u"12:00:02 ERROR failed\n  at frame"_qs);

        o.pane.setFindQuery(u"nothing like it"_qs);
        settle(o.model);
        QVERIFY(o.view.table()->isHidden());
        QVERIFY(!o.view.noMatches()->isHidden());
        QCOMPARE(o.view.noMatches()->text(), u"No lines match"_qs);

        // The search that matched nothing left the detail open, so its close button is still there
        // to click. Closing clears the model's selection too, and the detail widget goes with it.
        o.view.detail()->findChild<QAbstractButton *>(u"logs.detail.close"_qs)->click();
        QCOMPARE(o.model.selected(), std::nullopt);
        QVERIFY(!o.view.detail());
    }

    // The find text reaches the search text only while the bar is open or the text is not
    // empty; closing the bar clears the search; without a find text there is no count.
    void findBarDrivesSearchText_data()
    {
        QTest::addColumn<bool>("searching");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addRow("open, word") << true << "slow" << "slow";
        QTest::addRow("open, deleted") << true << "" << "";
        // With the bar closed, an empty find text must not wipe a search text that was set on the
        // model by other means.
        QTest::addRow("closed, empty keeps") << false << "" << "kept";
    }
    void findBarDrivesSearchText()
    {
        QFETCH(bool, searching);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Output o;
        o.model.setText(kLog);
        o.pane.setSearching(searching);
        // Puts a text in the find field first, so that the empty rows are a real change from "x"
        // to nothing. The model's query is then set to "kept" directly, which shows whether the
        // next find text got through or was held back.
        o.pane.setFindQuery(u"x"_qs);
        o.model.setQuery(u"kept"_qs);
        o.pane.setFindQuery(typed);
        QCOMPARE(o.model.query(), expected);
        settle(o.model);
        // The count depends on the find text alone: in the closed row the model still searches for
        // "kept", yet the pane shows no count.
        QCOMPARE(o.pane.findCount().has_value(), !typed.isEmpty());
        if (searching) {
            o.pane.setSearching(false);
            QCOMPARE(o.model.query(), QString());
        }
    }

    // An emptied log still has a copy value, namely the empty string, rather than none. The text
    // goes from "x" to empty so that the value has to follow a change.
    void emptyLogHasEmptyCopyValue()
    {
        Output o;
        o.model.setText(u"x"_qs);
        settle(o.model);
        o.model.setText(QString());
        settle(o.model);
        QCOMPARE(*o.pane.value(), QString());
    }

    void controlsTitlesAndLevels()
    {
        QCOMPARE(QelLogOutputControls::rulesTitle(0), u"Rules"_qs);
        QCOMPARE(QelLogOutputControls::rulesTitle(2), u"Rules \u00b7 2"_qs);
        QCOMPARE(QelLogOutputControls::levelIndex(u"Warn"_qs), 2);
        // A level that the picker does not offer falls back to index 0.
        QCOMPARE(QelLogOutputControls::levelIndex(u"Fatal"_qs), 0);

        // B is switched off, so the chip's title counts two rules, not three.
        QelLogModel model({{levelRule("A", "\\bWARN\\b"), levelRule("B", "nomatch", false), levelRule("C", "x")}}, false);
        QelPaneState pane(false, nullptr);
        QelLogOutputControls controls(model, &pane, {});
        QCOMPARE(controls.rulesChip()->title(), u"Rules \u00b7 2"_qs);
        QVERIFY(controls.inputToggle()->isHidden());
        model.setInputOpen(false);
        QVERIFY(!controls.inputToggle()->isHidden());
        // Enabled rules alone do not light the chip; a changed order does, and so does a field
        // filter.
        QVERIFY(!controls.rulesChip()->isOn());
        model.setOrder(QelLogOrder::newestFirst);
        QVERIFY(controls.rulesChip()->isOn());
        // The picker shows its first segment for the unknown level, but it must not write that
        // choice back: the model keeps "Fatal".
        model.setLevel(u"Fatal"_qs);
        QCOMPARE(controls.levelPicker()->selected(), QSet<int>{0});
        QCOMPARE(model.level(), u"Fatal"_qs);
    }

    // The Rules menu: rule toggles with grouped counts, the order, Show only and Hide by
    // value, Top problems into the find bar, and the active filters.
    void rulesMenu()
    {
        QelLogModel model({{levelRule("Warnings", "\\bWARN\\b")}}, false);
        QelPaneState pane(false, nullptr);
        int rulesShown = 0;
        QelLogOutputControls controls(model, &pane, {[&] { ++rulesShown; }, {}});
        // The two extra lines share svc=api, which gives that field the count 2 in the Hide menu
        // and repeats one error for Top problems.
        model.setText(kLog + u"\nlevel=error msg=\"db down\" svc=api\nlevel=error msg=\"db down\" svc=api"_qs);
        settle(model);
        QMenu menu;
        controls.fillRulesMenu(&menu);
        const QStringList all = titles(&menu);
        QCOMPARE(all.first(), u"Edit Rules\u2026"_qs);
        QVERIFY(all.contains(u"§ Rules \u00b7 first match wins"_qs));
        QVERIFY(all.contains(u"Warnings  (1)"_qs));
        QCOMPARE(all.last(), u"Add Files\u2026"_qs);
        QVERIFY(!all.contains(u"§ Active filters"_qs));
        find(&menu, u"Edit Rules\u2026"_qs)->trigger();
        QCOMPARE(rulesShown, 1);

        QMenu *hide = find(&menu, u"Hide"_qs)->menu();
        QMenu *svc = nullptr;
        // The field's title ends in a count, so it is looked up by its start instead of its full
        // text.
        for (QAction *action : hide->actions()) {
            if (action->text().startsWith(u"svc  ("))
                svc = action->menu();
        }
        QVERIFY(svc);
        QCOMPARE(titles(svc), QStringList{u"api  (2)"_qs});
        svc->actions().first()->trigger();
        svc->actions().first()->trigger(); // an equal filter is replaced
        // Hiding the same value twice leaves one filter in the list, not two.
        QCOMPARE(model.filters(), (QList<QelLogFieldFilter>{{u"svc"_qs, QelLogFieldFilter::Operator::notEquals, u"api"_qs}}));
        QVERIFY(controls.rulesChip()->isOn());

        QMenu *problems = find(&menu, u"Top problems"_qs)->menu();
        QVERIFY(problems && !problems->actions().isEmpty());
        QVERIFY(problems->actions().first()->text().contains(u"\u00d7  "_qs));
        // A trace is set first to show that choosing a problem drops it, then opens the find bar
        // with the problem's text.
        model.setTrace(u"t1"_qs);
        problems->actions().first()->trigger();
        QCOMPARE(model.trace(), std::nullopt);
        QVERIFY(pane.searching());
        QVERIFY(!pane.findQuery().isEmpty());

        // Brings the trace back next to the svc filter, so that the second menu lists both under
        // Active filters.
        model.setTrace(u"t1"_qs);
        settle(model);
        QMenu again;
        controls.fillRulesMenu(&again);
        QVERIFY(titles(&again).contains(u"§ Active filters"_qs));
        find(&again, u"Remove trace_id=t1"_qs)->trigger();
        QCOMPARE(model.trace(), std::nullopt);
        // The menu was filled before the trace was removed, yet this action still takes out its
        // own filter.
        find(&again, u"Remove svc!=api"_qs)->trigger();
        QVERIFY(model.filters().isEmpty());

        // The count is still 1 although the menu was filled with a trace, a filter and a find text
        // in force: it counts the log's entries, not those left in the table. Triggering the
        // action switches the rule off.
        find(&again, u"Warnings  (1)"_qs)->trigger();
        QVERIFY(!model.rules().first().isEnabled);
    }

    // The grouped row builds its expected text with the same formatter as the label, so it does
    // not depend on which digit separator is used.
    void coverageText_data()
    {
        QTest::addColumn<int>("unruled");
        QTest::addColumn<QString>("expected");
        QTest::addRow("none") << 0 << "Every line matches a rule";
        QTest::addRow("one") << 1 << "1 line match no rule";
        QTest::addRow("grouped") << 1204 << formatGroupedCount(1204) + " lines match no rule";
    }
    void coverageText()
    {
        QFETCH(int, unruled);
        QFETCH(QString, expected);
        QCOMPARE(QelLogRulesSheet::coverageText(unruled), expected);
    }

    // The list grows with its rules up to 260 and then stays there: six rules give 224, seven
    // reach the limit and nine do not pass it.
    void listHeight_data()
    {
        QTest::addColumn<int>("rules");
        QTest::addColumn<int>("height");
        QTest::addRow("6") << 6 << 224;
        QTest::addRow("7") << 7 << 260;
        QTest::addRow("9") << 9 << 260;
    }
    void listHeight()
    {
        QFETCH(int, rules);
        QFETCH(int, height);
        QCOMPARE(QelLogRuleList::listHeight(rules), height);
    }

    // Offsets and destination both refer to the list before the move, and the destination is the
    // gap in front of that index, so 4 means the end. For offsets 0 and 3 with destination 2, A
    // and D are taken out and put before C in their old order, which gives B, A, D, C.
    void moveRules_data()
    {
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<int>("destination");
        QTest::addColumn<QString>("order");
        QTest::addRow("last to top") << QList<int>{3} << 0 << "DABC";
        QTest::addRow("first to end") << QList<int>{0} << 4 << "BCDA";
        QTest::addRow("two before third") << QList<int>{0, 3} << 2 << "BADC";
        QTest::addRow("onto itself") << QList<int>{1} << 1 << "ABCD";
    }
    void moveRules()
    {
        QFETCH(QList<int>, offsets);
        QFETCH(int, destination);
        QFETCH(QString, order);
        QList<QelLogRule> rules;
        for (QChar name : u"ABCD"_qs)
            rules.append(levelRule(name, u"x"_qs));
        QString names;
        for (const QelLogRule &rule : QelLogRuleList::moved(rules, offsets, destination))
            names += rule.name;
        QCOMPARE(names, order);
    }

    // Add proposes "Rule N" and the selected entry's first line; cancel keeps the list,
    // save appends and selects; remove empties the selection; the coverage line follows.
    void rulesSheetEditsTheModelsList()
    {
        QelLogModel model(QList<QelLogRule>{}, false);
        model.setText(kLog);
        settle(model);
        int done = 0;
        QelLogRulesSheet sheet(model, [&] { ++done; });
        QVERIFY(!sheet.emptyLabel()->isHidden());
        QVERIFY(sheet.coverageLabel()->isHidden());
        QVERIFY(!sheet.removeButton()->isEnabled() && !sheet.editButton()->isEnabled());

        // Entry 2 has two lines, and the sample takes only the first: a rule's preview works on
        // one line.
        model.setSelected(2);
        sheet.addRule();
        QVERIFY(sheet.editor());
        QCOMPARE(sheet.editing()->name, u"Rule 1"_qs);
        QCOMPARE(sheet.editing()->sample, u"12:00:02 ERROR failed"_qs);
        sheet.editor()->reject();
        QVERIFY(!sheet.editing());
        QVERIFY(model.rules().isEmpty());

        // With nothing selected, the sample comes from the log's first entry.
        model.setSelected(std::nullopt);
        const QelLogRule proposed = QelLogRulesSheet::newRule(model);
        QCOMPARE(proposed.sample, u"12:00:00 INFO started"_qs);
        QelLogRule rule = proposed;
        rule.level = u"\\b(INFO|WARN)\\b"_qs;
        // The proposed rule's id is not in the list yet, so saving appends it and selects it.
        sheet.saveEditedRule(rule);
        QCOMPARE(model.rules().size(), 1);
        QCOMPARE(sheet.selection(), std::optional(rule.id));
        QVERIFY(sheet.removeButton()->isEnabled());
        settle(model);
        QVERIFY(!sheet.coverageLabel()->isHidden());
        // The pattern matches the INFO and WARN entries, two of the five, which leaves three
        // without a rule. Both numbers come from the model's pass over the log, hence the wait
        // before them.
        QCOMPARE(sheet.coverageLabel()->text(), QelLogRulesSheet::coverageText(3));
        QCOMPARE(model.matchCount(rule.id), 2);

        // The proposed number is one past the single rule in the list.
        QCOMPARE(QelLogRulesSheet::newRule(model).name, u"Rule 2"_qs);
        sheet.removeSelectedRule();
        QVERIFY(model.rules().isEmpty());
        QCOMPARE(sheet.selection(), std::nullopt);
        sheet.doneButton()->click();
        QCOMPARE(done, 1);
    }

    // Saving finds the rule by its id, not by its name: the renamed copy of B keeps B's id and so
    // replaces it at index 1 instead of being appended.
    void editingKeepsPlace()
    {
        QelLogModel model({{levelRule("A", "a"), levelRule("B", "b"), levelRule("C", "c")}}, false);
        QelLogRulesSheet sheet(model, {});
        sheet.setSelection(model.rules()[1].id);
        sheet.editSelectedRule();
        QCOMPARE(sheet.editing()->name, u"B"_qs);
        QelLogRule edited = *sheet.editing();
        edited.name = u"B2"_qs;
        sheet.saveEditedRule(edited);
        QCOMPARE(model.rules()[1].name, u"B2"_qs);
        // An id that belongs to no rule makes both edit and remove do nothing: no editor opens,
        // and all three rules stay.
        sheet.setSelection(QUuid::createUuid());
        sheet.editSelectedRule();
        QVERIFY(!sheet.editing());
        sheet.removeSelectedRule();
        QCOMPARE(model.rules().size(), 3);
    }

    // Covers what the count depends on: lines may end in CRLF and "ok$" still matches before the
    // break, giving 2, and counting stops at 50,000. An invalid or missing pattern gives no value
    // at all, which is not the same as 0 matches.
    void countMatches_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<std::optional<int>>("count");
        QTest::addRow("either word, raw pieces") << "\\b(INFO|WARN)\\b" << kLog << std::optional(2);
        QTest::addRow("crlf like lf") << "ok$" << "a ok\r\nb ok\r\n\r\nc no" << std::optional(2);
        QTest::addRow("60,000 capped") << "x" << u"x\n"_qs.repeated(60'000) << std::optional(50'000);
        QTest::addRow("invalid") << "(" << kLog << std::optional<int>();
        QTest::addRow("no pattern") << "" << kLog << std::optional<int>();
    }
    void countMatches()
    {
        QFETCH(QString, level);
        QFETCH(QString, lines);
        QFETCH(std::optional<int>, count);
        QelLogRule rule = levelRule("R", level, false); // switched off in the list, still counted
        QCOMPARE(QelLogRuleEditor::countMatches(rule, lines), count);
    }

    // The order of these titles is also the order in the editor's menu, where index 3 is picked as
    // Unix milliseconds.
    void countAndFormatTexts()
    {
        QCOMPARE(QelLogRuleEditor::countText(1), u"1 line match"_qs);
        QCOMPARE(QelLogRuleEditor::countText(0), u"0 lines match"_qs);
        QStringList formats;
        for (QelLogTimeFormat format : QelLogTimeFormats::allCases)
            formats.append(QelLogRuleEditor::timeFormatTitle(format));
        QCOMPARE(formats, (QStringList{"Auto", "ISO 8601", "Unix seconds", "Unix milliseconds", "Clock (HH:mm:ss)"}));
    }

    // Previews follow the sample; an invalid pattern marks its field, hides the count and
    // blocks saving, also without a sample; the count arrives from the background.
    void editorPreviewsAndLiveCount()
    {
        QelLogRule rule = levelRule("R", "\\b(INFO|WARN)\\b", false);
        rule.sample = u"12:00:01 WARN slow disk"_qs;
        std::optional<QelLogRule> saved;
        // The save callback copies the rule into an optional, so an empty optional means that
        // nothing was saved.
        QelLogRuleEditor editor(rule, kLog, [&](const QelLogRule &r) { saved = r; }, {});
        QCOMPARE(editor.resultLabel(Field::level)->text(), u"WARN"_qs);
        // The rule has no time pattern, so its result stays blank instead of saying "No match".
        QCOMPARE(editor.resultLabel(Field::time)->text(), QString());
        QTRY_VERIFY(!editor.countLabel()->isHidden());
        QCOMPARE(editor.countLabel()->text(), u"2 lines match"_qs);
        QVERIFY(editor.saveButton()->isEnabled());

        editor.patternField(Field::time)->lineEdit()->setText(u"("_qs);
        // QLineEdit sends textEdited only for a user's typing, not for setText, so the signal is
        // sent by hand.
        Q_EMIT editor.patternField(Field::time)->lineEdit()->textEdited(u"("_qs);
        QCOMPARE(editor.resultLabel(Field::time)->text(), u"Invalid regex"_qs);
        QVERIFY(editor.patternField(Field::time)->isError());
        QVERIFY(editor.countLabel()->isHidden());
        QVERIFY(!editor.saveButton()->isEnabled());

        // Here the signal alone is sent and the field's own text stays as it was; the editor has
        // to go by the signal's argument.
        Q_EMIT editor.sampleField()->lineEdit()->textEdited(QString());
        QCOMPARE(editor.resultLabel(Field::time)->text(), QString());
        QVERIFY(!editor.patternField(Field::time)->isError());
        // Without a sample there is nothing to preview and the error mark goes, but "(" is still
        // the time pattern, so saving stays blocked.
        QVERIFY(!editor.saveButton()->isEnabled());

        // The bad pattern is cleared before the sample changes. A sample that does not match is
        // only reported as "No match" and does not block saving.
        Q_EMIT editor.patternField(Field::time)->lineEdit()->textEdited(QString());
        Q_EMIT editor.sampleField()->lineEdit()->textEdited(u"nothing here"_qs);
        QCOMPARE(editor.resultLabel(Field::level)->text(), u"No match"_qs);
        QVERIFY(editor.saveButton()->isEnabled());

        // The menu is not opened on screen, so its aboutToShow is sent by hand before its actions
        // are read.
        editor.timeFormatChip()->menu()->aboutToShow();
        editor.timeFormatChip()->menu()->actions().at(3)->trigger();
        QCOMPARE(editor.timeFormatChip()->title(), u"Unix milliseconds"_qs);

        QTest::keyClick(&editor, Qt::Key_Return);
        QVERIFY(saved);
        QCOMPARE(saved->timeFormat, QelLogTimeFormat::unixMilliseconds);
        // Saving keeps the switched-off state and the id; the id is what lets the sheet replace
        // the rule in its place.
        QVERIFY(!saved->isEnabled);
        QCOMPARE(saved->id, rule.id);
    }

    void editorEscapeCancels()
    {
        int cancelled = 0;
        QelLogRuleEditor editor(levelRule("R", "x"), {}, {}, [&] { ++cancelled; });
        editor.show();
        QTest::keyClick(&editor, Qt::Key_Escape);
        QCOMPARE(cancelled, 1);
    }

    // The flag chooses the verb: true offers to open the logs, false to add them to those already
    // there.
    void dropHighlightTexts()
    {
        QCOMPARE(QelLogDropHighlight::title(true), u"Drop to open these logs"_qs);
        QCOMPARE(QelLogDropHighlight::title(false), u"Drop to add these logs"_qs);
        QCOMPARE(QelLogDropHighlight::detail(), u"Files and folders merge into one log, each entry tagged with its file"_qs);
    }

    // The screen: "Filtering…" while working, the input column follows the model, a drop
    // merges the answered files once every answer is in, and leaving abandons the work.
    void toolScreen()
    {
        QelLogModel model(QList<QelLogRule>{}, false);
        QelLogToolView view(model);
        view.resize(1200, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.editor()->placeholder(), u"Paste log lines, or drop a .log file\u2026"_qs);
        model.setText(kLog);
        // Must be read before the event loop runs again: the work has started but cannot yet have
        // reported its end.
        QCOMPARE(view.status()->text(), u"Filtering\u2026"_qs);
        settle(model);
        QCOMPARE(view.status()->text(), model.statusParts().text);

        // The input column is driven from both sides: the model closes it here, and the view's own
        // call opens it again below.
        model.setInputOpen(false);
        QVERIFY(view.inputCard()->isHidden());
        view.setInputShown(true);
        QVERIFY(!view.inputCard()->isHidden());

        model.setDropTargeted(true);
        QVERIFY(!view.dropHighlight()->isHidden());
        QVERIFY(!view.dropHighlight()->isEmpty());

        QTemporaryDir dir;
        QFile a(dir.filePath(u"a.log"_qs));
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write("12:00:09 ERROR from a\n");
        // Closing writes the buffered bytes to disk, so the drop finds the whole line.
        a.close();
        QFile b(dir.filePath(u"b.log"_qs));
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("12:00:10 INFO from b\n");
        b.close();
        // The empty item in the middle stands for a dropped item that gave no URL. It is passed
        // over, and the two files keep their order in the drop.
        view.dropURLs({QUrl::fromLocalFile(a.fileName()), std::nullopt, QUrl::fromLocalFile(b.fileName())});
        // The highlight goes as soon as the drop is made, while the files arrive later, hence the
        // retrying check for two sources.
        QVERIFY(!model.isDropTargeted());
        QTRY_COMPARE(model.sources().size(), 2);
        QCOMPARE(model.sources()[0].name, u"a.log"_qs);
        QCOMPARE(model.sources()[1].name, u"b.log"_qs);
        settle(model);
        QVERIFY(model.text().contains(u"from a"_qs) && model.text().contains(u"from b"_qs));

        // A dropped folder: its files, each under its own mark named from the folder.
        model.replaceInput(QString());
        // The folder holds the same two files, so the slash in the name is what tells these
        // sources from the earlier ones, which were plain "a.log" and "b.log".
        view.dropURLs({QUrl::fromLocalFile(dir.path())});
        QTRY_COMPARE(model.sources().size(), 2);
        QVERIFY(model.sources()[0].name.endsWith(u"/a.log"_qs));

        view.setShowsRules(true);
        QVERIFY(view.rulesSheet());
        // The sheet's Done button reports back to the screen, which then drops its rules state.
        view.rulesSheet()->doneButton()->click();
        QVERIFY(!view.showsRules());

        model.setText(kLog + u"\nmore"_qs);
        // Hiding straight after the new text catches the work midway. The model stops working but
        // remembers that its input was not filtered, and showing the view submits it again.
        view.hide();
        QVERIFY(!model.work().isWorking());
        QVERIFY(model.work().needsSubmission());
        view.show();
        settle(model);
        // The five entries of the sample log plus "more", which is not indented and so stands as
        // an entry of its own.
        QCOMPARE(model.projection().lines.size(), 6);
    }
};

// The test class with Q_OBJECT is defined in this source, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(tst_QelLogScreen)
#include "tst_QelLogScreen.moc"
