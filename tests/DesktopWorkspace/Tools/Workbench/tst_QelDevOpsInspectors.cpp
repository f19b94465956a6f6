/*
 * Feeds sample text to the workbench inspectors and compares what they hand back: rows, columns,
 * status line, notes, text and error flag. Most tests build a draft through the inspect() helper
 * and go in by the dispatcher, QelWorkbenchModel::inspect; inspectManifests, parseEnvAssignments
 * and inspectStackTrace are also called directly where the bare result is of interest. Sample
 * inputs sit in _data tables, and the test slot of the same name runs once per table row. The
 * tests share no state beyond the constant strings, so they can run alone or in any order.
 */
#include "DesktopWorkspace/Tools/Workbench/QelDevOpsInspectors.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QTest>

using namespace DesktopWorkspace;

namespace {

using Rows = QList<QStringList>;

// Sets the three draft fields these tests need and leaves the others at their defaults. The
// meaning of mode and secondary depends on the tool: envDiff takes side B from secondary and shows
// plain values with mode 1, while jsonLogs picks its view by mode.
QelWorkbenchOutput inspect(ToolKind kind, const QString &text, qint64 mode = 0, const QString &secondary = {})
{
    QelWorkbenchDraft draft;
    draft.text = text;
    draft.mode = mode;
    draft.secondary = secondary;
    return QelWorkbenchModel::inspect(kind, draft);
}

// The notes below are compared word for word, so a change of wording in an inspector has to be
// made here as well.
const QString composeNote = QStringLiteral(
    "Common Compose checks only; environment interpolation, includes and external resources are not resolved.");
const QString kubernetesNote = QStringLiteral(
    "Local field checks; API versions, CRDs, admission policies and cluster state are not verified.");
const QString envNote = QStringLiteral(
    "Literal comparison; variables, commands and escapes are not expanded. AI receives key names only.");
// Comes after the issues in the notes of a patch, and stands alone when the patch has none.
const QString patchNote = QStringLiteral("Patch preview only; nothing is applied to disk.");
const QString noHunks = QStringLiteral("No unified diff hunks found. Binary and combined patches are not rendered.");
// The mask has a fixed length, so it gives nothing away about the value: 80 and 81 are both shown
// as these four bullets.
const QString bullets = QStringLiteral("••••");

} // namespace

// Qt Test finds the tests by their names among the private slots. A slot ending in _data fills the
// table for the slot without that ending, so the two must be renamed together, and each QFETCH
// must repeat a column's name and type exactly.
class TestQelDevOpsInspectors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compose_data();
    void compose();
    void kubernetes_data();
    void kubernetes();
    void manifestFailures_data();
    void manifestFailures();
    void envAssignments_data();
    void envAssignments();
    void envDiff();
    void gitPatch_data();
    void gitPatch();
    void timestamps_data();
    void timestamps();
    void stackTrace_data();
    void stackTrace();
    void backtrackingFrameLineGivesNoRow();
    void jsonLogs_data();
    void jsonLogs();
    void permissions_data();
    void permissions();
};

// Covers which findings make the output an error. An unknown dependency does so by itself, as the
// fourth row shows, while a missing healthcheck is reported with isError still false, as the last
// row shows.
void TestQelDevOpsInspectors::compose_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("isError");

    // The service db is declared after web and is still known, so dependencies are checked against
    // all names of the document; cache alone is reported. An empty healthcheck object counts as
    // declared, and a service without an image shows "build context" in the second column.
    QTest::newRow("healthy and unknown dependency")
        << QStringLiteral("services:\n  web:\n    image: nginx\n    healthcheck: {test: x}\n    depends_on: [db, cache]\n"
                          "  db:\n    build: .\n    privileged: true\n    network_mode: host\n    healthcheck: {}\n")
        << Rows{{"web", "nginx", "Unknown dependency: cache"}, {"db", "build context", "Privileged container; Shares host network"}}
        << true;
    // A service that is not an object is still listed. It is then checked as if it had no fields,
    // which adds the two messages about the image and the healthcheck to the first one.
    QTest::newRow("plain string service")
        << QStringLiteral("services:\n  odd: hello\n")
        << Rows{{"odd", "build context", "Service must be an object; Neither image nor build supplied; No healthcheck declared"}}
        << true;
    // Presence goes by the key, not the value: a null image silences "Neither image nor build
    // supplied", though the column falls back to "build context". The string "true" is not the
    // boolean true and gives no privileged warning, and a network_mode other than host gives none
    // either.
    QTest::newRow("null image and healthcheck count as present")
        << QStringLiteral("services:\n  a:\n    image: null\n    healthcheck: null\n    privileged: \"true\"\n"
                          "    network_mode: service:b\n")
        << Rows{{"a", "build context", ""}} << false;
    // Service names are gathered per document, so the service a of the first document does not
    // satisfy b in the second. This row also covers the object form of depends_on, where the keys
    // are the dependency names.
    QTest::newRow("dependency of another document is unknown")
        << QStringLiteral("services:\n  a:\n    image: x\n    healthcheck: {}\n---\nservices:\n  b:\n    image: y\n"
                          "    healthcheck: {}\n    depends_on:\n      a: {condition: service_started}\n")
        << Rows{{"a", "x", ""}, {"b", "y", "Unknown dependency: a"}} << true;
    // Blanks before and after the dashes do not stop the line from splitting the text into two
    // documents.
    QTest::newRow("separator with spaces around")
        << QStringLiteral("services:\n  a:\n    image: x\n    healthcheck: {}\n  ---  \nservices:\n  b:\n    image: y\n")
        << Rows{{"a", "x", ""}, {"b", "y", "No healthcheck declared"}} << false;
}

