/*
 * Turns pasted PEM text into a report, or into nothing when the text does not open with a BEGIN
 * marker or holds no END marker. The start of the text picks one of two paths: certificates are
 * decoded here, put in chain order where possible and given rows of their own, while other blocks
 * get the inspector's summaries. Both paths end in a section with the PEM text itself, after
 * private key bodies have been masked. No state is kept between calls, and the caller passes in
 * the time that validity is judged against.
 */
#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/Security/CertificateKeyText.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/Secrets/PasteSecretMask.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "Engines/Security/QelCertificateSummary.h"
#include "Engines/Security/QelPEMInspector.h"

#include "HostPlatform/X509Certificate.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

// The closing dashes are part of the match, so a label that merely starts with the same word, such
// as CERTIFICATE REQUEST, is not taken for a certificate.
constexpr QStringView kBegin = u"-----BEGIN CERTIFICATE-----";
constexpr QStringView kEnd = u"-----END CERTIFICATE-----";

// The certificates of the text's certificate blocks, in order; a block that does not decode
// is left out, for the certificate tool to explain.
QList<HostPlatform::X509Certificate> certificates(QStringView text)
{
    QList<HostPlatform::X509Certificate> found;
    // The search resumes one character after the last BEGIN, not after its END. If a first block
    // lacks its END, its body runs on into the second block and fails to decode because of the
    // dashes, but the second BEGIN is still found and read by itself.
    for (qsizetype begin = text.indexOf(kBegin); begin >= 0; begin = text.indexOf(kBegin, begin + 1)) {
        const qsizetype body = begin + kBegin.size();
        const qsizetype end = text.indexOf(kEnd, body);
        if (end < 0)
            break;
        QByteArray base64 = text.sliced(body, end - body).toLatin1();
        // The strict decoding below rejects any character outside the base64 alphabet, so the line
        // breaks of a normal PEM body have to go first.
        base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
        const auto der = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
        if (der)
            if (auto certificate = HostPlatform::X509Certificate::fromDER(*der))
                found.append(std::move(*certificate));
    }
    return found;
}

QString dateText(const std::optional<QDateTime> &date)
{
    return date ? date->toUTC().toString(Qt::ISODate) : u"—"_s;
}

// The rows of one certificate: who it names, for how long, and with which key.
QList<PasteRow> certificateRows(const HostPlatform::X509Certificate &certificate, const QDateTime &now)
{
    const auto row = [](const QString &key, const QString &value, const QString &sub = {}, PasteTone tone = PasteTone::fg) {
        return PasteRow{key, value, sub, tone, PasteTone::dim, false, std::nullopt};
    };
    QStringList names;
    for (const HostPlatform::CertificateEntry &name : certificate.altNames)
        names.append(name.value.value_or(name.label));
    // A certificate counts as expired from the exact moment of notAfter, the same test as the
    // "Expires" highlight in pemReport; change both together. A missing date makes it neither
    // expired nor early.
    const bool expired = certificate.notAfter && *certificate.notAfter <= now;
    const bool early = certificate.notBefore && *certificate.notBefore > now;
    QList<PasteRow> rows{
        row(u"Subject"_s, certificate.subjectSummary),
        row(u"Valid from"_s, dateText(certificate.notBefore),
            certificate.notBefore ? PasteFormat::relativeTime(*certificate.notBefore, now) : QString(),
            early ? PasteTone::warn : PasteTone::fg),
        row(u"Valid until"_s, dateText(certificate.notAfter),
            certificate.notAfter ? PasteFormat::relativeTime(*certificate.notAfter, now) : QString(),
            expired ? PasteTone::bad : PasteTone::ok),
        row(u"Alternative names"_s, names.isEmpty() ? u"—"_s : names.join(u", "_s)),
        row(u"Key"_s, certificateKeyText(certificate.publicKey)),
    };
    if (certificate.subjectMatchesIssuer)
        rows.append(row(u"Issuer"_s, u"Self-signed"_s));
    return rows;
}

// For blocks other than certificates (requests, keys, parameters), what the PEM / ASN.1
// Inspector's summary card says of each: a request's subject and the names it asks for, a
// key's algorithm and size. Nothing when the inspector cannot read the text.
QList<PasteSection> blockSummaries(const QString &text)
{
    namespace PEM = DesktopWorkspace::QelPEMInspector;
    const auto blocks = PEM::parse(text);
    if (!blocks)
        return {};
    QList<PasteSection> sections;
    for (const PEM::Block &block : *blocks) {
        const PEM::Summary summary = PEM::summary(block);
        QList<PasteRow> rows;
        for (const PEM::Summary::Row &row : summary.rows)
            rows.append(PasteRow{row.key, row.value, QString(), PasteTone::fg, PasteTone::dim, false, std::nullopt});
        // A block without summary rows gets no section, so there can be fewer sections than
        // blocks.
        if (!rows.isEmpty())
            sections.append(PasteSection{summary.title, PasteSection::Rows{rows}, std::nullopt, false, std::nullopt});
    }
    return sections;
}

