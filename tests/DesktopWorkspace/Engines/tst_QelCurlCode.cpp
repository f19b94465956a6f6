/*
 * Checks the source code generated from a curl command for seven targets: fetch, axios, Python,
 * Swift, HTTPie, Go and Rust. A command is first parsed into a request, a URL and an optional JSON
 * body, which then go to the generator together with a flag that replaces secrets with environment
 * lookups. Most cases look for one telling fragment, so the layout around it may change freely.
 * The rows centre on timeouts, imports, secrets and the quoting rules of each language.
 */
#include "DesktopWorkspace/Engines/QelCurlCode.h"
#include "DesktopWorkspace/Engines/QelCurlTool.h"

#include <QTest>

using namespace DesktopWorkspace;
using QelCurlCode::Target;

namespace {

// Parses and generates in one step. A command without a URL returns a marker text, which keeps the
// optional from being read while empty and shows up in the failure message of fragments().
QString generated(const QString &command, Target target, bool env = false)
{
    const QelCurlParsed parsed = buildCurlParsed(command, 0, 0);
    if (!parsed.url)
        return QStringLiteral("<unparsed>");
    return QelCurlCode::generate(target, parsed.request, *parsed.url, parsed.bodyJSON, env);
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
        QCOMPARE(generated("curl https://h.test", Target::httpie), "http GET 'https://h.test'");
    }

