/*
 * Turns pasted or loaded text into certificate bodies and a body into DER bytes, in two steps that
 * the caller joins. split checks the size first, then cuts the text at its PEM markers, and it
 * returns views, so the caller's text must outlive the list. strictBase64 then takes one such view
 * at a time. Text without a certificate marker is either named as another kind of PEM block or
 * passed on whole as bare Base64.
 */
#include "Engines/Security/QelCertificateBlocks_p.h"

#include "Engines/Encoding/QelBytes.h"

#include <optional>

namespace DesktopWorkspace::QelCertificateBlocks {

namespace {

constexpr QStringView beginMarker = u"-----BEGIN CERTIFICATE-----";
constexpr QStringView endMarker = u"-----END CERTIFICATE-----";

// Counts the UTF-8 size without converting the text. "aé€" gives 1 + 2 + 3 = 6, and a surrogate
// pair gives 4 for its two units.
qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A surrogate without its partner falls to the last branch and counts 3, the size of the
        // replacement character.
        if (unit < 0x80)
            bytes += 1;
        else if (unit < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            bytes += 4, ++i;
        else
            bytes += 3;
    }
    return bytes;
}

// A PEM block of another kind than a certificate: what it is and which tool reads it, rather
// than a certificate reader's failure on its Base64.
std::optional<CertificateFailure> otherPEMBlock(QStringView text)
{
    const qsizetype at = text.indexOf(u"-----BEGIN ");
    if (at < 0)
        return std::nullopt;
    // 11 is the length of "-----BEGIN ", so the label starts right after the space.
    const qsizetype labelStart = at + 11;
    const qsizetype labelEnd = text.indexOf(u"-----", labelStart);
    // Without closing dashes, or with a label over 40 units, this is not taken for a PEM block and
    // the text goes on as Base64.
    if (labelEnd < 0 || labelEnd - labelStart > 40)
        return std::nullopt;
    const QStringView label = text.sliced(labelStart, labelEnd - labelStart);
    QString what;
    if (label == u"X509 CRL")
        what = QStringLiteral("a certificate revocation list (CRL)");
    else if (label.contains(u"CERTIFICATE REQUEST"))
        what = QStringLiteral("a certificate request (CSR)");
    else if (label.endsWith(u"PRIVATE KEY"))
        what = QStringLiteral("a private key");
    else if (label.endsWith(u"PUBLIC KEY"))
        what = QStringLiteral("a public key");
    else if (label == u"PKCS7" || label == u"CMS")
        what = QStringLiteral("a PKCS #7 bundle");
    else
        what = QStringLiteral("a PEM block labelled ") + label.toString();
    return CertificateFailure{QStringLiteral("This is ") + what + QStringLiteral(", not a certificate. The PEM / ASN.1 "
                                                                                 "Inspector reads it."),
                              QStringLiteral("Not a certificate"), false};
}

} // namespace

std::expected<QList<QStringView>, CertificateFailure> split(QStringView text, const QString &missingEnd)
{
    if (utf8Length(text) > maxUTF8Bytes)
        return std::unexpected(CertificateFailure{QStringLiteral("Use a certificate file smaller than 2 MB."),
                                                  QStringLiteral("Certificate file too large"), false});
    QList<QStringView> blocks;
    qsizetype begin = text.indexOf(beginMarker);
    if (begin < 0) {
        if (auto other = otherPEMBlock(text))
            return std::unexpected(std::move(*other));
        blocks.append(text);
    } else {
        while (begin >= 0) {
            const qsizetype bodyStart = begin + beginMarker.size();
            const qsizetype next = text.indexOf(beginMarker, bodyStart);
            // The piece ends at the next BEGIN, so a block without its END line fails here instead
            // of borrowing the END of the block after it.
            const QStringView piece = text.sliced(bodyStart, (next < 0 ? text.size() : next) - bodyStart);
            const qsizetype end = piece.indexOf(endMarker);
            if (end < 0)
                return std::unexpected(CertificateFailure{missingEnd});
            blocks.append(piece.first(end));
            begin = next;
        }
    }
    if (blocks.size() > maxCertificates)
        return std::unexpected(
            CertificateFailure{QStringLiteral("Inspect up to 20 certificates at once."), QStringLiteral("Too many certificates"), false});
    return blocks;
}

std::optional<QByteArray> strictBase64(QStringView body)
{
    QString compact;
    compact.reserve(body.size());
    for (const QChar c : body) {
        if (!c.isSpace())
            compact += c;
    }
    // Counted after white space is gone: "TWE=" has 4 characters and goes on, "TWE" has 3 and is
    // refused.
    if (compact.size() % 4 != 0)
        return std::nullopt;
    return decodeBase64Exact(compact, false);
}

} // namespace DesktopWorkspace::QelCertificateBlocks
