/*
 * Checks how GraphQL text becomes what the user sees, first through static functions that need no
 * widget and then through a live view. The static tests feed query, schema or variables text to
 * QelGraphQLScreen and compare the status line, warnings, notes and JSON template. The widget
 * tests build a QelWorkbenchModel, attach a QelGraphQLView to it, and change the model's draft so
 * that the view has to follow. In that draft, mode 0 reads the text as a query and mode 1 as a
 * schema, while the secondary field holds the typed variables.
 */
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLScreen.h"
#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QLabel>
#include <QJsonDocument>
#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelGraphQLDocument;

namespace {

// Shared by outcomes_data and screenFollowsTheDraft, so an edit here shifts the expected numbers
// in both. The cost of 61 is 1 for users, 10 for posts under first: 10, and 10 × 5 = 50 for title.
// One of its two warnings goes with the nested lists, since the same shape without $n gives one
// warning per operation further down; the other comes with $n, which is declared but not used.
const QString example = u"query Q($n: Int = 10) { users(first: 10) { posts(first: 5) { title } } }"_qs;

// Flattens a status into one string, so a data row can state the text and its facts together. With
// no text and no facts the result is empty, which is what the blank rows compare against.
QString statusText(const QelGraphQLScreen::Status &status)
{
    return (QStringList{status.text} + status.facts).join(u" | ");
}

// Takes only query text that parses, because the result is dereferenced at once. Returning by
// value lets the Summary outlive the temporary that summarize gives back.
Summary summaryOf(const QString &text)
{
    return *summarize(text);
}

} // namespace

// Qt Test runs the private slots as tests in the order declared, and pairs a slot with its rows
// through the _data suffix, so the two names must change together.
class tst_QelGraphQLView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data();
    void outcomes();
    void variableWarnings_data();
    void variableWarnings();
    void variablesEditor();
    void variablesTemplateShowsWhole_data();
    void variablesTemplateShowsWhole();
    void variablesTemplateHasTheDeclaredTypes_data();
    void variablesTemplateHasTheDeclaredTypes();
    void whatTheSummaryLeavesOut_data();
    void whatTheSummaryLeavesOut();
    void screenFollowsTheDraft();
    void largeSchemaReadsInTheBackground();
};

void tst_QelGraphQLView::outcomes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asSchema");
    QTest::addColumn<QString>("status");
    QTest::addRow("blank") << u" \n\t"_qs << false << QString();
    QTest::addRow("blank schema") << u"  "_qs << true << QString();
    QTest::addRow("example") << example << false
                             << u"Valid query · 2 warnings | 1 operation | depth 3 | est. cost 61"_qs;
    QTest::addRow("one warning") << u"{ a(x: $v) }"_qs << false
                                 << u"Valid query · 1 warning | 1 operation | depth 1 | est. cost 1"_qs;
    QTest::addRow("no warning") << u"{ a } query B { b }"_qs << false
                                << u"Valid query | 2 operations | depth 1 | est. cost 2"_qs;
    // Columns count from 1. The text has three characters, so column 4 is the place just after its
    // end, where a query was still expected. A schema made only of comments is accepted as having
    // 0 types.
    QTest::addRow("comments in query mode") << u"# x"_qs << false << u"Syntax error | Line 1, column 4"_qs;
    QTest::addRow("comments in schema mode") << u"# x"_qs << true << u"Valid schema | 0 types"_qs;
    // An enum counts twice: among the 2 types, next to Query, and again in its own fact. That
    // second fact is left out when there are no enums, as the next row shows.
    QTest::addRow("schema with one enum") << u"type Query { a: Int } enum E { A }"_qs << true
                                          << u"Valid schema | 2 types | 1 enum"_qs;
    QTest::addRow("schema without enums") << u"type Query { a: Int }"_qs << true << u"Valid schema | 1 type"_qs;
    QTest::addRow("empty braces") << u"{}"_qs << false << u"Syntax error | Line 1, column 2"_qs;
}

void tst_QelGraphQLView::outcomes()
{
    QFETCH(QString, text);
    QFETCH(bool, asSchema);
    QFETCH(QString, status);
    const auto outcome = QelGraphQLScreen::outcome(text, asSchema);
    // An empty expected status also demands the Empty alternative, so that blank text is told
    // apart from an outcome that merely has nothing to say.
    if (status.isEmpty())
        QVERIFY(std::holds_alternative<QelGraphQLScreen::Empty>(outcome));
    QCOMPARE(statusText(QelGraphQLScreen::statusLine(outcome)), status.isEmpty() ? QString() : status);
}

