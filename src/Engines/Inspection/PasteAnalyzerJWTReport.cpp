// The JWT report: algorithm, expiry, validity window, subject, issuer and signature
// state as chips, and tables of the header fields and payload claims with their
// meanings. The token is decoded, never verified.
#include "Engines/Inspection/PasteAnalyzer.h"

#include "Engines/Inspection/PasteDateFormatter.h"
#include "Engines/Inspection/PasteJWTReport.h"
#include "Engines/Inspection/PasteFormat.h"
#include "Engines/Inspection/PasteTimestampReader.h"

#include "HostPlatform/JsonSerialization.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;
using HostPlatform::JsonValue;

namespace WorkspaceFeature::PasteAnalyzer {

// Builds a display report from a pasted JSON Web Token. jwtReport drives the rest: it splits the
// text with jwtParts, stops with an error if that fails, adds highlight chips, then builds one
// table for the header and one for the payload. The small functions before it supply cell text,
// meanings and key order. Every relative time is measured against the caller's now, so one report
// uses a single clock reading.
QString algorithmName(const QString &alg)
{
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
    if (alg == u"none")
        return u"no signature — not secure"_s;
    return u"signing algorithm"_s;
}

// Text for the Value column. A null pointer, as from a failed find, reads as null; strings appear
// without quotes, so a subject shows as bob, and other kinds become compact JSON.
QString claimCellText(const JsonValue *value)
{
    if (!value)
        return u"null"_s;
    if (value->isString())
        return value->toString();
    return PasteFormat::compactJSON(*value);
}

bool headerKeyPrecedes(const QString &a, const QString &b)
{
    // Ranks alg first, typ second and the rest together, so kid, typ, cty, alg sorts to alg, typ,
    // cty, kid.
    auto rank = [](const QString &key) { return key == u"alg" ? 0 : key == u"typ" ? 1 : 2; };
    const int rankA = rank(a);
    const int rankB = rank(b);
    if (rankA != rankB)
        return rankA < rankB;
    // Only rank 2 can hold different keys, so only there does the name decide. Equal keys must
    // give false, because std::sort needs a strict ordering.
    return rankA == 2 && a < b;
}

namespace {

QString textForm(const JsonValue &value)
{
    return value.isString() ? value.toString() : PasteFormat::compactJSON(value);
}

QString headerMeaning(const QString &field, const QString &alg)
{
    // Built once, on the first call, then shared by later calls. A field not in the table gets an
    // empty meaning and so a blank cell.
    static const QHash<QString, QString> meanings = {
        {u"typ"_s, u"token type"_s},           {u"kid"_s, u"key id"_s},
        {u"cty"_s, u"content type"_s},         {u"jku"_s, u"key set URL"_s},
        {u"x5u"_s, u"certificate URL"_s},      {u"x5t"_s, u"certificate thumbprint"_s},
        {u"crit"_s, u"critical extensions"_s},
    };
    // The one meaning that depends on the token's value and not just on the field name.
    if (field == u"alg")
        return algorithmName(alg);
    return meanings.value(field);
}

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
    // For time claims this text is a fallback: jwtReport replaces it with a date when the number
    // is usable.
    return meanings.value(claim);
}

bool isTimeClaim(const QString &claim)
{
    return claim == u"exp" || claim == u"iat" || claim == u"nbf" || claim == u"auth_time" || claim == u"updated_at";
}

// Gives the indented text shown beside each table. Keys are sorted by name here, so alg need not
// come first as it does in the header table. If writing fails, the text is empty and the report is
// still produced.
QString prettySorted(const JsonValue &value)
{
    using HostPlatform::JsonWritingOption;
    return HostPlatform::JsonSerialization::writeText(value, JsonWritingOption::prettyPrinted
                                                                 | JsonWritingOption::sortedKeys
                                                                 | JsonWritingOption::fragmentsAllowed
                                                                 | JsonWritingOption::withoutEscapingSlashes)
        .value_or(QString());
}

} // namespace

