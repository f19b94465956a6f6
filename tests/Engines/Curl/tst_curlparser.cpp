#include "Engines/Curl/CurlBodyFormatter.h"
#include "Engines/Curl/CurlParser.h"

#include <QTest>

using namespace CurlFeature;

class TestCurlParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokenize_data();
    void tokenize();
    void tokenizeRefusals_data();
    void tokenizeRefusals();
    void parseRefusals_data();
    void parseRefusals();
    void requestShapes();
    void headersAndWarnings();
    void dataFromFileIsNeverRead();
    void urlencodeEncodesUtf8Bytes();
    void attachedValues();
    void bodyFormatter_data();
    void bodyFormatter();
};

void TestCurlParser::tokenize_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("words");
    QTest::addRow("quoted url with ampersand") << u"curl 'https://x.io/?a=1&b=2'"_qs
                                               << QStringList{u"curl"_qs, u"https://x.io/?a=1&b=2"_qs};
    QTest::addRow("double-quoted url") << u"curl \"https://x.io/?a=1&b=2\""_qs
                                       << QStringList{u"curl"_qs, u"https://x.io/?a=1&b=2"_qs};
    QTest::addRow("pieces join") << u"a'b c'\"d\""_qs << QStringList{u"ab cd"_qs};
    QTest::addRow("continuation LF") << u"curl \\\n  -H 'A: 1' \\\n  https://x.io"_qs
                                     << QStringList{u"curl"_qs, u"-H"_qs, u"A: 1"_qs, u"https://x.io"_qs};
    QTest::addRow("continuation CRLF") << u"curl \\\r\n  -H 'A: 1' \\\r\n  https://x.io"_qs
                                       << QStringList{u"curl"_qs, u"-H"_qs, u"A: 1"_qs, u"https://x.io"_qs};
    QTest::addRow("single quotes keep dollar") << u"-H 'X: $TOKEN'"_qs << QStringList{u"-H"_qs, u"X: $TOKEN"_qs};
    QTest::addRow("escaped dollar in double quotes") << u"\"a\\$b\""_qs << QStringList{u"a$b"_qs};
    QTest::addRow("backslash n in double quotes") << u"\"a\\nb\""_qs << QStringList{u"a\\nb"_qs};
    QTest::addRow("ansi-c newline") << u"$'a\\nb'"_qs << QStringList{u"a\nb"_qs};
    QTest::addRow("ansi-c hex") << u"$'\\x41\\x42'"_qs << QStringList{u"AB"_qs};
    QTest::addRow("ansi-c utf-8 bytes") << u"$'caf\\xc3\\xa9 \\xe2\\x82\\xac'"_qs << QStringList{u"café €"_qs};
    QTest::addRow("ansi-c quote") << u"$'it\\'s'"_qs << QStringList{u"it's"_qs};
    QTest::addRow("empty single quotes") << u"a '' b"_qs << QStringList{u"a"_qs, QString(), u"b"_qs};
    QTest::addRow("empty double quotes") << u"\"\""_qs << QStringList{QString()};
    QTest::addRow("blanks give no words") << u"  a    b  "_qs << QStringList{u"a"_qs, u"b"_qs};
    QTest::addRow("hash inside a word") << u"https://x.io/#top"_qs << QStringList{u"https://x.io/#top"_qs};
    QTest::addRow("escaped quote outside") << u"a\\'b"_qs << QStringList{u"a'b"_qs};
    QTest::addRow("backslash inside single quotes") << u"'a\\'"_qs << QStringList{u"a\\"_qs};
    QTest::addRow("quote with combining mark is text") << u"a'\u0301b"_qs << QStringList{u"a'\u0301b"_qs};
    QTest::addRow("empty command") << QString() << QStringList{};
}

void TestCurlParser::tokenize()
{
    QFETCH(QString, command);
    QFETCH(QStringList, words);
    const auto result = CurlParser::tokenize(command);
    QVERIFY2(result.has_value(), qPrintable(result ? QString() : result.error().message));
    QCOMPARE(*result, words);
}

