#include "DesktopWorkspace/Tools/Workbench/QelSecurityInspectors.h"

#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QTimeZone>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

QString fixture(const char *name)
{
    QFile file(QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/Engines/Security/data/certificates/")
               + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return QString::fromUtf8(file.readAll());
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray nested(int levels)
{
    QByteArray der = hex("3000");
    for (int i = 1; i < levels; ++i)
        der = hex("30") + char(der.size()) + der;
    return der;
}

QByteArray nulls(int count)
{
    QByteArray der;
    for (int i = 0; i < count; ++i)
        der += hex("0500");
    return der;
}

QString pem(const QString &label, const QByteArray &bytes)
{
    return u"-----BEGIN "_s + label + u"-----\n"_s + QString::fromLatin1(bytes.toBase64()) + u"\n-----END "_s + label
        + u"-----\n"_s;
}

std::expected<QList<QStringList>, QString> walk(const QByteArray &bytes)
{
    QList<QStringList> rows;
    int elements = 0;
    const auto walked = walkDER(bytes, 0, bytes.size(), 0, elements, rows);
    if (!walked)
        return std::unexpected(walked.error().message);
    return rows;
}

QelWorkbenchDraft draft(const QString &text, qint64 mode = 0)
{
    QelWorkbenchDraft d;
    d.text = text;
    d.mode = mode;
    return d;
}

QString cell(const QelWorkbenchOutput &output, QStringView name)
{
    for (const QStringList &row : output.rows)
        if (row.value(0) == name)
            return row.value(1);
    return {};
}

} // namespace

class tst_QelSecurityInspectors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void derErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("indefinite length") << hex("30800000") << u"Invalid DER length."_s;
        QTest::newRow("five length bytes") << hex("3085000000000100") << u"Invalid DER length."_s;
        QTest::newRow("length bytes past end") << hex("3082") << u"Invalid DER length."_s;
        QTest::newRow("high tag number") << hex("1F00") << u"High-tag-number DER is not supported by this inspector."_s;
        QTest::newRow("past container") << hex("30050201") << u"DER value extends past its container."_s;
        QTest::newRow("one byte left") << hex("02010005") << u"Invalid or oversized DER structure."_s;
        QTest::newRow("depth 17") << nested(17) << u"ASN.1 depth limit reached."_s;
        QTest::newRow("1,001 elements") << nulls(1001) << u"Invalid or oversized DER structure."_s;
    }
    void derErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const auto walked = walk(bytes);
        QCOMPARE(walked ? QString() : walked.error(), message);
    }

    void derRows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("oid") << hex("06032A8648") << QList<QStringList>{{u"OBJECT IDENTIFIER"_s, u"1.2.840"_s}};
        QTest::newRow("known oid") << hex("06092A864886F70D01010B")
                                   << QList<QStringList>{{u"OBJECT IDENTIFIER"_s, u"1.2.840.113549.1.1.11 · SHA-256 with RSA"_s}};
        QTest::newRow("open oid") << hex("06022A86") << QList<QStringList>{{u"OBJECT IDENTIFIER"_s, u"2 bytes"_s}};
        QTest::newRow("bad utf8") << hex("0C01FF") << QList<QStringList>{{u"UTF8String"_s, u"1 bytes"_s}};
        QTest::newRow("nested, integer hidden")
            << hex("3006A0040202ABCD")
            << QList<QStringList>{{u"SEQUENCE"_s, u"6 bytes"_s}, {u"  Tag 0xa0"_s, u"4 bytes"_s}, {u"    INTEGER"_s, u"2 bytes"_s}};
        QTest::newRow("long form length") << hex("04810100") << QList<QStringList>{{u"OCTET STRING"_s, u"1 bytes"_s}};
    }
    void derRows()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, rows);
        QCOMPARE(walk(bytes).value_or(QList<QStringList>{}), rows);
    }

    void derLimits()
    {
        QVERIFY(walk(nested(16)).has_value());
        QVERIFY(walk(nulls(1000)).has_value());
        // The element count is per block.
        const auto two = inspectPEM(pem(u"A"_s, nulls(600)) + pem(u"B"_s, nulls(600)));
        QVERIFY(two.has_value());
        QCOMPARE(two->status, u"2 PEM / DER blocks"_s);
        QCOMPARE(pemSummaryForAI(pem(u"A"_s, nulls(600)) + pem(u"B"_s, nulls(2))),
                 u"A: 1200 DER bytes; private values omitted\nB: 4 DER bytes; private values omitted"_s);
    }

    void blocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("label");
        QTest::newRow("bare base64") << QString::fromLatin1(hex("3000").toBase64()) << QString() << u"DER"_s;
        QTest::newRow("neither") << u"hello there!"_s << u"Paste PEM blocks or Base64 DER."_s << QString();
        QTest::newRow("end label differs") << u"-----BEGIN A-----\nMAA=\n-----END B-----"_s
                                           << u"Paste PEM blocks or Base64 DER."_s << QString();
        QTest::newRow("legacy encrypted") << u"-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\nDEK-Info: AES-128-CBC,00\n\nMAA=\n-----END RSA PRIVATE KEY-----"_s
                                          << u"Invalid PEM Base64."_s << QString();
    }
    void blocks()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(QString, label);
        const auto read = readPEMBlocks(text);
        QCOMPARE(read ? QString() : read.error().message, error);
        if (read)
            QCOMPARE(read->first().label, label);
        QCOMPARE(pemSummaryForAI(text).startsWith(u"PEM could not be decoded."), !error.isEmpty());
    }

    void certificatePEM()
    {
        const QString text = fixture("rsa2048.pem");
        const auto output = inspectPEM(text);
        QVERIFY(output.has_value());
        QCOMPARE(output->status, u"1 PEM / DER blocks"_s);
        QCOMPARE(output->columns, (QStringList{u"ASN.1 field"_s, u"Metadata"_s}));
        const qsizetype bytes = readPEMBlocks(text)->first().bytes.size();
        QCOMPARE(output->rows.first(), (QStringList{u"CERTIFICATE"_s, QString::number(bytes) + u" bytes"_s}));
        QCOMPARE(output->rows.at(1).first(), u"SEQUENCE"_s);
        QCOMPARE(output->rows.at(2).first(), u"  SEQUENCE"_s);
        QCOMPARE(output->rows.at(3).first(), u"    Tag 0xa0"_s);
        QVERIFY(output->rows.contains(QStringList{u"      OBJECT IDENTIFIER"_s, u"1.2.840.113549.1.1.11 · SHA-256 with RSA"_s}));
        QVERIFY(output->rows.contains(QStringList{u"          UTF8String"_s, u"build.example.test"_s}));
        // Ten fields, then the certificate's three extensions (basic constraints and the two key
        // identifiers).
        QCOMPARE(output->rows.at(output->rows.size() - 13).first(), u"Subject"_s);
        QCOMPARE(output->rows.at(output->rows.size() - 3), (QStringList{u"Basic constraints"_s, u"CA:TRUE (critical)"_s}));
        QCOMPARE(output->rows.last().first(), u"Authority key identifier"_s);
        QVERIFY(output->text.startsWith(u"CERTIFICATE: "_s + QString::number(bytes) + u" bytes\nSEQUENCE: "_s));
        QCOMPARE(output->notes.size(), 1);
    }

    // The modulus, exponents and primes of a private key are never shown.
    void privateKeyHidden()
    {
        const QString text = fixture("rsa-private.pem");
        const auto output = inspectPEM(text);
        QVERIFY(output.has_value());
        int integers = 0;
        for (const QStringList &row : output->rows) {
            const QString name = row.first().trimmed();
            if (name == u"INTEGER" || name == u"OCTET STRING" || name == u"BIT STRING") {
                QVERIFY2(row.at(1).endsWith(u" bytes"), qPrintable(row.join(u'|')));
                ++integers;
            }
        }
        QVERIFY(integers >= 2); // the version, and the key wrapped in its OCTET STRING
    }

    void secrets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::addColumn<QStringList>("findings");
        const QString jwt = u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl"_s;
        QTest::newRow("jwt header") << u"Authorization: Bearer "_s + jwt << u"Authorization: Bearer [REDACTED]"_s
                                    << QStringList{u"Credential / private key · Masked by credential rules"_s};
        QTest::newRow("email on line 3") << u"one\ntwo\nmail ada@example.com now"_s << u"one\ntwo\nmail [REDACTED] now"_s
                                         << QStringList{u"Email / PII · Line 3"_s};
        QTest::newRow("phone") << u"call +1 (555) 123-4567 or 555-1234"_s << u"call [REDACTED] or 555-1234"_s
                               << QStringList{u"Potential phone / PII · Line 1"_s};
        QTest::newRow("loose ipv4") << u"at 999.999.999.999 and 10.0.0.1"_s << u"at [REDACTED] and [REDACTED]"_s
                                    << QStringList{u"Potential IPv4 / PII · Line 1"_s, u"Potential IPv4 / PII · Line 1"_s};
        QTest::newRow("vendor keys")
            << u"a sk-abcdefghijklmnop\nb GHP_abcdefghijklmnopqrst1\nc github_pat_abc_defghijklmnopqrstu\nd AKIAABCDEFGHIJKLMNOP"_s
            << u"a [REDACTED]\nb [REDACTED]\nc [REDACTED]\nd [REDACTED]"_s
            // The AWS key id is a credential the Secret Scanner's detector masks first.
            << QStringList{u"Credential / private key · Masked by credential rules"_s, u"Potential API key · Line 1"_s, u"Potential API key · Line 2"_s, u"Potential API key · Line 3"_s,
                           u"Potential API key · Line 4"_s};
        // A key ending in a hyphen gives way to the last word boundary; one too short is none.
        QTest::newRow("key gives way") << u"sk-abcdefghijklmnop- sk-short"_s << u"[REDACTED]- sk-short"_s
                                       << QStringList{u"Potential API key · Line 1"_s};
        QTest::newRow("aws needs sixteen") << u"AKIAABCDEFGHIJKLMNOPQ"_s << u"AKIAABCDEFGHIJKLMNOPQ"_s << QStringList{};
        // Found in the input, masked where the credential mask moved it.
        QTest::newRow("after a mask") << u"password=hunter22 mail bo@example.org"_s << u"password=[REDACTED] mail [REDACTED]"_s
                                      << QStringList{u"Credential / private key · Masked by credential rules"_s,
                                                     u"Email / PII · Line 1"_s};
        QTest::newRow("nothing") << u"plain words, 1.2.3 and 555-1234"_s << u"plain words, 1.2.3 and 555-1234"_s
                                 << QStringList{};
    }
    void secrets()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QFETCH(QStringList, findings);
        const QelWorkbenchOutput output = inspectSecrets(text);
        QCOMPARE(output.text, masked);
        QCOMPARE(output.status, QString::number(findings.size()) + u" potential findings"_s);
        QCOMPARE(output.notes,
                 QStringList{u"Pattern-based scan; review before sharing. No finding does not prove the absence of secrets."_s}
                     + findings);
        QVERIFY(!output.isError);
        QVERIFY(output.columns.isEmpty() && output.rows.isEmpty() && !output.html);
    }

    void oauth_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("points");
        const QString base = u"https://id.example/authorize?client_id=app&redirect_uri=https%3A%2F%2Fapp%2Fcb&state=xyz"_s;
        const QString challenge(43, u'a');
        QTest::newRow("complete") << base + u"&response_type=code&code_challenge="_s + challenge + u"&code_challenge_method=S256"_s
                                  << u"0 scopes · 0 checks"_s << QStringList{};
        QTest::newRow("http elsewhere") << u"http://id.example/a?client_id=&redirect_uri=x&state=s"_s
                                        << u"0 scopes · 1 checks"_s
                                        << QStringList{u"Authorization endpoint does not use HTTPS."_s};
        QTest::newRow("http localhost") << u"http://localhost:8080/a?client_id=a&redirect_uri=x&state=s"_s
                                        << u"0 scopes · 0 checks"_s << QStringList{};
        QTest::newRow("http loopback") << u"http://127.0.0.1/a?client_id=a&redirect_uri=x&state=s"_s
                                       << u"0 scopes · 0 checks"_s << QStringList{};
        QTest::newRow("missing all") << u"https://id.example/a?client_id&state="_s << u"0 scopes · 3 checks"_s
                                     << QStringList{u"client_id is missing."_s,
                                                    u"redirect_uri is missing; compare with the registered redirect URI."_s,
                                                    u"state is missing; review CSRF protection and flow context."_s};
        QTest::newRow("no pkce") << base + u"&response_type=code"_s << u"0 scopes · 1 checks"_s
                                 << QStringList{u"No PKCE challenge is supplied."_s};
        QTest::newRow("plain pkce") << base + u"&response_type=code&code_challenge=abc&code_challenge_method=plain"_s
                                    << u"0 scopes · 1 checks"_s
                                    << QStringList{u"Prefer PKCE S256; plain or missing challenge method requires review."_s};
        QTest::newRow("short challenge") << base + u"&response_type=code&code_challenge=abc&code_challenge_method=S256"_s
                                         << u"0 scopes · 1 checks"_s
                                         << QStringList{u"A SHA-256 Base64URL challenge normally has 43 characters without padding."_s};
        QTest::newRow("oidc no nonce") << base + u"&scope=openid%20profile"_s << u"2 scopes · 1 checks"_s
                                       << QStringList{u"OIDC scope detected; check nonce requirements for the selected flow."_s};
        QTest::newRow("plus is no separator") << base + u"&scope=openid+profile"_s << u"1 scopes · 0 checks"_s << QStringList{};
        QTest::newRow("implicit") << base + u"&response_type=id_token"_s << u"0 scopes · 1 checks"_s
                                  << QStringList{u"Implicit token response requested; review migration to authorization code with PKCE."_s};
    }
    void oauth()
    {
        QFETCH(QString, url);
        QFETCH(QString, status);
        QFETCH(QStringList, points);
        const auto output = inspectOAuth(url);
        QVERIFY(output.has_value());
        QCOMPARE(output->status, status);
        points.append(u"URL inspection only; issuer, redirect registration and token signatures are not verified."_s);
        QCOMPARE(output->notes, points);
        QCOMPARE(output->columns, (QStringList{u"Parameter"_s, u"Value"_s}));
    }

    void oauthHidesSensitiveValues()
    {
        const auto output = inspectOAuth(u"  https://id.example/cb?code=s3cr3t&client_secret=hush&id_token=eyJ&state=%20x \n"_s);
        QVERIFY(output.has_value());
        QCOMPARE(output->text, u"code: [REDACTED]\nclient_secret: [REDACTED]\nid_token: [REDACTED]\nstate:  x"_s);
        for (const char *text : {"not a url", "/just/a/path", "mailto:a@b"}) {
            const auto refused = inspectOAuth(QString::fromLatin1(text));
            QCOMPARE(refused ? QString() : refused.error().message, u"Paste an OAuth authorization URL."_s);
        }
    }

    void hmac_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("result"); // the verification row, or the error
        const QString mac = u"5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"_s;
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("same") << mac << u"Matches"_s;
        QTest::newRow("prefix, capitals, spaces") << u" sha256=5BDC C146 "_s + mac.mid(8).toUpper() + u"\n"_s << u"Matches"_s;
        QTest::newRow("one digit") << mac.left(63) + u"4"_s << u"Does not match"_s;
        QTest::newRow("capital prefix") << u"SHA256="_s + mac << u"Expected a 32-byte SHA-256 signature as hex."_s;
        QTest::newRow("base64") << u"W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM="_s
                                << u"Expected a 32-byte SHA-256 signature as hex."_s;
        QTest::newRow("short") << mac.left(62) << u"Expected a 32-byte SHA-256 signature as hex."_s;
    }
    void hmac()
    {
        QFETCH(QString, expected);
        QFETCH(QString, result);
        QelWorkbenchDraft d = draft(u"what do ya want for nothing?"_s);
        d.secret = u"Jefe"_s;
        d.secondary = expected;
        const auto output = inspectHMAC(d);
        if (!output) {
            QCOMPARE(output.error().message, result);
            return;
        }
        QCOMPARE(cell(*output, u"Algorithm"), u"HMAC-SHA256"_s);
        QCOMPARE(cell(*output, u"Hex"), u"5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"_s);
        QCOMPARE(cell(*output, u"Base64"), u"W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM="_s);
        QCOMPARE(cell(*output, u"Verification"), result);
        QCOMPARE(output->status, u"HMAC computed locally"_s);
        QVERIFY(!output->text.contains(u"Jefe"));
        d.secret.clear();
        QCOMPARE(inspectHMAC(d).error().message, u"Enter the HMAC key in the secure field."_s);
    }

    void identifiers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("v4") << u" f47ac10b-58cc-4372-a567-0e02b2c3d479\n"_s
                            << QList<QStringList>{{u"Identifier"_s, u"f47ac10b-58cc-4372-a567-0e02b2c3d479"_s},
                                                  {u"Format"_s, u"UUID"_s}, {u"Version"_s, u"4"_s},
                                                  {u"Variant"_s, u"RFC 9562"_s}};
        QTest::newRow("v7") << u"01890A5D-AC96-774B-BCCE-B302099A8057"_s
                            << QList<QStringList>{{u"Identifier"_s, u"01890A5D-AC96-774B-BCCE-B302099A8057"_s},
                                                  {u"Format"_s, u"UUID"_s}, {u"Version"_s, u"7"_s},
                                                  {u"Variant"_s, u"RFC 9562"_s},
                                                  {u"Timestamp"_s, u"2023-06-30T03:34:18Z"_s}};
        QTest::newRow("v1") << u"c232ab00-9414-11ec-b3c8-9f6bdeced846"_s
                            << QList<QStringList>{{u"Identifier"_s, u"c232ab00-9414-11ec-b3c8-9f6bdeced846"_s},
                                                  {u"Format"_s, u"UUID"_s}, {u"Version"_s, u"1"_s},
                                                  {u"Variant"_s, u"RFC 9562"_s},
                                                  {u"Timestamp"_s, u"2022-02-22T19:22:22Z"_s}};
        QTest::newRow("nil") << u"00000000-0000-0000-0000-000000000000"_s
                             << QList<QStringList>{{u"Identifier"_s, u"00000000-0000-0000-0000-000000000000"_s},
                                                   {u"Format"_s, u"UUID"_s}, {u"Version"_s, u"0"_s},
                                                   {u"Variant"_s, u"Other / special"_s}};
        const QList<QStringList> ulid = {{u"Format"_s, u"ULID"_s},
                                         {u"Timestamp"_s, u"2016-07-30T23:54:10Z"_s},
                                         {u"Randomness"_s, u"80 bits encoded; entropy quality is unknown for imported IDs"_s}};
        QTest::newRow("ulid") << u"01ARZ3NDEKTSV4RRFFQ69G5FAV"_s
                              << (QList<QStringList>{{u"Identifier"_s, u"01ARZ3NDEKTSV4RRFFQ69G5FAV"_s}} + ulid);
        QTest::newRow("ulid lower case") << u"01arz3ndektsv4rrffq69g5fav"_s
                                         << (QList<QStringList>{{u"Identifier"_s, u"01arz3ndektsv4rrffq69g5fav"_s}} + ulid);
        QTest::newRow("ulid from 8") << u"81ARZ3NDEKTSV4RRFFQ69G5FAV"_s << QList<QStringList>{};
        QTest::newRow("ulid with I") << u"01ARZ3NDEKTSV4RRFFQ69G5FAI"_s << QList<QStringList>{};
        QTest::newRow("braced uuid") << u"{f47ac10b-58cc-4372-a567-0e02b2c3d479}"_s << QList<QStringList>{};
    }
    void identifiers()
    {
        QFETCH(QString, text);
        QFETCH(QList<QStringList>, rows);
        const auto output = inspectIdentifiers(draft(text));
        if (rows.isEmpty()) {
            QCOMPARE(output.error().message, u"Not a canonical UUID or Crockford Base32 ULID."_s);
            return;
        }
        QVERIFY(output.has_value());
        QCOMPARE(output->rows, rows);
        QCOMPARE(output->status, u"Identifier inspected"_s);
        QCOMPARE(output->columns, (QStringList{u"Property"_s, u"Value"_s}));
    }

    void generated_data()
    {
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("version");
        QTest::newRow("v4") << qint64(1) << u"UUID"_s << u"4"_s;
        QTest::newRow("v7") << qint64(2) << u"UUID"_s << u"7"_s;
        QTest::newRow("ulid") << qint64(3) << u"ULID"_s << QString();
    }
    void generated()
    {
        QFETCH(qint64, mode);
        QFETCH(QString, format);
        QFETCH(QString, version);
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const auto output = inspectIdentifiers(draft(u"ignored"_s, mode));
        QVERIFY(output.has_value());
        QCOMPARE(cell(*output, u"Format"), format);
        QCOMPARE(cell(*output, u"Version"), version);
        const QString id = cell(*output, u"Identifier");
        QCOMPARE(id.size(), format == u"ULID" ? 26 : 36);
        QCOMPARE(id, format == u"ULID" ? id.toUpper() : id.toLower());
        if (mode != 1) {
            const QDateTime stamp = QDateTime::fromString(cell(*output, u"Timestamp"), Qt::ISODate);
            QVERIFY(stamp >= before.addSecs(-1) && stamp <= QDateTime::currentDateTimeUtc().addSecs(1));
        }
    }
};

QTEST_GUILESS_MAIN(tst_QelSecurityInspectors)
#include "tst_QelSecurityInspectors.moc"
