/*
 * Checks how QelAIEngine turns raw source texts into parsed sources. parseSources gives each text
 * a share of a common character budget, works out its kind, validates it, and masks sensitive
 * values in texts and settings. validateSource and errorDiagnostic are also called directly, which
 * lets the tables cover the result and the exact sentence for many kinds without budget or kind
 * detection in between. Kinds whose checks come from a QelAISourceChecks are tested with fake
 * checks and again with none. The validation values tell apart empty, parsed, limited, invalid and
 * excerpt, and most tests turn on that distinction.
 */
#include "Engines/AI/QelAIEngineSources.h"

#include <QFile>
#include <QTest>

using namespace DesktopWorkspace;
using Role = QelAISource::Role;
using Validation = QelAIParsedSource::Validation;
using Settings = QMap<QString, QString>;

namespace {

// Reads a certificate from the source tree, whose root comes from the QUILLBOX_SOURCE_DIR macro.
// The macro has to be a string literal, since it is joined to the path at compile time.
QString fixture(const char *name)
{
    QFile file(QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/Engines/Security/data/certificates/")
               + QString::fromLatin1(name));
    // qFatal ends the whole run. Returning an empty text instead would make a missing file look
    // like a parsing failure in the test that asked for it.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return QString::fromUtf8(file.readAll());
}

// Runs one text through the full parseSources path. value(0) returns a default-made source if the
// list is empty, so the caller's comparison fails instead of the program crashing.
QelAIParsedSource prepareOne(const QString &kind, const QString &text, const Settings &settings = {}, Role role = Role::input)
{
    return QelAIEngine::parseSources(kind, {{role, text}}, settings).sources.value(0);
}

// The real checks' stand-ins for the kinds whose parsers live with the tools.
QelAISourceChecks fakeToolChecks()
{
    // Works on a copy of the installed checks, so the replacements below don't reach the tests
    // that use the installed ones.
    QelAISourceChecks checks = *QelAISourceChecks::installed();
    // Counts lines as entries: "a\nb" has one line break and gives 2, the number the "logs" row
    // expects in its sentence.
    checks.logEntries = [](const QString &text) { return text.count(u'\n') + 1; };
    // A number is found if the first character is a digit, so "12 MB" gives a value and "MB" gives
    // none. The value is always 1, as the tests look only at whether there is one. front() needs a
    // text that isn't empty, which both unit rows supply.
    checks.unitNumber = [](QStringView text) -> std::optional<double> {
        return text.front().isDigit() ? std::optional<double>(1) : std::nullopt;
    };
    const auto failsOn = [](QStringView text) -> std::optional<QString> {
        return text.contains(u"bad") ? std::optional<QString>(u"Bad text on line 3"_qs) : std::nullopt;
    };
    checks.rawHTTPError = failsOn;
    checks.cidrError = failsOn;
    checks.graphQLError = failsOn;
    return checks;
}

// The sentence used when an error message has no usable line number; with one, "(line N)" stands
// before the full stop.
const QString unparsed = u"Input could not be parsed for the selected format. Ask for missing or corrected input."_qs;

} // namespace

