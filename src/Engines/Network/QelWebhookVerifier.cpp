/*
 * Checks a pasted webhook signature against the HMAC-SHA256 of the body, and sums up the event for
 * display. readInput() sorts the pasted text into headers and body, detectProvider() guesses the
 * sender from them, and verify() rebuilds the bytes that sender signs and compares the codes.
 * event() works apart from the verdict: it reads the body as JSON and picks out a type, a time and
 * a short table of rows. Header names are lower-cased when parsed, and the lookups here rely on
 * that. The functions keep no state between calls beyond constant tables and patterns.
 */
#include "Engines/Network/QelWebhookVerifier.h"

#include "Engines/Encoding/QelBytes.h"
#include "Engines/Security/QelHMACSigner.h"
#include "Engines/Security/QelStreamingHash.h"
#include "HostPlatform/NumberFormatter.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QLocale>
#include <QSet>
#include <QTimeZone>

#include <openssl/crypto.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelWebhookVerifier {

namespace {

namespace Text = HostPlatform::Text;

// flattenRows() tests this limit only on entry, so it can run over within one object; event() cuts
// the list to size afterwards.
constexpr qsizetype maxRows = 14;
// The instants a date can show: the years 1 to 9999.
constexpr double firstSecond = -62135596800.0;
constexpr double lastSecond = 253402300799.0;

// Currencies whose amounts are already whole units and must not be divided by 100. The codes are
// lower case, so callers lower theirs before looking.
const QSet<QString> &zeroDecimalCurrencies()
{
    static const QSet<QString> codes = {u"bif"_s, u"clp"_s, u"djf"_s, u"gnf"_s, u"jpy"_s, u"kmf"_s, u"krw"_s, u"mga"_s,
                                        u"pyg"_s, u"rwf"_s, u"ugx"_s, u"vnd"_s, u"vuv"_s, u"xaf"_s, u"xof"_s, u"xpf"_s};
    return codes;
}

// The name must be given in lower case. An absent header gives an empty string.
QString header(const Headers &headers, const QString &name)
{
    return headers.fields.value(name);
}

std::optional<QDateTime> fromSeconds(double seconds)
{
    // The range is checked before the conversion, because rounding a value too large for the
    // integer type has no defined result. NaN and infinities stop here as well.
    if (!std::isfinite(seconds) || seconds < firstSecond || seconds > lastSecond)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

// Base64 of the standard alphabet, padded to a multiple of four, nothing else.
std::optional<QByteArray> strictBase64(QStringView text)
{
    if (text.isEmpty() || text.size() % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    // Stops at two, so in "A===" the third "=" is left for the alphabet check, which refuses it.
    // The length is at least four at this point, so the index stays in range.
    while (padding < 2 && text[text.size() - 1 - padding] == u'=')
        ++padding;
    for (qsizetype i = 0; i < text.size() - padding; ++i) {
        const char16_t c = text[i].unicode();
        const bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+'
            || c == u'/';
        if (!ok)
            return std::nullopt;
    }
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QString compactJSON(const QelJSON &value)
{
    QString text;
    QelJSON::write(value, text);
    return text;
}

// Shown in the local time zone and the user's own format, unlike the UTC instants the rest of the
// code passes around.
QString shortTime(const QDateTime &instant)
{
    return QLocale().toString(instant.toLocalTime().time(), QLocale::ShortFormat);
}

} // namespace

QString title(Provider provider)
{
    switch (provider) {
    case Provider::stripe: return u"Stripe"_s;
    case Provider::github: return u"GitHub"_s;
    case Provider::slack: return u"Slack"_s;
    case Provider::shopify: return u"Shopify"_s;
    case Provider::custom: return u"Custom HMAC"_s;
    }
    return {};
}

// Spelled as the sender documents it, for display. signatureValue() lowers it before looking it
// up.
QString headerName(Provider provider)
{
    switch (provider) {
    case Provider::stripe: return u"Stripe-Signature"_s;
    case Provider::github: return u"X-Hub-Signature-256"_s;
    case Provider::slack: return u"X-Slack-Signature"_s;
    case Provider::shopify: return u"X-Shopify-Hmac-Sha256"_s;
    case Provider::custom: return u"Signature"_s;
    }
    return {};
}

QString signaturePlaceholder(Provider provider)
{
    switch (provider) {
    case Provider::stripe: return u"t=1794281064,v1=5f8a9c\u2026"_s;
    case Provider::github: return u"sha256=5f8a9c\u2026"_s;
    case Provider::slack: return u"v0=5f8a9c\u2026"_s;
    case Provider::shopify: return u"Base64 HMAC from X-Shopify-Hmac-Sha256"_s;
    case Provider::custom: return u"Hex or Base64 HMAC-SHA256"_s;
    }
    return {};
}

// Turns a stored choice into a provider; a number outside 1 to 5 means none was chosen. The number
// is cast directly, so renumbering Provider would change what each mode selects.
std::optional<Provider> chosenProvider(qint64 mode)
{
    if (mode >= 1 && mode <= 5)
        return Provider(mode);
    return std::nullopt;
}

// Accepts whole header lines as well as a bare signature. A line with a plausible name before its
// first colon becomes a field; the first other line is kept as looseLine, where "sha256=…" pasted
// on its own ends up. Further loose lines are dropped.
Headers parseHeaders(QStringView text)
{
    // Within this function the name means this pattern and hides the function headerName(). A
    // blank before the colon is no match, so prose such as "see here: x" is not taken for a
    // header.
    static const HostPlatform::Regex headerName(u"^[A-Za-z0-9-]+$");
    Headers headers;
    bool haveLoose = false;
    const QString normalised = text.toString().replace(u"\r\n"_s, u"\n"_s);
    for (QStringView raw : QStringView(normalised).split(u'\n')) {
        const QStringView line = Text::trimmedWhitespace(raw);
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(u':');
        if (colon >= 0 && headerName.matchesWhole(line.first(colon))) {
            headers.fields.insert(line.first(colon).toString().toLower(), Text::trimmedWhitespace(line.sliced(colon + 1)).toString());
        } else if (!haveLoose) {
            headers.looseLine = line.toString();
            haveLoose = true;
        }
    }
    return headers;
}

// Recognises a complete HTTP request by its first line and cuts it at the first blank line. Text
// without a line break is never a request, as the first line is then taken as empty.
std::optional<RawRequest> splitRawRequest(QStringView text)
{
    // The optional "\r" is needed because the line is tested before the line ends are normalised.
    // Testing first spares the copy for an ordinary body.
    static const HostPlatform::Regex requestLine(u"^[A-Z]+ \\S+ HTTP/\\d(?:\\.\\d)?\\r?$");
    const QStringView first = text.first(std::max<qsizetype>(0, text.indexOf(u'\n')));
    if (first.isEmpty() || !requestLine.matchesWhole(first))
        return std::nullopt;
    const QString normalised = text.toString().replace(u"\r\n"_s, u"\n"_s);
    const qsizetype blank = normalised.indexOf(u"\n\n"_s);
    const qsizetype headersStart = normalised.indexOf(u'\n') + 1;
    // Without a blank line, everything after the request line counts as headers and the body is
    // empty.
    if (blank < 0)
        return RawRequest{normalised.sliced(headersStart), QString()};
    return RawRequest{normalised.sliced(headersStart, blank - headersStart), normalised.sliced(blank + 2)};
}

// A typed field wins over a pasted one of the same name. The loose line is taken from the typed
// headers alone; one found in the pasted request is not carried over.
Headers mergedHeaders(const Headers &typed, const Headers &pasted)
{
    Headers merged = typed;
    for (auto it = pasted.fields.cbegin(); it != pasted.fields.cend(); ++it) {
        if (!merged.fields.contains(it.key()))
            merged.fields.insert(it.key(), it.value());
    }
    return merged;
}

// Separates what the user pasted into the headers and body the other functions expect. Text that
// is no request stays the body exactly as it came, since a single changed byte would alter the
// signature.
Input readInput(const QString &pasted, QStringView headersText)
{
    Input input{parseHeaders(headersText), pasted};
    // a whole request pasted as the body brings its own headers; those typed apart win
    if (std::optional<RawRequest> request = splitRawRequest(pasted)) {
        input.headers = mergedHeaders(input.headers, parseHeaders(request->headers));
        input.body = std::move(request->body);
    }
    return input;
}

namespace {

// Who sent a body, by the members every payload of that sender carries.
std::optional<Provider> providerOfBody(QStringView body)
{
    const QStringView trimmed = Text::trimmedWhitespaceAndNewlines(body);
    // A cheap test that spares parsing when the body cannot be a JSON object.
    if (!trimmed.startsWith(u'{'))
        return std::nullopt;
    const auto value = QelJSON::parse(trimmed);
    if (!value || !value->isObject())
        return std::nullopt;
    const QelJSON::Object members = value->toObject();
    const auto member = [&](QStringView key) -> const QelJSON * {
        for (const QelJSON::Member &m : members) {
            if (m.key == key)
                return &m.value;
        }
        return nullptr;
    };
    // A member that is absent or not a string gives an empty text, which matches none of the
    // comparisons below.
    const auto text = [&](QStringView key) {
        const QelJSON *found = member(key);
        return found && found->kind() == QelJSON::Kind::String ? found->toString() : QString();
    };
    if (text(u"object") == u"event" || text(u"id").startsWith(u"evt_"))
        return Provider::stripe;
    const QelJSON *sender = member(u"sender");
    const QelJSON *repository = member(u"repository");
    if ((sender && sender->isObject()) && ((repository && repository->isObject()) || member(u"organization")))
        return Provider::github;
    if (text(u"type") == u"event_callback" || text(u"type") == u"url_verification"
        || (member(u"team_id") && member(u"api_app_id")))
        return Provider::slack;
    return std::nullopt;
}

} // namespace

// Goes from the surest sign to the weakest: a signature header by name, the shape of a bare
// signature, a header that accompanies one sender's requests, and last the body. The order
// matters, since the body is parsed only when nothing before has answered. It always gives an
// answer and never picks custom.
Provider detectProvider(const Headers &headers, QStringView body)
{
    const auto has = [&](const char16_t *name) { return headers.fields.contains(QString::fromUtf16(name)); };
    if (has(u"stripe-signature"))
        return Provider::stripe;
    if (has(u"x-hub-signature-256"))
        return Provider::github;
    if (has(u"x-slack-signature"))
        return Provider::slack;
    if (has(u"x-shopify-hmac-sha256"))
        return Provider::shopify;
    const QString &loose = headers.looseLine;
    if (loose.startsWith(u"t=") && loose.contains(u"v1="))
        return Provider::stripe;
    if (loose.startsWith(u"sha256="))
        return Provider::github;
    if (loose.startsWith(u"v0="))
        return Provider::slack;
    // 32 bytes of HMAC-SHA256 make 44 characters of Base64 with one "=" at the end.
    if (loose.size() == 44 && loose.endsWith(u'='))
        return Provider::shopify;
    if (has(u"x-github-event"))
        return Provider::github;
    if (has(u"x-slack-request-timestamp"))
        return Provider::slack;
    // no header says: the body's own shape does, before the default
    return providerOfBody(body).value_or(Provider::stripe);
}

// Prefers the provider's own header, then a plain "Signature" header, then the bare line. A header
// that is present but empty still wins, and verify() then reports that there is no signature.
QString signatureValue(const Headers &headers, Provider provider)
{
    if (const auto own = headers.fields.constFind(headerName(provider).toLower()); own != headers.fields.constEnd())
        return *own;
    if (const auto generic = headers.fields.constFind(u"signature"_s); generic != headers.fields.constEnd())
        return *generic;
    return headers.looseLine;
}

// Slack sends the time in a header of its own, which takes precedence over the typed one. Stripe
// puts it inside the signature as "t=". The others sign no time, so for them, and for Stripe,
// timestampText has no effect.
std::optional<qint64> signedTimestamp(const Headers &headers, Provider provider, QStringView timestampText)
{
    if (provider == Provider::slack) {
        const auto found = headers.fields.constFind(u"x-slack-request-timestamp"_s);
        const QString text = found != headers.fields.constEnd() ? *found : Text::trimmedWhitespace(timestampText).toString();
        if (text.isEmpty())
            return std::nullopt;
        return Text::readDecimalInteger(text);
    }
    if (provider == Provider::stripe) {
        const QString time = stripeSignaturePieces(signatureValue(headers, provider)).timestamp;
        return time.isEmpty() ? std::nullopt : Text::readDecimalInteger(time);
    }
    return std::nullopt;
}

QByteArray authenticationCode(QByteArrayView message, const QString &secret)
{
    return hmacBytes(u"SHA-256", secret.toUtf8(), message);
}

// The comparison takes equally long wherever the first difference is, so its timing doesn't tell
// how much of a code was right. Only a difference in length returns early, and the length of an
// HMAC-SHA256 code is public.
bool constantTimeEqual(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    return a.isEmpty() || CRYPTO_memcmp(a.data(), b.data(), size_t(a.size())) == 0;
}

// Text that is not hex, or not 32 bytes long, simply doesn't match; it is not reported as
// unreadable.
bool hexMatches(QStringView hex, QByteArrayView code)
{
    const std::optional<QByteArray> bytes = decodeHex(hex);
    return bytes && bytes->size() == 32 && constantTimeEqual(*bytes, code);
}

namespace {

// A signature that doesn't match says nothing of which input is wrong: a changed body fails
// as a wrong secret does.
Mismatch secretOrBody(const QString &secretHint, bool timed = false)
{
    return Mismatch{(timed ? u"The body or timestamp isn’t"_s : u"The body isn’t"_s)
                    + u" byte-for-byte what was signed, or the secret is wrong. "_s + secretHint};
}

} // namespace

// Missing input is reported first, then a signature of the wrong form as Unreadable, and only a
// well-formed one that differs becomes a Mismatch. The custom provider has no fixed form, so there
// anything that fails is a Mismatch. The text must already be split by readInput(), as body is
// signed just as it is given.
Verdict verify(QStringView body, const Headers &headers, const QString &secret, Provider provider,
               QStringView timestampText)
{
    const QString signature = signatureValue(headers, provider);
    if (signature.isEmpty())
        return NoSignature{};
    if (secret.isEmpty())
        return NoSecret{};
    const QByteArray key = secret.toUtf8();
    // The body's UTF-8 bytes go to the HMAC as they are converted, after the signed prefix.
    auto code = [&](QByteArrayView prefix) {
        QelHMAC mac(u"SHA-256", key);
        mac.update(prefix);
        mac.updateUTF8(body);
        return mac.finalize();
    };
    switch (provider) {
    case Provider::stripe: {
        const QelStripeSignatureHeader pieces = stripeSignaturePieces(signature);
        if (pieces.timestamp.isEmpty())
            return Unreadable{u"Stripe signatures look like t=<time>,v1=<hex>."_s};
        if (pieces.signatures.isEmpty())
            return Unreadable{u"No v1= signature in the Stripe header."_s};
        // The time goes in as the very text of the header, not as a number read and printed again,
        // so the signed bytes stay the same. "t=1794281064" gives the prefix "1794281064.".
        const QByteArray expected = code(pieces.timestamp.toUtf8() + '.');
        // The header may carry several v1 signatures, for instance while a secret is being
        // replaced; one match is enough. The expected code is the same for all, so it is computed
        // once.
        for (const QString &candidate : pieces.signatures) {
            if (hexMatches(candidate, expected))
                return Valid{u"HMAC-SHA256 over t.payload"_s};
        }
        return secretOrBody(u"Check the signing secret for this endpoint."_s, true);
    }
    case Provider::github:
        if (!signature.startsWith(u"sha256="))
            return Unreadable{u"GitHub signatures look like sha256=<hex>."_s};
        if (hexMatches(QStringView(signature).sliced(7), code({})))
            return Valid{u"HMAC-SHA256 over the payload"_s};
        return secretOrBody(u"Check the webhook secret in the repository settings."_s);
    case Provider::slack: {
        if (!signature.startsWith(u"v0="))
            return Unreadable{u"Slack signatures look like v0=<hex>."_s};
        const std::optional<qint64> stamp = signedTimestamp(headers, provider, timestampText);
        if (!stamp)
            return Unreadable{u"Slack also signs X-Slack-Request-Timestamp. Paste that header or enter the timestamp."_s};
        // The signed text is "v0:", the time, ":" and the body, for example "v0:1794281064:{…}".
        // Without a readable time it can't be built, hence the check above.
        const QByteArray prefix = "v0:" + QByteArray::number(*stamp) + ':';
        if (hexMatches(QStringView(signature).sliced(3), code(prefix)))
            return Valid{u"HMAC-SHA256 over v0:timestamp:payload"_s};
        return secretOrBody(u"Check the signing secret in the Slack app settings."_s, true);
    }
    case Provider::shopify: {
        const std::optional<QByteArray> received = strictBase64(signature);
        if (!received)
            return Unreadable{u"Shopify signatures are Base64."_s};
        // The decoded bytes are compared, not the Base64 text. A signature that decodes to another
        // length than 32 fails in constantTimeEqual().
        if (constantTimeEqual(code({}), *received))
            return Valid{u"HMAC-SHA256 over the payload"_s};
        return secretOrBody(u"Check the app\u2019s client secret."_s);
    }
    case Provider::custom: {
        const QStringView rest = signature.startsWith(u"sha256=") ? QStringView(signature).sliced(7) : QStringView(signature);
        // Hex has to be tried first: the 64 hex digits of a code are also valid Base64, and would
        // decode to 48 wrong bytes.
        std::optional<QByteArray> received = decodeHex(rest);
        if (!received)
            received = strictBase64(rest);
        if (received && constantTimeEqual(code({}), *received))
            return Valid{u"HMAC-SHA256 over the payload"_s};
        return Mismatch{u"Check the secret and that the payload is byte-for-byte what was signed."_s};
    }
    }
    // Each case above returns, so only a provider value outside the enumerators gets here.
    return NoSignature{};
}

// Decides whether a JSON value can pass for a moment in time, and gives none when in doubt.
// Numbers are judged by their size, strings by their form.
std::optional<QDateTime> dateValue(const QelJSON &value)
{
    if (value.isNumber()) {
        double seconds = value.toNumber();
        // Smaller numbers are more likely counts or amounts; the limit lies in September 2001.
        // Written with "!" so that NaN is refused too.
        if (!(seconds > 1'000'000'000.0))
            return std::nullopt;
        // Seconds above this would lie past the year 2286, so the value is taken as milliseconds:
        // 1794281064000 becomes 1794281064.
        if (seconds > 10'000'000'000.0)
            seconds /= 1000.0;
        return fromSeconds(seconds);
    }
    if (value.isString()) {
        const QString text = value.toString();
        // The internet date-time form: seconds and a zone, no fractions.
        static const HostPlatform::Regex internetTime(
            u"^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(Z|[+-]\\d{2}:?\\d{2})$");
        if (internetTime.matchesWhole(text)) {
            const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
            // The pattern checks only the digits, so a month 13 gets this far and is refused here.
            if (parsed.isValid())
                return parsed.toUTC();
        }
        // A string of digits is taken as seconds as it stands; the size rules for numbers don't
        // apply to it.
        if (const std::optional<qint64> seconds = Text::readDecimalInteger(text))
            return fromSeconds(double(*seconds));
    }
    return std::nullopt;
}

// Amounts come in the smallest unit of the currency: 1250 with "usd" is shown as 12.5 dollars,
// while 500 with "jpy" stays 500. If the formatter gives nothing, the bare number is shown.
QString formatAmount(const QString &currency, double amount)
{
    const double shown = zeroDecimalCurrencies().contains(currency.toLower()) ? amount : amount / 100.0;
    const QString text = HostPlatform::NumberFormatter::currency(shown, currency, u"en_US");
    return text.isEmpty() ? QelJSON::formatNumber(shown) : text;
}

// Walks the JSON depth first, in the order of the document, and adds one row for each leaf. Nested
// names are joined with dots, as in "data.object.amount". Arrays are only counted, never entered,
// and empty objects leave no row.
void flattenRows(const QelJSON &value, const QString &path, QList<std::pair<QString, QString>> &rows)
{
    if (rows.size() >= maxRows)
        return;
    if (value.isArray()) {
        const qsizetype count = value.size();
        rows.append({path, QString::number(count) + (count == 1 ? u" item"_s : u" items"_s)});
        return;
    }
    if (!value.isObject()) {
        rows.append({path, value.isString() ? value.toString() : compactJSON(value)});
        return;
    }
    // The currency is looked up afresh in each object, so it applies to the amounts beside it and
    // not to those in nested objects.
    const QelJSON *currencyValue = value.find(u"currency");
    const std::optional<QString> currency =
        currencyValue && currencyValue->isString() ? std::optional<QString>(currencyValue->toString().toLower()) : std::nullopt;
    static const QStringList amountKeys = {u"amount"_s, u"amount_total"_s, u"amount_due"_s, u"amount_paid"_s, u"total"_s};
    static const QStringList timeKeys = {u"created"_s, u"created_at"_s, u"updated"_s, u"timestamp"_s};
    for (const QelJSON::Member &member : value.members()) {
        const QString key = member.key;
        // Only the top-level type is left out, because event() shows it apart from the rows; a
        // nested "type" still gets its row.
        if (path.isEmpty() && key == u"type")
            continue;
        const QString label = path.isEmpty() ? key : path + u'.' + key;
        const QelJSON &child = member.value;
        // The raw value stays in front of the readable one, so the row can be compared with the
        // payload. A number under one of these names without a currency beside it falls through to
        // the plain row.
        if (currency && child.isNumber() && amountKeys.contains(key)) {
            rows.append({label, compactJSON(child) + u" \u00b7 "_s + formatAmount(*currency, child.toNumber())});
        } else if (child.isNumber() && timeKeys.contains(key) && dateValue(child)) {
            rows.append({label, compactJSON(child) + u" \u00b7 "_s + shortTime(*dateValue(child))});
        } else if (child.isObject() || child.isArray()) {
            flattenRows(child, label, rows);
        } else {
            rows.append({label, child.isString() ? child.toString() : compactJSON(child)});
        }
    }
}

// Sums up a body for display, whether or not its signature is valid. A body that is not JSON still
// gives a summary: the type from the GitHub header, if there is one, and a row with its size in
// bytes.
Event event(QStringView body, const Headers &headers)
{
    Event summary;
    const auto parsed = QelJSON::parse(body);
    if (!parsed) {
        summary.type = header(headers, u"x-github-event"_s);
        summary.rows.append({u"Body"_s, QString::number(Text::utf8Length(body)) + u" bytes, not JSON"_s});
        return summary;
    }
    summary.isJSON = true;
    const QelJSON &root = *parsed;
    // The first of these keys that holds a string wins; one holding another kind of value is
    // passed over.
    for (const char16_t *key : {u"type", u"event", u"event_type", u"topic"}) {
        const QelJSON *found = root.find(key);
        if (found && found->isString()) {
            summary.type = found->toString();
            break;
        }
    }
    // GitHub names the event in a header and the details in the body, so the two are joined:
    // "pull_request" with the action "opened" becomes "pull_request.opened".
    if (summary.type.isEmpty()) {
        const QelJSON *action = root.find(u"action");
        const bool hasAction = action && action->isString();
        if (headers.fields.contains(u"x-github-event"_s))
            summary.type = header(headers, u"x-github-event"_s) + (hasAction ? u'.' + action->toString() : QString());
        else if (hasAction)
            summary.type = action->toString();
    }
    for (const char16_t *key : {u"created", u"created_at", u"timestamp", u"event_time", u"time"}) {
        // The first key that is present settles it, even if its value is no date; the time then
        // stays empty.
        if (const QelJSON *found = root.find(key)) {
            summary.time = dateValue(*found);
            break;
        }
    }
    flattenRows(root, QString(), summary.rows);
    if (summary.rows.size() > maxRows)
        summary.rows.resize(maxRows);
    return summary;
}

} // namespace DesktopWorkspace::QelWebhookVerifier
