/*
 * Prepares a tool's sources and settings for a model: each source is cut to its share, given a
 * kind, checked by that kind's parser and masked. parseSources masks the settings first and passes
 * the masked ones to parseSource, which runs kindHint, validateSource and the masking for one
 * source. Checks that need a tool from elsewhere arrive as callbacks in QelAISourceChecks. One
 * privacy report is shared by all sources and gathers what masking changed. Parser messages reach
 * the result only through errorDiagnostic, which keeps no more than a line number.
 */
#include "Engines/AI/QelAIEngineSources.h"

#include "Engines/AI/QelAIKind.h"
#include "Engines/AI/QelAIRedaction.h"
#include "Engines/AI/QelAIText.h"
#include "Engines/Security/CertificateDetails.h"
#include "Engines/Cron/CronDescription.h"
#include "Engines/Encoding/QelBytes.h"
#include "Engines/Color/QelCSSColor.h"
#include "Engines/Curl/QelCurlParser.h"
#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/Time/QelDates.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/Text/QelTextTools.h"
#include "Engines/YAML/QelYAML.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/URLComponents.h"

#include <QDateTime>

namespace DesktopWorkspace::QelAIEngine {

namespace {

using Validation = QelAIParsedSource::Validation;

const QString noFormatCheck = QStringLiteral("Text inspected without a format-specific validator.");

// Joins an optional parser error with a success sentence. The error's own text is not passed on,
// since a parser may quote the input in it.
Check parsedOr(const std::optional<QString> &error, const QString &success)
{
    if (error)
        return {Validation::invalid, errorDiagnostic(*error)};
    return {Validation::parsed, success};
}

// Drops the parsed value and keeps only the error message, so parsers with different result types
// can all feed parsedOr. No value means success.
template<typename T, typename E>
std::optional<QString> errorOf(const std::expected<T, E> &result)
{
    if (result)
        return std::nullopt;
    return result.error().message;
}

// Output-only formats are passed over, so a title that belongs to one gives nothing, just like an
// unknown title.
std::optional<QelDataFormat> readableFormatTitled(QStringView title)
{
    for (const QelDataFormat format : QelDataFormat::allCases) {
        if (!format.isOutputOnly() && format.title() == title)
            return format;
    }
    return std::nullopt;
}

// Reads the text in whatever data format is detected, then looks for two things: a version key,
// "openapi" or "swagger", and "paths". A document with "openapi" but no "paths" is invalid even
// though its syntax parsed.
Check openAPICheck(QStringView text)
{
    const auto parsed = QelDataFormat::parse(text, QelDataFormat::detect(text));
    if (!parsed)
        return {Validation::invalid, errorDiagnostic(parsed.error().message)};
    const bool versioned = QelJSON::valueForKey(*parsed, u"openapi") || QelJSON::valueForKey(*parsed, u"swagger");
    if (!versioned || !QelJSON::valueForKey(*parsed, u"paths"))
        return {Validation::invalid,
                QStringLiteral("Missing API version or paths; full OpenAPI validation was not performed.")};
    return {Validation::parsed,
            QStringLiteral("API document parsed; external references and contract validity are not verified.")};
}

Check dateCheck(QStringView text, QStringView kind, const Settings &settings)
{
    // The cron rules apply either to the kind itself or to another kind whose "mode" setting says
    // Cron, so this test must come before the date parser, which would otherwise judge the
    // expression as a date.
    if (kind == u"Cron" || settings.value(QStringLiteral("mode")) == u"Cron")
        return parsedOr(errorOf(CronSchedule::parse(text.toString())),
                        QStringLiteral("Five-field cron parsed; timezone is supplied separately."));
    if (parseTimestamp(text))
        return {Validation::parsed, QStringLiteral("Date parsed using the app's date rules.")};
    return {Validation::invalid,
            QStringLiteral("Date input could not be parsed; locale or timestamp units may be ambiguous.")};
}

// Only decoding can be tested. Any other mode, or a format matching neither Base64 nor an escape
// label, ends as limited. The decoded data is discarded; just the outcome is kept.
Check encodingCheck(QStringView text, const Settings &settings)
{
    const QString limited = QStringLiteral("Encoding settings supplied; destination semantics require review.");
    if (settings.value(QStringLiteral("mode")) != u"Decode")
        return {Validation::limited, limited};
    const QString format = settings.value(QStringLiteral("format"));
    // Both variants go through the same lenient decoder, so the check does not tell one alphabet
    // from the other.
    if (format == u"Base64" || format == u"Base64URL") {
        if (decodeBase64Lenient(text))
            return {Validation::parsed,
                    QStringLiteral("Base64 input decoded locally; decoded data is not sent separately.")};
        return {Validation::invalid, QStringLiteral("Base64 input could not be decoded.")};
    }
    // Casts each number from 0 up to the count, which relies on the enumerators being numbered
    // without gaps.
    for (int raw = 0; raw < QelTextTools::escapeFormatCount; ++raw) {
        const auto escape = QelTextTools::EscapeFormat(raw);
        if (QelTextTools::escapeFormatLabel(escape) == format)
            return parsedOr(errorOf(QelTextTools::unescape(text, escape)), QStringLiteral("Escaped input decoded locally."));
    }
    return {Validation::limited, limited};
}

Check unitsCheck(QStringView text, const Settings &settings, const QelAISourceChecks &checks)
{
    // Tested before the callback, so number-base input is limited whether or not a number parser
    // was supplied.
    if (settings.value(QStringLiteral("category")) == u"Number base")
        return {Validation::limited,
                QStringLiteral("Number-base input supplied; bit width and signed interpretation require review.")};
    if (!checks.unitNumber)
        return {Validation::limited, noFormatCheck};
    if (checks.unitNumber(text))
        return {Validation::parsed, QStringLiteral("Numeric value parsed; unit settings are supplied separately.")};
    return {Validation::invalid, QStringLiteral("No numeric unit value found.")};
}

// A check that only a tool above this module can run; without it the kind has none.
Check toolCheck(const std::function<std::optional<QString>(QStringView)> &check, QStringView text,
                Validation success, const QString &diagnostic)
{
    // Calling an empty std::function throws, so a missing callback has to be caught here.
    if (!check)
        return {Validation::limited, noFormatCheck};
    // The callback returns an error message on failure and nothing on success.
    if (const std::optional<QString> error = check(text))
        return {Validation::invalid, errorDiagnostic(*error)};
    // The caller picks the outcome of a pass, because not every check is complete: GraphQL passes
    // as limited, the other callers as parsed.
    return {success, diagnostic};
}

// Writes all settings as one JSON object, masks that text and reads it back, so the masker sees
// each value beside its key. If the masked text no longer parses as an object of strings, the
// result is empty: settings are lost rather than passed on unmasked.
Settings maskedSettings(const Settings &settings)
{
    QString json = QStringLiteral("{");
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        // The text starts as one brace, so a size above 1 means a member was already written and a
        // comma is due.
        if (json.size() > 1)
            json += u',';
        QelJSON::appendQuoted(it.key(), json);
        json += u':';
        // Cut before quoting, because a cut afterwards could split an escape sequence or lose the
        // closing quote and spoil the JSON.
        QelJSON::appendQuoted(AIText::firstCharacters(it.value(), QelAIContext::settingBudget), json);
    }
    json += u'}';
    const auto decoded = QelJSON::parse(redactForAI(json, u"JSON"));
    if (!decoded || !decoded->isObject())
        return {};
    Settings masked;
    for (const QelJSON::Member &member : decoded->members()) {
        if (!member.value.isString())
            return {};
        masked.insert(member.key.toString(), member.value.toString());
    }
    return masked;
}

// Chooses the kind to start detection from. The first matching rule wins: an "input_format"
// setting governs the main input, even for a diff, and the tool's own kind is used when no role
// has a rule.
QString kindHint(const QelAISource &source, QStringView kind, const Settings &settings)
{
    using Role = QelAISource::Role;
    if (source.role == Role::input && settings.contains(QStringLiteral("input_format")))
        return settings.value(QStringLiteral("input_format"));
    // Must stand before the rule for Text below, which would take this schema as well.
    if (source.role == Role::schema && kind == u"JSON Schema Validator")
        return QStringLiteral("JSON");
    if (source.role == Role::variables || source.role == Role::response)
        return QStringLiteral("JSON");
    if (kind == u"Diff" || source.role == Role::sample || source.role == Role::schema || source.role == Role::headers)
        return QStringLiteral("Text");
    return kind.toString();
}

} // namespace