void TestQelDevOpsInspectors::compose()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QFETCH(bool, isError);
    const QelWorkbenchOutput output = inspect(ToolKind::compose, text);
    QCOMPARE(output.rows, rows);
    QCOMPARE(output.isError, isError);
    // The list is wrapped in parentheses because the preprocessor does not treat braces as
    // grouping; without them its commas would split it into extra macro arguments.
    QCOMPARE(output.columns, (QStringList{"Service", "Image", "Checks"}));
    // The count runs over all documents of the text, and the wording has no singular form: one
    // service gives "1 services inspected".
    QCOMPARE(output.status, QStringLiteral("%1 services inspected").arg(rows.size()));
    QCOMPARE(output.notes, QStringList{composeNote});
    // The plain text repeats the rows, one per line with the cells joined by a middle dot. Taking
    // the first row needs a table entry with at least one expected row.
    QCOMPARE(output.text.split(u'\n').first(), rows.first().join(QStringLiteral(" · ")));
}

void TestQelDevOpsInspectors::kubernetes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("isError");

    // Indented to fit under a containers key at six spaces. Its fields stand at ten spaces, so a
    // resources line at that depth can be appended and joins the same container.
    const QString container = QStringLiteral("        - name: app\n          image: shop:1\n");
    QTest::newRow("complete deployment")
        << QStringLiteral("apiVersion: apps/v1\nkind: Deployment\nmetadata: {name: shop}\nspec:\n  template:\n    spec:\n"
                          "      containers:\n")
               + container + QStringLiteral("          resources: {requests: {cpu: 1}, limits: {cpu: 2}}\n")
        << Rows{{"Deployment", "shop", "Required resource fields present"}} << false;
    // Host networking and absent requests or limits are advice: they are listed, but isError stays
    // false. Messages about a container begin with its name.
    QTest::newRow("no resources, host network")
        << QStringLiteral("apiVersion: apps/v1\nkind: Deployment\nmetadata: {name: shop}\nspec:\n  template:\n    spec:\n"
                          "      hostNetwork: true\n      containers:\n")
               + container
        << Rows{{"Deployment", "shop", "Uses host networking; app: no resource requests; app: no resource limits"}}
        << false;
    // In a CronJob the pod spec lies deeper, at spec.jobTemplate.spec.template.spec. The
    // generateName stands in for the missing name, and a container without a name is called
    // "container". Absent resources were no error in the row above, so the error here comes from
    // the missing image or the privileged flag.
    QTest::newRow("cronjob through the job template, privileged, no image")
        << QStringLiteral("apiVersion: batch/v1\nkind: CronJob\nmetadata: {generateName: nightly-}\nspec:\n  jobTemplate:\n"
                          "    spec:\n      template:\n        spec:\n          containers:\n            - resources: {}\n"
                          "              securityContext: {privileged: true}\n")
        << Rows{{"CronJob", "nightly-",
                 "container: missing image; container: no resource requests; container: no resource limits; "
                 "container: privileged"}}
        << true;
    // A Pod holds its containers directly under spec. Null is treated in two ways here: a null
    // apiVersion counts as missing, a null image as present. Empty requests and limits objects are
    // enough to pass the resource check.
    QTest::newRow("pod spec, null apiVersion, null image passes")
        << QStringLiteral("apiVersion: null\nkind: Pod\nmetadata: {name: p}\nspec:\n  containers:\n    - name: c\n"
                          "      image: null\n      resources: {requests: {}, limits: {}}\n")
        << Rows{{"Pod", "p", "Missing apiVersion"}} << true;
    // A List may go without a name, which shows as "?" with no message. The second document has no
    // kind, so it gets no such exception and both of its gaps are reported.
    QTest::newRow("list without metadata; missing kind")
        << QStringLiteral("apiVersion: v1\nkind: List\n---\napiVersion: v1\n")
        << Rows{{"List", "?", "Required resource fields present"}, {"?", "?", "Missing kind; Missing metadata.name / generateName"}}
        << true;
}

