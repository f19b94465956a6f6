/*
 * Fills a HomeInspection, the preview of a recognised text, with a headline, summary, fields,
 * sections and code. make() sets format and title, then picks one inspect function: by format for
 * cron, URL and environment texts, by the type held in the tool input for the rest. Each function
 * writes straight into the shared inspection and leaves what it has no value for at its default.
 * Parse failures are recorded in its error member instead of being returned, and end that function
 * early. The current time is passed in, so relative dates and the token's verdict are judged
 * against the same moment.
 */
#include "Engines/Paste/HomeInspection.h"

#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Security/JWTVerdict.h"

#include "Engines/Curl/CurlParser.h"
#include "HostPlatform/DateFormatter.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/LocaleTimeTexts.h"
#include "HostPlatform/Text.h"
#include "Engines/Log/LogParser.h"
#include "Engines/OpenAPI/OpenAPIParser.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature {

using AppContracts::ToolInput;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::Text::counted;

namespace {

// Seconds since 1970 that a date can hold and an ISO text can show (up to year 9999).
constexpr double kLatestSeconds = 253402300799.0;

// Converts seconds, fractions included, to a UTC date: 1714557600.5 becomes 1714557600500 ms. The
// range is checked first because llround has no defined result for NaN or a value beyond its
// range. A count of milliseconds given by mistake, such as 1714557600000, exceeds the limit and
// gives none.
std::optional<QDateTime> dateFromSeconds(double seconds)
{
    if (!std::isfinite(seconds) || std::abs(seconds) > kLatestSeconds)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000)), QTimeZone::utc());
}

// "2024-05-01 10:00:00 UTC"
QString utcText(const QDateTime &date)
{
    return date.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'").replace(u'T', u' ').replace(u"Z"_qs, u" UTC"_qs);
}

QString relativeText(const QDateTime &date, const QDateTime &now)
{
    return HostPlatform::LocaleTimeTexts::relativePhrase(date, now);
}

// Pretty, sorted, fragments allowed, slashes as written; empty when it cannot be written.
QString jsonText(const JsonValue &value)
{
    using Option = HostPlatform::JsonWritingOption;
    return JsonSerialization::writeText(value, Option::prettyPrinted | Option::sortedKeys | Option::fragmentsAllowed
                                                   | Option::withoutEscapingSlashes)
        .value_or(QString());
}