    void fragments_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("env");
        QTest::addColumn<QString>("fragment");
        // A fractional timeout tells the targets apart: fetch and axios take milliseconds (2500),
        // Python, Swift and HTTPie keep 2.5 seconds, and Go and Rust get whole seconds, cut to 2.
        // The -d adds a body, which the Go imports row relies on.
        const QString timeout25 = "curl https://h.test -m 2.5 -d x";
        QTest::addRow("fetch 2.5") << timeout25 << int(Target::fetch) << false << "  signal: AbortSignal.timeout(2500),\n";
        QTest::addRow("axios 2.5") << timeout25 << int(Target::axios) << false << "  timeout: 2500,\n";
        QTest::addRow("python 2.5") << timeout25 << int(Target::python) << false << "    timeout=2.5,\n";
        QTest::addRow("swift 2.5") << timeout25 << int(Target::swift) << false << "request.timeoutInterval = 2.5\n";
        QTest::addRow("httpie 2.5") << timeout25 << int(Target::httpie) << false << "  --timeout=2.5 \\\n";
        QTest::addRow("go 2.5") << timeout25 << int(Target::go) << false << "Timeout: 2 * time.Second}";
        // "strings" is needed for the body's reader and "time" for the timeout. Go rejects unused
        // imports, so the list has to follow what the code uses.
        QTest::addRow("go imports") << timeout25 << int(Target::go) << false
                                    << "import (\n\t\"fmt\"\n\t\"io\"\n\t\"net/http\"\n\t\"strings\"\n\t\"time\"\n)";
        QTest::addRow("rust 2.5") << timeout25 << int(Target::rust) << false << "Duration::from_secs(2))";
        // A whole number of seconds is written without a fraction, 10 and not 10.0.
        QTest::addRow("python 10") << "curl u://h --max-time 10" << int(Target::python) << false << "    timeout=10,\n";
        QTest::addRow("rust 10") << "curl u://h --max-time=10" << int(Target::rust) << false
                                 << "use std::time::Duration;\n\n#[tokio::main]";
        QTest::addRow("axios lower method") << "curl -X PATCH u://h" << int(Target::axios) << false
                                            << "  method: \"patch\",\n";
        // The requests library has no function for PURGE, so the method is passed to the general
        // request() call.
        QTest::addRow("python PURGE") << "curl -X PURGE u://h" << int(Target::python) << false
                                      << "resp = requests.request(\"PURGE\",\n";
        // The JSON body is written as a Python literal: true becomes True and null becomes None.
        // An empty object stays on one line while filled containers are spread out and indented to
        // fit the argument.
        QTest::addRow("python json literal") << "curl u://h -d '{\"a\":[true,null],\"b\":{}}'" << int(Target::python)
                                             << false
                                             << "    json={\n        \"a\": [\n            True,\n            None,\n"
                                                "        ],\n        \"b\": {},\n    },\n";
        QTest::addRow("axios object") << "curl u://h -d '{\"a\":1}'" << int(Target::axios) << false
                                      << "  data: {\n    \"a\": 1\n  },\n";
        QTest::addRow("form joined") << "curl u://h -F a=1 -F b=2" << int(Target::fetch) << false
                                     << "  body: \"a=1&b=2\",\n";
        // The scheme stays in the code as plain text and just the token moves to the environment,
        // so the variable must hold the token without "Bearer ".
        QTest::addRow("bearer from env, fetch") << "curl u://h -H 'Authorization: Bearer abc'" << int(Target::fetch)
                                                << true << "    \"Authorization\": \"Bearer \" + process.env.API_TOKEN,\n";
        // The shell expands a variable in double quotes but not in single ones, so the
        // single-quoted part ends before $API_TOKEN. The adjoining pieces still form one argument.
        QTest::addRow("bearer from env, httpie") << "curl u://h -H 'Authorization: Bearer abc'" << int(Target::httpie)
                                                 << true << "  'Authorization:''Bearer '\"$API_TOKEN\"";
        QTest::addRow("bearer from env, go") << "curl u://h -H 'Authorization: Bearer abc'" << int(Target::go) << true
                                             << "req.Header.Add(\"Authorization\", \"Bearer \"+os.Getenv(\"API_TOKEN\"))";
        QTest::addRow("bearer from env, rust") << "curl u://h -H 'Authorization: Bearer abc'" << int(Target::rust)
                                               << true
                                               << "use std::env;\n\n#[tokio::main]";
        QTest::addRow("rust format") << "curl u://h -H 'Authorization: Bearer abc'" << int(Target::rust) << true
                                     << ".header(\"Authorization\", format!(\"Bearer {}\", env::var(\"API_TOKEN\")?))";
        QTest::addRow("python env") << "curl u://h -b a=b" << int(Target::python) << true
                                    << "import os\nimport requests\n";
        // A lookup in Swift's environment dictionary gives an optional, so an empty string stands
        // in for a missing variable.
        QTest::addRow("cookie env swift") << "curl u://h -b a=b" << int(Target::swift) << true
                                          << "(ProcessInfo.processInfo.environment[\"COOKIE\"] ?? \"\")";
        // Without a scheme the whole header value is the secret, and it gets a variable name
        // different from the bearer token's.
        QTest::addRow("bare token") << "curl u://h -H 'Authorization: abc'" << int(Target::python) << true
                                    << "\"Authorization\": os.environ[\"AUTH_TOKEN\"],";
        QTest::addRow("basic") << "curl u://h -u a:b" << int(Target::fetch) << true
                               << "\"Basic \" + process.env.BASIC_AUTH,";
        QTest::addRow("api key") << "curl u://h -H 'X-Api-Key: k'" << int(Target::fetch) << true
                                 << "\"X-Api-Key\": process.env.API_KEY,";
        // A raw Go string is enclosed in backquotes and cannot contain one, so this body becomes
        // an ordinary quoted string. The next row has a double quote instead and takes the raw
        // form.
        QTest::addRow("go backquote body") << "curl u://h -d 'a`b'" << int(Target::go) << false
                                           << "body := strings.NewReader(\"a`b\")";
        QTest::addRow("go raw body") << "curl u://h -d 'a\"b'" << int(Target::go) << false
                                     << "body := strings.NewReader(`a\"b`)";
        // Go drops carriage returns from raw strings, so the body would change silently; the
        // escaped form keeps it.
        QTest::addRow("go carriage return") << "curl u://h -d $'a\\rb'" << int(Target::go) << false
                                            << "body := strings.NewReader(\"a\\rb\")";
        QTest::addRow("swift line feed") << "curl u://h -d $'a\\nb'" << int(Target::swift) << false
                                         << "Data(\"a\\nb\".utf8)";
        // The body holds a quote followed by one sign, which would end a raw string delimited by a
        // single sign. Two signs are therefore needed, here and in Rust.
        QTest::addRow("swift two signs") << "curl u://h -d 'a\"#b'" << int(Target::swift) << false
                                         << "Data(##\"a\"#b\"##.utf8)";
        QTest::addRow("rust two signs") << "curl u://h -d 'a\"#b'" << int(Target::rust) << false
                                        << ".body(r##\"a\"#b\"##)";
        // What counts is the longest run of signs right after a quote. Here the runs are two and
        // one, so the delimiter takes three; the last sign follows a letter and does not matter.
        QTest::addRow("rust longest run") << "curl u://h -d 'a\"##b\"#c#'" << int(Target::rust) << false
                                          << ".body(r###\"a\"##b\"#c#\"###)";
        // Rust does not allow a bare carriage return in a raw string, so the escaped form is used.
        QTest::addRow("rust carriage return") << "curl u://h -d $'a\\rb'" << int(Target::rust) << false
                                              << ".body(\"a\\rb\")";
        // The shell's \e is the control character 1B. JavaScript and Go write it with four hex
        // digits, Swift and Rust in braces.
        QTest::addRow("escape in js") << "curl u://h -H $'X: a\\eb'" << int(Target::fetch) << false << "\"a\\u001Bb\"";
        QTest::addRow("escape in go") << "curl u://h -H $'X: a\\eb'" << int(Target::go) << false << "\"a\\u001Bb\"";
        QTest::addRow("escape in swift") << "curl u://h -H $'X: a\\eb'" << int(Target::swift) << false << "\"a\\u{1B}b\"";
        QTest::addRow("escape in rust") << "curl u://h -H $'X: a\\eb'" << int(Target::rust) << false << "\"a\\u{1B}b\"";
        QTest::addRow("rust custom method") << "curl -X PURGE u://h" << int(Target::rust) << false
                                            << ".request(reqwest::Method::from_bytes(\"PURGE\".as_bytes())?, \"u://h\")";
        // The hyphenated method is put in quotes, whereas plainGet() shows GET without them.
        QTest::addRow("httpie quoted method") << "curl -X M-SEARCH u://h" << int(Target::httpie) << false
                                              << "http 'M-SEARCH' 'u://h'";
        // A single quote cannot be escaped inside single quotes, so the string is closed, an
        // escaped quote is added and the string is opened again.
        QTest::addRow("httpie body quotes") << "curl u://h -d \"it's 'x'\"" << int(Target::httpie) << false
                                            << "  --raw 'it'\\''s '\\''x'\\'''";
        QTest::addRow("httpie single quote") << "curl u://h -H \"A: it's\"" << int(Target::httpie) << false
                                             << "'A:''it'\\''s'";
    }

    void fragments()
    {
        QFETCH(QString, command);
        QFETCH(int, target);
        QFETCH(bool, env);
        QFETCH(QString, fragment);
        // The table carries the target as an int, so it is cast back here.
        const QString code = generated(command, Target(target), env);
        QVERIFY2(code.contains(fragment), qPrintable(code));
    }

    void noTrailingBackslash()
    {
        // HTTPie commands run over several lines joined by backslashes. One after the last
        // argument would make the shell take the following line as part of the command.
        QVERIFY(!generated("curl u://h -H 'A: b'", Target::httpie).endsWith(u'\\'));
        QVERIFY(generated("curl u://h -H 'A: b'", Target::httpie).endsWith("'A:''b'"));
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
        // Lines count from one: the call, the method, the opening of the headers and Accept come
        // before Authorization. The harmless Accept header is not reported.
        QCOMPARE(QelCurlCode::sensitiveLines(code), QList<int>{5});
    }
};

QTEST_GUILESS_MAIN(TestQelCurlCode)
#include "tst_QelCurlCode.moc"
