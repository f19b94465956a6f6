/*
 * Signs a message with HMAC and compares the result with a pasted signature. signHMAC drives it:
 * it resolves the algorithm and the output format, computes the code and passes it to
 * compareHMACSignature, which accepts hex, Base64, prefixed forms and whole Stripe headers. When
 * such a header doesn't match, signHMAC tries again with the header's timestamp in front of the
 * message. Matches are decided on decoded bytes; differenceText only words a mismatch.
 */
#include "Engines/Security/QelHMACSigner.h"

#include "Engines/Encoding/QelBytes.h"
#include "Engines/Security/QelStreamingHash.h"
#include "HostPlatform/Text.h"

#include <QRegularExpression>

#include <utility>

namespace DesktopWorkspace {

namespace {

// The position is the index that hmacAlgorithmName and hmacAlgorithmIndex translate, and entry 0
// is the fallback. A new entry also needs the 3 and the 4 in those two raised.
constexpr const char16_t *algorithms[] = {u"SHA-256", u"SHA-1", u"SHA-384", u"SHA-512"};

// An empty text counts as all hex, so callers that need digits must check the length themselves.
bool allHexDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return hexDigitValue(c.unicode()) >= 0; });
}

// Words the first thing that helps: unequal lengths, then a single differing character by its
// position counted from 1, then the number of differences.
QString differenceText(QString pasted, QString expected)
{
    if (pasted.size() != expected.size())
        return QStringLiteral("Length %1, expected %2").arg(pasted.size()).arg(expected.size());
    qsizetype differing = 0;
    qsizetype position = -1;
    for (qsizetype i = 0; i < pasted.size(); ++i) {
        if (pasted[i] != expected[i]) {
            ++differing;
            position = i;
        }
    }
    // Reached when the texts differ only in letter case: the caller lowers both, though case
    // carries meaning in Base64.
    if (differing == 0)
        return QStringLiteral("Different");
    if (differing == 1)
        return position == pasted.size() - 1 ? QStringLiteral("Last character differs")
                                             : QStringLiteral("Character %1 differs").arg(position + 1);
    return QStringLiteral("%1 characters differ").arg(differing);
}

} // namespace

QString hmacAlgorithmName(qint64 index)
{
    // Out-of-range indexes go to the nearest end: -1 gives SHA-256 and 9 gives SHA-512.
    return QString::fromUtf16(algorithms[std::clamp<qint64>(index, 0, 3)]);
}

int hmacAlgorithmIndex(QStringView name)
{
    for (int i = 0; i < 4; ++i) {
        if (name == QStringView(algorithms[i]))
            return i;
    }
    return 0;
}

QString hmacLabel(QStringView name)
{
    // Drops the hyphen inside the name: "SHA-256" gives "HMAC-SHA256".
    return QStringLiteral("HMAC-") + name.toString().remove(u'-');
}

QByteArray hmacDigest(QStringView name, QByteArrayView key, QByteArrayView message)
{
    return hmacBytes(name, key, message);
}

QelStripeSignatureHeader stripeSignaturePieces(QStringView header)
{
    QelStripeSignatureHeader pieces;
    bool timed = false;
    for (QStringView piece : header.split(u',', Qt::SkipEmptyParts)) {
        piece = HostPlatform::Text::trimmedWhitespace(piece);
        // The flag is set by the first t= piece, and later ones are ignored.
        // "t=17,v1=ab,v0=cd,v1=ef" gives timestamp "17" and the signatures "ab" and "ef".
        if (piece.startsWith(u"t=") && !std::exchange(timed, true))
            pieces.timestamp = piece.sliced(2).toString();
        else if (piece.startsWith(u"v1="))
            pieces.signatures.append(piece.sliced(3).toString());
    }
    return pieces;
}

std::optional<QelStripeSignatureHeader> readStripeSignatureHeader(QStringView pasted)
{
    const QStringView text = pasted.trimmed();
    // The comma tells a header from a single value; compareHMACSignature relies on this when it
    // calls itself.
    if (!text.startsWith(u"t=") || !text.contains(u','))
        return std::nullopt;
    QelStripeSignatureHeader header = stripeSignaturePieces(text);
    if (header.timestamp.isEmpty() || header.signatures.isEmpty())
        return std::nullopt;
    return header;
}

// Gives a note only, the key itself is not changed. A key of 64 hex digits is reported as 64
// characters and 32 bytes.
std::optional<QString> hmacHexKeyNote(QStringView key)
{
    // Sixteen digits or more: shorter runs are as likely words or PINs as encoded bytes.
    const bool hex = key.size() >= 16 && key.size() % 2 == 0 && allHexDigits(key);
    if (!hex)
        return std::nullopt;
    return QStringLiteral("This key is read as its %1 characters of text, not as the %2 bytes its hex digits "
                          "write.")
        .arg(key.size())
        .arg(key.size() / 2);
}

