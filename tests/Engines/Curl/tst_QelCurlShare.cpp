/*
 * Checks how secrets in a curl command are found, named and replaced. A command string is parsed
 * with buildCurlParsed, the result goes with the same string to detectSecrets, and the findings go
 * to redact, which cuts the command into kept and replaced segments. The tests flatten findings
 * and segments into strings, so a failed comparison shows the whole result. Tables feed the
 * detection, naming and redaction tests, while escapes, empty input and quote tracking are checked
 * directly.
 */
#include "Engines/Curl/QelCurlShare.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelCurlShare;

namespace {

// label|severity|literal|variable per finding
QStringList findings(const QString &command)
{
    // Ids must run 0, 1, 2 in list order; a gap adds a "bad id" entry, which no expected list
    // holds, so the row fails.
    QStringList out;
    int id = 0;
    for (const Secret &secret : detectSecrets(command, buildCurlParsed(command, 0, 0))) {
        if (secret.id != id++)
            out.append(QStringLiteral("bad id"));
        // A finding that could not be located in the command text gets a suffix, so rows without
        // it also assert that the secret was placed.
        out.append(QStringList{secret.label, secret.severity == Severity::high ? "high" : "low", secret.literal,
                               secret.variable}
                       .join(u'|')
                   + (secret.placed ? QString() : QStringLiteral(" (unplaced)")));
    }
    return out;
}

// Puts the segments back together as one command, dropping the replaced flags.
QString joined(const QList<Segment> &segments)
{
    QString text;
    for (const Segment &segment : segments)
        text += segment.text;
    return text;
}

} // namespace

