/*
 * Runs the transport against a real TLS server inside the test process and checks the responses,
 * errors and limits it reports. One self-signed certificate is made per run; the server presents
 * it and the trusting transports accept it as their sole CA. The server lives on the test's own
 * thread, so a test has to wait by spinning the event loop, which run does before taking the
 * result. The server's request counter shows whether a refusal came before anything was sent. Log
 * messages are collected from the first step and searched for the secret header value at the end.
 */
#include "NetworkPlatform/NativeHTTPTransport.h"
#include "NetworkPlatform/RedirectTracker.h"

#include <QHash>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>
#include <QUrlQuery>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

using namespace AppContracts;
using namespace NetworkPlatform;
using namespace std::chrono_literals;

namespace {

// Sent as an Authorization header by sendsTheDraftAsWritten; cleanupTestCase then fails if it
// turns up in a log message.
const QByteArray secretValue = "Bearer s3cret-token-value";

// Global because a Qt message handler is a plain function and gets no object to store into.
QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages.append(message);
}

// The two must belong together: the certificate carries the public half of key, and the handshake
// fails with a mismatched pair.
struct Identity
{
    QSslKey key;
    QSslCertificate certificate;
};

// BIO_get_mem_data only lends a pointer into the BIO's own memory; the QByteArray copies it, so
// the result outlives the BIO.
QByteArray drain(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

// A P-256 key and a self-signed certificate for 127.0.0.1, made fresh for this run.
Identity makeIdentity()
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    X509 *x = certificate.get();
    // The version field counts from zero, so 2 means X.509 v3, the version that allows the
    // extensions added below.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Valid from one hour ago until 24 hours ahead, so a small clock difference does not make the
    // certificate look not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, key.get());
    // This name belongs to the certificate and must not be freed; adding an entry changes the
    // certificate's subject directly.
    X509_NAME *name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1,
                               -1, 0);
    // Issuer equal to subject makes the certificate self-signed. The name is copied, so this has
    // to follow the adding of CN.
    X509_set_issuer_name(x, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, x, x, nullptr, nullptr, 0);
    // TLS clients match a host given as an address against the IP entries of the alternative
    // names, so the address goes there as well as in CN. CA:TRUE lets the certificate serve as its
    // own trust anchor.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        // X509_add_ext stores a copy, which is why the extension is freed right after; -1 appends
        // it at the end.
        X509_add_ext(x, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // The signature covers all the fields set above, so a change made after this step would
    // invalidate it.
    X509_sign(x, key.get(), EVP_sha256());

    // PEM text in memory carries the OpenSSL objects over to Qt's types. The null cipher leaves
    // the key unencrypted, so QSslKey can read it without a passphrase.
    std::unique_ptr<BIO, decltype(&BIO_free)> keyPem(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PrivateKey(keyPem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::unique_ptr<BIO, decltype(&BIO_free)> certificatePem(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(certificatePem.get(), x);
    return {QSslKey(drain(keyPem.get()), QSsl::Ec), QSslCertificate(drain(certificatePem.get()))};
}

// Content-Length is taken from the body, so a 404 with "nope" announces 4 bytes. Connection: close
// matches read, which hangs up after each answer.
QByteArray response(int status, const QByteArray &reason, const QByteArray &body,
                    const QList<QByteArray> &headers = {})
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const QByteArray &header : headers)
        out += header + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return out;
}

// An HTTPS server on 127.0.0.1 that answers by path:
//   /ok             200 "hello" with headers in mixed case and order
//   /missing        404
//   /echo           200 with the request head and body as its body
//   /bytes?n=N      200 with N bytes
//   /redirect?to=L[&status=S]  302 (or S) to L
//   /hop/N          302 to /hop/N+1, endlessly
//   /silent         never answers
class LoopbackServer : public QObject
{
public:
    // Call once before port or url is used. Port 0 makes the system pick a free one, so parallel
    // runs do not collide, and VerifyNone means clients need no certificate of their own.
    bool start(const Identity &identity)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(identity.certificate);
        configuration.setPrivateKey(identity.key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(configuration);
        // QSslServer queues a socket only after its handshake has succeeded, so a client that
        // rejects the certificate never reaches accept.
        connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] { accept(); });
        return m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString &pathAndQuery) const
    {
        // The path is filled in last on purpose: it may hold escapes such as %2F, which a later
        // arg call would take for the placeholder %2.
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery));
    }

    // Counts requests received in full, including those to /silent; each redirect that is followed
    // adds one more.
    int requests = 0;