void tst_QelGraphQLView::variableWarnings_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("variables");
    QTest::addColumn<QStringList>("warnings");
    const QString required = u"query ($id: ID!) { a(id: $id) }"_qs;
    const QString missing = u"$id is required but has no value"_qs;
    QTest::addRow("empty object") << required << u"{}"_qs << QStringList{missing};
    QTest::addRow("null member") << required << u"{\"id\": null}"_qs << QStringList{missing};
    // Zero is a value, unlike null in the row above, so the check must not treat falsy JSON as
    // missing.
    QTest::addRow("zero") << required << u"{\"id\": 0}"_qs << QStringList();
    // A default satisfies a non-null type, so ID! alone does not make a variable required.
    QTest::addRow("default") << u"query ($id: ID! = 1) { a(id: $id) }"_qs << u"{}"_qs << QStringList();
    QTest::addRow("nullable") << u"query ($id: ID) { a(id: $id) }"_qs << u"{}"_qs << QStringList();
    // Variables that can't be read as an object give just this one warning; $id is not reported as
    // missing on top of it.
    QTest::addRow("array") << required << u"[]"_qs << QStringList{u"Variables must be a JSON object"_qs};
    QTest::addRow("lone brace") << required << u"{"_qs << QStringList{u"Variables aren’t valid JSON"_qs};
    // Blank text means no variables have been typed yet, so even a required $id stays quiet,
    // whereas {} in the first row is an answer that lacks it.
    QTest::addRow("spaces") << required << u"   "_qs << QStringList();
}

void tst_QelGraphQLView::variableWarnings()
{
    QFETCH(QString, query);
    QFETCH(QString, variables);
    QFETCH(QStringList, warnings);
    QCOMPARE(QelGraphQLScreen::variableWarnings(summaryOf(query), variables), warnings);
}

void tst_QelGraphQLView::variablesEditor()
{
    QCOMPARE(QelGraphQLScreen::variablesPlaceholder(summaryOf(u"query ($id: ID, $n: Int) { a }"_qs)),
             u"{ \"id\": \"\", \"n\": 0 }"_qs);
    // These heights fit 20 per line plus 16, held between 40 and 120. Two lines give 56 and five
    // give 116; empty text would give 36 and is raised to 40, and nine newlines make ten lines,
    // 216, cut to 120.
    QCOMPARE(QelGraphQLScreen::variablesEditorHeight(QString()), 40);
    QCOMPARE(QelGraphQLScreen::variablesEditorHeight(u"a\nb"_qs), 56);
    QCOMPARE(QelGraphQLScreen::variablesEditorHeight(u"1\n2\n3\n4\n5"_qs), 116);
    QCOMPARE(QelGraphQLScreen::variablesEditorHeight(u"\n"_qs.repeated(9)), 120);
    // The inline form drops the column (2 here) and capitalises the first letter of the message.
    QCOMPARE(QelGraphQLScreen::inlineErrorText(Failure{3, 2, u"unexpected “}”. Expected a field name."_qs}),
             u"Line 3: Unexpected “}”. Expected a field name."_qs);
}

// The empty box's template is what a user types in after it: the box grows to show it whole, up to the
// height it grows to for text, and a template taller still is a hover away.
void tst_QelGraphQLView::variablesTemplateShowsWhole_data()
{
    QTest::addColumn<int>("variables");
    QTest::addColumn<bool>("fits");
    QTest::addRow("one line") << 1 << true;
    QTest::addRow("a few lines") << 6 << true;
    QTest::addRow("more than the box holds") << 60 << false;
}