QString errorDiagnostic(QStringView message)
{
    static const HostPlatform::Regex lineNumber(u"[Ll]ine:? (\\d+)");
    if (const auto match = lineNumber.firstMatch(message)) {
        bool ok = false;
        const int line = match->captured(message, 1).toInt(&ok);
        if (ok)
            return QStringLiteral("Input could not be parsed for the selected format (line %1). Ask for missing or "
                                  "corrected input.")
                .arg(line);
    }
    return QStringLiteral("Input could not be parsed for the selected format. Ask for missing or corrected input.");
}

// `position` is the number shown to the reader and counts from 1. Each field takes one line as
// label and value.
QString certificateSummary(int position, const CertificateDetails &certificate)
{
    QStringList lines{QStringLiteral("Certificate %1:").arg(position)};
    for (const CertificateDetails::Field &field : certificate.fields)
        lines.append(field.label + QStringLiteral(": ") + field.value);
    return lines.join(u'\n');
}

// Picks the check by exact kind name and reports an outcome with a sentence on what was covered.
// The text is tested without its surrounding white space, and empty text is settled before any
// parser runs, so it is reported as empty rather than invalid. An unlisted kind ends as limited.
// `settings` are the masked ones when called from parseSource.
Check validateSource(QStringView excerpt, QStringView kind, const Settings &settings, const QelAISourceChecks &checks)
{
    const QStringView text = HostPlatform::Text::trimmedWhitespaceAndNewlines(excerpt);
    if (text.isEmpty())
        return {Validation::empty, QStringLiteral("No input supplied; ask for the required data.")};

    if (kind == u"JSON")
        return parsedOr(errorOf(QelJSON::parse(text)), QStringLiteral("JSON syntax parsed."));
    // The text is read as JSON, so this kind expects the token's decoded fields. The signature
    // plays no part in the outcome.
    if (kind == u"JWT")
        return parsedOr(errorOf(QelJSON::parse(text)), QStringLiteral("Decoded fields parsed; signature is not verified."));
    // A YAML text may be a stream of documents, as a manifest often is: every one of them is read.
    if (kind == u"YAML")
        return parsedOr(errorOf(QelYAML::documents(text)),
                        QStringLiteral("Document syntax parsed; application schema is not validated."));
    if (kind == u"TOML" || kind == u"XML" || kind == u"JSON Lines" || kind == u"logfmt") {
        // The kind name doubles as the format's title; if no readable format bears it, there is no
        // parser to ask and the outcome is limited.
        const std::optional<QelDataFormat> format = readableFormatTitled(kind);
        if (!format)
            return {Validation::limited, noFormatCheck};
        return parsedOr(errorOf(QelDataFormat::parse(text, *format)),
                        QStringLiteral("Document syntax parsed; application schema is not validated."));
    }
    if (kind == u"OpenAPI")
        return openAPICheck(text);
    if (kind == u"cURL")
        return parsedOr(errorOf(QelCurlParser::parse(text)), QStringLiteral("Request parsed without execution."));
    if (kind == u"Logs") {
        if (!checks.logEntries)
            return {Validation::limited, noFormatCheck};
        // The callback returns the number of entries, not an error, so with it present any
        // nonempty log counts as parsed.
        return {Validation::parsed, QStringLiteral("Parsed %1 log entries; correlations remain hypotheses.")
                                        .arg(checks.logEntries(text.toString()))};
    }
    if (kind == u"SQL" || kind == u"SQL EXPLAIN") {
        QelTextTools::sqlTokens(text);
        return {Validation::limited,
                QStringLiteral("SQL tokenized only; grammar, schema and execution plan are not verified.")};
    }
    if (kind == u"Regex") {
        if (checks.regexCompiles && checks.regexCompiles(text.toString(), settings.value(QStringLiteral("flags"))))
            return {Validation::parsed,
                    QStringLiteral("ECMAScript regex compiled; no matching or ReDoS measurement performed.")};
        return {Validation::invalid, QStringLiteral("Regex syntax or flags could not be compiled.")};
    }
    if (kind == u"URL") {
        const auto url = HostPlatform::URLComponents::parse(text);
        if (url && url->scheme)
            return {Validation::parsed, QStringLiteral("URL components parsed; no destination or redirect fetched.")};
        return {Validation::invalid, QStringLiteral("URL could not be parsed with a scheme.")};
    }
    if (kind == u"Certificate")
        return parsedOr(errorOf(CertificateDetails::parse(text, QDateTime::currentDateTime())),
                        QStringLiteral("Certificate fields parsed; trust and revocation are not checked."));
    if (kind == u"Date & Time" || kind == u"Cron")
        return dateCheck(text, kind, settings);
    if (kind == u"Color") {
        if (QelCSSColor::parse(text))
            return {Validation::parsed, QStringLiteral("CSS color parsed.")};
        return {Validation::invalid, QStringLiteral("Color syntax could not be parsed.")};
    }
    if (kind == u".env") {
        // Masking a .env text leaves its variable names, so an empty result means that no
        // assignment was found.
        if (!redactForAI(excerpt, u".env").isEmpty())
            return {Validation::parsed,
                    QStringLiteral("Environment assignments inspected; values remain hidden and are never expanded.")};
        return {Validation::invalid, QStringLiteral("No environment assignments found.")};
    }
    if (kind == u"Units")
        return unitsCheck(text, settings, checks);
    if (kind == u"HTTP Request / Response Inspector")
        return toolCheck(checks.rawHTTPError, text, Validation::parsed,
                         QStringLiteral("Imported HTTP message parsed without sending requests."));
    if (kind == u"IP & CIDR Calculator")
        return toolCheck(checks.cidrError, text, Validation::parsed,
                         QStringLiteral("IP address and prefix parsed; reachability is unknown."));
    if (kind == u"GraphQL Inspector")
        return toolCheck(checks.graphQLError, text, Validation::limited,
                         QStringLiteral("GraphQL tokens and delimiters inspected; executable schema validity is unknown."));
    if (kind == u"Docker Compose Inspector" || kind == u"Kubernetes YAML Inspector")
        return parsedOr(errorOf(QelYAML::documents(text)),
                        QStringLiteral("Manifest YAML syntax parsed; cluster and runtime state are unknown."));
    if (kind == u"JSON Schema Validator" || kind == u"JSONPath / JMESPath")
        return parsedOr(errorOf(QelJSON::parse(text)),
                        QStringLiteral("JSON input parsed; expression or schema results require the supplied secondary "
                                       "context."));
    // The text is not examined for these kinds; the outcome is the same for any nonempty input.
    if (kind == u"Crypto" || kind == u"Generators")
        return {Validation::limited, QStringLiteral("Configuration only; sensitive inputs and generated values are omitted.")};
    if (kind == u"Encoding")
        return encodingCheck(text, settings);
    return {Validation::limited, noFormatCheck};
}