private:
    void accept()
    {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (m_server.hasPendingConnections()) {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // Data may have arrived before readyRead was connected and would not be signalled
            // again, so it is read at once.
            read(socket);
        }
    }

    void read(QTcpSocket *socket)
    {
        // A request can come in pieces, so bytes are gathered per socket, and the method returns
        // early until the blank line and the whole body are there.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QByteArray head = buffer.left(headEnd + 4);
        qsizetype bodyLength = 0;
        // Without a Content-Length line the body counts as empty. The 15 characters of the header
        // name and colon are cut off and trimmed removes the carriage return, so "Content-Length:
        // 7\r" gives 7.
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                bodyLength = line.mid(15).trimmed().toLongLong();
        }
        if (buffer.size() < head.size() + bodyLength)
            return;
        const QByteArray body = buffer.mid(head.size(), bodyLength);
        // Ends the life of the buffer reference; head and body are copies taken before it and stay
        // valid.
        m_buffers.remove(socket);
        ++requests;
        // The second word of the request line is the target: "GET /ok HTTP/1.1" gives /ok.
        const QUrl target(QString::fromLatin1(head.split(' ').value(1)));
        const QString path = target.path();
        const QUrlQuery query(target);
        QByteArray answer;
        if (path == u"/ok") {
            // The headers are deliberately out of order and in mixed case, so
            // readsResponseWithSortedHeaders fails if the transport passes them on as they came.
            answer = response(200, "OK", "hello", {"x-beta: 2", "Content-Type: text/plain", "X-Alpha: 1"});
        } else if (path == u"/missing") {
            answer = response(404, "Not Found", "nope");
        } else if (path == u"/echo") {
            answer = response(200, "OK", head + body);
        } else if (path == u"/bytes") {
            answer = response(200, "OK", QByteArray(query.queryItemValue(QStringLiteral("n")).toLongLong(), 'x'));
        } else if (path == u"/redirect") {
            // Undoes the percent-encoding applied by redirects_data, so the Location header
            // carries the plain target.
            const QByteArray location = query.queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded).toUtf8();
            const int status = query.hasQueryItem(QStringLiteral("status"))
                ? query.queryItemValue(QStringLiteral("status")).toInt()
                : 302;
            answer = response(status, "Redirect", "moved", {"Location: " + location});
        } else if (path.startsWith(u"/hop/")) {
            // Skips the five characters of "/hop/": /hop/1 gives 1 and redirects to /hop/2.
            const int hop = path.mid(5).toInt();
            answer = response(302, "Found", "hop", {"Location: /hop/" + QByteArray::number(hop + 1)});
        } else if (path == u"/silent") {
            // The connection stays open with no answer, so the exchange can end only from the
            // client's side, by timeout or cancellation.
            return;
        } else {
            answer = response(500, "Internal Server Error", "");
        }
        socket->write(answer);
        // Closes only after the pending answer has been written, so a large body is not cut short.
        socket->disconnectFromHost();
    }

    QSslServer m_server;
    // Holds the bytes of requests that are still incomplete; read drops the entry once a request
    // is whole.
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// The defaults suit tests that are not about limits: a million bytes, ten seconds, no redirects,
// and https as the one allowed scheme.
HTTPRequestPolicy policy(qint64 maxBytes = 1'000'000, std::chrono::milliseconds timeout = 10s,
                         RedirectPolicy redirect = RedirectPolicy::none())
{
    return HTTPRequestPolicy{timeout, maxBytes, redirect, {QStringLiteral("https")}};
}

// The body is nullopt, meaning none at all, rather than an empty one.
HTTPRequestDraft get(const QUrl &url)
{
    return HTTPRequestDraft{QStringLiteral("GET"), url, {}, std::nullopt};
}

} // namespace

// Test data columns store values by metatype. The macro must stand at global scope, hence the
// qualified name.
Q_DECLARE_METATYPE(AppContracts::RedirectPolicy)

class tst_NativeHTTPTransport : public QObject
{
    Q_OBJECT

    Identity m_identity;
    LoopbackServer m_server;

