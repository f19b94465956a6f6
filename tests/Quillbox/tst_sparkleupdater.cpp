/*
 * Runs the updater against an HTTPS server on the loopback address, with a certificate and an
 * Ed25519 key made for this run, and checks the outcome of each feed. serveFeed fills the server's
 * routes, properties points the feed address and public key at them, fetch gives a transport that
 * accepts the run's certificate, and check starts the updater and waits for its answer.
 * initTestCase comes first, as the server needs the identity and the feed address needs the port.
 * Routes stay between tests, so a test that compares versions or signatures serves its own feed.
 */
#include "HostPlatform/AppProperties.h"
#include "HostPlatform/UpdateFeed.h"
#include "HostPlatform/UserDefaults.h"
#include "NetworkPlatform/NativeHTTPTransport.h"
#include "Quillbox/SparkleUpdater.h"

#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <memory>

using HostPlatform::UpdateChecker;
using Quillbox::SparkleUpdater;
using Kind = UpdateChecker::Outcome::Kind;

namespace {

// The BIO keeps its memory and only lends the pointer. QByteArray copies the bytes, so the result
// stays valid after the BIO is freed.
QByteArray drain(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

// A P-256 key and a self-signed certificate for 127.0.0.1, made fresh for this run.
std::pair<QSslKey, QSslCertificate> loopbackIdentity()
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    X509 *x = certificate.get();
    // Versions count from zero, so 2 means X.509 v3, the version that allows the extensions added
    // below.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Valid from an hour ago until a day from now, so a small step of the clock during the run
    // does no harm.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, key.get());
    X509_NAME *name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name, which together with signing by its own key makes the
    // certificate self-signed.
    X509_set_issuer_name(x, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, x, x, nullptr, nullptr, 0);
    // The first extension names the address that the client connects to. The second marks the
    // certificate as an authority, so the client can take it as its own root in fetch().
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(x, extension, -1);
        // X509_add_ext stores a copy, so this one still has to be freed here.
        X509_EXTENSION_free(extension);
    }
    // Signs what has been set so far, so it comes after the last field and extension; a later
    // change would make the signature wrong.
    X509_sign(x, key.get(), EVP_sha256());
    std::unique_ptr<BIO, decltype(&BIO_free)> keyPem(BIO_new(BIO_s_mem()), BIO_free);
    // No cipher is given, so the key is written unencrypted and QSslKey needs no passphrase.
    PEM_write_bio_PrivateKey(keyPem.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    std::unique_ptr<BIO, decltype(&BIO_free)> certificatePem(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(certificatePem.get(), x);
    return {QSslKey(drain(keyPem.get()), QSsl::Ec), QSslCertificate(drain(certificatePem.get()))};
}

// An Ed25519 key pair for signing archives.
struct Signer
{
    // The key is made with the object, so two Signers never share one.
    // forgedSignatureIsRefused_data uses that to sign with a foreign key.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
                                                             EVP_PKEY_free};

    QByteArray publicKey() const
    {
        // A raw Ed25519 public key is 32 bytes and a signature is 64, so these fixed buffers hold
        // them exactly.
        unsigned char raw[32];
        size_t length = sizeof raw;
        EVP_PKEY_get_raw_public_key(key.get(), raw, &length);
        return QByteArray(reinterpret_cast<const char *>(raw), qsizetype(length));
    }

    QByteArray sign(const QByteArray &data) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        // No digest is named because Ed25519 does its own hashing. For the same reason the data is
        // signed in one EVP_DigestSign call and not fed in pieces.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get());
        unsigned char signature[64];
        size_t length = sizeof signature;
        EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char *>(data.constData()),
                       size_t(data.size()));
        return QByteArray(reinterpret_cast<const char *>(signature), qsizetype(length));
    }
};

// An HTTPS server on 127.0.0.1 serving fixed bodies by path; anything else is a 404.
class FeedServer : public QObject
{
public:
    // Read at each request, so a test can add or replace a path while the server runs.
    QHash<QString, QByteArray> routes;
    // Paths in the order they were asked for, those answered with 404 included. It grows over the
    // whole run, so a test clears it before it compares.
    QStringList requested;

    bool start(const std::pair<QSslKey, QSslCertificate> &identity)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(identity.second);
        configuration.setPrivateKey(identity.first);
        // The server asks the client for no certificate; the client still verifies the server's.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(configuration);
        connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (m_server.hasPendingConnections()) {
                QTcpSocket *socket = m_server.nextPendingConnection();
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system pick a free one. base() reads that port, so it gives a usable
        // address only after start().
        return m_server.listen(QHostAddress::LocalHost, 0);
    }

