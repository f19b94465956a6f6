/*
 * Checks curl command parsing at three depths: splitting shell text into words, mapping unquoted
 * characters back to their source positions, and building a whole request or a failure. Each test
 * slot with a matching _data slot runs once per row, the row's columns being fetched by name. The
 * word tests call the tokenizer directly, which accepts text that the full parse refuses, such as
 * an unclosed quote. No command is run and no state is shared between rows, so rows can be added
 * or reordered freely.
 */
#include "Engines/Curl/QelCurlParser.h"

#include <QTest>

using namespace DesktopWorkspace;
using Failure = QelCurlParser::Failure;

class TestQelCurlParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failures_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");   // empty: none
        QTest::addColumn<int>("line");        // 0: none
        // Lines and columns count from 1, so 0 is free to mean that no position is expected.
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("quote");   // empty: none
        const QString operatorMessage
            = "Shell operators are not supported. Paste one curl request; quote literal operators in URLs or data.";
        const QString substitution = "Shell substitutions are not supported. Paste one literal curl request.";
        QTest::addRow("unclosed single") << "curl 'https://h.test" << "Unterminated shell quote." << "Unclosed quote"
                                         << 1 << 6 << "'";
        QTest::addRow("unclosed double, line 2") << "curl \\\n  -H \"a: b" << "Unterminated shell quote."
                                                 << "Unclosed quote" << 2 << 6 << "\"";
        // The escaped quote does not close the $'...' piece. The column is that of the $ (6),
        // while the quote reported is the character after it.
        QTest::addRow("unclosed ansi at its $") << "curl $'abc\\'" << "Unterminated shell quote." << "Unclosed quote"
                                                << 1 << 6 << "'";
        QTest::addRow("unquoted &") << "curl https://h.test/?a=1&b=2" << operatorMessage << "Shell operator" << 1 << 25
                                    << "";
        QTest::addRow("pipe") << "curl h | sh" << operatorMessage << "Shell operator" << 1 << 8 << "";
        QTest::addRow("$( in double quotes") << "curl \"$(id)\"" << substitution << "Shell substitution" << 1 << 7 << "";
        QTest::addRow("backquote") << "curl `id`" << substitution << "Shell substitution" << 1 << 6 << "";
        QTest::addRow("double-quoted $HOME") << "curl \"https://h.test/$HOME\""
                                             << "Shell variables are not supported. Paste the literal value."
                                             << "Shell variable" << 1 << 22 << "";
        // CR LF is one line break, and the emoji with its skin tone is one column although it is
        // four UTF-16 units. Hence quote 2, space 3, opening double quote 4; counting units would
        // give 7.
        QTest::addRow("column in characters") << "curl 'é\r\n👍🏽' \"x" << "Unterminated shell quote."
                                              << "Unclosed quote" << 2 << 4 << "\"";
        QTest::addRow("not curl") << "wget https://h.test" << "Command should start with curl" << "" << 0 << 0 << "";
        QTest::addRow("upper-case curl") << "CURL https://h.test" << "Command should start with curl" << "" << 0 << 0
                                         << "";
        QTest::addRow("empty") << "   " << "Command should start with curl" << "" << 0 << 0 << "";
        QTest::addRow("missing value") << "curl https://h.test -o" << "Missing value for -o" << "" << 0 << 0 << "";
        // The message names the option that lacks its value, -X, and not the cluster -sX it was
        // written in.
        QTest::addRow("missing cluster value") << "curl https://h.test -sX" << "Missing value for -X" << "" << 0 << 0
                                               << "";
        QTest::addRow("no URL") << "curl -sS" << "No URL found" << "" << 0 << 0 << "";
    }

    void failures()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, quote);
        const auto parsed = QelCurlParser::parse(command);
        QVERIFY(!parsed);
        const Failure expected{message, title.isEmpty() ? std::nullopt : std::optional(title),
                               line ? std::optional(line) : std::nullopt, line ? std::optional(column) : std::nullopt,
                               quote.isEmpty() ? std::nullopt : std::optional(quote)};
        QCOMPARE(parsed.error(), expected);
    }

    void accepted_data()
    {
        QTest::addColumn<QString>("command");
        // These rows hold the characters that failures() sees refused, here made literal by single
        // quotes or a backslash.
        QTest::addRow("quoted $(") << "curl '$(x)' ";
        QTest::addRow("quoted &") << "curl 'https://h.test/?a=1&b=2'";
        QTest::addRow("backquote in single quotes") << "curl '`id`' u";
        QTest::addRow("escaped ;") << "curl https://h.test/\\;x";
    }

    void accepted()
    {
        QFETCH(QString, command);
        QVERIFY(QelCurlParser::parse(command).has_value());
    }

    void words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::addRow("ansi escapes") << "$'it\\'s\\tok'" << QStringList{"it's\tok"};
        QTest::addRow("ansi unicode") << "$'\\u00e9'" << QStringList{"é"};
        // D800 is half of a surrogate pair and no character by itself: the backslash and the
        // digits go, and the letter u stays.
        QTest::addRow("ansi surrogate") << "$'\\uD800'" << QStringList{"u"};
        // bash passes curl the byte FF, which is no text: the word holds it as U+DCFF.
        QTest::addRow("ansi xFF is a byte") << "$'\\xFF\\x41'" << QStringList{QString(QChar(0xDCFF)) + u'A'};
        QTest::addRow("ansi x without digits") << "$'\\xg'" << QStringList{"xg"};
        // Octal escapes and \a are not decoded, they only lose their backslash, while a double
        // backslash becomes one.
        QTest::addRow("ansi no octal") << "$'\\101\\a\\\\'" << QStringList{"101a\\"};
        QTest::addRow("continuation") << "a \\\nb \\\r\nc" << QStringList{"a", "b", "c"};
        QTest::addRow("backslash before continuation") << "a\\\\\nb" << QStringList{"a b"};
        QTest::addRow("line break separates") << "a\nb" << QStringList{"a", "b"};
        // An empty pair of quotes is still a word, which is what lets "curl ''" further down have
        // an empty URL.
        QTest::addRow("two quotes") << "''" << QStringList{""};
        // The first piece ends at the second quote, since a backslash is literal inside single
        // quotes. The next backslash then escapes a quote, and the last quote opens a piece that
        // runs to the end and adds nothing.
        QTest::addRow("backslashes between single quotes") << "'a\\\\b\\'\\''" << QStringList{"a\\\\b\\'"};
        // bash keeps a backslash before a character that is not special between double quotes.
        QTest::addRow("double-quote escapes") << "\"a\\\"b\\q\"" << QStringList{"a\"b\\q"};
        // bash writes \xHH as bytes: a run of them that is UTF-8 is one character.
        QTest::addRow("ansi UTF-8 bytes") << "$'caf\\xc3\\xa9'" << QStringList{"caf\u00E9"};
        QTest::addRow("adjacent pieces") << "a'b c'\"d\"" << QStringList{"ab cd"};
        // parse() reports this same text as an unterminated quote; the tokenizer returns what it
        // has.
        QTest::addRow("unclosed runs to end") << "'a b" << QStringList{"a b"};
        QTest::addRow("final backslash") << "a\\" << QStringList{"a\\"};
    }

    void words()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(QelCurlParser::tokenize(text), words);
    }

    void unquoteKeepsSources()
    {
        const QString source = "\"a\\\"b\"$'\\x41c'";
        const QelCurlParser::Unquoted unquoted = QelCurlParser::unquote(source);
        QCOMPARE(unquoted.text, "a\"bAc");
        // One half-open range per character of the text: the escaped quote covers 2 to 4 and \x41
        // covers 8 to 12. \x takes two digits at most, so the c after it is a character of its
        // own.
        const QList<std::pair<qsizetype, qsizetype>> sources = {{1, 2}, {2, 4}, {4, 5}, {8, 12}, {12, 13}};
        QCOMPARE(unquoted.sources, sources);
        const QList<QelCurlWord> words = QelCurlParser::tokenizeWords(u" ab  'c d' ");
        // A word's range includes its quotes: "c d" has three characters but spans 5 to 10.
        QCOMPARE(words, (QList<QelCurlWord>{{"ab", 1, 3}, {"c d", 5, 10}}));
    }

    void requests_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QelCurlRequest>("request");
        QelCurlRequest browser;
        browser.method = "POST";
        browser.url = "https://h.test/v";
        browser.headers = {{"accept", "text/plain"}};
        browser.data = {"x=1"};
        browser.dataKinds = {QelCurlData::raw};
        browser.flags = {"--compressed"};
        QTest::addRow("copy as curl")
            << "curl 'https://h.test/v' -H 'accept: text/plain' --data-raw 'x=1' --compressed" << browser;

        QelCurlRequest put;
        put.method = "PUT";
        put.url = "https://h.test";
        // Set only where the command names a method; the POST above follows from the data and
        // leaves it empty.
        put.explicitMethod = "PUT";
        QTest::addRow("-XPUT") << "curl -XPUT https://h.test" << put;
        QTest::addRow("-X PUT") << "curl -X PUT https://h.test" << put;
        QelCurlRequest lowerPut = put; // curl sends the method as written
        lowerPut.method = "put";
        lowerPut.explicitMethod = "put";
        QTest::addRow("--request=put") << "curl --request=put https://h.test" << lowerPut;
        // The cluster is taken apart: X takes the rest, PUT, as its value, and only -s remains a
        // flag.
        QelCurlRequest clustered = put;
        clustered.flags = {"-s"};
        QTest::addRow("-sXPUT") << "curl -sXPUT https://h.test" << clustered;

        QelCurlRequest head;
        head.method = "HEAD";
        head.url = "https://h.test";
        head.flags = {"-sSI"};
        QTest::addRow("-sSI") << "curl -sSI https://h.test" << head;
        // Data does not turn the HEAD of -I into a POST.
        QelCurlRequest headData = head;
        headData.flags = {"-I"};
        headData.data = {"a=1"};
        headData.dataKinds = {QelCurlData::data};
        QTest::addRow("-I with data") << "curl -I -d a=1 https://h.test" << headData;

        QelCurlRequest get;
        get.method = "GET";
        // With -G the data joins the query already there, each piece after an "&", and the
        // request's own data and kinds stay empty.
        get.url = "https://h.test/s?x=0&q=1&r=2";
        get.flags = {"-G"};
        QTest::addRow("-G") << "curl -G -d q=1 -d r=2 https://h.test/s?x=0" << get;

        QelCurlRequest encoded;
        encoded.method = "POST";
        encoded.url = "u";
        // Only the content after the first "=" is encoded. A leading "=" means no name and is
        // dropped, so "=x y" becomes "x+y".
        encoded.data = {"q=a+b%26c", "x+y", "n=%C3%A9"}; // as curl sends them
        encoded.dataKinds = {QelCurlData::urlEncoded, QelCurlData::urlEncoded, QelCurlData::urlEncoded};
        QTest::addRow("--data-urlencode") << "curl u --data-urlencode 'q=a b&c' --data-urlencode '=x y' "
                                             "--data-urlencode n=é"
                                          << encoded;

        QelCurlRequest user;
        user.method = "GET";
        user.url = "u";
        user.userCredential = "ada:pa:ss";
        // curl sends nothing for a header without a colon.
        user.headers = {{"Authorization", "Basic " + QByteArray("ada:pa:ss").toBase64()}, {"A", "b"}};
        user.optionHeaders = {0}; // curl sends them before those of -H
        QTest::addRow("-u and headers") << "curl u -u ada:pa:ss -H 'X-Empty' -H 'A:  b  '" << user;

        QelCurlRequest flagged;
        flagged.method = "GET";
        flagged.url = "https://a.test"; // curl requests every URL in turn: the first is read
        // Both spellings, with a space and with "=", are recorded alike, and a repeated option is
        // kept twice. The 10 must not be read as a URL.
        flagged.flags = {"--max-time 10", "--max-time 10"};
        QTest::addRow("value options and --url")
            << "curl https://a.test --max-time 10 https://c.test --max-time=10 --url https://b.test" << flagged;

        QelCurlRequest added;
        added.method = "POST";
        added.url = "u";
        added.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}, {"User-Agent", "ua"}, {"Cookie", "a=1"},
                         {"Authorization", "Bearer t"}};
        // Indexes into headers: all five come from options other than -H, the first two from
        // --json alone.
        added.optionHeaders = {0, 1, 2, 3, 4};
        added.data = {"{}", "f=@x.png"};
        added.dataKinds = {QelCurlData::json, QelCurlData::form};
        added.isMultipart = true;
        QTest::addRow("added headers")
            << "curl u --json '{}' -A ua -b a=1 --oauth2-bearer t -F f=@x.png" << added;

        // An empty URL is accepted, whereas a command with no URL word at all fails with "No URL
        // found".
        QelCurlRequest empty;
        empty.method = "GET";
        QTest::addRow("empty URL") << "curl ''" << empty;
    }

    void requests()
    {
        QFETCH(QString, command);
        QFETCH(QelCurlRequest, request);
        const auto parsed = QelCurlParser::parse(command);
        // The conditional keeps error() from being read on a parse that succeeded.
        QVERIFY2(parsed, qPrintable(parsed ? QString() : parsed.error().message));
        // The single fields come first so that a failure names the one that differs; the
        // comparison of the whole request then covers the rest, such as dataKinds, optionHeaders
        // and explicitMethod.
        QCOMPARE(parsed->method, request.method);
        QCOMPARE(parsed->url, request.url);
        QCOMPARE(parsed->headers, request.headers);
        QCOMPARE(parsed->data, request.data);
        QCOMPARE(parsed->flags, request.flags);
        QCOMPARE(*parsed, request);
    }
};

QTEST_GUILESS_MAIN(TestQelCurlParser)
#include "tst_QelCurlParser.moc"