// Returns none for blank input, otherwise match or mismatch. A pasted header is taken apart and
// each signature goes through this same function.
QelHMACComparison compareHMACSignature(QStringView pasted, QByteArrayView mac)
{
    QString text = pasted.trimmed().toString();
    if (text.isEmpty())
        return {};
    // A Stripe-Signature header carries one v1= signature per secret in use; any may match.
    if (const std::optional<QelStripeSignatureHeader> stripe = readStripeSignatureHeader(text)) {
        QelHMACComparison first;
        for (const QString &signature : stripe->signatures) {
            // A signature was cut at the commas, so it can't be read as a header again and the
            // recursion stops after one level.
            const QelHMACComparison one = compareHMACSignature(signature, mac);
            if (one.kind == QelHMACComparison::Kind::match)
                return one;
            // Without a match, the first signature that isn't empty supplies the mismatch text.
            if (first.kind == QelHMACComparison::Kind::none)
                first = one;
        }
        return first;
    }
    // "sha256=" as GitHub writes it, "v0=" as Slack does, "v1=" as a Stripe signature alone.
    static const QRegularExpression prefix(QStringLiteral("^(sha1|sha256|sha384|sha512|v0|v1)="),
                                           QRegularExpression::CaseInsensitiveOption);
    text.remove(prefix);
    const bool hex = allHexDigits(text);
    // An odd number of hex digits can't be whole bytes, so it is tried as Base64. `hex` stays
    // true, though, so a SHA-256 signature with one digit lost is still reported as "Length 63,
    // expected 64".
    const std::optional<QByteArray> decoded = hex && text.size() % 2 == 0 ? decodeHex(text) : decodeBase64Lenient(text);
    if (decoded && *decoded == mac)
        return {QelHMACComparison::Kind::match, {}};
    const QByteArray code = mac.toByteArray();
    // The expected text takes the form the pasted one seems to have, so that the two can be
    // compared character by character.
    const QString expected = hex ? hexString(code) : QString::fromLatin1(code.toBase64()).toLower();
    return {QelHMACComparison::Kind::mismatch, differenceText(text.toLower(), expected)};
}

QelHMACOutcome signHMAC(const QelHMACRequest &request)
{
    QelHMACOutcome outcome;
    outcome.algorithm = hmacAlgorithmName(request.mode);
    outcome.label = hmacLabel(outcome.algorithm);
    const bool base64 = request.extra == u"base64";
    outcome.formatWord = base64 ? QStringLiteral("base64") : QStringLiteral("hex");
    // Without a secret there is no signature or comparison, but the label and the format word are
    // already filled in.
    if (request.secret.isEmpty())
        return outcome;
    // The secret's characters are the key, even when they look like hex; hmacHexKeyNote tells the
    // user so.
    const QByteArray key = request.secret.toUtf8();
    QelHMAC mac(outcome.algorithm, key);
    mac.updateUTF8(request.message);
    const QByteArray code = mac.finalize();
    outcome.signature = base64 ? QString::fromLatin1(code.toBase64()) : hexString(code);
    outcome.comparison = compareHMACSignature(request.pasted, code);
    // Stripe signs "<t>.<body>": with its header pasted and the body alone as the message, the
    // check is of what Stripe signed.
    const std::optional<QelStripeSignatureHeader> stripe = readStripeSignatureHeader(request.pasted);
    // For a header with "t=17" this is "17.".
    const QString signedPrefix = stripe ? stripe->timestamp + u'.' : QString();
    // Tried only after a mismatch, and not when the message already starts with the prefix, which
    // would then be signed twice.
    if (stripe && outcome.comparison.kind == QelHMACComparison::Kind::mismatch
        && !request.message.startsWith(signedPrefix)) {
        QelHMAC withTime(outcome.algorithm, key);
        // Two updates in a row sign the same bytes as the joined text would.
        withTime.updateUTF8(signedPrefix);
        withTime.updateUTF8(request.message);
        const QelHMACComparison signedForm = compareHMACSignature(request.pasted, withTime.finalize());
        // Only a match replaces the comparison. outcome.signature stays the code of the message as
        // entered.
        if (signedForm.kind == QelHMACComparison::Kind::match)
            outcome.comparison = signedForm;
    }
    return outcome;
}

} // namespace DesktopWorkspace
