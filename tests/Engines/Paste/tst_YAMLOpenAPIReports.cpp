/*
 * Runs YAML text and OpenAPI documents through the paste analysis and checks the reports that come
 * back, from label and summary to sections and the JSON conversion. YAML goes in either by
 * automatic detection, which may choose another report, or straight to the YAML reader, which
 * still returns a report when the text is invalid. OpenAPI input is JSON put together by the
 * helpers at the top, and its analysis returns either a report or an error.
 */
#include "Engines/Paste/OpenAPIPasteReport.h"
#include "Engines/Paste/PasteAnalyzer.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Gives a missing highlight the value "(none)", so a test can expect absence in the same
// comparison as a value; the "no separator" row relies on it.
QString highlight(const PasteReport &report, const QString &label)
{
    const auto found = report.highlight(label);
    return found ? found->value : u"(none)"_s;
}

// Joins the row keys of the tree sections in row order and passes over sections of other kinds.
// The root row is included, which is why the expected lists start with "object".
QStringList treeKeys(const PasteReport &report)
{
    QStringList keys;
    for (const PasteSection &section : report.sections)
        if (const auto *tree = std::get_if<PasteSection::Tree>(&section.content))
            for (const auto &row : tree->tree.rows)
                keys.append(row.key);
    return keys;
}

// The arguments are the insides of JSON objects, without outer braces. A non-empty servers
// argument must end with its own comma, because it is put directly before "paths"; left empty, the
// document simply has no servers member.
QString openAPI(const QString &info, const QString &paths, const QString &servers = {})
{
    return u"{\"openapi\":\"3.0.3\",\"info\":{"_s + info + u"},"_s + servers + u"\"paths\":{"_s + paths + u"}}"_s;
}

const QString kOperation = u"{\"responses\":{\"200\":{\"description\":\"ok\"}}}"_s;

} // namespace

class tst_YAMLOpenAPIReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recognition_data();
    void recognition();
    void forcedSingleLine();
    void documents_data();
    void documents();
    void writtenKeyOrder();
    void writtenKeyOrderOfALongText();
    void scalarAndErrors();
    void openAPIMethods();
    void openAPIEmpty();
    void openAPIRefused();
};

void tst_YAMLOpenAPIReports::recognition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("recognised");
    QTest::addRow("single key line") << u"name: value"_s << true;
    QTest::addRow("two key lines") << u"name: value\nport: 80"_s << true;
    QTest::addRow("comments first") << u"# settings\n# more\nname: value\nlist:\n  - a\n  - b"_s << true;
    // Two of the three lines are keys, but the first line is prose, and the text isn't named YAML.
    QTest::addRow("prose first") << u"Some words here\nname: value\nport: 80"_s << false;
    QTest::addRow("list first") << u"- a\n- b\n- c"_s << true;
    QTest::addRow("mostly prose") << u"a: 1\nb: 2\nwords one\nwords two\nwords three\nwords four"_s << false;
}

void tst_YAMLOpenAPIReports::recognition()
{
    QFETCH(QString, text);
    QFETCH(bool, recognised);
    // Automatic analysis names YAML where Home's detection does.
    const PasteReport report = PasteAnalyzer::automaticReport(text, SQLDialect::automatic, QDateTime::currentDateTimeUtc());
    // A false row asks only that the label is something other than YAML, not which report was
    // chosen instead.
    QCOMPARE(report.label == u"YAML"_s, recognised);
}

void tst_YAMLOpenAPIReports::forcedSingleLine()
{
    const auto report = PasteAnalyzer::yamlReport(u"name: value"_s);
    QVERIFY(report);
    QCOMPARE(report->label, u"YAML"_s);
    QCOMPARE(highlight(*report, u"Root"_s), u"object{1}"_s);
    QCOMPARE(highlight(*report, u"Status"_s), u"Valid"_s);
    QCOMPARE(report->summary, u"object{1} · 1 key · depth 1"_s);
}

void tst_YAMLOpenAPIReports::documents_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("documents");
    QTest::addColumn<QString>("summaryStart");
    QTest::addRow("two documents") << u"a: 1\n---\nb: 2"_s << u"2"_s << u"2 documents · array[2]"_s;
    QTest::addRow("leading separator, list of three") << u"---\n- x\n- y\n- z"_s << u"3"_s
                                                       << u"3 documents · array[3]"_s;
    QTest::addRow("no separator") << u"- x\n- y"_s << u"(none)"_s << u"array[2]"_s;
}