void TestQelDevOpsInspectors::kubernetes()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QFETCH(bool, isError);
    const QelWorkbenchOutput output = inspect(ToolKind::kubernetes, text);
    QCOMPARE(output.rows, rows);
    QCOMPARE(output.isError, isError);
    QCOMPARE(output.columns, (QStringList{"Kind", "Name", "Checks"}));
    QCOMPARE(output.status, QStringLiteral("%1 resources inspected").arg(rows.size()));
    QCOMPARE(output.notes, QStringList{kubernetesNote});
}

// These inputs fail as a whole, with a message in place of the text, unlike the findings above
// that are listed per service or resource.
void TestQelDevOpsInspectors::manifestFailures_data()
{
    // The tool kind travels through the table as a plain int, which needs no metatype of its own,
    // and the test turns it back into a ToolKind.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // One unusable document is enough: the good first document does not keep the whole text from
    // being refused.
    QTest::newRow("second compose document without services")
        << int(ToolKind::compose) << QStringLiteral("services:\n  a: {image: x}\n---\nname: y\n")
        << QStringLiteral("Compose needs a nonempty services object.");
    QTest::newRow("empty services") << int(ToolKind::compose) << QStringLiteral("services: {}\n")
                                    << QStringLiteral("Compose needs a nonempty services object.");
    // A marker with a comment after it still opens a second document, as yq reads it, which
    // this reader does not take.
    QTest::newRow("separator with a comment") << int(ToolKind::compose)
                                              << QStringLiteral("services:\n  a: {image: x}\n--- # note\n")
                                              << QStringLiteral("YAML: Several documents in one text are not supported at position 26 (line 3 column 1)");
    // Documents are numbered from 1 in the message. The first one here is an object and gets past
    // this check, so the list is reported as document 2.
    QTest::newRow("list document") << int(ToolKind::kubernetes) << QStringLiteral("kind: Pod\n---\n- a\n- b\n")
                                   << QStringLiteral("Expected a YAML object in document 2.");
}

void TestQelDevOpsInspectors::manifestFailures()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const QelWorkbenchOutput output = inspect(ToolKind(ToolKind::Value(kind)), text);
    QCOMPARE(output.text, message);
    QCOMPARE(output.status, QStringLiteral("Invalid input"));
    QVERIFY(output.isError);

    // Only separators and blanks: nothing to inspect, and no note either.
    const auto empty = inspectManifests(ToolKind::kubernetes, QStringLiteral("\n---\n  \n---\n"));
    // QVERIFY leaves the test when it fails, so the result is not dereferenced below unless it
    // holds a value.
    QVERIFY(empty);
    QVERIFY(empty->rows.isEmpty() && empty->notes.isEmpty() && !empty->isError);
    QCOMPARE(empty->status, QStringLiteral("0 resources inspected"));
}

