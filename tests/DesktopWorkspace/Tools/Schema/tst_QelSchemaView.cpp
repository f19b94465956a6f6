/*
 * Checks a JSON Schema view through its model. A test typically puts data and a schema into a
 * QelWorkbenchModel draft for ToolKind::jsonSchema, builds the view on that model, then reads back
 * the status text, facts, result rows and region height. Later changes go through the model or the
 * view's own controls, and the view has to follow them. Small inputs are compared straight after
 * the change, with no wait in between, while the large one is awaited through a future. Each test
 * makes its own model, declared before the view so that the view is destroyed first.
 */
#include "DesignSystem/CraftelAppearance.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelBarTextButton.h"
#include "ScreenKit/QelPopupChip.h"
#include "DesktopWorkspace/Tools/Schema/QelSchemaResults.h"
#include "DesktopWorkspace/Tools/Schema/QelSchemaScreen.h"
#include "DesktopWorkspace/Tools/Schema/QelSchemaView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

class tst_QelSchemaView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the two by name: statusRows runs once for each row that statusRows_data adds.
    void statusRows_data();
    void statusRows();
    void generate();
    void draftMenu();
    void findingRows();
    void manyFindingsInView();
    void largeDataSavesItsOwnVerdict();
    void messageKeepsToOneLine();
};

void tst_QelSchemaView::statusRows_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("facts");
    QTest::addColumn<QString>("message"); // the message row, empty for a list or no region

    // With no data the status, facts and message stay empty whether or not there is a schema, and
    // statusRows expects the result region to be hidden.
    QTest::newRow("both empty") << u""_s << u""_s << u""_s << QStringList() << u""_s;
    QTest::newRow("no data") << u""_s << u"{}"_s << u""_s << QStringList() << u""_s;
    QTest::newRow("no schema") << uR"({"a": 1})"_s << u""_s << u"Add a schema"_s << QStringList{u"Draft 2020-12"_s}
                               << u"Add a schema, or Generate one from the data."_s;
    // The schema is missing as well, but broken data is reported ahead of it, together with the
    // line of the error.
    QTest::newRow("bad data") << u"{"_s << u""_s << u"Data isn\u2019t valid JSON"_s << QStringList{u"Line 1"_s}
                              << u"Data isn\u2019t valid JSON \u00b7 Line 1"_s;
    // The schema refers to itself, so evaluating it would never end. Reaching the limit gets its
    // own text instead of a verdict or an error count, and the facts leave out "0 errors".
    QTest::newRow("failure") << u"1"_s << uR"({"$ref": "#"})"_s << u"Schema evaluation limit reached; validation is incomplete."_s
                             << QStringList{u"Draft 2020-12"_s} << u"Schema evaluation limit reached; validation is incomplete."_s;
    // The object lacks a, b and c, and each missing name counts as one error, which gives 3.
    // Findings are listed as rows, so the message is empty.
    QTest::newRow("three errors") << u"{}"_s << uR"({"required": ["a", "b", "c"]})"_s << u"3 errors"_s
                                  << QStringList{u"Draft 2020-12"_s} << u""_s;
    // The schema names draft-07 but the facts stay at Draft 2020-12: the draft selected in the
    // tool wins over $schema. The data still passes, and the note takes the place of the message.
    QTest::newRow("one note") << u"{}"_s << uR"({"$schema": "http://json-schema.org/draft-07/schema#"})"_s << u"Valid \u00b7 1 note"_s
                              << QStringList{u"Draft 2020-12"_s, u"0 errors"_s} << u""_s;
    QTest::newRow("valid") << u"{}"_s << u"{}"_s << u"Valid"_s << QStringList{u"Draft 2020-12"_s, u"0 errors"_s}
                           << u"Data matches the schema"_s;
}

void tst_QelSchemaView::statusRows()
{
    QFETCH(QString, data);
    QFETCH(QString, schema);
    QFETCH(QString, status);
    QFETCH(QStringList, facts);
    QFETCH(QString, message);
    QelWorkbenchModel model;
    QelWorkbenchDraft draft;
    draft.text = data;
    draft.secondary = schema;
    model.setDraft(draft, ToolKind::jsonSchema);
    QelSchemaView view(model);
    QCOMPARE(view.status()->text(), status);
    QCOMPARE(view.status()->facts(), facts);
    // isVisibleTo asks whether the region would show if the view did, which is what makes the
    // check work on a view that is never shown here.
    QCOMPARE(view.results()->isVisibleTo(&view), !data.isEmpty());
    // A missing result and a result without a message both become the empty string that the data
    // rows use.
    const auto shown = view.shownResult() ? QelSchemaScreen::message(*view.shownResult(), view.isGenerated()) : std::nullopt;
    QCOMPARE(shown ? shown->text : QString(), message);
}

