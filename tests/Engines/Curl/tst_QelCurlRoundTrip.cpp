// Each program the curl tool and the paste card write sends the request curl sends: an echo
// server here receives what curl itself sends for the command and what the written program
// sends (Python requests, Node's fetch, HTTPie, where each is installed), and the two are compared by
// method, target, the headers the command sets, Content-Type and body bytes; a multipart body
// is compared part by part, its boundary aside.

#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Paste/PasteConversion.h"
#include "Engines/Curl/QelCurlInspection.h"
#include "Engines/Curl/QelCurlTool.h"

#include "HostPlatform/NodeRuntime.h"
#include "Support/EchoServer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
using EchoServing::EchoServer;
using EchoServing::Received;
using EchoServing::receivedFrom;

namespace {

constexpr int waitMs = 30'000;

// The body as the comparison sees it: a multipart body as its parts (name, file name, type and
// content, one line each), a JSON body as its value (requests writes json= with blanks of its
// own), any other as its bytes. A part's file name counts only where curl
// gives one.
QByteArray comparable(const Received &request, const std::optional<Received> &reference = std::nullopt)
{
    const QByteArray type = request.header("content-type");
    const qsizetype at = type.indexOf("boundary=");
    if (type.startsWith("application/json")) {
        const QJsonDocument value = QJsonDocument::fromJson(request.body);
        return value.isNull() ? request.body : value.toJson(QJsonDocument::Compact);
    }
    if (!type.startsWith("multipart/") || at < 0)
        return request.body;
    QByteArray boundary = type.sliced(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.sliced(1, boundary.size() - 2);
    QByteArray out;
    const QByteArray referenceBody = reference ? comparable(*reference) : QByteArray();
    const QByteArray mark = "--" + boundary;
    QList<QByteArray> parts;
    for (qsizetype from = request.body.indexOf(mark); from >= 0;) {
        const qsizetype next = request.body.indexOf(mark, from + mark.size());
        if (next < 0)
            break;
        // Each part runs from the line break after its boundary to the one before the next.
        parts.append(request.body.sliced(from + mark.size() + 2, next - from - mark.size() - 4));
        from = next;
    }
    for (const QByteArray &part : std::as_const(parts)) {
        const qsizetype split = part.indexOf("\r\n\r\n");
        const QByteArray head = part.first(split);
        QByteArray name, fileName, partType;
        for (const QByteArray &line : head.split('\n')) {
            const QByteArray lower = line.trimmed().toLower();
            if (lower.startsWith("content-type:"))
                partType = line.trimmed().sliced(13).trimmed();
            if (!lower.startsWith("content-disposition:"))
                continue;
            for (QByteArray field : line.trimmed().split(';')) {
                field = field.trimmed();
                if (field.startsWith("name="))
                    name = field.sliced(5);
                else if (field.startsWith("filename="))
                    fileName = field.sliced(9);
            }
        }
        out += name + ' ' + fileName + ' ' + partType + ' ' + part.sliced(split + 4).toHex() + '\n';
    }
    if (reference) {
        // A file name the reference lacks (fetch names a typed field "blob") is no difference.
        QList<QByteArray> ours = out.split('\n');
        const QList<QByteArray> theirs = referenceBody.split('\n');
        for (qsizetype i = 0; i < ours.size() && i < theirs.size(); ++i) {
            const QList<QByteArray> a = ours[i].split(' ');
            const QList<QByteArray> b = theirs[i].split(' ');
            if (a.size() == 4 && b.size() == 4 && b[1].isEmpty()) {
                // A text field sent as a Blob to keep its line breaks is typed as bytes.
                const bool blobField = a[1] == "\"blob\"" && a[2] == "application/octet-stream" && b[2].isEmpty();
                ours[i] = a[0] + "  " + (blobField ? QByteArray() : a[2]) + ' ' + a[3];
            }
        }
        out = ours.join('\n');
    }
    return out;
}

// A request target with the hex digits of its escapes in upper case.
QByteArray upperEscapes(QByteArray target)
{
    for (qsizetype i = target.indexOf('%'); i >= 0 && i + 2 < target.size(); i = target.indexOf('%', i + 1)) {
        target[i + 1] = char(QChar::toUpper(char16_t(target[i + 1])));
        target[i + 2] = char(QChar::toUpper(char16_t(target[i + 2])));
    }
    return target;
}
QByteArray mediaType(const Received &request)
{
    const QByteArray type = request.header("content-type");
    const qsizetype semicolon = type.indexOf(';');
    return (semicolon < 0 ? type : type.first(semicolon)).trimmed().toLower();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

bool pythonHasRequests()
{
    QProcess process;
    process.start(u"python3"_s, {u"-c"_s, u"import requests"_s});
    return process.waitForFinished(waitMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

enum class Runner { python, node, httpie };

// Where the program comes from: the curl tool's output formats and Code tab, the paste card's
// conversions and its Code tab (the report's fetch() section).
enum class Source { format, codeTab, cardConversion, cardCodeTab };

// The paste card's text for a command; a refusal's message when the card has none.
QString cardCode(const QString &command, Source source, const QString &conversion)
{
    using namespace WorkspaceFeature;
    if (source == Source::cardCodeTab) {
        const auto report = PasteAnalyzer::curlReport(command, QDateTime::currentDateTimeUtc());
        if (!report)
            return report.error().message;
        for (const PasteSection &section : report->sections) {
            if (section.title == u"fetch()"_s)
                return std::get<PasteSection::Text>(section.content).text;
        }
        return u"no fetch() section"_s;
    }
    PasteReport report;
    report.label = u"curl"_s;
    for (const PasteConversion &entry : PasteConversion::conversions(report, command)) {
        if (entry.id == conversion) {
            const PasteConversion::Result made = entry.make();
            return made ? *made : made.error().message;
        }
    }
    return u"no conversion "_s + conversion;
}

} // namespace

class TestQelCurlRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        writeFile(m_dir.filePath(u"upload.txt"_s), "quarterly numbers\nline two\n");
        writeFile(m_dir.filePath(u"body.json"_s), "{\r\n  \"name\": \"widget\",\n  \"qty\": 3\n}\n");
        writeFile(m_dir.filePath(u"note.txt"_s), "caf\xC3\xA9 & more!*'()\n");
    }

    void sameRequest_data()
    {
        QTest::addColumn<QString>("command"); // ORIGIN stands for the echo server
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("format");      // a curl tool output format or Code tab target
        QTest::addColumn<QString>("conversion"); // the card's conversion id
        QTest::addColumn<int>("runner");
        const QList<std::pair<const char *, QString>> commands = {
            {"multipart", u"curl ORIGIN/upload -F 'file=@upload.txt' -F 'title=Quarterly report' "
                          u"-F 'meta={\"v\":1,\"tags\":[\"a\"]};type=application/json'"_s},
            {"data from a file", u"curl ORIGIN/items -d @body.json"_s},
            {"binary data from a file", u"curl ORIGIN/raw --data-binary @body.json -H 'Content-Type: application/json'"_s},
            {"urlencoded", u"curl ORIGIN/search --data-urlencode 'q=hello world & more' --data-urlencode 'lang=fr=ça' -d page=2"_s},
            {"urlencoded from a file", u"curl ORIGIN/note --data-urlencode 'note@note.txt'"_s},
            {"form pieces", u"curl ORIGIN/form -d a=1 -d 'b=two words'"_s},
            {"json", u"curl -X PUT ORIGIN/json -H 'Content-Type: application/json' -d '{\"a\":[1,2],\"b\":null}'"_s},
            // curl sends a JSON text given with -d and no type as a form: so must the programs.
            {"json text without a type", u"curl ORIGIN/untyped -d '{\"a\":1,\"b\":[true]}'"_s},
            {"json option", u"curl ORIGIN/typed --json '{\"a\":1}' --json '{\"b\":2}' -H 'Accept: text/plain'"_s},
            {"basic and quotes", u"curl ORIGIN/auth?x=1 -u 'alice:s3cr:et' -H \"X-Trace: \\\"abc\\\" it's\""_s},
            {"method as written", u"curl -X patch ORIGIN/m -d a=1"_s},
            {"upload", u"curl -T upload.txt ORIGIN/put/"_s},
            {"upload to a named path", u"curl ORIGIN/put/kept.txt?v=1 --upload-file upload.txt"_s},
            {"url query", u"curl 'ORIGIN/s?x=1' --url-query 'q=a b&c' --url-query '+pre=a.b' --url-query 'plain words'"_s},
            // curl reads the file as the request goes and adds its bytes encoded: name=content,
            // or the content alone; "+" keeps the text as written, an "@" after "=" is text.
            {"url query from a file", u"curl 'ORIGIN/q?x=1#top' --url-query 'n@note.txt'"_s},
            {"url query of a file's content alone", u"curl ORIGIN/q --url-query '@note.txt'"_s},
            {"url query forms around a file", u"curl ORIGIN/q --url-query =a.b --url-query 'k=v w' --url-query 'm@upload.txt' "
                                              u"--url-query '+raw=%20x' --url-query '+n@note.txt' --url-query 'e=@note.txt' "
                                              u"--url-query @note.txt"_s},
            {"url query from a file with a body from one", u"curl ORIGIN/q -d @body.json --url-query 'n@note.txt'"_s},
            {"GET with data", u"curl -X GET ORIGIN/g -d q=1"_s},
            {"empty header", u"curl ORIGIN/e -H 'X-Empty;' -H 'X-Full: 1'"_s},
            {"file name", u"curl ORIGIN/f -F 'file=@upload.txt;filename=renamed.bin'"_s},
            {"field from a file", u"curl ORIGIN/m -F 'msg=<upload.txt' -F 'n=1'"_s},
            {"cookie file", u"curl -b cookies.txt ORIGIN/c"_s},
        };
        const QList<std::tuple<const char *, Source, int, QString, Runner>> targets = {
            {"Python", Source::format, pythonFormat, {}, Runner::python},
            {"fetch", Source::format, fetchFormat, {}, Runner::node},
            {"HTTPie", Source::format, httpieFormat, {}, Runner::httpie},
            {"Code tab Python", Source::codeTab, int(QelCurlCode::Target::python), {}, Runner::python},
            {"Code tab fetch", Source::codeTab, int(QelCurlCode::Target::fetch), {}, Runner::node},
            {"Code tab HTTPie", Source::codeTab, int(QelCurlCode::Target::httpie), {}, Runner::httpie},
            {"card Python", Source::cardConversion, 0, u"python"_s, Runner::python},
            {"card fetch", Source::cardConversion, 0, u"fetch"_s, Runner::node},
            {"card HTTPie", Source::cardConversion, 0, u"httpie"_s, Runner::httpie},
            {"card Code tab", Source::cardCodeTab, 0, {}, Runner::node},
        };
        for (const auto &[name, command] : commands) {
            for (const auto &[target, source, format, conversion, runner] : targets) {
                // The card's Code tab shows a credential as bullets, as its Headers do, so that
                // program is no request to send (tst_QelSecretCorpus holds it to that).
                if (source == Source::cardCodeTab && command.contains(u" -u "_s))
                    continue;
                // Python's requests, which HTTPie sends with too, upper-cases every method;
                // fetch() sends any method but its six standard ones as written.
                if (command.contains(u"-X patch"_s) && runner != Runner::node)
                    continue;
                // fetch() sends no body with GET: its program says so (notes) and stops.
                if (command.contains(u"-X GET"_s) && runner == Runner::node)
                    continue;
                QTest::addRow("%s, %s", name, target) << command << int(source) << format << conversion << int(runner);
            }
        }
    }

    void sameRequest()
    {
        QFETCH(QString, command);
        QFETCH(int, source);
        QFETCH(int, format);
        QFETCH(QString, conversion);
        QFETCH(int, runner);

        QString program;
        QStringList arguments;
        QString file;
        switch (Runner(runner)) {
        case Runner::python:
            if (!pythonHasRequests())
                QSKIP("python3 with requests is not installed");
            program = u"python3"_s;
            file = u"program.py"_s;
            break;
        case Runner::node: {
            program = HostPlatform::nodeProgram();
            if (QStandardPaths::findExecutable(program).isEmpty() && !QFileInfo(program).isExecutable())
                QSKIP("Node is not installed");
            file = u"program.mjs"_s;
            break;
        }
        case Runner::httpie:
            if (QStandardPaths::findExecutable(u"http"_s).isEmpty())
                QSKIP("HTTPie (http) is not installed");
            program = u"bash"_s;
            file = u"program.sh"_s;
            break;
        }
        if (QStandardPaths::findExecutable(u"curl"_s).isEmpty())
            QSKIP("curl is not installed");

        EchoServer server;
        QVERIFY(server.listen());
        command.replace(u"ORIGIN"_s, server.origin());

        const std::optional<Received> fromCurl = send(server, u"bash"_s, {u"-c"_s, command + u" -s -o /dev/null"_s});
        QVERIFY2(fromCurl, "curl sent nothing");

        const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000;
        QString code;
        switch (Source(source)) {
        case Source::format:
            code = buildCurlParsed(command, format, now).code;
            break;
        case Source::codeTab: {
            QelCurlSettings settings;
            settings.text = command;
            settings.codeTarget = format;
            settings.envSecrets = false;
            code = QelCurlInspection::code(buildCurlParsed(command, 0, now), settings);
            break;
        }
        case Source::cardConversion:
        case Source::cardCodeTab:
            code = cardCode(command, Source(source), conversion);
            break;
        }
        QVERIFY(!code.isEmpty());
        writeFile(m_dir.filePath(file), code.toUtf8());
        const std::optional<Received> fromProgram = send(server, program, {file});
        QVERIFY2(fromProgram, qPrintable(u"the program sent nothing:\n"_s + code));

        QCOMPARE(fromProgram->method, fromCurl->method);
        // Python's requests, which HTTPie sends with too, writes a URL's escapes in upper case,
        // where curl writes those of --url-query in lower case: the same URL.
        if (Runner(runner) == Runner::node)
            QCOMPARE(fromProgram->target, fromCurl->target);
        else
            QCOMPARE(upperEscapes(fromProgram->target), upperEscapes(fromCurl->target));
        QCOMPARE(mediaType(*fromProgram), mediaType(*fromCurl));
        for (const QByteArray name : {"authorization", "x-trace", "cookie", "x-empty", "x-full"})
            QCOMPARE(fromProgram->header(name), fromCurl->header(name));
        const auto has = [](const Received &request, QByteArrayView name) {
            return std::any_of(request.headers.begin(), request.headers.end(),
                               [&](const auto &header) { return header.first == name; });
        };
        QCOMPARE(has(*fromProgram, "x-empty"), has(*fromCurl, "x-empty"));
        QCOMPARE(comparable(*fromProgram, *fromCurl), comparable(*fromCurl));
    }

    // With secrets from the environment, a program whose variable is unset stops and says what
    // the variable holds, sending nothing; set as it says, it sends curl's credential.
    void secretsFromEnvironment_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("runner");
        QTest::addRow("fetch") << int(QelCurlCode::Target::fetch) << int(Runner::node);
        QTest::addRow("Python") << int(QelCurlCode::Target::python) << int(Runner::python);
        QTest::addRow("HTTPie") << int(QelCurlCode::Target::httpie) << int(Runner::httpie);
    }
    void secretsFromEnvironment()
    {
        QFETCH(int, target);
        QFETCH(int, runner);
        QString program = u"bash"_s;
        QString file = u"secret.sh"_s;
        if (Runner(runner) == Runner::python) {
            if (!pythonHasRequests())
                QSKIP("python3 with requests is not installed");
            program = u"python3"_s;
            file = u"secret.py"_s;
        } else if (Runner(runner) == Runner::node) {
            program = HostPlatform::nodeProgram();
            if (QStandardPaths::findExecutable(program).isEmpty() && !QFileInfo(program).isExecutable())
                QSKIP("Node is not installed");
            file = u"secret.mjs"_s;
        } else if (QStandardPaths::findExecutable(u"http"_s).isEmpty()) {
            QSKIP("HTTPie (http) is not installed");
        }
        if (QStandardPaths::findExecutable(u"curl"_s).isEmpty())
            QSKIP("curl is not installed");
        EchoServer server;
        QVERIFY(server.listen());
        const QString command = u"curl "_s + server.origin() + u"/auth -u 'alice:s3cr:et'"_s;
        const std::optional<Received> fromCurl = send(server, u"bash"_s, {u"-c"_s, command + u" -s -o /dev/null"_s});
        QVERIFY(fromCurl);

        QelCurlSettings settings;
        settings.text = command;
        settings.codeTarget = target;
        settings.envSecrets = true;
        const QString code = QelCurlInspection::code(buildCurlParsed(command, 0, 0), settings);
        QVERIFY2(code.contains(u"Set BASIC_AUTH to the Base64 of user:password"_s), qPrintable(code));
        writeFile(m_dir.filePath(file), code.toUtf8());

        const auto run = [&](const std::optional<QByteArray> &value) {
            QProcess process;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove(u"BASIC_AUTH"_s);
            if (value)
                environment.insert(u"BASIC_AUTH"_s, QString::fromLatin1(*value));
            process.setProcessEnvironment(environment);
            process.setWorkingDirectory(m_dir.path());
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(program, {file});
            if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, waitMs))
                process.kill();
            return std::pair{process.exitCode(), process.readAll()};
        };
        const auto [unsetCode, unsetOutput] = run(std::nullopt);
        QVERIFY2(unsetCode != 0, unsetOutput.constData());
        QVERIFY2(unsetOutput.contains("Set BASIC_AUTH to the Base64 of user:password"), unsetOutput.constData());
        QTest::qWait(200);
        QVERIFY(!server.hasRequest());