// Accepts both Base64 alphabets: "-" and "_" are mapped to "+" and "/", and the standard
// characters pass unchanged. Missing padding is restored to a multiple of four, so "YWI" becomes
// "YWI=" and decodes to "ab". Decoding is strict, so a foreign character gives none rather than
// being skipped; an empty text gives empty bytes.
std::optional<QByteArray> decodeBase64URL(QStringView text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('-', '+').replace('_', '/');
    while (bytes.size() % 4 != 0)
        bytes.append('=');
    auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QList<HostPlatform::JsonMember> sortedMembers(const JsonValue &object)
{
    QList<HostPlatform::JsonMember> members = object.toObject();
    // Compares keys by UTF-16 code unit, so "Z" comes before "a". The sort is stable, which keeps
    // members with equal keys in their original order.
    std::stable_sort(members.begin(), members.end(),
                     [](const HostPlatform::JsonMember &a, const HostPlatform::JsonMember &b) { return a.key < b.key; });
    return members;
}

QString memberValue(const JsonValue &value)
{
    // A string is shown without its quotes; numbers, arrays and objects appear as JSON text.
    return value.isString() ? value.toString() : jsonText(value);
}

// Chooses by inspection.format, which make() must have set before the call. Any format other than
// cron and URL is read as an environment text, and that one gets the untrimmed text.
void inspectCronURLEnv(HomeInspection &inspection, const QString &text)
{
    const QString trimmed = text.trimmed();
    switch (inspection.format) {
    case DetectedFormat::cron: {
        const auto schedule = CronSchedule::parse(trimmed);
        // A schedule that fails to parse leaves only the error, so summary, code and cron keep
        // their defaults.
        if (!schedule) {
            inspection.error = schedule.error().message;
            return;
        }
        inspection.summary = schedule->summary();
        static const QStringList labels{u"Minute"_qs, u"Hour"_qs, u"Day"_qs, u"Month"_qs, u"Weekday"_qs};
        QStringList pairs;
        // Bounded by both lists, so neither is indexed past its end if their lengths differ.
        for (qsizetype i = 0; i < labels.size() && i < schedule->fields.size(); ++i)
            pairs.append(labels[i] + u": "_qs + schedule->fields[i].source);
        inspection.code = pairs.join(u" \u00B7 ");
        inspection.cron = *schedule;
        return;
    }
    case DetectedFormat::url: {
        inspection.url = URLInspection::parse(trimmed, false);
        // An unreadable URL sets no error: it shows zero query parameters and empty code.
        inspection.summary
            = counted(inspection.url ? inspection.url->queries.size() : 0, u"query parameter", u"query parameters");
        inspection.code = inspection.url ? inspection.url->json : QString();
        return;
    }
    default: {
        EnvDocument document = EnvDocument::parse(text);
        // Summary and code are taken from the document before it is moved into the inspection
        // below; after the move it must not be read.
        inspection.summary = counted(document.entries.size(), u"variable", u"variables") + u" \u00B7 "_qs
                             + counted(EnvDocument::secretCount(document.entries), u"secret hidden", u"secrets hidden");
        inspection.code = EnvDocument::render(document, EnvRenderFormat::yaml, false);
        inspection.environment = std::move(document);
        return;
    }
    }
}

// Decodes header and payload and describes the token without checking its signature. A token with
// the wrong number of segments or undecodable Base64 keeps only its title, while decoded bytes
// that are not JSON also set the error. The headline is written in several passes, each later one
// overriding the earlier, so their order matters.
void inspectJWT(HomeInspection &inspection, const QString &text, const QDateTime &now)
{
    inspection.title = u"JSON Web Token"_qs;
    const QStringList segments = text.trimmed().split(u'.');
    // split() keeps empty parts, so an unsigned token "a.b." still has three segments, the last
    // one empty.
    if (segments.size() != 3)
        return;
    const std::optional<QByteArray> headerBytes = decodeBase64URL(segments[0]);
    const std::optional<QByteArray> payloadBytes = decodeBase64URL(segments[1]);
    if (!headerBytes || !payloadBytes)
        return;
    const auto headerValue = JsonSerialization::read(*headerBytes);
    if (!headerValue) {
        inspection.error = headerValue.error().message();
        return;
    }
    const auto payloadValue = JsonSerialization::read(*payloadBytes);
    if (!payloadValue) {
        inspection.error = payloadValue.error().message();
        return;
    }
    // A header or payload that is JSON but not an object, such as an array, is treated as an empty
    // object, so the lookups below find nothing and the claim count is 0.
    const JsonValue header = headerValue->isObject() ? *headerValue : JsonValue(JsonValue::Object());
    const JsonValue payload = payloadValue->isObject() ? *payloadValue : JsonValue(JsonValue::Object());

    const JsonValue alg = header.value(u"alg");
    inspection.summary = u"3 Base64URL segments \u00B7 alg "_qs + (alg.isString() ? alg.toString() : u"unknown"_qs)
                         + u" \u00B7 "_qs + counted(payload.toObject().size(), u"claim", u"claims");
    // Divided by 1000.0, not 1000, so the fraction of the second survives for the comparison with
    // exp and nbf.
    const double nowSeconds = now.toMSecsSinceEpoch() / 1000.0;
    const JsonValue exp = payload.value(u"exp");
    const JsonValue nbf = payload.value(u"nbf");
    // A claim that is absent and one that is not a number both give none here. The check for bad
    // dates below tells them apart.
    const auto number = [](const JsonValue &value) { return value.isNumber() ? std::optional(value.toDouble()) : std::nullopt; };
    using State = JWTFeature::JWTVerdict::State;
    const QString badDate = JWTFeature::firstBadDateClaim([&](QStringView name) {
        // find() gives null for an absent claim, so "exp" written as the string \"123\" counts as
        // bad while a missing exp does not.
        const JsonValue *value = payload.find(name);
        return value && !value->isNumber();
    });
    const JWTFeature::JWTVerdict verdict = JWTFeature::JWTVerdict::of(
        alg.isString() ? std::optional(alg.toString()) : std::nullopt, number(exp), number(nbf), std::nullopt, nowSeconds,
        badDate, JWTFeature::headerCriticalProblem(header, [](const JsonValue &list) { return list.toArray(); }));
    // A provisional headline, replaced as more is known. For an unsigned token with a past exp the
    // verdict is unsignedToken rather than expired, so the next step writes "Not expired" and the
    // chain after the dates replaces it with "Unsigned token". Moving that chain up would let the
    // misleading text win.
    inspection.headline = u"No expiration claim"_qs;
    if (exp.isNumber()) {
        inspection.headline = verdict.state == State::expired ? u"Expired"_qs : u"Not expired"_qs;
        // An exp outside the date range keeps its headline but gets no "expires" detail.
        if (const std::optional<QDateTime> expiry = dateFromSeconds(exp.toDouble()))
            inspection.detail = u"expires "_qs + relativeText(*expiry, now);
    }
    if (verdict.state == State::notYetValid) {
        inspection.headline = u"Not active yet"_qs;
        const std::optional<QDateTime> from = dateFromSeconds(nbf.toDouble());
        // Clears the detail when nbf has no date, so the expiry phrase set above does not stay
        // under "Not active yet".
        inspection.detail = from ? u"valid from "_qs + utcText(*from) : QString();
    }
    // The JWT tool's verdict on a token nothing vouches for comes before its dates.
    if (verdict.state == State::unsupportedCritical)
        inspection.headline = u"Not valid: "_qs + verdict.criticalProblem;
    else if (verdict.state == State::unsignedToken)
        inspection.headline = u"Unsigned token"_qs;
    else if (verdict.state == State::noAlgorithm)
        inspection.headline = u"No algorithm in the header"_qs;
    else if (verdict.state == State::notNumericDate)
        inspection.headline = verdict.badDateClaim + u" isn’t a NumericDate"_qs;

    // Header members come first, each marked with a prefix so that a claim of the same name in the
    // payload stays distinct.
    for (const HostPlatform::JsonMember &member : sortedMembers(header))
        inspection.fields.append({u"header \u00B7 "_qs + member.key, memberValue(member.value), QString(), false});
    for (const HostPlatform::JsonMember &member : sortedMembers(payload)) {
        InspectionField field{member.key, memberValue(member.value), QString(), false};
        // These claims are shown as moments: an iat of 1714557600 reads "2024-05-01 10:00:00 UTC"
        // with a relative phrase as detail. One that is not a number, or lies outside the date
        // range, keeps its JSON text.
        const bool isMoment = member.key == u"iat" || member.key == u"exp" || member.key == u"nbf";
        if (isMoment && member.value.isNumber()) {
            if (const std::optional<QDateTime> moment = dateFromSeconds(member.value.toDouble())) {
                field.value = utcText(*moment);
                field.detail = relativeText(*moment, now);
            }
        }
        inspection.fields.append(field);
    }
    inspection.fields.append(
        {u"signature"_qs, segments[2].isEmpty() ? u"Unsigned"_qs : segments[2], u"Not verified"_qs, false});
    // Both parts in one JSON object. An array or scalar in place of either was replaced above, so
    // it appears here as an empty object.
    inspection.code = jsonText(JsonValue::Object{{u"header"_qs, header}, {u"payload"_qs, payload}});
}

// Summarises the parsed request: method and URL on top, headers as fields, then body and parser
// notes as sections. A command that does not parse leaves only the error.
void inspectCurl(HomeInspection &inspection, const QString &text)
{
    const auto parsed = CurlFeature::CurlParser::parse(text);
    if (!parsed) {
        inspection.error = parsed.error().description();
        return;
    }
    const AppContracts::HTTPRequestDraft &request = parsed->request;
    inspection.headline = request.method;
    inspection.detail = request.url.toString();
    inspection.summary = counted(request.headers.size(), u"header", u"headers") + u" \u00B7 "_qs
                         + counted(request.body ? request.body->size() : 0, u"body byte", u"body bytes");
    // Each field carries the header's own sensitive flag, and the value itself is passed on
    // unmasked.
    for (const AppContracts::HTTPHeader &header : request.headers)
        inspection.fields.append({header.name, header.value, QString(), header.isSensitive()});
    if (request.body) {
        // The body has id 0 and the parser notes have id 1, even when there is no body, so an id
        // names the same section whatever the request holds.
        InspectionSection body{0, u"Request body"_qs, QString(), {}, QString()};
        body.code = PasteAnalyzer::utf8Text(*request.body).value_or(u"Binary body"_qs);
        inspection.sections.append(body);
    }
    if (!parsed->warnings.isEmpty())
        inspection.sections.append({1, u"Parser notes"_qs, parsed->warnings.join(u'\n'), {}, QString()});
}

InspectionSection endpointSection(qsizetype index, const OpenAPIFeature::OpenAPISpec::Endpoint &endpoint,
                                  const OpenAPIFeature::OpenAPISpec &spec)
{
    InspectionSection section;
    // Tags take the ids from 0 up to their count, and endpoints follow. With 3 tags the first
    // endpoint gets id 3, so ids stay unique within the inspection. This relies on
    // inspectOpenAPI() using the tag index as id.
    section.id = spec.tags.size() + index;
    section.title = endpoint.method + u' ' + endpoint.path;
    QStringList description;
    // Empty parts are dropped before joining, so an endpoint without a summary shows its tags and
    // description with one blank line between them.
    for (const QString &part : {endpoint.tags.join(u" \u00B7 "), endpoint.summary, endpoint.description}) {
        if (!part.isEmpty())
            description.append(part);
    }
    section.description = description.join(u"\n\n");
    for (const auto &parameter : endpoint.parameters)
        section.fields.append({parameter.location + u" \u00B7 "_qs + parameter.name,
                               parameter.type + (parameter.required ? u" \u00B7 required"_qs : QString()),
                               parameter.description, false});
    for (const auto &response : endpoint.responses)
        section.fields.append({u"Response "_qs + response.status, response.description, response.example(), false});
    // An endpoint without security text gets no Security row, rather than an empty one.
    if (const QString security = endpoint.securityText.value(); !security.isEmpty())
        section.fields.append({u"Security"_qs, security, QString(), false});
    section.code = endpoint.bodyExample();
    return section;
}

void inspectOpenAPI(HomeInspection &inspection, const QString &text)
{
    const auto spec = OpenAPIFeature::OpenAPIParser::parse(text);
    if (!spec) {
        inspection.error = OpenAPIFeature::OpenAPIParser::errorMessage(spec.error());
        return;
    }
    inspection.headline = spec->title;
    inspection.detail = spec->description;
    inspection.summary = u"OpenAPI "_qs + spec->version + u" \u00B7 "_qs
                         + counted(spec->endpoints.size(), u"endpoint", u"endpoints");
    inspection.fields.append({u"Version"_qs, spec->apiVersion, QString(), false});
    if (spec->serverURL)
        inspection.fields.append({u"Server"_qs, *spec->serverURL, QString(), false});
    // Tags come before endpoints, matching the ids that endpointSection() computes.
    for (qsizetype i = 0; i < spec->tags.size(); ++i)
        inspection.sections.append({i, spec->tags[i].name, spec->tags[i].description, {}, QString()});
    for (qsizetype i = 0; i < spec->endpoints.size(); ++i)
        inspection.sections.append(endpointSection(i, spec->endpoints[i], *spec));
}

InspectionSection logRowSection(const LogFeature::LogRow &row)
{
    InspectionSection section;
    section.id = row.id;
    // The id counts from 0 and the title from 1, so row 0 reads "1". A row without a level shows
    // its format in that place.
    section.title = QString::number(row.id + 1) + u" \u00B7 "_qs + row.level().value_or(row.format) + u" \u00B7 "_qs
                    + row.message();
    for (const LogFeature::LogField &field : row.fields)
        section.fields.append({field.name(), field.value(), QString(), false});
    section.code = row.formatted();
    return section;
}

void inspectLogs(HomeInspection &inspection, const QString &text)
{
    const LogFeature::LogSnapshot snapshot = LogFeature::LogParser::parse(text, LogFeature::LogInputFormat::automatic);
    inspection.summary = counted(snapshot.rows.size(), u"record", u"records") + u" \u00B7 "_qs
                         + counted(snapshot.columns.size(), u"field", u"fields");
    inspection.headline = u"Logs"_qs;
    QStringList levels = snapshot.levels.keys();
    std::sort(levels.begin(), levels.end());
    QStringList counts;
    for (const QString &level : levels)
        counts.append(level + u' ' + QString::number(snapshot.levels.value(level)));
    inspection.detail = counts.join(u" \u00B7 ");
    for (const LogFeature::LogRow &row : snapshot.rows)
        inspection.sections.append(logRowSection(row));
}

void inspectUUID(HomeInspection &inspection, const QString &uuid)
{
    inspection.headline = uuid;
    const QString compact = QString(uuid).remove(u'-');
    // The version is the 13th hex digit once the hyphens are gone:
    // "f47ac10b-58cc-4372-a567-0e02b2c3d479" has "4" at index 12. A text too short for that gives
    // an empty version instead of reading past the end.
    const QString version = compact.size() > 12 ? compact.sliced(12, 1) : QString();
    inspection.summary = u"128-bit UUID \u00B7 version "_qs + version;
    inspection.fields = {
        {u"Version"_qs, version, QString(), false},
        {u"Canonical"_qs, uuid.toLower(), QString(), false},
        {u"Compact"_qs, compact, QString(), false},
        {u"URN"_qs, u"urn:uuid:"_qs + uuid.toLower(), QString(), false},
    };
}

void inspectTimestamp(HomeInspection &inspection, const QDateTime &date, const QDateTime &now)
{
    inspection.summary = u"Timestamp"_qs;
    inspection.headline = utcText(date);
    inspection.detail = relativeText(date, now);
    // Seconds and milliseconds come from this one value, so the two Unix fields describe the same
    // moment.
    const qint64 milliseconds = date.toMSecsSinceEpoch();
    const qint64 seconds = milliseconds / 1000; // toward zero
    inspection.fields = {
        {u"UTC"_qs, utcText(date), QString(), false},
        {u"Local"_qs, HostPlatform::DateFormatter::fullDateTime(date), QString(), false},
        {u"Unix seconds"_qs, QString::number(seconds), QString(), false},
        {u"Unix milliseconds"_qs, QString::number(milliseconds), QString(), false},
    };
}

// Handles the inputs that have no branch of their own in make(). Timestamps, UUIDs and Base64 are
// worked out from the tool input; whatever remains, such as a regex, colour, hash or certificate,
// is shown as the text itself.
void inspectValue(HomeInspection &inspection, const ToolInput &input, const QString &text, const QDateTime &now)
{
    if (const auto *timestamp = std::get_if<ToolInput::Timestamp>(&input.value)) {
        inspectTimestamp(inspection, timestamp->date, now);
    } else if (const auto *uuid = std::get_if<ToolInput::Uuid>(&input.value)) {
        inspectUUID(inspection, uuid->text);
    } else if (const auto *base64 = std::get_if<ToolInput::Base64>(&input.value)) {
        const std::optional<QByteArray> bytes = decodeBase64URL(base64->text);
        // Text that does not decode, or bytes that utf8Text() gives no text for, leave the code
        // empty without setting an error.
        inspection.code = bytes ? PasteAnalyzer::utf8Text(*bytes).value_or(QString()) : QString();
        inspection.headline = u"Decoded text"_qs;
        inspection.summary = counted(inspection.code.toUtf8().size(), u"decoded byte", u"decoded bytes");
    } else {
        inspection.code = text;
    }
}

void inspectDiff(HomeInspection &inspection, const ToolInput::Diff &sides)
{
    // Compares the two sides afresh, so the counts and the unified text come from this comparison
    // and not from the hunks of a pasted patch. Both are read before the snapshot is moved into
    // the inspection.
    DiffFeature::TextDiffSnapshot snapshot = DiffFeature::TextDiffSnapshot::make(sides.left, sides.right);
    inspection.summary = u"+"_qs + QString::number(snapshot.comparison.addedCount()) + u" / \u2212"_qs
                         + QString::number(snapshot.comparison.removedCount()) + u" lines"_qs;
    inspection.code = snapshot.comparison.unifiedText();
    inspection.diff = std::move(snapshot);
}

void inspectJSON(HomeInspection &inspection, const QString &text)
{
    // The outline and the written form come from one reading; its error is the one either
    // would have recorded.
    const QByteArray bytes = text.toUtf8();
    // The view borrows bytes, which must outlive the reading. Fragments are allowed, so a bare
    // number or string is inspected as well.
    const auto value = JsonSerialization::read(QByteArrayView(bytes), HostPlatform::JsonReadingOption::fragmentsAllowed);
    if (!value) {
        inspection.error = value.error().message();
        return;
    }
    JSONFeature::JSONTreeSnapshot snapshot = JSONFeature::JSONTreeSnapshot::make(text, *value);
    // The size is that of the text as given, in UTF-8 and not of the indented form: {"a":1} counts
    // 7 B. The snapshot's counts have to be read before it is moved below.
    inspection.summary = counted(snapshot.fields(), u"key", u"keys") + u" \u00B7 "_qs
                         + counted(snapshot.depth(), u"level", u"levels") + u" \u00B7 "_qs
                         + QString::number(bytes.size()) + u" B"_qs;
    inspection.json = std::move(snapshot);
    inspection.code = jsonText(*value);
}

} // namespace