void tst_QelGraphQLView::variablesTemplateShowsWhole()
{
    QFETCH(int, variables);
    QFETCH(bool, fits);
    QStringList declared;
    for (int i = 0; i < variables; ++i)
        declared.append(u"$variable%1: String"_qs.arg(i));
    QelWorkbenchModel model;
    model.setText(u"query Q(%1) { a }"_qs.arg(declared.join(u", ")), ToolKind::graphql);
    QelGraphQLView view(model);
    view.resize(1000, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QelTextArea *box = view.variablesEditor();
    const QLabel *label = box->placeholderLabel();
    QVERIFY(box->isPlaceholderShown());
    // The label gets its width from the layout, which may run only after the window is exposed.
    // Measuring the wrapped height before that would use a width of 0.
    QTRY_VERIFY(label->width() > 0);
    // Uses the height the wrapped text needs, not the label's own height, which could be cut short
    // and hide an overflow.
    const int bottom = label->y() + label->heightForWidth(label->width());
    QCOMPARE(bottom <= box->height(), fits);
    QCOMPARE(box->toolTip(), fits ? QString() : box->placeholder());
    QVERIFY(box->height() <= QelGraphQLScreen::variablesEditorMaxHeight);
    // A single variable fits in the smallest box, so growth is demanded only of the longer
    // templates.
    if (variables > 1)
        QVERIFY(box->height() > QelGraphQLScreen::variablesEditorHeight(QString()));

    // Typed variables size the box by their own lines again.
    model.setField(ToolKind::graphql, &QelWorkbenchDraft::secondary, u"{}"_qs);
    QCOMPARE(box->height(), QelGraphQLScreen::variablesEditorHeight(u"{}"_qs));
    QCOMPARE(box->toolTip(), QString());
}

// The template a user fills in and sends: JSON whose values have the declared types (a GraphQL
// server refuses "" for an Int or a Boolean), with the defaults written, for one operation.
void tst_QelGraphQLView::variablesTemplateHasTheDeclaredTypes_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("json");
    QTest::addRow("each type") << uR"(query Q($id: ID!, $first: Int = 10, $withOwner: Boolean, $ratio: Float, $tags: [String!], $order: Order = ASC, $q: String = "x y", $off: Boolean = false) { a })"_qs
                               << uR"({"id":"","first":10,"withOwner":false,"ratio":0,"tags":[],"order":"ASC","q":"x y","off":false})"_qs;
    // A request runs one operation, so the template takes the variables of A alone and leaves out
    // $n from B. The last row shows that an operation without variables is passed over.
    QTest::addRow("one operation's variables") << u"query A($id: ID!) { a(id: $id) } query B($id: ID!, $n: Int) { b(id: $id, n: $n) }"_qs
                                               << uR"({"id":""})"_qs;
    QTest::addRow("a name once") << u"query ($id: ID, $id: ID) { a }"_qs << uR"({"id":""})"_qs;
    // A default of a list or an input object is the value it stands for, enum values as their names.
    QTest::addRow("list and object defaults")
        << uR"(query Q($states: [IssueState!] = [OPEN], $f: Filter = {a: 1, b: [true, "x\"y"], c: null, d: -2.5e3}, $e: [Int] = []) { a })"_qs
        << uR"({"states":["OPEN"],"f":{"a":1,"b":[true,"x\"y"],"c":null,"d":-2.5e3},"e":[]})"_qs;
    QTest::addRow("block string default falls back to the type")
        << u"query Q($s: String = \"\"\"a\n b\"\"\") { a }"_qs << uR"({"s":""})"_qs;
    QTest::addRow("first operation with variables") << u"{ a } query B($n: Int!) { b(n: $n) }"_qs << uR"({"n":0})"_qs;
}

void tst_QelGraphQLView::variablesTemplateHasTheDeclaredTypes()
{
    QFETCH(QString, query);
    QFETCH(QString, json);
    QJsonParseError error;
    const QJsonDocument written = QJsonDocument::fromJson(QelGraphQLScreen::variablesPlaceholder(summaryOf(query)).toUtf8(), &error);
    // Must come before the comparison, since text that fails to parse gives a null document rather
    // than a useful difference.
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Comparing parsed documents ignores spacing and key order; variablesEditor is where the exact
    // text of a template is pinned.
    QCOMPARE(written, QJsonDocument::fromJson(json.toUtf8()));
    // The summary keeps GraphQL notation, with ASC unquoted and the defaults in place, unlike the
    // JSON template. A lone operation gets no name prefix, even though this one is called Q.
    QVERIFY(QelGraphQLScreen::variablesText(summaryOf(u"query Q($first: Int = 10, $o: Order = ASC) { a }"_qs))
            == u"$first: Int = 10, $o: Order = ASC"_qs);
}

