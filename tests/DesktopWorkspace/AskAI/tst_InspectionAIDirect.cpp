/*
 * Checks the answers given to conversion questions without asking a model. requestedFormat() turns
 * a question into an output format or nothing, sourceIdentifier() names the format of the input,
 * and reply() has three outcomes: an error, a success with no reply, or a success with a note and
 * a converted artifact. Each data function feeds the test of the same name, and messages, notes
 * and most converted texts are compared character for character.
 */
#include "DesktopWorkspace/AskAI/InspectionAIDirect.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::InspectionAIDirect;

namespace {

// Builds an input with exactly one source, in the input role. noReply() shows that a second source
// is enough to get no reply.
QelAIInput input(const QString &kind, const QString &text, QMap<QString, QString> metadata = {})
{
    return QelAIInput{kind, {QelAISource{QelAISource::Role::input, text}}, std::move(metadata)};
}

const QString exactRange = QStringLiteral("A numeric value exceeds this converter's exact range. Keep the source format "
                                          "or represent that value as a string; nothing was rounded.");
const QString tableError = QStringLiteral("Use an object or a nonempty array of objects for a table conversion.");
// Follows the row count in the note of a table conversion: for two rows the note ends in "2 rows.
// Cells are text; ..." and so on. It says "rows" for a single row as well.
const QString tableSuffix = QStringLiteral(" rows. Cells are text; nested values use JSON and missing fields use empty cells.");

} // namespace

