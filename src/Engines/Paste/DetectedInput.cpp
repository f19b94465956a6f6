/*
 * Turns a pasted text into the format and the tool input that the workspace opens. detect() takes
 * the verdict of the text detection and maps its kind through one switch, reshaping the text where
 * a tool wants something narrower: a lower-case UUID, a moment in time, the two sides of a patch.
 * momentOf() and unifiedDiff() do that reshaping and may give none, in which case detect() falls
 * back to passing on text. The name table serves both directions of the raw value conversion.
 */
#include "Engines/Paste/DetectedInput.h"

#include "Engines/Paste/TextDetection.h"
#include "Engines/Security/JWTVerdict.h"
#include "Engines/Time/UnixTime.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

namespace WorkspaceFeature {

namespace DetectedFormats {

QString rawValue(DetectedFormat format)
{
    // The switch has no default, so a compiler can warn when a new format lacks a name. Passing a
    // value outside the enumeration reaches Q_UNREACHABLE, which is undefined behaviour.
    switch (format) {
    case DetectedFormat::text: return u"Text"_qs;
    case DetectedFormat::cron: return u"Cron"_qs;
    case DetectedFormat::url: return u"URL"_qs;
    case DetectedFormat::environment: return u".env"_qs;
    case DetectedFormat::json: return u"JSON"_qs;
    case DetectedFormat::jwt: return u"JWT"_qs;
    case DetectedFormat::curl: return u"cURL"_qs;
    case DetectedFormat::openAPI: return u"OpenAPI"_qs;
    case DetectedFormat::logs: return u"Logs"_qs;
    case DetectedFormat::diff: return u"Unified diff"_qs;
    case DetectedFormat::base64: return u"Base64"_qs;
    case DetectedFormat::uuid: return u"UUID"_qs;
    case DetectedFormat::timestamp: return u"Timestamp"_qs;
    case DetectedFormat::certificate: return u"Certificate"_qs;
    case DetectedFormat::regex: return u"Regex"_qs;
    case DetectedFormat::color: return u"Color"_qs;
    case DetectedFormat::hash: return u"Hash"_qs;
    }
    Q_UNREACHABLE();
}

std::optional<DetectedFormat> fromRawValue(QStringView raw)
{
    // Searches through rawValue(), so the two directions cannot disagree. A format left out of
    // allCases would have a name but never be found by it.
    for (DetectedFormat format : allCases) {
        if (raw == rawValue(format))
            return format;
    }
    return std::nullopt;
}

bool isPlainText(DetectedFormat format)
{
    return format == DetectedFormat::cron || format == DetectedFormat::url || format == DetectedFormat::environment;
}

} // namespace DetectedFormats

using AppContracts::ToolInput;
using CoreTypes::ToolKind;

namespace {

// The moment a timestamp names: a Unix time in the unit its size gives, or an ISO date and
// time; none where a date cannot hold it.
std::optional<QDateTime> momentOf(const QString &text)
{
    if (const std::optional<DesktopWorkspace::UnixTime> unix = DesktopWorkspace::readUnixTime(text)) {
        const double milliseconds = unix->seconds() * 1000;
        // Checked before rounding, since llround has no defined result for an infinity or a value
        // beyond its range. The bound is that of kLatestSeconds in HomeInspection.cpp, in
        // milliseconds.
        if (!std::isfinite(milliseconds) || std::abs(milliseconds) > 253402300799000.0)
            return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(milliseconds)), QTimeZone::utc());
    }
    QString iso = text;
    // "2024-05-01 10:00:00" has its space at index 10, right after the ten characters of the date;
    // with a "T" there it reads as ISO.
    if (iso.size() > 10 && iso[10] == u' ')
        iso[10] = u'T';
    const QDateTime date = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

DetectedInput made(DetectedFormat format, ToolInput::Value input, bool automatic = true)
{
    return {format, ToolInput{std::move(input)}, automatic};
}

} // namespace

std::optional<DetectedInput::DiffSides> DetectedInput::unifiedDiff(QStringView text)
{
    // All three markers must start a line: the old file, the new file and a hunk. The old file's
    // marker may also open the text, with no line break before it.
    if (!(text.contains(u"\n--- ") || text.startsWith(u"--- ")) || !text.contains(u"\n+++ ") || !text.contains(u"\n@@ "))
        return std::nullopt;
    QStringList oldLines;
    QStringList newLines;
    bool inHunks = false;
    for (QStringView line : text.split(u'\n')) {
        if (!inHunks) {
            inHunks = line.startsWith(u"@@ ");
            continue;
        }
        // Tested only once a hunk has begun, so the "diff --git" line heading the first file is
        // passed over and a later one marks a second file.
        if (line.startsWith(u"diff --git "))
            return std::nullopt;
        if (line.startsWith(u"@@ ") || line.isEmpty())
            continue;
        const QString rest = line.sliced(1).toString();
        if (line.front() == u' ') {
            oldLines.append(rest);
            newLines.append(rest);
        } else if (line.front() == u'-') {
            oldLines.append(rest);
        } else if (line.front() == u'+') {
            newLines.append(rest);
        }
    }
    return DiffSides{oldLines.join(u'\n'), newLines.join(u'\n')};
}