// The peer is graphql-js 16: parse(text).definitions give each operation its own variable
// definitions; validate(schema, parse(text)) is what a schema check would add, which this
// reader never does, so the summary says so instead of passing the names as checked.
void tst_QelGraphQLView::whatTheSummaryLeavesOut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("variables");
    QTest::addColumn<qint64>("depth");
    QTest::addColumn<bool>("spreadsNoted");
    // The mutation's addTag { id } reaches depth 2 by itself. Expanding UserFields would make it
    // 3, through user, posts and id, so 2 shows that the spread was left alone.
    const QString fragmentAndMutation = uR"(query GetUser($id: ID!, $first: Int) { user(id: $id) { ...UserFields } }
fragment UserFields on User { name posts { id } }
mutation AddTag($t: String) { addTag(tag: $t) { id } })"_qs;
    // graphql-js: GetUser [id, first], AddTag [t]; the inline shape is 3 deep.
    QTest::addRow("fragment and mutation") << fragmentAndMutation << u"GetUser: $id: ID!, $first: Int · AddTag: $t: String"_qs
                                           << qint64(2) << true;
    QTest::addRow("same shape inline") << u"query GetUser($id: ID!) { user(id: $id) { name posts { id } } }"_qs
                                       << u"$id: ID!"_qs << qint64(3) << false;
    // An inline fragment adds no level of its own: node and name make 2.
    QTest::addRow("inline fragment is no spread") << u"{ node { ... on User { name } } }"_qs << u"None"_qs << qint64(2)
                                                  << false;
    // Operations without a name are labelled by their type, and the mutation is absent because it
    // declares no variables.
    QTest::addRow("anonymous operations by type") << u"query ($a: Int) { x(a: $a) } mutation { y } subscription ($b: ID) { z(b: $b) }"_qs
                                                  << u"query: $a: Int · subscription: $b: ID"_qs << qint64(1) << false;
    // graphql-js reports: Cannot query field "nickname" on type "User".
    QTest::addRow("unknown field, syntax only") << u"{ user(id: 1) { nickname } }"_qs << u"None"_qs << qint64(2) << false;
}

void tst_QelGraphQLView::whatTheSummaryLeavesOut()
{
    QFETCH(QString, text);
    QFETCH(QString, variables);
    QFETCH(qint64, depth);
    QFETCH(bool, spreadsNoted);
    const Summary summary = summaryOf(text);
    QCOMPARE(QelGraphQLScreen::variablesText(summary), variables);
    QCOMPARE(summary.depth, depth);
    const QStringList notes = QelGraphQLScreen::notes(summary);
    // Order matters here: the spread note comes first and the syntax note last. Without spreads
    // the syntax note can be both, so the list must hold at least one entry.
    QCOMPARE(notes.first().startsWith(u"Fragment spreads are not expanded"), spreadsNoted);
    QVERIFY(notes.last().startsWith(u"Only the syntax is checked"));
}