        const auto [setCode, setOutput] = run(QByteArray("alice:s3cr:et").toBase64());
        QVERIFY(QTest::qWaitFor([&] { return server.hasRequest(); }, 5000));
        const std::optional<Received> fromProgram = server.take();
        QCOMPARE(fromProgram->header("authorization"), fromCurl->header("authorization"));
    }

    // What a program cannot carry of the paste is said at its top, in each language's comments.
    void notes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("top");
        QTest::addRow("second command, Python") << u"curl https://a.test/one\ncurl https://a.test/two"_s << int(pythonFormat)
                                                << u"# Only the first curl command is written; another starts on line 2."_s;
        QTest::addRow("second command, fetch") << u"curl https://a.test/one\ncurl https://a.test/two"_s << int(fetchFormat)
                                               << u"// Only the first curl command is written; another starts on line 2."_s;
        QTest::addRow("URL with a space, HTTPie") << u"curl 'https://a.test/a b'"_s << int(httpieFormat)
                                                  << u"# The URL holds a space, which curl refuses; this program sends it as %20."_s;
        QTest::addRow("cookie file, Python") << u"curl -b cookies.txt https://a.test/"_s << int(pythonFormat)
                                             << u"# curl sends the cookies stored in the file cookies.txt that match the host; this program sends none of them."_s;
        QTest::addRow("GET with a body, fetch") << u"curl -X GET https://a.test/ -d q=1"_s << int(fetchFormat)
                                                << u"// curl sends a body with its GET; fetch() cannot, and this program stops with \"Request with GET/HEAD method cannot have body\"."_s;
        QTest::addRow("field from a file, fetch") << u"curl https://a.test -F 'msg=<upload.txt'"_s << int(fetchFormat)
                                                  << u"// The field \"msg\" goes as a file part named \"blob\", of type application/octet-stream, so that the line breaks of upload.txt stay as they are; curl sends it with no file name or type."_s;
        QTest::addRow("typed field, fetch") << u"curl https://a.test -F 'meta={};type=application/json'"_s << int(fetchFormat)
                                            << u"// The field \"meta\" goes with the type application/json as a file part named \"blob\"; curl sends it with no file name."_s;
    }
    void notes()
    {
        QFETCH(QString, command);
        QFETCH(int, format);
        QFETCH(QString, top);
        const QelCurlParsed parsed = buildCurlParsed(command, format, 0);
        QCOMPARE(parsed.code.section(u'\n', 0, 0), top);
        // The Code tab's status line points at the note.
        const int target = format == pythonFormat ? int(QelCurlCode::Target::python)
                         : format == fetchFormat  ? int(QelCurlCode::Target::fetch)
                                                  : int(QelCurlCode::Target::httpie);
        const QelCurlStatus status = QelCurlInspection::codeStatus(parsed.code, target);
        QVERIFY(status.facts.contains(u"1 note at the top"_s));
        QCOMPARE(status.tone, QelStatusTone::warning);
    }

private:
    std::optional<Received> send(EchoServer &server, const QString &program, const QStringList &arguments)
    {
        return receivedFrom(server, program, arguments, m_dir.path(), waitMs);
    }

    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestQelCurlRoundTrip)
#include "tst_QelCurlRoundTrip.moc"
