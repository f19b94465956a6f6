#include "PasteReportTestSupport.h"

#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Paste/PasteJWTReport.h"

#include <QTest>

using namespace WorkspaceFeature;
using namespace PasteReportTestSupport;
using namespace Qt::StringLiterals;

namespace {

const QDateTime kNow(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
const qint64 kNowSeconds = 1714564800;

QByteArray claims(const QString &json)
{
    return json.toUtf8();
}

QString tokenWith(const QString &payload, const QString &header = u"{\"alg\":\"HS256\",\"typ\":\"JWT\"}"_s,
                  const QString &signature = u"c2ln"_s)
{
    return token(header.toUtf8(), claims(payload), signature);
}

QList<QStringList> tableRows(const PasteReport &report, const QString &title)
{
    QList<QStringList> result;
    const auto *s = section(report, title);
    if (!s)
        return result;
    for (const auto &row : std::get<PasteSection::Table>(s->content).table.rows)
        result.append(row.cells);
    return result;
}

QStringList subs(const QList<PasteRow> &list)
{
    QStringList result;
    for (const auto &row : list)
        result.append(row.sub);
    return result;
}

} // namespace

class TestPasteTokenURLEnvReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namesAlgorithms_data()
    {
        QTest::addColumn<QString>("alg");
        QTest::addColumn<QString>("name");
        QTest::addRow("HS256") << u"HS256"_s << u"HMAC with SHA-256 (shared secret)"_s;
        QTest::addRow("RS512") << u"RS512"_s << u"RSA PKCS#1 with SHA-512"_s;
        QTest::addRow("PS384") << u"PS384"_s << u"RSA-PSS with SHA-384"_s;
        QTest::addRow("ES256") << u"ES256"_s << u"ECDSA with SHA-256"_s;
        QTest::addRow("EdDSA") << u"EdDSA"_s << u"Edwards-curve signature (Ed25519)"_s;
        QTest::addRow("none") << u"none"_s << u"no signature — not secure"_s;
        QTest::addRow("other") << u"A"_s << u"signing algorithm"_s;
    }

    void namesAlgorithms()
    {
        QFETCH(QString, alg);
        QFETCH(QString, name);
        QCOMPARE(PasteAnalyzer::algorithmName(alg), name);
    }

