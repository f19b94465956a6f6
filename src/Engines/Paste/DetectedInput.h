#pragma once

#include "AppContracts/ToolInput.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace WorkspaceFeature {

// What a Home text was recognised as, among the formats the workspace coordinator has a tool
// for. The raw value is also the display name.
enum class DetectedFormat {
    text, cron, url, environment, json, jwt, curl, openAPI, logs, diff, base64, uuid, timestamp,
    certificate, regex, color, hash,
};

namespace DetectedFormats {

inline constexpr std::array<DetectedFormat, 17> allCases{
    DetectedFormat::text,        DetectedFormat::cron,   DetectedFormat::url,    DetectedFormat::environment,
    DetectedFormat::json,        DetectedFormat::jwt,    DetectedFormat::curl,   DetectedFormat::openAPI,
    DetectedFormat::logs,        DetectedFormat::diff,   DetectedFormat::base64, DetectedFormat::uuid,
    DetectedFormat::timestamp,   DetectedFormat::certificate, DetectedFormat::regex, DetectedFormat::color,
    DetectedFormat::hash,
};

QString rawValue(DetectedFormat format);
// Exact, case-sensitive.
std::optional<DetectedFormat> fromRawValue(QStringView raw);
// Cron, URL and .env take the text as it is and have a path of their own.
bool isPlainText(DetectedFormat format);

} // namespace DetectedFormats

// A Home text's format and the input its tool receives.
struct DetectedInput
{
    DetectedFormat format = DetectedFormat::text;
    AppContracts::ToolInput input;
    // False only for JSON whose top-level value is a scalar.
    bool automatic = true;

    // The text detection's answer, as the coordinator's format and tool input; none for a
    // blank text or a kind whose tool the coordinator does not have. Pure and safe on any
    // thread.
    static std::optional<DetectedInput> detect(const QString &text);

    struct DiffSides
    {
        QString left;
        QString right;
    };
    // The old and new sides of a unified diff of one file; none for a patch of several.
    static std::optional<DiffSides> unifiedDiff(QStringView text);
};

} // namespace WorkspaceFeature
