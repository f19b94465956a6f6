#include "Engines/Network/QelWebhookVerifier.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelWebhookVerifier;

Q_DECLARE_METATYPE(DesktopWorkspace::QelWebhookVerifier::Provider)
Q_DECLARE_METATYPE(DesktopWorkspace::QelWebhookVerifier::Verdict)

namespace {

const QString secret = QStringLiteral("whsec_test");
const QString body = QStringLiteral("{\"type\":\"invoice.paid\",\"n\":1}");

QString hexMAC(const QString &message, const QString &key = secret)
{
    return QString::fromLatin1(authenticationCode(message.toUtf8(), key).toHex());
}

QString base64MAC(const QString &message, const QString &key = secret)
{
    return QString::fromLatin1(authenticationCode(message.toUtf8(), key).toBase64());
}

// The verdict of pasted headers against the body and secret, the provider detected.
Verdict check(const QString &headers, const QString &key = secret, QStringView timestamp = {},
              std::optional<Provider> chosen = std::nullopt)
{
    const Headers parsed = parseHeaders(headers);
    return verify(body, parsed, key, chosen.value_or(detectProvider(parsed)), timestamp);
}

} // namespace

class TestQelWebhookVerifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headers()
    {
        const Headers clean = parseHeaders(u"Stripe-Signature: t=1\nX-Other: a\n"_qs);
        QCOMPARE(parseHeaders(u"  Stripe-Signature:   t=1  \r\n\tX-Other: a\r\n\r\n\r\n"_qs), clean);
        const Headers loose = parseHeaders(u"POST /hook HTTP/1.1\nX_Bad: 1\nX-A: 1\nx-a: 2"_qs);
        QCOMPARE(loose.looseLine, u"POST /hook HTTP/1.1"_qs);
        QCOMPARE(loose.fields, (QHash<QString, QString>{{u"x-a"_qs, u"2"_qs}}));
        QCOMPARE(parseHeaders(u"Bad Name: 1"_qs).looseLine, u"Bad Name: 1"_qs);
    }

    void detection_data()
    {
        QTest::addColumn<QString>("headers");
        QTest::addColumn<Provider>("provider");
        QTest::addRow("empty paste") << "" << Provider::stripe;
        QTest::addRow("stripe wins by rule order") << "X-Hub-Signature-256: sha256=ab\nStripe-Signature: t=1,v1=ab" << Provider::stripe;
        QTest::addRow("github header") << "X-Hub-Signature-256: sha256=ab" << Provider::github;
        QTest::addRow("slack header") << "X-Slack-Signature: v0=ab" << Provider::slack;
        QTest::addRow("shopify header") << "X-Shopify-Hmac-Sha256: abc=" << Provider::shopify;
        QTest::addRow("stripe line") << "t=1,v1=ab" << Provider::stripe;
        QTest::addRow("github line") << "sha256=ab" << Provider::github;
        QTest::addRow("slack line") << "v0=ab" << Provider::slack;
        QTest::addRow("shopify line") << QString(43, u'A') + u'=' << Provider::shopify;
        QTest::addRow("github event alone") << "X-GitHub-Event: push" << Provider::github;
    }
    void detection()
    {
        QFETCH(QString, headers);
        QFETCH(Provider, provider);
        QCOMPARE(detectProvider(parseHeaders(headers)), provider);
    }

    // Samples of the three senders, signed with Python's hmac (hmac.new(b"whsec_peer", ...,
    // hashlib.sha256)): the body alone names its sender when no header does, and a whole
    // request pasted as the body brings its own headers, whose signature then checks out.
    void peerSamples_data()
    {
        QTest::addColumn<QString>("pasted"); // the body field
        QTest::addColumn<QString>("headers"); // the signature field
        QTest::addColumn<Provider>("provider");
        QTest::addColumn<bool>("valid");

        const QString github = QStringLiteral(
            "{\"action\":\"opened\",\"number\":42,\"pull_request\":{\"id\":1,\"title\":\"Fix login\",\"user\":{\"login\":"
            "\"octocat\"}},\"repository\":{\"full_name\":\"acme/web\"},\"sender\":{\"login\":\"octocat\"}}");
        const QString stripe = QStringLiteral(
            "{\"id\":\"evt_1PeerTest\",\"object\":\"event\",\"type\":\"invoice.paid\",\"created\":1767002100,\"data\":"
            "{\"object\":{\"id\":\"in_1\",\"amount_paid\":2000,\"currency\":\"usd\"}}}");
        const QString slack = QStringLiteral(
            "{\"token\":\"x\",\"team_id\":\"T0001\",\"api_app_id\":\"A0001\",\"type\":\"event_callback\",\"event\":"
            "{\"type\":\"app_mention\",\"text\":\"hi\"},\"event_time\":1767002100}");
        const QString githubSignature = u"sha256=aebc919c57af3177df71a8f5b1b4efd1a68d6d9ab0bcaa4696297d54d08cad8f"_qs;
        const QString stripeSignature =
            u"t=1767002100,v1=decbba67f393515160511128b95046e3f9614cf0c76b5bbe36bb71464435f62e"_qs;
        const QString slackSignature = u"v0=60043b7eb084e1ec44c0190daeae4a9617877a172f5e5f60601d5de8d349a822"_qs;

        QTest::addRow("github pull_request, no headers") << github << "" << Provider::github << false;
        QTest::addRow("stripe event, no headers") << stripe << "" << Provider::stripe << false;
        QTest::addRow("slack event, no headers") << slack << "" << Provider::slack << false;
        QTest::addRow("github raw request")
            << u"POST /hooks/github HTTP/1.1\r\nHost: ci.example.test\r\nX-GitHub-Event: pull_request\r\n"
               u"X-Hub-Signature-256: "_qs + githubSignature + u"\r\nContent-Type: application/json\r\n\r\n"_qs + github
            << "" << Provider::github << true;
        QTest::addRow("stripe raw request")
            << u"POST /hooks/stripe HTTP/1.1\nHost: pay.example.test\nStripe-Signature: "_qs + stripeSignature
                   + u"\n\n"_qs + stripe
            << "" << Provider::stripe << true;
        QTest::addRow("slack raw request")
            << u"POST /slack/events HTTP/1.1\nX-Slack-Request-Timestamp: 1767002100\nX-Slack-Signature: "_qs
                   + slackSignature + u"\n\n"_qs + slack
            << "" << Provider::slack << true;
        QTest::addRow("github body, signature typed apart") << github << githubSignature << Provider::github << true;
    }
    void peerSamples()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, headers);
        QFETCH(Provider, provider);
        QFETCH(bool, valid);

        const Input input = readInput(pasted, headers);
        const Headers &parsed = input.headers;
        const QString &payload = input.body;
        QCOMPARE(detectProvider(parsed, payload), provider);
        const Verdict verdict = verify(payload, parsed, u"whsec_peer"_qs, provider, {});
        QCOMPARE(std::holds_alternative<Valid>(verdict), valid);
        QVERIFY(QelWebhookVerifier::event(payload, parsed).isJSON);
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("timestamp");
        QTest::addColumn<int>("chosen"); // 0: detected
        QTest::addColumn<Verdict>("verdict");
        const QString stripeMAC = hexMAC(u"1700000000."_qs + body);
        const QString slackMAC = hexMAC(u"v0:1700000000:"_qs + body);
        QTest::addRow("nothing") << "" << secret << "" << 0 << Verdict(NoSignature{});
        QTest::addRow("nothing, no secret") << "" << "" << "" << 0 << Verdict(NoSignature{});
        QTest::addRow("no secret") << "sha256=00" << "" << "" << 0 << Verdict(NoSecret{});
        QTest::addRow("stripe, right one second") << "Stripe-Signature: t=1700000000, v1=" + QString(64, u'0') + ", v1=" + stripeMAC
                                                  << secret << "" << 0 << Verdict(Valid{u"HMAC-SHA256 over t.payload"_qs});
        QTest::addRow("stripe wrong secret") << "Stripe-Signature: t=1700000000,v1=" + stripeMAC << "other" << "" << 0
                                             << Verdict(Mismatch{u"The body or timestamp isn’t byte-for-byte what was signed, or the secret is wrong. Check the signing secret for this endpoint."_qs});
        QTest::addRow("stripe without time") << "Stripe-Signature: v1=" + stripeMAC << secret << "" << 0
                                             << Verdict(Unreadable{u"Stripe signatures look like t=<time>,v1=<hex>."_qs});
        QTest::addRow("stripe empty time") << "Stripe-Signature: t=,v1=" + stripeMAC << secret << "" << 0
                                           << Verdict(Unreadable{u"Stripe signatures look like t=<time>,v1=<hex>."_qs});
        QTest::addRow("stripe only v0") << "Stripe-Signature: t=1700000000,v0=" + stripeMAC << secret << "" << 0
                                        << Verdict(Unreadable{u"No v1= signature in the Stripe header."_qs});
        QTest::addRow("github") << "X-Hub-Signature-256: sha256=" + hexMAC(body).toUpper() << secret << "" << 0
                                << Verdict(Valid{u"HMAC-SHA256 over the payload"_qs});
        QTest::addRow("github loose line") << "sha256=" + hexMAC(body) << secret << "" << 0
                                           << Verdict(Valid{u"HMAC-SHA256 over the payload"_qs});
        QTest::addRow("github 63 digits") << "X-Hub-Signature-256: sha256=" + hexMAC(body).chopped(1) << secret << "" << 0
                                          << Verdict(Mismatch{u"The body isn’t byte-for-byte what was signed, or the secret is wrong. Check the webhook secret in the repository settings."_qs});
        QTest::addRow("github no prefix") << "X-Hub-Signature-256: " + hexMAC(body) << secret << "" << 0
                                          << Verdict(Unreadable{u"GitHub signatures look like sha256=<hex>."_qs});
        QTest::addRow("slack header time") << "X-Slack-Signature: v0=" + slackMAC + "\nX-Slack-Request-Timestamp: 1700000000"
                                           << secret << "" << 0 << Verdict(Valid{u"HMAC-SHA256 over v0:timestamp:payload"_qs});
        QTest::addRow("slack typed time signs the plain number") << "X-Slack-Signature: v0=" + slackMAC << secret << " +01700000000 "
                                                                 << 0 << Verdict(Valid{u"HMAC-SHA256 over v0:timestamp:payload"_qs});
        QTest::addRow("slack header wins over typed time")
            << "X-Slack-Signature: v0=" + slackMAC + "\nX-Slack-Request-Timestamp: soon" << secret << "1700000000" << 0
            << Verdict(Unreadable{u"Slack also signs X-Slack-Request-Timestamp. Paste that header or enter the timestamp."_qs});
        QTest::addRow("slack no time") << "X-Slack-Signature: v0=" + slackMAC << secret << "" << 0
            << Verdict(Unreadable{u"Slack also signs X-Slack-Request-Timestamp. Paste that header or enter the timestamp."_qs});
        // A body changed after signing fails as a wrong secret does; the advice names both.
        QTest::addRow("slack, body changed") << "X-Slack-Signature: v0=" + hexMAC(u"v0:1700000000:"_qs + body + u' ')
                                                    + "\nX-Slack-Request-Timestamp: 1700000000"
                                             << secret << "" << 0
                                             << Verdict(Mismatch{u"The body or timestamp isn’t byte-for-byte what was signed, or the secret is wrong. Check the signing secret in the Slack app settings."_qs});
        QTest::addRow("slack no prefix") << "X-Slack-Signature: " + slackMAC << secret << "1" << 0
                                         << Verdict(Unreadable{u"Slack signatures look like v0=<hex>."_qs});
        QTest::addRow("slack wrong") << "X-Slack-Signature: v0=" + slackMAC << secret << "1700000001" << 0
                                     << Verdict(Mismatch{u"The body or timestamp isn’t byte-for-byte what was signed, or the secret is wrong. Check the signing secret in the Slack app settings."_qs});
        QTest::addRow("shopify") << "X-Shopify-Hmac-Sha256: " + base64MAC(body) << secret << "" << 0
                                 << Verdict(Valid{u"HMAC-SHA256 over the payload"_qs});
        QTest::addRow("shopify unpadded") << "X-Shopify-Hmac-Sha256: " + base64MAC(body).chopped(1) << secret << "" << 0
                                          << Verdict(Unreadable{u"Shopify signatures are Base64."_qs});
        QTest::addRow("shopify foreign character") << "X-Shopify-Hmac-Sha256: " + base64MAC(body).replace(0, 1, u"_"_qs) << secret
                                                   << "" << 0 << Verdict(Unreadable{u"Shopify signatures are Base64."_qs});
        QTest::addRow("shopify wrong") << "X-Shopify-Hmac-Sha256: " + base64MAC(body, u"x"_qs) << secret << "" << 0
                                       << Verdict(Mismatch{QString::fromUtf8("The body isn’t byte-for-byte what was signed, or the secret is wrong. Check the app’s client secret.")});
        QTest::addRow("custom hex") << "Signature: " + hexMAC(body) << secret << "" << 5
                                    << Verdict(Valid{u"HMAC-SHA256 over the payload"_qs});
        QTest::addRow("custom prefixed base64") << "sha256=" + base64MAC(body) << secret << "" << 5
                                                << Verdict(Valid{u"HMAC-SHA256 over the payload"_qs});
        QTest::addRow("custom neither") << "Signature: ???" << secret << "" << 5
            << Verdict(Mismatch{u"Check the secret and that the payload is byte-for-byte what was signed."_qs});
    }
    void verdicts()
    {
        QFETCH(QString, headers);
        QFETCH(QString, key);
        QFETCH(QString, timestamp);
        QFETCH(int, chosen);
        QFETCH(Verdict, verdict);
        QCOMPARE(check(headers, key, timestamp, chosenProvider(chosen)), verdict);
    }

    void timestamps()
    {
        QCOMPARE(signedTimestamp(parseHeaders(u"t=1700000000,v1=ab"_qs), Provider::stripe, {}), std::optional<qint64>(1700000000));
        QCOMPARE(signedTimestamp(parseHeaders(u"v1=ab"_qs), Provider::stripe, {}), std::optional<qint64>());
        QCOMPARE(signedTimestamp(parseHeaders(u""_qs), Provider::slack, u" 42 "), std::optional<qint64>(42));
        QCOMPARE(signedTimestamp(parseHeaders(u""_qs), Provider::github, u"42"), std::optional<qint64>());
    }

    // The codes are those of the openssl command line for generated bodies of every size class.
    void macsEqualOpenSSL()
    {
        QRandomGenerator random(65);
        for (const int size : {0, 1, 63, 64, 65, 4096, 100'000}) {
            QByteArray payload(size, Qt::Uninitialized);
            for (char &byte : payload)
                byte = char(0x20 + random.bounded(0x5F));
            const QString key = u"k-"_qs + QString::number(size);
            QTemporaryFile file;
            QVERIFY(file.open());
            file.write(payload);
            file.flush();
            QProcess openssl;
            openssl.start(u"openssl"_qs, {u"dgst"_qs, u"-sha256"_qs, u"-hmac"_qs, key, u"-r"_qs, file.fileName()});
            QVERIFY(openssl.waitForFinished(120'000));
            const QByteArray expected = openssl.readAllStandardOutput().split(' ').first();
            QCOMPARE(authenticationCode(payload, key).toHex(), expected);
        }
    }

    void constantTime()
    {
        QVERIFY(constantTimeEqual("abc", "abc"));
        QVERIFY(!constantTimeEqual("abc", "abd"));
        QVERIFY(!constantTimeEqual("abc", "ab"));
        QVERIFY(constantTimeEqual("", ""));
    }

    void events_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addRow("array") << "[1,2,3]" << "" << "" << QList<QStringList>{{"", "3 items"}};
        QTest::addRow("not JSON with GitHub event") << "not json" << "X-GitHub-Event: push" << "push"
                                                    << QList<QStringList>{{"Body", "8 bytes, not JSON"}};
        QTest::addRow("github action") << "{\"action\":\"opened\",\"n\":1}" << "X-GitHub-Event: pull_request" << "pull_request.opened"
                                       << QList<QStringList>{{"action", "opened"}, {"n", "1"}};
        QTest::addRow("type member skipped") << "{\"type\":\"a.b\",\"ok\":true,\"list\":[1]}" << "" << "a.b"
                                             << QList<QStringList>{{"ok", "true"}, {"list", "1 item"}};
        QTest::addRow("topic when type is not a string") << "{\"type\":1,\"topic\":\"t\"}" << "" << "t"
                                                         << QList<QStringList>{{"topic", "t"}};
        QTest::addRow("yen in whole units") << "{\"o\":{\"amount\":500,\"currency\":\"JPY\"}}" << "" << ""
                                            << QList<QStringList>{{"o.amount", QString::fromUtf8("500 · ¥500")}, {"o.currency", "JPY"}};
    }
    void events()
    {
        QFETCH(QString, body);
        QFETCH(QString, headers);
        QFETCH(QString, type);
        QFETCH(QList<QStringList>, rows);
        const Event found = QelWebhookVerifier::event(body, parseHeaders(headers));
        QCOMPARE(found.type, type);
        QList<QStringList> shown;
        for (const auto &[label, value] : found.rows)
            shown.append({label, value});
        QCOMPARE(shown, rows);
    }

    void stripeStyleEvent()
    {
        const Event found = QelWebhookVerifier::event(u"{\"type\":\"invoice.paid\",\"created\":1700000000,\"data\":{\"object\":{\"amount_due\":1999,\"currency\":\"usd\"}}}"_qs, {});
        QCOMPARE(found.type, u"invoice.paid"_qs);
        QCOMPARE(found.time, std::optional<QDateTime>(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)));
        QCOMPARE(found.rows.size(), 3);
        QCOMPARE(found.rows[0].first, u"created"_qs);
        QVERIFY(found.rows[0].second.startsWith(QString::fromUtf8("1700000000 · ")));
        QCOMPARE(found.rows[1], (std::pair<QString, QString>(u"data.object.amount_due"_qs, QString::fromUtf8("1999 · $19.99"))));
        QCOMPARE(found.rows[2], (std::pair<QString, QString>(u"data.object.currency"_qs, u"usd"_qs)));
    }

    void rowsAreCut()
    {
        QStringList members;
        for (int i = 0; i < 40; ++i)
            members.append(u"\"k%1\":%1"_qs.arg(i));
        const Event found = QelWebhookVerifier::event(u'{' + members.join(u',') + u'}', {});
        QCOMPARE(found.rows.size(), 14);
        QCOMPARE(found.rows.last().first, u"k13"_qs);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("seconds"); // -1: no date
        QTest::addRow("seconds") << "1700000000" << qint64(1700000000);
        QTest::addRow("milliseconds") << "1700000000000" << qint64(1700000000);
        QTest::addRow("too small") << "999" << qint64(-1);
        QTest::addRow("far outside the calendar") << "1e300" << qint64(-1);
        QTest::addRow("internet time") << "\"2023-11-14T22:13:20Z\"" << qint64(1700000000);
        QTest::addRow("fractions refused") << "\"2023-11-14T22:13:20.5Z\"" << qint64(-1);
        QTest::addRow("integer text") << "\"1700000000\"" << qint64(1700000000);
        QTest::addRow("integer text far outside") << "\"9223372036854775807\"" << qint64(-1);
        QTest::addRow("bool") << "true" << qint64(-1);
    }
    void dates()
    {
        QFETCH(QString, json);
        QFETCH(qint64, seconds);
        const std::optional<QDateTime> date = dateValue(*QelJSON::parse(json));
        QCOMPARE(date.has_value(), seconds >= 0);
        if (date)
            QCOMPARE(date->toSecsSinceEpoch(), seconds);
    }
};

QTEST_GUILESS_MAIN(TestQelWebhookVerifier)
#include "tst_QelWebhookVerifier.moc"