void tst_QelSchemaView::generate()
{
    QelWorkbenchModel model;
    QelWorkbenchDraft draft;
    draft.text = uR"({"id": 7, "tags": ["x"], "note": null})"_s;
    // Starts from a choice other than 0, so that the check below proves generating resets it.
    draft.choice = 3;
    model.setDraft(draft, ToolKind::jsonSchema);
    QelSchemaView view(model);
    view.generate();
    const QelWorkbenchDraft after = model.draft(ToolKind::jsonSchema);
    QCOMPARE(after.choice, 0);
    QVERIFY(after.secondary.startsWith(u"{\n  \"$schema\""_s));
    QVERIFY(view.isGenerated());
    QCOMPARE(view.status()->text(), u"Schema generated from data"_s);
    // The data has three keys, one of them null, and the generated schema requires two.
    QCOMPARE(view.status()->facts(), QStringList{u"2 required keys"_s});
    QCOMPARE(view.findChild<QelBarTextButton *>(u"jsonSchema.generate"_s)->title(), u"Generate from Data"_s);
    // The added space changes nothing in the meaning of the JSON, yet it ends the generated state:
    // the status goes back to a plain verdict and the button to its short title.
    model.setField(ToolKind::jsonSchema, &QelWorkbenchDraft::secondary, after.secondary + u' ');
    QVERIFY(!view.isGenerated());
    QCOMPARE(view.status()->text(), u"Valid"_s);
    QCOMPARE(view.findChild<QelBarTextButton *>(u"jsonSchema.generate"_s)->title(), u"Generate"_s);

    // Data that is not JSON: nothing changes.
    model.setText(u"["_s, ToolKind::jsonSchema);
    // Read after the text has changed, so the comparison covers only what generate() does.
    const QString before = model.draft(ToolKind::jsonSchema).secondary;
    view.generate();
    QCOMPARE(model.draft(ToolKind::jsonSchema).secondary, before);
}

void tst_QelSchemaView::draftMenu()
{
    QelWorkbenchModel model;
    QelSchemaView view(model);
    QMenu *menu = view.draftMenu()->menu();
    QAction *draft4 = nullptr, *formats = nullptr, *stop = nullptr;
    // Entries are found by their text. One that is missing leaves its pointer null and fails the
    // check after the loop, before it is dereferenced.
    for (QAction *action : menu->actions()) {
        if (action->text() == u"Draft 4")
            draft4 = action;
        if (action->text() == u"Validate formats")
            formats = action;
        if (action->text() == u"Stop at first error")
            stop = action;
    }
    QVERIFY(draft4 && formats && stop);
    QVERIFY(formats->isChecked());
    QVERIFY(!stop->isChecked());
    draft4->trigger();
    QCOMPARE(model.draft(ToolKind::jsonSchema).choice, 4);
    QCOMPARE(view.draftMenu()->title(), u"Draft 4"_s);
    // The menu is fetched again after the trigger, so nothing here relies on the earlier actions
    // still existing. The "Draft" filter passes over the other checkable entries; among the drafts
    // only the chosen one may be ticked.
    for (QAction *action : view.draftMenu()->menu()->actions())
        if (action->isCheckable() && action->text().contains(u"Draft"))
            QCOMPARE(action->isChecked(), action->text() == u"Draft 4");
    for (QAction *action : view.draftMenu()->menu()->actions())
        if (action->text() == u"Stop at first error")
            action->trigger();
    // value() gives false for a missing key, so this passes only if the flag was stored as true.
    QCOMPARE(model.draft(ToolKind::jsonSchema).flags.value(u"schema.stop"_s), true);
}

// Ten findings are in view at once, the rest a scroll away: 23 findings, as Python's
// jsonschema counts them on the same draft, keep their rows.
void tst_QelSchemaView::manyFindingsInView()
{
    QelWorkbenchModel model;
    QelWorkbenchDraft draft;
    QStringList items;
    // The 23 errors add up from eight items: 8 ids that are strings, 8 missing names, and 7
    // negative values of n. The first item has -0, which meets the minimum of 0.
    for (int i = 0; i < 8; ++i)
        items.append(u"{\"id\": \"x%1\", \"n\": -%1}"_s.arg(i));
    draft.text = u'[' + items.join(u", "_s) + u']';
    draft.secondary = uR"({"type": "array", "items": {"type": "object", "properties": {"id": {"type": "integer"}, "n": {"minimum": 0}}, "required": ["id", "name"]}})"_s;
    model.setDraft(draft, ToolKind::jsonSchema);
    QelSchemaView view(model);
    QCOMPARE(view.status()->text(), u"23 errors"_s);
    QCOMPARE(view.findChildren<QAbstractButton *>(u"jsonSchema.error"_s).size(), 23);
    // The height stops at ten rows. Together with the 120 expected for three rows in findingRows,
    // it fits 30 per row plus 30: 3 * 30 + 30 = 120 and 10 * 30 + 30 = 330.
    QCOMPARE(view.results()->height(), 330);
}