    void chipsOfATokensLifetime_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::addColumn<PasteTone>("tone");
        const auto at = [](qint64 offset) { return QString::number(kNowSeconds + offset); };
        QTest::addRow("four minutes") << u"{\"exp\":"_s + at(240) + u'}' << u"Expires"_s << u"in 4m"_s << PasteTone::warn;
        QTest::addRow("ten minutes") << u"{\"exp\":"_s + at(600) + u'}' << u"Expires"_s << u"in 10m"_s << PasteTone::ok;
        QTest::addRow("expired") << u"{\"exp\":"_s + at(-3600) + u'}' << u"Expired"_s << u"1h ago"_s << PasteTone::bad;
        QTest::addRow("no exp") << u"{\"sub\":\"x\"}"_s << u"Expires"_s << u"never"_s << PasteTone::warn;
        QTest::addRow("nbf ahead") << u"{\"nbf\":"_s + at(3600) + u'}' << u"Not before"_s << u"in 1h"_s
                                   << PasteTone::warn;
        QTest::addRow("nbf behind") << u"{\"nbf\":"_s + at(-3600) + u'}' << u"Not before"_s << u"<none>"_s
                                    << PasteTone::punct;
        QTest::addRow("lifetime") << u"{\"iat\":"_s + at(-600) + u",\"exp\":"_s + at(3000) + u'}' << u"Lifetime"_s
                                  << u"1h"_s << PasteTone::fg;
        QTest::addRow("issued") << u"{\"iat\":"_s + at(-600) + u'}' << u"Issued"_s << u"10m ago"_s << PasteTone::fg;
        QTest::addRow("subject") << u"{\"sub\":42}"_s << u"Subject"_s << u"42"_s << PasteTone::fg;
        QTest::addRow("issuer") << u"{\"iss\":\"https://id.test\"}"_s << u"Issuer"_s << u"https://id.test"_s
                                << PasteTone::fg;
    }

    // PyJWT's jwt.decode: DecodeError "Expiration Time claim (exp) must be an integer.", and the
    // same of "iat" and "nbf"; the card says so instead of "never".
    void aDateClaimThatIsNoNumber_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("expires");
        QTest::addRow("text exp") << u"{\"exp\":\"1714568400\"}"_s << u"exp isn’t a NumericDate"_s
                                  << u"not a NumericDate"_s;
        QTest::addRow("null nbf") << u"{\"nbf\":null}"_s << u"nbf isn’t a NumericDate"_s << u"never"_s;
        QTest::addRow("text iat") << u"{\"iat\":\"now\",\"exp\":"_s + QString::number(kNowSeconds + 600) + u'}'
                                  << u"iat isn’t a NumericDate"_s << u"in 10m"_s;
    }
    void aDateClaimThatIsNoNumber()
    {
        QFETCH(QString, payload);
        QFETCH(QString, status);
        QFETCH(QString, expires);
        const auto report = PasteAnalyzer::jwtReport(tokenWith(payload), kNow);
        QVERIFY(report);
        QCOMPARE(chip(*report, u"Status"_s), status);
        QCOMPARE(chipTone(*report, u"Status"_s), PasteTone::bad);
        QCOMPARE(chip(*report, u"Expires"_s), expires);
        QCOMPARE(report->tone, PasteTone::bad);
    }

    void chipsOfATokensLifetime()
    {
        QFETCH(QString, payload);
        QFETCH(QString, label);
        QFETCH(QString, value);
        QFETCH(PasteTone, tone);
        const auto report = PasteAnalyzer::jwtReport(tokenWith(payload), kNow);
        QVERIFY(report);
        QCOMPARE(chip(*report, label), value);
        QCOMPARE(chipTone(*report, label), tone);
        QCOMPARE(report->label, u"JWT"_s);
        QCOMPARE(report->tone, PasteTone::warn);
        QCOMPARE(chip(*report, u"Signature"_s), u"not verified"_s);
    }

    void showsAnUnsignedToken()
    {
        const auto report = PasteAnalyzer::jwtReport(tokenWith(u"{\"n\":\"xxxxxx\"}"_s, u"{\"alg\":\"none\"}"_s, QString()), kNow);
        QVERIFY(report);
        QCOMPARE(chipTone(*report, u"Algorithm"_s), PasteTone::bad);
        QCOMPARE(chip(*report, u"Signature"_s), u"unsigned"_s);
        QCOMPARE(chipTone(*report, u"Signature"_s), PasteTone::bad);
        QCOMPARE(tableRows(*report, u"Header"_s),
                 (QList<QStringList>{{u"alg"_s, u"none"_s, u"no signature — not secure"_s}}));
        QCOMPARE(report->summary, u"JWT · none · 1 claim"_s);
    }

    void ordersHeaderAndClaims()
    {
        const QString text = tokenWith(u"{\"sub\":\"u1\",\"admin\":true,\"ctx\":{\"a\":[1,2]},\"exp\":1e13,"
                                       u"\"iat\":1714564200,\"scope\":\"read\"}"_s,
                                       u"{\"typ\":\"at+jwt\",\"kid\":\"k1\",\"alg\":\"RS256\"}"_s);
        const auto report = PasteAnalyzer::jwtReport(text, kNow);
        QVERIFY(report);
        QCOMPARE(report->summary, u"at+jwt · RS256 · kid k1 · 6 claims"_s);
        QCOMPARE(tableRows(*report, u"Header"_s),
                 (QList<QStringList>{{u"alg"_s, u"RS256"_s, u"RSA PKCS#1 with SHA-256"_s},
                                     {u"typ"_s, u"at+jwt"_s, u"token type"_s},
                                     {u"kid"_s, u"k1"_s, u"key id"_s}}));
        const auto claimRows = tableRows(*report, u"Payload"_s);
        QStringList keys;
        for (const auto &row : claimRows)
            keys.append(row.first());
        // The claims keep the token's order, as the JWT Decoder shows them; the header puts alg
        // and typ first.
        QCOMPARE(keys, (QStringList{u"sub"_s, u"admin"_s, u"ctx"_s, u"exp"_s, u"iat"_s, u"scope"_s}));
        QCOMPARE(claimRows.at(0), (QStringList{u"sub"_s, u"u1"_s, u"subject"_s}));
        QCOMPARE(claimRows.at(1), (QStringList{u"admin"_s, u"true"_s, QString()}));
        QCOMPARE(claimRows.at(2), (QStringList{u"ctx"_s, u"{\"a\":[1,2]}"_s, QString()}));
        QCOMPARE(claimRows.at(3).at(2), u"expires"_s); // beyond the year 9999
        QVERIFY2(claimRows.at(4).at(2).startsWith(u"May 1, 2024"_s) && claimRows.at(4).at(2).endsWith(u" · 10m ago"_s),
                 qPrintable(claimRows.at(4).at(2)));
        QCOMPARE(claimRows.at(5), (QStringList{u"scope"_s, u"read"_s, u"scopes"_s}));
        // Its copy too.
        const QString payloadCopy = section(*report, u"Payload"_s)->copyText.value_or(QString());
        qsizetype previous = -1;
        for (const QString &key : std::as_const(keys)) {
            const qsizetype at = payloadCopy.indexOf(u'"' + key + u"\" :"_s);
            QVERIFY2(at > previous, qPrintable(payloadCopy));
            previous = at;
        }
        QCOMPARE(section(*report, u"Header"_s)->copyText,
                 std::optional<QString>(u"{\n  \"alg\" : \"RS256\",\n  \"kid\" : \"k1\",\n  \"typ\" : \"at+jwt\"\n}"_s));
    }

    void ignoresNonTextTypAndKid()
    {
        const auto report = PasteAnalyzer::jwtReport(tokenWith(u"{\"n\":\"xxxxxx\"}"_s, u"{\"alg\":\"HS256\",\"typ\":1,\"kid\":2}"_s), kNow);
        QVERIFY(report);
        QCOMPARE(report->summary, u"JWT · HS256 · 1 claim"_s);
        QCOMPARE(tableRows(*report, u"Header"_s).size(), 3);
    }

    void reportsCorrections()
    {
        // A header whose "c" was read as "C" (an image reading) decodes after one replacement.
        const QString clean = tokenWith(u"{\"sub\":\"x\"}"_s);
        QString damaged = clean;
        const qsizetype c = damaged.indexOf(u'c');
        QVERIFY(c >= 0 && c < damaged.indexOf(u'.'));
        damaged[c] = u'C';
        const auto report = PasteAnalyzer::jwtReport(damaged, kNow);
        QVERIFY(report);
        QCOMPARE(chip(*report, u"Corrected"_s), u"1 look-alike character read from an image"_s);
        QCOMPARE(chipTone(*report, u"Corrected"_s), PasteTone::warn);
        for (const auto &[from, to] : {std::pair{u'O', u'0'}, std::pair{u's', u'S'}}) {
            const qsizetype at = damaged.indexOf(from);
            QVERIFY(at >= 0 && at < damaged.indexOf(u'.'));
            damaged[at] = to;
        }
        const auto three = PasteAnalyzer::jwtReport(damaged, kNow);
        QVERIFY(three);
        QCOMPARE(chip(*three, u"Corrected"_s), u"3 look-alike characters read from an image"_s);
        QCOMPARE(chip(*PasteAnalyzer::jwtReport(clean, kNow), u"Corrected"_s), u"<none>"_s);
        const auto refused = PasteAnalyzer::jwtReport(u"abc.def"_s, kNow);
        QVERIFY(!refused);
        QCOMPARE(refused.error().message, u"not a three-part JWT with an alg header"_s);
    }

    void reportsOAuthCallbacks()
    {
        const QString url = u"https://app.test/callback?code=abc123&state=xyz&client_name=demo&api_key=k"_s;
        const auto shown = oauthCallbackReport(url, false);
        QVERIFY(shown);
        QCOMPARE(shown->label, u"URL"_s);
        QCOMPARE(shown->summary, u"OAuth callback"_s);
        QVERIFY(shown->highlights.isEmpty());
        QCOMPARE(titles(*shown), (QStringList{u"OAuth params"_s, u"Callback URL"_s}));
        const auto params = rows(*shown, u"OAuth params"_s);
        QCOMPARE(params.at(0), (PasteRow{u"code"_s, u"abc123"_s, QString(), PasteTone::warn, PasteTone::dim, false,
                                         std::nullopt}));
        QCOMPARE(params.at(2).tone, PasteTone::fg);
        QCOMPARE(params.at(3).tone, PasteTone::warn);
        QCOMPARE(text(*shown, u"Callback URL"_s), url);
        // The URL report gives the callback report for such a URL.
        QCOMPARE(PasteAnalyzer::urlReport(url, kNow).value_or(PasteReport{}), *shown);

        const auto hidden = oauthCallbackReport(url, true);
        QVERIFY(hidden);
        const auto masked = rows(*hidden, u"OAuth params"_s);
        QCOMPARE(masked.at(0).value, u"[redacted]"_s);
        QCOMPARE(masked.at(0).sub, u"secret hidden"_s);
        QCOMPARE(masked.at(1).value, u"[redacted]"_s);
        QCOMPARE(masked.at(2).value, u"demo"_s);
        QCOMPARE(masked.at(3).value, u"[redacted]"_s);
        // Nothing copied from the hidden report carries a secret.
        for (const auto &s : hidden->sections) {
            QVERIFY(!s.resolvedCopyText().contains(u"abc123"_s));
            QVERIFY(!s.resolvedCopyText().contains(u"xyz"_s));
        }
        QVERIFY(text(*hidden, u"Callback URL"_s).contains(u"client_name=demo"_s));
    }

    void checksCallbackParameters()
    {
        const auto twice = oauthCallbackReport(u"https://a.test/cb?code=1&state=a&state=b"_s, false);
        QVERIFY(twice);
        QCOMPARE(rows(*twice, u"OAuth checks"_s),
                 (QList<PasteRow>{{u"Duplicate state"_s, u"Multiple values; check the callback."_s, QString(),
                                   PasteTone::warn, PasteTone::dim, false, std::nullopt}}));
        const auto missing = oauthCallbackReport(u"https://a.test/cb#access_token=t&token_type=bearer"_s, false);
        QVERIFY(missing);
        QCOMPARE(rows(*missing, u"OAuth checks"_s),
                 (QList<PasteRow>{{u"State"_s, u"Missing"_s, QString(), PasteTone::warn, PasteTone::dim, false,
                                   std::nullopt}}));
        const auto hidden = oauthCallbackReport(u"https://a.test/cb#access_token=t&token_type=bearer"_s, true);
        QCOMPARE(text(*hidden, u"Callback URL"_s), u"https://a.test/cb#access_token=%5Bredacted%5D&token_type=%5Bredacted%5D"_s);
        QVERIFY(!oauthCallbackReport(u"https://a.test/page?x=1"_s, false));
    }

    void reportsURLs_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("port");
        QTest::addColumn<PasteTone>("portTone");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("summary");
        QTest::addRow("https") << u"https://example.com"_s << u"443 (default)"_s << PasteTone::dim << u"/"_s
                               << u"example.com"_s;
        QTest::addRow("explicit port") << u"https://example.com:8443/a"_s << u"8443"_s << PasteTone::fg << u"/a"_s
                                       << u"example.com/a"_s;
        QTest::addRow("http") << u"http://example.com/x"_s << u"80 (default)"_s << PasteTone::dim << u"/x"_s
                              << u"example.com/x"_s;
        QTest::addRow("ftp") << u"ftp://files.test/pub"_s << u"—"_s << PasteTone::dim << u"/pub"_s
                             << u"files.test/pub"_s;
    }

    void reportsURLs()
    {
        QFETCH(QString, url);
        QFETCH(QString, port);
        QFETCH(PasteTone, portTone);
        QFETCH(QString, path);
        QFETCH(QString, summary);
        const auto report = PasteAnalyzer::urlReport(url, kNow);
        QVERIFY2(report, qPrintable(report.error().message));
        QCOMPARE(report->label, u"URL"_s);
        QCOMPARE(report->tone, PasteTone::info);
        QCOMPARE(report->summary, summary);
        QCOMPARE(chip(*report, u"Port"_s), port);
        QCOMPARE(chipTone(*report, u"Port"_s), portTone);
        QCOMPARE(chip(*report, u"Path"_s), path);
        QCOMPARE(chipTone(*report, u"Protocol"_s), url.startsWith(u"http:") ? PasteTone::warn : PasteTone::fg);
        QCOMPARE(rows(*report, u"Parts"_s).at(1), plainRow(u"pathname"_s, path));
        if (path == u"/")
            QVERIFY(!section(*report, u"Path segments"_s));
    }

    void explainsQueryAndPath()
    {
        const QString jwt = tokenWith(u"{\"sub\":\"7\"}"_s);
        const QString url = u"https://shop.test/users/42/orders/ord_9X2//?redirect=https%3A%2F%2Fo.test%2Fx&t="_s + jwt
                            + u"&at=1714564800&n=17145648001&flag&redirect=2#top"_s;
        const auto report = PasteAnalyzer::urlReport(url, kNow);
        QVERIFY(report);
        QCOMPARE(chip(*report, u"Params"_s), u"6"_s);
        QCOMPARE(chip(*report, u"Fragment"_s), u"#top"_s);
        const auto params = rows(*report, u"Query params"_s);
        QCOMPARE(params.at(0).sub, u"nested URL"_s);
        QCOMPARE(params.at(0).action, std::optional<QString>(u"https://o.test/x"_s));
        QCOMPARE(params.at(1).sub, u"JWT · HS256 · sub 7"_s);
        QCOMPARE(params.at(1).action, std::optional<QString>(jwt));
        QVERIFY2(params.at(2).sub.startsWith(u"May 1, 2024"_s), qPrintable(params.at(2).sub));
        QVERIFY(!params.at(2).action);
        QCOMPARE(params.at(3).sub, QString());
        QCOMPARE(params.at(4).value, QString());
        QCOMPARE(section(*report, u"Query params"_s)->copyText,
                 std::optional<QString>(u"{\n  \"redirect\" : \"2\",\n  \"t\" : \""_s + jwt
                                        + u"\",\n  \"at\" : \"1714564800\",\n  \"n\" : \"17145648001\",\n"
                                          u"  \"flag\" : \"\"\n}"_s));
        const auto segments = rows(*report, u"Path segments"_s);
        QCOMPARE(subs(segments), (QStringList{QString(), u"looks like an id"_s, QString(), u"looks like an id"_s}));
        QCOMPARE(segments.at(3).key, u"3"_s);
        QCOMPARE(segments.at(3).value, u"ord_9X2"_s);
    }

    void flagsEmbeddedCredentials()
    {
        const auto report = PasteAnalyzer::urlReport(u"https://ada:pw%21@db.test:5432/x%20y"_s, kNow);
        QVERIFY(report);
        const auto parts = rows(*report, u"Parts"_s);
        QCOMPARE(parts.at(0).value, u"https://db.test:5432"_s);
        QCOMPARE(parts.at(2), (PasteRow{u"username"_s, u"ada"_s, u"credentials embedded in URL"_s, PasteTone::warn,
                                        PasteTone::dim, false, std::nullopt}));
        QCOMPARE(parts.at(3).key, u"password"_s);
        QCOMPARE(parts.at(3).tone, PasteTone::bad);
        QCOMPARE(parts.at(4).value, u"https://ada:pw!@db.test:5432/x y"_s);
        QCOMPARE(report->summary, u"db.test/x y"_s);
    }

    void refusesWhatIsNoAbsoluteURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("relative") << u"users/42"_s;
        QTest::addRow("space") << u"https://a.test/a b"_s;
        QTest::addRow("empty host") << u"https:///path"_s;
        QTest::addRow("no host") << u"mailto:ada@example.com"_s;
    }

    void refusesWhatIsNoAbsoluteURL()
    {
        QFETCH(QString, text);
        const auto report = PasteAnalyzer::urlReport(text, kNow);
        QVERIFY(!report);
        QCOMPARE(report.error().message, u"not an absolute URL"_s);
    }

    void reportsEnvFiles()
    {
        const QString jwt = tokenWith(u"{\"sub\":\"svc\"}"_s);
        const QString text = u"DATABASE_URL=postgres://app:pw@db.test:5432/main\n"
                             u"API_KEY=abc123XYZ\n"
                             u"export TOKEN="_s + jwt + u"\n"
                             u"FEATURE_FLAG=Yes\n"
                             u"RATE=1.5\n"
                             u"SCALE=1e5\n"
                             u"PASSWORD=\n"
                             u"RATE=2\n"
                             u"SENTRY_DSN=https://k:s@o.test/1\n"
                             u"RATE=+1\n"
                             u"HOME_URL=https://\n"_s;
        const PasteReport report = PasteAnalyzer::envReport(text, kNow);
        QCOMPARE(report.label, u".env"_s);
        QCOMPARE(report.tone, PasteTone::ok);
        QCOMPARE(report.summary, u"11 variables"_s);
        const auto vars = rows(report, u"Variables"_s);
        QCOMPARE(subs(vars),
                 (QStringList{u"postgres · db.test:5432 · contains password"_s, u"secret"_s, u"JWT · HS256 · sub svc"_s,
                              u"boolean"_s, u"number"_s, QString(), u"empty"_s,
                              u"number · duplicate — line 8 wins"_s, u"https · o.test · contains password"_s,
                              u"duplicate — line 10 wins"_s, u"url"_s}));
        QCOMPARE(vars.at(0).tone, PasteTone::warn);
        QCOMPARE(vars.at(2).action, std::optional<QString>(jwt));
        QCOMPARE(vars.at(6).value, u"\"\""_s);
        QCOMPARE(vars.at(6).tone, PasteTone::warn);
        QCOMPARE(vars.at(7).tone, PasteTone::bad);
        // DATABASE_URL (password), API_KEY, TOKEN, PASSWORD, SENTRY_DSN twice (name and password).
        QCOMPARE(chip(report, u"Secrets"_s), u"6"_s);
        QCOMPARE(chip(report, u"Empty"_s), u"1"_s);
        QCOMPARE(chip(report, u"Duplicates"_s), u"RATE"_s);
        QCOMPARE(chipTone(report, u"Duplicates"_s), PasteTone::bad);
        const QString copy = section(report, u"Variables"_s)->copyText.value_or(QString());
        QVERIFY(copy.contains(u"\"RATE\" : \"+1\""_s));
        QCOMPARE(copy.count(u"\"RATE\""_s), 1);
    }

    void reportsAnEmptyEnv()
    {
        const PasteReport report = PasteAnalyzer::envReport(u"# nothing here"_s, kNow);
        QCOMPARE(report.summary, u"0 variables"_s);
        QCOMPARE(report.highlights,
                 (QList<PasteHighlight>{{u"Variables"_s, u"0"_s, PasteTone::fg}, {u"Secrets"_s, u"0"_s, PasteTone::fg},
                                        {u"Empty"_s, u"0"_s, PasteTone::fg}, {u"Duplicates"_s, u"0"_s, PasteTone::fg}}));
        QVERIFY(rows(report, u"Variables"_s).isEmpty());
    }

    void numberBeatsTheSecretNote()
    {
        const PasteReport report = PasteAnalyzer::envReport(u"API_KEY=12345\nX=1\nX=2\nX=3"_s, kNow);
        QCOMPARE(subs(rows(report, u"Variables"_s)),
                 (QStringList{u"number"_s, u"number"_s, u"number · duplicate — line 3 wins"_s,
                              u"number · duplicate — line 4 wins"_s}));
        QCOMPARE(chip(report, u"Duplicates"_s), u"X"_s);
    }
};

PASTE_REPORT_TEST_MAIN(TestPasteTokenURLEnvReports)
#include "tst_PasteTokenURLEnvReports.moc"