// A line that cannot be read adds an issue and no key, and reading goes on with the next line.
void TestQelDevOpsInspectors::envAssignments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("issues");

    // The word export is dropped only when a blank follows it, so exportBAR stays a key of its
    // own. Quotes are kept as part of the value, the blank after the closing quote is not, and a #
    // within a value does not begin a comment. Comment lines and blank lines raise no issue.
    QTest::newRow("export and literal values")
        << QStringLiteral("export FOO=bar\nexportBAR=\"q\" \n# comment\n\n   \nURL=a#b")
        << QStringList{"FOO", "exportBAR", "URL"} << QStringList{"bar", "\"q\"", "a#b"} << QStringList{};
    // Lines are numbered from 1. A key may not begin with a digit, contain a hyphen or be empty.
    QTest::newRow("missing equals, invalid keys")
        << QStringLiteral("FOO\n1FOO=x\nMY-KEY=x\n=x") << QStringList{} << QStringList{}
        << QStringList{"Line 1: missing =", "Line 2: invalid key", "Line 3: invalid key", "Line 4: invalid key"};
    QTest::newRow("multi-line quote consumes its pieces")
        << QStringLiteral("KEY=\"first\nsecond\"\nBAD") << QStringList{"KEY"} << QStringList{"\"first\nsecond\""}
        << QStringList{"Line 3: missing ="};
    // The quote comes back before the comment: the value closes there and keeps the rest.
    QTest::newRow("quoted value followed by a comment")
        << QStringLiteral("A=\"v\" # note\nB=2") << QStringList{"A", "B"} << QStringList{"\"v\" # note", "2"}
        << QStringList{};
    // As the Environment Variables tool and the paste card read it.
    QTest::newRow("unclosed quote spoils only its line")
        << QStringLiteral("A='open\nB=2") << QStringList{"A", "B"} << QStringList{"'open", "2"}
        << QStringList{"Key A: unclosed quote"};
    // A repeated key is one entry with an issue that names the key rather than the line.
    QTest::newRow("duplicate keeps the last") << QStringLiteral("A=1\nA=2") << QStringList{"A"} << QStringList{"2"}
                                             << QStringList{"Duplicate key: A"};
    QTest::newRow("CR LF is one line end") << QStringLiteral("A=1\r\nB") << QStringList{"A"} << QStringList{"1"}
                                           << QStringList{"Line 2: missing ="};
}

void TestQelDevOpsInspectors::envAssignments()
{
    QFETCH(QString, text);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);
    QFETCH(QStringList, issues);
    const QelEnvAssignments read = parseEnvAssignments(text);
    // The loop looks up just the keys a row lists, so this size check is what catches a key that
    // was read but not expected.
    QCOMPARE(read.values.size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        QCOMPARE(read.values.value(keys[i]), values[i]);
    QCOMPARE(read.issues, issues);
}

void TestQelDevOpsInspectors::envDiff()
{
    // Mode 0 masks the values; the second half of the test repeats the comparison with mode 1,
    // which shows them.
    const QelWorkbenchOutput masked = inspect(ToolKind::envDiff, QStringLiteral("PORT=80"), 0,
                                              QStringLiteral("PORT=81\nDEBUG=true"));
    // Rows are sorted by key, so DEBUG comes first although side A has only PORT. The word
    // "missing" is not masked, which keeps an absent key apart from a hidden value.
    QCOMPARE(masked.rows, (Rows{{"DEBUG", "Only in B", "missing", bullets}, {"PORT", "Changed", bullets, bullets}}));
    QCOMPARE(masked.status, QStringLiteral("2 keys · 2 differences"));
    QCOMPARE(masked.notes, QStringList{envNote});
    // Differences are the normal result of a comparison and do not set the error flag.
    QVERIFY(!masked.isError);
    // The plain text must hide the values as well as the rows do, since it is a second way out for
    // them.
    QVERIFY(!masked.text.contains(u"80") && !masked.text.contains(u"true"));
    QCOMPARE(masked.columns, (QStringList{"Key", "Difference", "A", "B"}));

    const QelWorkbenchOutput shown = inspect(ToolKind::envDiff, QStringLiteral("PORT=80\nQ=\"x\"\nSAME=1\nSAME=1"), 1,
                                             QStringLiteral("PORT=81\nDEBUG=true\nQ=x\nSAME=1\nONLY"));
    // The comparison is literal, so "x" with quotes and x without them count as changed. Equal
    // keys are listed too: SAME is one of the 4 keys in the status below, but not one of its 3
    // differences.
    QCOMPARE(shown.rows, (Rows{{"DEBUG", "Only in B", "missing", "true"},
                               {"PORT", "Changed", "80", "81"},
                               {"Q", "Changed", "\"x\"", "x"},
                               {"SAME", "Same", "1", "1"}}));
    // The text has no heading line: index 1 is the second row, its cells separated by tabs.
    QCOMPARE(shown.text.split(u'\n').at(1), QStringLiteral("PORT\tChanged\t80\t81"));
    QCOMPARE(shown.status, QStringLiteral("4 keys · 3 differences"));
    // Issues of side A come first, then those of side B, each marked with its side, and the
    // general note stands last. The line ONLY has no equals sign, so it gives an issue and no row.
    QCOMPARE(shown.notes, (QStringList{"A: Duplicate key: SAME", "B: Line 5: missing =", envNote}));
    QVERIFY(shown.isError);

    // Side A empty: nothing is inspected, whatever B holds.
    QCOMPARE(inspect(ToolKind::envDiff, QString(), 1, QStringLiteral("A=1")), QelWorkbenchOutput{});
}

