#pragma once

#include "AppContracts/ToolInput.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace WorkspaceFeature {

// What a Home text was recognised as. The raw value is also the display name.
enum class DetectedFormat { text, cron, url, environment, json, jwt, curl, openAPI, logs, diff, base64, uuid, timestamp };

namespace DetectedFormats {

inline constexpr std::array<DetectedFormat, 13> allCases{
    DetectedFormat::text, DetectedFormat::cron,    DetectedFormat::url,  DetectedFormat::environment,
    DetectedFormat::json, DetectedFormat::jwt,     DetectedFormat::curl, DetectedFormat::openAPI,
    DetectedFormat::logs, DetectedFormat::diff,    DetectedFormat::base64, DetectedFormat::uuid,
    DetectedFormat::timestamp,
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
};

} // namespace WorkspaceFeature