void TestCurlParser::tokenizeRefusals_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    const QString operators = u"Shell operators and expansions are not supported."_qs;
    QTest::addRow("unquoted ampersand") << u"curl https://x.io/?a=1&b=2"_qs << operators;
    QTest::addRow("pipe") << u"curl x | sh"_qs << operators;
    const QString expansions = u"Shell expansions are not supported. Paste literal values."_qs;
    QTest::addRow("variable") << u"curl $URL"_qs << expansions;
    QTest::addRow("comment") << u"curl https://x.io #note"_qs << operators;
    QTest::addRow("subshell") << u"curl $(cat f)"_qs << expansions;
    QTest::addRow("expansion in double quotes") << u"-H \"Authorization: Bearer $T\""_qs << expansions;
    QTest::addRow("backquote in double quotes") << u"\"`id`\""_qs << expansions;
    QTest::addRow("trailing backslash") << u"curl \\"_qs << u"Incomplete escape sequence."_qs;
    QTest::addRow("trailing backslash in quotes") << u"\"a\\"_qs << u"Incomplete escape sequence."_qs;
    QTest::addRow("unclosed single") << u"curl -d 'abc"_qs << u"Unclosed quote in cURL command."_qs;
    QTest::addRow("unclosed after escape") << u"\"a\\\""_qs << u"Unclosed quote in cURL command."_qs;
    QTest::addRow("no hex digit") << u"$'\\xg'"_qs << u"Invalid hexadecimal escape."_qs;
    QTest::addRow("unsupported escape") << u"$'\\a'"_qs << u"Unsupported quoted escape."_qs;
}

void TestCurlParser::tokenizeRefusals()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    const auto result = CurlParser::tokenize(command);
    QVERIFY(!result.has_value());
    QCOMPARE(result.error().message, message);
}

void TestCurlParser::parseRefusals_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::addRow("program only") << u"curl"_qs << u"Paste a cURL command to begin."_qs;
    QTest::addRow("missing value") << u"curl https://x.io -H"_qs << u"Missing value for -H."_qs;
    QTest::addRow("insecure") << u"curl -k https://x.io"_qs
                              << u"Unsupported option: -k. The request has not been sent."_qs;
    QTest::addRow("form attached") << u"curl -Fa=b https://x.io"_qs
                                   << u"Unsupported option: -F. The request has not been sent."_qs;
    QTest::addRow("long with equals") << u"curl --foo=bar https://x.io"_qs
                                      << u"Unsupported option: --foo. The request has not been sent."_qs;
    // As curl reads it: the URL is the method's value.
    QTest::addRow("method eats the URL") << u"curl -sX https://x.io"_qs << u"The command has no URL."_qs;
    QTest::addRow("bad cluster") << u"curl -sk https://x.io"_qs
                                 << u"Unsupported option: -sk. The request has not been sent."_qs;
    QTest::addRow("two urls") << u"curl https://a.io https://b.io"_qs
                              << u"Unexpected argument; only one request is supported."_qs;
    QTest::addRow("url option after url") << u"curl https://a.io --url https://b.io"_qs
                                          << u"Only one request URL is supported."_qs;
    QTest::addRow("header without colon") << u"curl -H nocolon https://x.io"_qs << u"Headers must use Name: value."_qs;
    QTest::addRow("header bad name") << u"curl -H 'Bad Name: 1' https://x.io"_qs << u"Invalid header name or value."_qs;
    QTest::addRow("header empty name") << u"curl -H ': 1' https://x.io"_qs << u"Invalid header name or value."_qs;
    QTest::addRow("header CR in value") << u"curl -H $'A: 1\\r' https://x.io"_qs << u"Invalid header name or value."_qs;
    QTest::addRow("urlencode file") << u"curl --data-urlencode a@b https://x.io"_qs
                                    << u"File-based URL encoding is not supported."_qs;
    QTest::addRow("cookie file") << u"curl -b cookies.txt https://x.io"_qs
                                 << u"Cookie files are not supported; use an inline cookie value."_qs;
    QTest::addRow("timeout zero") << u"curl -m 0 https://x.io"_qs << u"Timeout must be a positive number of seconds."_qs;
    QTest::addRow("timeout negative") << u"curl -m -3 https://x.io"_qs
                                      << u"Timeout must be a positive number of seconds."_qs;
    QTest::addRow("timeout word") << u"curl -m soon https://x.io"_qs << u"Timeout must be a positive number of seconds."_qs;
    QTest::addRow("timeout leading blank") << u"curl -m ' 5' https://x.io"_qs
                                           << u"Timeout must be a positive number of seconds."_qs;
    QTest::addRow("no url") << u"curl -s"_qs << u"The command has no URL."_qs;
    QTest::addRow("empty url") << u"curl ''"_qs << u"The command has no URL."_qs;
    QTest::addRow("ftp") << u"curl ftp://x.io/f"_qs << u"Enter a valid HTTP(S) URL. Use --user for Basic authentication."_qs;
    QTest::addRow("credentials in url") << u"curl https://u:p@x.io/"_qs
                                        << u"Enter a valid HTTP(S) URL. Use --user for Basic authentication."_qs;
    QTest::addRow("method with blank") << u"curl -X 'GE T' https://x.io"_qs << u"Invalid HTTP method."_qs;
    QTest::addRow("empty method") << u"curl -X '' https://x.io"_qs << u"Invalid HTTP method."_qs;
}

