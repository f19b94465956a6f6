#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>
#include <variant>

// The webhook tool's engine: reads pasted request headers, works out who signed the request,
// recomputes that sender's HMAC-SHA256 and compares it in constant time, and summarises the
// event in the body. No timestamp age or replay window is checked. Pure; any thread.
namespace DesktopWorkspace::QelWebhookVerifier {

enum class Provider { stripe = 1, github = 2, slack = 3, shopify = 4, custom = 5 };
inline constexpr std::array<Provider, 5> allProviders{Provider::stripe, Provider::github, Provider::slack,
                                                      Provider::shopify, Provider::custom};

QString title(Provider provider);
QString headerName(Provider provider);
QString signaturePlaceholder(Provider provider);
// The stored choice: 1 to 5 name a provider; anything else asks for detection.
std::optional<Provider> chosenProvider(qint64 mode);

struct Valid { QString signedForm; friend bool operator==(const Valid &, const Valid &) = default; };
struct Mismatch { QString advice; friend bool operator==(const Mismatch &, const Mismatch &) = default; };
struct Unreadable { QString expected; friend bool operator==(const Unreadable &, const Unreadable &) = default; };
struct NoSecret { friend bool operator==(const NoSecret &, const NoSecret &) = default; };
struct NoSignature { friend bool operator==(const NoSignature &, const NoSignature &) = default; };
using Verdict = std::variant<Valid, Mismatch, Unreadable, NoSecret, NoSignature>;

struct Event
{
    QString type;                             // empty when none was found
    std::optional<QDateTime> time;            // when the body says the event happened
    QList<std::pair<QString, QString>> rows;  // at most 14 lines describing the body
    bool isJSON = false;

    friend bool operator==(const Event &, const Event &) = default;
};

struct Headers
{
    QString looseLine;              // the first line that is not a header; empty when none
    QHash<QString, QString> fields; // lower-cased name to value; a later line wins

    friend bool operator==(const Headers &, const Headers &) = default;
};

Headers parseHeaders(QStringView text);
// From the headers, else from what the body says of its sender (a GitHub payload's repository
// and sender, a Slack event callback), else Stripe.
Provider detectProvider(const Headers &headers, QStringView body = {});

// A whole HTTP request pasted as the body: its header lines and the body after the blank line.
struct RawRequest
{
    QString headers;
    QString body;
};
// None when the text does not start with a request line ("POST /path HTTP/1.1").
std::optional<RawRequest> splitRawRequest(QStringView text);
// The signature field's headers over those of a pasted request, which fill the gaps.
Headers mergedHeaders(const Headers &typed, const Headers &pasted);

// What the tool checks: the headers typed apart with those of a request pasted as the body,
// and the body itself.
struct Input
{
    Headers headers;
    QString body;
};
Input readInput(const QString &pasted, QStringView headersText);
// The provider's own header, else "Signature", else the loose line.
QString signatureValue(const Headers &headers, Provider provider);
// Seconds since 1970 that Slack and Stripe sign; none for the others.
std::optional<qint64> signedTimestamp(const Headers &headers, Provider provider, QStringView timestampText);
Verdict verify(QStringView body, const Headers &headers, const QString &secret, Provider provider,
               QStringView timestampText);
Event event(QStringView body, const Headers &headers);

// HMAC-SHA256 keyed by the secret's UTF-8 bytes exactly as typed.
QByteArray authenticationCode(QByteArrayView message, const QString &secret);
// Reads every byte whatever they hold; unequal lengths are unequal.
bool constantTimeEqual(QByteArrayView a, QByteArrayView b);
// Hex digits (either case, white space ignored) of exactly 32 bytes equal to `code`.
bool hexMatches(QStringView hex, QByteArrayView code);
std::optional<QDateTime> dateValue(const QelJSON &value);
void flattenRows(const QelJSON &value, const QString &path, QList<std::pair<QString, QString>> &rows);
// en_US currency text; the amount is in minor units unless the currency has none.
QString formatAmount(const QString &currency, double amount);

} // namespace DesktopWorkspace::QelWebhookVerifier
