// Each converter's and exporter's output read back by the program that reads that format
// elsewhere gives the input's value. The expected texts were read back with Python's json,
// tomllib and PyYAML (6.0), bash 5.2, GNU patch 2.7 and git 2.39 (apply), and the value each
// gave is the "peer" column (Python's repr, or the text bash, patch or git produced). bash,
// patch and git are also run here when they are installed.

#include "DesktopWorkspace/Engines/ConverterFormats.h"
#include "DesktopWorkspace/Engines/QelDiffResult.h"
#include "DesktopWorkspace/Engines/QelEnvCompute.h"
#include "DesktopWorkspace/Engines/QelJSON.h"
#include "DesktopWorkspace/Engines/QelYAML.h"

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

// What `program` prints for `arguments`, with `input` on its standard input; none when the
// program is not installed.
std::optional<QString> run(const QString &program, const QStringList &arguments, const QString &workingDirectory,
                           const QByteArray &input = {})
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return std::nullopt;
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(20000))
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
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
