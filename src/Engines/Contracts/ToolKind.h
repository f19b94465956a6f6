#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// Every tool of the workspace. The raw ids are stored for favourites and recent tools
// and exchanged as tool ids, so they never change. The first 17 are spelled like the
// shared contracts' tool kinds, but the two types are distinct.
class ToolKind
{
public:
    enum Value : int {
        json, jwt, diff, openAPI, crypto, curl, logs, generators, regex, certificate,
        base64, url, dateTime, color, uuid, environment, units, convert, sql, text, yaml,
        xml, csv, toml, jsonSchema, graphql, jsonQuery, xpath, markdown, html,
        structuredDiff, http, webhook, cidr, httpStatus, mime, base64Inspector,
        secretScanner, oauth, jwtBuilder, pem, hmac, identifiers, cron, compose,
        kubernetes, envDiff, permissions, gitPatch, stackTrace, jsonLogs, timestamps, ocr,
    };
    static constexpr int count = ocr + 1;

    constexpr ToolKind() noexcept = default;
    constexpr ToolKind(Value value) noexcept : m_value(value) {}
    constexpr operator Value() const noexcept { return m_value; }

    QString rawValue() const;
    QString id() const { return rawValue(); }
    // Exact and case-sensitive: no trimming, folding or aliases.
    static std::optional<ToolKind> fromRawValue(QStringView raw);
    // The title handed to the on-device model; screens show the catalogue's names.
    QString title() const;
    static QList<ToolKind> allCases();

private:
    Value m_value = json;
};

inline size_t qHash(ToolKind kind, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(kind), seed);
}

} // namespace DesktopWorkspace