class TestQelAIEngineSources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The budget is 6,000 characters divided evenly among the sources, rounded down. Seven sources
    // get 6000 / 7 = 857 each, which uses 5,999. Both edges are covered: 6,000 and 857 stay whole,
    // while 6,001 and 1,000 are cut.
    void budgets_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("truncated");
        QTest::addRow("6,000 whole") << 1 << 6000 << 6000 << false;
        QTest::addRow("6,001 cut") << 1 << 6001 << 6000 << true;
        QTest::addRow("two of 4,000") << 2 << 4000 << 3000 << true;
        QTest::addRow("seven share 857") << 7 << 1000 << 857 << true;
        QTest::addRow("seven of 857") << 7 << 857 << 857 << false;
    }
    // The two brackets count towards the length, hence length - 2 digits between them; the
    // finished text has exactly the length in the row.
    void budgets()
    {
        QFETCH(int, count);
        QFETCH(int, length);
        QFETCH(int, kept);
        QFETCH(bool, truncated);
        // A JSON array of digits, so that the whole text would be valid.
        QString text = u"["_qs + QString(length - 2, u'1') + u"]"_qs;
        const QList<QelAISource> sources(count, QelAISource{Role::input, text});
        // A cut array has lost its closing bracket and would fail as JSON. The expected excerpt
        // result shows that a cut text isn't reported as invalid input, since the fault would come
        // from the cut.
        const auto prepared = QelAIEngine::parseSources(u"JSON", sources, {});
        QCOMPARE(prepared.sources.size(), count);
        for (const QelAIParsedSource &source : prepared.sources) {
            QCOMPARE(source.content.size(), kept);
            QCOMPARE(source.truncated, truncated);
            QCOMPARE(source.validation, truncated ? Validation::excerpt : Validation::parsed);
            QCOMPARE(source.diagnostic, truncated ? u"Only an excerpt was inspected; full input validity is unknown."_qs
                                                  : u"JSON syntax parsed."_qs);
        }
        // Cutting a source to its share sets truncated but not redacted, which is kept for removed
        // or masked values and shortened settings.
        QVERIFY(!prepared.privacy.redacted);
    }

    void cutNeverSplitsACharacter()
    {
        // "e" and a combining acute accent are one character of two units.
        const QString text = u"e\u0301"_qs.repeated(6001);
        // The text has 6,001 characters in 12,002 units. The budget counts characters, so 6,000 of
        // them stay, and size(), which counts units, gives 12,000.
        const QelAIParsedSource source = prepareOne(u"Text"_qs, text);
        QVERIFY(source.truncated);
        QCOMPARE(source.content.size(), 12000);
        QVERIFY(source.content.endsWith(u"e\u0301"));
    }

    // An empty diagnostic in a row means that checks() compares just the opening words of the
    // sentence, leaving open whether a line number follows.
    void checks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<Validation>("validation");
        QTest::addColumn<QString>("diagnostic");
        const Settings none;
        // Text made up of spaces, tabs and line breaks counts as empty before the JSON parser
        // could call it invalid, so the user is asked for data and not for a correction.
        QTest::addRow("blank") << u"JSON"_qs << u" \n\t\r\n"_qs << none << Validation::empty
                               << u"No input supplied; ask for the required data."_qs;
        QTest::addRow("json") << u"JSON"_qs << u"{\"a\": 1}"_qs << none << Validation::parsed << u"JSON syntax parsed."_qs;
        // The colon is missing after "c", which is on the fourth line, counted from 1 with the
        // opening brace as the first.
        QTest::addRow("json line 4") << u"JSON"_qs << u"{\n\"a\": 1,\n\"b\": 2,\n\"c\" 3\n}"_qs << none << Validation::invalid
                                     << u"Input could not be parsed for the selected format (line 4). Ask for missing or corrected input."_qs;
        QTest::addRow("jwt") << u"JWT"_qs << u"{\"header\":{},\"claims\":{}}"_qs << none << Validation::parsed
                             << u"Decoded fields parsed; signature is not verified."_qs;
        // The JWT kind expects decoded fields as JSON, not a token. A plain sentence saying that
        // decoding failed therefore counts as invalid.
        QTest::addRow("jwt text") << u"JWT"_qs << u"JWT could not be decoded. No token, signature or key supplied."_qs << none
                                  << Validation::invalid << unparsed;
        QTest::addRow("yaml") << u"YAML"_qs << u"a: 1\nb: [1, 2]"_qs << none << Validation::parsed
                              << u"Document syntax parsed; application schema is not validated."_qs;
        // A stream of several documents is accepted. The next row has its unclosed bracket in the
        // second document, so reading the first one alone would wrongly pass it.
        QTest::addRow("yaml stream") << u"YAML"_qs << u"a: 1\n---\nb: [1, 2]\n"_qs << none << Validation::parsed
                                     << u"Document syntax parsed; application schema is not validated."_qs;
        QTest::addRow("yaml broken") << u"YAML"_qs << u"a: 1\n---\nb: [1, 2\n"_qs << none << Validation::invalid << QString();
        QTest::addRow("toml broken") << u"TOML"_qs << u"a = = 1"_qs << none << Validation::invalid << QString();
        QTest::addRow("xml") << u"XML"_qs << u"<a><b/></a>"_qs << none << Validation::parsed
                             << u"Document syntax parsed; application schema is not validated."_qs;
        // The document is YAML, and an empty "paths" is enough. The next row is sound YAML without
        // that key and fails, so this kind asks for more than syntax.
        QTest::addRow("openapi") << u"OpenAPI"_qs << u"openapi: 3.1.0\npaths: {}\n"_qs << none << Validation::parsed
                                 << u"API document parsed; external references and contract validity are not verified."_qs;
        QTest::addRow("openapi without paths") << u"OpenAPI"_qs << u"openapi: 3.1.0\ninfo:\n  title: x\n"_qs << none
                                               << Validation::invalid
                                               << u"Missing API version or paths; full OpenAPI validation was not performed."_qs;
        QTest::addRow("curl") << u"cURL"_qs << u"curl https://example.com"_qs << none << Validation::parsed
                              << u"Request parsed without execution."_qs;
        QTest::addRow("curl open quote") << u"cURL"_qs << u"curl 'https://example.com"_qs << none << Validation::invalid
                                         << QString();
        // Limited marks text that was looked at without being proved valid, so SQL doesn't get
        // parsed even when it is well formed.
        QTest::addRow("sql") << u"SQL"_qs << u"select 1"_qs << none << Validation::limited
                             << u"SQL tokenized only; grammar, schema and execution plan are not verified."_qs;
        QTest::addRow("regex unclosed group") << u"Regex"_qs << u"(a"_qs << none << Validation::invalid
                                              << u"Regex syntax or flags could not be compiled."_qs;
        // The pattern is sound and "q" is the one fault, so flags are validated along with the
        // pattern and either can make the source invalid.
        QTest::addRow("regex unknown flag") << u"Regex"_qs << u"a+"_qs << Settings{{u"flags"_qs, u"gq"_qs}}
                                            << Validation::invalid << u"Regex syntax or flags could not be compiled."_qs;
        QTest::addRow("regex no flags") << u"Regex"_qs << u"^a+(?<n>b)$"_qs << none << Validation::parsed
                                        << u"ECMAScript regex compiled; no matching or ReDoS measurement performed."_qs;
        QTest::addRow("regex flags") << u"Regex"_qs << u"a"_qs << Settings{{u"flags"_qs, u"gimsuy"_qs}} << Validation::parsed
                                     << u"ECMAScript regex compiled; no matching or ReDoS measurement performed."_qs;
        QTest::addRow("url") << u"URL"_qs << u"https://example.com/a?b=1"_qs << none << Validation::parsed
                             << u"URL components parsed; no destination or redirect fetched."_qs;
        // A host and path alone don't pass: the scheme is required, and none is assumed.
        QTest::addRow("url without scheme") << u"URL"_qs << u"example.com/a"_qs << none << Validation::invalid
                                            << u"URL could not be parsed with a scheme."_qs;
        // The header is there but the END line isn't. The diagnostic is the general sentence
        // without a line number.
        QTest::addRow("broken certificate") << u"Certificate"_qs << u"-----BEGIN CERTIFICATE-----\nMIIB"_qs << none
                                            << Validation::invalid << unparsed;
        QTest::addRow("date") << u"Date & Time"_qs << u"1700000000"_qs << Settings{{u"mode"_qs, u"Timestamp"_qs}}
                              << Validation::parsed << u"Date parsed using the app's date rules."_qs;
        QTest::addRow("no date") << u"Date & Time"_qs << u"soon"_qs << none << Validation::invalid
                                 << u"Date input could not be parsed; locale or timestamp units may be ambiguous."_qs;
        // The "mode" setting picks the cron parser within "Date & Time". The next row uses the
        // kind "Cron", which needs no setting, and fails with three fields in place of five.
        QTest::addRow("cron") << u"Date & Time"_qs << u"*/5 * * * *"_qs << Settings{{u"mode"_qs, u"Cron"_qs}}
                              << Validation::parsed << u"Five-field cron parsed; timezone is supplied separately."_qs;
        QTest::addRow("cron kind broken") << u"Cron"_qs << u"* * *"_qs << none << Validation::invalid << unparsed;
        QTest::addRow("color") << u"Color"_qs << u"#ff0000"_qs << none << Validation::parsed << u"CSS color parsed."_qs;
        QTest::addRow("no color") << u"Color"_qs << u"reddish"_qs << none << Validation::invalid
                                  << u"Color syntax could not be parsed."_qs;
        // Comment lines are skipped and one assignment is enough. The next row holds nothing but
        // comments, so it has text and is still invalid, not empty.
        QTest::addRow("env") << u".env"_qs << u"# c\nAPI_KEY=secret\n"_qs << none << Validation::parsed
                             << u"Environment assignments inspected; values remain hidden and are never expanded."_qs;
        QTest::addRow("env comments only") << u".env"_qs << u"# one\n# two"_qs << none << Validation::invalid
                                           << u"No environment assignments found."_qs;
        // "ff" isn't a decimal number; the category setting selects this answer in place of the
        // one for a numeric unit value.
        QTest::addRow("number base") << u"Units"_qs << u"ff"_qs << Settings{{u"category"_qs, u"Number base"_qs}}
                                     << Validation::limited
                                     << u"Number-base input supplied; bit width and signed interpretation require review."_qs;
        QTest::addRow("manifest") << u"Kubernetes YAML Inspector"_qs << u"kind: Pod\n"_qs << none << Validation::parsed
                                  << u"Manifest YAML syntax parsed; cluster and runtime state are unknown."_qs;
        // Like plain YAML, a manifest may hold several documents divided by "---".
        QTest::addRow("manifests") << u"Kubernetes YAML Inspector"_qs << u"kind: Namespace\n---\nkind: Pod\n"_qs << none
                                   << Validation::parsed << u"Manifest YAML syntax parsed; cluster and runtime state are unknown."_qs;
        QTest::addRow("schema tool") << u"JSON Schema Validator"_qs << u"{}"_qs << none << Validation::parsed
                                     << u"JSON input parsed; expression or schema results require the supplied secondary context."_qs;
        // Crypto and Generators receive a description of the settings, not data to parse, so the
        // best result is limited.
        QTest::addRow("crypto") << u"Crypto"_qs << u"Mode: Hash"_qs << none << Validation::limited
                                << u"Configuration only; sensitive inputs and generated values are omitted."_qs;
        QTest::addRow("generators") << u"Generators"_qs << u"Generator: UUID"_qs << none << Validation::limited
                                    << u"Configuration only; sensitive inputs and generated values are omitted."_qs;
        // Encoding accepts any text, so there is nothing to validate. The same text in the next
        // row is checked because the mode is "Decode" and a format is named.
        QTest::addRow("encode") << u"Encoding"_qs << u"aGk="_qs << Settings{{u"mode"_qs, u"Encode"_qs}} << Validation::limited
                                << u"Encoding settings supplied; destination semantics require review."_qs;
        QTest::addRow("decode base64") << u"Encoding"_qs << u"aGk="_qs
                                       << Settings{{u"mode"_qs, u"Decode"_qs}, {u"format"_qs, u"Base64"_qs}}
                                       << Validation::parsed
                                       << u"Base64 input decoded locally; decoded data is not sent separately."_qs;
        // "%" is outside the Base64URL alphabet, so no part of this input can be decoded. The
        // diagnostic says Base64 for both variants.
        QTest::addRow("decode base64url broken") << u"Encoding"_qs << u"%%%"_qs
                                                 << Settings{{u"mode"_qs, u"Decode"_qs}, {u"format"_qs, u"Base64URL"_qs}}
                                                 << Validation::invalid << u"Base64 input could not be decoded."_qs;
        // After C++ escaping the text is four characters: a, a backslash, n and b. That is an
        // escaped line break, which the JSON string format can decode.
        QTest::addRow("decode json string") << u"Encoding"_qs << u"a\\nb"_qs
                                            << Settings{{u"mode"_qs, u"Decode"_qs}, {u"format"_qs, u"JSON string"_qs}}
                                            << Validation::parsed << u"Escaped input decoded locally."_qs;
        // Text and format equal those of the row above; the mode alone differs. "Unescape" doesn't
        // select the decoding check, so the result falls back to limited.
        QTest::addRow("page unescape is limited") << u"Encoding"_qs << u"a\\nb"_qs
                                                  << Settings{{u"mode"_qs, u"Unescape"_qs}, {u"format"_qs, u"JSON string"_qs}}
                                                  << Validation::limited
                                                  << u"Encoding settings supplied; destination semantics require review."_qs;
        // A kind with no check of its own is still accepted, but gets limited so that it doesn't
        // pass for validated.
        QTest::addRow("other kind") << u"Markdown Preview"_qs << u"# Title"_qs << none << Validation::limited
                                    << u"Text inspected without a format-specific validator."_qs;
    }
    void checks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(Settings, settings);
        QFETCH(Validation, validation);
        QFETCH(QString, diagnostic);
        // Called without a checks argument, unlike in toolChecks(), so these rows run on the
        // default ones.
        const QelAIEngine::Check check = QelAIEngine::validateSource(text, kind, settings);
        QCOMPARE(check.validation, validation);
        // Comparing the start covers both forms of the sentence, with and without "(line N)".
        if (diagnostic.isEmpty())
            QVERIFY2(check.diagnostic.startsWith(u"Input could not be parsed for the selected format"),
                     qPrintable(check.diagnostic));
        else
            QCOMPARE(check.diagnostic, diagnostic);
    }

    // Each row must give one result with the fake checks and limited without them, so rows whose
    // first result is parsed or invalid show that the check decides.
    void toolChecks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Validation>("validation");
        QTest::addColumn<QString>("diagnostic");
        QTest::addRow("logs") << u"Logs"_qs << u"a\nb"_qs << Validation::parsed
                              << u"Parsed 2 log entries; correlations remain hypotheses."_qs;
        QTest::addRow("units") << u"Units"_qs << u"12 MB"_qs << Validation::parsed
                               << u"Numeric value parsed; unit settings are supplied separately."_qs;
        QTest::addRow("no units") << u"Units"_qs << u"MB"_qs << Validation::invalid << u"No numeric unit value found."_qs;
        QTest::addRow("http") << u"HTTP Request / Response Inspector"_qs << u"GET / HTTP/1.1"_qs << Validation::parsed
                              << u"Imported HTTP message parsed without sending requests."_qs;
        QTest::addRow("http error names a line") << u"HTTP Request / Response Inspector"_qs << u"bad"_qs << Validation::invalid
                                                 << u"Input could not be parsed for the selected format (line 3). Ask for missing or corrected input."_qs;
        QTest::addRow("cidr") << u"IP & CIDR Calculator"_qs << u"10.0.0.0/8"_qs << Validation::parsed
                              << u"IP address and prefix parsed; reachability is unknown."_qs;
        // Even a check that finds no error gives limited here, because tokens and delimiters say
        // nothing about a valid schema.
        QTest::addRow("graphql") << u"GraphQL Inspector"_qs << u"{ a }"_qs << Validation::limited
                                 << u"GraphQL tokens and delimiters inspected; executable schema validity is unknown."_qs;
    }
    void toolChecks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(Validation, validation);
        QFETCH(QString, diagnostic);
        const QelAIEngine::Check check = QelAIEngine::validateSource(text, kind, {}, fakeToolChecks());
        QCOMPARE(check.validation, validation);
        QCOMPARE(check.diagnostic, diagnostic);
        // Without the tool's check the kind has none.
        QelAISourceChecks bare;
        // A check that isn't set must be skipped, not called. "bad" and "MB", invalid above, are
        // limited here since nothing has examined them.
        QCOMPARE(QelAIEngine::validateSource(text, kind, {}, bare).validation, Validation::limited);
    }

    void errorDiagnostic_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("diagnostic");
        QTest::addRow("Line:") << u"Bad indent Line: 12 here"_qs
                               << u"Input could not be parsed for the selected format (line 12). Ask for missing or corrected input."_qs;
        QTest::addRow("first match") << u"line 2, then line 9"_qs
                                     << u"Input could not be parsed for the selected format (line 2). Ask for missing or corrected input."_qs;
        // Twenty nines don't fit in a 64-bit integer, so the conversion fails and the sentence
        // leaves the line out rather than showing a wrong number.
        QTest::addRow("too long a number") << u"line 99999999999999999999"_qs << unparsed;
        QTest::addRow("none") << u"unexpected end"_qs << unparsed;
    }
    void errorDiagnostic()
    {
        QFETCH(QString, message);
        QFETCH(QString, diagnostic);
        QCOMPARE(QelAIEngine::errorDiagnostic(message), diagnostic);
    }

    // An empty side of a comparison is a real value, for instance when all the text was added. It
    // keeps the empty validation but gets its own sentence, not the request for missing input.
    void diffEmptySide()
    {
        const auto prepared = QelAIEngine::parseSources(u"Diff", {{Role::before, QString()}, {Role::after, u"x"_qs}}, {});
        QCOMPARE(prepared.sources[0].validation, Validation::empty);
        QCOMPARE(prepared.sources[0].diagnostic,
                 u"Empty side supplied; compare it as valid empty text for additions or removals."_qs);
        // The sides don't inherit "Diff" as their kind; each gets the kind of its own text.
        QCOMPARE(prepared.sources[1].kind, u"Text"_qs);
        QCOMPARE(prepared.sources[1].role, Role::after);
    }

    // The kind of a source can come from a setting, from its role or from its text. Several rows
    // use a text that doesn't fit the expected kind, which shows that the setting or role decided.
    void kindHints_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Role>("role");
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("input format") << u"YAML"_qs << Role::input << Settings{{u"input_format"_qs, u"JSON"_qs}} << u"{}"_qs
                                      << u"JSON"_qs;
        // "a" isn't JSON, so the role decides here. The same role and text under "GraphQL
        // Inspector" in the next row give "Text", so the role counts together with the tool.
        QTest::addRow("schema of the validator") << u"JSON Schema Validator"_qs << Role::schema << Settings{} << u"a"_qs
                                                 << u"JSON"_qs;
        QTest::addRow("schema elsewhere is text") << u"GraphQL Inspector"_qs << Role::schema << Settings{} << u"a"_qs
                                                  << u"Text"_qs;
        QTest::addRow("variables") << u"GraphQL Inspector"_qs << Role::variables << Settings{} << u"a"_qs << u"JSON"_qs;
        // The sample isn't treated as a regex because the tool is one: "curl x" is recognised from
        // its text and comes back as cURL.
        QTest::addRow("sample is text") << u"Regex"_qs << Role::sample << Settings{} << u"curl x"_qs << u"cURL"_qs;
        // The source_format setting wins although "{}" would also read as JSON. Without it, as in
        // the next row, the kind is detected from the text.
        QTest::addRow("converter setting") << u"Data Converter"_qs << Role::input
                                           << Settings{{u"source_format"_qs, u"TOML"_qs}} << u"{}"_qs << u"TOML"_qs;
        QTest::addRow("converter detects") << u"Data Converter"_qs << Role::input << Settings{} << u"{\"a\":1}"_qs
                                           << u"JSON"_qs;
        // The leading EXPLAIN turns plain SQL into the separate kind "SQL EXPLAIN".
        QTest::addRow("sql plan") << u"SQL"_qs << Role::input << Settings{} << u"EXPLAIN select 1"_qs << u"SQL EXPLAIN"_qs;
    }
    void kindHints()
    {
        QFETCH(QString, kind);
        QFETCH(Role, role);
        QFETCH(Settings, settings);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(prepareOne(kind, text, settings, role).kind, expected);
    }

    void certificateSummaryIsTheContent()
    {
        const QelAIParsedSource parsed = prepareOne(u"Certificate"_qs, fixture("p256.pem"));
        // A certificate that parses has its PEM text replaced by a readable summary, so the
        // encoded block doesn't reach the content.
        QCOMPARE(parsed.validation, Validation::parsed);
        QVERIFY2(parsed.content.startsWith(u"Certificate 1:\nSubject: "), qPrintable(parsed.content));
        QVERIFY(!parsed.content.contains(u"BEGIN CERTIFICATE"));

        const QString broken = u"-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----"_qs;
        // The kind given is "Text"; the PEM header alone makes it a certificate. As the body can't
        // be parsed there is no summary, and the original text stays so that it can still be
        // inspected.
        const QelAIParsedSource kept = prepareOne(u"Text"_qs, broken);
        QCOMPARE(kept.kind, u"Certificate"_qs);
        QCOMPARE(kept.validation, Validation::invalid);
        QCOMPARE(kept.content, broken);
    }

    void privacy()
    {
        const QStringList notes{u"Sensitive values are masked before preview and inference."_qs,
                                u"Keys, crypto plaintext and generated credentials are excluded by tool adapters."_qs};
        // 7,000 characters go over the budget, yet redacted stays false. The notes are present
        // even though nothing was masked, as they describe the general rules and not this input.
        const auto plain = QelAIEngine::parseSources(u"Text", {{Role::input, QString(7000, u'a')}}, {{u"mode"_qs, u"x"_qs}});
        QVERIFY(!plain.privacy.redacted);
        QCOMPARE(plain.privacy.notes, notes);
        QCOMPARE(plain.metadata, (Settings{{u"mode"_qs, u"x"_qs}}));

        // A setting is cut at 1,000 characters and, unlike a cut source, marks the result as
        // redacted. Metadata has no truncated flag of its own in these tests to report the loss.
        const auto longSetting = QelAIEngine::parseSources(u"Text", {{Role::input, u"a"_qs}},
                                                           {{u"query"_qs, QString(1500, u'q')}});
        QVERIFY(longSetting.privacy.redacted);
        QCOMPARE(longSetting.metadata.value(u"query"_qs), QString(1000, u'q'));

        // Masking happens before the content is stored, so a caller of parseSources gets the
        // masked text and has to check the redacted flag to know of it.
        const auto secret = QelAIEngine::parseSources(u"JSON", {{Role::input, u"{\"password\": \"hunter2\"}"_qs}}, {});
        QVERIFY(secret.privacy.redacted);
        QVERIFY(!secret.sources[0].content.contains(u"hunter2"));

        // Settings are masked like sources. The check covers the end of the value, so it leaves
        // open whether a short beginning stays visible.
        const auto secretSetting = QelAIEngine::parseSources(u"Text", {{Role::input, u"a"_qs}},
                                                             {{u"api_key"_qs, u"sk-live-123456789"_qs}});
        QVERIFY(secretSetting.privacy.redacted);
        QVERIFY(!secretSetting.metadata.value(u"api_key"_qs).contains(u"123456789"));
    }

    void sourceJson()
    {
        // The values go in by position: role, kind, content, validation, diagnostic, truncated. A
        // change in the order of the fields has to be followed here.
        const QelAIParsedSource source{Role::after, u"JSON"_qs, u"{}"_qs, Validation::excerpt, u"d"_qs, true};
        const QJsonObject json = source.toJson();
        // QJsonObject returns its keys sorted, so this fixes which six keys exist and not the
        // order they were added in. Role and validation are stored as names, so renaming one
        // breaks JSON saved earlier.
        QCOMPARE(json.keys(), (QStringList{u"content"_qs, u"diagnostic"_qs, u"kind"_qs, u"role"_qs, u"truncated"_qs,
                                           u"validation"_qs}));
        QCOMPARE(json.value(u"role"_qs).toString(), u"after"_qs);
        QCOMPARE(json.value(u"validation"_qs).toString(), u"excerpt"_qs);
        QCOMPARE(QelAIParsedSource::fromJson(json), std::optional(source));
        QJsonObject missing = json;
        missing.remove(u"diagnostic"_qs);
        // Reading is all or nothing: a missing key or an unknown validation name gives nullopt,
        // not a source with a default filled in.
        QCOMPARE(QelAIParsedSource::fromJson(missing), std::nullopt);
        QJsonObject unknown = json;
        unknown.insert(u"validation"_qs, u"checked"_qs);
        QCOMPARE(QelAIParsedSource::fromJson(unknown), std::nullopt);
    }

    void manySourcesGetNoBudget()
    {
        // With 6,001 sources the share is 6000 / 6001, which rounds down to 0. Every source stays
        // in the list so positions still match the input, but its text is gone. The result is
        // excerpt and not empty, because the input did have text.
        const QList<QelAISource> sources(6001, QelAISource{Role::input, u"x"_qs});
        const auto prepared = QelAIEngine::parseSources(u"Text", sources, {});
        QCOMPARE(prepared.sources.size(), 6001);
        QVERIFY(prepared.sources.front().content.isEmpty());
        QCOMPARE(prepared.sources.front().validation, Validation::excerpt);
    }
};

QTEST_GUILESS_MAIN(TestQelAIEngineSources)
#include "tst_QelAIEngineSources.moc"
