/*
 * Splits a token at its dots, decodes header and payload into text and JSON members, checks an
 * HS256 signature and words the results for display. decode() fills one record, and only a token
 * of exactly three segments gets its header and payload read. The status, date and claim functions
 * then work from the members, flags and `now` passed to them, in seconds since 1970, and read no
 * clock themselves. Missing or mistyped claims are passed along as null pointers or empty
 * optionals instead of errors.
 */
#include "Engines/Security/JWTDecoded.h"

#include "Engines/Security/JWTVerdict.h"
#include "HostPlatform/DateFormatter.h"
#include "Engines/JSON/JSONTreeSnapshot.h"

#include <QDateTime>
#include <QTimeZone>
#include <QStringDecoder>
#include <QStringEncoder>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <thread>

namespace JWTFeature {

using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::JsonWritingOption;

namespace {

// Below this many characters a second thread costs more than the signature it checks.
constexpr qsizetype parallelVerifyLength = 64 * 1024;

// The claims claimValueText() follows with a date, matched by their exact, case-sensitive names.
const QString timeClaims[] = {u"exp"_qs, u"iat"_qs, u"nbf"_qs, u"auth_time"_qs};

// The six bits of each Base64 character of either alphabet, -1 for any other.
constexpr std::array<qint8, 128> base64Digits = [] {
    std::array<qint8, 128> digits{};
    digits.fill(-1);
    for (int i = 0; i < 26; ++i) {
        digits[size_t('A' + i)] = qint8(i);
        digits[size_t('a' + i)] = qint8(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        digits[size_t('0' + i)] = qint8(52 + i);
    digits['+'] = digits['-'] = 62;
    digits['/'] = digits['_'] = 63;
    return digits;
}();

// The range test must come before the lookup: the table has 128 entries, and a character such as
// "é" (233) would index past its end.
int base64Digit(char16_t c)
{
    return c < 128 ? base64Digits[c] : -1;
}

// Stateless makes a sequence cut off at the end count as an error instead of being held for a next
// call. ConvertInitialBom keeps a leading byte order mark in the text, so what is shown matches
// the bytes.
std::optional<QString> utf8Text(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A segment's bytes, kept beside its text so JSON is read from them without encoding again.
struct Segment
{
    QByteArray bytes;
    std::optional<QString> text;
};

// Both members are filled or neither: bytes that are not valid UTF-8 are dropped, so readJSON()
// needs to test the text alone.
Segment decodeSegment(QStringView segment)
{
    std::optional<QByteArray> bytes = JWTDecoded::decodeBase64URL(segment);
    if (!bytes)
        return {};
    std::optional<QString> text = utf8Text(*bytes);
    // Braced initialisers run left to right, so `text` is tested before it is moved from; swapping
    // the members would break that.
    return {text ? std::move(*bytes) : QByteArray(), std::move(text)};
}

// The segment's text read as JSON: an object or an array at the top, nothing else.
std::optional<JsonValue> readJSON(const Segment &segment)
{
    if (!segment.text)
        return std::nullopt;
    auto value = JsonSerialization::read(QByteArrayView(segment.bytes));
    if (!value)
        return std::nullopt;
    return std::move(*value);
}

// An array, or JSON that failed to read, gives no members. A payload of [1,2] is therefore still
// shown indented but has no claims.
JWTDecoded::Fields objectMembers(const std::optional<JsonValue> &value)
{
    return value && value->isObject() ? value->toObject() : JWTDecoded::Fields();
}

// Indented JSON with sorted keys, or the text itself when it is not JSON or cannot be written.
QString prettyText(const QString &text, const std::optional<JsonValue> &value)
{
    if (!value)
        return text;
    const auto pretty = JsonSerialization::writeText(
        *value, JsonWritingOption::prettyPrinted | JsonWritingOption::sortedKeys | JsonWritingOption::withoutEscapingSlashes);
    return pretty ? *pretty : text;
}

// Takes the pointer from field() as it is, null included. A number written as a string, "123",
// does not count.
std::optional<double> number(const JsonValue *value)
{
    if (!value || !value->isNumber())
        return std::nullopt;
    return value->toDouble();
}

// A number as the JSON writer prints it ("42", "1.5", "1e+300").
QString numberText(const JsonValue &value)
{
    // Integers skip the double, which would lose digits above 2^53.
    if (value.isInteger())
        return QString::number(value.toInteger());
    // A bare number is neither object nor array, so the writer needs fragmentsAllowed. Should it
    // still fail, 17 significant digits are enough to identify any double.
    const auto text = JsonSerialization::writeText(value, JsonWritingOption::fragmentsAllowed);
    return text ? *text : QString::number(value.toDouble(), 'g', 17);
}

// The integer part of a time claim; beyond 64 bits there is none to take, and the number
// is shown as written.
QString integerPartText(const JsonValue &value)
{
    if (value.isInteger())
        return QString::number(value.toInteger());
    const double v = std::trunc(value.toDouble());
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The upper bound is exclusive because 2^63 itself does not fit a qint64 while -2^63 does;
    // converting a value outside the range is undefined. 1700000000.9 passes and gives
    // "1700000000".
    if (v >= -limit && v < limit)
        return QString::number(qint64(v));
    return numberText(value);
}

std::optional<QString> compactJSON(const JsonValue &value, bool sortKeys)
{
    HostPlatform::JsonWritingOptions options = JsonWritingOption::withoutEscapingSlashes;
    if (sortKeys)
        options |= JsonWritingOption::sortedKeys;
    const auto text = JsonSerialization::writeText(value, options);
    if (!text)
        return std::nullopt;
    return *text;
}

// A scalar's own text; objects and arrays fall back to their compact JSON.
QString plainText(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::Type::null: return u"null"_qs;
    case JsonValue::Type::boolean: return value.toBool() ? u"true"_qs : u"false"_qs;
    case JsonValue::Type::integer:
    case JsonValue::Type::real: return numberText(value);
    case JsonValue::Type::string: return value.toString();
    case JsonValue::Type::array:
    // Keys are sorted only when the value itself is an object, and a value that cannot be written
    // becomes an empty string.
    case JsonValue::Type::object: return compactJSON(value, value.isObject()).value_or(QString());
    }
    return {};
}

} // namespace

JWTDecoded JWTDecoded::decode(const QString &token, const QString &secret)
{
    JWTDecoded decoded;
    decoded.token = token;
    decoded.secret = secret;
    // Empty parts are kept so that "header.payload.", a token with an empty signature, still
    // counts as three segments.
    decoded.segments = token.split(u'.', Qt::KeepEmptyParts);
    if (decoded.segments.size() == 3) {
        const Segment header = decodeSegment(decoded.segments[0]);
        decoded.header = header.text;
        decoded.headerFields = objectMembers(readJSON(header));
        // The signature depends on the header alone, so a large token is verified while
        // its payload is read.
        std::thread verifying;
        // The thread writes only `verified` and reads the header members, the segments and the
        // secret, all set before it starts. The code that runs beside it touches other members, so
        // no lock is needed. Keep it that way when adding to this stretch.
        if (token.size() >= parallelVerifyLength)
            verifying = std::thread([&] { decoded.verified = verifyHS256(decoded.headerFields, decoded.segments, secret); });
        else
            decoded.verified = verifyHS256(decoded.headerFields, decoded.segments, secret);
        const Segment payloadSegment = decodeSegment(decoded.segments[1]);
        decoded.payload = payloadSegment.text;
        // Read once for both the claims and the indented text.
        const std::optional<JsonValue> payload = readJSON(payloadSegment);
        decoded.payloadFields = objectMembers(payload);
        if (decoded.payload)
            decoded.prettyPayload = prettyText(*decoded.payload, payload);
        // The join must come before the return: the thread refers to locals of this function, and
        // destroying a std::thread that is still joinable ends the program.
        if (verifying.joinable())
            verifying.join();
        return decoded;
    }
    // No header has been read on this path, so the check finds no algorithm and the result is
    // false.
    decoded.verified = verifyHS256(decoded.headerFields, decoded.segments, secret);
    return decoded;
}

// Accepts text with or without its padding and gives nullopt for bad padding or a character
// outside the alphabets.
std::optional<QByteArray> JWTDecoded::decodeBase64URL(QStringView segment)
{
    // Padded to a multiple of four, at most two "=" may end the text: a length of 4k + 1
    // needs three, and a "=" anywhere else is no Base64 digit.
    qsizetype length = segment.size();
    while (length > 0 && segment[length - 1] == u'=')
        --length;
    // "abc" is padded to 4 and lacks 1, "ab==" lacks 2 and both pass; "abcde" is padded to 8 and
    // lacks 3, so it is refused.
    const qsizetype padded = (segment.size() + 3) / 4 * 4;
    if (padded - length > 2)
        return std::nullopt;
    // Exactly as many bytes as the loop writes: three digits hold 18 bits, 3 * 3 / 4 = 2 bytes,
    // and the 2 bits left over are dropped. The buffer starts uninitialised, so the size and the
    // loop must stay in step.
    QByteArray bytes(length * 3 / 4, Qt::Uninitialized);
    char *out = bytes.data();
    const char16_t *in = segment.utf16();
    quint32 buffer = 0;
    int bits = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const int digit = base64Digit(in[i]);
        if (digit < 0)
            return std::nullopt;
        // Old bits run off the top of the unsigned buffer without harm, since no more than the
        // lowest 12 are still needed.
        buffer = (buffer << 6) | quint32(digit);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            *out++ = char((buffer >> bits) & 0xFF);
        }
    }
    return bytes;
}

QString JWTDecoded::prettyPayloadText(const std::optional<QString> &payload)
{
    // Only the text is at hand here, so it is encoded again for the reader; decode() avoids this
    // by calling prettyText() with the value it has already read.
    return payload ? prettyText(*payload, readJSON({payload->toUtf8(), payload})) : QString();
}

// Gives the first member of that name, or null. The pointer leads into `fields` and is good only
// while that list lives unchanged.
const JsonValue *JWTDecoded::field(const Fields &fields, QStringView name)
{
    for (const HostPlatform::JsonMember &member : fields) {
        if (member.key == name)
            return &member.value;
    }
    return nullptr;
}

std::optional<QString> JWTDecoded::algorithm(const Fields &headerFields)
{
    const JsonValue *alg = field(headerFields, u"alg");
    if (!alg || !alg->isString())
        return std::nullopt;
    return alg->toString();
}

// Recomputes the HMAC over "header.payload" exactly as written in the token, not over decoded or
// reformatted JSON, and compares it with the third segment. Anything missing or malformed gives
// false.
bool JWTDecoded::verifyHS256(const Fields &headerFields, const QStringList &segments, const QString &secret)
{
    // The algorithm must be exactly "HS256"; an absent one is an empty optional, which never
    // equals a string, so it is refused too.
    if (algorithm(headerFields) != u"HS256"_qs)
        return false;
    // An empty secret is refused outright, as a token signed with an empty key would otherwise
    // count as verified.
    if (secret.isEmpty() || segments.size() != 3)
        return false;
    const std::optional<QByteArray> signature = decodeBase64URL(segments[2]);
    if (!signature)
        return false;
    // The signed input is encoded straight into one buffer, without joining the texts first.
    QStringEncoder encoder(QStringEncoder::Utf8);
    QByteArray input(encoder.requiredSpace(segments[0].size() + 1 + segments[1].size()), Qt::Uninitialized);
    char *end = encoder.appendToBuffer(input.data(), segments[0]);
    *end++ = '.';
    end = encoder.appendToBuffer(end, segments[1]);
    // requiredSpace() is an upper bound. Without the cut the HMAC would also cover the unused,
    // uninitialised end of the buffer.
    input.truncate(end - input.constData());
    // The secret is taken as its UTF-8 text; one given in Base64 is not decoded first.
    const QByteArray key = secret.toUtf8();
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int macLength = 0;
    if (!HMAC(EVP_sha256(), key.constData(), int(key.size()), reinterpret_cast<const unsigned char *>(input.constData()),
              size_t(input.size()), mac.data(), &macLength))
        return false;
    // The lengths are compared first, so a shortened signature fails and the comparison never
    // reads past its end. CRYPTO_memcmp takes the same time wherever the bytes differ, unlike
    // memcmp.
    return qsizetype(macLength) == signature->size()
        && CRYPTO_memcmp(mac.data(), signature->constData(), macLength) == 0;
}

QString JWTDecoded::criticalProblem(const Fields &headerFields)
{
    return headerCriticalProblem(JsonValue(headerFields), [](const JsonValue &list) { return list.toArray(); });
}

// The first matching case wins, so the order carries meaning: the verified cases come first, then
// those that explain why nothing was verified. Each result also says whether the algorithm is
// HS256.
JWTDecoded::SignatureStatus JWTDecoded::signatureStatus(const std::optional<QString> &alg, bool verified,
                                                        bool headerDecoded, const QString &secret,
                                                        QStringView criticalProblem)
{
    const bool isHS256 = alg == u"HS256"_qs;
    // A matching signature is not enough: a problem with the header's critical list turns it into
    // "Not valid".
    if (verified && !criticalProblem.isEmpty())
        return {u"Not valid"_qs + separator + criticalProblem.toString(), Tone::danger, isHS256};
    if (verified)
        return {u"Verified"_qs, Tone::success, isHS256};
    if (!headerDecoded)
        return {u"No token"_qs, Tone::neutral, isHS256};
    // No times are passed, so the verdict rests on the algorithm alone.
    if (JWTVerdict::of(alg, std::nullopt, std::nullopt, std::nullopt, 0).state == JWTVerdict::State::unsignedToken)
        return {u"Unsigned token"_qs, Tone::danger, isHS256};
    if (!alg)
        return {u"Unknown alg"_qs + separator + u"not verified"_qs, Tone::warning, isHS256};
    if (!isHS256)
        return {*alg + separator + u"not verified"_qs, Tone::warning, isHS256};
    // By now the header names HS256 and the check has failed. With a secret that is a mismatch,
    // which includes a signature that could not be decoded; without one nothing was tested, hence
    // the neutral tone.
    if (!secret.isEmpty())
        return {u"Signature mismatch"_qs, Tone::danger, isHS256};
    return {u"Not verified"_qs, Tone::neutral, isHS256};
}

// With exp at 1000 and `now` at 880 the text is "2 min left". At the very second of expiry the
// difference is 0, which already reads as expired.
QString JWTDecoded::expiryText(const Fields &claims, double now)
{
    if (const std::optional<double> exp = number(field(claims, u"exp"))) {
        const double d = *exp - now;
        if (d > 0)
            return durationText(d) + u" left"_qs;
        return u"Expired "_qs + durationText(-d) + u" ago"_qs;
    }
    // Reached only when exp is present but not a number, since number() gave nothing for it above.
    if (field(claims, u"exp"))
        return u"exp isn’t a NumericDate"_qs;
    return claims.isEmpty() ? noValue : u"No expiry"_qs;
}

JWTDecoded::LifetimeStatus JWTDecoded::lifetimeStatus(const Fields &claims, double now)
{
    const JWTVerdict verdict = JWTVerdict::ofLifetime(number(field(claims, u"exp")), number(field(claims, u"nbf")), now);
    LifetimeStatus status;
    status.isExpired = verdict.state == JWTVerdict::State::expired;
    // A token that is not valid yet shows the wait instead of its expiry, and returns before the
    // tones below can replace the warning.
    if (verdict.state == JWTVerdict::State::notYetValid) {
        status.text = u"Not yet valid"_qs + separator + u"in "_qs + durationText(*verdict.untilValid);
        status.tone = Tone::warning;
        return status;
    }
    status.text = expiryText(claims, now);
    const JsonValue *exp = field(claims, u"exp");
    // An exp that is not a number is marked as danger although the verdict saw no expiry at all.
    // Without any exp the tone keeps its default.
    if (status.isExpired || (exp && !exp->isNumber()))
        status.tone = Tone::danger;
    else if (field(claims, u"exp"))
        status.tone = Tone::success;
    return status;
}

QString JWTDecoded::durationText(double seconds)
{
    // Beyond 64 bits of minutes the count stays at the largest one.
    const double minutes = std::trunc(std::max(0.0, seconds) / 60);
    // The literal rounds to 2^63 as a double, so ">=" catches each value too large for a qint64
    // before the conversion.
    const qint64 m = minutes >= 9223372036854775807.0 ? std::numeric_limits<qint64>::max() : qint64(minutes);
    // From two days (2880 minutes) on only whole days are shown, so 2 days 23 h reads "2 days".
    if (m >= 2880)
        return QString::number(m / 1440) + u" days"_qs;
    if (m >= 1440) {
        // 1500 minutes are 25 hours, and 25 % 24 = 1 gives "1 day 1 h"; the minutes are dropped.
        const qint64 hours = (m / 60) % 24;
        return hours == 0 ? u"1 day"_qs : u"1 day "_qs + QString::number(hours) + u" h"_qs;
    }
    if (m >= 60) {
        if (m % 60 == 0)
            return QString::number(m / 60) + u" h"_qs;
        return QString::number(m / 60) + u" h "_qs + QString::number(m % 60) + u" min"_qs;
    }
    if (m >= 1)
        return QString::number(m) + u" min"_qs;
    return u"under a minute"_qs;
}

double JWTDecoded::lifetimeProgress(const Fields &claims, double now)
{
    const std::optional<double> iat = number(field(claims, u"iat"));
    const std::optional<double> exp = number(field(claims, u"exp"));
    // Written as !(exp > iat) so that equal times, which would divide by zero, and reversed ones
    // both give 0.
    if (!iat || !exp || !(*exp > *iat))
        return 0;
    // Halved first, so that claims far apart do not overflow their distance.
    const double progress = (now / 2 - *iat / 2) / (*exp / 2 - *iat / 2);
    // std::clamp would let a NaN through, so the finite test has to come first.
    return std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
}

QString JWTDecoded::dateText(double secondsSince1970)
{
    // The formatter holds instants of a few hundred thousand years either side of 1970;
    // a claim beyond them has no date to show.
    constexpr double limit = 8.64e12;
    // Also keeps the milliseconds below in range: 8.64e12 seconds are 8.64e15 ms, well within a
    // qint64.
    if (!std::isfinite(secondsSince1970) || std::abs(secondsSince1970) > limit)
        return noValue;
    return HostPlatform::DateFormatter::mediumDateShortTime(
        QDateTime::fromMSecsSinceEpoch(qint64(std::floor(secondsSince1970 * 1000)), Qt::UTC));
}

QString JWTDecoded::claimDateText(const Fields &claims, const QString &name)
{
    const std::optional<double> v = number(field(claims, name));
    return v ? dateText(*v) : noValue;
}

// A missing value is named "string", the same as an actual string.
QString JWTDecoded::claimTypeName(const JsonValue *value)
{
    if (!value)
        return u"string"_qs;
    switch (value->type()) {
    case JsonValue::Type::object: return u"object"_qs;
    case JsonValue::Type::array: return u"array"_qs;
    case JsonValue::Type::null: return u"null"_qs;
    case JsonValue::Type::boolean: return u"boolean"_qs;
    case JsonValue::Type::integer:
    case JsonValue::Type::real: return u"number"_qs;
    case JsonValue::Type::string: return u"string"_qs;
    }
    return u"string"_qs;
}

QString JWTDecoded::claimValueText(const JsonValue *value, const QString &name)
{
    if (!value)
        return {};
    // Only a numeric time claim gets a date; "exp" held as a string is shown as plain text. The
    // number loses its fraction here, but the date is worked out from the full value.
    if (value->isNumber() && std::find(std::begin(timeClaims), std::end(timeClaims), name) != std::end(timeClaims))
        return integerPartText(*value) + separator + dateText(value->toDouble());
    return plainText(*value);
}

QString JWTDecoded::headerValueText(const JsonValue *value)
{
    return value ? plainText(*value) : QString();
}

// Sorts pointers rather than copying the members, so `fields` must outlive the result and stay
// unchanged.
QList<const HostPlatform::JsonMember *> JWTDecoded::sortedMembers(const Fields &fields)
{
    QList<const HostPlatform::JsonMember *> members;
    members.reserve(fields.size());
    for (const HostPlatform::JsonMember &member : fields)
        members.append(&member);
    // The stable sort keeps members that compare equal in the order they have in the token.
    std::stable_sort(members.begin(), members.end(),
                     [](const auto *a, const auto *b) { return JSONFeature::textPrecedes(a->key, b->key); });
    return members;
}

// Copies the keys, so unlike sortedMembers() the result does not depend on `fields` living on.
QStringList JWTDecoded::sortedKeys(const Fields &fields)
{
    QStringList keys;
    keys.reserve(fields.size());
    for (const HostPlatform::JsonMember *member : sortedMembers(fields))
        keys.append(member->key);
    return keys;
}

} // namespace JWTFeature
