#include "Engines/Conversion/QelDataFormatDetection.h"

#include "Engines/Paste/TextDetection.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <algorithm>

namespace DesktopWorkspace {

using HostPlatform::Regex;
using HostPlatform::Text::trimmedWhitespace;

namespace {

// The lines of a text that say something: trimmed, neither blank nor a "#" comment.
QList<QStringView> contentLines(QStringView trimmed)
{
    QList<QStringView> content;
    for (QStringView line : trimmed.split(u'\n')) {
        line = trimmedWhitespace(line);
        if (!line.isEmpty() && !line.startsWith(u'#'))
            content.append(line);
    }
    return content;
}

bool hasTOMLLine(const QList<QStringView> &content)
{
    static const Regex tomlHeader(u"^\\[\\[?[A-Za-z0-9_.\"' -]+\\]\\]?$");
    static const Regex tomlAssignment(u"^[A-Za-z0-9_.\"-]+\\s+=\\s");
    return std::ranges::any_of(content, [](QStringView line) { return tomlHeader.matchesWhole(line); })
        || std::ranges::any_of(content, [](QStringView line) { return bool(tomlAssignment.firstMatch(line)); });
}

bool allLogfmt(const QList<QStringView> &content)
{
    static const Regex logfmtLine(u"^[A-Za-z_][A-Za-z0-9_.-]*=(\"([^\"\\\\]|\\\\.)*\"|\\S*)"
                                  u"(\\s+[A-Za-z_][A-Za-z0-9_.-]*=(\"([^\"\\\\]|\\\\.)*\"|\\S*))*$");
    return std::ranges::all_of(content, [](QStringView line) {
        // A pasted line can be long; a match that runs out of time counts as no match.
        const auto match = logfmtLine.firstMatch(line, 0, 250);
        return match && *match;
    });
}

} // namespace

namespace {

using Kind = WorkspaceFeature::TextDetection::Kind;

// The converter's format of a kind of the one detection, where it reads the kind.
std::optional<QelDataFormat> formatOf(Kind kind)
{
    switch (kind) {
    case Kind::json:
    case Kind::jsonSchema: return QelDataFormat::json;
    case Kind::jsonLogs: return QelDataFormat::jsonLines;
    case Kind::xml: return QelDataFormat::xml;
    case Kind::yaml:
    case Kind::compose:
    case Kind::kubernetes: return QelDataFormat::yaml;
    case Kind::toml: return QelDataFormat::toml;
    default: return std::nullopt;
    }
}

} // namespace

std::optional<QelDataFormat> QelDataFormatDetection::detected(QStringView text)
{
    const auto verdict = WorkspaceFeature::TextDetection::detect(text);
    return verdict ? formatOf(verdict->kind) : std::nullopt;
}

namespace {

// At least two content lines, each a JSON object. The walk stops at the first line that is
// not, so a large document is not split into lines for this test.
bool isJSONLines(QStringView trimmed)
{
    int objects = 0;
    for (QStringView line : trimmed.tokenize(u'\n')) {
        line = trimmedWhitespace(line);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (!line.startsWith(u'{') || !QelJSON::parse(line))
            return false;
        ++objects;
    }
    return objects >= 2;
}

// The converter's own rules after JSON Lines; each covers texts the detection names by a
// tool the converter is not, or by none.
QelDataFormat guessAfterJSONLines(QStringView trimmed)
{
    using enum QelDataFormat::Value;
    // Markup that is no well-formed document, or HTML: the detection names it by the tool that
    // opens it, but the converter's one markup reader is XML's, which says where it breaks.
    if (trimmed.startsWith(u'<'))
        return xml;
    // JSON the detection names by the tool that opens it (an OpenAPI or Swagger document).
    if (trimmed.startsWith(u'{') || trimmed.startsWith(u'[')) {
        if (QelJSON::parse(trimmed))
            return json;
        if (trimmed.startsWith(u'['))
            return toml;
    }
    const QList<QStringView> content = contentLines(trimmed);
    if (content.isEmpty())
        return yaml;
    // TOML lines in a text the detection calls something else (Markdown, an INI-like text).
    if (hasTOMLLine(content))
        return toml;
    // The detection has no logfmt kind: such lines are Logs or .env to it.
    if (allLogfmt(content))
        return logfmt;
    // The detection's "text": the converter needs a format, and YAML reads the most.
    return yaml;
}

} // namespace

QelDataFormat QelDataFormatDetection::guess(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    // The detection calls objects that read as log entries Logs, for the Log Viewer.
    return isJSONLines(trimmed) ? QelDataFormat(QelDataFormat::jsonLines) : guessAfterJSONLines(trimmed);
}

QelDataFormat QelDataFormat::detect(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    std::optional<HostPlatform::JsonValue> value; // the detection's reading of a JSON text
    if (const auto verdict = WorkspaceFeature::TextDetection::detect(text, value)) {
        // The detection calls objects with blank or "#" lines between them broken JSON, and the
        // converter's JSON Lines reader skips those lines.
        if (verdict->kind == Kind::json && !value && isJSONLines(trimmed))
            return jsonLines;
        if (const std::optional<QelDataFormat> format = formatOf(verdict->kind))
            return *format;
    }
    return QelDataFormatDetection::guess(text);
}

bool QelDataFormatDetection::isLogfmt(QStringView text)
{
    const QList<QStringView> content = contentLines(text.trimmed());
    return !content.isEmpty() && !hasTOMLLine(content) && allLogfmt(content);
}

} // namespace DesktopWorkspace