    QString base() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // A request can arrive in pieces. The buffer is kept per socket until the blank line that
        // ends the headers is there.
        if (buffer.indexOf("\r\n\r\n") < 0)
            return;
        // For "GET /appcast.xml HTTP/1.1" the second word is the path. It is copied out before the
        // next line removes the entry, after which the buffer reference must not be used.
        const QString path = QString::fromLatin1(buffer.split(' ').value(1));
        m_buffers.remove(socket);
        requested.append(path);
        const auto found = routes.constFind(path);
        const QByteArray body = found == routes.constEnd() ? QByteArray("nope") : *found;
        const QByteArray status = found == routes.constEnd() ? "404 Not Found" : "200 OK";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\nConnection: close\r\n\r\n" + body);
        // Closes after the written bytes have gone out, so the body is not cut short.
        socket->disconnectFromHost();
    }

    QSslServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(QUILLBOX_TEST_DATA "/") + name);
    // This helper returns a value, so QVERIFY, which leaves a function with a bare return, does
    // not fit; a missing file ends the run instead.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture");
    return file.readAll();
}

} // namespace

class tst_SparkleUpdater : public QObject
{
    Q_OBJECT

private:
    std::pair<QSslKey, QSslCertificate> m_identity;
    FeedServer m_server;
    Signer m_signer;
    // 32 characters repeated 64 times make 2048 bytes, the number that serveFeed writes for the
    // length.
    QByteArray m_archive = QByteArray("an archive that is never opened ") .repeated(64);
    QTemporaryDir m_home;

    // A feed offering `version`, its archive signed with `signature`.
    void serveFeed(const QString &version, const QByteArray &signature)
    {
        QByteArray feed = fixture(QStringLiteral("appcast.xml"));
        // The port changes with each run, so the fixture carries a mark where the server's address
        // belongs. The other marks are filled in the same way, the signature in Base64.
        feed.replace("@BASE@", m_server.base().toUtf8());
        feed.replace("@VERSION@", version.toUtf8());
        feed.replace("@LENGTH@", QByteArray::number(m_archive.size()));
        feed.replace("@SIGNATURE@", signature.toBase64());
        m_server.routes.insert(QStringLiteral("/appcast.xml"), feed);
        m_server.routes.insert(QStringLiteral("/quillbox.tar.gz"), m_archive);
        // Both archive paths give the same bytes, so it is the list of requests and not the
        // content that tells which one was fetched.
        m_server.routes.insert(QStringLiteral("/old.tar.gz"), m_archive);
    }

    // The application calls itself 1.0, so a feed with 1.2 is newer and one with 1.0 is current.
    // The public key is that of m_signer, whoever signed the archive being served.
    HostPlatform::AppProperties properties(const QString &feedPath = QStringLiteral("/appcast.xml")) const
    {
        const QString json = QStringLiteral(R"({"CFBundleShortVersionString": "1.0", "SUFeedURL": "%1%2", "SUPublicEDKey": "%3"})")
                                 .arg(m_server.base(), feedPath, QString::fromLatin1(m_signer.publicKey().toBase64()));
        return HostPlatform::AppProperties::fromJson(json.toUtf8());
    }

    UpdateChecker::Fetch fetch() const
    {
        // Copied so that the lambda owns its certificate and does not depend on this object when
        // the transport calls it.
        const QSslCertificate certificate = m_identity.second;
        return SparkleUpdater::httpsFetch(std::make_shared<NetworkPlatform::NativeHTTPTransport>([certificate] {
            NetworkPlatform::TransportConfiguration configuration;
            // Replaces the list of authorities, so the transport accepts the run's own certificate
            // as the one root.
            configuration.ssl.setCaCertificates({certificate});
            return configuration;
        }));
    }