    // Trusts this run's certificate, and nothing else, for the calls of this test.
    NativeHTTPTransport trustingTransport() const
    {
        // Copied so that the function given to the transport owns its certificate instead of
        // pointing back to the test object.
        const QSslCertificate certificate = m_identity.certificate;
        return NativeHTTPTransport([certificate] {
            TransportConfiguration configuration;
            // Replaces the whole CA list rather than adding to it, so the system's roots do not
            // count here.
            configuration.ssl.setCaCertificates({certificate});
            return configuration;
        });
    }

    HTTPResult run(const HTTPRequestDraft &draft, const HTTPRequestPolicy &requestPolicy) const
    {
        // The transport is a temporary that is gone after this statement, so the tests also rely
        // on a started exchange outliving it.
        QFuture<HTTPResult> future = trustingTransport().execute(draft, requestPolicy);
        // The QTRY macro leaves by a bare return when it fails, which does not compile in a
        // function with a result; the void lambda takes that return. The 15 seconds exceed the
        // default policy timeout of 10, so the transport's own timeout should come first.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 15000); }();
        // The failed wait above left only the lambda, so it is checked again here; result() on an
        // unfinished future would block, and a cancelled one has nothing to give.
        if (!future.isFinished() || future.resultCount() != 1)
            return std::unexpected(HTTPExecutionError::network(-1));
        return future.result();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before anything else so that messages from every test are captured.
        qInstallMessageHandler(captureMessage);
        m_identity = makeIdentity();
        QVERIFY(!m_identity.certificate.isNull());
        QVERIFY(!m_identity.key.isNull());
        // The data functions build URLs from the server's port and run after this step, so the
        // server has to be listening by now.
        QVERIFY(m_server.start(m_identity));
    }

    void cleanupTestCase()
    {
        // The default handler is put back first, so the list no longer grows while it is searched
        // and failure output is not swallowed.
        qInstallMessageHandler(nullptr);
        for (const QString &message : std::as_const(capturedMessages))
            QVERIFY2(!message.contains(QString::fromLatin1(secretValue)), qPrintable(message));
    }