// The three cells of a row are the kind of line, the file it belongs to and the line itself. Lines
// within a hunk lose their first character, which has moved to the kind cell.
void TestQelDevOpsInspectors::gitPatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QStringList>("issues");
    QTest::addColumn<QString>("status");

    // Removed lines are marked with the minus sign U+2212, not the ASCII hyphen, so a plain "-" in
    // an expected row would not match.
    const QString minus = QStringLiteral("\u2212");
    // The file cell follows the latest +++ line. It is empty until the first one, and the two
    // header lines before "+++ b/y" still carry b/x. The index line gives no row.
    QTest::newRow("two files")
        << QStringLiteral("diff --git a/x b/x\nindex 1..2 100644\n--- a/x\n+++ b/x\n@@ -1,2 +1,2 @@ fn\n a\n-b\n+c\n"
                          "diff --git a/y b/y\n--- a/y\n+++ b/y\n@@ -1 +1 @@\n-old\n+new\n")
        << Rows{{"file", "", "diff --git a/x b/x"}, {"file", "", "--- a/x"}, {"file", "b/x", "+++ b/x"},
                {"hunk", "b/x", "@@ -1,2 +1,2 @@ fn"}, {" ", "b/x", "a"}, {minus, "b/x", "b"}, {"+", "b/x", "c"},
                {"file", "b/x", "diff --git a/y b/y"}, {"file", "b/x", "--- a/y"}, {"file", "b/y", "+++ b/y"},
                {"hunk", "b/y", "@@ -1 +1 @@"}, {minus, "b/y", "old"}, {"+", "b/y", "new"}}
        << QStringList{} << QStringLiteral("2 hunks · 0 issues");
    // The header promises 3 old and 3 new lines. The line a counts for both sides, -b for the old
    // and +c for the new, which makes 2/2. The empty line and "index 9" count for neither side,
    // give no row and together lead to one unexpected-line issue.
    QTest::newRow("short hunk, lost context line, stray line")
        << QStringLiteral("+++ b/z\n@@ -1,3 +1,3 @@\n a\n\n-b\n+c\nindex 9\n")
        << Rows{{"file", "b/z", "+++ b/z"}, {"hunk", "b/z", "@@ -1,3 +1,3 @@"}, {" ", "b/z", "a"},
                {minus, "b/z", "b"}, {"+", "b/z", "c"}}
        << QStringList{"Unexpected line inside a hunk.", "b/z @@ -1,3 +1,3 @@: expected 3/3 old/new lines; saw 2/2."}
        << QStringLiteral("1 hunks · 2 issues");
    // The counts of the hunk decide what a leading --- means. The header asks for 2 old lines and,
    // with the count left out, 1 new line. "--- x" is therefore the first removed line, with "--
    // x" as its content; after -y and +z the hunk is full, and "--- a/next" is read as a file
    // header.
    QTest::newRow("--- inside an incomplete hunk is a removed line, after it a header")
        << QStringLiteral("@@ -1,2 +1 @@\n--- x\n-y\n+z\n--- a/next\n")
        << Rows{{"hunk", "", "@@ -1,2 +1 @@"}, {minus, "", "-- x"}, {minus, "", "y"}, {"+", "", "z"},
                {"file", "", "--- a/next"}}
        << QStringList{} << QStringLiteral("1 hunks · 0 issues");
}

void TestQelDevOpsInspectors::gitPatch()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QFETCH(QStringList, issues);
    QFETCH(QString, status);
    const QelWorkbenchOutput output = inspect(ToolKind::gitPatch, text);
    QCOMPARE(output.rows, rows);
    QCOMPARE(output.notes, issues + QStringList{patchNote});
    QCOMPARE(output.status, status);
    QCOMPARE(output.isError, !issues.isEmpty());
    // The text comes back as it was entered; the parsed form is found in the rows alone.
    QCOMPARE(output.text, text);

    // The three at signs of a combined patch do not open a hunk, so the text holds none and the
    // message takes its place.
    QCOMPARE(inspect(ToolKind::gitPatch, QStringLiteral("@@@ -1 -1 +1 @@@\nplain")).text, noHunks);
}

