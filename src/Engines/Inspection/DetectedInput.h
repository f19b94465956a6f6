#pragma once

#include "AppContracts/ToolInput.h"

#include <QDateTime>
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

    // Which of the formats a Home text is, trying them in a fixed order; none for a blank
    // text or one that no format accepts. Pure and safe on any thread.
    static std::optional<DetectedInput> detect(const QString &text);

    // The tests detect is made of, each on the trimmed text.
    // Quotes all closed and no escape left dangling; a backslash is plain inside '...'.
    static bool hasBalancedQuotes(QStringView text);
    static bool isJWT(QStringView text);
    static std::optional<QDateTime> timestamp(QStringView text);
    struct DiffSides
    {
        QString left;
        QString right;
    };
    static std::optional<DiffSides> unifiedDiff(QStringView text);
    static bool logLines(QStringView text);
    static bool isBase64(QStringView text);
    // URL, cron or .env, whose input is the text itself.
    static std::optional<DetectedFormat> plainFormat(const QString &text);
};

} // namespace WorkspaceFeature