    // The last two rows break several rules at once and so fix the order of the checks: scheme
    // first, then size, then timeout.
    void refusesBeforeSending_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("reason");
        const QString scheme = QStringLiteral("Only HTTPS requests are enabled.");
        const QString size = QStringLiteral("Invalid response size limit.");
        const QString timeout = QStringLiteral("Invalid timeout.");
        const QUrl ok = m_server.url(QStringLiteral("/ok"));
        QUrl plain = ok;
        plain.setScheme(QStringLiteral("http"));
        QTest::addRow("http when only https is allowed") << plain << qint64(100) << 1000 << scheme;
        QTest::addRow("other scheme") << QUrl(QStringLiteral("ftp://127.0.0.1/ok")) << qint64(100) << 1000 << scheme;
        QTest::addRow("no scheme") << QUrl(QStringLiteral("127.0.0.1/ok")) << qint64(100) << 1000 << scheme;
        QTest::addRow("no host") << QUrl(QStringLiteral("https:///ok")) << qint64(100) << 1000 << scheme;
        QTest::addRow("zero size limit") << ok << qint64(0) << 1000 << size;
        QTest::addRow("negative size limit") << ok << qint64(-1) << 1000 << size;
        QTest::addRow("zero timeout") << ok << qint64(100) << 0 << timeout;
        QTest::addRow("negative timeout") << ok << qint64(100) << -5 << timeout;
        QTest::addRow("size wins over timeout") << ok << qint64(0) << 0 << size;
        QTest::addRow("scheme wins over both") << plain << qint64(0) << 0 << scheme;
    }

    void refusesBeforeSending()
    {
        QFETCH(QUrl, url);
        QFETCH(qint64, maxBytes);
        QFETCH(int, timeoutMs);
        QFETCH(QString, reason);
        const int before = m_server.requests;
        QFuture<HTTPResult> future =
            trustingTransport().execute(get(url), policy(maxBytes, std::chrono::milliseconds(timeoutMs)));
        // No waiting beforehand: a refusal must already be in the future when execute returns.
        QVERIFY(future.isFinished());
        const HTTPResult result = future.result();
        QVERIFY(!result);
        QCOMPARE(result.error().kind, HTTPExecutionError::Kind::blockedByPolicy);
        QCOMPARE(result.error().reason, reason);
        // Gives a request sent by mistake time to reach the server before the counter is compared.
        QTest::qWait(50);
        QCOMPARE(m_server.requests, before);
    }

    // The policy allows file here, so the refusal has to come from the transport itself: the kind
    // is invalidURL, not blockedByPolicy.
    void nonHTTPSchemesAreNeverServed()
    {
        HTTPRequestPolicy filePolicy = policy();
        filePolicy.allowedSchemes = {QStringLiteral("file")};
        const HTTPResult result = run(get(QUrl(QStringLiteral("file://localhost/etc/hostname"))), filePolicy);
        QVERIFY(!result);
        QCOMPARE(result.error().kind, HTTPExecutionError::Kind::invalidURL);
    }

    void readsResponseWithSortedHeaders()
    {
        QUrl url = m_server.url(QStringLiteral("/ok"));
        url.setScheme(QStringLiteral("HTTPS"));
        const HTTPResult result = run(get(url), policy());
        QVERIFY(result);
        QCOMPARE(result->statusCode, 200);
        QCOMPARE(result->body, QByteArray("hello"));
        QVERIFY(!result->isTruncated);
        QVERIFY(result->redirectChain.isEmpty());
        QCOMPARE(result->finalURL.value_or(QUrl()).path(), QStringLiteral("/ok"));
        QVERIFY(result->elapsed > 0ns);
        QStringList names;
        QSet<QUuid> ids;
        for (const HTTPHeader &header : result->headers) {
            names.append(header.name.toLower());
            ids.insert(header.id);
        }
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(names, sorted);
        QVERIFY(names.contains(QStringLiteral("x-alpha")) && names.contains(QStringLiteral("x-beta")));
        // A set drops duplicates, so equal sizes prove that each header has its own id; the null
        // id is ruled out separately.
        QCOMPARE(ids.size(), result->headers.size());
        QVERIFY(!ids.contains(QUuid()));
    }

    // An HTTP error status still arrives as a value; the error side is kept for exchanges that
    // gave no response.
    void errorStatusIsAResponse()
    {
        const HTTPResult result = run(get(m_server.url(QStringLiteral("/missing"))), policy());
        QVERIFY(result);
        QCOMPARE(result->statusCode, 404);
        QCOMPARE(result->body, QByteArray("nope"));
    }

    void sendsTheDraftAsWritten()
    {
        // Two headers share a name in different case, with another between them. They must arrive
        // as one line, "X-Multi: a, b", with the first spelling and the values in draft order.
        HTTPRequestDraft draft{QStringLiteral("PATCH"), m_server.url(QStringLiteral("/echo")),
                               {HTTPHeader{QUuid::createUuid(), QStringLiteral("X-Multi"), QStringLiteral("a")},
                                HTTPHeader{QUuid::createUuid(), QStringLiteral("Authorization"),
                                           QString::fromLatin1(secretValue)},
                                HTTPHeader{QUuid::createUuid(), QStringLiteral("x-multi"), QStringLiteral("b")}},
                               QByteArray("payload")};
        const HTTPResult result = run(draft, policy());
        QVERIFY(result);
        const QByteArray echoed = result->body;
        QVERIFY2(echoed.startsWith("PATCH /echo HTTP/1.1\r\n"), echoed.constData());
        QVERIFY2(echoed.contains("X-Multi: a, b\r\n"), echoed.constData());
        QVERIFY(echoed.contains("Authorization: " + secretValue + "\r\n"));
        QVERIFY(echoed.endsWith("\r\n\r\npayload"));
        QVERIFY(!echoed.toLower().contains("\r\ncookie:"));
    }

    // The line break in the value would start a second header on the wire. The draft has to fail
    // as a network error with the request counter unchanged.
    void malformedHeaderIsRefused()
    {
        HTTPRequestDraft draft = get(m_server.url(QStringLiteral("/echo")));
        draft.headers.append(HTTPHeader{QUuid::createUuid(), QStringLiteral("X-Test"),
                                        QStringLiteral("a\r\nX-Injected: 1")});
        const int before = m_server.requests;
        const HTTPResult result = run(draft, policy());
        QVERIFY(!result);
        QCOMPARE(result.error().kind, HTTPExecutionError::Kind::network);
        QCOMPARE(m_server.requests, before);
    }

    void redirects_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<RedirectPolicy>("redirect");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("finalPath");
        QTest::addColumn<QStringList>("chain");
        // Encodes the target so that its own colons and slashes survive inside the query of the
        // /redirect URL.
        const auto to = [](const QString &location) {
            return QStringLiteral("/redirect?to=") + QString::fromLatin1(QUrl::toPercentEncoding(location));
        };
        // A neighbouring port, with 65535 falling back to 1 to stay in range. Nothing needs to
        // listen there, as the redirect must not be followed.
        const QString otherPort = QStringLiteral("https://127.0.0.1:%1/ok").arg(m_server.port() == 65535 ? 1 : m_server.port() + 1);
        const QString downgrade = QStringLiteral("http://127.0.0.1:%1/ok").arg(m_server.port());
        const QString absolute = QStringLiteral("https://127.0.0.1:%1/ok").arg(m_server.port());
        QTest::addRow("same origin, relative, followed")
            << to(QStringLiteral("/ok")) << RedirectPolicy::sameOriginOnly(3) << 200 << "/ok" << QStringList{"/ok"};
        QTest::addRow("same origin, absolute, followed")
            << to(absolute) << RedirectPolicy::sameOriginOnly(1) << 200 << "/ok" << QStringList{"/ok"};
        QTest::addRow("other port refused")
            << to(otherPort) << RedirectPolicy::sameOriginOnly(3) << 302 << "/redirect" << QStringList{};
        QTest::addRow("https to http refused")
            << to(downgrade) << RedirectPolicy::sameOriginOnly(3) << 302 << "/redirect" << QStringList{};
        QTest::addRow("none refuses") << to(QStringLiteral("/ok")) << RedirectPolicy::none() << 302 << "/redirect"
                                      << QStringList{};
        QTest::addRow("max 0 refuses") << to(QStringLiteral("/ok")) << RedirectPolicy::sameOriginOnly(0) << 302
                                       << "/redirect" << QStringList{};
        // /hop/1 leads to /hop/2 and then /hop/3, which uses up both allowed hops; the 302 from
        // /hop/3 pointing to /hop/4 is returned as the response.
        QTest::addRow("third hop refused at max 2") << QStringLiteral("/hop/1") << RedirectPolicy::sameOriginOnly(2)
                                                    << 302 << "/hop/3" << QStringList{"/hop/2", "/hop/3"};
    }

    void redirects()
    {
        QFETCH(QString, path);
        QFETCH(RedirectPolicy, redirect);
        QFETCH(int, status);
        QFETCH(QString, finalPath);
        QFETCH(QStringList, chain);
        const HTTPResult result = run(get(m_server.url(path)), policy(1'000'000, 10s, redirect));
        QVERIFY(result);
        QCOMPARE(result->statusCode, status);
        QCOMPARE(result->finalURL.value_or(QUrl()).path(), finalPath);
        QStringList followed;
        // The chain lists the targets that were followed, without the starting URL, so it is empty
        // when the first redirect is refused.
        for (const QUrl &url : result->redirectChain)
            followed.append(url.path());
        QCOMPARE(followed, chain);
        if (status == 302) {
            // The refused redirect is the response: its own headers and body.
            QVERIFY(std::any_of(result->headers.cbegin(), result->headers.cend(), [](const HTTPHeader &header) {
                return header.name.compare(u"location", Qt::CaseInsensitive) == 0;
            }));
            QVERIFY(!result->body.isEmpty());
        } else {
            QCOMPARE(result->body, QByteArray("hello"));
        }
    }

    // 303, and 302 after a POST, turn the next request into a GET without a body; 307 and 308
    // repeat method and body.
    void redirectKeepsOrDropsTheBody_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("requestLine");
        QTest::addColumn<bool>("bodyKept");
        QTest::addRow("303 becomes GET") << 303 << QByteArray("GET /echo ") << false;
        QTest::addRow("302 after POST becomes GET") << 302 << QByteArray("GET /echo ") << false;
        QTest::addRow("307 repeats the POST") << 307 << QByteArray("POST /echo ") << true;
        QTest::addRow("308 repeats the POST") << 308 << QByteArray("POST /echo ") << true;
    }

    void redirectKeepsOrDropsTheBody()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, requestLine);
        QFETCH(bool, bodyKept);
        const HTTPRequestDraft draft{QStringLiteral("POST"),
                                     m_server.url(QStringLiteral("/redirect?to=/echo&status=%1").arg(status)),
                                     {HTTPHeader{QUuid::createUuid(), QStringLiteral("Content-Type"),
                                                 QStringLiteral("application/json")}},
                                     QByteArray("{\"a\":1}")};
        const HTTPResult result = run(draft, policy(1'000'000, 10s, RedirectPolicy::sameOriginOnly(1)));
        QVERIFY(result);
        QCOMPARE(result->statusCode, 200);
        // /echo sends back the request it got, so the start of the body shows the method used
        // after the redirect and its end shows whether the payload was sent again.
        QVERIFY2(result->body.startsWith(requestLine), result->body.constData());
        QCOMPARE(result->body.endsWith("{\"a\":1}"), bodyKept);
        // Content-Type describes the body, so it has to disappear together with it.
        QCOMPARE(result->body.toLower().contains("content-type: application/json"), bodyKept);
    }

    void originKey_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::addRow("host case") << "https://Example.COM/a" << "https://example.com/b" << true;
        QTest::addRow("explicit 443") << "https://example.com:443/" << "https://example.com/" << true;
        QTest::addRow("http default 80") << "http://example.com:80/" << "http://example.com/" << true;
        QTest::addRow("other port") << "https://example.com:8443/" << "https://example.com/" << false;
        // Both sides use port 443, so only the scheme can tell these two origins apart.
        QTest::addRow("other scheme") << "http://example.com:443/" << "https://example.com/" << false;
    }

    void originKey()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QCOMPARE(RedirectTracker::originKey(QUrl(a)) == RedirectTracker::originKey(QUrl(b)), same);
    }

    void bodyLimit_data()
    {
        QTest::addColumn<qint64>("bodyBytes");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<qint64>("kept");
        QTest::addColumn<bool>("truncated");
        // A body that just fills the limit is complete; isTruncated is set only when bytes were
        // left out, as with 11 bytes against 10.
        QTest::addRow("exactly the limit") << qint64(10) << qint64(10) << qint64(10) << false;
        QTest::addRow("one byte over") << qint64(11) << qint64(10) << qint64(10) << true;
        QTest::addRow("limit of one") << qint64(5) << qint64(1) << qint64(1) << true;
        QTest::addRow("large limit, whole body") << qint64(100'000) << qint64(10'000'000) << qint64(100'000) << false;
        QTest::addRow("oversized body") << qint64(600'000) << qint64(100'000) << qint64(100'000) << true;
    }

    void bodyLimit()
    {
        QFETCH(qint64, bodyBytes);
        QFETCH(qint64, limit);
        QFETCH(qint64, kept);
        QFETCH(bool, truncated);
        const HTTPResult result =
            run(get(m_server.url(QStringLiteral("/bytes?n=%1").arg(bodyBytes))), policy(limit));
        QVERIFY(result);
        QCOMPARE(result->body.size(), kept);
        QCOMPARE(result->body, QByteArray(kept, 'x'));
        QCOMPARE(result->isTruncated, truncated);
    }

    void timesOut()
    {
        QElapsedTimer clock;
        clock.start();
        const HTTPResult result = run(get(m_server.url(QStringLiteral("/silent"))), policy(1000, 300ms));
        QVERIFY(!result);
        QCOMPARE(result.error().kind, HTTPExecutionError::Kind::timeout);
        // The bound is 50 ms below the 300 ms timeout to allow for timer inaccuracy, yet still
        // catches an exchange that gives up at once.
        QVERIFY(clock.elapsed() >= 250);
    }

    void untrustedCertificateIsATLSFailure()
    {
        // Built without the test's CA, so the self-signed certificate is rejected, and this must
        // be told apart from an ordinary network error.
        QFuture<HTTPResult> future = NativeHTTPTransport().execute(get(m_server.url(QStringLiteral("/ok"))), policy());
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 15000);
        const HTTPResult result = future.result();
        QVERIFY(!result);
        QCOMPARE(result.error().kind, HTTPExecutionError::Kind::tlsFailure);
    }

    void cancellingAbortsTheExchange()
    {
        QFuture<HTTPResult> future =
            trustingTransport().execute(get(m_server.url(QStringLiteral("/silent"))), policy(1000, 10s));
        // Lets the exchange get under way, so that cancel hits a running request. The 2 second
        // wait below is far shorter than the 10 second timeout, which therefore cannot be what
        // finishes the future.
        QTest::qWait(100);
        QVERIFY(!future.isFinished());
        future.cancel();
        QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 2000);
        QVERIFY(future.isCanceled());
    }
};

// Supplies a QCoreApplication, whose event loop the sockets and timed waits need, without
// requiring a display.
QTEST_GUILESS_MAIN(tst_NativeHTTPTransport)
#include "tst_NativeHTTPTransport.moc"