std::expected<PasteReport, PasteError> jwtReport(const QString &text, const QDateTime &now)
{
    const auto parts = jwtParts(text);
    if (!parts)
        return std::unexpected(PasteError{u"not a three-part JWT with an alg header"_s});
    // These references point into parts, which lives until the function returns.
    const JsonValue &header = parts->header;
    const JsonValue &payload = parts->payload;
    const QString alg = textForm(header.value(u"alg"));

    PasteReport report;
    report.label = u"JWT"_s;
    // Nothing below raises or lowers this tone; expiry and signature state affect only their own
    // chips.
    report.tone = PasteTone::warn;
    report.highlights.append(PasteHighlight{u"Algorithm"_s, alg, alg == u"none" ? PasteTone::bad : PasteTone::fg});

    // A missing exp reaches claimNumber as a null pointer. Without a number the token counts as
    // never expiring, which is marked as a warning.
    const auto exp = claimNumber(payload.find(u"exp"));
    if (!exp) {
        report.highlights.append(PasteHighlight{u"Expires"_s, u"never"_s, PasteTone::warn});
    } else {
        const QDateTime moment = dateFromEpochSeconds(*exp);
        const QString relative = PasteFormat::relativeTime(moment, now);
        // A token whose expiry equals now is already expired. Under 300000 ms, or five minutes,
        // the chip warns: 240000 ms left gives warn, exactly 300000 gives ok.
        if (moment > now)
            report.highlights.append(PasteHighlight{
                u"Expires"_s, relative, now.msecsTo(moment) < 300000 ? PasteTone::warn : PasteTone::ok});
        else
            report.highlights.append(PasteHighlight{u"Expired"_s, relative, PasteTone::bad});
    }
    // Only a start time still in the future gets a chip; one that has passed adds nothing.
    if (const auto nbf = claimNumber(payload.find(u"nbf"))) {
        const QDateTime moment = dateFromEpochSeconds(*nbf);
        if (moment > now)
            report.highlights.append(
                PasteHighlight{u"Not before"_s, PasteFormat::relativeTime(moment, now), PasteTone::warn});
    }
    // Kept outside the condition because the lifetime chip needs it again.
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
    report.highlights.append(parts->signature.isEmpty()
                                 ? PasteHighlight{u"Signature"_s, u"unsigned"_s, PasteTone::bad}
                                 : PasteHighlight{u"Signature"_s, u"not verified"_s, PasteTone::warn});
    // The lifetime needs both claims and an expiry no earlier than the issue time.
    if (iat && exp && *exp >= *iat) {
        // Reuses the relative time wording by measuring the difference from the epoch. With iat
        // 1000 and exp 4600 the moment is 3600 seconds after zero, so the text describes one hour,
        // and the leading "in " is cut off.
        const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        QString lifetime = PasteFormat::relativeTime(dateFromEpochSeconds(*exp - *iat), epoch);
        if (lifetime.startsWith(u"in "))
            lifetime.remove(0, 3);
        report.highlights.append(PasteHighlight{u"Lifetime"_s, lifetime, PasteTone::fg});
    }

    QStringList headerKeys;
    for (const auto &member : header.toObject())
        headerKeys.append(member.key);
    // The members are sorted by key so that rows do not depend on the order in the token.
    std::sort(headerKeys.begin(), headerKeys.end(), headerKeyPrecedes);
    QList<QStringList> headerRows;
    for (const QString &key : std::as_const(headerKeys))
        headerRows.append({key, claimCellText(header.find(key)), headerMeaning(key, alg)});

    QStringList claimKeys;
    for (const auto &member : payload.toObject())
        claimKeys.append(member.key);
    std::sort(claimKeys.begin(), claimKeys.end());
    QList<QStringList> claimRows;
    for (const QString &key : std::as_const(claimKeys)) {
        const JsonValue *value = payload.find(key);
        QString meaning = claimMeaning(key);
        if (isTimeClaim(key)) {
            const auto number = claimNumber(value);
            // Accepts years 1 to 9999 in UTC, as epoch seconds. Outside that range, or without a
            // number, the claim keeps its plain meaning and the Value cell still shows the raw
            // content.
            if (number && *number >= -62135596800.0 && *number <= 253402300799.0) {
                const QDateTime moment = dateFromEpochSeconds(*number);
                meaning = PasteDateFormatter::abbreviatedDateTime(moment) + u" · "_s
                          + PasteFormat::relativeTime(moment, now);
            }
        }
        claimRows.append({key, claimCellText(value), meaning});
    }

    // The summary starts with typ, or JWT if typ is not a string, as in "JWT · RS256 · kid k1"
    // followed by the claim count. The kid part is left out unless it is a string.
    const JsonValue typ = header.value(u"typ");
    report.summary = (typ.isString() ? typ.toString() : u"JWT"_s) + u" · "_s + alg;
    if (const JsonValue kid = header.value(u"kid"); kid.isString())
        report.summary += u" · kid "_s + kid.toString();
    report.summary += u" · "_s + PasteFormat::counted(payload.toObject().size(), u"claim", u"claims");

    report.sections = {
        PasteSection{u"Header"_s,
                     PasteSection::Table{PasteValueTable({u"Field"_s, u"Value"_s, u"Meaning"_s}, headerRows, QString())},
                     prettySorted(header), false, std::nullopt},
        PasteSection{u"Payload"_s,
                     PasteSection::Table{PasteValueTable({u"Claim"_s, u"Value"_s, u"Meaning"_s}, claimRows, QString())},
                     prettySorted(payload), false, std::nullopt},
    };
    return report;
}

} // namespace WorkspaceFeature::PasteAnalyzer
