/*
 * Recognises JWTs and OAuth callback URLs in pasted text, and blanks out the secret parameters of
 * a URL. jwtParts is the gate for tokens: jwtSummary and embeddedJWT go on only with what it
 * accepts, and the summary takes its status from tokenVerdict, as the full report does. For URLs,
 * items are read from both the query and the fragment; isOAuthCallbackURL returns them as read,
 * while redactedURL passes them through redactedQueryItems and writes them back. The current time
 * comes in as an argument.
 */
#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/Secrets/PasteSecretMask.h"

#include "Engines/Paste/OCRRepair.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/Paste/PasteJWTReport.h"

#include <cmath>

using namespace Qt::StringLiterals;
using HostPlatform::JsonValue;

namespace WorkspaceFeature {

namespace {

const QString kRedacted = u"[redacted]"_s;
// The same word percent-encoded, for parts written straight into a URL.
const QString kEncodedRedacted = u"%5Bredacted%5D"_s;

// A value's ordinary text form: a text unchanged, anything else as compact JSON.
QString textForm(const JsonValue &value)
{
    return value.isString() ? value.toString() : PasteFormat::compactJSON(value);
}

// Seconds after the epoch as a date; moments outside the years 1 to 9999 are pinned
// just beyond them so relative times read "long ago" or "in the far future".
QDateTime dateFromSeconds(double seconds)
{
    constexpr double lowest = -62135596800.0 - 86400.0;
    constexpr double highest = 253402300799.0 + 86400.0;
    // Clamping comes before the conversion so that a huge claim such as 1e300 can't overflow
    // qint64. floor then rounds towards the past: -0.0005 s becomes -1 ms.
    const double clamped = std::clamp(seconds, lowest, highest);
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(clamped * 1000.0)), Qt::UTC);
}

std::optional<QList<HostPlatform::URLComponents::QueryItem>> fragmentItems(const HostPlatform::URLComponents &url)
{
    if (!url.fragment)
        return std::nullopt;
    // The added "?" makes the parser read the fragment as a query: "access_token=x&state=y" gives
    // two items.
    const auto inner = HostPlatform::URLComponents::parse(u"?"_s + *url.fragment);
    if (!inner)
        return std::nullopt;
    return inner->queryItems();
}

QString encodedQuery(const QList<HostPlatform::URLComponents::QueryItem> &items)
{
    QStringList parts;
    // An item without a value stays a bare name, while one with an empty value keeps its "=".
    for (const auto &item : items)
        parts.append(item.encodedValue ? item.encodedName + u"="_s + *item.encodedValue : item.encodedName);
    return parts.join(u'&');
}

bool containsWhitespace(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace

namespace PasteAnalyzer {

std::optional<JWTParts> jwtParts(QStringView text)
{
    // Header and payload need at least eight characters each; the signature may be empty, so an
    // unsigned token ending in "." still passes.
    static const QString shape = uR"(^[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]*$)"_s;
    const auto expression = PasteFormat::regex(shape, false);
    if (!expression || !expression->matchesWhole(text))
        return std::nullopt;
    const QList<QStringView> segments = text.split(u'.');
    if (segments.size() != 3)
        return std::nullopt;
    auto header = OCRRepair::decodeJWTSegment(segments.at(0));
    // Other dotted text can fit the shape by chance, so the header must also decode to a non-empty
    // object with "alg".
    if (!header || header->object.toObject().isEmpty() || !header->object.contains(u"alg"))
        return std::nullopt;
    auto payload = OCRRepair::decodeJWTSegment(segments.at(1));
    if (!payload)
        return std::nullopt;
    return JWTParts{std::move(header->object), std::move(payload->object), segments.at(2).toString(),
                    header->corrected + payload->corrected};
}

// Takes the pointer find returns, null for an absent claim. A number in quotes, such as
// "1700000000", also gives nullopt, so a caller that must tell absent from malformed has to look
// at the pointer itself.
std::optional<double> claimNumber(const JsonValue *value)
{
    if (!value || !value->isNumber())
        return std::nullopt;
    return value->toDouble();
}

QString jwtSummary(QStringView text, const QDateTime &now)
{
    const auto parts = jwtParts(text);
    if (!parts)
        return {};
    QString summary = u"JWT · "_s + textForm(parts->header.value(u"alg"));
    switch (tokenVerdict(*parts, now).state) {
    case JWTFeature::JWTVerdict::State::unsignedToken:
        summary += u" · unsigned"_s;
        break;
    case JWTFeature::JWTVerdict::State::notYetValid:
        summary += u" · not yet valid"_s;
        break;
    case JWTFeature::JWTVerdict::State::notNumericDate:
        summary += u" · bad date"_s;
        break;
    // An expired token adds nothing here because the exp part below says so.
    default:
        break;
    }
    if (const auto exp = claimNumber(parts->payload.find(u"exp"))) {
        const QDateTime moment = dateFromSeconds(*exp);
        summary += (moment > now ? u" · expires "_s : u" · expired "_s) + PasteFormat::relativeTime(moment, now);
    }
    if (const JsonValue *sub = parts->payload.find(u"sub"))
        summary += u" · sub "_s + textForm(*sub);
    return summary;
}

std::optional<EmbeddedJWT> embeddedJWT(const JsonValue &value, const QDateTime &now)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    if (!jwtParts(text))
        return std::nullopt;
    return EmbeddedJWT{jwtSummary(text, now), text, text};
}

} // namespace PasteAnalyzer