void tst_YAMLOpenAPIReports::documents()
{
    QFETCH(QString, text);
    QFETCH(QString, documents);
    QFETCH(QString, summaryStart);
    const auto report = PasteAnalyzer::yamlReport(text);
    QVERIFY(report);
    QCOMPARE(highlight(*report, u"Documents"_s), documents);
    QVERIFY2(report->summary.startsWith(summaryStart), qPrintable(report->summary));
}

void tst_YAMLOpenAPIReports::writtenKeyOrder()
{
    const auto report = PasteAnalyzer::yamlReport(u"zeta: 1\nalpha: 2\nmid:\n  b: 3\n  a: 4"_s);
    QVERIFY(report);
    QCOMPARE(treeKeys(*report), (QStringList{u"object"_s, u"zeta"_s, u"alpha"_s, u"mid"_s, u"b"_s, u"a"_s}));
    QCOMPARE(report->conversion.value_or(QString()),
             u"{\n  \"zeta\": 1,\n  \"alpha\": 2,\n  \"mid\": {\n    \"b\": 3,\n    \"a\": 4\n  }\n}"_s);

    // Keys met earlier elsewhere in another order keep each mapping's own order.
    const auto nested = PasteAnalyzer::yamlReport(
        u"id: 1\nname: app\nowner:\n  login: octo\n  id: 2\nports:\n  - port: 80\n    name: http\n"_s);
    QVERIFY(nested);
    // The root has id before name, the owner has login before id. One shared order taken from
    // first sight would put id ahead of login. List items appear under their index, hence the "0"
    // before port and name.
    QCOMPARE(treeKeys(*nested), (QStringList{u"object"_s, u"id"_s, u"name"_s, u"owner"_s, u"login"_s, u"id"_s,
                                             u"ports"_s, u"0"_s, u"port"_s, u"name"_s}));
    QVERIFY2(nested->conversion.value_or(QString()).contains(u"\"login\": \"octo\",\n    \"id\": 2"_s),
             qPrintable(nested->conversion.value_or(QString())));

    // Keys that are array indexes stay where they were written too, in a block mapping and in
    // a flow mapping written as JSON (yq -c . gives {"r":{"default":"x","404":"y","200":"z"},"f":{"b":1,"2":2}}).
    const auto statuses = PasteAnalyzer::yamlReport(u"r:\n  default: x\n  '404': y\n  '200': z\nf: {\"b\": 1, \"2\": 2}\n"_s);
    QVERIFY(statuses);
    // A container that puts index-like keys first in ascending order would give 200, 404, default
    // under r and 2 before b under f.
    QCOMPARE(treeKeys(*statuses), (QStringList{u"object"_s, u"r"_s, u"default"_s, u"404"_s, u"200"_s, u"f"_s, u"b"_s, u"2"_s}));
}

