/*
 * Turns pasted text into a report along one of two routes. With a forced kind, analyze() calls
 * that kind's builder and, if the builder refuses, wraps its reason in failureReport(). Without
 * one, automaticReport() asks the text detection for a verdict, reportOfKind() maps the verdict to
 * a builder, and plain text is the fallback. Builders mostly get the trimmed text; CSV, HTTP and
 * Markdown are given the text as received where its outer white space can matter. A JSON value
 * read during detection travels down the automatic route by move, so it is neither parsed again
 * nor copied.
 */
#include "Engines/Paste/PasteAnalyzer.h"

#include "Engines/CSV/CSVInspector.h"
#include "Engines/Paste/HTTPMessageInspector.h"
#include "Engines/Network/IPCIDRInspector.h"
#include "Engines/Markdown/MarkdownDocument.h"
#include "Engines/Paste/PasteXML.h"
#include "Engines/Paste/RegexPasteReport.h"
#include "Engines/SQL/SQLPasteReport.h"
#include "Engines/Paste/TextDetection.h"
#include "Engines/Security/JWTVerdict.h"

#include "HostPlatform/Base64.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "HostPlatform/TextPieces.h"

#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteAnalyzer {

namespace {

// U+FEFF is a format character that isSpace() doesn't cover; without the extra test a leading byte
// order mark would stay in front of the text and hide its real first character.
bool isTrimmedCharacter(QChar c)
{
    return c.isSpace() || c.unicode() == 0xFEFF;
}

// Returns a window into the caller's buffer, so the text must outlive it. For two spaces, "a" and
// a line break, start stops at 2 and end at 3, which leaves "a". A blank text moves start to the
// end, the second loop then does nothing, and the view is empty.
QStringView trimmedView(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmedCharacter(text.at(start)))
        ++start;
    while (end > start && isTrimmedCharacter(text.at(end - 1)))
        --end;
    return text.sliced(start, end - start);
}

// Some builders have error types of their own; this keeps their message and changes only the type,
// so that report() can return them all alike.
template <typename Error>
std::expected<PasteReport, PasteError> passError(std::expected<PasteReport, Error> result)
{
    if (!result)
        return std::unexpected(PasteError{result.error().message});
    return std::move(*result);
}

// The builder finds out for itself whether the message is a request or a response and says so in
// its label. A response pasted under the request kind therefore parses well and is still refused
// here, by comparing that label with the title of the forced kind.
std::expected<PasteReport, PasteError> httpReport(const QString &text, PasteKind kind)
{
    auto result = httpMessageReport(text);
    if (!result)
        return std::unexpected(PasteError{result.error().message});
    const QString title = PasteKinds::title(kind);
    if (result->label != title)
        return std::unexpected(PasteError{u"Expected "_s + title});
    return std::move(*result);
}

// A text shown as it stands in the code font, counted in lines.
PasteReport sourceReport(const QString &label, PasteTone tone, const QString &text)
{
    // Line breaks plus one: "a\nb" gives 2. A closing line break would add one more line, which is
    // why the callers here pass trimmed text.
    const qsizetype lines = text.count(u'\n') + 1;
    PasteReport report;
    report.label = label;
    report.tone = tone;
    report.summary = QString::number(lines) + (lines == 1 ? u" line"_s : u" lines"_s);
    report.sections.append(PasteSection{label, PasteSection::Text{text, false}, text, false, std::nullopt});
    return report;
}

// Two versions between merge-conflict markers, which Home opens in Text Diff: counted by
// their "<<<<<<<" lines, as git counts the hunks it could not merge.
PasteReport conflictReport(const QString &text)
{
    PasteReport report = sourceReport(u"Merge conflict"_s, PasteTone::warn, text);
    qsizetype conflicts = 0;
    // Only a marker at the start of a line counts. The step of 7 is the marker's length, so a run
    // of fourteen "<" at the start of the text is found at 0 and at 7, and the second is skipped
    // because a "<" precedes it.
    for (qsizetype at = text.indexOf(u"<<<<<<<"); at >= 0; at = text.indexOf(u"<<<<<<<", at + 7)) {
        if (at == 0 || text[at - 1] == u'\n')
            ++conflicts;
    }
    // Replaces the line count that sourceReport() put in the summary.
    report.summary = QString::number(conflicts) + (conflicts == 1 ? u" conflict"_s : u" conflicts"_s);
    return report;
}