void tst_QelSchemaView::findingRows()
{
    QelWorkbenchModel model;
    QelWorkbenchDraft draft;
    draft.text = u"{\n  \"a\": 1,\n  \"b\": \"x\",\n  \"c\": true\n}"_s;
    draft.secondary = uR"({"properties": {"a": {"type": "string"}, "b": {"type": "number"}, "c": {"type": "null"}}})"_s;
    model.setDraft(draft, ToolKind::jsonSchema);
    QelSchemaView view(model);
    const auto rows = view.findChildren<QAbstractButton *>(u"jsonSchema.error"_s);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(view.results()->height(), 120);
    QCOMPARE(view.status()->text(), u"3 errors"_s);
    // Lines count from 1: c is on the fourth line, after the opening brace, a and b.
    QCOMPARE(view.shownResult()->rows.at(2).line, 4);

    // Screenshots are taken only when the variable names a directory. The waits run the event
    // loop, so that the view can be painted in each appearance before it is grabbed.
    if (const QByteArray dir = qgetenv("QUILLBOX_SCHEMA_SHOTS"); !dir.isEmpty()) {
        view.resize(1000, 520);
        view.show();
        QTest::qWait(50);
        view.grab().save(QString::fromUtf8(dir) + u"/light.png"_s);
        DesignSystem::CraftelAppearance::instance().setChoice(DesignSystem::CraftelAppearanceChoice::dark);
        QTest::qWait(50);
        view.grab().save(QString::fromUtf8(dir) + u"/dark.png"_s);
    }
    // Replaces the whole flags map, not a single entry. With the stop flag set, the same three
    // mismatches give one error.
    model.setField(ToolKind::jsonSchema, &QelWorkbenchDraft::flags, QMap<QString, bool>{{u"schema.stop"_s, true}});
    QCOMPARE(view.status()->text(), u"1 error"_s);
}

// Save Output of a large input waits for its own verdict rather than the one still on show.
void tst_QelSchemaView::largeDataSavesItsOwnVerdict()
{
    QString data = u"["_s;
    // Grows by 3 characters a turn from the single bracket, so it ends at 200,002, and at 200,004
    // once the array is closed.
    while (data.size() < 200'000)
        data += u"1, "_s;
    data += u"1]"_s;
    QelWorkbenchModel model;
    QelWorkbenchDraft draft;
    draft.text = data;
    draft.secondary = uR"({"type": "array", "items": {"type": "integer"}})"_s;
    model.setDraft(draft, ToolKind::jsonSchema);
    QelSchemaView view(model);
    view.show();
    QFuture<QString> saved = model.outputWhenSettled(ToolKind::jsonSchema);
    QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 10000);
    QCOMPARE(saved.result(), u"Valid"_s);

    // Swaps the final "1]" for a string item, which leaves exactly one element that is not an
    // integer.
    model.setField(ToolKind::jsonSchema, &QelWorkbenchDraft::text, data.chopped(2) + u"\"x\"]"_s);
    QCOMPARE(model.shownOutput(ToolKind::jsonSchema), std::optional(u"Valid"_s));
    saved = model.outputWhenSettled(ToolKind::jsonSchema);
    // Still being unfinished shows that the future was not answered with the old "Valid".
    QVERIFY(!saved.isFinished());
    QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 10000);
    QVERIFY2(saved.result().startsWith(u"1 error\n$["_s), qPrintable(saved.result()));
}

// The message under the cards reads on one line while the screen is wide enough for it.
void tst_QelSchemaView::messageKeepsToOneLine()
{
    QelWorkbenchModel model;
    QelWorkbenchDraft draft;
    draft.text = uR"({"id": 1,, })"_s;
    model.setDraft(draft, ToolKind::jsonSchema);
    QelSchemaView view(model);
    view.resize(1200, 700);
    view.show();
    // The label has its real width only after the window has been laid out, and the height check
    // below depends on that width.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QLabel *message = nullptr;
    for (QLabel *label : view.results()->findChildren<QLabel *>())
        if (label->text().startsWith(u"Data isn\u2019t valid JSON \u00b7"_s))
            message = label;
    QVERIFY(message);
    // Anything under two line spacings counts as one line, which leaves room for the label's
    // margins.
    QVERIFY(message->heightForWidth(message->width()) < 2 * QFontMetrics(message->font()).lineSpacing());
}

QTEST_MAIN(tst_QelSchemaView)
#include "tst_QelSchemaView.moc"