// Qt Test runs each private slot as a test and calls it once per row of the slot with the same
// name plus _data.
class TestQelCurlShare : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detection_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("-u password") << "curl u://h -u ann:s3cretpw"
                                     << QStringList{"Basic password|high|s3cretpw|BASIC_PASSWORD"};
        // Three characters are too few to report, while the eight in the row above are enough.
        QTest::addRow("-u short password") << "curl u://h -u ann:abc" << QStringList{};
        QTest::addRow("-u without colon") << "curl u://h -u annabelle" << QStringList{};
        QTest::addRow("basic by hand") << "curl u://h -H 'Authorization: Basic YW5uOnB3'"
                                       << QStringList{"Basic credentials|high|YW5uOnB3|BASIC_AUTH"};
        QTest::addRow("bearer") << "curl u://h -H 'Authorization: Bearer tok123'"
                                << QStringList{"Bearer token|high|tok123|API_TOKEN"};
        // A token without a scheme is a credential all the same.
        QTest::addRow("one piece") << "curl u://h -H 'Authorization: tok123'"
                                   << QStringList{"Authorization value|high|tok123|AUTHORIZATION"};
        QTest::addRow("cookies") << "curl u://h -b 'a=1; sid=abcdef; flag'"
                                 << QStringList{"Cookie sid|high|abcdef|COOKIE_SID"};
        QTest::addRow("headers") << "curl u://h -H 'X-Request-Id: 12345678' -H 'X-Api-Key: k-123'"
                                 << QStringList{"X-Request-Id|low|12345678|X_REQUEST_ID", "X-Api-Key|high|k-123|X_API_KEY"};
        // The harmless page parameter is skipped, and the token after # belongs to the fragment,
        // not the query.
        QTest::addRow("query stops at #") << "curl 'u://h/?page=2&refresh_token=rt-1234#token=tk-5678'"
                                          << QStringList{"Query refresh_token|high|rt-1234|REFRESH_TOKEN"};
        // "=token=tk-1234" still reads as the name token, "==x" yields nothing, and a secret with
        // an empty value is no finding.
        QTest::addRow("leading = passed over") << "curl 'u://h/?=token=tk-1234&==x&secret='"
                                               << QStringList{"Query token|high|tk-1234|TOKEN"};
        // The name state is not suspicious by itself; here the start of the value makes it a
        // finding.
        QTest::addRow("eyJ value") << "curl 'u://h/?state=eyJhbc'" << QStringList{"Query state|high|eyJhbc|STATE"};
        // Nested objects and arrays are walked in document order; the numeric cvv gives no
        // finding.
        QTest::addRow("json body")
            << "curl u://h -d '{\"user\":{\"phone\":\"5550100\",\"password\":\"hunter22\"},\"items\":[{\"token\":\"t0k3n\"}],\"cvv\":123}'"
            << QStringList{"phone|low|5550100|PHONE", "password|high|hunter22|PASSWORD", "token|high|t0k3n|TOKEN"};
        // One value gives one finding, labelled by the header even though the query comes first in
        // the command.
        QTest::addRow("duplicate value") << "curl 'u://h/?token=same-1' -H 'X-Api-Key: same-1'"
                                         << QStringList{"X-Api-Key|high|same-1|X_API_KEY"};
        // The literal stays percent-encoded, as it stands in the command, so it can be found there
        // again.
        QTest::addRow("url-encoded fields") << "curl u://h -d 'client_secret=cs%2Fxyz&email=a@b.c'"
                                            << QStringList{"client_secret|high|cs%2Fxyz|CLIENT_SECRET",
                                                           "email|low|a@b.c|EMAIL"};
        QTest::addRow("multipart fields") << "curl u://h -F password=pw-9876 -F 'note=x'"
                                          << QStringList{"password|high|pw-9876|PASSWORD"};
        QTest::addRow("escaped value is placed") << "curl u://h -H \"X-Api-Key: ab\\\"cd\""
                                                 << QStringList{"X-Api-Key|high|ab\"cd|X_API_KEY"};
        // An unclosed quote is a parse error and gives an empty list.
        QTest::addRow("error") << "curl 'x" << QStringList{};
    }

    void detection()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, expected);
        QCOMPARE(findings(command), expected);
    }

    void writtenForms()
    {
        // The shell reads these as ab"cd and tAke: a backslash escape in double quotes, and \x41
        // for A in $'...'.
        const QString command = "curl u://h -H \"X-Api-Key: ab\\\"cd\" -H $'X-Auth-Token: t\\x41ke'";
        const QList<Secret> secrets = detectSecrets(command, buildCurlParsed(command, 0, 0));
        QCOMPARE(secrets.size(), 2);
        QCOMPARE(secrets[0].written, "ab\\\"cd");
        QCOMPARE(secrets[1].literal, "tAke");
        QCOMPARE(secrets[1].written, "t\\x41ke");
        const QString safe = joined(redact(command, secrets, true));
        // A variable expands inside double quotes and can stand bare, but not inside $'...', so
        // that string is closed, the variable quoted by itself, and the string reopened.
        QCOMPARE(safe, "curl u://h -H \"X-Api-Key: $X_API_KEY\" -H $'X-Auth-Token: '\"$X_AUTH_TOKEN\"$''");
        QVERIFY(!safe.contains("ab\\\"cd") && !safe.contains("t\\x41ke"));
    }

    void variableNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("variable");
        QTest::addRow("dashes") << "x-api-key" << "X_API_KEY";
        QTest::addRow("plain") << "sid" << "SID";
        QTest::addRow("leading") << "_token" << "TOKEN";
        // Each dot becomes its own underscore; only the leading one in the row above is dropped.
        QTest::addRow("runs kept") << "a..b" << "A__B";
        QTest::addRow("letters beyond ASCII") << "é-x" << "É_X";
    }

    void variableNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, variable);
        QCOMPARE(variableName(name), variable);
    }

    void redaction_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("variables");
        QTest::addColumn<QStringList>("segments"); // replaced ones in [brackets]
        // The quotes that close and reopen the single-quoted string belong to the replaced
        // segment.
        QTest::addRow("single quotes") << "curl u://h -H 'X-Api-Key: k-1234'" << true
                                       << QStringList{"curl u://h -H 'X-Api-Key: ", "['\"$X_API_KEY\"']", "'"};
        QTest::addRow("redacted") << "curl u://h -H 'X-Api-Key: k-1234'" << false
                                  << QStringList{"curl u://h -H 'X-Api-Key: ", "[[REDACTED]]", "'"};
        // Outside quotes the variable brings its own double quotes, which keep the shell from
        // splitting its value.
        QTest::addRow("unquoted") << "curl u://h?token=k-1234" << true
                                  << QStringList{"curl u://h?token=", "[\"$TOKEN\"]"};
        QTest::addRow("double quotes") << "curl \"u://h?token=k-1234\"" << true
                                       << QStringList{"curl \"u://h?token=", "[$TOKEN]", "\""};
        // Every occurrence goes, even the one in the body, which has no telling name.
        QTest::addRow("three times") << "curl 'u://h?token=k-1234' -H 'X-Api-Key: k-1234' -d k-1234" << false
                                     << QStringList{"curl 'u://h?token=", "[[REDACTED]]", "' -H 'X-Api-Key: ",
                                                    "[[REDACTED]]", "' -d ", "[[REDACTED]]"};
        // abcd also begins abcdefgh; replacing the shorter value first would leave efgh readable.
        QTest::addRow("longer wins") << "curl 'u://h?token=abcd&secret=abcdefgh'" << false
                                     << QStringList{"curl 'u://h?token=", "[[REDACTED]]", "&secret=", "[[REDACTED]]",
                                                    "'"};
    }

    void redaction()
    {
        QFETCH(QString, command);
        QFETCH(bool, variables);
        QFETCH(QStringList, segments);
        QStringList actual;
        for (const Segment &segment : redact(command, detectSecrets(command, buildCurlParsed(command, 0, 0)), variables))
            actual.append(segment.replaced ? u'[' + segment.text + u']' : segment.text);
        QCOMPARE(actual, segments);
    }

    void redactionEdges()
    {
        // An empty command gives no segments, not one empty segment; without secrets the whole
        // command is one kept segment.
        QVERIFY(redact(QString(), {}, true).isEmpty());
        QCOMPARE(redact("curl u://h", {}, true), (QList<Segment>{{"curl u://h", false}}));
    }

    void quoteContexts()
    {
        // Each entry is the state before its character: an opening quote counts as outside and a
        // closing one as inside. The escaped quote after c does not end the string, so the last
        // character is still dbl.
        const QList<Quote> context = quoteContext(u"a'b'\"c\\\"\"");
        const QList<Quote> expected = {Quote::none, Quote::none, Quote::single, Quote::single, Quote::none,
                                       Quote::dbl,  Quote::dbl,  Quote::dbl,    Quote::dbl};
        QCOMPARE(context, expected);
    }
};

// Runs without a GUI application. The class is declared in a .cpp file, so its moc output has to
// be included after it.
QTEST_GUILESS_MAIN(TestQelCurlShare)
#include "tst_QelCurlShare.moc"