// Prepares one source and adds to `privacy` what masking changed. The cut comes first, so kind
// detection, check and masking all work on the same excerpt.
QelAIParsedSource parseSource(const QelAISource &source, qsizetype budget, QStringView kind, const Settings &settings,
                              QelAIPrivacyReport &privacy, const QelAISourceChecks &checks)
{
    const QStringView excerpt = AIText::firstCharacters(source.text, budget);
    const bool truncated = excerpt.size() < source.text.size();

    QelAIParsedSource parsed;
    parsed.role = source.role;
    const QString hint = kindHint(source, kind, settings);
    // The converter's own name says nothing of the content, so the chosen source format is used,
    // or a format detected from the excerpt when that setting is absent.
    if (hint == u"Data Converter") {
        const auto format = settings.constFind(QStringLiteral("source_format"));
        parsed.kind = format != settings.cend() ? *format : QelDataFormat::detect(excerpt).title();
    } else {
        parsed.kind = detectAIKind(hint, excerpt);
    }

    // The check reads the excerpt before masking, because placeholders put in by masking could
    // change whether it parses. Only the outcome and its sentence are kept from it.
    Check check = validateSource(excerpt, parsed.kind, settings, checks);
    QString content = excerpt.toString();
    if (parsed.kind == u"Certificate") {
        // Replaces certificate text by numbered summaries of the parsed fields. When parsing
        // fails, the excerpt itself stays as content and goes through masking below.
        if (const auto certificates = CertificateDetails::parse(excerpt, QDateTime::currentDateTime())) {
            QStringList summaries;
            for (const CertificateDetails &certificate : *certificates)
                summaries.append(certificateSummary(int(summaries.size()) + 1, certificate));
            content = summaries.join(u"\n\n");
        }
    }
    QelAIMasked masked = maskForAI(content, parsed.kind);
    // Compared with `content`, not with the excerpt, so summarizing a certificate does not by
    // itself count as redaction.
    if (masked.text != content) {
        privacy.redacted = true;
        for (const QString &placeholder : addedPlaceholders(content, masked.text)) {
            // The report is shared by all sources, so a placeholder already noted for an earlier
            // one is not listed again.
            if (!privacy.placeholders.contains(placeholder))
                privacy.placeholders.append(placeholder);
        }
        // Once set by one source, a flag stays set through the later ones. JSON that masking
        // leaves exactly as it was does not reach this line.
        privacy.rewroteJSON = privacy.rewroteJSON || masked.form == QelAIMasked::Form::compactJSON;
        privacy.keptNamesOnly = privacy.keptNamesOnly || masked.form == QelAIMasked::Form::variableNames;
    }
    parsed.content = std::move(masked.text);

    // Tests the tool's kind, not the detected one. An empty side of a diff is legitimate input, so
    // the request for data is reworded; the outcome stays Validation::empty. A side of white space
    // alone keeps the usual sentence.
    if (kind == u"Diff" && excerpt.isEmpty())
        check.diagnostic = QStringLiteral("Empty side supplied; compare it as valid empty text for additions or removals.");
    // Comes after all the checks because it overrides them: JSON cut in the middle would otherwise
    // be reported as invalid although the full text may be correct.
    if (truncated) {
        check = {Validation::excerpt, QStringLiteral("Only an excerpt was inspected; full input validity is unknown.")};
        parsed.truncated = true;
    }
    parsed.validation = check.validation;
    parsed.diagnostic = std::move(check.diagnostic);
    return parsed;
}