// A text of megabytes has its key order and document separators read in pieces: keys
// first written in a later piece still keep their order, and its separators count.
void tst_YAMLOpenAPIReports::writtenKeyOrderOfALongText()
{
    QString text;
    // Each round writes a two-line mapping; together they come to about 2.3 million characters
    // before the keys that the test looks at.
    for (int i = 0; i < 120'000; ++i)
        text += u"k"_s + QString::number(i) + u":\n  n: "_s + QString::number(i) + u"\n"_s;
    text += u"last:\n  zeta: 1\n  alpha: 2\n---\nz: 1\n"_s;
    const auto report = PasteAnalyzer::yamlReport(text);
    QVERIFY(report);
    QCOMPARE(highlight(*report, u"Documents"_s), u"2"_s);
    const QString conversion = report->conversion.value_or(QString());
    // Two documents become an array in the conversion, so the members of "last" sit one level
    // deeper than in a single document. zeta and alpha occur nowhere before the end of the text,
    // and neither does the separator.
    QVERIFY(conversion.endsWith(u"\"last\": {\n      \"zeta\": 1,\n      \"alpha\": 2\n    }\n  },\n  {\n    \"z\": 1\n  }\n]"_s));
}

void tst_YAMLOpenAPIReports::scalarAndErrors()
{
    // The restricted reader refuses a scalar document itself, so a scalar paste gets
    // the reader's message in the invalid report, and automatic analysis reads it as text.
    const auto scalar = PasteAnalyzer::yamlReport(u"just words"_s);
    // Holds for refused text as well, since the reader reports a failure through the label and not
    // through an empty result.
    QVERIFY(scalar);
    QCOMPARE(scalar->label, u"YAML · invalid"_s);
    QCOMPARE(PasteAnalyzer::automaticReport(u"just words"_s, SQLDialect::automatic, QDateTime::currentDateTimeUtc()).label,
             u"Text"_s);

    const QString broken = u"a: [1,\n2]"_s;
    const auto invalid = PasteAnalyzer::yamlReport(broken);
    QVERIFY(invalid);
    QCOMPARE(invalid->label, u"YAML · invalid"_s);
    QCOMPARE(invalid->tone, PasteTone::bad);
    QCOMPARE(highlight(*invalid, u"Status"_s), u"Invalid"_s);
    QCOMPARE(highlight(*invalid, u"Reason"_s), invalid->summary);
    // The position counts from 0 and the column from 1: "a: [1," fills positions 0 to 5, so the
    // missing bracket is noticed at 6, which is column 7.
    QCOMPARE(invalid->summary, u"Missing ] at position 6 (line 1 column 7)."_s);
    QCOMPARE(invalid->sections.size(), 2);
    QCOMPARE(invalid->sections[1].title, u"Input"_s);
    QCOMPARE(std::get<PasteSection::Text>(invalid->sections[1].content).text, broken);
    QVERIFY(!invalid->conversion);
}

void tst_YAMLOpenAPIReports::openAPIMethods()
{
    // /a has GET and POST, /b and /c have GET: four endpoints, counted below as GET 3 and POST 1.
    const QString paths = u"\"/a\":{\"get\":"_s + kOperation + u",\"post\":"_s + kOperation + u"},\"/b\":{\"get\":"_s
        + kOperation + u"},\"/c\":{\"get\":"_s + kOperation + u'}';
    const auto report = openAPIPasteReport(
        openAPI(u"\"title\":\"Pets\",\"version\":\"1.2\""_s, paths, u"\"servers\":[{\"url\":\"https://api.example.com\"}],"_s));
    QVERIFY2(report, qPrintable(report ? QString() : report.error().message));
    QCOMPARE(report->label, u"OpenAPI"_s);
    QCOMPARE(report->tone, PasteTone::boolean);
    QCOMPARE(report->summary, u"Pets 1.2"_s);
    QStringList labels;
    for (const auto &h : report->highlights)
        labels.append(h.label + u'=' + h.value);
    QCOMPARE(labels, (QStringList{u"Spec=OpenAPI 3.0.3"_s, u"Title=Pets"_s, u"Version=1.2"_s, u"Endpoints=4"_s,
                                  u"Methods=GET 3 · POST 1"_s, u"Server=https://api.example.com"_s}));
    const auto &endpoints = std::get<PasteSection::Endpoints>(report->sections.at(0).content);
    QCOMPARE(endpoints.endpoints.size(), 4);
    QCOMPARE(endpoints.server, std::optional<QString>(u"https://api.example.com"_s));
    QCOMPARE(report->headlineHighlight().value_or(PasteHighlight{}).label.isEmpty(), false);
}

void tst_YAMLOpenAPIReports::openAPIEmpty()
{
    const auto report = openAPIPasteReport(openAPI(u"\"title\":\"\",\"version\":\"\""_s, QString()));
    QVERIFY2(report, qPrintable(report ? QString() : report.error().message));
    QCOMPARE(report->highlights.size(), 5); // no server
    QCOMPARE(highlight(*report, u"Endpoints"_s), u"0"_s);
    QCOMPARE(highlight(*report, u"Methods"_s), u"—"_s);
    QCOMPARE(highlight(*report, u"Title"_s), u"—"_s);
    QCOMPARE(highlight(*report, u"Version"_s), u"—"_s);
    // An empty title falls back to "API" here, though its highlight shows a dash, and the space
    // before the empty version stays.
    QCOMPARE(report->summary, u"API "_s);
    QVERIFY(std::get<PasteSection::Endpoints>(report->sections.at(0).content).endpoints.isEmpty());
}

void tst_YAMLOpenAPIReports::openAPIRefused()
{
    // A Swagger 2.0 document has no "openapi" member. Unlike invalid YAML, it gives an error and
    // no report.
    const auto report = openAPIPasteReport(u"{\"swagger\":\"2.0\",\"paths\":{}}"_s);
    QVERIFY(!report);
    QVERIFY(!report.error().message.isEmpty());
}

// Runs without a QCoreApplication. The .moc include has to follow the class, because Q_OBJECT is
// used in a .cpp file.
QTEST_APPLESS_MAIN(tst_YAMLOpenAPIReports)
#include "tst_YAMLOpenAPIReports.moc"
