/*
 * Builds the certificate viewer's display data from text. parse has the text split into bodies,
 * decodes each one to DER, reads it as X.509 and hands it to summarize, which fills every field
 * with the small text helpers here. QelCertificateChain::of then works on the finished summaries
 * alone: it compares their subject and issuer texts and key identifiers and verifies no signature.
 * The names must therefore all be written by certificateSubjectText, and each id must stay the
 * certificate's position in the text, since the chain uses it to tell whether the order changed.
 */
#include "Engines/Security/QelCertificateSummary.h"

#include "Engines/Security/QelCertificateBlocks_p.h"
#include "Engines/Security/QelStreamingHash.h"
#include "Engines/Security/CertificateKeyText.h"
#include "HostPlatform/X509Certificate.h"

#include <QHash>
#include <QUrl>

#include <algorithm>

namespace DesktopWorkspace {

using HostPlatform::CertificateEntry;

namespace {

// The first entry with the OID decides, as the viewer was designed: a CN that is no text
// falls through to the organization rather than to a later CN.
std::optional<QString> firstDisplayName(const QList<CertificateEntry> &entries)
{
    // Common name first, then organization. An entry found without a value ends the search for
    // that OID only.
    for (const char *oid : {"2.5.4.3", "2.5.4.10"}) {
        const auto found = std::find_if(entries.cbegin(), entries.cend(),
                                        [oid](const CertificateEntry &entry) { return entry.label == QLatin1String(oid); });
        if (found != entries.cend() && found->value)
            return found->value;
    }
    return std::nullopt;
}

QString nameComponentText(const CertificateEntry &entry)
{
    static const QHash<QString, QString> shortNames{
        {QStringLiteral("2.5.4.3"), QStringLiteral("CN")}, {QStringLiteral("2.5.4.10"), QStringLiteral("O")},
        {QStringLiteral("2.5.4.11"), QStringLiteral("OU")}, {QStringLiteral("2.5.4.6"), QStringLiteral("C")},
        {QStringLiteral("2.5.4.7"), QStringLiteral("L")},   {QStringLiteral("2.5.4.8"), QStringLiteral("ST")},
    };
    return shortNames.value(entry.label, entry.label) + u'=' + entry.value.value_or(QString());
}

// Judges the dates that are there before giving up on a missing one: a past notAfter means expired
// even when notBefore is absent. Both ends belong to the valid period, so a `now` equal to
// notAfter is still in date.
QelCertificateSummary::Validity validityAt(const std::optional<QDateTime> &notBefore,
                                           const std::optional<QDateTime> &notAfter, const QDateTime &now)
{
    using V = QelCertificateSummary::Validity;
    if (notAfter && now > *notAfter)
        return V::expired;
    if (notBefore && now < *notBefore)
        return V::notYetValid;
    if (!notBefore || !notAfter)
        return V::unknown;
    return V::inDate;
}

} // namespace

QString certificateSubjectText(const QList<CertificateEntry> &name)
{
    QStringList parts;
    for (const CertificateEntry &entry : name)
        parts << nameComponentText(entry);
    return parts.join(QStringLiteral(", "));
}

QList<QelCertificateSummary::Extension> certificateExtensions(const HostPlatform::X509Certificate &certificate)
{
    QList<QelCertificateSummary::Extension> extensions;
    // Appends one extension, or nothing when it is absent, so the order of the calls below is the
    // order shown.
    const auto add = [&](const QString &label, const std::optional<HostPlatform::CertificateExtension> &extension,
                         bool oneLine) {
        if (!extension)
            return;
        // Joining always gives one line, if an empty one. A list without values has no line at all
        // and gets an empty one next, because front() needs an element.
        QStringList lines = oneLine ? QStringList{extension->values.join(QStringLiteral(", "))} : extension->values;
        if (lines.isEmpty())
            lines << QString();
        // Trimming matters when there are no values: the line then reads "(critical)" without a
        // leading space.
        if (extension->critical)
            lines.front() = (lines.front() + QStringLiteral(" (critical)")).trimmed();
        extensions.append({label, lines});
    };
    add(QStringLiteral("Basic constraints"), certificate.basicConstraints, true);
    add(QStringLiteral("Key usage"), certificate.keyUsage, true);
    add(QStringLiteral("Extended key usage"), certificate.extendedKeyUsage, false);
    add(QStringLiteral("CRL distribution points"), certificate.crlDistributionPoints, false);
    add(QStringLiteral("Authority info access"), certificate.authorityInfoAccess, false);
    add(QStringLiteral("Certificate policies"), certificate.certificatePolicies, false);
    add(QStringLiteral("Subject key identifier"), certificate.subjectKeyIdentifier, true);
    add(QStringLiteral("Authority key identifier"), certificate.authorityKeyIdentifier, false);
    // These carry names instead of fixed labels, so extensionLabel brings them into the same
    // style.
    for (const HostPlatform::NamedCertificateExtension &other : certificate.otherExtensions)
        add(extensionLabel(other.name), other.extension, false);
    return extensions;
}

// Only a word with one capital followed by small letters is lowered, and never the first word.
// "X509v3 CT Precertificate SCTs" gives "CT precertificate SCTs".
QString extensionLabel(QStringView name)
{
    // "X509v3 Name Constraints" reads "Name constraints", as the labels above; a word in
    // capitals ("CT", "SCTs", "TLS") stays as it is.
    QStringView rest = name.startsWith(u"X509v3 ") ? name.sliced(7) : name;
    QStringList words;
    for (QStringView word : rest.split(u' ')) {
        const bool capitalised = word.size() > 1 && word.front().isUpper()
            && std::all_of(word.begin() + 1, word.end(), [](QChar c) { return c.isLower(); });
        words << (capitalised && !words.isEmpty() ? word.toString().toLower() : word.toString());
    }
    return words.join(u' ');
}

// Adds the readable form for DNS names and mail addresses only. Other kinds of entry come back as
// their plain value, or empty without one.
QString altNameText(const HostPlatform::CertificateEntry &entry)
{
    QString text = entry.value.value_or(QString());
    // An internationalised host name is written as its ACE form ("xn--bcher-kva.example"); the
    // name a person reads follows it.
    const bool hostName = entry.label == u"DNS Name" || entry.label == u"Email Address";
    if (hostName && text.contains(u"xn--", Qt::CaseInsensitive)) {
        const qsizetype at = text.lastIndexOf(u'@');
        const QString host = text.sliced(at + 1);
        // Every label read, whatever the top-level domain: the certificate names it already.
        const QString unicode = QUrl::fromAce(host.toLatin1(), QUrl::IgnoreIDNWhitelist);
        // An empty result means the host could not be converted, and an equal one would only
        // repeat it, so both leave the text as it was.
        if (!unicode.isEmpty() && unicode != host)
            text += QStringLiteral(" (") + text.first(at + 1) + unicode + u')';
    }
    return text;
}

QString colonHexString(QByteArrayView bytes)
{
    QString text;
    // Two digits and a colon per byte, one character more than is used.
    text.reserve(bytes.size() * 3);
    static constexpr char digits[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text += u':';
        // char may be signed, and a negative value would index outside the digits. As quint8, 0xAB
        // gives 10 and 11, hence "AB".
        const auto byte = quint8(bytes[i]);
        text += QLatin1Char(digits[byte >> 4]);
        text += QLatin1Char(digits[byte & 15]);
    }
    return text;
}

QStringList digestHexPairs(QByteArrayView digest)
{
    QStringList pairs;
    pairs.reserve(digest.size());
    // Each byte goes through colonHexString alone, which adds no colon to a single byte.
    for (const char byte : digest)
        pairs << colonHexString(QByteArrayView(&byte, 1));
    return pairs;
}

// Hashes the decoded bytes, not the PEM text, so line breaks or text around the block don't change
// the fingerprint.
QString sha256Fingerprint(QByteArrayView der)
{
    const auto hash = makeStreamingHash(2);
    hash->update(der);
    return digestHexPairs(hash->finalize()).join(u':');
}

QString signatureAlgorithmName(const QString &oid)
{
    static const QHash<QString, QString> names{
        {QStringLiteral("1.2.840.113549.1.1.5"), QStringLiteral("SHA-1 with RSA")},
        {QStringLiteral("1.2.840.113549.1.1.11"), QStringLiteral("SHA-256 with RSA")},
        {QStringLiteral("1.2.840.113549.1.1.12"), QStringLiteral("SHA-384 with RSA")},
        {QStringLiteral("1.2.840.113549.1.1.13"), QStringLiteral("SHA-512 with RSA")},
        {QStringLiteral("1.2.840.113549.1.1.10"), QStringLiteral("RSA-PSS")},
        {QStringLiteral("1.2.840.10045.4.3.2"), QStringLiteral("ECDSA with SHA-256")},
        {QStringLiteral("1.2.840.10045.4.3.3"), QStringLiteral("ECDSA with SHA-384")},
        {QStringLiteral("1.2.840.10045.4.3.4"), QStringLiteral("ECDSA with SHA-512")},
        {QStringLiteral("1.3.101.112"), QStringLiteral("Ed25519")},
        {QStringLiteral("1.3.101.113"), QStringLiteral("Ed448")},
    };
    return names.value(oid, oid);
}

// All or nothing: the first body that fails ends the parse, and summaries already made are
// dropped.
std::expected<QList<QelCertificateSummary>, CertificateFailure> QelCertificateSummary::parse(QStringView text,
                                                                                          const QDateTime &now)
{
    const auto blocks = QelCertificateBlocks::split(
        text, QStringLiteral("The PEM certificate is missing its END CERTIFICATE line."));
    if (!blocks)
        return std::unexpected(blocks.error());
    QList<QelCertificateSummary> summaries;
    for (qsizetype index = 0; index < blocks->size(); ++index) {
        const std::optional<QByteArray> der = QelCertificateBlocks::strictBase64(blocks->at(index));
        // Bad Base64 and bytes that are no certificate both end as an empty optional, so one
        // message serves both.
        const auto certificate = der ? HostPlatform::X509Certificate::fromDER(*der) : std::nullopt;
        if (!certificate)
            return std::unexpected(CertificateFailure{QStringLiteral(
                "Not a valid X.509 certificate. Paste PEM or Base64 DER, or open a .cer / .der file.")});
        summaries.append(summarize(*certificate, *der, index, now));
    }
    return summaries;
}

// Makes one summary from the parsed certificate. `der` must be the bytes the certificate was read
// from, because the fingerprint is taken from them and the other fields from `certificate`.
QelCertificateSummary QelCertificateSummary::summarize(const HostPlatform::X509Certificate &certificate,
                                                       QByteArrayView der, qint64 index, const QDateTime &now)
{
    QelCertificateSummary summary;
    summary.id = index;
    // Falls back step by step: the certificate's own common name, then the first CN or O of the
    // subject, then its summary, then "Certificate 1" for index 0.
    summary.commonName = certificate.commonName.value_or(firstDisplayName(certificate.subject).value_or(
        certificate.subjectSummary.isEmpty() ? QStringLiteral("Certificate ") + QString::number(index + 1)
                                             : certificate.subjectSummary));
    summary.issuerName = firstDisplayName(certificate.issuer).value_or(QStringLiteral("Unknown issuer"));
    summary.notBefore = certificate.notBefore;
    summary.notAfter = certificate.notAfter;
    summary.validity = validityAt(summary.notBefore, summary.notAfter, now);
    // Names without a value are left out, so the critical mark below goes on the first name that
    // is kept, or nowhere when the list is empty.
    for (const CertificateEntry &entry : certificate.altNames) {
        if (entry.value)
            summary.altNames << altNameText(entry);
    }
    if (certificate.altNamesCritical && !summary.altNames.isEmpty())
        summary.altNames.front() += QStringLiteral(" (critical)");
    summary.signature = certificate.signatureAlgorithm ? signatureAlgorithmName(*certificate.signatureAlgorithm)
                                                       : QStringLiteral("Unknown");
    summary.key = WorkspaceFeature::certificateKeyText(certificate.publicKey);
    summary.serial = certificate.serialNumber ? colonHexString(*certificate.serialNumber) : QStringLiteral("Unknown");
    summary.subject = certificateSubjectText(certificate.subject);
    summary.fingerprint = sha256Fingerprint(der);
    // Rests on the names being equal; no signature is checked here.
    summary.selfSigned = certificate.subjectMatchesIssuer;
    summary.issuer = certificateSubjectText(certificate.issuer);
    // contains compares whole list elements, so "CA:TRUE" has to be a value of its own. It would
    // not be found in the joined line "CA:TRUE, pathlen:0" that the extension list shows.
    if (certificate.basicConstraints)
        summary.isCA = certificate.basicConstraints->values.contains(QStringLiteral("CA:TRUE"));
    if (certificate.subjectKeyIdentifier && !certificate.subjectKeyIdentifier->values.isEmpty())
        summary.subjectKeyId = certificate.subjectKeyIdentifier->values.front();
    // Only the first value is kept. issued compares it as text with another certificate's
    // subjectKeyId, so the two must be written in the same form.
    if (certificate.authorityKeyIdentifier && !certificate.authorityKeyIdentifier->values.isEmpty())
        summary.authorityKeyId = certificate.authorityKeyIdentifier->values.front();
    summary.extensions = certificateExtensions(certificate);
    return summary;
}

namespace {

// Whether `issuer` signed `certificate`, as far as names and key identifiers tell.
bool issued(const QelCertificateSummary &issuer, const QelCertificateSummary &certificate)
{
    if (issuer.subject != certificate.issuer)
        return false;
    // With an identifier missing on either side, the names alone decide. With both present they
    // must agree, which separates two issuers of the same name that hold different keys.
    return issuer.subjectKeyId.isEmpty() || certificate.authorityKeyId.isEmpty()
           || issuer.subjectKeyId == certificate.authorityKeyId;
}

} // namespace

// Picks a leaf, walks from it to issuer after issuer, then appends what the walk did not reach.
// For a text that holds root, intermediate and leaf as ids 0, 1, 2, the result is 2, 1, 0 with
// `linked` 3 and `reordered` true. An empty list gives an empty chain.
QelCertificateChain QelCertificateChain::of(const QList<QelCertificateSummary> &certificates)
{
    QelCertificateChain chain;
    const qsizetype n = certificates.size();
    if (n == 0)
        return chain;
    // A self-signed certificate issues itself; it is no other's issuer for that.
    const auto issuesAnother = [&](qsizetype i) {
        for (qsizetype k = 0; k < n; ++k) {
            if (k != i && issued(certificates[i], certificates[k]))
                return true;
        }
        return false;
    };
    qsizetype leaf = -1;
    // First choice: a certificate that neither issues another here nor is a CA. The earliest in
    // the text wins.
    for (qsizetype i = 0; i < n && leaf < 0; ++i) {
        if (!issuesAnother(i) && !certificates[i].isCA)
            leaf = i;
    }
    // Second choice, for a text of CA certificates only: one that issues no other, such as an
    // intermediate without its leaf.
    for (qsizetype i = 0; i < n && leaf < 0; ++i) {
        if (!issuesAnother(i))
            leaf = i;
    }
    if (leaf < 0)
        leaf = 0; // every one issues another: a loop, read as written
    // Marks what the walk has used. It keeps two certificates that issue each other from sending
    // the walk round for ever, and it tells the last step what is left over.
    QList<bool> taken(n, false);
    for (qsizetype at = leaf; at >= 0 && !taken[at];) {
        taken[at] = true;
        chain.certificates.append(certificates[at]);
        // Refers into the input list, not into chain.certificates, which grows during the walk.
        const QelCertificateSummary &current = certificates[at];
        // Ends the walk unless the search below finds an issuer.
        at = -1;
        if (current.selfSigned)
            break;
        // The first untaken match in text order becomes the next link.
        for (qsizetype k = 0; k < n; ++k) {
            if (!taken[k] && issued(certificates[k], current)) {
                at = k;
                break;
            }
        }
    }
    // Must be read before the leftovers are appended, as they are not linked.
    chain.linked = chain.certificates.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!taken[i])
            chain.certificates.append(certificates[i]);
    }
    // Both lists now have n entries, so the same index works in both. The first position where the
    // ids differ settles it.
    for (qsizetype i = 0; i < n && !chain.reordered; ++i)
        chain.reordered = chain.certificates[i].id != certificates[i].id;
    return chain;
}

} // namespace DesktopWorkspace
