#pragma once

// Certificates, a certificate request and keys made with OpenSSL 3's own C API while a test
// runs, and what that API reads back from the same bytes: the peer that the certificate, PEM
// and key tools are compared with. Nothing is stored on disk.

#include <openssl/bio.h>
#include <openssl/conf.h>
#include <openssl/encoder.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <ctime>
#include <memory>
#include <utility>

namespace QuillboxTest {

using Key = std::shared_ptr<EVP_PKEY>;
using Certificate = std::shared_ptr<X509>;

inline Key rsaKey(size_t bits = 2048)
{
    return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", bits), EVP_PKEY_free);
}

inline Key ecKey(const char *curve = "P-256")
{
    return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curve), EVP_PKEY_free);
}

inline Key ed25519Key()
{
    return Key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free);
}

// "C", "DE", "O", "Quill Test", "CN", "leaf.example.test", … in order.
inline X509_NAME *makeName(const QList<std::pair<QByteArray, QByteArray>> &parts)
{
    X509_NAME *name = X509_NAME_new();
    for (const auto &[field, value] : parts)
        X509_NAME_add_entry_by_txt(name, field.constData(), MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char *>(value.constData()), -1, -1, 0);
    return name;
}

struct CertificateSpec
{
    QList<std::pair<QByteArray, QByteArray>> subject;
    long serial = 1;
    QDateTime notBefore;
    QDateTime notAfter;
    // Extensions in openssl's configuration words: {NID_key_usage, "critical,digitalSignature"}.
    QList<std::pair<int, QByteArray>> extensions;
};

// Signs with SHA-256, or with the key's own scheme for Ed25519. `issuer` null: self-signed.
inline Certificate makeCertificate(const CertificateSpec &spec, const Key &subjectKey, const Certificate &issuer,
                                   const Key &issuerKey)
{
    Certificate certificate(X509_new(), X509_free);
    X509 *x = certificate.get();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), spec.serial);
    ASN1_TIME_set(X509_getm_notBefore(x), time_t(spec.notBefore.toSecsSinceEpoch()));
    ASN1_TIME_set(X509_getm_notAfter(x), time_t(spec.notAfter.toSecsSinceEpoch()));
    X509_NAME *subject = makeName(spec.subject);
    X509_set_subject_name(x, subject);
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer.get()) : subject);
    X509_NAME_free(subject);
    X509_set_pubkey(x, subjectKey.get());
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer ? issuer.get() : x, x, nullptr, nullptr, 0);
    // An empty configuration: the extensions read from raw text (certificate policies) ask
    // for one even when they name no section of it.
    std::unique_ptr<CONF, decltype(&NCONF_free)> conf(NCONF_new(nullptr), &NCONF_free);
    X509V3_set_nconf(&context, conf.get());
    for (const auto &[nid, value] : spec.extensions) {
        X509_EXTENSION *extension = X509V3_EXT_nconf_nid(conf.get(), &context, nid, value.constData());
        if (!extension)
            qFatal("extension not understood: %s", value.constData());
        X509_add_ext(x, extension, -1);
        X509_EXTENSION_free(extension);
    }
    const bool edwards = EVP_PKEY_get_base_id(issuerKey.get()) == EVP_PKEY_ED25519;
    if (X509_sign(x, issuerKey.get(), edwards ? nullptr : EVP_sha256()) <= 0)
        qFatal("could not sign the certificate");
    return certificate;
}

inline QByteArray derOf(const Certificate &certificate)
{
    unsigned char *bytes = nullptr;
    const int length = i2d_X509(certificate.get(), &bytes);
    QByteArray der(reinterpret_cast<const char *>(bytes), length);
    OPENSSL_free(bytes);
    return der;
}

inline QByteArray bioText(BIO *bio)
{
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    QByteArray text(data, int(length));
    BIO_free(bio);
    return text;
}

// PEM as OpenSSL writes it: Base64 in lines of 64 between the label's lines.
inline QString pemOf(const Certificate &certificate)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate.get());
    return QString::fromLatin1(bioText(bio));
}

inline QString publicKeyPEM(const Key &key)
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key.get());
    return QString::fromLatin1(bioText(bio));
}