// Drops the reason for a refusal: on the automatic route nobody asked for this kind, so the text
// is shown plainly instead of with an error.
template <typename Error>
std::optional<PasteReport> ifRead(std::expected<PasteReport, Error> result)
{
    if (!result)
        return std::nullopt;
    return std::move(*result);
}

// The card's report of the kind the text detection named, built from the text as each
// builder takes it: the detection's kinds are the table, the reports the paste kinds the card
// names. None where the builder refuses the text; the card then shows it as text.
std::optional<PasteReport> reportOfKind(const TextDetection::Verdict &verdict, const QString &text, const QString &t,
                                        std::optional<HostPlatform::JsonValue> json, SQLDialect dialect,
                                        const QDateTime &now)
{
    using Kind = TextDetection::Kind;
    // The value the detection read, handed on rather than read again.
    const auto parsed = [&]() -> std::optional<ParsedJSON> {
        // This lambda moves the value out, so a path through the switch may call it only once.
        // `json` still tests as set afterwards, though its value is gone; test it before the call,
        // as the OpenAPI case does.
        if (!json)
            return std::nullopt;
        return ParsedJSON{std::move(*json), HostPlatform::TextPieces::utf8Length(t)};
    };
    switch (verdict.kind) {
    case Kind::jwt:
        return ifRead(pastedJWTReport(t, now));
    case Kind::curl:
        return ifRead(curlReport(t, now));
    case Kind::certificate:
    case Kind::pem:
        return pemReport(t, now);
    case Kind::openAPI:
        // The JSON report reads a JSON document's endpoints itself.
        if (json)
            return jsonReport(t, now, parsed());
        // A Swagger 2.0 document, which the endpoint reader leaves, is shown as YAML.
        if (auto api = ifRead(openAPIReport(t)))
            return api;
        return ifRead(yamlReport(t));
    case Kind::jsonSchema:
    case Kind::json:
        return jsonReport(t, now, parsed());
    case Kind::jsonLogs:
    case Kind::logs:
    case Kind::stackTrace:
        return logsReport(t, now);
    case Kind::xml:
        return PasteXML::report(t);
    case Kind::html:
        // Markup that also reads as XML gets the tree; the rest stands as written.
        if (auto xml = PasteXML::report(t); xml && xml->label == u"XML")
            return xml;
        return codeReport(t);
    case Kind::diff:
        return conflictReport(t);
    case Kind::graphql:
        return codeReport(t);
    case Kind::http:
        // The body as received, unless blank lines come before the start line.
        if (auto http = ifRead(httpMessageReport(text)))
            return http;
        return ifRead(httpMessageReport(t));
    case Kind::gitPatch:
        return patchReport(t);
    case Kind::sql:
        return sqlPasteReport(t, dialect);
    case Kind::markdown:
        // Takes the text as received because leading spaces carry meaning in Markdown: four of
        // them before the first line make it a code block, which trimming would undo.
        return markdownReport(text);
    case Kind::compose:
    case Kind::kubernetes:
    case Kind::yaml:
        return ifRead(yamlReport(t));
    case Kind::toml:
        return tomlReport(t);
    case Kind::csv:
        // The text as received is tried first, since trimming can remove a leading tab that stands
        // for an empty first cell. The ragged reader gets its turn only after both of these tries
        // have failed.
        if (auto csv = csvReport(text))
            return csv;
        if (auto csv = csvReport(t))
            return csv;
        return raggedCSVSections(t);
    case Kind::environment:
        return envReport(t, now);
    case Kind::cron:
        // The detection may pass on the expression it picked out of the paste; an empty input
        // means the whole trimmed text is the expression.
        return ifRead(cronReport(verdict.input.isEmpty() ? t : verdict.input, now));
    case Kind::oauth:
        if (auto callback = oauthCallbackReport(t, false))
            return std::move(*callback);
        return ifRead(urlReport(t, now));
    case Kind::url:
        return ifRead(urlReport(t, now));
    case Kind::cidr:
        return ifRead(ipCIDRReport(t));
    case Kind::identifiers:
        return ifRead(uuidReport(t, now));
    case Kind::timestamp:
        return ifRead(timestampReport(t, now));
    case Kind::color:
        if (const auto color = cssColor(t))
            return colorReport(*color);
        return std::nullopt;
    case Kind::regex:
        return ifRead(regexPasteReport(t));
    case Kind::base64: {
        // Mail and PEM bodies wrap Base64 over lines.
        const QString run = t.contains(u'\n') || t.contains(u'\r') ? QString(t).remove(u'\n').remove(u'\r') : t;
        // Control characters are the same bytes in UTF-8, so the bytes are checked before
        // the one conversion to UTF-16.
        auto bytes = decodeBase64UTF8(run);
        // The cast matters: where char is signed, bytes from 0x80 up are negative, and without it
        // each accented letter would count as a control character. "SGVsbG8=" decodes to "Hello"
        // and passes; "AAEC" decodes to the bytes 0, 1 and 2 and is refused, so the caller shows
        // it as text.
        if (bytes && !bytes->isEmpty()
            && std::none_of(bytes->cbegin(), bytes->cend(), [](char c) { return uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r'; }))
            return base64Report(run, *bytes);
        return std::nullopt;
    }
    case Kind::base64Inspector:
        return binaryBase64Report(t);
    case Kind::permissions:
    case Kind::hash:
        return textReport(t);
    case Kind::text:
        // Script source opens the text tools too; the card names it as code.
        if (looksLikeCode(t))
            return codeReport(t);
        return textReport(t);
    }
    return std::nullopt;
}

} // namespace

// The result owns its characters, because a view says nothing about how long its buffer lives.
QString trimmed(QStringView text)
{
    return HostPlatform::TextPieces::copy(trimmedView(text));
}

// The emptiness test has to come first, as front() and back() need at least one character.
QString trimmed(const QString &text)
{
    // Most pastes need no trimming: share the text instead of copying it. Most others end
    // with a line break: the trimmed text shares the text's buffer too, where a copy of a
    // long paste would double what its report holds.
    if (!text.isEmpty() && !isTrimmedCharacter(text.front()) && !isTrimmedCharacter(text.back()))
        return text;
    return HostPlatform::Text::sharedSlice(text, trimmedView(text));
}

std::optional<PasteReport> analyze(const QString &text, std::optional<PasteKind> kind, SQLDialect dialect,
                                   const QDateTime &now)
{
    if (HostPlatform::isCancelled())
        return std::nullopt;
    const QString trimmedText = trimmed(text);
    // A paste of nothing but white space or byte order marks ends here too, so the builders below
    // can count on at least one visible or control character that trimming keeps.
    if (trimmedText.isEmpty())
        return std::nullopt;

    if (!kind)
        return automaticReport(text, trimmedText, dialect, now);

    // These kinds are handled ahead of report() because it can't serve them fully: it takes no SQL
    // dialect, and it sees only the trimmed text, while Markdown and CSV are read as received. CSV
    // that is refused here goes on to report() for a second try on the trimmed text, and the error
    // of that try is the one shown.
    switch (*kind) {
    case PasteKind::sql:
        return sqlPasteReport(trimmedText, dialect);
    case PasteKind::markdown:
        return markdownReport(text);
    case PasteKind::csv:
        if (auto csv = csvSections(text))
            return std::move(*csv);
        break;
    default:
        break;
    }
    auto result = report(trimmedText, *kind, now);
    if (result)
        return std::move(*result);
    return failureReport(trimmedText, *kind, result.error().description(), dialect, now);
}

PasteReport automaticReport(const QString &text, SQLDialect dialect, const QDateTime &now)
{
    return automaticReport(text, trimmed(text), dialect, now);
}

PasteReport automaticReport(const QString &text, const QString &trimmedText, SQLDialect dialect,
                            const QDateTime &now)
{
    std::optional<HostPlatform::JsonValue> json;
    std::optional<TextDetection::Verdict> verdict = TextDetection::detect(trimmedText, json);
    // The blank report is only a placeholder. PasteAnalysisWorker::run() checks for cancellation
    // after the analysis and discards it.
    if (!verdict) // cancelled: nobody reads this report
        return PasteReport{};
    std::optional<PasteReport> named = reportOfKind(*verdict, text, trimmedText, std::move(json), dialect, now);
    PasteReport report = named ? std::move(*named) : textReport(trimmedText);
    // The verdict is moved only now because reportOfKind() reads it by reference. It is kept even
    // when the builder refused and the report fell back to text, so the detected kind and the
    // report's label can differ.
    report.detected = std::move(verdict);
    return report;
}

// Costs a full automatic analysis on top of the failed one, of which only the label is used. The
// text as received isn't at hand here, so the trimmed text stands in for it.
PasteReport failureReport(const QString &trimmedText, PasteKind kind, const QString &reason, SQLDialect dialect,
                          const QDateTime &now)
{
    const QString title = PasteKinds::title(kind);
    PasteReport report;
    report.label = title;
    report.tone = PasteTone::bad;
    report.summary = u"can't read as "_s + title;
    // What automatic analysis would show, SQL sniff included, so the hint matches
    // what the user gets by leaving the kind open.
    const QString detectedAs = automaticReport(trimmedText, trimmedText, dialect, now).label;
    report.highlights = {
        PasteHighlight{u"Status"_s, u"Not valid "_s + title, PasteTone::bad},
        PasteHighlight{u"Reason"_s, reason, PasteTone::fg},
        PasteHighlight{u"Detected as"_s, detectedAs, PasteTone::fg},
    };
    report.sections.append(PasteSection{u"Input"_s, PasteSection::Text{trimmedText, true}, std::nullopt, false, std::nullopt});
    return report;
}

std::expected<PasteReport, PasteError> report(const QString &text, PasteKind kind, const QDateTime &now)
{
    switch (kind) {
    case PasteKind::json:
        return jsonReport(text, now);
    case PasteKind::xml:
        if (auto xml = PasteXML::report(text))
            return std::move(*xml);
        return std::unexpected(PasteError{u"XML starts with an element, e.g. <root>…</root>"_s});
    case PasteKind::yaml:
        return yamlReport(text);
    case PasteKind::sql:
        // No dialect reaches this function, so a caller that has one must call sqlPasteReport()
        // itself, as analyze() does.
        return sqlPasteReport(text, SQLDialect::automatic);
    case PasteKind::markdown:
        return markdownReport(text);
    case PasteKind::color: {
        // The automatic route uses cssColor(), whose guards keep plain digits and words from
        // passing as hex. Here the kind is already given, so the two notations are tried directly,
        // hex first.
        auto color = CSSColorValue::fromHex(text);
        if (!color)
            color = CSSColorValue::fromFunctional(text);
        if (!color)
            return std::unexpected(PasteError{u"Use hex (#38BDF8), rgb() or hsl()."_s});
        return colorReport(*color);
    }
    case PasteKind::jwt: {
        // Only the authorization prefix is skipped here; undoing line wrapping is left to
        // pastedJWTReport(), which the automatic route calls.
        return jwtReport(text.sliced(JWTFeature::bearerPrefixLength(text)), now);
    }
    case PasteKind::curl:
        return curlReport(text, now);
    case PasteKind::url:
        return urlReport(text, now);
    case PasteKind::openapi:
        return openAPIReport(text);
    case PasteKind::env:
        return envReport(text, now);
    case PasteKind::logs:
        return logsReport(text, now);
    case PasteKind::cron:
        return cronReport(text, now);
    case PasteKind::time:
        return timestampReport(text, now);
    case PasteKind::uuid:
        return uuidReport(text, now);
    case PasteKind::base64:
        // Less strict than the automatic route: control characters in the decoded text don't
        // refuse it when the user has asked for Base64. Bytes that decode but aren't valid UTF-8
        // still give the error below.
        if (const auto decoded = decodeBase64UTF8(text))
            return base64Report(text, *decoded);
        return std::unexpected(PasteError{u"not valid base64 text"_s});
    case PasteKind::text:
        return textReport(text);
    case PasteKind::httpRequest:
    case PasteKind::httpResponse:
        return httpReport(text, kind);
    case PasteKind::csv:
        return passError(csvSections(text));
    case PasteKind::ip:
        return passError(ipCIDRReport(text));
    case PasteKind::regex:
        return passError(regexPasteReport(text));
    case PasteKind::code:
        return codeReport(text);
    }
    // Each of the 23 kinds returns above, so only a value outside the enumeration gets here.
    // Leaving out a default case lets the compiler warn when a new kind has no branch.
    return textReport(text);
}

PasteReport markdownReport(const QString &text)
{
    PasteReport report;
    report.label = u"Markdown"_s;
    report.tone = PasteTone::info;
    report.summary = u"Rendered preview"_s;
    report.sections.append(
        PasteSection{u"Markdown"_s, PasteSection::Markdown{MarkdownDocument(text)}, text, false, std::nullopt});
    return report;
}

PasteReport colorReport(const CSSColorValue &color)
{
    PasteReport report;
    report.label = u"CSS Color"_s;
    report.tone = PasteTone::info;
    report.summary = color.hexText();
    report.sections.append(PasteSection{u"Color"_s, PasteSection::Color{color}, std::nullopt, false, std::nullopt});
    return report;
}

PasteReport codeReport(const QString &text)
{
    return sourceReport(u"Code"_s, PasteTone::dim, text);
}

PasteReport tomlReport(const QString &text)
{
    return sourceReport(u"TOML"_s, PasteTone::info, text);
}

std::optional<QString> decodeBase64Text(QStringView text)
{
    const auto decoded = decodeBase64UTF8(text);
    if (!decoded)
        return std::nullopt;
    return utf8Text(*decoded);
}

std::optional<QString> utf8Text(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end an error, where a decoder with state would
    // wait for more input: the single byte 0xC3 gives none.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy object that converts only when it becomes a QString. The type is
    // spelled out so that the work is done before hasError() is asked; with `auto` the check would
    // come too early.
    QString result = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return result;
}

std::optional<QByteArray> decodeBase64UTF8(QStringView text)
{
    // toLatin1() can't represent every character, so other text is turned away before the
    // conversion could alter it.
    if (!HostPlatform::Text::isAscii(text))
        return std::nullopt;
    QByteArray encoded = text.toLatin1();
    if (encoded.contains('-') || encoded.contains('_'))
        encoded.replace('-', '+').replace('_', '/');
    // Restores padding that was left off: "SGVsbG8" has 7 characters, gets one "=" and decodes to
    // "Hello". An empty text gets none.
    while (encoded.size() % 4 != 0)
        encoded.append('=');
    const auto decoded = HostPlatform::decodeBase64(encoded);
    // Bytes that are no UTF-8 need no decoding to say so.
    if (!decoded || !QByteArrayView(*decoded).isValidUtf8())
        return std::nullopt;
    // The bytes are valid UTF-8 from here on but may still hold control characters; a caller that
    // minds has to look for them, as the automatic Base64 case does.
    return decoded;
}

} // namespace WorkspaceFeature::PasteAnalyzer