// The text with each private key's body hidden and its armour lines kept, as the PEM tool hides
// key material; all of it hidden when the detector could not finish.
QString withKeysHidden(const QString &text)
{
    using DesktopWorkspace::QelSecretFinder;
    // The search has a deadline. A scan cut short may have missed a key, which is why its partial
    // findings are not used.
    const QelSecretFinder::Scan scan = QelSecretFinder::find(text, QelSecretFinder::Clock::now() + QelSecretFinder::timeLimit);
    if (!scan.complete)
        return PasteSecretMask::bullets();
    QString shown;
    // End of the part of the text already handled. The slices below need findings in ascending
    // order without overlap, or the length passed to sliced would be negative.
    qsizetype from = 0;
    for (const QelSecretFinder::Finding &finding : scan.findings) {
        if (finding.type != u"Private key")
            continue;
        shown += QStringView(text).sliced(from, finding.start - from);
        const qsizetype firstBreak = finding.value.indexOf(u'\n');
        const qsizetype lastBreak = finding.value.lastIndexOf(u'\n');
        // Armour lines are kept only when BEGIN and END stand on separate lines with a body
        // between them. A key on one line, or a value that ends in a line break, is masked whole.
        if (finding.value.startsWith(u"-----BEGIN ") && firstBreak > 0 && lastBreak > firstBreak
            && finding.value.sliced(lastBreak + 1).startsWith(u"-----END ")) {
            const QStringView begin = QStringView(finding.value).first(firstBreak + 1);
            // The tail starts at the last line feed, so with CRLF text the carriage return before
            // it falls in the masked part and is put back here. The END line then keeps its CRLF
            // ending.
            shown += begin.toString() + PasteSecretMask::bullets() + (begin.endsWith(u"\r\n") ? u"\r"_s : QString())
                + QStringView(finding.value).sliced(lastBreak).toString();
        } else {
            shown += PasteSecretMask::bullets();
        }
        from = finding.start + finding.length;
    }
    shown += QStringView(text).sliced(from);
    return shown;
}

} // namespace

std::optional<PasteReport> pemReport(const QString &text, const QDateTime &now)
{
    if (!text.startsWith(u"-----BEGIN ") || !text.contains(u"-----END "))
        return std::nullopt;
    const qsizetype blocks = text.count(u"-----BEGIN ");
    // Only the opening characters are checked, so the first block decides the label and path for
    // the whole paste. The min keeps first() within range for shorter text.
    const bool certificate = text.first(std::min<qsizetype>(text.size(), 64)).contains(kBegin);
    PasteReport report;
    report.label = certificate ? u"PEM certificate"_s : u"PEM key or block"_s;
    report.tone = PasteTone::info;
    report.summary = QString::number(blocks) + (blocks == 1 ? u" block"_s : u" blocks"_s);
    if (certificate) {
        const QList<HostPlatform::X509Certificate> read = certificates(text);
        // The order of the chain the Certificate Inspector builds from issuers and subjects,
        // leaf first, with each one's role; the text's order when it can't read them all.
        QList<qsizetype> order;
        QStringList roles;
        bool reordered = false;
        if (read.size() >= 2) {
            const auto summaries = DesktopWorkspace::QelCertificateSummary::parse(text, now);
            // The ids from the chain are used as indexes into read, so the chain is used only if
            // both parsers found the same number of certificates.
            if (summaries && summaries->size() == read.size()) {
                const auto chain = DesktopWorkspace::QelCertificateChain::of(*summaries);
                reordered = chain.reordered;
                for (qsizetype i = 0; i < chain.certificates.size(); ++i) {
                    order.append(qsizetype(chain.certificates[i].id));
                    const bool root = i == chain.linked - 1 && chain.certificates[i].selfSigned;
                    // With four certificates, three linked and the third self-signed, the roles
                    // are leaf, intermediate, root, not in chain. The leaf test comes before the
                    // root test, so a lone linked self-signed certificate is called leaf.
                    roles.append(i >= chain.linked ? u"not in chain"_s
                                 : i == 0          ? u"leaf"_s
                                 : root            ? u"root"_s
                                                   : u"intermediate"_s);
                }
            }
        }
        // Also covers a single certificate. Roles stay empty here, and order is never empty while
        // read has entries, which the order.first() calls rely on.
        if (order.isEmpty()) {
            for (qsizetype i = 0; i < read.size(); ++i)
                order.append(i);
        }
        if (!read.isEmpty() && read[order.first()].notAfter) {
            const QDateTime &notAfter = *read[order.first()].notAfter;
            report.highlights.append(PasteHighlight{u"Expires"_s, PasteFormat::relativeTime(notAfter, now),
                                                    notAfter <= now ? PasteTone::bad : PasteTone::ok});
        }
        if (reordered)
            report.highlights.append(PasteHighlight{u"Order"_s, u"leaf is certificate %1"_s.arg(order.first() + 1),
                                                    PasteTone::warn});
        for (qsizetype i = 0; i < order.size(); ++i) {
            // The number is the place in the pasted text, not in the chain. For a root pasted
            // before its leaf, order is 1, 0 and the titles run "Certificate 2 · leaf",
            // "Certificate 1 · root".
            QString title = read.size() == 1 ? u"Certificate"_s : u"Certificate %1"_s.arg(order[i] + 1);
            if (!roles.isEmpty())
                title += u" · "_s + roles[i];
            report.sections.append(PasteSection{title, PasteSection::Rows{certificateRows(read[order[i]], now)},
                                                std::nullopt, false, std::nullopt});
        }
    }
    if (!certificate)
        report.sections.append(blockSummaries(text));
    const QString shown = withKeysHidden(text);
    // The masked text goes into both fields; passing the original in either would put the key body
    // into the report.
    report.sections.append(PasteSection{u"PEM"_s, PasteSection::Text{shown, false}, shown, false, std::nullopt});
    return report;
}

} // namespace WorkspaceFeature::PasteAnalyzer