const QSet<QString> &oauthSecretParameterNames()
{
    // Entries must be lower case, since isSecretParameter lowers a name before looking it up.
    static const QSet<QString> names = {u"code"_s,          u"state"_s,        u"access_token"_s,
                                        u"refresh_token"_s, u"id_token"_s,     u"client_secret"_s,
                                        u"code_verifier"_s, u"session_state"_s};
    return names;
}

bool isSecretParameter(QStringView name)
{
    return oauthSecretParameterNames().contains(name.toString().toLower())
           || PasteSecretMask::isSecretNamed(name);
}

QList<HostPlatform::URLComponents::QueryItem> redactedQueryItems(const QList<HostPlatform::URLComponents::QueryItem> &items)
{
    QList<HostPlatform::URLComponents::QueryItem> result;
    result.reserve(items.size());
    // Each item is a copy, so the caller's list stays as it was. The encoded value must be
    // replaced too, because encodedQuery writes only that one; "code=abc" comes out as
    // "code=%5Bredacted%5D".
    for (HostPlatform::URLComponents::QueryItem item : items) {
        if (isSecretParameter(item.name)) {
            item.value = kRedacted;
            item.encodedValue = kEncodedRedacted;
        }
        result.append(std::move(item));
    }
    return result;
}

QString redactedURL(const QString &text)
{
    auto url = HostPlatform::URLComponents::parse(text);
    // Text that can't be parsed is replaced whole, since its secrets can't be located.
    if (!url)
        return kRedacted;
    if (const auto items = url->queryItems(); items && !items->isEmpty())
        url->query = encodedQuery(redactedQueryItems(*items));
    if (const auto items = fragmentItems(*url); items && !items->isEmpty())
        url->fragment = encodedQuery(redactedQueryItems(*items));
    if (url->password)
        url->password = kEncodedRedacted;
    return url->text();
}

std::optional<QList<HostPlatform::URLComponents::QueryItem>> isOAuthCallbackURL(const QString &text)
{
    // Its parameters are in the query or the fragment.
    if ((!text.contains(u'?') && !text.contains(u'#')) || containsWhitespace(text))
        return std::nullopt;
    // A callback has a scheme, which starts with a letter, or is a bare query, fragment or
    // path: anything else (a long JSON or Base64 paste) is not worth parsing as a URL.
    const QChar first = text.isEmpty() ? QChar() : text.front();
    const bool asciiLetter = (first >= u'a' && first <= u'z') || (first >= u'A' && first <= u'Z');
    if (!asciiLetter && first != u'?' && first != u'#' && first != u'/')
        return std::nullopt;
    const auto url = HostPlatform::URLComponents::parse(text);
    if (!url)
        return std::nullopt;
    QList<HostPlatform::URLComponents::QueryItem> parameters = url->queryItems().value_or(QList<HostPlatform::URLComponents::QueryItem>{});
    if (const auto items = fragmentItems(*url))
        parameters += *items;

    QSet<QString> names;
    for (const auto &item : std::as_const(parameters))
        names.insert(item.name.toLower());
    const QString path = url->path.toLower();
    // Matched as substrings of the lower-cased path, so "/Authorize" counts through "/auth".
    const bool pathHint = path.contains(u"callback") || path.contains(u"oauth") || path.contains(u"redirect")
                          || path.contains(u"/auth");

    // A token name is enough alone, but "code" needs a second sign: "/callback?code=1" passes
    // through its path and "?code=1" through its leading "?", while "/items?code=1" is refused.
    bool callback = names.contains(u"access_token"_s) || names.contains(u"id_token"_s)
                    || (names.contains(u"error"_s) && names.contains(u"error_description"_s))
                    || (names.contains(u"code"_s)
                        && (names.contains(u"state"_s) || pathHint || text.startsWith(u'?') || text.startsWith(u'#')));
    if (!callback && pathHint && names.contains(u"error"_s))
        callback = true;
    if (!callback)
        return std::nullopt;
    // Without a scheme the text must open with "?", "#" or "/", so "app/callback?code=1" is
    // refused here although its name and path fit.
    if (!url->scheme && !text.startsWith(u'?') && !text.startsWith(u'#') && !text.startsWith(u'/'))
        return std::nullopt;
    return parameters;
}

} // namespace WorkspaceFeature