void TestQelDevOpsInspectors::timestamps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");

    // The number of digits decides the unit: ten are read as seconds, thirteen as milliseconds.
    // Both inputs name the same instant, since 1700000000000 / 1000 = 1700000000.
    QTest::newRow("epochs") << QStringLiteral("1700000000 x 1700000000000")
                            << Rows{{"1700000000", "1", "2023-11-14T22:13:20Z", "Epoch seconds candidate"},
                                    {"1700000000000", "1", "2023-11-14T22:13:20Z", "Epoch milliseconds candidate"}};
    // A number that touches a letter or an underscore is passed over, and twelve digits fit
    // neither unit.
    QTest::newRow("inside words and twelve digits give nothing") << QStringLiteral("id1700000000 170000000000 a_1700000000")
                                                                 << Rows{};
    QTest::newRow("dates on CR LF lines")
        << QStringLiteral("a\r\nb\r\nat 2024-03-01T12:00:00+02:00 and 2024-13-45T99:00:00Z")
        << Rows{{"2024-03-01T12:00:00+02:00", "3", "2024-03-01T10:00:00Z", "Date candidate"},
                {"2024-13-45T99:00:00Z", "3", "Ambiguous / not parsed", "Date candidate"}};
}

void TestQelDevOpsInspectors::timestamps()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    const QelWorkbenchOutput output = inspect(ToolKind::timestamps, text);
    QCOMPARE(output.rows, rows);
    QCOMPARE(output.status, QStringLiteral("%1 timestamp candidates").arg(rows.size()));
    QCOMPARE(output.columns, (QStringList{"Input", "Line", "UTC", "Interpretation"}));
    QVERIFY(!output.isError);

    // There is one candidate per line, so the line number of the last row tells which ones were
    // kept: the first 5,000 of 5,002. The status gives the number of rows kept, not of those
    // found.
    QStringList many(5'002, QStringLiteral("1700000000"));
    const QelWorkbenchOutput capped = inspect(ToolKind::timestamps, many.join(u'\n'));
    QCOMPARE(capped.rows.size(), 5'000);
    QCOMPARE(capped.status, QStringLiteral("5000 timestamp candidates"));
    QCOMPARE(capped.rows.last().at(1), QStringLiteral("5000"));
}

void TestQelDevOpsInspectors::stackTrace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");

    // The File line alone makes a frame; the heading, the quoted source line and the closing error
    // line give no row.
    QTest::newRow("python") << QStringLiteral("Traceback (most recent call last):\n  File \"/app/main.py\", line 12, in run\n"
                                              "    run()\nValueError: bad")
                            << Rows{{"Python", "run", "/app/main.py", "12"}};
    // A frame needs a file and a line number in its parentheses, which "Native Method" does not
    // have.
    QTest::newRow("java, native frame skipped")
        << QStringLiteral("java.lang.IllegalStateException\n\tat org.shop.Cart.add(Cart.java:42)\n"
                          "\tat java.base/jdk.internal.Native.invoke(Native Method)")
        << Rows{{"Java", "org.shop.Cart.add", "Cart.java", "42"}};
    // The location may stand in parentheses after a function name or by itself, in which case the
    // function cell is empty. Line and column stay together in one cell.
    QTest::newRow("node") << QStringLiteral("Error: x\n    at handle (/srv/app.js:10:5)\n    at /srv/lib.js:3:14")
                          << Rows{{"Node", "handle", "/srv/app.js", "10:5"}, {"Node", "", "/srv/lib.js", "3:14"}};
    // Go writes the function and its location on two lines, so the row joins them. The offset
    // after the line number is dropped.
    QTest::newRow("go, function from the line before")
        << QStringLiteral("goroutine 1 [running]:\nmain.main()\n\t/src/main.go:8 +0x1d\n")
        << Rows{{"Go", "main.main()", "/src/main.go", "8"}};
    QTest::newRow("go with CR LF has no function") << QStringLiteral("main.main()\r\n\t/src/main.go:8\r\n")
                                                   << Rows{{"Go", "", "/src/main.go", "8"}};
}

void TestQelDevOpsInspectors::stackTrace()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    const QelWorkbenchOutput output = inspect(ToolKind::stackTrace, text);
    QCOMPARE(output.rows, rows);
    QCOMPARE(output.status, QStringLiteral("%1 stack frames").arg(rows.size()));
    QCOMPARE(output.columns, (QStringList{"Language", "Function", "File", "Line / column"}));
}

