#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace WorkspaceFeature {

// The kinds of content a paste can be read as, in the order the menus list them.
enum class PasteKind {
    json,
    xml,
    yaml,
    sql,
    markdown,
    color,
    jwt,
    curl,
    url,
    openapi,
    env,
    logs,
    cron,
    time,
    uuid,
    base64,
    text,
    httpRequest,
    httpResponse,
    csv,
    ip,
    regex,
    code,
};

// The short mark of the card's kind chip and its tint, 0xRRGGBB whatever the appearance.
struct PasteKindMark
{
    QString mark;
    quint32 tint = 0;

    bool operator==(const PasteKindMark &) const = default;
};

namespace PasteKinds {

inline constexpr std::array<PasteKind, 23> allCases = {
    PasteKind::json, PasteKind::xml, PasteKind::yaml, PasteKind::sql, PasteKind::markdown,
    PasteKind::color, PasteKind::jwt, PasteKind::curl, PasteKind::url, PasteKind::openapi,
    PasteKind::env, PasteKind::logs, PasteKind::cron, PasteKind::time, PasteKind::uuid,
    PasteKind::base64, PasteKind::text, PasteKind::httpRequest, PasteKind::httpResponse,
    PasteKind::csv, PasteKind::ip, PasteKind::regex, PasteKind::code,
};

QString rawValue(PasteKind kind);
std::optional<PasteKind> fromRawValue(QStringView raw);
// The display title, which also opens every report label of the kind.
QString title(PasteKind kind);
// The kind whose title opens a report label such as "JSON · 3 keys".
std::optional<PasteKind> fromReportLabel(QStringView label);
// A name of the application's icon library, not a system symbol.
QString iconName(PasteKind kind);
PasteKindMark mark(PasteKind kind);

} // namespace PasteKinds

inline size_t qHash(PasteKind kind, size_t seed = 0) noexcept
{
    return qHash(PasteKinds::rawValue(kind), seed);
}

} // namespace WorkspaceFeature
