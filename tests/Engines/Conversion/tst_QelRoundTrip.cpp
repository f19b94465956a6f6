// Each converter's and exporter's output read back by the program that reads that format
// elsewhere gives the input's value. The expected texts were read back with Python's json,
// tomllib and PyYAML (6.0), bash 5.2, GNU patch 2.7 and git 2.39 (apply), and the value each
// gave is the "peer" column (Python's repr, or the text bash, patch or git produced); formatted
// XML is compared with what xmllint 2.9 (--format --nonet) writes. bash, patch, git, xmllint
// and Python are also run here when they are installed.

#include "Engines/Conversion/ConverterFormats.h"
#include "Engines/Diff/QelDiffResult.h"
#include "Engines/Env/QelEnvCompute.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/YAML/QelYAML.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterTarget.h"
#include "DesktopWorkspace/Tools/Formatter/QelJSONEngine.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLScreen.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLTool.h"
#include "Engines/JSON/OrderedJSON.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

QString fetched(const char *column)
{
    return *static_cast<QString *>(QTest::qData(column, QMetaType::QString));
}

QString converted(const QString &text, ConverterFormat from, ConverterFormat to)
{
    const ConverterResult result = ConverterFormat::convert(text, from, to);
    return result.error ? u"error: "_s + *result.error : result.output;
}

// What `program` prints for `arguments`, with `input` on its standard input, its standard
// error after its output unless `output` says only the output; none when the program is not
// installed.
enum class Printed { all, output };
std::optional<QString> run(const QString &program, const QStringList &arguments, const QString &workingDirectory,
                           const QByteArray &input = {}, Printed printed = Printed::all)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return std::nullopt;
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120'000))
        return std::nullopt;
    const QByteArray output = process.readAllStandardOutput();
    return QString::fromUtf8(printed == Printed::all ? output + process.readAllStandardError() : output);
}

// What Python prints for `script` with `input` on its standard input; none without Python
// or the module the script imports.
std::optional<QString> python(const QString &script, const QString &input)
{
    QTemporaryDir dir;
    const auto answer = run(u"python3"_s, {u"-c"_s, script}, dir.path(), input.toUtf8());
    if (!answer || answer->contains(u"ModuleNotFoundError"_s))
        return std::nullopt;
    return answer->trimmed();
}

const QString document = u"{\"id\":12345678901234567890,\"ratio\":9.75e-1,\"small\":5.18e-05,\"price\":1.50,\"zero\":-0,\"createdAt\":\"2023-04-11T09:12:33Z\",\"day\":\"2023-04-11\",\"port\":\"2222:22\",\"answer\":\"yes\",\"off\":\"off\",\"Y\":\"Y\",\"octal\":\"0o17\",\"legacy\":\"017\",\"hex\":\"0x1F\",\"tilde\":\"~\",\"nul\":\"null\",\"big\":\"1_000\",\"inf\":\".inf\",\"version\":\"1.2.3\",\"ok\":true}"_s;

} // namespace

class TestQelRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Formatting, minifying and sorting keep every number's text; Python's json reads the
    // same values from the output as from the input.
    void jsonFormatting_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("compact");
        QTest::addColumn<QString>("sorted");
        QTest::addColumn<QString>("peer");
        QTest::addRow("long ID") << u"{\"id\": 12345678901234567890}"_s << u"{\"id\":12345678901234567890}"_s
                                 << u"{\"id\":12345678901234567890}"_s << u"{'id': 12345678901234567890}"_s;
        QTest::addRow("exponents") << u"[9.75e-1, 5.18e-05, 1E5]"_s << u"[9.75e-1,5.18e-05,1E5]"_s
                                   << u"[9.75e-1,5.18e-05,1E5]"_s << u"[0.975, 5.18e-05, 100000.0]"_s;
        QTest::addRow("decimals and zero") << u"{\"b\": 1.50, \"a\": -0, \"c\": 0.10}"_s
                                           << u"{\"b\":1.50,\"a\":-0,\"c\":0.10}"_s
                                           << u"{\"a\":-0,\"b\":1.50,\"c\":0.10}"_s << u"{'b': 1.5, 'a': 0, 'c': 0.1}"_s;
        QTest::addRow("beyond the double range") << u"[1e400, -1e400]"_s << u"[1e400,-1e400]"_s
                                                 << u"[1e400,-1e400]"_s << u"[inf, -inf]"_s;
        QTest::addRow("plain numbers") << u"[0, -7, 3.25, 42]"_s << u"[0,-7,3.25,42]"_s << u"[0,-7,3.25,42]"_s
                                       << u"[0, -7, 3.25, 42]"_s;
    }
    void jsonFormatting()
    {
        QFETCH(QString, input);
        const auto value = QelJSON::parse(input);
        QVERIFY(value);
        QCOMPARE(value->toJSONText(), fetched("compact"));
        QCOMPARE(QelJSON::sortedKeys(*value).toJSONText(), fetched("sorted"));
        QString reindented;
        QVERIFY(QelJSON::writeReindented(input, reindented, u"  ") != QelJSON::Reindented::notJSON);
        QString written;
        QelJSON::write(*value, written, QStringView(u"  "));
        QCOMPARE(reindented, written);
        QCOMPARE(QelJSON::parse(reindented)->toJSONText(), fetched("compact"));
    }

    // JSON → YAML: PyYAML's safe_load of the output equals json.loads of the input for the
    // whole document (a date-time, a date, 2222:22, yes, off, Y, 0o17, 017, 0x1F, ~, null,
    // 1_000, .inf stay strings; the numbers keep their digits).
    void jsonToYAML()
    {
        const QString yaml = converted(document, ConverterFormat::json, ConverterFormat::yaml);
        if (qEnvironmentVariableIsSet("ROUND_TRIP_DUMP"))
            qInfo().noquote() << yaml;
        QCOMPARE(yaml,
                 u"id: 12345678901234567890\n"
                 "ratio: 9.75e-1\n"
                 "small: 5.18e-05\n"
                 "price: 1.50\n"
                 "zero: -0\n"
                 "createdAt: \"2023-04-11T09:12:33Z\"\n"
                 "day: \"2023-04-11\"\n"
                 "port: \"2222:22\"\n"
                 "answer: \"yes\"\n"
                 "\"off\": \"off\"\n"
                 "\"Y\": \"Y\"\n"
                 "octal: \"0o17\"\n"
                 "legacy: \"017\"\n"
                 "hex: \"0x1F\"\n"
                 "tilde: \"~\"\n"
                 "nul: \"null\"\n"
                 "big: \"1_000\"\n"
                 "\"inf\": \".inf\"\n"
                 "version: 1.2.3\n"
                 "ok: true"_s);
    }

    // One string through the YAML writer; PyYAML's safe_load of "k: " and the written text
    // gives the string back for every row. Written plain, PyYAML reads the first rows as
    // dates, 1342 (22:22), 90.5, True, False, 15 (017), 31, 5, None, 1000, 12, 0.5, inf
    // and nan; y, N, 0o17 and 1e3 it keeps as text, but YAML 1.1 (y, N) and 1.2 (0o17, 1e3)
    // readers do not; << and = it refuses.
    void yamlStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        const QStringList quoted{u"2023-04-11T09:12:33Z"_s, u"2023-04-11"_s, u"2023-4-1 10:00:00"_s, u"22:22"_s,
                                 u"1:30.5"_s, u"yes"_s, u"No"_s, u"ON"_s, u"off"_s, u"y"_s, u"N"_s, u"TRUE"_s,
                                 u"False"_s, u"0o17"_s, u"017"_s, u"0x1F"_s, u"0b101"_s, u"~"_s, u"null"_s,
                                 u"NULL"_s, u"1_000"_s, u"1e3"_s, u"+12"_s, u".5"_s, u".inf"_s, u"-.INF"_s,
                                 u".NaN"_s, u"<<"_s, u"="_s, u""_s, u"12"_s, u"-1.5"_s};
        for (const QString &text : quoted)
            QTest::addRow("%s", qPrintable(text.isEmpty() ? u"empty"_s : text)) << text << QelJSON::quote(text);
        const QStringList plain{u"app"_s, u"1.2.3"_s, u"10:61"_s, u"v1"_s, u"yes please"_s, u"nginx:1.25"_s,
                                u"2023"_s + u"x"_s, u"_"_s, u"."_s, u"on-call"_s};
        for (const QString &text : plain)
            QTest::addRow("%s", qPrintable(text)) << text << text;
    }
    void yamlStrings()
    {
        QFETCH(QString, text);
        QCOMPARE(QelYAML::string(text), fetched("written"));
    }

    // JSON → TOML: tomllib reads the values of the input; an integer beyond 64 bits is
    // refused with the reason, and so is null.
    void jsonToTOML_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("peer");
        QTest::addRow("numbers as written") << u"{\"a\":3.0,\"b\":9.75e-1,\"c\":-0,\"d\":9007199254740993}"_s
                                            << u"a = 3.0\nb = 9.75e-1\nc = -0\nd = 9007199254740993"_s
                                            << u"{'a': 3.0, 'b': 0.975, 'c': 0, 'd': 9007199254740993}"_s;
        QTest::addRow("integer beyond 64 bits") << u"{\"id\":12345678901234567890}"_s
                                                << u"error: TOML integers stop at 64 bits: 12345678901234567890 (at id) can\u2019t be written exactly"_s
                                                << u"TOML 1.0: integers are 64-bit; tomllib reads 12345678901234567890 all the same"_s;
        QTest::addRow("null") << u"{\"a\":{\"b\":null}}"_s << u"error: TOML has no null (at a.b)"_s
                              << u"TOML has no null"_s;
    }
    void jsonToTOML()
    {
        QFETCH(QString, input);
        QCOMPARE(converted(input, ConverterFormat::json, ConverterFormat::toml).replace(u'\'', u'\u2019'),
                 fetched("output").replace(u'\'', u'\u2019'));
    }

    // XML Formatter on documents with a document type: one that declares no entity is kept as
    // written and nothing it names is loaded (the external subset's entity stays a
    // reference); one that declares an entity is refused. xmllint writes the same lines after
    // the declaration it adds, except that it respaces an internal subset as its parser
    // understood it and expands nothing either.
    void xmlDocumentType_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("peer");
        QTest::addRow("HTML5 doctype")
            << u"<!DOCTYPE html>\n<html><head><title>x</title></head><body><p>hi</p></body></html>"_s
            << u"<!DOCTYPE html>\n<html>\n  <head>\n    <title>x</title>\n  </head>\n  <body>\n    <p>hi</p>\n  </body>\n</html>"_s
            << u"<?xml version=\"1.0\"?>\n<!DOCTYPE html>\n<html>\n  <head>\n    <title>x</title>\n  </head>\n  <body>\n    <p>hi</p>\n  </body>\n</html>"_s;
        QTest::addRow("system id of a file that exists")
            << u"<?xml version=\"1.0\"?>\n<!DOCTYPE note SYSTEM \"%1\">\n<note><to>&secret;</to><from>Jani</from></note>"_s
            << u"<?xml version=\"1.0\"?>\n<!DOCTYPE note SYSTEM \"%1\">\n<note>\n  <to>&secret;</to>\n  <from>Jani</from>\n</note>"_s
            << u"<?xml version=\"1.0\"?>\n<!DOCTYPE note SYSTEM \"%1\">\n<note>\n  <to>&secret;</to>\n  <from>Jani</from>\n</note>"_s;
        QTest::addRow("public id on the network")
            << u"<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n<svg xmlns=\"http://www.w3.org/2000/svg\"><g><rect width=\"1\"/></g></svg>"_s
            << u"<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <g>\n    <rect width=\"1\"/>\n  </g>\n</svg>"_s
            << u"<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n<svg xmlns=\"http://www.w3.org/2000/svg\">\n  <g>\n    <rect width=\"1\"/>\n  </g>\n</svg>"_s;
        QTest::addRow("internal subset of element and attribute lists")
            << u"<!DOCTYPE note [\n  <!ELEMENT note (to,from)>\n  <!-- [brackets] -->\n  <!ATTLIST note lang CDATA \"en>\">\n]>\n<note><to>Tove</to>  <from>Jani</from></note>"_s
            << u"<!DOCTYPE note [\n  <!ELEMENT note (to,from)>\n  <!-- [brackets] -->\n  <!ATTLIST note lang CDATA \"en>\">\n]>\n<note>\n  <to>Tove</to>\n  <from>Jani</from>\n</note>"_s
            << u"<?xml version=\"1.0\"?>\n<!DOCTYPE note [\n<!ELEMENT note (to , from)>\n<!-- [brackets] --><!ATTLIST note lang CDATA \"en>\">\n]>\n<note>\n  <to>Tove</to>\n  <from>Jani</from>\n</note>"_s;
        QTest::addRow("entity declaration")
            << u"<!DOCTYPE note [<!ENTITY who \"Tove\">]><note><to>&who;</to></note>"_s
            << u"error: Entity declarations are not expanded in this formatter."_s
            << u"<?xml version=\"1.0\"?>\n<!DOCTYPE note [\n<!ENTITY who \"Tove\">\n]>\n<note>\n  <to>&who;</to>\n</note>"_s;
    }
    void xmlDocumentType()
    {
        QTemporaryDir dir;
        // A DTD that would put its text in the output if it were read.
        QFile dtd(dir.filePath(u"note.dtd"_s));
        QVERIFY(dtd.open(QIODevice::WriteOnly));
        dtd.write("<!ENTITY secret \"SECRET-DTD-CONTENT\">\n<!ATTLIST note lang CDATA \"en\">\n");
        dtd.close();
        const auto placed = [&](const char *column) { return fetched(column).replace(u"%1"_s, dtd.fileName()); };
        const QString input = placed("input");
        QelJSONModel::Input in;
        in.revision = 1;
        in.text = input;
        in.source = QelDataFormat::xml;
        in.target = QelFormatterTarget::xml;
        for (const bool sorted : {false, true}) {
            in.view = sorted ? 1 : 0; // the value is read beside the document
            QelJSONEngine engine;
            const QelJSONModel::Output output = engine.derive(in);
            const QString shown = output.issue ? u"error: "_s + output.issue->message : output.text;
            QCOMPARE(shown, placed("output"));
            QVERIFY(!shown.contains(u"SECRET"_s));
        }
        QFile file(dir.filePath(u"in.xml"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(input.toUtf8());
        file.close();
        // xmllint also reports the external subset's entity as an error, and writes it as we do.
        const auto peer = run(u"xmllint"_s, {u"--format"_s, u"--nonet"_s, u"in.xml"_s}, dir.path(), {}, Printed::output);
        if (!peer)
            QSKIP("xmllint is not installed");
        QCOMPARE(peer->trimmed(), placed("peer"));
    }

    // TOML Editor's formatting keeps the layout as written (headers stay headers, inline
    // tables and arrays stay inline, [[…]] stays) and the comments on their keys and headers;
    // one inside a multi-line array has no line of its own and the status says so. tomllib
    // reads the output to the value it reads from the input, the "peer" column.
    void tomlLayout_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("dropped"); // the status fact, if any
        QTest::addColumn<QString>("peer");
        QTest::addRow("Cargo.toml")
            << u"# Cargo manifest of the tool\n[package]\nname = \"quill\"\nversion = \"0.3.1\"\nedition = \"2021\"\n\n"
               "[dependencies]\nserde = { version = \"1.0\", features = [\"derive\"] }\n"
               "tokio = { version = \"1\", features = [\"full\"] } # async runtime\nanyhow = \"1\"\n\n"
               "# Small and fast release builds\n[profile.release]\nopt-level = 3\nlto = true\ncodegen-units = 1\n\n"
               "[[bin]]\nname = \"quill\"\npath = \"src/main.rs\"\n\n[[bin]] # the admin tool\nname = \"quill-admin\"\n"
               "path = \"src/admin.rs\"\n# end of manifest\n"_s
            << u"# Cargo manifest of the tool\n[package]\nname = \"quill\"\nversion = \"0.3.1\"\nedition = \"2021\"\n\n"
               "[dependencies]\nserde = { version = \"1.0\", features = [\"derive\"] }\n"
               "tokio = { version = \"1\", features = [\"full\"] } # async runtime\nanyhow = \"1\"\n\n"
               "# Small and fast release builds\n[profile.release]\nopt-level = 3\nlto = true\ncodegen-units = 1\n\n"
               "[[bin]]\nname = \"quill\"\npath = \"src/main.rs\"\n\n[[bin]] # the admin tool\nname = \"quill-admin\"\n"
               "path = \"src/admin.rs\"\n# end of manifest"_s
            << QString()
            << u"{'package': {'name': 'quill', 'version': '0.3.1', 'edition': '2021'}, 'dependencies': {'serde': "
               "{'version': '1.0', 'features': ['derive']}, 'tokio': {'version': '1', 'features': ['full']}, "
               "'anyhow': '1'}, 'profile': {'release': {'opt-level': 3, 'lto': True, 'codegen-units': 1}}, "
               "'bin': [{'name': 'quill', 'path': 'src/main.rs'}, {'name': 'quill-admin', 'path': 'src/admin.rs'}]}"_s;
        QTest::addRow("pyproject.toml")
            << u"[build-system]\nrequires = [\"setuptools>=61\", \"wheel\"]\nbuild-backend = \"setuptools.build_meta\"\n\n"
               "[project]\nname = \"quill-tools\" # on PyPI\nlicense = { text = \"MIT\" }\n"
               "authors = [{ name = \"Ada\", email = \"ada@example.com\" }, { name = \"Lin\" }]\n"
               "dependencies = [\n  \"requests>=2.31\", # HTTP\n  \"rich\",\n]\n\n"
               "[project.optional-dependencies]\ndev = [\"pytest\", \"ruff\"]\n\n[project.scripts]\nquill = \"quill.cli:main\"\n\n"
               "[tool.ruff]\nline-length = 100\n\n[tool.ruff.lint]\nselect = [\"E\", \"F\"]\n"_s
            << u"[build-system]\nrequires = [\"setuptools>=61\", \"wheel\"]\nbuild-backend = \"setuptools.build_meta\"\n\n"
               "[project]\nname = \"quill-tools\" # on PyPI\nlicense = { text = \"MIT\" }\n"
               "authors = [{ name = \"Ada\", email = \"ada@example.com\" }, { name = \"Lin\" }]\n"
               "dependencies = [\n    \"requests>=2.31\",\n    \"rich\",\n]\n\n"
               "[project.optional-dependencies]\ndev = [\"pytest\", \"ruff\"]\n\n[project.scripts]\nquill = \"quill.cli:main\"\n\n"
               "[tool.ruff]\nline-length = 100\n\n[tool.ruff.lint]\nselect = [\"E\", \"F\"]"_s
            << u"Some comments aren\u2019t kept in the output"_s
            << u"{'build-system': {'requires': ['setuptools>=61', 'wheel'], 'build-backend': 'setuptools.build_meta'}, "
               "'project': {'name': 'quill-tools', 'license': {'text': 'MIT'}, 'authors': [{'name': 'Ada', 'email': "
               "'ada@example.com'}, {'name': 'Lin'}], 'dependencies': ['requests>=2.31', 'rich'], "
               "'optional-dependencies': {'dev': ['pytest', 'ruff']}, 'scripts': {'quill': 'quill.cli:main'}}, "
               "'tool': {'ruff': {'line-length': 100, 'lint': {'select': ['E', 'F']}}}}"_s;
        QTest::addRow("inline table at the top, dotted keys")
            << u"point = { x = 1, y = 2 }\nsite.name = \"docs\"\nsite.port = 8080\n"_s
            << u"point = { x = 1, y = 2 }\n\n[site]\nname = \"docs\"\nport = 8080"_s << QString()
            << u"{'point': {'x': 1, 'y': 2}, 'site': {'name': 'docs', 'port': 8080}}"_s;
        // Integers keep their base and underscores, and a nested multi-line array its lines.
        QTest::addRow("hexadecimal, octal, binary and underscores")
            << u"magic = 0xDEADBEEF\nmode = 0o755\nmask = 0b1010\nbig = 1_000_000\nratio = 1_0.5\n"
               "matrix = [\n  [1, 0x10],\n  [\n    2,\n    3\n  ],\n]\n"_s
            << u"magic = 0xDEADBEEF\nmode = 0o755\nmask = 0b1010\nbig = 1_000_000\nratio = 1_0.5\n"
               "matrix = [\n    [1, 0x10],\n    [\n        2,\n        3,\n    ],\n]"_s
            << QString()
            << u"{'magic': 3735928559, 'mode': 493, 'mask': 10, 'big': 1000000, 'ratio': 10.5, 'matrix': [[1, 16], [2, 3]]}"_s;
        QTest::addRow("only a comment inside an array")
            << u"ports = [\n  80, # http\n  443,\n]\n"_s << u"ports = [\n    80,\n    443,\n]"_s
            << u"Comments aren\u2019t kept in the output"_s << u"{'ports': [80, 443]}"_s;
    }
    void tomlLayout()
    {
        QFETCH(QString, input);
        QelWorkbenchDraft draft;
        draft.text = input;
        const QelTOMLTool::Result result = QelTOMLTool::run(draft);
        QVERIFY(!result.error);
        if (qEnvironmentVariableIsSet("ROUND_TRIP_DUMP"))
            qInfo().noquote() << result.text;
        QCOMPARE(result.text, fetched("output"));
        const QStringList facts = QelTOMLScreen::statusLine(draft, &result).facts;
        QCOMPARE(facts.size() > 2 ? facts.last() : QString(), fetched("dropped"));
        const QString script = u"import sys, tomllib; print(tomllib.loads(sys.stdin.read()))"_s;
        const auto fromInput = python(script, input);
        if (!fromInput)
            QSKIP("Python 3.11 is not installed");
        QCOMPARE(*fromInput, fetched("peer"));
        QCOMPARE(*python(script, result.text), fetched("peer"));
    }

    // A multi-line string goes out as a literal block ("|", "|-" or "|+" by its final line
    // breaks, "|2" when its first line starts with a blank) where PyYAML reads the block back
    // as the same string; a blank at a line's end or a character that must be escaped keeps
    // it quoted. Both YAML writers write the same text, and the reader here reads it back.
    void yamlBlockScalars_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("written");
        QTest::addRow("final line break") << u"{\"k\":\"line one\\nline two\\n\"}"_s << u"k: |\n  line one\n  line two\n"_s;
        QTest::addRow("no final break") << u"{\"k\":\"a\\nb\"}"_s << u"k: |-\n  a\n  b"_s;
        QTest::addRow("two final breaks") << u"{\"k\":\"a\\nb\\n\\n\",\"next\":1}"_s << u"k: |+\n  a\n  b\n\nnext: 1"_s;
        QTest::addRow("blank at the start") << u"{\"k\":\"  indented\\nnext\\n\"}"_s << u"k: |2\n    indented\n  next\n"_s;
        QTest::addRow("empty first line") << u"{\"k\":\"\\nafter\\n\"}"_s << u"k: |\n\n  after\n"_s;
        QTest::addRow("indicators inside")
            << u"{\"k\":\"# not a comment\\n- not a list\\nkey: value\\t\\\"x\\\"\\n\"}"_s
            << u"k: |\n  # not a comment\n  - not a list\n  key: value\t\"x\"\n"_s;
        QTest::addRow("in a list and a list item's mapping")
            << u"{\"script\":[\"echo a\\necho b\\n\",{\"run\":\"make\\n make test\"}],\"after\":true}"_s
            << u"script:\n  - |\n    echo a\n    echo b\n  - run: |-\n      make\n       make test\nafter: true"_s;
        QTest::addRow("blank at a line's end") << u"{\"k\":\"trailing \\nx\"}"_s << u"k: \"trailing \\nx\""_s;
        QTest::addRow("carriage return") << u"{\"k\":\"a\\r\\nb\"}"_s << u"k: \"a\\r\\nb\""_s;
        QTest::addRow("control character") << u"{\"k\":\"bell\\u0007\\nx\"}"_s << u"k: \"bell\\u0007\\nx\""_s;
        QTest::addRow("next line, a YAML 1.1 break") << u"{\"k\":\"a\\u0085b\\nc\",\"p\":\"d\\u0085e\"}"_s
                                                     << u"k: \"a\\u0085b\\nc\"\np: \"d\\u0085e\""_s;
        QTest::addRow("only a line break") << u"{\"k\":\"\\n\"}"_s << u"k: \"\\n\""_s;
    }
    void yamlBlockScalars()
    {
        QFETCH(QString, json);
        QFETCH(QString, written);
        const auto value = QelJSON::parse(json);
        QVERIFY(value);
        QCOMPARE(converted(json, ConverterFormat::json, ConverterFormat::yaml), written);
        const auto ordered = WorkspaceFeature::OrderedJSON::parse(json);
        QVERIFY(ordered);
        QCOMPARE(WorkspaceFeature::OrderedJSON::yamlText(*ordered), written);
        const auto back = QelYAML::parse(written);
        QVERIFY(back && *back);
        QCOMPARE(**back, *value);
        const auto peer = python(u"import sys, json, yaml; print(json.dumps(yaml.safe_load(sys.stdin.read()), sort_keys=True, separators=(',', ':'), ensure_ascii=False))"_s, written);
        if (!peer)
            QSKIP("PyYAML is not installed");
        QCOMPARE(*peer, QelJSON::sortedKeys(*value).toJSONText());
    }

    // The YAML Formatter at four spaces writes each level at that indentation itself, so a
    // list item's mapping and a block's lines line up with their keys; PyYAML reads the value.
    void yamlFormatterIndentation()
    {
        const QString json = u"{\"jobs\":[{\"name\":\"test\",\"run\":\"  make\\nmake test\\n\"},[1,2]]}"_s;
        const auto value = QelJSON::parse(json);
        QVERIFY(value);
        const auto written = QelFormatterTarget::convert(*value, u"    "_s, false, QelFormatterTarget::yaml);
        QVERIFY(written);
        QCOMPARE(*written, u"jobs:\n    -   name: test\n        run: |4\n              make\n            make test\n    -   - 1\n        - 2"_s);
        const auto back = QelYAML::parse(*written);
        QVERIFY(back && *back);
        QCOMPARE(**back, *value);
        const auto peer = python(u"import sys, json, yaml; print(json.dumps(yaml.safe_load(sys.stdin.read()), separators=(',', ':')))"_s, *written);
        if (!peer)
            QSKIP("PyYAML is not installed");
        QCOMPARE(*peer, json);
    }

    // Environment Variables read shell, `export -p` and `env` lines, and the Shell export is
    // sourced back by bash to the same values; the values are what bash gives sourcing the
    // input itself.
    void shellExport_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("exported");
        QTest::addColumn<bool>("shellInput"); // bash sources the input itself too
        QTest::addRow("escapes in double quotes") << u"export A=\"a\\$b \\\"c\\\" d\\\\e \\`x\\`\""_s << u"A"_s
                                                  << u"a$b \"c\" d\\e `x`"_s << u"export A='a$b \"c\" d\\e `x`'"_s << true;
        QTest::addRow("value over three lines") << u"CERT=\"-----BEGIN-----\nMIIB\n-----END-----\"\nX=1"_s << u"CERT"_s
                                                << u"-----BEGIN-----\nMIIB\n-----END-----"_s
                                                << u"export CERT='-----BEGIN-----\nMIIB\n-----END-----'\nexport X='1'"_s << true;
        QTest::addRow("export -p") << u"declare -x OLDPWD\ndeclare -x NAME=\"it's\""_s << u"NAME"_s << u"it's"_s
                                   << u"export NAME='it'\\''s'"_s << true;
        QTest::addRow("env output") << u"LESSOPEN=| /usr/bin/lesspipe %s"_s << u"LESSOPEN"_s
                                    << u"| /usr/bin/lesspipe %s"_s << u"export LESSOPEN='| /usr/bin/lesspipe %s'"_s << false;
        QTest::addRow("literal dollar") << u"TOOL_PATH='/opt/tool/bin:$PATH'"_s << u"TOOL_PATH"_s
                                        << u"/opt/tool/bin:$PATH"_s << u"export TOOL_PATH='/opt/tool/bin:$PATH'"_s << true;
    }
    void shellExport()
    {
        QFETCH(QString, input);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, shellInput);
        const QelEnvCompute::Parsed parsed = QelEnvCompute::parse(input);
        QVERIFY(parsed.invalid.isEmpty());
        const auto variable = std::find_if(parsed.variables.begin(), parsed.variables.end(),
                                           [&](const QelEnvCompute::Variable &v) { return v.key == name; });
        QVERIFY(variable != parsed.variables.end());
        QCOMPARE(variable->value, value);
        const QString exported = QelEnvCompute::compute(input, 2, false, std::nullopt).output;
        QCOMPARE(exported, fetched("exported"));

        QTemporaryDir dir;
        const QString readBack = u"source ./out.sh; printf '%s' \"$"_s + name + u"\" > out.out"_s;
        const QString script = shellInput ? u"source ./in.sh; printf '%s' \"$"_s + name + u"\" > in.out; unset "_s + name
                                                + u"; "_s + readBack
                                          : readBack;
        QFile in(dir.filePath(u"in.sh"_s)), out(dir.filePath(u"out.sh"_s));
        QVERIFY(in.open(QIODevice::WriteOnly) && out.open(QIODevice::WriteOnly));
        in.write(input.toUtf8());
        out.write(exported.toUtf8());
        in.close();
        out.close();
        if (!run(u"bash"_s, {u"-c"_s, script}, dir.path()))
            QSKIP("bash is not installed");
        for (const QString &file : shellInput ? QStringList{u"in.out"_s, u"out.out"_s} : QStringList{u"out.out"_s}) {
            QFile read(dir.filePath(file));
            QVERIFY(read.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(read.readAll()), value);
        }
    }

    // A value that refers to other variables is shown with those set earlier in the block
    // expanded and the rest ($PATH, ~) as written, and the Shell export leaves exactly those
    // for bash to expand: bash, in an environment of its own, sources the export (and the
    // input, where it is shell) to the "bash" values, which are the shown ones with $PATH,
    // $HOME and ~ expanded.
    void shellExportExpands_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("bash");
        QTest::addColumn<bool>("shellInput");
        QTest::addRow("PATH extended") << u"PATH=/opt/tool/bin:$PATH"_s << QStringList{u"PATH"_s}
                                       << QStringList{u"/opt/tool/bin:$PATH"_s} << QStringList{u"/opt/tool/bin:/usr/bin:/bin"_s}
                                       << true;
        QTest::addRow("earlier variable") << u"APP_HOME=/srv/shop\nexport DATA_DIR=\"${APP_HOME}/data\""_s
                                          << QStringList{u"APP_HOME"_s, u"DATA_DIR"_s}
                                          << QStringList{u"/srv/shop"_s, u"/srv/shop/data"_s}
                                          << QStringList{u"/srv/shop"_s, u"/srv/shop/data"_s} << true;
        QTest::addRow("quoted apostrophe") << u"MSG='it'\\''s literal $HOME'"_s << QStringList{u"MSG"_s}
                                           << QStringList{u"it's literal $HOME"_s} << QStringList{u"it's literal $HOME"_s}
                                           << true;
        QTest::addRow("escapes beside a reference")
            << u"WHO=ann\nexport GREETING=\"hi \\\"$WHO\\\" \\$5 \\`x\\` a\\\\b\" # note"_s << QStringList{u"GREETING"_s}
            << QStringList{u"hi \"ann\" $5 `x` a\\b"_s} << QStringList{u"hi \"ann\" $5 `x` a\\b"_s} << true;
        QTest::addRow("home") << u"CACHE=~/cache:$HOME/.cache:${HOME}"_s << QStringList{u"CACHE"_s}
                              << QStringList{u"~/cache:$HOME/.cache:${HOME}"_s}
                              << QStringList{u"/home/dev/cache:/home/dev/.cache:/home/dev"_s} << true;
        QTest::addRow("literal dollars") << u"PRICE='$5 ${X}'\nCOST=\\$HOME"_s << QStringList{u"PRICE"_s, u"COST"_s}
                                         << QStringList{u"$5 ${X}"_s, u"$HOME"_s} << QStringList{u"$5 ${X}"_s, u"$HOME"_s}
                                         << true;
        QTest::addRow("PATH twice") << u"PATH=\"$PATH:/x\"\nPATH=$PATH:/y"_s << QStringList{u"PATH"_s}
                                    << QStringList{u"$PATH:/x:/y"_s} << QStringList{u"/usr/bin:/bin:/x:/y"_s} << true;
        QTest::addRow(".env backslash") << u"WIN=C:\\Tools"_s << QStringList{u"WIN"_s} << QStringList{u"C:\\Tools"_s}
                                        << QStringList{u"C:\\Tools"_s} << false;
        QTest::addRow("JSON is literal") << u"{\"A\":\"$HOME `id`\"}"_s << QStringList{u"A"_s}
                                         << QStringList{u"$HOME `id`"_s} << QStringList{u"$HOME `id`"_s} << false;
    }
    void shellExportExpands()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, names);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, bash);
        QFETCH(bool, shellInput);
        const QelEnvCompute::Parsed parsed = QelEnvCompute::parse(input);
        QVERIFY(parsed.invalid.isEmpty());
        for (qsizetype i = 0; i < names.size(); ++i) {
            const auto last = std::find_if(parsed.variables.rbegin(), parsed.variables.rend(),
                                           [&](const QelEnvCompute::Variable &v) { return v.key == names[i]; });
            QVERIFY(last != parsed.variables.rend());
            QCOMPARE(last->value, shown[i]);
        }
        if (QStandardPaths::findExecutable(u"bash"_s).isEmpty())
            QSKIP("bash is not installed");
        QTemporaryDir dir;
        const auto sourced = [&](const QString &file, const QString &text) -> QStringList {
            QFile script(dir.filePath(file));
            if (!script.open(QIODevice::WriteOnly))
                return {};
            script.write(text.toUtf8());
            script.close();
            QProcess process;
            process.setWorkingDirectory(dir.path());
            QProcessEnvironment environment;
            environment.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
            environment.insert(u"HOME"_s, u"/home/dev"_s);
            process.setProcessEnvironment(environment);
            QString print = u"set -a; source ./"_s + file + u";"_s;
            for (const QString &name : names)
                print += u" printf '%s\\0' \"$"_s + name + u"\";"_s;
            process.start(QStandardPaths::findExecutable(u"bash"_s), {u"-c"_s, print});
            if (!process.waitForFinished(120'000))
                return {};
            QStringList values = QString::fromUtf8(process.readAllStandardOutput()).split(QChar(0));
            values.removeLast();
            return values;
        };
        const QString exported = QelEnvCompute::compute(input, 2, false, std::nullopt).output;
        QCOMPARE(sourced(u"out.sh"_s, exported), bash);
        if (shellInput)
            QCOMPARE(sourced(u"in.sh"_s, input), bash);
    }

    // Text Diff's unified diff applies to the file "original" with patch -p1 and with git
    // apply, and both turn it into the modified text (the peers' answer is that text). The
    // checks (patch --dry-run, git apply --check) print nothing when the patch fits.
    void unifiedDiffApplies_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("modified");
        QTest::addRow("nginx configs")
            << u"server {\n    listen 80;\n\n    server_name example.test;\n\n    location / {\n        root /var/www;\n    }\n}\n"_s
            << u"server {\n    listen 8080;\n\n    server_name example.test;\n\n    location / {\n        root /srv/www;\n        index index.html;\n    }\n}\n"_s;
        QTest::addRow("blank context lines") << u"a\n\n\nb\n\nc\n"_s << u"a\n\n\nB\n\nc\n"_s;
        QTest::addRow("last line without a break") << u"a\nb\nc"_s << u"a\nB\nc\n"_s;
        QTest::addRow("no break at the end of either") << u"a\nb\nc"_s << u"a\nb\nC"_s;
        QTest::addRow("break taken from the end") << u"a\nb\n"_s << u"a\nb"_s;
        QTest::addRow("CRLF lines") << u"one\r\ntwo\r\nthree\r\n"_s << u"one\r\n2\r\nthree\r\nfour\r\n"_s;
        QTest::addRow("lines added only") << u"a\nb\nc\n"_s << u"a\nnew 1\nb\nc\nnew 2\n"_s;
        QTest::addRow("lines removed only") << u"a\nold 1\nb\nc\nold 2\n"_s << u"a\nb\nc\n"_s;
        QTest::addRow("into an empty file") << QString() << u"first\nsecond\n"_s;
        QString many, changed;
        for (int i = 1; i <= 40; ++i) {
            many += QString::number(i) + u'\n';
            changed += (i % 13 == 0 ? u"line "_s : QString()) + QString::number(i) + u'\n';
        }
        QTest::addRow("three hunks") << many << changed;
    }
    void unifiedDiffApplies()
    {
        QFETCH(QString, original);
        QFETCH(QString, modified);
        const QString diff = QelDiffResult::compute(original, modified, false, false, QelDiffGranularity::line).unifiedText();
        QVERIFY(diff.startsWith(u"--- a/original\n+++ b/original\n@@ -"_s));
        const QByteArray patch = diff.toUtf8();
        QTemporaryDir dir;
        const auto writeOriginal = [&] {
            QFile file(dir.filePath(u"original"_s));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(original.toUtf8());
        };
        const auto result = [&] {
            QFile file(dir.filePath(u"original"_s));
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : u"(no file)"_s;
        };
        QFile patchFile(dir.filePath(u"changes.patch"_s));
        QVERIFY(patchFile.open(QIODevice::WriteOnly));
        patchFile.write(patch);
        patchFile.close();

        writeOriginal();
        const auto patchCheck = run(u"patch"_s, {u"-s"_s, u"-p1"_s, u"--dry-run"_s}, dir.path(), patch);
        if (!patchCheck)
            QSKIP("patch is not installed");
        QCOMPARE(*patchCheck, QString());
        QCOMPARE(*run(u"patch"_s, {u"-s"_s, u"-p1"_s}, dir.path(), patch), QString());
        QCOMPARE(result(), modified);

        writeOriginal();
        const auto gitCheck = run(u"git"_s, {u"apply"_s, u"--check"_s, u"changes.patch"_s}, dir.path());
        if (!gitCheck)
            QSKIP("git is not installed");
        QCOMPARE(*gitCheck, QString());
        QCOMPARE(*run(u"git"_s, {u"apply"_s, u"changes.patch"_s}, dir.path()), QString());
        QCOMPARE(result(), modified);
    }
};

QTEST_GUILESS_MAIN(TestQelRoundTrip)
#include "tst_QelRoundTrip.moc"