void TestQelDevOpsInspectors::backtrackingFrameLineGivesNoRow()
{
    // The Node pattern backtracks quadratically on a long "at" line without a location: the
    // line runs out of time and gives no frame, the next line still does.
    const QString line = QStringLiteral("at ") + QStringLiteral("x (").repeated(70'000);
    const QelWorkbenchOutput output =
        inspectStackTrace(line + QStringLiteral("\n  File \"a.py\", line 1, in f"));
    QCOMPARE(output.rows, (Rows{{"Python", "f", "a.py", "1"}}));
}

void TestQelDevOpsInspectors::jsonLogs_data()
{
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("status");

    // Mode 0 keeps the order of the input. Levels are put in upper case, a service that is an
    // object shows as "[object Object]", and an absent trace ID leaves its cell empty.
    QTest::newRow("records") << qint64(0)
                             << Rows{{"2024-01-02T00:00:00Z", "INFO", "api", "t1", "started"},
                                     {"2024-01-01T00:00:00Z", "ERROR", "db", "", "failed"},
                                     {"2024-01-03T00:00:00Z", "WARN", "[object Object]", "t1", "slow"}}
                             << QStringLiteral("3 entries");
    // Mode 4 gives the same cells as mode 0, sorted by timestamp, so the second entry of the input
    // moves to the top.
    QTest::newRow("timeline") << qint64(4)
                              << Rows{{"2024-01-01T00:00:00Z", "ERROR", "db", "", "failed"},
                                      {"2024-01-02T00:00:00Z", "INFO", "api", "t1", "started"},
                                      {"2024-01-03T00:00:00Z", "WARN", "[object Object]", "t1", "slow"}}
                              << QStringLiteral("3 entries");
    // A group row holds the key, the number of entries and their first and last time. Entries
    // without a trace ID share one group instead of being dropped.
    QTest::newRow("by trace") << qint64(1)
                              << Rows{{"No trace ID", "1", "2024-01-01T00:00:00Z", "2024-01-01T00:00:00Z"},
                                      {"t1", "2", "2024-01-02T00:00:00Z", "2024-01-03T00:00:00Z"}}
                              << QStringLiteral("2 groups");
    // This view takes in error entries and groups them by message, so the WARN entry does not
    // appear.
    QTest::newRow("by error") << qint64(2) << Rows{{"failed", "1", "2024-01-01T00:00:00Z", "2024-01-01T00:00:00Z"}}
                              << QStringLiteral("1 groups");
    // Groups are sorted by key and not by time: "[" comes before the small letters in character
    // order, so the latest entry stands first.
    QTest::newRow("any other mode is by service")
        << qint64(5)
        << Rows{{"[object Object]", "1", "2024-01-03T00:00:00Z", "2024-01-03T00:00:00Z"},
                {"api", "1", "2024-01-02T00:00:00Z", "2024-01-02T00:00:00Z"},
                {"db", "1", "2024-01-01T00:00:00Z", "2024-01-01T00:00:00Z"}}
        << QStringLiteral("3 groups");
}

void TestQelDevOpsInspectors::jsonLogs()
{
    QFETCH(qint64, mode);
    QFETCH(Rows, rows);
    QFETCH(QString, status);
    // "app" before "service" wins by member order; a nested "service" object is not "service.name".
    const QString text = QStringLiteral(
        "{\"timestamp\":\"2024-01-02T00:00:00Z\",\"level\":\"info\",\"app\":\"api\",\"service\":\"x\",\"trace_id\":\"t1\",\"message\":\"started\"}\n"
        "{\"timestamp\":\"2024-01-01T00:00:00Z\",\"level\":\"ERROR\",\"service.name\":\"db\",\"message\":\"failed\"}\n"
        "{\"timestamp\":\"2024-01-03T00:00:00Z\",\"level\":\"warn\",\"service\":{\"name\":\"n\"},\"trace_id\":\"t1\",\"message\":\"slow\"}\n");
    const QelWorkbenchOutput output = inspect(ToolKind::jsonLogs, text, mode);
    QCOMPARE(output.rows, rows);
    QCOMPARE(output.status, status);
    // The two record views hand the input text back unchanged with one note, while the grouped
    // views write a text of their own and have no note.
    const bool records = mode == 0 || mode == 4;
    QCOMPARE(output.text == text, records);
    QCOMPARE(output.notes.size(), records ? 1 : 0);
}

void TestQelDevOpsInspectors::permissions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("octal");
    QTest::addColumn<QString>("symbolic");
    QTest::addColumn<QString>("special");

    const QString none = QStringLiteral("setuid=false, setgid=false, sticky=false");
    QTest::newRow("755") << "755" << "755" << "rwxr-xr-x" << none;
    // The leading digit holds the special bits: 4 is setuid, 2 setgid and 1 sticky. They show in
    // the execute places of owner, group and others, in that order.
    QTest::newRow("4755") << "4755" << "4755" << "rwsr-xr-x" << "setuid=true, setgid=false, sticky=false";
    QTest::newRow("1777") << "1777" << "1777" << "rwxrwxrwt" << "setuid=false, setgid=false, sticky=true";
    // The capital S means that the bit is set without execute: the group digit 4 is r--, so setgid
    // has no x to replace.
    QTest::newRow("2644") << "2644" << "2644" << "rw-r-Sr--" << "setuid=false, setgid=true, sticky=false";
    // Blanks around the text and the command word are taken off before the mode is read.
    QTest::newRow("chmod command") << "  chmod 644 \n" << "644" << "rw-r--r--" << none;
    // The first of the ten characters is the file type and is ignored. The final t stands for
    // sticky plus execute, which gives 1 and 777.
    QTest::newRow("ls directory") << "drwxrwxrwt" << "1777" << "rwxrwxrwt" << "setuid=false, setgid=false, sticky=true";
    // The owner part rwS is read and write without execute, 4 + 2 = 6, with setuid adding the
    // leading 4. With a small s in the next row execute counts too, so 4 + 2 + 1 = 7 gives 4744.
    QTest::newRow("S without execute") << "rwSr--r--" << "4644" << "rwSr--r--" << "setuid=true, setgid=false, sticky=false";
    QTest::newRow("s with execute") << "rwsr--r--" << "4744" << "rwsr--r--" << "setuid=true, setgid=false, sticky=false";
    QTest::newRow("000") << "000" << "000" << "---------" << none;
    // A leading zero is dropped, but three digits are kept, so 0007 becomes 007 and not 7.
    QTest::newRow("0007") << "0007" << "007" << "------rwx" << none;
    QTest::newRow("0644") << "0644" << "644" << "rw-r--r--" << none;
    // Clauses start from no permissions at all, so adding execute for the owner gives 100.
    QTest::newRow("chmod clauses") << "u+x" << "100" << "--x------" << none;
    // The leading hyphen is the type of a regular file and the closing plus is ignored; what is
    // left is 6, 4 and 0.
    QTest::newRow("mode word with an ACL mark") << "-rw-r-----+" << "640" << "rw-r-----" << none;
}

