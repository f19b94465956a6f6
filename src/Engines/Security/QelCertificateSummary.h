#pragma once

#include "Engines/Security/CertificateFailure.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace HostPlatform {
struct CertificateEntry;
struct X509Certificate;
}

namespace DesktopWorkspace {

// One certificate as the certificate viewer shows it. Dates only: trust and revocation are
// not the viewer's business.
struct QelCertificateSummary
{
    enum class Validity { inDate, expired, notYetValid, unknown };

    qint64 id = 0; // position among the text's certificates
    QString commonName;
    QString subject; // "CN=…, O=…" in the certificate's order
    QString issuer;  // the issuer's name in the same form
    QString issuerName;
    std::optional<QDateTime> notBefore;
    std::optional<QDateTime> notAfter;
    QStringList altNames;
    QString key;         // "RSA 2048", "ECDSA P-256", "256 bits" or "Unknown"
    QString signature;   // "SHA-256 with RSA", the OID itself, or "Unknown"
    QString fingerprint; // SHA-256 of the DER, "AB:CD:…" (95 characters)
    QString serial;      // "01:AB:…" or "Unknown"
    bool selfSigned = false;
    bool isCA = false;            // basic constraints say CA:TRUE
    QString subjectKeyId;         // "86:19:B5:…", empty without the extension
    QString authorityKeyId;       // the issuer's key identifier, empty without it
    Validity validity = Validity::unknown;
    // The v3 extensions the certificate carries, in `openssl x509 -text`'s words; absent ones
    // are left out.
    struct Extension
    {
        QString label;      // "Basic constraints", "Key usage", …
        QStringList values; // one line each: "CA:TRUE, pathlen:0", "OCSP - URI:http://…"
        friend bool operator==(const Extension &, const Extension &) = default;
    };
    QList<Extension> extensions;

    // Every certificate of the text (PEM blocks or one bare Base64 DER), 1 to 20, with dates
    // judged at `now`; the whole list or the first failure.
    static std::expected<QList<QelCertificateSummary>, CertificateFailure> parse(QStringView text, const QDateTime &now);
    static QelCertificateSummary summarize(const HostPlatform::X509Certificate &certificate, QByteArrayView der,
                                           qint64 index, const QDateTime &now);

    friend bool operator==(const QelCertificateSummary &, const QelCertificateSummary &) = default;
};

// A text's certificates as a chain: each one's issuer is the one whose subject names it (and
// whose key identifier its authority key identifier gives, where both say one), as `openssl
// verify` builds a chain, not the order they were written in.
struct QelCertificateChain
{
    // Leaf first, then each issuer in turn; certificates the chain doesn't reach follow in the
    // text's order.
    QList<QelCertificateSummary> certificates;
    // How many of `certificates`, from the first, link issuer to subject.
    qsizetype linked = 0;
    // Whether the text wrote them in another order than leaf first.
    bool reordered = false;

    // The leaf is the certificate no other one was issued by, one that is no CA first.
    static QelCertificateChain of(const QList<QelCertificateSummary> &certificates);
};

// Basic constraints, key usage, extended key usage, CRL distribution points, authority
// information access, policies and key identifiers, the ones present, in that order, then every
// other extension in the certificate's order. A single-line extension is its values joined by
// ", "; a list gives one line per value; " (critical)" ends the first line of a critical one.
QList<QelCertificateSummary::Extension> certificateExtensions(const HostPlatform::X509Certificate &certificate);

// An extension's label from OpenSSL's name of it: "X509v3 Policy Constraints" gives "Policy
// constraints".
QString extensionLabel(QStringView name);
// An alternative name's value, an internationalised host name followed by its Unicode form:
// "xn--bcher-kva.example (bücher.example)".
QString altNameText(const HostPlatform::CertificateEntry &entry);

// A subject name as `subject` shows it: "C=DE, O=…, CN=…" in the name's order.
QString certificateSubjectText(const QList<HostPlatform::CertificateEntry> &name);

// "%02X" per byte joined by ":"; "" for no bytes.
QString colonHexString(QByteArrayView bytes);
// The common name of a signature algorithm OID; an OID not in the table comes back as it is.
QString signatureAlgorithmName(const QString &oid);
// The digest's bytes as upper-case two-digit hex texts, in order.
QStringList digestHexPairs(QByteArrayView digest);
// The SHA-256 fingerprint of DER bytes: digestHexPairs joined by ":".
QString sha256Fingerprint(QByteArrayView der);

} // namespace DesktopWorkspace