// Returns one prepared source for each given, in the same order, with the masked settings and a
// single privacy report.
PreparedSources parseSources(QStringView kind, const QList<QelAISource> &sources, const Settings &settings,
                             const QelAISourceChecks &checks)
{
    PreparedSources prepared;
    // An equal share for each source, rounded down: two sources get 3000 characters each and seven
    // get 857. What a short source leaves over is not given to the others. The maximum avoids
    // division by zero for an empty list.
    const qsizetype budget = QelAIContext::sourceBudget / std::max<qsizetype>(1, sources.size());
    // Must precede the loop, which hands these masked settings to parseSource. A setting changed
    // by masking therefore takes part in detection and checks in its changed form.
    prepared.metadata = maskedSettings(settings);
    prepared.sources.reserve(sources.size());
    for (const QelAISource &source : sources)
        prepared.sources.append(parseSource(source, budget, kind, prepared.metadata, prepared.privacy, checks));
    // Any difference counts, not just masking: a value of 1200 characters cut to 1000 also sets
    // `redacted`, even if no placeholder was added.
    if (prepared.metadata != settings) {
        prepared.privacy.redacted = true;
        for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
            for (const QString &placeholder : addedPlaceholders(it.value(), prepared.metadata.value(it.key()))) {
                if (!prepared.privacy.placeholders.contains(placeholder))
                    prepared.privacy.placeholders.append(placeholder);
            }
        }
    }
    // Assigned whole, so the same two notes are present whether or not anything was masked.
    prepared.privacy.notes = {QStringLiteral("Sensitive values are masked before preview and inference."),
                              QStringLiteral("Keys, crypto plaintext and generated credentials are excluded by tool adapters.")};
    return prepared;
}

} // namespace DesktopWorkspace::QelAIEngine