void TestQelDevOpsInspectors::permissions()
{
    QFETCH(QString, text);
    QFETCH(QString, octal);
    QFETCH(QString, symbolic);
    QFETCH(QString, special);
    const QelWorkbenchOutput output = inspect(ToolKind::permissions, text);
    QCOMPARE(output.rows, (Rows{{"Octal", octal}, {"Symbolic", symbolic}, {"Command", "chmod " + octal},
                                {"Special bits", special}}));
    QCOMPARE(output.text.section(u'\n', 0, 0), QStringLiteral("Octal: ") + octal);
    QCOMPARE(output.status, QStringLiteral("Permissions calculated"));

    const QString usage = QStringLiteral("Use octal 755 / 4755 or symbolic rwxr-xr-x.");
    // The letter t belongs in the last place, and s in the owner's or group's execute place;
    // elsewhere they get the position message. A letter unknown to the format gets the character
    // message. For numbers, 778 has a digit beyond 7 and 47555 has five digits, and both are
    // answered with the usage line.
    const QList<std::pair<QString, QString>> failures{
        {"rWxr-xr-x", "Invalid symbolic permission character."},
        {"rwtr-xr-x", "Invalid special permission position."},
        {"rwxr-xr-s", "Invalid special permission position."},
        {"rwxr-xr-q", "Invalid symbolic permission character."},
        {"778", usage},
        {"47555", usage},
    };
    for (const auto &[input, message] : failures)
        QCOMPARE(inspect(ToolKind::permissions, input).text, message);
}

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include that
// follows is required because the Q_OBJECT class is declared in a .cpp; without it its meta-object
// code would be missing when linking.
QTEST_GUILESS_MAIN(TestQelDevOpsInspectors)
#include "tst_QelDevOpsInspectors.moc"