// The text detection decides; this is only its table from the detection's kinds to the
// coordinator's formats and the input each tool takes. Kinds whose tool the coordinator
// lacks (TOML, YAML, CSV, SQL, ...) give none, as unrecognised text does.
std::optional<DetectedInput> DetectedInput::detect(const QString &text)
{
    using Kind = TextDetection::Kind;
    std::optional<HostPlatform::JsonValue> json;
    const std::optional<TextDetection::Verdict> verdict = TextDetection::detect(text, json);
    if (!verdict)
        return std::nullopt;
    const QString trimmed = text.trimmed();
    switch (verdict->kind) {
    case Kind::jwt: return made(DetectedFormat::jwt, ToolInput::Jwt{JWTFeature::tokenInText(trimmed)});
    case Kind::curl: return made(DetectedFormat::curl, ToolInput::CurlCommand{text});
    case Kind::openAPI: return made(DetectedFormat::openAPI, ToolInput::OpenAPISpec{text});
    case Kind::certificate:
        return made(DetectedFormat::certificate, ToolInput::Utility{ToolKind::certificate, trimmed});
    case Kind::json:
    case Kind::jsonSchema: {
        // A bare number, true or null is JSON the tool is not opened for by itself.
        const bool scalar = !json && !trimmed.startsWith(u'{') && !trimmed.startsWith(u'[') && !trimmed.startsWith(u'"');
        // The input is the untrimmed text, while the scalar test looks at the trimmed one. "42" is
        // not automatic; a quoted string is.
        return made(DetectedFormat::json, ToolInput::JsonText{text}, !scalar);
    }
    case Kind::jsonLogs:
    case Kind::logs:
    case Kind::stackTrace: return made(DetectedFormat::logs, ToolInput::LogLines{text});
    case Kind::gitPatch: {
        const std::optional<DiffSides> sides = unifiedDiff(trimmed);
        // When the patch cannot be split into two sides, the whole text goes to the left and the
        // right stays empty.
        return made(DetectedFormat::diff, sides ? ToolInput::Diff{sides->left, sides->right} : ToolInput::Diff{text, {}});
    }
    case Kind::diff: return made(DetectedFormat::diff, ToolInput::Diff{text, {}});
    case Kind::base64:
    case Kind::base64Inspector: return made(DetectedFormat::base64, ToolInput::Base64{trimmed});
    case Kind::identifiers: {
        // A ULID has no UUID fields to show; the tool takes it as written.
        const QString uuid = trimmed.startsWith(u'{') ? trimmed.sliced(1, trimmed.size() - 2) : trimmed;
        // A UUID in braces has 38 characters and loses two, giving 36 with its hyphens. A ULID has
        // 26 and takes the general path below.
        if (uuid.size() == 36)
            return made(DetectedFormat::uuid, ToolInput::Uuid{uuid.toLower()});
        return made(DetectedFormat::uuid, ToolInput::Utility{ToolKind::uuid, trimmed});
    }
    case Kind::timestamp:
        if (const std::optional<QDateTime> moment = momentOf(trimmed))
            return made(DetectedFormat::timestamp, ToolInput::Timestamp{*moment});
        // A timestamp that no date can hold still keeps its format; the date tool gets the text
        // itself.
        return made(DetectedFormat::timestamp, ToolInput::Utility{ToolKind::dateTime, trimmed});
    case Kind::regex: return made(DetectedFormat::regex, ToolInput::Utility{ToolKind::regex, trimmed});
    case Kind::color: return made(DetectedFormat::color, ToolInput::Utility{ToolKind::color, trimmed});
    case Kind::hash: return made(DetectedFormat::hash, ToolInput::CryptoText{trimmed});
    // A crontab line's tool takes its schedule, not the command after it.
    case Kind::cron:
        return made(DetectedFormat::cron, ToolInput::Text{verdict->input.isEmpty() ? text : verdict->input});
    case Kind::oauth:
    case Kind::url: return made(DetectedFormat::url, ToolInput::Text{text});
    case Kind::environment: return made(DetectedFormat::environment, ToolInput::Text{text});
    default: return std::nullopt;
    }
}

} // namespace WorkspaceFeature