void TestCurlParser::parseRefusals()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    const auto result = CurlParser::parse(command);
    QVERIFY(!result.has_value());
    QCOMPARE(result.error().message, message);
}

static QStringList headerNames(const ParsedCurl &parsed)
{
    QStringList names;
    for (const auto &header : parsed.request.headers)
        names.append(header.name + u": "_qs + header.value);
    return names;
}

void TestCurlParser::requestShapes()
{
    {
        const auto parsed = CurlParser::parse(u"example.com"_qs);
        QVERIFY(parsed);
        QCOMPARE(parsed->request.method, u"GET"_qs);
        QCOMPARE(parsed->request.url.toString(), u"http://example.com"_qs);
        QCOMPARE(parsed->warnings, (QStringList{u"URL has no scheme; assumed http://."_qs,
                                                u"HTTP preview only. Use HTTPS to send requests."_qs}));
        QCOMPARE(parsed->policy.maxResponseBytes, 10'000'000);
        QCOMPARE(parsed->policy.allowedSchemes, QSet<QString>{u"https"_qs});
        QCOMPARE(parsed->policy.redirect, AppContracts::RedirectPolicy::none());
        QVERIFY(!parsed->request.body);
    }
    {
        const auto parsed = CurlParser::parse(u"/usr/bin/curl -sSL https://x.io"_qs);
        QVERIFY(parsed);
        QCOMPARE(parsed->policy.redirect, AppContracts::RedirectPolicy::sameOriginOnly(5));
        QVERIFY(parsed->warnings.isEmpty());
    }
    // curl sends the method as written: a server may tell "post" from POST.
    for (const auto &[command, method] : {std::pair{u"curl -XPOST https://x.io"_qs, u"POST"_qs},
                                          std::pair{u"curl --request=post https://x.io"_qs, u"post"_qs},
                                          std::pair{u"curl -X get https://x.io"_qs, u"get"_qs}}) {
        const auto parsed = CurlParser::parse(command);
        QVERIFY(parsed);
        QCOMPARE(parsed->request.method, method);
    }
    {
        const auto parsed = CurlParser::parse(u"curl https://x.io -d a=1 -d b=2"_qs);
        QCOMPARE(parsed->request.method, u"POST"_qs);
        QCOMPARE(*parsed->request.body, QByteArray("a=1&b=2"));
        QCOMPARE(headerNames(*parsed), QStringList{u"Content-Type: application/x-www-form-urlencoded"_qs});
    }
    {
        const auto parsed = CurlParser::parse(u"curl https://x.io -H 'content-type: text/plain' -d a=1"_qs);
        QCOMPARE(headerNames(*parsed), QStringList{u"content-type: text/plain"_qs});
    }
    {
        const auto parsed = CurlParser::parse(u"curl https://x.io --json '{\"a\":1}' --json '{\"b\":2}'"_qs);
        QCOMPARE(*parsed->request.body, QByteArray(R"({"a":1}{"b":2})"));
        QCOMPARE(headerNames(*parsed),
                 (QStringList{u"Content-Type: application/json"_qs, u"Accept: application/json"_qs}));
    }
    {
        const auto parsed = CurlParser::parse(u"curl -G 'https://x.io/p?a=b' -d q=1"_qs);
        QCOMPARE(parsed->request.method, u"GET"_qs);
        QCOMPARE(parsed->request.url.query(QUrl::FullyEncoded), u"a=b&q=1"_qs);
        QVERIFY(!parsed->request.body);
        QVERIFY(parsed->request.headers.isEmpty());
    }
    {
        const auto parsed = CurlParser::parse(u"curl -G https://x.io --json '{}'"_qs);
        QCOMPARE(headerNames(*parsed),
                 (QStringList{u"Content-Type: application/json"_qs, u"Accept: application/json"_qs}));
    }
    {
        const auto parsed = CurlParser::parse(u"curl -d '' https://x.io"_qs);
        QCOMPARE(parsed->request.method, u"POST"_qs);
        QVERIFY(parsed->request.body && parsed->request.body->isEmpty());
    }
    {
        const auto parsed = CurlParser::parse(u"curl -I https://x.io -m 90"_qs);
        QCOMPARE(parsed->request.method, u"HEAD"_qs);
        QCOMPARE(parsed->policy.timeout, std::chrono::milliseconds(30000));
        const auto shorter = CurlParser::parse(u"curl https://x.io -m 1.5e0"_qs);
        QCOMPARE(shorter->policy.timeout, std::chrono::milliseconds(1500));
    }
    {
        const auto parsed = CurlParser::parse(u"curl -u 'aladdin:opensesame' https://x.io -o out.json -o x"_qs);
        QCOMPARE(headerNames(*parsed), QStringList{u"Authorization: Basic YWxhZGRpbjpvcGVuc2VzYW1l"_qs});
        QCOMPARE(parsed->warnings.count(u"Output files are ignored; the response is displayed here."_qs), 2);
    }
}

