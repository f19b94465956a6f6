/*
 * Checks an inspector that reads three kinds of pasted OAuth text: a discovery document or key
 * set, an authorize URL, and a token response. suggestedKind guesses the kind from the text, and
 * inspect takes text and kind and gives a report with a header, rows, checks, a status and a note.
 * Two helpers flatten rows and checks into strings, so a table row can state a whole report and a
 * failure shows readable text. Line and column numbers, copied challenges and token hashes are
 * compared with what python3 computes for the same input.
 */
#include "Engines/Security/QelOAuthInspector.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
namespace O = QelOAuthInspector;
using Tone = QelStatusTone;

// Registers the three types, so that they can be columns in the test tables.
Q_DECLARE_METATYPE(O::Kind)
Q_DECLARE_METATYPE(QelJWTStatus)
Q_DECLARE_METATYPE(QelStatusTone)

namespace {

// "key=value" per row, a "*" before masked and a "!" before warning-coloured values.
QStringList rowTexts(const O::Report &report)
{
    // Both marks can stand before one value, the star first. A masked value still appears in full
    // here, because the flag and not the text says that the screen hides it.
    QStringList texts;
    for (const O::Row &row : report.rows)
        texts.append(row.key + u'=' + (row.secret ? u"*"_s : QString()) + (row.warning ? u"!"_s : QString()) + row.value);
    return texts;
}

QStringList checkTexts(const O::Report &report)
{
    // The check's tone is used as an index, so this list must keep the order of the QelStatusTone
    // values. A value inserted into the enum would shift the words without a compile error.
    static const QStringList marks{u"ok"_s, u"error"_s, u"warning"_s, u"info"_s, u"none"_s};
    QStringList texts;
    for (const O::Check &check : report.checks)
        texts.append(marks[int(check.kind)] + u": "_s + check.text);
    return texts;
}

// For texts that must have a report. A missing one ends the whole run through qFatal, since there
// is no report to hand back to the caller.
O::Report inspected(const QString &text, O::Kind kind)
{
    const std::optional<O::Report> report = O::inspect(text, kind);
    if (!report)
        qFatal("no report");
    return *report;
}

// One sample that trips several rules at once. The userinfo endpoint is on another host, the
// revocation endpoint is a number and not a URL, the scopes hold a stray 3, plain is the only PKCE
// method, and one response type includes token. The tests that share it list the outcome line by
// line, so a change here has to be carried into them.
const QString discovery = u"{\n  \"issuer\": \"https://id.example.com\",\n  \"authorization_endpoint\": \"https://id.example.com/oauth2/authorize\",\n  \"token_endpoint\": \"https://id.example.com/oauth2/token\",\n  \"jwks_uri\": \"https://id.example.com/.well-known/jwks.json\",\n  \"userinfo_endpoint\": \"https://api.example.org/userinfo\",\n  \"revocation_endpoint\": 42,\n  \"scopes_supported\": [\"openid\", \"email\", 3],\n  \"response_types_supported\": [\"code\", \"id_token token\"],\n  \"code_challenge_methods_supported\": [\"plain\"]\n}"_s;

} // namespace

