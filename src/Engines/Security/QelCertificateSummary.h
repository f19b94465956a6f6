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

    qint64 id = 0; // position among the text's certificates; the first is taken as the leaf
    QString commonName;
    QString subject; // "CN=…, O=…" in the certificate's order
    QString issuerName;
    std::optional<QDateTime> notBefore;
    std::optional<QDateTime> notAfter;
    QStringList altNames;
    QString key;         // "RSA 2048", "ECDSA P-256", "256 bits" or "Unknown"
    QString signature;   // "SHA-256 with RSA", the OID itself, or "Unknown"
    QString fingerprint; // SHA-256 of the DER, "AB:CD:…" (95 characters)
    QString serial;      // "01:AB:…" or "Unknown"
    bool selfSigned = false;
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

// Basic constraints, key usage, extended key usage, CRL distribution points and authority
// information access, the ones present, in that order. A single-line extension is its values
// joined by ", "; a list gives one line per value; " (critical)" ends the first line of a
// critical one.
QList<QelCertificateSummary::Extension> certificateExtensions(const HostPlatform::X509Certificate &certificate);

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