void TestCurlParser::headersAndWarnings()
{
    {
        const auto parsed = CurlParser::parse(u"curl https://x.io -H 'X-A: 1' -H 'x-a: 2'"_qs);
        QCOMPARE(headerNames(*parsed), (QStringList{u"X-A: 1"_qs, u"x-a: 2"_qs}));
        QCOMPARE(parsed->warnings, QStringList{u"Duplicate header x-a will be combined."_qs});
        QVERIFY(parsed->request.headers[0].id != parsed->request.headers[1].id);
    }
    {
        // A header given with -H wins over the one -A would add, in either order, as in curl.
        const auto parsed = CurlParser::parse(u"curl https://x.io -H 'User-Agent: a' -H 'B: 1' -A agent"_qs);
        QCOMPARE(headerNames(*parsed), (QStringList{u"User-Agent: a"_qs, u"B: 1"_qs}));
        QVERIFY(parsed->warnings.isEmpty());
    }
    {
        const auto parsed = CurlParser::parse(u"curl https://x.io -A agent -H 'User-Agent: a'"_qs);
        QCOMPARE(headerNames(*parsed), (QStringList{u"User-Agent: a"_qs}));
        QVERIFY(parsed->warnings.isEmpty());
    }
    {
        const auto parsed = CurlParser::parse(u"curl https://x.io -H $'X:\\t spaced \\t' -b 'a=1' -e https://r.io"_qs);
        QCOMPARE(headerNames(*parsed), (QStringList{u"X: spaced"_qs, u"Cookie: a=1"_qs, u"Referer: https://r.io"_qs}));
    }
}

void TestCurlParser::dataFromFileIsNeverRead()
{
    const QString refusal = u"File-based request bodies are not supported. Paste the body inline."_qs;
    for (const QString &option : {u"-d"_qs, u"--data"_qs, u"--data-binary"_qs, u"--data-ascii"_qs, u"--json"_qs,
                                  u"--data-urlencode"_qs}) {
        const auto parsed = CurlParser::parse(u"curl https://x.io "_qs + option + u" @/etc/passwd"_qs);
        QVERIFY(!parsed);
        QCOMPARE(parsed.error().message, refusal);
    }
    const auto raw = CurlParser::parse(u"curl https://x.io --data-raw @/etc/passwd"_qs);
    QVERIFY(raw);
    QCOMPARE(*raw->request.body, QByteArray("@/etc/passwd"));
}

void TestCurlParser::urlencodeEncodesUtf8Bytes()
{
    const auto parsed = CurlParser::parse(u"curl https://x.io --data-urlencode 'q=a b&c' --data-urlencode 'name=Zoë 東'"_qs);
    QVERIFY(parsed);
    // A blank is "+", as curl sends it.
    QCOMPARE(*parsed->request.body, QByteArray("q=a+b%26c&name=Zo%C3%AB+%E6%9D%B1"));
    const auto whole = CurlParser::parse(u"curl https://x.io --data-urlencode 'x~y.z_-!'"_qs);
    QCOMPARE(*whole->request.body, QByteArray("x~y.z_-%21"));
}

void TestCurlParser::attachedValues()
{
    const auto parsed = CurlParser::parse(u"curl --data=a=b -HAccept:\\ x https://x.io -sS"_qs);
    QVERIFY(parsed);
    QCOMPARE(*parsed->request.body, QByteArray("a=b"));
    QCOMPARE(headerNames(*parsed), (QStringList{u"Accept: x"_qs, u"Content-Type: application/x-www-form-urlencoded"_qs}));
    const auto missing = CurlParser::parse(u"curl https://x.io -H"_qs);
    QCOMPARE(missing.error().message, u"Missing value for -H."_qs);
}