// "PrivateKeyInfo" gives PRIVATE KEY; "type-specific" the traditional EC PRIVATE KEY.
inline QString privateKeyPEM(const Key &key, const char *structure = "PrivateKeyInfo")
{
    OSSL_ENCODER_CTX *context = OSSL_ENCODER_CTX_new_for_pkey(key.get(), EVP_PKEY_KEYPAIR, "PEM", structure, nullptr);
    unsigned char *data = nullptr;
    size_t length = 0;
    if (!context || OSSL_ENCODER_to_data(context, &data, &length) != 1)
        qFatal("could not encode the key");
    QString pem = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(length));
    OPENSSL_free(data);
    OSSL_ENCODER_CTX_free(context);
    return pem;
}

// A PKCS #10 request for `subject` asking for `altNames` ("DNS:a,IP:10.0.0.1"), self-signed.
inline QByteArray makeRequestDER(const QList<std::pair<QByteArray, QByteArray>> &subject, const QByteArray &altNames,
                                 const Key &key)
{
    std::unique_ptr<X509_REQ, decltype(&X509_REQ_free)> request(X509_REQ_new(), X509_REQ_free);
    X509_NAME *name = makeName(subject);
    X509_REQ_set_subject_name(request.get(), name);
    X509_NAME_free(name);
    X509_REQ_set_pubkey(request.get(), key.get());
    if (!altNames.isEmpty()) {
        STACK_OF(X509_EXTENSION) *extensions = sk_X509_EXTENSION_new_null();
        sk_X509_EXTENSION_push(extensions, X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, altNames.constData()));
        X509_REQ_add_extensions(request.get(), extensions);
        sk_X509_EXTENSION_pop_free(extensions, X509_EXTENSION_free);
    }
    X509_REQ_sign(request.get(), key.get(), EVP_sha256());
    unsigned char *bytes = nullptr;
    const int length = i2d_X509_REQ(request.get(), &bytes);
    QByteArray der(reinterpret_cast<const char *>(bytes), length);
    OPENSSL_free(bytes);
    return der;
}

inline QString pemBlock(const QByteArray &der, const QString &label)
{
    const QByteArray base64 = der.toBase64();
    QString text = QStringLiteral("-----BEGIN ") + label + QStringLiteral("-----\n");
    for (qsizetype i = 0; i < base64.size(); i += 64)
        text += QString::fromLatin1(base64.mid(i, 64)) + u'\n';
    return text + QStringLiteral("-----END ") + label + QStringLiteral("-----\n");
}

// --- What OpenSSL reads back ------------------------------------------------------------

inline Certificate readCertificate(const QByteArray &der)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(der.constData());
    return Certificate(d2i_X509(nullptr, &bytes, long(der.size())), X509_free);
}

// The text `openssl x509 -text` prints under an extension's heading, its lines trimmed; empty
// when the certificate lacks it.
inline QStringList printedExtension(const Certificate &certificate, int nid)
{
    const int index = X509_get_ext_by_NID(certificate.get(), nid, -1);
    if (index < 0)
        return {};
    BIO *bio = BIO_new(BIO_s_mem());
    X509V3_EXT_print(bio, X509_get_ext(certificate.get(), index), 0, 0);
    QStringList lines;
    for (const QString &line : QString::fromLatin1(bioText(bio)).split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}

inline bool extensionIsCritical(const Certificate &certificate, int nid)
{
    const int index = X509_get_ext_by_NID(certificate.get(), nid, -1);
    return index >= 0 && X509_EXTENSION_get_critical(X509_get_ext(certificate.get(), index)) == 1;
}

// A name as `openssl x509 -nameopt sep_comma_plus_space,sname` prints it: "C=DE, O=…, CN=…".
inline QString printedName(const X509_NAME *name)
{
    BIO *bio = BIO_new(BIO_s_mem());
    X509_NAME_print_ex(bio, name, 0, XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_FN_SN | ASN1_STRFLGS_UTF8_CONVERT);
    return QString::fromUtf8(bioText(bio));
}

// The alternative names as openssl prints them, the kind before each: "DNS:a", "IP Address:…".
inline QStringList printedAltNames(const Certificate &certificate)
{
    return printedExtension(certificate, NID_subject_alt_name).join(QStringLiteral(", ")).split(QStringLiteral(", "),
                                                                                                Qt::SkipEmptyParts);
}

inline QDateTime readTime(const ASN1_TIME *time)
{
    std::tm parts{};
    ASN1_TIME_to_tm(time, &parts);
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), QTimeZone::utc());
}

inline QString sha256Colons(const Certificate &certificate)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    X509_digest(certificate.get(), EVP_sha256(), digest, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex(':').toUpper());
}

} // namespace QuillboxTest
