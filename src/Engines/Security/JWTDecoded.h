#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace JWTFeature {

// One token as the JWT screen decodes it, with the texts the screen shows. Every field follows
// from the pair (token, secret), so a caller may keep a decoding for as long as both stay the
// same. Pure functions, safe on any thread; the secret is only an argument and is never kept
// anywhere but in the value itself.
struct JWTDecoded
{
    using Fields = HostPlatform::JsonValue::Object;

    // The badge tones the derived statuses use, in the design system's order.
    enum class Tone { neutral, accent, success, warning, danger };

    struct SignatureStatus
    {
        QString text;
        Tone tone = Tone::neutral;
        bool isHS256 = false;
    };

    struct LifetimeStatus
    {
        QString text;
        Tone tone = Tone::neutral;
        bool isExpired = false;
    };

    QString token;        // normalised
    QString secret;       // as typed
    QStringList segments; // the pieces between dots, empty ones kept
    std::optional<QString> header;  // set only for three segments whose first decodes to UTF-8
    std::optional<QString> payload; // the same for the second segment
    Fields headerFields;  // the header's members when it is a JSON object
    Fields payloadFields; // the claims when the payload is a JSON object
    QString prettyPayload;
    bool verified = false;

    static JWTDecoded decode(const QString &token, const QString &secret);

    // RFC 4648 section 5, strictly; standard Base64 and padding are read as well.
    static std::optional<QByteArray> decodeBase64URL(QStringView segment);
    static QString prettyPayloadText(const std::optional<QString> &payload);
    static bool verifyHS256(const Fields &headerFields, const QStringList &segments, const QString &secret);

    // `criticalProblem` is criticalProblem(headerFields): a verified token whose "crit" asks for
    // what nothing here understands is no valid one.
    static SignatureStatus signatureStatus(const std::optional<QString> &alg, bool verified, bool headerDecoded,
                                           const QString &secret, QStringView criticalProblem = {});
    // What the header's "crit" asks that nothing here understands; empty without "crit".
    static QString criticalProblem(const Fields &headerFields);
    // The header's "alg" when it is a string.
    static std::optional<QString> algorithm(const Fields &headerFields);

    // `now` is in seconds since 1970-01-01 00:00 UTC.
    static QString expiryText(const Fields &claims, double now);
    static LifetimeStatus lifetimeStatus(const Fields &claims, double now);
    static QString durationText(double seconds);
    static double lifetimeProgress(const Fields &claims, double now);

    // The instant in the user's locale and zone, medium date and short time; "—" for no number.
    static QString claimDateText(const Fields &claims, const QString &name);
    static QString dateText(double secondsSince1970);
    static QString claimTypeName(const HostPlatform::JsonValue *value);
    static QString claimValueText(const HostPlatform::JsonValue *value, const QString &name);
    static QString headerValueText(const HostPlatform::JsonValue *value);
    static QStringList sortedKeys(const Fields &fields);
    // The members in the same order, for walking them without looking each key up.
    static QList<const HostPlatform::JsonMember *> sortedMembers(const Fields &fields);

    // The member named `name`, or null.
    static const HostPlatform::JsonValue *field(const Fields &fields, QStringView name);

    static inline const QString separator = u" \u00B7 "_qs;
    static inline const QString noValue = u"\u2014"_qs;
};

} // namespace JWTFeature