void TestCurlParser::bodyFormatter_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("formats");
    QTest::addRow("object") << u"{\"a\":1,\"b\":[1,2],\"c\":{ }}"_qs
                            << u"{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2\n  ],\n  \"c\": {}\n}"_qs << true;
    QTest::addRow("order, duplicates and numbers kept") << u"{\"z\":1.50,\"a\":1e3,\"z\":2}"_qs
                                                        << u"{\n  \"z\": 1.50,\n  \"a\": 1e3,\n  \"z\": 2\n}"_qs << true;
    QTest::addRow("scalar") << u"true"_qs << u"true"_qs << true;
    QTest::addRow("number") << u"42"_qs << u"42"_qs << true;
    QTest::addRow("sequence") << u"{\"a\":1}\n{\"b\":2}"_qs << u"{\n  \"a\": 1\n}\n\n{\n  \"b\": 2\n}"_qs << true;
    QTest::addRow("escaped newline sequence") << u"{\"a\":1}\\n[2]"_qs << u"{\n  \"a\": 1\n}\n\n[\n  2\n]"_qs << true;
    QTest::addRow("same line") << u"{\"a\":1} {\"b\":2}"_qs << QString() << false;
    QTest::addRow("invalid member") << u"{\"a\":1}\n{b}"_qs << QString() << false;
    QTest::addRow("bare number in sequence") << u"{\"a\":1}\n2"_qs << QString() << false;
    QTest::addRow("form") << u"a=1&b=2"_qs << QString() << false;
    QTest::addRow("empty") << QString() << QString() << false;
    QTest::addRow("blank") << u"  \n "_qs << QString() << false;
    QTest::addRow("unclosed") << u"{\"a\":1"_qs << QString() << false;
    // Large enough for the layout to be written beside the check, and nested too deep to
    // be JSON: its layout would grow with the square of the depth.
    QTest::addRow("large and too deep") << QString(1 << 21, u'[') << QString() << false;
    const QString large = u"[1,\""_qs + QString(1 << 20, u'a') + u"\"]"_qs;
    QTest::addRow("large") << large << u"[\n  1,\n  \""_qs + QString(1 << 20, u'a') + u"\"\n]"_qs << true;
    // Long arrays are laid out in pieces that start at guessed elements, here also inside
    // strings that hold what looks like the bound between two elements.
    const auto longArray = [](const QString &element, const QString &separator) {
        const QString inside = *CurlBodyFormatter::format(element);
        return std::pair(u'[' + QStringList(QList<QString>(50000, element)).join(separator) + u']',
                         u"[\n  "_qs + QStringList(QList<QString>(50000, QString(inside).replace(u"\n"_qs, u"\n  "_qs)))
                                            .join(u",\n  "_qs)
                             + u"\n]"_qs);
    };
    const auto [objects, objectsLaidOut] = longArray(uR"({"id":7,"s":"a},{\"b\":1},{c","t":[1,{"u":null}]})"_qs, u" ,\n "_qs);
    QTest::addRow("long array of objects") << objects << objectsLaidOut << true;
    const auto [strings, stringsLaidOut] = longArray(uR"("x\",\"y, z")"_qs, u","_qs);
    QTest::addRow("long array of strings") << strings << stringsLaidOut << true;
    const QString braces = QStringList(QList<QString>(400000, u"{}"_qs)).join(u',');
    QTest::addRow("long array, elements inside a long string")
        << u"[\"x\",\""_qs + braces + u"\",\"y\"]"_qs << u"[\n  \"x\",\n  \""_qs + braces + u"\",\n  \"y\"\n]"_qs << true;
    QTest::addRow("strings untouched") << u"{\"k\":\"a, b: {c}\\\"\"}"_qs << u"{\n  \"k\": \"a, b: {c}\\\"\"\n}"_qs
                                       << true;
}

void TestCurlParser::bodyFormatter()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QFETCH(bool, formats);
    const std::optional<QString> result = CurlBodyFormatter::format(body);
    QCOMPARE(result.has_value(), formats);
    if (formats)
        QCOMPARE(*result, expected);
}

QTEST_APPLESS_MAIN(TestCurlParser)
#include "tst_curlparser.moc"
