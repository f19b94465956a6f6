// The JWT report: algorithm, expiry, validity window, subject, issuer and signature
// state as chips, and tables of the header fields and payload claims with their
// meanings. The token is decoded, never verified.
#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/Time/PasteDateFormatter.h"
#include "Engines/Paste/PasteJWTReport.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/Time/PasteTimestampReader.h"

#include "HostPlatform/JsonSerialization.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;
using HostPlatform::JsonValue;

namespace WorkspaceFeature::PasteAnalyzer {

// The first two letters choose the family and the rest is taken as the hash size: "HS256" reads
// "HMAC with SHA-256 (shared secret)". Matching is case-sensitive, so "EdDSA" isn't caught by "ES"
// and reaches its own test. An unlisted name gets the general wording at the end.
QString algorithmName(const QString &alg)
{
    // first() needs a count within the string, so the minimum covers an alg of zero or one
    // character.
    const QString prefix = alg.first(std::min<qsizetype>(2, alg.size()));
    const QString rest = alg.size() > 2 ? alg.sliced(2) : QString();
    if (prefix == u"HS")
        return u"HMAC with SHA-"_s + rest + u" (shared secret)"_s;
    if (prefix == u"RS")
        return u"RSA PKCS#1 with SHA-"_s + rest;
    if (prefix == u"PS")
        return u"RSA-PSS with SHA-"_s + rest;
    if (prefix == u"ES")
        return u"ECDSA with SHA-"_s + rest;
    if (alg == u"EdDSA")
        return u"Edwards-curve signature (Ed25519)"_s;
    if (JWTFeature::isUnsignedAlgorithm(alg))
        return u"no signature — not secure"_s;
    return u"signing algorithm"_s;
}

// Text goes in without quotes and anything else as compact JSON. A null pointer, the sign of a
// missing member, reads "null".
QString claimCellText(const JsonValue *value)
{
    if (!value)
        return u"null"_s;
    if (value->isString())
        return value->toString();
    return PasteFormat::compactJSON(*value);
}

// Order for std::sort: kid, typ, cty, alg becomes alg, typ, cty, kid. It must stay false for two
// equal keys, as std::sort requires of its comparison.
bool headerKeyPrecedes(const QString &a, const QString &b)
{
    auto rank = [](const QString &key) { return key == u"alg" ? 0 : key == u"typ" ? 1 : 2; };
    const int rankA = rank(a);
    const int rankB = rank(b);
    if (rankA != rankB)
        return rankA < rankB;
    return rankA == 2 && a < b;
}

// Collects the facts JWTVerdict decides from. jwtSummary and jwtReport both call it, so the short
// line and the full card agree on a token's state.
JWTFeature::JWTVerdict tokenVerdict(const JWTParts &parts, const QDateTime &now)
{
    const JsonValue alg = parts.header.value(u"alg");
    const QString badDate = JWTFeature::firstBadDateClaim([&](QStringView name) {
        const JsonValue *value = parts.payload.find(name);
        // An absent claim isn't a bad date; one that is there without being a number is, such as
        // an exp of "soon".
        return value && !value->isNumber();
    });
    // An alg that isn't a string is passed as no algorithm, and a date that isn't a number as
    // absent. The clock becomes seconds, the unit of the claims, and keeps its fraction: 1500 ms
    // is 1.5.
    return JWTFeature::JWTVerdict::of(alg.isString() ? std::optional(alg.toString()) : std::nullopt,
                                      claimNumber(parts.payload.find(u"exp")), claimNumber(parts.payload.find(u"nbf")),
                                      std::nullopt, double(now.toMSecsSinceEpoch()) / 1000.0, badDate,
                                      JWTFeature::headerCriticalProblem(parts.header,
                                                                        [](const JsonValue &list) { return list.toArray(); }));
}

namespace {

// The JWT tool's status words, toned as the card tones a chip.
PasteHighlight statusChip(const JWTFeature::JWTVerdict &verdict)
{
    using State = JWTFeature::JWTVerdict::State;
    // A state without a case here falls out of the switch and gets the "Valid JWT" chip, so a new
    // State needs its own case.
    switch (verdict.state) {
    case State::invalidSignature:
        return {u"Status"_s, u"Invalid signature"_s, PasteTone::bad};
    case State::unsupportedCritical:
        return {u"Status"_s, u"Not valid: "_s + verdict.criticalProblem, PasteTone::bad};
    case State::unsignedToken:
        return {u"Status"_s, u"Unsigned token"_s, PasteTone::bad};
    case State::noAlgorithm:
        return {u"Status"_s, u"No algorithm in the header"_s, PasteTone::bad};
    case State::notNumericDate:
        return {u"Status"_s, verdict.badDateClaim + u" isn’t a NumericDate"_s, PasteTone::bad};
    case State::expired:
        return {u"Status"_s, u"Expired"_s, PasteTone::bad};
    case State::notYetValid:
        return {u"Status"_s, u"Not yet valid"_s, PasteTone::warn};
    case State::valid:
        break;
    }
    return {u"Status"_s, u"Valid JWT"_s, PasteTone::ok};
}

// The card checks no signature; it says why the tool can't either, where it can't.
PasteHighlight signatureChip(const JWTParts &parts, const JWTFeature::JWTVerdict &verdict, const QString &alg)
{
    // Tested first so that a token declared unsigned reads "unsigned" even when characters follow
    // its last dot.
    if (parts.signature.isEmpty() || verdict.state == JWTFeature::JWTVerdict::State::unsignedToken)
        return {u"Signature"_s, u"unsigned"_s, PasteTone::bad};
    if (!verdict.verifiable)
        return {u"Signature"_s, alg + u" can’t be verified here"_s, PasteTone::warn};
    return {u"Signature"_s, u"not verified"_s, PasteTone::warn};
}

QString textForm(const JsonValue &value)
{
    return value.isString() ? value.toString() : PasteFormat::compactJSON(value);
}

QString headerMeaning(const QString &field, const QString &alg, const JWTFeature::JWTVerdict &verdict)
{
    static const QHash<QString, QString> meanings = {
        {u"typ"_s, u"token type"_s},           {u"kid"_s, u"key id"_s},
        {u"cty"_s, u"content type"_s},         {u"jku"_s, u"key set URL"_s},
        {u"x5u"_s, u"certificate URL"_s},      {u"x5t"_s, u"certificate thumbprint"_s},
        {u"crit"_s, u"critical extensions"_s},
    };
    // As the JWT Decoder says under its inputs: a signature outside the ones it checks.
    if (field == u"alg" && !verdict.verifiable && verdict.state != JWTFeature::JWTVerdict::State::unsignedToken)
        return algorithmName(alg) + u" · can’t be verified here"_s;
    if (field == u"alg")
        return algorithmName(alg);
    // An unlisted field gets an empty string, and so an empty Meaning cell.
    return meanings.value(field);
}

// For the names in isTimeClaim this wording is a fallback: jwtReport replaces it with the date
// when the value is a number in range.
QString claimMeaning(const QString &claim)
{
    static const QHash<QString, QString> meanings = {
        {u"iss"_s, u"issuer"_s},           {u"sub"_s, u"subject"_s},
        {u"aud"_s, u"audience"_s},         {u"exp"_s, u"expires"_s},
        {u"nbf"_s, u"not before"_s},       {u"iat"_s, u"issued at"_s},
        {u"jti"_s, u"token id"_s},         {u"azp"_s, u"authorized party"_s},
        {u"scope"_s, u"scopes"_s},         {u"sid"_s, u"session id"_s},
        {u"auth_time"_s, u"authenticated at"_s}, {u"updated_at"_s, u"updated at"_s},
        {u"at_hash"_s, u"access token hash"_s},  {u"acr"_s, u"auth context"_s},
        {u"amr"_s, u"auth methods"_s},
    };
    return meanings.value(claim);
}

bool isTimeClaim(const QString &claim)
{
    return claim == u"exp" || claim == u"iat" || claim == u"nbf" || claim == u"auth_time" || claim == u"updated_at";
}

// The caller chooses the key order: sorted for the header, the token's own for the payload. A
// value that can't be written gives an empty text.
QString prettyJSON(const JsonValue &value, bool sortedKeys)
{
    using HostPlatform::JsonWritingOption;
    HostPlatform::JsonWritingOptions options = JsonWritingOption::prettyPrinted | JsonWritingOption::fragmentsAllowed
                                               | JsonWritingOption::withoutEscapingSlashes;
    if (sortedKeys)
        options |= JsonWritingOption::sortedKeys;
    return HostPlatform::JsonSerialization::writeText(value, options).value_or(QString());
}

} // namespace

std::expected<PasteReport, PasteError> jwtReport(const QString &text, const QDateTime &now)
{
    const auto parts = jwtParts(text);
    if (!parts)
        return std::unexpected(PasteError{u"not a three-part JWT with an alg header"_s});
    // These refer into `parts`, which must live as long as they are used.
    const JsonValue &header = parts->header;
    const JsonValue &payload = parts->payload;
    // An alg of another type is still shown, a number 5 as "5", although tokenVerdict passes it on
    // as none.
    const QString alg = textForm(header.value(u"alg"));

    const JWTFeature::JWTVerdict verdict = tokenVerdict(*parts, now);

    PasteReport report;
    report.label = u"JWT"_s;
    // Only these three states make the card bad. An expired token keeps the warn tone while its
    // Status chip is bad, and a valid one, whose signature goes unchecked, is warn too.
    const bool untrusted = verdict.state == JWTFeature::JWTVerdict::State::unsignedToken
                           || verdict.state == JWTFeature::JWTVerdict::State::noAlgorithm
                           || verdict.state == JWTFeature::JWTVerdict::State::notNumericDate;
    report.tone = untrusted ? PasteTone::bad : PasteTone::warn;
    report.highlights.append(statusChip(verdict));
    report.highlights.append(PasteHighlight{u"Algorithm"_s, alg, JWTFeature::isUnsignedAlgorithm(alg) ? PasteTone::bad : PasteTone::fg});

    const auto exp = claimNumber(payload.find(u"exp"));
    // claimNumber gives nullopt both for a missing claim and for one of another type; looking at
    // the pointer again separates "not a NumericDate" from "never".
    if (!exp && payload.find(u"exp")) {
        report.highlights.append(PasteHighlight{u"Expires"_s, u"not a NumericDate"_s, PasteTone::bad});
    } else if (!exp) {
        report.highlights.append(PasteHighlight{u"Expires"_s, u"never"_s, PasteTone::warn});
    } else {
        const QDateTime moment = dateFromEpochSeconds(*exp);
        const QString relative = PasteFormat::relativeTime(moment, now);
        // Less than five minutes left turns the chip to warn: 299999 ms is warn, 300000 ms is ok.
        // An expiry equal to now counts as expired.
        if (moment > now)
            report.highlights.append(PasteHighlight{
                u"Expires"_s, relative, now.msecsTo(moment) < 300000 ? PasteTone::warn : PasteTone::ok});
        else
            report.highlights.append(PasteHighlight{u"Expired"_s, relative, PasteTone::bad});
    }
    if (const auto nbf = claimNumber(payload.find(u"nbf"))) {
        const QDateTime moment = dateFromEpochSeconds(*nbf);
        // Shown only while the start lies ahead; once passed, it appears just in the claims table.
        if (moment > now)
            report.highlights.append(
                PasteHighlight{u"Not before"_s, PasteFormat::relativeTime(moment, now), PasteTone::warn});
    }
    const auto iat = claimNumber(payload.find(u"iat"));
    if (iat)
        report.highlights.append(
            PasteHighlight{u"Issued"_s, PasteFormat::relativeTime(dateFromEpochSeconds(*iat), now), PasteTone::fg});
    if (const JsonValue *sub = payload.find(u"sub"))
        report.highlights.append(PasteHighlight{u"Subject"_s, textForm(*sub), PasteTone::fg});
    if (const JsonValue *iss = payload.find(u"iss"))
        report.highlights.append(PasteHighlight{u"Issuer"_s, textForm(*iss), PasteTone::fg});
    if (parts->corrected > 0)
        report.highlights.append(PasteHighlight{
            u"Corrected"_s,
            QString::number(parts->corrected) + u" look-alike character"_s + (parts->corrected == 1 ? u""_s : u"s"_s)
                + u" read from an image"_s,
            PasteTone::warn});
    report.highlights.append(signatureChip(*parts, verdict, alg));
    // The difference is treated as a moment after the epoch and worded relative to the epoch: iat
    // 1000 and exp 4600 give 3600 seconds. The leading "in " of a future moment is cut off, as a
    // duration doesn't need it. An exp before iat gets no chip.
    if (iat && exp && *exp >= *iat) {
        const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        QString lifetime = PasteFormat::relativeTime(dateFromEpochSeconds(*exp - *iat), epoch);
        if (lifetime.startsWith(u"in "))
            lifetime.remove(0, 3);
        report.highlights.append(PasteHighlight{u"Lifetime"_s, lifetime, PasteTone::fg});
    }

    QStringList headerKeys;
    for (const auto &member : header.toObject())
        headerKeys.append(member.key);
    std::sort(headerKeys.begin(), headerKeys.end(), headerKeyPrecedes);
    QList<QStringList> headerRows;
    for (const QString &key : std::as_const(headerKeys))
        headerRows.append({key, claimCellText(header.find(key)), headerMeaning(key, alg, verdict)});

    // The claims in the token's own order, as the token and the JWT Decoder show them.
    QStringList claimKeys;
    for (const auto &member : payload.toObject())
        claimKeys.append(member.key);
    QList<QStringList> claimRows;
    for (const QString &key : std::as_const(claimKeys)) {
        const JsonValue *value = payload.find(key);
        QString meaning = claimMeaning(key);
        if (isTimeClaim(key)) {
            const auto number = claimNumber(value);
            // Only numbers within the years 1 to 9999 are shown as dates. An exp written in
            // milliseconds, 1700000000000, lies above the upper bound and keeps the plain
            // "expires", as does a value that isn't a number.
            if (number && *number >= -62135596800.0 && *number <= 253402300799.0) {
                const QDateTime moment = dateFromEpochSeconds(*number);
                meaning = PasteDateFormatter::abbreviatedDateTime(moment) + u" · "_s
                          + PasteFormat::relativeTime(moment, now);
            }
        }
        claimRows.append({key, claimCellText(value), meaning});
    }

    // Without a text typ the summary opens with "JWT", and a kid is named only when it is text.
    const JsonValue typ = header.value(u"typ");
    report.summary = (typ.isString() ? typ.toString() : u"JWT"_s) + u" · "_s + alg;
    if (const JsonValue kid = header.value(u"kid"); kid.isString())
        report.summary += u" · kid "_s + kid.toString();
    report.summary += u" · "_s + PasteFormat::counted(payload.toObject().size(), u"claim", u"claims");

    // Each section holds its table and the JSON of the same object. The header's JSON has its keys
    // sorted, though its table puts alg first; the payload's keeps the order of its rows.
    report.sections = {
        PasteSection{u"Header"_s,
                     PasteSection::Table{PasteValueTable({u"Field"_s, u"Value"_s, u"Meaning"_s}, headerRows, QString())},
                     prettyJSON(header, true), false, std::nullopt},
        PasteSection{u"Payload"_s,
                     PasteSection::Table{PasteValueTable({u"Claim"_s, u"Value"_s, u"Meaning"_s}, claimRows, QString())},
                     prettyJSON(payload, false), false, std::nullopt},
    };
    return report;
}

} // namespace WorkspaceFeature::PasteAnalyzer