HomeInspection HomeInspection::make(const DetectedInput &input, const QString &text, const QDateTime &now)
{
    HomeInspection inspection;
    inspection.format = input.format;
    inspection.title = DetectedFormats::rawValue(input.format);
    // Cron, URL and environment inputs share the type ToolInput::Text, so the visit below could
    // not tell them apart; the format decides here instead. If the input holds another type, the
    // full text stands in.
    if (DetectedFormats::isPlainText(input.format)) {
        // The tool's input: a crontab line's schedule rather than the whole line.
        const auto *plain = std::get_if<ToolInput::Text>(&input.input.value);
        inspectCronURLEnv(inspection, plain ? plain->text : text);
        return inspection;
    }
    std::visit(
        [&](const auto &value) {
            using T = std::decay_t<decltype(value)>;
            // The type held in the input selects the function at compile time. JWT and diff work
            // on the prepared value, that is the extracted token or the two sides, while OpenAPI,
            // logs, curl and JSON read the full text again. A type without a branch here goes to
            // inspectValue(), so a new input type compiles and shows its plain text.
            if constexpr (std::is_same_v<T, ToolInput::Jwt>)
                inspectJWT(inspection, value.token, now);
            else if constexpr (std::is_same_v<T, ToolInput::OpenAPISpec>)
                inspectOpenAPI(inspection, text);
            else if constexpr (std::is_same_v<T, ToolInput::Diff>)
                inspectDiff(inspection, value);
            else if constexpr (std::is_same_v<T, ToolInput::LogLines>)
                inspectLogs(inspection, text);
            else if constexpr (std::is_same_v<T, ToolInput::CurlCommand>)
                inspectCurl(inspection, text);
            else if constexpr (std::is_same_v<T, ToolInput::JsonText>)
                inspectJSON(inspection, text);
            else
                inspectValue(inspection, input.input, text, now);
        },
        input.input.value);
    return inspection;
}

} // namespace WorkspaceFeature
