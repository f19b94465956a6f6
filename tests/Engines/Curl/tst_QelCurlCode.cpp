#include "Engines/Curl/QelCurlCode.h"
#include "Engines/Curl/QelCurlTool.h"

#include "HostPlatform/NodeRuntime.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace DesktopWorkspace;
using QelCurlCode::Target;
using namespace Qt::StringLiterals;

namespace {

QString generated(const QString &command, Target target, bool env = false)
{
    const QelCurlParsed parsed = buildCurlParsed(command, 0, 0);
    if (!parsed.url)
        return QStringLiteral("<unparsed>");
    return QelCurlCode::generate(target, parsed.request, *parsed.url, env);
}

} // namespace

class TestQelCurlCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainGet()
    {
        QCOMPARE(generated("curl https://h.test", Target::fetch),
                 "const res = await fetch(\"https://h.test\", {\n  method: \"GET\",\n});\nconst data = await res.json();");
        QCOMPARE(generated("curl https://h.test", Target::httpie), "http --ignore-stdin GET 'https://h.test'");
    }

    void fragments_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("env");
        QTest::addColumn<QString>("fragment");
        const QString timeout25 = "curl https://h.test -m 2.5 -d x";
        QTest::addRow("fetch 2.5") << timeout25 << int(Target::fetch) << false << "  signal: AbortSignal.timeout(2500),\n";
        QTest::addRow("axios 2.5") << timeout25 << int(Target::axios) << false << "  timeout: 2500,\n";
        QTest::addRow("python 2.5") << timeout25 << int(Target::python) << false << "    timeout=2.5,\n";
        QTest::addRow("swift 2.5") << timeout25 << int(Target::swift) << false << "request.timeoutInterval = 2.5\n";
        QTest::addRow("httpie 2.5") << timeout25 << int(Target::httpie) << false << "http --ignore-stdin --timeout=2.5 POST";
        QTest::addRow("go 2.5") << timeout25 << int(Target::go) << false << "Timeout: 2 * time.Second}";
        QTest::addRow("go imports") << timeout25 << int(Target::go) << false
                                    << "import (\n\t\"fmt\"\n\t\"io\"\n\t\"net/http\"\n\t\"strings\"\n\t\"time\"\n)";
        QTest::addRow("rust 2.5") << timeout25 << int(Target::rust) << false << "Duration::from_secs(2))";
        QTest::addRow("python 10") << "curl u://h --max-time 10" << int(Target::python) << false << "    timeout=10,\n";
        QTest::addRow("rust 10") << "curl u://h --max-time=10" << int(Target::rust) << false
                                 << "use std::time::Duration;\n\n#[tokio::main]";
        QTest::addRow("axios lower method") << "curl -X PATCH u://h" << int(Target::axios) << false
                                            << "  method: \"patch\",\n";
        QTest::addRow("python PURGE") << "curl -X PURGE u://h" << int(Target::python) << false
                                      << "resp = requests.request(\"PURGE\",\n";
        // A JSON body goes as the text it is: no number rounded, no spelling changed.
        QTest::addRow("python json text") << "curl u://h -H 'Content-Type: application/json' -d '{\"a\":[true,null],\"n\":9007199254740993}'"
                                          << int(Target::python) << false
                                          << "    data=\"{\\\"a\\\":[true,null],\\\"n\\\":9007199254740993}\",\n";
        // axios would parse a JSON text and write it again: it goes as its bytes.
        QTest::addRow("axios json text") << "curl u://h --json '{\"a\":2.50}'" << int(Target::axios) << false
                                         << "  data: new TextEncoder().encode(\"{\\\"a\\\":2.50}\"),\n";
        QTest::addRow("axios sends no form type of its own") << "curl -T f u://h" << int(Target::axios) << false
                                                             << "    \"Content-Type\": false,\n";
        QTest::addRow("fetch repeated header") << "curl u://h -H 'X-A: 1' -H 'x-a: 2'" << int(Target::fetch) << false
                                               << "    \"X-A\": \"1, 2\",\n";
        QTest::addRow("axios repeated header") << "curl u://h -H 'X-A: 1' -H 'x-a: 2'" << int(Target::axios) << false
                                               << "    \"X-A\": [\"1\", \"2\"],\n";
        QTest::addRow("python repeated query key") << "curl -G u://h -d tag=a -d tag=b" << int(Target::python) << false
                                                   << "    params=[\n        (\"tag\", \"a\"),\n        (\"tag\", \"b\"),\n    ],\n";
        QTest::addRow("fetch header beyond ASCII") << u"curl u://h -H 'X-E: caf\u00E9'"_s << int(Target::fetch) << false
                                                   << u"    \"X-E\": utf8(\"caf\u00E9\"),\n"_s;
        QTest::addRow("fetch header byte") << "curl u://h -H $'X-R: a\\xff'" << int(Target::fetch) << false
                                           << "    \"X-R\": \"a\\xFF\",\n";
        QTest::addRow("python header beyond ASCII") << u"curl u://h -H 'X-E: caf\u00E9'"_s << int(Target::python) << false
                                                    << u"        \"X-E\": \"caf\u00E9\".encode(),\n"_s;
        QTest::addRow("python header byte") << "curl u://h -H $'X-R: a\\xff'" << int(Target::python) << false
                                            << "        \"X-R\": \"a\\udcff\".encode(\"utf-8\", \"surrogateescape\"),\n";
        QTest::addRow("python body byte") << "curl u://h --data-raw $'a=\\xff'" << int(Target::python) << false
                                          << "    data=\"a=\\udcff\".encode(\"utf-8\", \"surrogateescape\"),\n";
        QTest::addRow("fetch body byte") << "curl u://h --data-raw $'a=\\xff'" << int(Target::fetch) << false
                                         << "  body: new Uint8Array([...new TextEncoder().encode(\"a=\"), 0xff]),\n";
        QTest::addRow("go body byte") << "curl u://h --data-raw $'a=\\xff'" << int(Target::go) << false
                                      << "strings.NewReader(\"a=\\xFF\")";
        QTest::addRow("rust body byte") << "curl u://h --data-raw $'a=\\xff'" << int(Target::rust) << false
                                        << ".body(b\"a=\\xFF\".to_vec())";
        QTest::addRow("rust header beyond ASCII") << u"curl u://h -H 'X-E: \u00E9'"_s << int(Target::rust) << false
                                                  << ".header(\"X-E\", reqwest::header::HeaderValue::from_bytes(b\"\\xC3\\xA9\")?)";
        QTest::addRow("swift body byte") << "curl u://h --data-raw $'a=\\xff'" << int(Target::swift) << false
                                         << "request.httpBody = Data(\"a=\".utf8) + Data([0xFF])";
        QTest::addRow("httpie body byte") << "curl u://h --data-raw $'a=\\xff'" << int(Target::httpie) << false
                                          << "printf '%s' $'a=\\xFF' | http POST 'u://h' \\\n";
        QTest::addRow("httpie binary file") << "curl u://h -d x=1 --data-binary @b.bin" << int(Target::httpie) << false
                                            << "{\n  printf '%s' 'x=1&'\n  cat 'b.bin'\n} | http POST 'u://h' \\\n";
        QTest::addRow("httpie field of an at sign") << "curl u://h --form-string 'msg=@x'" << int(Target::httpie) << false
                                                    << "  'msg=\\@x'";
        QTest::addRow("httpie header of an equals sign") << "curl u://h -H 'X: =1'" << int(Target::httpie) << false
                                                         << "  'X:\\=1'";
        // curl sends -F fields as multipart/form-data, never as one form-encoded text.
        QTest::addRow("form as FormData") << "curl u://h -F a=1 -F b=2" << int(Target::fetch) << false
                                          << "form.append(\"a\", \"1\");\nform.append(\"b\", \"2\");\n";
        QTest::addRow("bearer from env, fetch") << "curl u://h -H 'Authorization: Bearer abc'" << int(Target::fetch)
                                                << true << "    \"Authorization\": \"Bearer \" + process.env.API_TOKEN,\n";
        QTest::addRow("bearer from env, httpie") << "curl u://h -H 'Authorization: Bearer abc'" << int(Target::httpie)
                                                 << true << "  'Authorization:Bearer '\"$API_TOKEN\"";
        // The check of a variable is its own line, so that any hint parses in bash.
        QTest::addRow("cookie from env, httpie") << "curl u://h -b a=b" << int(Target::httpie) << true
                                                 << "if [ -z \"${COOKIE:-}\" ]; then echo 'Set COOKIE to the Cookie header'\\''s value "
                                                    "(name=value; other=value)' >&2; exit 1; fi\nhttp --ignore-stdin GET 'u://h' \\\n  'Cookie:'\"$COOKIE\"";
        QTest::addRow("bearer from env, go") << "curl u://h -H 'Authorization: Bearer abc'" << int(Target::go) << true
                                             << "req.Header.Add(\"Authorization\", \"Bearer \"+os.Getenv(\"API_TOKEN\"))";
        QTest::addRow("bearer from env, rust") << "curl u://h -H 'Authorization: Bearer abc'" << int(Target::rust)
                                               << true
                                               << "use std::env;\n\n#[tokio::main]";
        QTest::addRow("rust format") << "curl u://h -H 'Authorization: Bearer abc'" << int(Target::rust) << true
                                     << ".header(\"Authorization\", format!(\"Bearer {}\", env::var(\"API_TOKEN\")?))";
        QTest::addRow("python env") << "curl u://h -b a=b" << int(Target::python) << true
                                    << "import os\nimport requests\n";
        QTest::addRow("cookie env swift") << "curl u://h -b a=b" << int(Target::swift) << true
                                          << "(ProcessInfo.processInfo.environment[\"COOKIE\"] ?? \"\")";
        QTest::addRow("bare token") << "curl u://h -H 'Authorization: abc'" << int(Target::python) << true
                                    << "\"Authorization\": os.environ[\"AUTH_TOKEN\"],";
        QTest::addRow("basic") << "curl u://h -u a:b" << int(Target::fetch) << true
                               << "\"Basic \" + process.env.BASIC_AUTH,";
        QTest::addRow("api key") << "curl u://h -H 'X-Api-Key: k'" << int(Target::fetch) << true
                                 << "\"X-Api-Key\": process.env.API_KEY,";
        QTest::addRow("go backquote body") << "curl u://h -d 'a`b'" << int(Target::go) << false
                                           << "body := strings.NewReader(\"a`b\")";
        QTest::addRow("go raw body") << "curl u://h -d 'a\"b'" << int(Target::go) << false
                                     << "body := strings.NewReader(`a\"b`)";
        QTest::addRow("go carriage return") << "curl u://h -d $'a\\rb'" << int(Target::go) << false
                                            << "body := strings.NewReader(\"a\\rb\")";
        QTest::addRow("swift line feed") << "curl u://h -d $'a\\nb'" << int(Target::swift) << false
                                         << "Data(\"a\\nb\".utf8)";
        QTest::addRow("swift two signs") << "curl u://h -d 'a\"#b'" << int(Target::swift) << false
                                         << "Data(##\"a\"#b\"##.utf8)";
        QTest::addRow("rust two signs") << "curl u://h -d 'a\"#b'" << int(Target::rust) << false
                                        << ".body(r##\"a\"#b\"##)";
        QTest::addRow("rust longest run") << "curl u://h -d 'a\"##b\"#c#'" << int(Target::rust) << false
                                          << ".body(r###\"a\"##b\"#c#\"###)";
        // Long bodies: what decides the literal lies past blocks that decide nothing.
        const QString run(40, u'x');
        QTest::addRow("rust signs after a long run")
            << u"curl u://h -d '"_s + run.first(31) + u"\"##"_s + run + u'\'' << int(Target::rust) << false
            << u".body(r###\""_s + run.first(31) + u"\"##"_s + run + u"\"###)"_s;
        QTest::addRow("go late backquote") << u"curl u://h -d '"_s + run + run + u"`'"_s << int(Target::go) << false
                                           << u"strings.NewReader(\""_s + run + run + u"`\")"_s;
        QTest::addRow("swift late line feed") << u"curl u://h -d $'"_s + run + run + u"\\n'"_s << int(Target::swift)
                                              << false << u"Data(\""_s + run + run + u"\\n\".utf8)"_s;
        QTest::addRow("rust late carriage return") << u"curl u://h -d $'"_s + run + run + u"\\r'"_s << int(Target::rust)
                                                   << false << u".body(\""_s + run + run + u"\\r\")"_s;
        QTest::addRow("rust carriage return") << "curl u://h -d $'a\\rb'" << int(Target::rust) << false
                                              << ".body(\"a\\rb\")";
        QTest::addRow("escape in js") << "curl u://h -H $'X: a\\eb'" << int(Target::fetch) << false << "\"a\\u001Bb\"";
        QTest::addRow("escape in go") << "curl u://h -H $'X: a\\eb'" << int(Target::go) << false << "\"a\\u001Bb\"";
        QTest::addRow("escape in swift") << "curl u://h -H $'X: a\\eb'" << int(Target::swift) << false << "\"a\\u{1B}b\"";
        QTest::addRow("escape in rust") << "curl u://h -H $'X: a\\eb'" << int(Target::rust) << false << "\"a\\u{1B}b\"";
        QTest::addRow("rust custom method") << "curl -X PURGE u://h" << int(Target::rust) << false
                                            << ".request(reqwest::Method::from_bytes(\"PURGE\".as_bytes())?, \"u://h\")";
        QTest::addRow("httpie quoted method") << "curl -X M-SEARCH u://h" << int(Target::httpie) << false
                                              << "http --ignore-stdin 'M-SEARCH' 'u://h'";
        // curl sends -X as written, and so does every program.
        const QString lowerPost = "curl -X post u://h";
        QTest::addRow("fetch method as written") << lowerPost << int(Target::fetch) << false << "  method: \"post\",\n";
        QTest::addRow("python method as written") << lowerPost << int(Target::python) << false
                                                  << "resp = requests.request(\"post\",\n";
        QTest::addRow("go method as written") << lowerPost << int(Target::go) << false << "http.NewRequest(\"post\", ";
        QTest::addRow("swift method as written") << lowerPost << int(Target::swift) << false
                                                 << "request.httpMethod = \"post\"\n";
        QTest::addRow("rust method as written") << lowerPost << int(Target::rust) << false
                                                << "reqwest::Method::from_bytes(\"post\".as_bytes())?";
        QTest::addRow("httpie method as written") << lowerPost << int(Target::httpie) << false
                                                  << "http --ignore-stdin post 'u://h'";
        // --url-query name@file: the program reads the file and adds it encoded, in order, before the fragment.
        const QString queryFile = "curl 'u://h/p?x=1#f' --url-query 'n@a.txt' --url-query k=1";
        QTest::addRow("axios query file") << queryFile << int(Target::axios) << false
                                          << "const url = \"u://h/p?x=1&n=\" + curlEncoded(await readFile(\"a.txt\")) + \"&k=1#f\";\n";
        QTest::addRow("go query file") << queryFile << int(Target::go) << false
                                       << "\tquery1, err := os.ReadFile(\"a.txt\")\n";
        QTest::addRow("go query URL") << queryFile << int(Target::go) << false
                                      << "http.NewRequest(\"GET\", \"u://h/p?x=1&n=\" + curlEncoded(query1) + \"&k=1#f\", nil)";
        QTest::addRow("go query imports") << queryFile << int(Target::go) << false
                                          << "import (\n\t\"fmt\"\n\t\"io\"\n\t\"net/http\"\n\t\"os\"\n\t\"strings\"\n)";
        QTest::addRow("swift query file") << queryFile << int(Target::swift) << false
                                          << "let query1 = try Data(contentsOf: URL(fileURLWithPath: \"a.txt\"))\n"
                                             "var request = URLRequest(url: URL(string: \"u://h/p?x=1&n=\" + curlEncoded(query1) + \"&k=1#f\")!)";
        QTest::addRow("rust query file") << queryFile << int(Target::rust) << false
                                         << "    let query1 = std::fs::read(\"a.txt\")?;\n";
        QTest::addRow("rust query URL") << queryFile << int(Target::rust) << false
                                        << ".request(reqwest::Method::GET, String::from(\"u://h/p?x=1&n=\") + &curl_encoded(&query1) + \"&k=1#f\")";
        QTest::addRow("python query file") << "curl u://h --url-query '@a.txt'" << int(Target::python) << false
                                           << "url = \"u://h?\" + urllib.parse.quote_plus(open(\"a.txt\", \"rb\").read(), safe=\"\")\n";
        QTest::addRow("httpie query file") << "curl u://h/ --url-query 'n@a b.txt'" << int(Target::httpie) << false
                                           << "< 'a b.txt')\nhttp --ignore-stdin GET 'u://h/?n='\"$query1\"";
        QTest::addRow("httpie body quotes") << "curl u://h -d \"it's 'x'\"" << int(Target::httpie) << false
                                            << "  --raw 'it'\\''s '\\''x'\\'''";
        QTest::addRow("httpie single quote") << "curl u://h -H \"A: it's\"" << int(Target::httpie) << false
                                             << "'A:it'\\''s'";
    }

    void fragments()
    {
        QFETCH(QString, command);
        QFETCH(int, target);
        QFETCH(bool, env);
        QFETCH(QString, fragment);
        const QString code = generated(command, Target(target), env);
        QVERIFY2(code.contains(fragment), qPrintable(code));
    }

    // A body of any text, JSON or not, goes in the fetch, axios and Python programs as the bytes
    // curl sends: node and python3 read the body's literal as their languages do, and the bytes
    // it gives their clients are the command's.
    void bodiesAsSent_data()
    {
        QTest::addColumn<QString>("body"); // a $'...' word
        for (const char *body : {
                 "{\"order_id\":9007199254740993}",
                 "{\"n\":12345678901234567890,\"p\":2.50,\"e\":1e3,\"m\":-0.0,\"u\":5e-324,\"o\":1e400}",
                 "{\"s\":\"q\\\\\"b\\\\\\\\s\\\\/n\\\\nt\\\\u0001\\\\u007f\",\"\\\\n\":\"k\"}",
                 "{\"é\":\"日本\\\\ud83d\\\\ude00 \\\\u00e9 \\\\u2028\",\"x\":\"ä€😀\"}",
                 "[\"\\\\ud800x\",\"a\\\\udc00\"]",
                 "{\"a\":1,\"b\":{\"c\":2,\"c\":[3]},\"a\":4}",
                 " { \"a\" :\\t[ 1 ,\\n 2 ] , \"b\" : null } \\n",
                 "{\"a\":1,}",
                 "\"text\"",
                 "a=\\xff&b=caf\\xc3\\xa9\\x80",
                 "line\\r\\nbreaks\\t\\x7f and \\'quotes\\' \\\\ \"",
             })
            QTest::addRow("%s", body) << QString::fromUtf8(body);
    }

    void bodiesAsSent()
    {
        QFETCH(QString, body);
        const QString command = u"curl https://h.test -H 'Content-Type: application/json' --data-raw $'"_s + body + u'\'';
        const auto request = QelCurlParser::parse(command);
        QVERIFY(request);
        const QByteArray sent = CurlFeature::CurlWords::bytes(request->body()).toHex();
        // The body's expression, read by each language as its client would send it.
        const QString node = HostPlatform::nodeProgram();
        if (!QStandardPaths::findExecutable(node).isEmpty() || QFileInfo(node).isExecutable()) {
            for (const auto &[target, key] : {std::pair{Target::fetch, u"  body: "_s}, std::pair{Target::axios, u"  data: "_s}}) {
                const QString code = generated(command, target);
                const QString line = code.section(u'\n', code.left(code.indexOf(key)).count(u'\n'), code.left(code.indexOf(key)).count(u'\n'));
                QVERIFY2(line.startsWith(key) && line.endsWith(u','), qPrintable(code));
                const QString script = u"const utf8 = (t) => t;\nconst body = "_s + line.sliced(key.size()).chopped(1)
                    + u";\nprocess.stdout.write(Buffer.from(typeof body === \"string\" ? Buffer.from(body) : body).toString(\"hex\"));"_s;
                QProcess peer;
                peer.start(node, {u"-e"_s, script});
                QVERIFY(peer.waitForFinished());
                QCOMPARE(peer.readAllStandardOutput(), sent);
            }
        }
        const QString python = QStandardPaths::findExecutable(u"python3"_s);
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        // requests sends a str body as Latin-1, bytes as they are.
        const QString script = uR"(import ast, sys
call = next(n for n in ast.walk(ast.parse(sys.stdin.read())) if isinstance(n, ast.Call) and getattr(n.func, "attr", "") == "post")
data = eval(compile(ast.Expression(next(k.value for k in call.keywords if k.arg == "data")), "data", "eval"))
sys.stdout.write((data.encode("latin-1") if isinstance(data, str) else data).hex())
)"_s;
        QProcess peer;
        peer.start(python, {u"-c"_s, script});
        QVERIFY(peer.waitForStarted());
        peer.write(generated(command, Target::python).toUtf8());
        peer.closeWriteChannel();
        QVERIFY(peer.waitForFinished());
        QCOMPARE(peer.readAllStandardOutput(), sent);
    }

    // Bodies of megabytes, copied into their programs in pieces side by side, whole and in order.
    void longBodies_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("expected");
        QStringList words;
        for (int i = 0; i < 300000; ++i)
            words.append(u"w%1"_s.arg(i));
        const QString text = words.join(u'-');
        QStringList items;
        for (int i = 0; i < 400000; ++i)
            items.append(QString::number(i));
        const QString json = u'[' + items.join(u',') + u']';
        QTest::addRow("go") << text << int(Target::go) << u"strings.NewReader(`"_s + text + u"`)"_s;
        QTest::addRow("swift") << text << int(Target::swift) << u"Data(#\""_s + text + u"\"#.utf8)"_s;
        QTest::addRow("rust") << text << int(Target::rust) << u".body(r#\""_s + text + u"\"#)"_s;
        QTest::addRow("httpie") << text + u'\'' + text << int(Target::httpie)
                                << u"--raw '"_s + text + u"'\\''"_s + text + u'\'';
        // Read in pieces side by side: a run of number signs across the middle, a control
        // character at the end.
        const QString half = text.first(text.size() / 2 - 1000);
        QTest::addRow("rust, number signs across pieces") << half + u'"' + QString(300000, u'#') + half << int(Target::rust)
                                                          << u".body(r"_s + QString(300001, u'#') + u'"' + half;
        QTest::addRow("go, a control character at the end") << text + QChar(1) << int(Target::go) << u"\\u0001\")"_s;
        QTest::addRow("fetch") << json << int(Target::fetch) << u"  body: \""_s + json + u"\","_s;
        QTest::addRow("axios") << json << int(Target::axios) << u"  data: new TextEncoder().encode(\""_s + json + u"\"),"_s;
        QTest::addRow("python") << json << int(Target::python) << u"    data=\""_s + json + u"\","_s;
    }

    void longBodies()
    {
        QFETCH(QString, body);
        QFETCH(int, target);
        QFETCH(QString, expected);
        QString quoted = body;
        quoted.replace(u"'"_s, u"'\\''"_s);
        QVERIFY(generated(u"curl https://h.test -H 'Content-Type: application/json' --data-raw '"_s + quoted + u'\'', Target(target)).contains(expected));
    }

    void noTrailingBackslash()
    {
        QVERIFY(!generated("curl u://h -H 'A: b'", Target::httpie).endsWith(u'\\'));
        QVERIFY(generated("curl u://h -H 'A: b'", Target::httpie).endsWith("'A:b'"));
    }

    void targets()
    {
        QCOMPARE(QelCurlCode::targetAt(9), Target::httpie);
        QCOMPARE(QelCurlCode::targetAt(0), Target::fetch);
        QCOMPARE(QelCurlCode::title(Target::python), "Python requests");
    }

    void sensitiveLines()
    {
        const QString code = generated("curl u://h -H 'Accept: x' -H 'Authorization: Bearer t'", Target::fetch);
        QCOMPARE(QelCurlCode::sensitiveLines(code), QList<int>{5});
    }
};

QTEST_GUILESS_MAIN(TestQelCurlCode)
#include "tst_QelCurlCode.moc"

