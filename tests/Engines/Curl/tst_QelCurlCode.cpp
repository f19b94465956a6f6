#include "Engines/Curl/QelCurlCode.h"
#include "Engines/Curl/QelCurlTool.h"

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
        QTest::addRow("python json literal") << "curl u://h -H 'Content-Type: application/json' -d '{\"a\":[true,null],\"b\":{}}'" << int(Target::python)
                                             << false
                                             << "    json={\n        \"a\": [\n            True,\n            None,\n"
                                                "        ],\n        \"b\": {},\n    },\n";
        QTest::addRow("axios object") << "curl u://h --json '{\"a\":1}'" << int(Target::axios) << false
                                      << "  data: {\n    \"a\": 1\n  },\n";
        // curl sends -F fields as multipart/form-data, never as one form-encoded text.
        QTest::addRow("form as FormData") << "curl u://h -F a=1 -F b=2" << int(Target::fetch) << false
                                          << "form.append(\"a\", \"1\");\nform.append(\"b\", \"2\");\n";
        QTest::addRow("bearer from env, fetch") << "curl u://h -H 'Authorization: Bearer abc'" << int(Target::fetch)
                                                << true << "    \"Authorization\": \"Bearer \" + process.env.API_TOKEN,\n";
        QTest::addRow("bearer from env, httpie") << "curl u://h -H 'Authorization: Bearer abc'" << int(Target::httpie)
                                                 << true << "  'Authorization:''Bearer '\"${API_TOKEN:?Set API_TOKEN to the bearer token}\"";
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
                                             << "'A:''it'\\''s'";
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

    // A JSON body as the JavaScript and Python programs write it, whatever its text looks
    // like; a body that is not JSON is a string.
    void jsonBodies_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("expected");
        const char *nestedEmpties = "{\"a\":[],\"b\":{},\"c\":[{}],\"d\":[[[]]],\"e\":[{\"f\":[]}]}";
        const char *escapes = "{\"s\":\"q\\\"b\\\\s\\/n\\nt\\tr\\rb\\bf\\fu\\u0001\\u001f\\u007f\",\"\\n\":\"k\"}";
        const char *unicode = "{\"é\":\"日本\\ud83d\\ude00 \\u00e9 \\u2028\",\"x\":\"ä€😀\"}";
        const char *numbers = "[0,-0,1.0,1e2,1E-7,123456789012345678901,0.1,-3.25e+5,5e-324,1.7976931348623157e308,100000000000000000000000]";
        const char *keyOrder = "{\"b\":1,\"2\":2,\"1\":3,\"b\":4,\"01\":5}";
        const char *whitespace = " { \"a\" :\t[ 1 ,\n 2 ] , \"b\" : null } ";
        const char *scalars = "[true,false,null,\"\",\"\"]";
        const char *topLevelString = "\"text\"";
        const char *topLevelNumber = "42";
        const char *deep = "{\"a\":{\"b\":{\"c\":[1,[2,{\"d\":true}]]}}}";
        const char *invalid = "{\"a\":1,}";
        const char *outOfRange = "[1e400]";
        const char *loneSurrogate = "[\"\\ud800x\",\"a\\udc00\"]";
        const char *duplicateKeys = "{\"a\":1,\"b\":{\"c\":2,\"c\":[3]},\"a\":4}";
        const char *writtenNumbers = "[1,-2,3.5,-0.25,0.000001,123456789012345]";
        const char *trailingZero = "[1,1.50]";
        const char *negativeZero = "[2,-0.0]";
        const char *smallDecimal = "[3,0.0000001]";
        const char *sixteenDigits = "[4,1234567890123456.5]";
        const char *plainUnicode = "{\"ä€\":\"naïve ∑\",\"k\":[\"日本\"]}";
        QTest::addRow("nested empties, fetch") << nestedEmpties << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify({\n"
               "    \"a\": [],\n"
               "    \"b\": {},\n"
               "    \"c\": [\n"
               "      {}\n"
               "    ],\n"
               "    \"d\": [\n"
               "      [\n"
               "        []\n"
               "      ]\n"
               "    ],\n"
               "    \"e\": [\n"
               "      {\n"
               "        \"f\": []\n"
               "      }\n"
               "    ]\n"
               "  }),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("nested empties, python") << nestedEmpties << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json={\n"
               "        \"a\": [],\n"
               "        \"b\": {},\n"
               "        \"c\": [\n"
               "            {},\n"
               "        ],\n"
               "        \"d\": [\n"
               "            [\n"
               "                [],\n"
               "            ],\n"
               "        ],\n"
               "        \"e\": [\n"
               "            {\n"
               "                \"f\": [],\n"
               "            },\n"
               "        ],\n"
               "    },\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("escapes, fetch") << escapes << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify({\n"
               "    \"s\": \"q\\\"b\\\\s/n\\n"
               "t\\tr\\rb\\bf\\fu\\u0001\\u001f\x7f""\",\n"
               "    \"\\n"
               "\": \"k\"\n"
               "  }),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("escapes, python") << escapes << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json={\n"
               "        \"s\": \"q\\\"b\\\\s/n\\n"
               "t\\tr\\rb\\u0008f\\u000Cu\\u0001\\u001F\\u007F\",\n"
               "        \"\\n"
               "\": \"k\",\n"
               "    },\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("unicode, fetch") << unicode << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify({\n"
               "    \"é\": \"日本😀 é  \",\n"
               "    \"x\": \"ä€😀\"\n"
               "  }),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("unicode, python") << unicode << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json={\n"
               "        \"é\": \"日本😀 é  \",\n"
               "        \"x\": \"ä€😀\",\n"
               "    },\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("numbers, fetch") << numbers << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify([\n"
               "    0,\n"
               "    0,\n"
               "    1,\n"
               "    100,\n"
               "    1e-7,\n"
               "    123456789012345680000,\n"
               "    0.1,\n"
               "    -325000,\n"
               "    5e-324,\n"
               "    1.7976931348623157e+308,\n"
               "    1e+23\n"
               "  ]),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("numbers, python") << numbers << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json=[\n"
               "        0,\n"
               "        0,\n"
               "        1,\n"
               "        100,\n"
               "        1e-7,\n"
               "        123456789012345680000,\n"
               "        0.1,\n"
               "        -325000,\n"
               "        5e-324,\n"
               "        1.7976931348623157e+308,\n"
               "        1e+23,\n"
               "    ],\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("key order, fetch") << keyOrder << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify({\n"
               "    \"1\": 3,\n"
               "    \"2\": 2,\n"
               "    \"b\": 4,\n"
               "    \"01\": 5\n"
               "  }),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("key order, python") << keyOrder << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json={\n"
               "        \"1\": 3,\n"
               "        \"2\": 2,\n"
               "        \"b\": 4,\n"
               "        \"01\": 5,\n"
               "    },\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("whitespace, fetch") << whitespace << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify({\n"
               "    \"a\": [\n"
               "      1,\n"
               "      2\n"
               "    ],\n"
               "    \"b\": null\n"
               "  }),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("whitespace, python") << whitespace << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json={\n"
               "        \"a\": [\n"
               "            1,\n"
               "            2,\n"
               "        ],\n"
               "        \"b\": None,\n"
               "    },\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("scalars, fetch") << scalars << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify([\n"
               "    true,\n"
               "    false,\n"
               "    null,\n"
               "    \"\",\n"
               "    \"\"\n"
               "  ]),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("scalars, python") << scalars << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json=[\n"
               "        True,\n"
               "        False,\n"
               "        None,\n"
               "        \"\",\n"
               "        \"\",\n"
               "    ],\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("top-level string, fetch") << topLevelString << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify(\"text\"),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("top-level string, python") << topLevelString << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json=\"text\",\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("top-level number, fetch") << topLevelNumber << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify(42),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("top-level number, python") << topLevelNumber << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json=42,\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("deep, fetch") << deep << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify({\n"
               "    \"a\": {\n"
               "      \"b\": {\n"
               "        \"c\": [\n"
               "          1,\n"
               "          [\n"
               "            2,\n"
               "            {\n"
               "              \"d\": true\n"
               "            }\n"
               "          ]\n"
               "        ]\n"
               "      }\n"
               "    }\n"
               "  }),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("deep, python") << deep << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json={\n"
               "        \"a\": {\n"
               "            \"b\": {\n"
               "                \"c\": [\n"
               "                    1,\n"
               "                    [\n"
               "                        2,\n"
               "                        {\n"
               "                            \"d\": True,\n"
               "                        },\n"
               "                    ],\n"
               "                ],\n"
               "            },\n"
               "        },\n"
               "    },\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        // A body that is not JSON goes with the form type curl gives it.
        QTest::addRow("invalid, fetch") << invalid << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  headers: {\n"
               "    \"Content-Type\": \"application/x-www-form-urlencoded\",\n"
               "  },\n"
               "  body: \"{\\\"a\\\":1,}\",\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("invalid, python") << invalid << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    headers={\n"
               "        \"Content-Type\": \"application/x-www-form-urlencoded\",\n"
               "    },\n"
               "    data=\"{\\\"a\\\":1,}\",\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        // A number no double holds would become null in the program's literal: the body
        // goes as written, with the form type curl gives it.
        QTest::addRow("out of range, fetch") << outOfRange << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  headers: {\n"
               "    \"Content-Type\": \"application/x-www-form-urlencoded\",\n"
               "  },\n"
               "  body: \"[1e400]\",\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("out of range, python") << outOfRange << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    headers={\n"
               "        \"Content-Type\": \"application/x-www-form-urlencoded\",\n"
               "    },\n"
               "    data=\"[1e400]\",\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("out of range inside an object, python") << "{\"big\":[2,-1e999],\"n\":1}" << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    headers={\n"
               "        \"Content-Type\": \"application/x-www-form-urlencoded\",\n"
               "    },\n"
               "    data=\"{\\\"big\\\":[2,-1e999],\\\"n\\\":1}\",\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        // Below the smallest double a number is 0 in every language, as JavaScript reads it.
        QTest::addRow("underflow, python") << "[1e-400]" << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json=[\n"
               "        0,\n"
               "    ],\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("lone surrogate, fetch") << loneSurrogate << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify([\n"
               "    \"�x\",\n"
               "    \"a�\"\n"
               "  ]),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("lone surrogate, python") << loneSurrogate << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json=[\n"
               "        \"�x\",\n"
               "        \"a�\",\n"
               "    ],\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("duplicate keys, fetch") << duplicateKeys << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify({\n"
               "    \"a\": 4,\n"
               "    \"b\": {\n"
               "      \"c\": [\n"
               "        3\n"
               "      ]\n"
               "    }\n"
               "  }),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("duplicate keys, python") << duplicateKeys << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json={\n"
               "        \"a\": 4,\n"
               "        \"b\": {\n"
               "            \"c\": [\n"
               "                3,\n"
               "            ],\n"
               "        },\n"
               "    },\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("written numbers, fetch") << writtenNumbers << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify([\n"
               "    1,\n"
               "    -2,\n"
               "    3.5,\n"
               "    -0.25,\n"
               "    0.000001,\n"
               "    123456789012345\n"
               "  ]),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("written numbers, python") << writtenNumbers << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json=[\n"
               "        1,\n"
               "        -2,\n"
               "        3.5,\n"
               "        -0.25,\n"
               "        0.000001,\n"
               "        123456789012345,\n"
               "    ],\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("trailing zero, fetch") << trailingZero << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify([\n"
               "    1,\n"
               "    1.5\n"
               "  ]),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("trailing zero, python") << trailingZero << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json=[\n"
               "        1,\n"
               "        1.5,\n"
               "    ],\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("negative zero, fetch") << negativeZero << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify([\n"
               "    2,\n"
               "    0\n"
               "  ]),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("negative zero, python") << negativeZero << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json=[\n"
               "        2,\n"
               "        0,\n"
               "    ],\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("small decimal, fetch") << smallDecimal << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify([\n"
               "    3,\n"
               "    1e-7\n"
               "  ]),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("small decimal, python") << smallDecimal << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json=[\n"
               "        3,\n"
               "        1e-7,\n"
               "    ],\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("sixteen digits, fetch") << sixteenDigits << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify([\n"
               "    4,\n"
               "    1234567890123456.5\n"
               "  ]),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("sixteen digits, python") << sixteenDigits << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json=[\n"
               "        4,\n"
               "        1234567890123456.5,\n"
               "    ],\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
        QTest::addRow("plain unicode, fetch") << plainUnicode << int(Target::fetch)
            << "const res = await fetch(\"https://h.test\", {\n"
               "  method: \"POST\",\n"
               "  body: JSON.stringify({\n"
               "    \"ä€\": \"naïve ∑\",\n"
               "    \"k\": [\n"
               "      \"日本\"\n"
               "    ]\n"
               "  }),\n"
               "});\n"
               "const data = await res.json();";
        QTest::addRow("plain unicode, python") << plainUnicode << int(Target::python)
            << "import requests\n"
               "\n"
               "resp = requests.post(\n"
               "    \"https://h.test/\",\n"
               "    json={\n"
               "        \"ä€\": \"naïve ∑\",\n"
               "        \"k\": [\n"
               "            \"日本\",\n"
               "        ],\n"
               "    },\n"
               ")\n"
               "resp.raise_for_status()\n"
               "print(resp.json())";
    }

    // Each command gives a JSON type, without which curl sends the text as a form and the
    // program writes it so; the type's header block is checked here, the rows show the rest.
    void jsonBodies()
    {
        QFETCH(QString, body);
        QFETCH(int, target);
        QFETCH(QString, expected);
        QString code = generated(u"curl https://h.test -H 'Content-Type: application/json' --data-raw '"_s + body + u'\'',
                                 Target(target));
        const QString form = u"application/x-www-form-urlencoded"_s;
        if (expected.contains(form)) {
            expected.replace(form, u"application/json"_s);
        } else {
            const QString block = Target(target) == Target::python
                ? u"    headers={\n        \"Content-Type\": \"application/json\",\n    },\n"_s
                : u"  headers: {\n    \"Content-Type\": \"application/json\",\n  },\n"_s;
            QCOMPARE(code.count(block), 1);
            code.remove(block);
        }
        QCOMPARE(code, expected);
    }

    // Python, reading the program written for requests, sends the bytes curl sends: a
    // literal that loses a number (1e400 as None) would send another request.
    void pythonSendsWhatCurlSends_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addRow("number past the double range") << u"[1e400]"_s;
        QTest::addRow("one inside an object") << u"{\"big\":[2,-1e999],\"n\":1}"_s;
        QTest::addRow("numbers a double holds") << u"[1,-2,3.5,true,null]"_s;
        QTest::addRow("object of strings") << u"{\"a\":\"x\",\"b\":{\"c\":\"y\"}}"_s;
    }

    void pythonSendsWhatCurlSends()
    {
        QFETCH(QString, body);
        const QString python = QStandardPaths::findExecutable(u"python3"_s);
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        // The body of the requests.post call: data= as it stands, json= as requests writes it.
        const QString script = uR"(import ast, json, sys
call = next(n for n in ast.walk(ast.parse(sys.stdin.read())) if isinstance(n, ast.Call) and getattr(n.func, "attr", "") == "post")
kw = {k.arg: k.value for k in call.keywords}
sys.stdout.write(ast.literal_eval(kw["data"]) if "data" in kw else json.dumps(ast.literal_eval(kw["json"]), separators=(",", ":")))
)"_s;
        QProcess peer;
        peer.start(python, {u"-c"_s, script});
        QVERIFY(peer.waitForStarted());
        peer.write(generated(u"curl https://h.test -H 'Content-Type: application/json' --data-raw '"_s + body + u'\'', Target::python).toUtf8());
        peer.closeWriteChannel();
        QVERIFY(peer.waitForFinished());
        QCOMPARE(peer.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(peer.readAllStandardOutput()), body);
    }

    // A body whose literal is written in pieces side by side reads as one written whole,
    // whether its pieces hold escapes the literal rewrites or are copied as they stand.
    void longPythonLiteral_data()
    {
        QTest::addColumn<int>("escapedEvery");
        QTest::addRow("escapes in every piece") << 1;
        QTest::addRow("escapes in one piece") << 50001;
    }

    void longPythonLiteral()
    {
        QFETCH(int, escapedEvery);
        constexpr int count = 100000;
        QStringList elements(count);
        for (int i = 0; i < count; ++i) {
            const QString last = i % escapedEvery == 0 ? u"\"\\u0001\""_s : u"\"x\""_s;
            elements[i] = i % 997 == 0 ? u"[%1,false]"_s.arg(i) : u"{\"a\":true,\"b\":[null,%1],\"null\":\"false\"}"_s.arg(last);
        }
        QString expected = u"    json=[\n"_s;
        for (const QString &element : std::as_const(elements)) {
            if (element.startsWith(u'['))
                expected += u"        [\n            "_s + element.sliced(1).chopped(7) + u",\n            False,\n        ],\n"_s;
            else
                expected += u"        {\n            \"a\": True,\n            \"b\": [\n                None,\n"
                            u"                "_s + element.sliced(20).chopped(17) + u",\n            ],\n"
                            u"            \"null\": \"false\",\n        },\n"_s;
        }
        expected += u"    ],\n"_s;
        const QString code = generated(u"curl https://h.test -H 'Content-Type: application/json' --data-raw '["_s + elements.join(u',') + u"]'"_s, Target::python);
        QVERIFY(code.contains(expected));
    }

    // Every escape the Python literal rewrites to another length, in a body long enough to
    // be sized and written in pieces: each element reads as it does in a body of its own.
    void longPythonLiteralEscapes_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addRow("plain") << u"{\"a\":[true,false,null,\"\\b\\f\\u0001\\\"\\\\\\/\\n\"],\"b\":{}}"_s;
        QTest::addRow("DEL") << u"[\"x\x7f\x7fy\",1]"_s;
        QTest::addRow("lone surrogate") << u"[\"\\ud800x\",\"a\\udfff\",{\"\\b\":\"\\f\"}]"_s;
    }

    void longPythonLiteralEscapes()
    {
        QFETCH(QString, element);
        const QString one = generated(u"curl https://h.test -H 'Content-Type: application/json' --data-raw '["_s + element + u"]'"_s, Target::python);
        const qsizetype open = one.indexOf(u"    json=[\n"_s) + 11;
        const qsizetype close = one.lastIndexOf(u"\n    ],"_s) + 1;
        QVERIFY(open > 11 && close > open);
        constexpr int count = 200000;
        const QString code = generated(u"curl https://h.test -H 'Content-Type: application/json' --data-raw '["_s + QStringList(count, element).join(u',') + u"]'"_s,
                                       Target::python);
        QCOMPARE(code, one.first(open) + one.sliced(open, close - open).repeated(count) + one.sliced(close));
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
        const QString indented = u"[\n    "_s + items.join(u",\n    "_s) + u"\n  ]"_s;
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
        QTest::addRow("fetch") << json << int(Target::fetch) << u"  body: JSON.stringify("_s + indented + u"),"_s;
        QTest::addRow("axios") << json << int(Target::axios) << u"  data: "_s + indented + u","_s;
        // Laid out in one pass, not in pieces of its own: copied in even pieces all the same.
        QStringList members;
        for (int i = 0; i < 300000; ++i)
            members.append(u"\"k%1\": %1"_s.arg(i));
        QString object = u'{' + members.join(u',') + u'}';
        object.replace(u": "_s, u":"_s);
        QTest::addRow("axios, one long object") << object << int(Target::axios)
                                                << u"  data: {\n    "_s + members.join(u",\n    "_s) + u"\n  },"_s;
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
        QCOMPARE(QelCurlCode::sensitiveLines(code), QList<int>{5});
    }
};

QTEST_GUILESS_MAIN(TestQelCurlCode)
#include "tst_QelCurlCode.moc"

