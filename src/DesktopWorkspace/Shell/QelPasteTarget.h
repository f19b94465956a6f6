#pragma once

#include "Engines/Contracts/ToolKind.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

struct QelPasteDetection;

// What Home-page text is opened as.
class QelPasteTarget
{
public:
    enum Value : int {
        json, jwt, curl, openAPI, logs, sql, diff, base64, hash, timestamp, yaml, xml, csv, toml,
        jsonSchema, graphql, jsonQuery, xpath, markdown, html, structuredDiff, http, webhook, cidr,
        httpStatus, mime, base64Inspector, escape, secretScanner, oauth, jwtBuilder, pem, hmac,
        identifiers, cron, compose, kubernetes, envDiff, permissions, gitPatch, stackTrace, jsonLogs,
        timestamps, regex, certificate, url, color, environment, units, convert, text, generators,
    };
    static constexpr int count = generators + 1;

    constexpr QelPasteTarget() noexcept = default;
    constexpr QelPasteTarget(Value value) noexcept : m_value(value) {}
    constexpr operator Value() const noexcept { return m_value; }

    QString rawValue() const;
    static std::optional<QelPasteTarget> fromRawValue(QStringView raw);
    static QList<QelPasteTarget> allCases();

    QString title() const;
    ToolKind tool() const;
    // The first target, in declaration order, that opens `tool`; none for a tool no text is
    // opened in (Image to Text).
    static std::optional<QelPasteTarget> opening(ToolKind tool);

    // What the one text detection makes of the text; nothing for blank text or when the
    // surrounding task was cancelled. Never fails.
    static std::optional<QelPasteDetection> detect(QStringView text);

private:
    Value m_value = json;
};

// The result of detection: the target and a short reason shown beside it.
struct QelPasteDetection
{
    QelPasteTarget target;
    QString reason;
    QString input; // what the target's tool is handed when it takes less than the text; else empty
    friend bool operator==(const QelPasteDetection &, const QelPasteDetection &) = default;
};

} // namespace DesktopWorkspace