// Most tests here come as a table and a slot that reads it. The two comparisons with Python that
// draw random input build their cases in a loop instead.
class TestQelOAuthInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The guess has to work on text that is still being typed or was cut short, so several rows
    // aren't valid JSON and can only be told apart by the member names in them.
    void suggestedKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<O::Kind>("kind");
        QTest::addRow("token response") << u" {\"access_token\": 1}"_s << O::Kind::tokenResponse;
        QTest::addRow("discovery") << discovery << O::Kind::discovery;
        // A bare key set has no kind of its own and is inspected as a discovery document, which
        // keySets relies on.
        QTest::addRow("key set") << u"{\"keys\": []}"_s << O::Kind::discovery;
        // A URL is normally an authorize URL, as the last row shows, but one with this well-known
        // path points to a discovery document.
        QTest::addRow("discovery URL") << u"https://id.example.com/.well-known/openid-configuration"_s << O::Kind::discovery;
        QTest::addRow("broken token JSON") << u"{\"access_token\": "_s << O::Kind::tokenResponse;
        QTest::addRow("truncated discovery") << u"{\"issuer\": \"https://id.example.com\", \"token_endpoint\": \"htt"_s
                                             << O::Kind::discovery;
        // "id_token" as a response type, not as a member, names no token response.
        QTest::addRow("truncated discovery listing id_token")
            << u"{\"issuer\": \"https://id.example.com\",\n \"response_types_supported\": [\"code\", \"id_token\""_s
            << O::Kind::discovery;
        QTest::addRow("authorize URL") << u"https://id.example.com/authorize?client_id=a"_s << O::Kind::authorizeURL;
    }
    void suggestedKind()
    {
        QFETCH(QString, text);
        QFETCH(O::Kind, kind);
        QCOMPARE(O::suggestedKind(text), kind);
    }

    // White space alone gives no report at all, which a caller must tell apart from a report that
    // says the text can't be read.
    void blankTextHasNoReport()
    {
        QVERIFY(!O::inspect(u" \n\t "_s, O::Kind::discovery));
    }

    // Texts that don't fit the chosen kind. Each gets a status and a note on what to paste or
    // where the reading stopped, and facts only when there is a place to name.
    void unreadableInputs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<O::Kind>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("facts");
        // The only row here with the info tone: the address is sound, but its document has to be
        // pasted because the inspector doesn't fetch.
        QTest::addRow("URL") << u"https://x/.well-known/openid-configuration"_s << O::Kind::discovery
                             << u"URL not fetched"_s << Tone::info << u"Paste the document’s JSON. URLs aren’t fetched."_s << QStringList();
        // The parser's words name the place, at the position node's JSON.parse gives.
        QTest::addRow("broken JSON") << u"{nope"_s << O::Kind::discovery << u"Not valid JSON"_s << Tone::error
                                     << u"The discovery document isn’t valid JSON: expected property name or '}' at line 1, column 2."_s
                                     << QStringList{u"Line 1, column 2"_s};
        // The text is 21 characters long and ends inside a string, so the place given is column
        // 22, just past its end.
        QTest::addRow("cut-off token response") << u"{\"access_token\": \"abc"_s << O::Kind::tokenResponse << u"Not valid JSON"_s
                                                << Tone::error
                                                << u"The token response isn’t valid JSON: unterminated string at line 1, column 22."_s
                                                << QStringList{u"Line 1, column 22"_s};
        // The JSON is valid, but an issuer that is a number doesn't count as one.
        QTest::addRow("numeric issuer") << u"{\"issuer\": 1}"_s << O::Kind::discovery << u"Not a discovery document"_s
                                        << Tone::error << u"A discovery document has an \"issuer\" and its endpoints."_s << QStringList();
        // Three different texts share this note: one without a query, one with only the question
        // mark, and one without a scheme.
        const QString notURL = u"Paste an authorize URL with its query (response_type, client_id, redirect_uri…)."_s;
        QTest::addRow("no query") << u"https://id.example.com/authorize"_s << O::Kind::authorizeURL
                                  << u"Not an authorize URL"_s << Tone::error << notURL << QStringList();
        QTest::addRow("empty query") << u"https://id.example.com/authorize?"_s << O::Kind::authorizeURL
                                     << u"Not an authorize URL"_s << Tone::error << notURL << QStringList();
        QTest::addRow("no scheme") << u"id.example.com/authorize?a=b"_s << O::Kind::authorizeURL
                                   << u"Not an authorize URL"_s << Tone::error << notURL << QStringList();
        // Valid JSON again, but a token response must be an object and not an array.
        QTest::addRow("array response") << u"[1]"_s << O::Kind::tokenResponse << u"Not a token response"_s
                                        << Tone::error << u"Paste the token endpoint’s JSON response."_s << QStringList();
    }
    void unreadableInputs()
    {
        QFETCH(QString, text);
        QFETCH(O::Kind, kind);
        QFETCH(QString, status);
        QFETCH(Tone, tone);
        QFETCH(QString, note);
        QFETCH(QStringList, facts);
        const O::Report report = inspected(text, kind);
        QCOMPARE(report.status.text, status);
        QCOMPARE(report.status.tone, tone);
        QCOMPARE(report.status.facts, facts);
        // The note is optional in the report, so the expected text is wrapped to give both sides
        // the same type. That also makes an absent note differ from an empty one.
        QCOMPARE(report.note, std::optional<QString>(note));
        // A failed reading leaves nothing half done: no rows, checks or header appear beside the
        // note.
        QVERIFY(report.rows.isEmpty() && report.checks.isEmpty() && !report.header);
    }

    void discoveryDocument()
    {
        const O::Report report = inspected(discovery, O::Kind::discovery);
        // The title is the issuer's host alone, without its scheme.
        QCOMPARE(report.header, (std::optional<O::Header>(O::Header{u"id.example.com"_s, std::pair{u"OIDC"_s, O::BadgeKind::ok}})));
        // Endpoints on the issuer's host are cut to their path, while the one on another host
        // keeps its full URL so that the difference shows. The numeric revocation endpoint has no
        // row and the stray 3 is dropped from the scopes.
        QCOMPARE(rowTexts(report), (QStringList{u"Authorize=/oauth2/authorize"_s, u"Token=/oauth2/token"_s,
                                                u"Keys=/.well-known/jwks.json · not fetched"_s,
                                                u"User info=https://api.example.org/userinfo"_s,
                                                u"Scopes=openid, email"_s, u"PKCE=!plain"_s}));
        // The checks are compared as a list, so their order counts along with their wording.
        QCOMPARE(checkTexts(report), (QStringList{u"ok: HTTPS on every endpoint"_s, u"warning: PKCE without S256"_s,
                                                  u"warning: On another host: userinfo_endpoint"_s,
                                                  u"warning: Implicit flow is still allowed"_s}));
        // The second fact counts the three warnings above. Warnings alone leave the document valid
        // and its tone ok.
        QCOMPARE(report.status, (QelJWTStatus{u"Valid discovery document"_s, Tone::ok, {u"4 endpoints"_s, u"3 to review"_s}}));
        QVERIFY(!report.note);
    }

    // Copy Output says what the screen shows: each check with its glyph as text.
    void copyTextMarksEachCheck()
    {
        const O::Report report = inspected(discovery, O::Kind::discovery);
        const QStringList lines = O::reportText(report).split(u'\n');
        // The checks come after this heading and run to the end of the text, so taking the rest of
        // the lines also shows that nothing follows them.
        const qsizetype checks = lines.indexOf(u"Checks:"_s);
        // indexOf gives -1 when the heading isn't there, and 0 would mean that the rows above it
        // were lost.
        QVERIFY(checks > 0);
        QCOMPARE(lines.mid(checks + 1), (QStringList{u"\u2713 HTTPS on every endpoint"_s, u"\u26A0 PKCE without S256"_s,
                                                     u"\u26A0 On another host: userinfo_endpoint"_s,
                                                     u"\u26A0 Implicit flow is still allowed"_s}));
        // The sample has only ok and warning checks, so the marks for error and info are asked for
        // directly.
        QCOMPARE(O::checkMark(QelStatusTone::error), u"\u2717"_s);
        QCOMPARE(O::checkMark(QelStatusTone::info), u"\u2139"_s);
    }

    // A row gives only the members that follow the issuer, and the slot adds the rest of the
    // object. An error check changes the status to "has problems"; warnings don't.
    void discoveryChecks_data()
    {
        QTest::addColumn<QString>("members");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QString>("status");
        // Plain http passes for localhost, but the host still isn't the issuer's, so the two
        // checks answer separately.
        QTest::addRow("http on localhost") << u"\"token_endpoint\": \"http://localhost/t\", \"code_challenge_methods_supported\": [\"S256\"]"_s
                                           << QStringList{u"ok: HTTPS on every endpoint"_s, u"ok: PKCE with S256"_s,
                                                          u"warning: On another host: token_endpoint"_s}
                                           << u"Valid discovery document"_s;
        QTest::addRow("http elsewhere") << u"\"token_endpoint\": \"http://127.0.0.2/t\""_s
                                        << QStringList{u"error: Not HTTPS: token_endpoint"_s,
                                                       u"warning: PKCE methods not advertised"_s,
                                                       u"warning: On another host: token_endpoint"_s}
                                        << u"Discovery document has problems"_s;
        // The three checks that come out when a row has no endpoints and no PKCE methods. Rows
        // that add only response types or signing algorithms append their own check to these.
        const QStringList base{u"ok: HTTPS on every endpoint"_s, u"warning: PKCE methods not advertised"_s,
                               u"ok: Endpoints are on the issuer’s host"_s};
        QTest::addRow("no implicit") << u"\"response_types_supported\": [\"code\"]"_s
                                     << base + QStringList{u"ok: No implicit flow"_s} << u"Valid discovery document"_s;
        // OpenID Connect's implicit flow is response_type id_token; "code id_token" is its hybrid flow.
        QTest::addRow("id_token is implicit") << u"\"response_types_supported\": [\"code\", \"id_token\"]"_s
                                              << base + QStringList{u"warning: Implicit flow is still allowed"_s}
                                              << u"Valid discovery document"_s;
        // A type that joins code and id_token gets the hybrid wording, while id_token alone in the
        // row above gets the implicit one.
        QTest::addRow("hybrid") << u"\"response_types_supported\": [\"code\", \"code id_token\"]"_s
                                << base + QStringList{u"warning: Hybrid flow is still allowed"_s} << u"Valid discovery document"_s;
        // The word token beside code brings the implicit wording, not the hybrid one.
        QTest::addRow("token") << u"\"response_types_supported\": [\"code\", \"code token\"]"_s
                               << base + QStringList{u"warning: Implicit flow is still allowed"_s} << u"Valid discovery document"_s;
        // What RFC 9700 (OAuth security practice) and OpenID Connect Discovery advise against:
        // unsigned tokens, the password grant, and plain PKCE offered beside S256.
        QTest::addRow("alg none, password grant, plain beside S256")
            << u"\"id_token_signing_alg_values_supported\": [\"RS256\", \"none\"], \"grant_types_supported\": "
               "[\"authorization_code\", \"password\"], \"code_challenge_methods_supported\": [\"plain\", \"S256\"]"_s
            << QStringList{u"ok: HTTPS on every endpoint"_s, u"ok: PKCE with S256"_s,
                           u"warning: PKCE also accepts plain, whose challenge is the verifier itself"_s,
                           u"ok: Endpoints are on the issuer’s host"_s,
                           u"error: Unsigned tokens (alg none) offered: id_token_signing_alg_values_supported"_s,
                           u"error: Password grant is allowed: the client sees the user’s password"_s}
            << u"Discovery document has problems"_s;
        // Two lists offer none, and one check names both members in a single line. The id_token
        // list has only RS256 and so isn't named.
        QTest::addRow("alg none for userinfo and request objects")
            << u"\"userinfo_signing_alg_values_supported\": [\"none\"], \"request_object_signing_alg_values_supported\": "
               "[\"none\", \"RS256\"], \"id_token_signing_alg_values_supported\": [\"RS256\"]"_s
            << base + QStringList{u"error: Unsigned tokens (alg none) offered: userinfo_signing_alg_values_supported, "
                                  "request_object_signing_alg_values_supported"_s}
            << u"Discovery document has problems"_s;
    }
    void discoveryChecks()
    {
        QFETCH(QString, members);
        QFETCH(QStringList, checks);
        QFETCH(QString, status);
        // The members are spliced in after the issuer, so a row must be written as the inside of
        // an object, without braces and without a comma at either end.
        const O::Report report = inspected(u"{\"issuer\": \"https://id.example.com\", "_s + members + u'}', O::Kind::discovery);
        QCOMPARE(checkTexts(report), checks);
        QCOMPARE(report.status.text, status);
    }

    // The PKCE row keeps S256's mark but names plain beside it, in the warning colour.
    void pkceRowNamesEveryMethod()
    {
        const O::Report report = inspected(
            u"{\"issuer\": \"https://id.example.com\", \"code_challenge_methods_supported\": [\"plain\", \"S256\"]}"_s,
            O::Kind::discovery);
        // The document lists plain first, yet S256 leads the row, so its order doesn't follow the
        // document. The mark before the value shows that plain's presence is enough to colour the
        // whole row.
        QCOMPARE(rowTexts(report), QStringList{u"PKCE=!S256 ✓, plain"_s});
        // Without endpoints the count is 0 and the document is still reported on. The second fact
        // comes from the one warning about plain.
        QCOMPARE(report.status.facts, (QStringList{u"0 endpoints"_s, u"1 to review"_s}));
    }

    // A discovery document cut short is invalid JSON at the line and column Python's json
    // module names for the same text, never a token response.
    void truncatedDocumentAgreesWithPython_data()
    {
        // The cuts fall after an array element, after a member's value and after a colon. A parser
        // expects something else at each of these places, so the position is tried in several
        // states.
        QTest::addColumn<QString>("text");
        QTest::addRow("cut after an array element")
            << u"{\n  \"issuer\": \"https://id.example.com\",\n  \"response_types_supported\": [\"code\", \"id_token\""_s;
        QTest::addRow("cut after a member") << u"{\n  \"issuer\": \"https://id.example.com\",\n  \"jwks_uri\": \"https://id.example.com/k\""_s;
        QTest::addRow("cut at the end of the input, after a string")
            << u"{\n  \"issuer\": \"https://id.example.com\",\n  \"grant_types_supported\": [\"authorization_code\", \"password\""_s;
        QTest::addRow("cut after a colon") << u"{\"issuer\": \"https://id.example.com\", \"token_endpoint\":"_s;
    }
    void truncatedDocumentAgreesWithPython()
    {
        QFETCH(QString, text);
        QProcess python;
        // The script prints the line and column only when Python refuses the text.
        python.start(u"python3"_s, {u"-c"_s, u"import json, sys\ntry:\n    json.loads(sys.stdin.read())\nexcept "
                                              "json.JSONDecodeError as e:\n    print(e.lineno, e.colno)"_s});
        // Separates a machine without python3, which skips the row, from a script that runs and
        // gives a wrong answer, which fails it.
        if (!python.waitForStarted())
            QSKIP("python3 is not installed");
        python.write(text.toUtf8());
        // The script reads to the end of its input, so it can't answer before the channel is
        // closed.
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished());
        const QStringList place = QString::fromUtf8(python.readAllStandardOutput()).trimmed().split(u' ');
        // If Python accepted the text it would print nothing, which splits into one empty part.
        // The row then fails here, before the second part is read.
        QCOMPARE(place.size(), 2);
        // A cut document must still be recognised for what it is, because the kind decides which
        // words the error note uses.
        QCOMPARE(O::suggestedKind(text), O::Kind::discovery);
        const O::Report report = inspected(text, O::suggestedKind(text));
        QCOMPARE(report.status.text, u"Not valid JSON"_s);
        QCOMPARE(report.status.facts, QStringList{u"Line "_s + place[0] + u", column "_s + place[1]});
        // Only the beginning and the end of the note are compared. The words between them are the
        // parser's own and needn't match Python's.
        QVERIFY2(report.note->startsWith(u"The discovery document isn’t valid JSON: "), qPrintable(*report.note));
        QVERIFY2(report.note->endsWith(u" at line "_s + place[0] + u", column "_s + place[1] + u'.'), qPrintable(*report.note));
    }

    // What the Keys row says after the path depends on the document: "not fetched" when it holds
    // only the address, or the number of keys when they were pasted with it. The badge is OIDC
    // where the scopes include openid and OAUTH in the rows without it.
    void keysRow_data()
    {
        QTest::addColumn<QString>("members");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("badge");
        QTest::addRow("not fetched") << u"\"jwks_uri\": \"https://id.example.com/jwks\", \"scopes_supported\": [\"openid\"]"_s
                                     << u"Keys=/jwks · not fetched"_s << u"OIDC"_s;
        // The entries are plain numbers, so the count here is the array's length and doesn't
        // depend on what a key looks like.
        QTest::addRow("two keys") << u"\"jwks_uri\": \"https://id.example.com/jwks\", \"keys\": [1, 2]"_s
                                  << u"Keys=/jwks · 2 keys"_s << u"OAUTH"_s;
        // An object in place of the array counts as 0 keys, and an address without a path is shown
        // as a single slash.
        QTest::addRow("keys object") << u"\"jwks_uri\": \"https://id.example.com\", \"keys\": {}"_s << u"Keys=/ · 0 keys"_s
                                     << u"OAUTH"_s;
    }
    void keysRow()
    {
        QFETCH(QString, members);
        QFETCH(QString, keys);
        QFETCH(QString, badge);
        const O::Report report = inspected(u"{\"issuer\": \"https://id.example.com\", "_s + members + u'}', O::Kind::discovery);
        // These documents have no other endpoint, so the Keys row comes first, ahead of the
        // scopes.
        QCOMPARE(rowTexts(report).first(), keys);
        QCOMPARE(report.header->badge->first, badge);
    }

    // A document with keys but no issuer is reported as a key set. Its checks ask whether private
    // parts were pasted and whether the keys can be told apart by kid.
    void keySets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<QString>("fact");
        // An empty set is valid: it has no private parts, so it passes with the tone ok.
        QTest::addRow("empty") << u"{\"keys\": []}"_s << QStringList() << QStringList{u"ok: Public keys only"_s}
                               << u"0 KEYS"_s << Tone::ok << u"0 keys pasted"_s;
        // The member d holds the private part of an RSA key, so its presence alone is an error,
        // whatever its value.
        QTest::addRow("private RSA") << u"{\"keys\": [{\"kty\": \"RSA\", \"alg\": \"RS256\", \"use\": \"sig\", \"kid\": \"k1\", \"d\": \"x\"}]}"_s
                                     << QStringList{u"k1=RSA · RS256 · use sig"_s}
                                     << QStringList{u"error: 1 key has private parts (\"d\")"_s} << u"1 KEY"_s
                                     << Tone::error << u"1 key pasted"_s;
        // A symmetric key has no public half. Its k is the secret itself and counts as a private
        // part.
        QTest::addRow("symmetric key") << u"{\"keys\": [{\"kty\": \"oct\", \"k\": \"c2VjcmV0\", \"kid\": \"h\"}]}"_s
                                       << QStringList{u"h=oct"_s}
                                       << QStringList{u"error: 1 key has private parts (\"k\")"_s} << u"1 KEY"_s
                                       << Tone::error << u"1 key pasted"_s;
        // A kid that isn't a string counts as none, so the key is named by its position from 1. An
        // unreadable type or an entry that isn't an object shows as a question mark, and the
        // warning about the kid leaves the tone ok.
        QTest::addRow("missing and numeric kid")
            << u"{\"keys\": [{\"kty\": \"EC\", \"crv\": \"P-256\", \"kid\": 5}, {\"kty\": 1}, 7]}"_s
            << QStringList{u"Key 1=EC · P-256"_s, u"Key 2=?"_s, u"Key 3=?"_s}
            << QStringList{u"ok: Public keys only"_s, u"warning: A key has no kid"_s} << u"3 KEYS"_s << Tone::ok
            << u"3 keys pasted"_s;
    }
    void keySets()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, checks);
        QFETCH(QString, badge);
        QFETCH(Tone, tone);
        QFETCH(QString, fact);
        const O::Report report = inspected(text, O::Kind::discovery);
        QCOMPARE(rowTexts(report), rows);
        QCOMPARE(checkTexts(report), checks);
        // The title and the badge's colour are the same for each set; only the badge's count
        // changes.
        QCOMPARE(report.header, (std::optional<O::Header>(O::Header{u"JSON Web Key Set"_s, std::pair{badge, O::BadgeKind::info}})));
        QCOMPARE(report.status, (QelJWTStatus{u"JWKS"_s, tone, {fact}}));
    }

    void authorizeURLs_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QelJWTStatus>("status");
        // Has everything an authorization code request needs except the challenge method, so the
        // first two rows differ in that one parameter.
        const QString base = u"https://id.example.com/authorize?response_type=code&client_id=app&redirect_uri=https%3A%2F%2Fapp.example.com%2Fcb&state=xyz&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s;
        QTest::addRow("code with PKCE")
            << base + u"&code_challenge_method=S256"_s
            << QStringList{u"response_type=code"_s, u"client_id=app"_s, u"redirect_uri=https://app.example.com/cb"_s,
                           u"state=xyz"_s, u"code_challenge=E9Melhoa2Owv… · S256"_s}
            << QStringList{u"ok: Authorization Code with PKCE"_s} << QelJWTStatus{u"Works"_s, Tone::ok, {u"Code + PKCE"_s}};
        // PKCE takes an absent method as plain. The row therefore says plain, the check warns, and
        // the status loses its "Code + PKCE" fact.
        QTest::addRow("plain PKCE")
            << base
            << QStringList{u"response_type=code"_s, u"client_id=app"_s, u"redirect_uri=https://app.example.com/cb"_s,
                           u"state=xyz"_s, u"code_challenge=E9Melhoa2Owv… · plain"_s}
            << QStringList{u"warning: PKCE without S256"_s} << QelJWTStatus{u"Works, 1 warning"_s, Tone::warning, {u"Code"_s}};
        // Twelve characters is the longest challenge shown whole. The 43 characters of the rows
        // above are cut to twelve and an ellipsis.
        QTest::addRow("twelve characters shown whole")
            << u"https://a.b/x?response_type=code&client_id=c&state=s&redirect_uri=https://a.b/&code_challenge=123456789012&code_challenge_method=S256"_s
            << QStringList{u"response_type=code"_s, u"client_id=c"_s, u"state=s"_s, u"redirect_uri=https://a.b/"_s,
                           u"code_challenge=123456789012 · S256"_s}
            << QStringList{u"ok: Authorization Code with PKCE"_s} << QelJWTStatus{u"Works"_s, Tone::ok, {u"Code + PKCE"_s}};
        QTest::addRow("implicit")
            << u"https://a.b/x?response_type=id_token%20token&client_id=c&state=s&redirect_uri=https://a.b/"_s
            << QStringList{u"response_type=id_token token"_s, u"client_id=c"_s, u"state=s"_s, u"redirect_uri=https://a.b/"_s}
            << QStringList{u"warning: Implicit flow: prefer Authorization Code with PKCE"_s}
            << QelJWTStatus{u"Works, 1 warning"_s, Tone::warning, {u"id_token token"_s}};
        // Three parameters are masked by name. The last has no equals sign and still gets a row,
        // with an empty value.
        QTest::addRow("id_token alone, secrets masked")
            << u"https://a.b/x?response_type=id_token&client_id=c&state=s&redirect_uri=https://a.b/&client_secret=shh&code=abc&password"_s
            << QStringList{u"response_type=id_token"_s, u"client_id=c"_s, u"state=s"_s, u"redirect_uri=https://a.b/"_s,
                           u"client_secret=*shh"_s, u"code=*abc"_s, u"password=*"_s}
            << QStringList() << QelJWTStatus{u"Works"_s, Tone::ok, {u"id_token"_s}};
        // A state that is present but empty counts as no state. The status counts only the two
        // errors, so the three warnings don't change its number.
        QTest::addRow("missing everything on http")
            << u"http://[::1]/x?scope=openid%20profile&response_type=code%20id_token&state="_s
            << QStringList{u"scope=openid profile"_s, u"response_type=code id_token"_s, u"state="_s}
            << QStringList{u"error: The authorize endpoint isn’t HTTPS"_s, u"error: client_id is missing"_s,
                           u"warning: redirect_uri is missing; the registered one is used"_s,
                           u"warning: No state: add one against CSRF"_s,
                           u"warning: OIDC implicit or hybrid flow without a nonce"_s}
            << QelJWTStatus{u"2 problems"_s, Tone::error, {u"code id_token"_s}};
        // Plain http is accepted for an endpoint on localhost and only warned about for a redirect
        // to 127.0.0.1. The redirect row is still coloured as a warning.
        QTest::addRow("no response_type, http loopback redirect")
            << u"http://localhost/x?client_id=&nonce=&state=1&redirect_uri=http://127.0.0.1:8080/cb"_s
            << QStringList{u"client_id="_s, u"nonce="_s, u"state=1"_s, u"redirect_uri=!http://127.0.0.1:8080/cb"_s}
            << QStringList{u"error: response_type is missing"_s, u"warning: Redirect uses http, fine only for localhost"_s}
            << QelJWTStatus{u"1 problem"_s, Tone::error, {u"No response_type"_s}};
        // The same http redirect to a host outside the machine is an error, and with it the status
        // turns from a count of warnings to a count of problems.
        QTest::addRow("http public redirect")
            << u"https://a.b/x?response_type=token&client_id=c&state=s&redirect_uri=http://evil.example/cb"_s
            << QStringList{u"response_type=token"_s, u"client_id=c"_s, u"state=s"_s, u"redirect_uri=!http://evil.example/cb"_s}
            << QStringList{u"warning: Implicit flow: prefer Authorization Code with PKCE"_s,
                           u"error: Redirect uses http on a public host"_s}
            << QelJWTStatus{u"1 problem"_s, Tone::error, {u"token"_s}};
    }
    // The rows come out in the order of the query, with percent-encoding undone, so the expected
    // lists follow the URL and not a preset order.
    void authorizeURLs()
    {
        QFETCH(QString, url);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, checks);
        QFETCH(QelJWTStatus, status);
        const O::Report report = inspected(url, O::Kind::authorizeURL);
        QCOMPARE(rowTexts(report), rows);
        QCOMPARE(checkTexts(report), checks);
        QCOMPARE(report.status, status);
        // What there is to say about an authorize URL stands in its rows, checks and status, so
        // header and note stay empty.
        QVERIFY(!report.header && !report.note);
    }

    // A PKCE challenge's row is cut short on screen, but the row's Copy and the report's text
    // give it whole, as Python's parse_qsl reads it from the URL: challenges of every length
    // around the cut, of the Base64URL alphabet and percent-encoded, with each method.
    void challengeCopiesAreWhole()
    {
        // The seed makes the sequence repeatable, so a failing challenge comes back on the next
        // run.
        QRandomGenerator random(2027);
        // These are the characters that PKCE allows in a verifier. A plain challenge is the
        // verifier itself, so the dot and the tilde can occur next to the Base64URL characters.
        static const QString alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_~."_s;
        QStringList urls;
        QStringList copied;
        QStringList reported;
        // Lengths 11 to 13 surround the cut at twelve, and 42 to 44 surround the 43 characters of
        // an S256 challenge. 128 is the longest verifier PKCE allows. With three methods to each
        // length this makes 30 URLs.
        for (const int length : {0, 1, 11, 12, 13, 42, 43, 44, 64, 128}) {
            // The empty method stands for leaving the parameter out, which must read as plain.
            for (const QString &method : {u"S256"_s, u"plain"_s, QString()}) {
                QString challenge;
                for (int i = 0; i < length; ++i)
                    challenge += alphabet[random.bounded(int(alphabet.size()))];
                // Some challenges are written percent-encoded, as a browser may leave them.
                const QString written = length % 2 ? QString::fromLatin1(QUrl::toPercentEncoding(challenge, {}, "-_")) : challenge;
                QString url = u"https://id.example.com/authorize?response_type=code&client_id=app&code_challenge="_s + written;
                if (!method.isEmpty())
                    url += u"&code_challenge_method="_s + method;
                const O::Report report = inspected(url, O::Kind::authorizeURL);
                const auto row = std::find_if(report.rows.cbegin(), report.rows.cend(),
                                              [](const O::Row &r) { return r.key == u"code_challenge"; });
                QVERIFY(row != report.rows.cend());
                const QString suffix = u" \u00B7 "_s + (method.isEmpty() ? u"plain"_s : method);
                // The row shows at most twelve characters of the challenge and then the method, so
                // the cut never removes the method.
                QCOMPARE(row->value, (length > 12 ? challenge.first(12) + u'\u2026' : challenge) + suffix);
                QVERIFY(row->copied().endsWith(suffix));
                urls.append(url);
                // Removing the suffix leaves the bare challenge, which is the form Python prints.
                copied.append(row->copied().chopped(suffix.size()));
                const QStringList lines = O::reportText(report).split(u'\n');
                const auto line = std::find_if(lines.cbegin(), lines.cend(),
                                               [](const QString &l) { return l.startsWith(u"code_challenge: "_s); });
                QVERIFY(line != lines.cend());
                // The label "code_challenge: " is 16 characters long, so this leaves the value
                // alone.
                reported.append(line->sliced(16).chopped(suffix.size()));
            }
        }
        QProcess python;
        // The URLs contain no white space, so splitting the input on it gives one URL at a time.
        // Blank values have to be kept, or the challenges of length 0 would have no entry to
        // print.
        python.start(u"python3"_s, {u"-c"_s, u"import sys, urllib.parse\n"
                                             u"for url in sys.stdin.read().split():\n"
                                             u"    q = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(url).query, keep_blank_values=True))\n"
                                             u"    print(q['code_challenge'])\n"_s});
        if (!python.waitForStarted())
            QSKIP("python3 is not installed");
        python.write(urls.join(u'\n').toUtf8());
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(30'000));
        // The final newline leaves one empty part too many, and mid drops it. Trimming the output
        // would also remove the empty lines that stand for the challenges of length 0.
        const QStringList expected = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n').mid(0, urls.size());
        QCOMPARE(copied, expected);
        QCOMPARE(reported, expected);
    }

    void tokenResponses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<QelJWTStatus>("status");
        // Tokens are masked, and a numeric lifetime is shown in seconds with a rounded reading,
        // which the status repeats as a fact.
        QTest::addRow("bearer")
            << u"{\"access_token\": \"abc\", \"token_type\": \"Bearer\", \"expires_in\": 3600}"_s
            << QStringList{u"access_token=*abc"_s, u"token_type=Bearer"_s, u"expires_in=3600 s · 1 hour"_s}
            << QStringList{u"ok: Bearer token"_s}
            << QelJWTStatus{u"Token response"_s, Tone::ok, {u"Bearer"_s, u"expires in 1 hour"_s}};
        // A lifetime written as a string is shown as it stands, without a reading or a fact. The
        // token type other than Bearer brings a warning but leaves the tone ok.
        QTest::addRow("unusual, string lifetime")
            << u"{\"access_token\": 1, \"token_type\": \"mac\", \"expires_in\": \"3600\"}"_s
            << QStringList{u"access_token=*1"_s, u"token_type=mac"_s, u"expires_in=3600"_s}
            << QStringList{u"warning: Unusual token_type mac"_s} << QelJWTStatus{u"Token response"_s, Tone::ok, {u"mac"_s}};
        // A token_type that isn't a string still has its row but is reported as missing. Twenty
        // seconds reads as "now", and a null id_token is masked like a real one.
        QTest::addRow("numeric type, short lifetime")
            << u"{\"token_type\": 5, \"expires_in\": 20, \"id_token\": null}"_s
            << QStringList{u"token_type=5"_s, u"expires_in=20 s · now"_s, u"id_token=*null"_s}
            << QStringList{u"warning: token_type is missing"_s}
            << QelJWTStatus{u"Token response"_s, Tone::warning, {u"expires now"_s}};
        // An empty object is still a token response, with a warning for each of the two members it
        // ought to have.
        QTest::addRow("empty") << u"{}"_s << QStringList()
                               << QStringList{u"warning: token_type is missing"_s, u"warning: No expires_in: lifetime unknown"_s}
                               << QelJWTStatus{u"Token response"_s, Tone::warning, {}};
        // {"iss":"https://id.example.com","aud":["a"]}
        QTest::addRow("id_token")
            << u"{\"id_token\": \"eyJhbGciOiJub25lIn0.eyJpc3MiOiJodHRwczovL2lkLmV4YW1wbGUuY29tIiwiYXVkIjpbImEiXX0.sig\", \"token_type\": \"DPoP\", \"expires_in\": 60}"_s
            << QStringList{u"id_token=*eyJhbGciOiJub25lIn0.eyJpc3MiOiJodHRwczovL2lkLmV4YW1wbGUuY29tIiwiYXVkIjpbImEiXX0.sig"_s,
                           u"token_type=DPoP"_s, u"expires_in=60 s · 1 min"_s}
            << QStringList{u"ok: DPoP token"_s,
                           u"error: id_token is an unsigned JWT: iss https://id.example.com. Anyone could have written it."_s}
            << QelJWTStatus{u"Token response"_s, Tone::warning, {u"DPoP"_s, u"expires in 1 min"_s}};
        // {"alg":"None"}.{"iss":"https://id.example.com"}. as an issuer that signs nothing writes it:
        // PyJWT reads it with verify_signature off, so it is a JWT, one nothing vouches for.
        QTest::addRow("unsigned id_token, alg None")
            << u"{\"id_token\": \"eyJhbGciOiJOb25lIn0.eyJpc3MiOiJodHRwczovL2lkLmV4YW1wbGUuY29tIn0.\", \"token_type\": \"Bearer\"}"_s
            << QStringList{u"id_token=*eyJhbGciOiJOb25lIn0.eyJpc3MiOiJodHRwczovL2lkLmV4YW1wbGUuY29tIn0."_s, u"token_type=Bearer"_s}
            << QStringList{u"ok: Bearer token"_s, u"warning: No expires_in: lifetime unknown"_s,
                           u"error: id_token is an unsigned JWT: iss https://id.example.com. Anyone could have written it."_s}
            << QelJWTStatus{u"Token response"_s, Tone::warning, {u"Bearer"_s}};
        // A JWT has three parts. Text with two gets a warning, while a readable but unsigned token
        // gets an error.
        QTest::addRow("two-part id_token") << u"{\"id_token\": \"a.b\", \"expires_in\": 1}"_s
                                           << QStringList{u"id_token=*a.b"_s, u"expires_in=1 s · now"_s}
                                           << QStringList{u"warning: token_type is missing"_s, u"warning: id_token isn’t a JWT"_s}
                                           << QelJWTStatus{u"Token response"_s, Tone::warning, {u"expires now"_s}};
    }
    // at_hash as OpenID Connect Core says to make it, by python3's hashlib: the left half of the
    // digest of the access token's ASCII under the id_token's alg, in unpadded Base64URL. A
    // seeded walk of algorithms and token shapes, each with the right value and a wrong one.
    void atHashAgreesWithPython()
    {
        QRandomGenerator random(3136);
        // The first six names end in the size of their hash. EdDSA has no such number and goes
        // with SHA-512, the hash Ed25519 uses.
        const QStringList algs{u"RS256"_s, u"ES256"_s, u"PS384"_s, u"ES384"_s, u"RS512"_s, u"HS256"_s, u"EdDSA"_s};
        // There is no space in here, because a space separates the algorithm from the token in the
        // lines sent to Python.
        const QString alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~+/="_s;
        QStringList cases;
        // The index walks through the seven algorithms in turn, so each of them gets twenty
        // tokens.
        for (int i = 0; i < 140; ++i) {
            QString token;
            // Token lengths run from 1 to 120 characters.
            for (int k = 0, n = 1 + int(random.bounded(120)); k < n; ++k)
                token += alphabet[random.bounded(int(alphabet.size()))];
            cases.append(algs[i % algs.size()] + u' ' + token);
        }
        QProcess python;
        // The last three characters of the name pick the hash. Half a SHA-256 digest is 16 bytes
        // and gives 22 characters; SHA-384 gives 32 and SHA-512 gives 43.
        python.start(u"python3"_s, {u"-c"_s, u"import base64, hashlib, sys\n"
                                              "hashes = {'256': hashlib.sha256, '384': hashlib.sha384, '512': hashlib.sha512}\n"
                                              "for line in sys.stdin.read().split('\\n'):\n"
                                              "    alg, token = line.split(' ', 1)\n"
                                              "    h = hashlib.sha512 if alg == 'EdDSA' else hashes[alg[-3:]]\n"
                                              "    d = h(token.encode('ascii')).digest()\n"
                                              "    print(base64.urlsafe_b64encode(d[:len(d) // 2]).decode().rstrip('='))\n"_s});
        // The lines are joined without a newline at the end. An empty last line would make the
        // script fail when it splits it in two.
        python.write(cases.join(u'\n').toUtf8());
        python.closeWriteChannel();
        if (!python.waitForFinished(120'000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
            QSKIP("python3 is not installed");
        const QStringList hashes = QString::fromLatin1(python.readAllStandardOutput()).trimmed().split(u'\n');
        // The loop below pairs lines by position, so a lost line has to be caught before it shifts
        // the rest.
        QCOMPARE(hashes.size(), cases.size());
        // Encodes one part of a JWT the way the standard asks: the URL alphabet without padding.
        const auto segment = [](const QByteArray &json) {
            return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        };
        for (qsizetype i = 0; i < cases.size(); ++i) {
            const QString alg = cases[i].section(u' ', 0, 0);
            const QString token = cases[i].section(u' ', 1);
            // Checks the hash function by itself first, so a failure further down points to the
            // report and not to the hash.
            QCOMPARE(O::oidcTokenHash(token, alg), std::optional(hashes[i]));
            // The wrong value differs in its first character.
            const QString wrong = (hashes[i].front() == u'A' ? u'B' : u'A') + hashes[i].mid(1);
            for (const QString &atHash : {hashes[i], wrong}) {
                // The third part is the same text in each token and not a signature made over it,
                // so the result here rests on the claims alone.
                const QString idToken = segment("{\"alg\":\"" + alg.toLatin1() + "\"}") + u'.'
                                        + segment("{\"iss\":\"https://id.example.com\",\"at_hash\":\"" + atHash.toLatin1() + "\"}")
                                        + u".c2ln"_s;
                // The token goes in through a JSON object, which leaves any escaping to Qt.
                QJsonObject response{{u"access_token"_s, token}, {u"token_type"_s, u"Bearer"_s}, {u"id_token"_s, idToken}};
                const O::Report report = inspected(QString::fromUtf8(QJsonDocument(response).toJson()), O::Kind::tokenResponse);
                const bool matches = atHash == hashes[i];
                // The report holds other checks as well, such as the one on the token type, so
                // this looks for the one line among them.
                QVERIFY2(checkTexts(report).contains(matches ? u"ok: at_hash matches the access_token"_s
                                                             : u"error: at_hash doesn’t match the access_token: the id_token "
                                                               u"wasn’t issued with it"_s),
                         qPrintable(cases[i]));
                // A hash that doesn't match raises the tone to error. An unsigned id_token, in the
                // table above, only brings it to warning.
                QCOMPARE(report.status.tone, matches ? Tone::ok : Tone::error);
            }
        }
        // An algorithm without a hash gives no value at all, so there is nothing an at_hash could
        // be compared with.
        QCOMPARE(O::oidcTokenHash(u"abc", u"none"), std::nullopt);
    }

    // Compares the report's three parts in turn, so a failure names the part that differs.
    void tokenResponses()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, checks);
        QFETCH(QelJWTStatus, status);
        const O::Report report = inspected(text, O::Kind::tokenResponse);
        QCOMPARE(rowTexts(report), rows);
        QCOMPARE(checkTexts(report), checks);
        QCOMPARE(report.status, status);
    }
};

// Supplies a main without a graphical application, which is enough for the event handling that
// QProcess needs. The moc include has to come after the class.
QTEST_GUILESS_MAIN(TestQelOAuthInspector)
#include "tst_QelOAuthInspector.moc"