void tst_QelGraphQLView::screenFollowsTheDraft()
{
    QelWorkbenchModel model;
    QelGraphQLView view(model);
    // One model and view go through the whole test, so each step starts from the mode, text and
    // variables left by the one before. The plain comparisons also require the view to update
    // before the model's setter returns.
    QCOMPARE(view.status()->text(), QString());
    QVERIFY(qobject_cast<QelEmptyState *>(view.output()));
    QCOMPARE(static_cast<QelEmptyState *>(view.output())->titleLabel()->text(), u"Paste a GraphQL query"_qs);

    model.setText(example, ToolKind::graphql);
    QCOMPARE(view.status()->text(), u"Valid query · 2 warnings"_qs);
    QCOMPARE(view.status()->facts(), (QStringList{u"1 operation"_qs, u"depth 3"_qs, u"est. cost 61"_qs}));
    QCOMPARE(view.summaryList()->items().size(), 6);
    // The view is not shown in this test, so isVisible would be false regardless; isHidden tells
    // whether the section itself was hidden.
    QVERIFY(!view.variablesSection()->isHidden());
    QCOMPARE(view.warnings()->findChildren<QLabel *>().size(), 3); // the title and two warnings

    QVERIFY(view.notes()->text().startsWith(u"Only the syntax is checked"));

    // Only the mode changes. The same example text is read again as a schema and fails.
    model.setField(ToolKind::graphql, &QelWorkbenchDraft::mode, qint64(1));
    QCOMPARE(view.status()->text(), u"Syntax error"_qs);
    // The extra fact goes with @deprecated in schema text; a plain type in outcomes_data yields
    // the type count alone. The JSON introspection result below is accepted in the same mode and
    // doesn't carry that fact.
    model.setText(u"type Query { a: Int @deprecated(reason: \"old\") b: Int }"_qs, ToolKind::graphql);
    QCOMPARE(view.status()->facts(), (QStringList{u"1 type"_qs, u"deprecations not marked"_qs}));
    model.setText(u"{\"__schema\": {\"queryType\": {\"name\": \"Query\"}, \"types\": [{\"kind\": \"OBJECT\", \"name\": \"Query\", \"fields\": [{\"name\": \"a\", \"isDeprecated\": false}]}]}}"_qs, ToolKind::graphql);
    QCOMPARE(view.status()->facts(), QStringList{u"1 type"_qs});
    model.setText(example, ToolKind::graphql);
    QCOMPARE(static_cast<QelEmptyState *>(view.output())->titleLabel()->text(), u"Schema has a syntax error"_qs);

    // Goes the other way round: the view's setter has to write the mode back into the model's
    // draft.
    view.setMode(0);
    QCOMPARE(model.draft(ToolKind::graphql).mode, 0);
    model.setText(u"query ($id: ID!) { a(id: $id) }"_qs, ToolKind::graphql);
    model.setField(ToolKind::graphql, &QelWorkbenchDraft::secondary, u"{}"_qs);
    // A missing variable value leaves the status without a warning count. It appears only as the
    // last row of the warnings list.
    QCOMPARE(view.status()->text(), u"Valid query"_qs);
    QCOMPARE(view.warnings()->findChildren<QLabel *>().last()->text(), u"$id is required but has no value"_qs);

    // Thousands of warnings: the first 200 have rows, a note says how many there are, and
    // Copy Output keeps every one.
    QString many;
    // Each operation contributes one warning, so 1,000 of them pass the 200-row limit. At roughly
    // 60,000 characters the text must still be read before setText returns, as nothing below
    // waits.
    for (int i = 0; i < 1'000; ++i)
        many += u"query Q%1 { users(first: 10) { posts(first: 5) { title } } }\n"_qs.arg(i);
    model.setText(many, ToolKind::graphql);
    const QList<QLabel *> labels = view.warnings()->findChildren<QLabel *>();
    // The count holds only if the rows of the previous text have stopped being children of the
    // warnings widget by now.
    QCOMPARE(labels.size(), 202); // the title, 200 warnings and the note
    QCOMPARE(labels.last()->text(), u"Showing the first 200 of 1,000 warnings."_qs);
    QCOMPARE(model.outputText(ToolKind::graphql).count(u"Warning: "), 1'000);
}

void tst_QelGraphQLView::largeSchemaReadsInTheBackground()
{
    QelWorkbenchModel model;
    model.setField(ToolKind::graphql, &QelWorkbenchDraft::mode, qint64(1));
    QelGraphQLView view(model);
    QString schema;
    for (int i = 0; schema.size() < 200'000; ++i)
        schema += u"type T%1 { id: ID! name: String }\n"_qs.arg(i);
    // Each generated type ends in one newline, so counting newlines gives the number of types,
    // several thousand here.
    const qsizetype types = schema.count(u'\n');
    model.setText(schema, ToolKind::graphql);
    // Reading this before the event loop runs again is deliberate: a result from the background
    // can't have been delivered yet. The wait below spins the loop until it arrives.
    QCOMPARE(view.status()->text(), QString()); // nothing read yet on the main thread
    QTRY_COMPARE_WITH_TIMEOUT(view.status()->text(), u"Valid schema"_qs, 10000);
    QCOMPARE(view.status()->facts(), QStringList{u"%1 types"_qs.arg(types)});
    QelDataTable *table = view.typesTable();
    QCOMPARE(table->rowCount(), types);
    QCOMPARE(table->rowText(int(types) - 1), u"T%1, TYPE, id, name"_qs.arg(types - 1));
    QCOMPARE(table->cellAt(0, 1).badge, std::optional(QelBadge::Kind::info));

    // A short schema is read at once and replaces the large result. The pointer taken earlier is
    // used again, so the view must refill the same table rather than build a new one.
    model.setText(u"type Only { id: ID }"_qs, ToolKind::graphql);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->rowText(0), u"Only, TYPE, id"_qs);
}

// The class is declared in a .cpp, so its moc output has to be included after it for the Q_OBJECT
// parts to be defined.
QTEST_MAIN(tst_QelGraphQLView)
#include "tst_QelGraphQLView.moc"