    // Runs one user-initiated check to its end and answers what it found.
    UpdateChecker::Outcome check(SparkleUpdater &updater)
    {
        std::optional<UpdateChecker::Outcome> outcome;
        updater.setPresenter([&outcome](const UpdateChecker::Outcome &found) { outcome = found; });
        // The presenter is set before the start and the check, so no outcome can come before there
        // is someone to take it.
        updater.start();
        updater.checkNow();
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 10000))
            qFatal("the check never finished");
        // One more turn of the event loop, so that changes queued behind the outcome are done
        // before a caller reads canCheck() or lastChecked().
        QTest::qWait(0);
        return *outcome;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The server is given this certificate when it starts, so the order of these two lines
        // matters.
        m_identity = loopbackIdentity();
        QVERIFY(m_server.start(m_identity));
        QVERIFY(m_home.isValid());
    }

    void configuration_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("configured");
        QTest::addRow("https and a key") << R"({"SUFeedURL": "https://quillbox.app/appcast.xml", "SUPublicEDKey": "k"})" << true;
        QTest::addRow("http") << R"({"SUFeedURL": "http://quillbox.app/appcast.xml", "SUPublicEDKey": "k"})" << false;
        // QUrl would turn the scheme into small letters, so this row holds the check to the text
        // as it is written in the properties.
        QTest::addRow("scheme in capitals") << R"({"SUFeedURL": "HTTPS://quillbox.app/", "SUPublicEDKey": "k"})" << false;
        QTest::addRow("empty key") << R"({"SUFeedURL": "https://quillbox.app/", "SUPublicEDKey": ""})" << false;
        // A key of another JSON type counts as no key; the number is not turned into the text "7".
        QTest::addRow("key not a string") << R"({"SUFeedURL": "https://quillbox.app/", "SUPublicEDKey": 7})" << false;
        QTest::addRow("neither, as shipped") << R"({"CFBundleShortVersionString": "1.0"})" << false;
    }

    void configuration()
    {
        QFETCH(QString, json);
        QFETCH(bool, configured);
        const auto props = HostPlatform::AppProperties::fromJson(json.toUtf8());
        QCOMPARE(SparkleUpdater::isConfigured(props), configured);
        HostPlatform::UserDefaults defaults(m_home.filePath(QStringLiteral("configuration.ini")));
        int fetches = 0;
        // Stands in for the network: it counts the calls and fails at once, so the addresses in
        // the rows are never contacted by this test.
        SparkleUpdater updater(props, [&fetches](const QUrl &, qint64) {
            ++fetches;
            return QtFuture::makeReadyFuture(UpdateChecker::FetchResult(std::unexpected(QString())));
        }, defaults);
        updater.start();
        // start() on an unconfigured updater leaves it stopped, and without a start there is
        // nothing to check with.
        QCOMPARE(updater.isStarted(), configured);
        QCOMPARE(updater.canCheck(), configured);
        if (!configured) {
            updater.checkNow(); // only brings the application forward
            QCOMPARE(fetches, 0);
            // A check that was refused must not leave a time behind as if it had run.
            QVERIFY(!updater.lastChecked().isValid());
        }
    }

    void shippedPropertiesAreNotConfigured()
    {
        QVERIFY(!SparkleUpdater::isConfigured());
    }

    void automaticPreference()
    {
        HostPlatform::UserDefaults defaults(m_home.filePath(QStringLiteral("automatic.ini")));
        // Stored before the updater exists, so that start() finds a preference that differs from
        // the one set on the updater below.
        defaults.setValue(QString::fromLatin1(UpdateChecker::automaticChecksKey), false);
        const auto props = properties();
        SparkleUpdater updater(props, fetch(), defaults);
        QSignalSpy changed(&updater, &SparkleUpdater::checksAutomaticallyChanged);
        updater.setChecksAutomatically(true); // before start: only stored here
        // The value in the store is still false: a choice made before start() is not written
        // there, and start() then reads the stored one back.
        QCOMPARE(defaults.boolValue(QString::fromLatin1(UpdateChecker::automaticChecksKey)), false);
        updater.start();
        QCOMPARE(updater.checksAutomatically(), false); // the backend's own preference wins
        updater.start(); // a second start changes nothing
        QCOMPARE(updater.checker(), updater.checker());
        updater.setChecksAutomatically(true);
        // After the start the same setter does write through to the store.
        QCOMPARE(defaults.boolValue(QString::fromLatin1(UpdateChecker::automaticChecksKey)), true);
        QCOMPARE(changed.count(), 2);
    }

    void validSignatureReportsTheNewerVersion()
    {
        serveFeed(QStringLiteral("1.2"), m_signer.sign(m_archive));
        HostPlatform::UserDefaults defaults(m_home.filePath(QStringLiteral("valid.ini")));
        const auto props = properties();
        SparkleUpdater updater(props, fetch(), defaults);
        QSignalSpy canCheck(&updater, &SparkleUpdater::canCheckChanged);
        // The server and its list are shared by the tests, so earlier requests are dropped before
        // the exact comparison below.
        m_server.requested.clear();
        const UpdateChecker::Outcome outcome = check(updater);
        QCOMPARE(outcome.kind, Kind::updateAvailable);
        // checkNow() is what marks the outcome as asked for by the user.
        QVERIFY(outcome.userInitiated);
        QCOMPARE(outcome.item->displayVersion, QStringLiteral("1.2"));
        QCOMPARE(outcome.item->releaseNotes, QUrl(QStringLiteral("https://quillbox.app/notes/1.2.html")));
        // The newest https release was fetched; the plain-http one was never asked for.
        QCOMPARE(m_server.requested, (QStringList{QStringLiteral("/appcast.xml"), QStringLiteral("/quillbox.tar.gz")}));
        QVERIFY(updater.canCheck());
        // The defaults file is new for this test, so a valid time can only come from this check.
        QVERIFY(updater.lastChecked().isValid());
        QVERIFY(canCheck.count() >= 2); // true at start, false during the check, true again
    }

    void forgedSignatureIsRefused_data()
    {
        QTest::addColumn<QByteArray>("signature");
        // The first case is a correct signature over the right bytes, made with a key that the
        // properties do not name.
        Signer other;
        QByteArray flipped = m_signer.sign(m_archive);
        // Changes the lowest bit of the sixth byte. The signature keeps its 64 bytes, so its
        // length cannot be the reason for the refusal.
        flipped[5] = char(flipped[5] ^ 0x01);
        QTest::addRow("another key") << other.sign(m_archive);
        QTest::addRow("one bit flipped") << flipped;
        // The right key, but over other data: a signature must belong to this archive, not merely
        // to this signer.
        QTest::addRow("other bytes") << m_signer.sign(QByteArray("something else"));
    }

    void forgedSignatureIsRefused()
    {
        QFETCH(QByteArray, signature);
        // 1.3 is newer than the application's 1.0, so the check does not end as up to date before
        // the signature matters.
        serveFeed(QStringLiteral("1.3"), signature);
        HostPlatform::UserDefaults defaults(m_home.filePath(QStringLiteral("forged.ini")));
        const auto props = properties();
        SparkleUpdater updater(props, fetch(), defaults);
        const UpdateChecker::Outcome outcome = check(updater);
        QCOMPARE(outcome.kind, Kind::failed);
        // A refused archive leaves no item behind, so there is no release that could be offered by
        // mistake.
        QVERIFY(!outcome.item);
        QVERIFY(outcome.message.contains(u"signature"));
        // A failure ends the check like a success does, and the user can try again.
        QVERIFY(updater.canCheck());
    }

    void upToDateAndFailures()
    {
        // The archive is signed correctly and the version equals the application's own, so only
        // the comparison of versions can decide here.
        serveFeed(QStringLiteral("1.0"), m_signer.sign(m_archive));
        HostPlatform::UserDefaults defaults(m_home.filePath(QStringLiteral("current.ini")));
        const auto current = properties();
        SparkleUpdater upToDate(current, fetch(), defaults);
        QCOMPARE(check(upToDate).kind, Kind::upToDate);

        // Served as it is, with no marks filled in, because the feed has to be refused for its
        // document type.
        m_server.routes.insert(QStringLiteral("/doctype.xml"), fixture(QStringLiteral("appcast-doctype.xml")));
        const auto doctype = properties(QStringLiteral("/doctype.xml"));
        SparkleUpdater refused(doctype, fetch(), defaults);
        const UpdateChecker::Outcome outcome = check(refused);
        QCOMPARE(outcome.kind, Kind::failed);
        QVERIFY(outcome.message.contains(u"document type"));

        // No route has this path, so the server answers 404, which must come out as a failure and
        // not as up to date.
        const auto missing = properties(QStringLiteral("/missing.xml"));
        SparkleUpdater absent(missing, fetch(), defaults);
        QCOMPARE(check(absent).kind, Kind::failed);
    }

    void versions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // Parts compare as numbers, 10 after 9. Compared as text, "1.10" would come before "1.9".
        QTest::addRow("tenth after ninth") << "1.10" << "1.9" << 1;
        // The shorter version is filled up with zeros, so "2" and "2.0" are equal and no update is
        // offered between them.
        QTest::addRow("missing part is zero") << "2" << "2.0" << 0;
        QTest::addRow("older") << "0.9.9" << "1.0" << -1;
        // The second parts are a number and a word, and the number counts as the later one.
        QTest::addRow("number after word") << "1.1" << "1.beta" << 1;
    }

    void versions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(HostPlatform::UpdateFeed::compareVersions(a, b), order);
        // Swapping the two must turn the sign and keep equal versions at 0. The results are
        // compared exactly, so they have to be -1, 0 or 1 and not just negative or positive.
        QCOMPARE(HostPlatform::UpdateFeed::compareVersions(b, a), -order);
    }
};

QTEST_MAIN(tst_SparkleUpdater)
#include "tst_sparkleupdater.moc"
