#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// The HMAC tool's logic: a keyed hash of a message with SHA-1 or SHA-2, shown as hex or
// Base64, and the check of a pasted signature against it.

// The stored algorithm table: 0 SHA-256, 1 SHA-1, 2 SHA-384, 3 SHA-512; an index outside it
// reads as the nearest end.
QString hmacAlgorithmName(qint64 index);
// The stored index of a hash name; any other name gives 0.
int hmacAlgorithmIndex(QStringView name);
// "HMAC-SHA256" for "SHA-256".
QString hmacLabel(QStringView name);
// The code of `message` under `key`: "SHA-1", "SHA-384" and "SHA-512" pick those hashes,
// any other name SHA-256. Any key length, empty included.
QByteArray hmacDigest(QStringView name, QByteArrayView key, QByteArrayView message);

// The tool reads a key as the UTF-8 bytes of its text, as `openssl mac -macopt key:` does. A key
// written as hex digits (a key derived in a previous step, as request signing chains them) is
// still its characters: this says so, with the byte count a hex reading would have given; none
// for a key that looks like no hex.
std::optional<QString> hmacHexKeyNote(QStringView key);

struct QelHMACComparison
{
    enum class Kind { none, match, mismatch };
    Kind kind = Kind::none;
    QString difference; // for a mismatch: "Length 63, expected 64", "Character 5 differs", …
    friend bool operator==(const QelHMACComparison &, const QelHMACComparison &) = default;
};

// A pasted signature against the computed code: an optional "sha256=", "v0=" (Slack) or "v1="
// prefix in any case, then hex (only hex digits, even count) or lenient Base64; or a whole
// Stripe-Signature header, "t=…,v1=…", any of whose v1 signatures may match. Blank text gives none.
QelHMACComparison compareHMACSignature(QStringView pasted, QByteArrayView mac);

// The pieces of a Stripe-Signature header, "t=<time>,v1=<hex>[,v1=…]": its first time and
// every v1 signature, either empty where the text has none.
struct QelStripeSignatureHeader
{
    QString timestamp;
    QStringList signatures;
};
QelStripeSignatureHeader stripeSignaturePieces(QStringView header);
// The same for a text that is such a header whole, opening with its time; none for any other.
std::optional<QelStripeSignatureHeader> readStripeSignatureHeader(QStringView pasted);

// The tool's inputs as its draft holds them.
struct QelHMACRequest
{
    QString message;
    QString secret;
    qint64 mode = 0;  // algorithm index
    QString extra;    // "base64" for Base64, anything else hex
    QString pasted;   // the signature to compare
};

struct QelHMACOutcome
{
    QString algorithm;                // "SHA-256"
    QString label;                    // "HMAC-SHA256"
    QString formatWord;               // "hex" or "base64"
    std::optional<QString> signature; // absent without a key
    QelHMACComparison comparison;
    friend bool operator==(const QelHMACOutcome &, const QelHMACOutcome &) = default;
};

// Everything the page shows, worked out at once: the message's UTF-8 is hashed piece by piece,
// so a long message is never copied whole.
QelHMACOutcome signHMAC(const QelHMACRequest &request);

} // namespace DesktopWorkspace