class TestInspectionAIDirect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recogniser_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<std::optional<OutputFormat>>("format");
        // Typed, because a value streamed into a row must have exactly the column's type; a bare
        // std::nullopt would not match. The std::optional(...) wrappers below are there for the
        // same reason.
        const std::optional<OutputFormat> none;
        QTest::addRow("Convert to YAML.") << QStringLiteral("Convert to YAML.") << std::optional(OutputFormat::yaml);
        // Spaces and line breaks around the question are ignored, and so is its letter case.
        QTest::addRow("CSV please, spaced") << QStringLiteral("  CSV please \n") << std::optional(OutputFormat::csv);
        QTest::addRow("bare yml") << QStringLiteral("yml") << std::optional(OutputFormat::yaml);
        QTest::addRow("markdown table") << QStringLiteral("please give me a markdown table")
                                        << std::optional(OutputFormat::markdownTable);
        QTest::addRow("ts") << QStringLiteral("ts") << std::optional(OutputFormat::typeScript);
        QTest::addRow("go structs only") << QStringLiteral("go structs only") << std::optional(OutputFormat::go);
        QTest::addRow("json schema") << QStringLiteral("json schema") << std::optional(OutputFormat::jsonSchema);
        QTest::addRow("swift struct") << QStringLiteral("Render it as a swift struct!") << std::optional(OutputFormat::swift);
        // From here on the question must not be recognised: a question mark, an unknown format, no
        // format at all, a second request, or a space before the full stop. "Convert to YAML."
        // above passes because its stop follows the word directly.
        QTest::addRow("yaml?") << QStringLiteral("yaml?") << none;
        QTest::addRow("json5") << QStringLiteral("convert to json5") << none;
        QTest::addRow("what is this") << QStringLiteral("what is this") << none;
        QTest::addRow("and explain") << QStringLiteral("convert this to yaml and explain") << none;
        QTest::addRow("space before the stop") << QStringLiteral("to yaml .") << none;
    }
    void recogniser()
    {
        QFETCH(QString, question);
        QFETCH(std::optional<OutputFormat>, format);
        QCOMPARE(requestedFormat(question), format);
    }

    void noReply()
    {
        // value() throws if reply() returned an error, so these lines check both that nothing went
        // wrong and that there is no reply. Here the input is usable but the question names no
        // format.
        QCOMPARE(reply(QStringLiteral("what is this"), input(QStringLiteral("JSON"), QStringLiteral("{}"))).value(),
                 std::nullopt);
        // The reverse case: the format is recognised but there is no input to convert.
        QCOMPARE(reply(QStringLiteral("yaml"), std::nullopt).value(), std::nullopt);
        QelAIInput two = input(QStringLiteral("JSON"), QStringLiteral("{}"));
        // With two sources, both valid JSON, there is no reply even though the question is
        // recognised.
        two.sources.append({QelAISource::Role::before, QStringLiteral("{}")});
        QCOMPARE(reply(QStringLiteral("yaml"), two).value(), std::nullopt);
    }

    void replies_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QelAIInput>("source");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        // Input already in the requested format comes back as it was, with the space after the
        // colon kept.
        QTest::addRow("already JSON") << QStringLiteral("convert to json") << input(QStringLiteral("JSON"), QStringLiteral("{\"a\": 1}"))
                                      << QStringLiteral("Already JSON.") << QStringLiteral("json") << QStringLiteral("{\"a\": 1}");
        // Twenty digits are refused when a conversion has to read them, as "twenty digits" in
        // failures_data() shows. Nothing is converted here, so they pass untouched.
        QTest::addRow("already, even a big number")
            << QStringLiteral("json") << input(QStringLiteral("JSON"), QStringLiteral("{\"n\": 12345678901234567890}"))
            << QStringLiteral("Already JSON.") << QStringLiteral("json") << QStringLiteral("{\"n\": 12345678901234567890}");
        // CSV cells stay text: 1 becomes the string "1", not a number.
        QTest::addRow("CSV to JSON") << QStringLiteral("to json") << input(QStringLiteral("CSV"), QStringLiteral("a,b\n1,2\n3,4"))
                                     << QStringLiteral("Converted locally \u00B7 JSON") << QStringLiteral("json")
                                     << QStringLiteral("[\n  {\n    \"a\": \"1\",\n    \"b\": \"2\"\n  },\n  {\n    \"a\": \"3\",\n    \"b\": \"4\"\n  }\n]");
        // A header with no records gives an empty array, not an error. As a table the same input
        // is refused, see "header only as a table" below.
        QTest::addRow("header only") << QStringLiteral("json") << input(QStringLiteral("CSV"), QStringLiteral("a,b"))
                                     << QStringLiteral("Converted locally \u00B7 JSON") << QStringLiteral("json") << QStringLiteral("[]");
        QTest::addRow("JSON Lines to JSON")
            << QStringLiteral("json") << input(QStringLiteral("JSON Lines"), QStringLiteral("{\"a\":1}\n{\"a\":2}"))
            << QStringLiteral("Converted locally \u00B7 JSON") << QStringLiteral("json")
            << QStringLiteral("[\n  {\n    \"a\": 1\n  },\n  {\n    \"a\": 2\n  }\n]");
        // The columns are the keys of all rows in the order they first appear, here a and then b.
        // The first row lacks b and gives "1,"; the second lacks a, and its nested object is
        // written as JSON, quoted with its inner quotes doubled.
        QTest::addRow("CSV rows with nested values")
            << QStringLiteral("csv") << input(QStringLiteral("JSON"), QStringLiteral("[{\"a\":1},{\"b\":{\"c\":\"d\"}}]"))
            << QStringLiteral("Converted locally \u00B7 CSV \u00B7 2") + tableSuffix << QStringLiteral("csv")
            << QStringLiteral("a,b\n1,\n,\"{\"\"c\"\":\"\"d\"\"}\"");
        // A single object counts as one row. The comma in x,y needs no quoting because the
        // separator is a tab.
        QTest::addRow("one row is still rows")
            << QStringLiteral("tsv") << input(QStringLiteral("JSON"), QStringLiteral("{\"a\":\"x,y\"}"))
            << QStringLiteral("Converted locally \u00B7 TSV \u00B7 1") + tableSuffix << QStringLiteral("tsv")
            << QStringLiteral("a\nx,y");
        // A pipe would end the cell, so it is escaped, and line breaks become <br>. The pair \r\n
        // counts as one break: the value holds \n, \r\n and \r, and three <br> come out.
        QTest::addRow("markdown cells")
            << QStringLiteral("markdown table")
            << input(QStringLiteral("JSON"), QStringLiteral("[{\"a|b\":\"1\\n2\\r\\n3\\r4\"}]"))
            << QStringLiteral("Converted locally \u00B7 Markdown table \u00B7 1") + tableSuffix << QStringLiteral("markdown")
            << QStringLiteral("| a\\|b |\n| --- |\n| 1<br>2<br>3<br>4 |");
        QTest::addRow("YAML") << QStringLiteral("yaml") << input(QStringLiteral("JSON"), QStringLiteral("{\"a\":[1,2]}"))
                              << QStringLiteral("Converted locally \u00B7 YAML") << QStringLiteral("yaml")
                              << QStringLiteral("a:\n  - 1\n  - 2");
        // The kind says CSV, but the operation in the metadata starts with TSV, so the text is
        // split at tabs.
        QTest::addRow("TSV by operation") << QStringLiteral("json")
                                          << input(QStringLiteral("CSV"), QStringLiteral("a\tb\n1\t2"), {{QStringLiteral("operation"), QStringLiteral("TSV to JSON")}})
                                          << QStringLiteral("Converted locally \u00B7 JSON") << QStringLiteral("json")
                                          << QStringLiteral("[\n  {\n    \"a\": \"1\",\n    \"b\": \"2\"\n  }\n]");
        // The empty code means that the exact text is left open; replies() then only looks for the
        // name Root in it.
        QTest::addRow("go") << QStringLiteral("go") << input(QStringLiteral("JSON"), QStringLiteral("{\"a\":1}"))
                            << QStringLiteral("Converted locally \u00B7 GO") << QStringLiteral("go") << QString();
    }
    void replies()
    {
        QFETCH(QString, question);
        QFETCH(QelAIInput, source);
        QFETCH(QString, note);
        QFETCH(QString, language);
        QFETCH(QString, code);
        const auto answer = reply(question, source);
        // The message is built only on failure, since error() may not be called on a result that
        // holds a value.
        QVERIFY2(answer.has_value(), answer ? "" : qPrintable(answer.error().message));
        // The second layer: a success may still hold no reply, and the lines below dereference it.
        QVERIFY(answer->has_value());
        QCOMPARE((*answer)->note, note);
        QCOMPARE((*answer)->artifact.language, language);
        if (!code.isEmpty())
            QCOMPARE((*answer)->artifact.code, code);
        else
            QVERIFY((*answer)->artifact.code.contains(u"Root"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QelAIInput>("source");
        QTest::addColumn<QString>("message");
        // The first four rows are JSON numbers that a double cannot carry without a change. These
        // are refused instead of being rounded.
        QTest::addRow("twenty digits") << QStringLiteral("yaml") << input(QStringLiteral("JSON"), QStringLiteral("{\"n\":12345678901234567890}")) << exactRange;
        // Above 2^53 doubles are two apart, so 9007199254740993 would turn into 9007199254740992.
        QTest::addRow("2^53+1") << QStringLiteral("yaml") << input(QStringLiteral("JSON"), QStringLiteral("[9007199254740993]")) << exactRange;
        // The largest double is about 1.8e308, so this value would overflow to infinity.
        QTest::addRow("1e400") << QStringLiteral("yaml") << input(QStringLiteral("JSON"), QStringLiteral("[1e400]")) << exactRange;
        // Doubles just above 1 are about 2.2e-16 apart, so the final digit would vanish and leave
        // 1.
        QTest::addRow("long decimal") << QStringLiteral("yaml") << input(QStringLiteral("JSON"), QStringLiteral("[1.00000000000000001]")) << exactRange;
        // This row and the next three send 2^53+1 through the YAML, JSON Lines, logfmt and TOML
        // readers, because the range rule has to hold for each source format and not for JSON
        // alone.
        QTest::addRow("YAML integer") << QStringLiteral("json") << input(QStringLiteral("YAML"), QStringLiteral("n: 9007199254740993")) << exactRange;
        QTest::addRow("JSON Lines integer") << QStringLiteral("json") << input(QStringLiteral("JSON Lines"), QStringLiteral("{\"n\":9007199254740993}")) << exactRange;
        QTest::addRow("logfmt integer") << QStringLiteral("json") << input(QStringLiteral("logfmt"), QStringLiteral("n=9007199254740993 msg=x")) << exactRange;
        QTest::addRow("TOML integer") << QStringLiteral("json") << input(QStringLiteral("TOML"), QStringLiteral("n = 9007199254740993")) << exactRange;
        // Two columns named a would need the same key twice in one object, so one value would be
        // lost.
        QTest::addRow("repeated header") << QStringLiteral("json") << input(QStringLiteral("CSV"), QStringLiteral("a,a\n1,2"))
                                         << QStringLiteral("CSV/TSV needs unique headers and consistent column counts; no data was changed.");
        // The header has two columns and the record one; the record is not padded.
        QTest::addRow("ragged record") << QStringLiteral("json") << input(QStringLiteral("CSV"), QStringLiteral("a,b\n1"))
                                       << QStringLiteral("CSV/TSV needs unique headers and consistent column counts; no data was changed.");
        QTest::addRow("header only as a table") << QStringLiteral("markdown table") << input(QStringLiteral("CSV"), QStringLiteral("a,b")) << tableError;
        // Valid JSON but neither an object nor an array of objects, so there are no rows to take
        // from it.
        QTest::addRow("number as a table") << QStringLiteral("csv") << input(QStringLiteral("JSON"), QStringLiteral("5")) << tableError;
        // A TOML document is a table at its top level, so an array has no place to go.
        QTest::addRow("array as TOML") << QStringLiteral("toml") << input(QStringLiteral("JSON"), QStringLiteral("[1]"))
                                       << QStringLiteral("TOML needs a table (an object) at the top level");
    }
    void failures()
    {
        QFETCH(QString, question);
        QFETCH(QelAIInput, source);
        QFETCH(QString, message);
        const auto answer = reply(question, source);
        QVERIFY(!answer.has_value());
        QCOMPARE(answer.error().message, message);
    }

    // The counterpart to failures_data(): what has to survive is the value, not its spelling, so
    // 1.0 and 1E5 pass although they may be written differently afterwards.
    void numbersThatPass_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("1.0") << QStringLiteral("[1.0]");
        // A double holds 0.1 only approximately, but reading it and writing the shortest form
        // gives 0.1 again, so it counts as kept.
        QTest::addRow("0.1") << QStringLiteral("[0.1]");
        QTest::addRow("1E5") << QStringLiteral("[1E5]");
        QTest::addRow("shortest form") << QStringLiteral("[0.30000000000000004]");
        // The last integer before the gaps begin; one more is refused in failures_data().
        QTest::addRow("2^53") << QStringLiteral("[9007199254740992]");
        // Both long numbers stand in quotes, one as a key and one as a value, so they are text and
        // the range check must leave them alone.
        QTest::addRow("digits in strings") << QStringLiteral("{\"12345678901234567890\":\"9007199254740993\"}");
    }
    void numbersThatPass()
    {
        QFETCH(QString, text);
        // Looks only for the absence of an error; the converted text is not compared.
        QVERIFY(reply(QStringLiteral("yaml"), input(QStringLiteral("JSON"), text)).has_value());
    }

    void plainStringsInOtherFormatsPass()
    {
        // Digits inside a YAML string are no number to its reader.
        QVERIFY(reply(QStringLiteral("json"), input(QStringLiteral("YAML"), QStringLiteral("id: order 12345678901234567890 x"))).has_value());
    }

    void identification_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("identifier");
        // Under the name Text the content decides: the bracket makes this JSON, and the separator
        // in the first line makes the next two rows tsv and csv.
        QTest::addRow("JSON by content") << QStringLiteral("Text") << QStringLiteral("[1]") << QStringLiteral("json");
        QTest::addRow("tab first line") << QStringLiteral("Text") << QStringLiteral("a\tb\n1\t2") << QStringLiteral("tsv");
        QTest::addRow("comma first line") << QStringLiteral("Text") << QStringLiteral("a,b\n\n1,2") << QStringLiteral("csv");
        // A specific name wins over the content, which would otherwise read as JSON.
        QTest::addRow("named") << QStringLiteral("YAML") << QStringLiteral("[1]") << QStringLiteral("yaml");
        // The operation is the lower-case "tsv" in each row, and a source named CSV stays csv with
        // it. In replies_data() the operation "TSV to JSON" does switch the reader.
        QTest::addRow("lower-case tsv operation") << QStringLiteral("CSV") << QStringLiteral("a") << QStringLiteral("csv");
    }
    void identification()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, identifier);
        QCOMPARE(sourceIdentifier(name, {{QStringLiteral("operation"), QStringLiteral("tsv")}}, text), identifier);
    }
};

// No widgets or windows are involved, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestInspectionAIDirect)
#include "tst_InspectionAIDirect.moc"
