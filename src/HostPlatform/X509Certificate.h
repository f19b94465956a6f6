#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace HostPlatform {

// What the certificate tools ask of one X.509 certificate, read with OpenSSL 3. Every fact
// the certificate does not carry is absent, never an error.

// One labelled item of a certificate property: a name attribute under its dotted OID, or an
// alternative name under its kind ("DNS Name", "IP Address", "Email Address", "URI").
struct CertificateEntry
{
    QString label;
    std::optional<QString> value; // absent when the value is no text
    friend bool operator==(const CertificateEntry &, const CertificateEntry &) = default;
};

enum class CertificateKeyType { rsa, ec, other };

struct CertificatePublicKey
{
    CertificateKeyType type = CertificateKeyType::other;
    QString typeName;        // OpenSSL's name of an `other` key, such as "Ed25519"
    std::optional<int> bits; // RSA modulus, EC field, or the raw key's size for Ed25519/Ed448
    friend bool operator==(const CertificatePublicKey &, const CertificatePublicKey &) = default;
};

// One X.509 v3 extension in the words and order `openssl x509 -text` prints it: key usages
// ("Digital Signature"), extended key usages ("TLS Web Server Authentication"), basic
// constraints ("CA:TRUE", "pathlen:0"), CRL distribution points ("URI:http://…") and
// authority information access ("OCSP - URI:http://…"), key identifiers and policies.
struct CertificateExtension
{
    QStringList values;
    bool critical = false;
    friend bool operator==(const CertificateExtension &, const CertificateExtension &) = default;
};

// An extension none of the fields below reads (name and policy constraints, TLS features,
// SCTs, one no reader knows), under the heading `openssl x509 -text` gives it.
struct NamedCertificateExtension
{
    QString name; // OpenSSL's long name ("X509v3 Name Constraints"), or the dotted OID
    CertificateExtension extension; // printed as openssl prints it; an unknown one as hex
    friend bool operator==(const NamedCertificateExtension &, const NamedCertificateExtension &) = default;
};

struct X509Certificate
{
    QList<CertificateEntry> subject; // in the certificate's order, labels dotted OIDs
    QList<CertificateEntry> issuer;
    std::optional<QDateTime> notBefore; // UTC
    std::optional<QDateTime> notAfter;
    QList<CertificateEntry> altNames; // DNS, IP, e-mail and URI names; other kinds skipped
    std::optional<QString> signatureAlgorithm; // dotted OID
    std::optional<CertificatePublicKey> publicKey;
    std::optional<QByteArray> serialNumber; // the integer's magnitude, most significant first
    bool subjectMatchesIssuer = false;      // X509_NAME_cmp: the names compare equal
    std::optional<QString> commonName;      // the subject's first CN
    QString subjectSummary;                 // CN, else O, else the first attribute's value
    std::optional<CertificateExtension> keyUsage;
    std::optional<CertificateExtension> extendedKeyUsage;
    std::optional<CertificateExtension> basicConstraints;
    std::optional<CertificateExtension> crlDistributionPoints;
    std::optional<CertificateExtension> authorityInfoAccess;
    std::optional<CertificateExtension> subjectKeyIdentifier;   // "86:19:B5:…"
    std::optional<CertificateExtension> authorityKeyIdentifier; // the issuer's key identifier
    std::optional<CertificateExtension> certificatePolicies;    // "Policy: 2.23.140.1.2.1", "CPS: https://…"
    bool altNamesCritical = false;
    QList<NamedCertificateExtension> otherExtensions; // in the certificate's order

    // Nothing unless `der` is exactly one DER certificate, no byte before or after it.
    static std::optional<X509Certificate> fromDER(QByteArrayView der);
};

// A PKCS #10 certificate request as `openssl req -text -verify` reads it.
struct X509Request
{
    QList<CertificateEntry> subject;  // in the request's order, labels dotted OIDs
    QList<CertificateEntry> altNames; // the names asked for in its extension request
    bool signatureVerifies = false;   // signed by the private half of the key it carries

    // Nothing unless `der` is exactly one DER certificate request.
    static std::optional<X509Request> fromDER(QByteArrayView der);
};

// The properties both certificate parsers look up, by the names they were designed against.
enum class CertificateProperty { subjectName, issuerName, validityNotBefore, validityNotAfter, subjectAltName,
                                 signatureAlgorithm, serialNumber };

using CertificatePropertyValue = std::variant<QList<CertificateEntry>, QDateTime, QByteArray, QString>;

// The value of one property, or nothing when the certificate lacks it. Name lists are present
// even when empty; an absent alternative-name extension is nothing.
std::optional<CertificatePropertyValue> certificatePropertyValue(CertificateProperty property,
                                                                 const X509Certificate &certificate);

} // namespace HostPlatform
