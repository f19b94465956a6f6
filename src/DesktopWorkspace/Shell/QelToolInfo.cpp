#include "DesktopWorkspace/Shell/QelToolInfo.h"

#include "HostPlatform/UserDefaults.h"

namespace DesktopWorkspace {

namespace {
const QString favoritesKey = QStringLiteral("favoriteTools");
}

const QList<QelToolInfo::Section> &QelToolInfo::sections()
{
    using K = ToolKind;
    static const QList<Section> all{
        {QStringLiteral("Data"),
         {K::json, K::yaml, K::xml, K::toml, K::csv, K::convert, K::jsonSchema, K::jsonQuery, K::xpath,
          K::graphql, K::structuredDiff}},
        {QStringLiteral("Text & Code"), {K::text, K::diff, K::regex, K::sql, K::markdown, K::html, K::ocr}},
        {QStringLiteral("Web & Network"),
         {K::curl, K::http, K::openAPI, K::webhook, K::url, K::httpStatus, K::mime, K::cidr}},
        {QStringLiteral("Security"),
         {K::jwt, K::jwtBuilder, K::oauth, K::certificate, K::pem, K::secretScanner, K::crypto, K::hmac}},
        {QStringLiteral("Encoding & Values"),
         {K::base64, K::base64Inspector, K::generators, K::identifiers, K::color, K::units, K::dateTime,
          K::timestamps}},
        {QStringLiteral("DevOps"),
         {K::logs, K::jsonLogs, K::stackTrace, K::gitPatch, K::cron, K::environment, K::envDiff, K::compose,
          K::kubernetes, K::permissions}},
    };
    return all;
}

const QList<QelToolInfo> &QelToolInfo::ordered()
{
    static const QList<QelToolInfo> rows = [] {
        QList<QelToolInfo> built;
        for (const Section &section : sections()) {
            for (ToolKind kind : section.tools)
                built.append({kind, kind.title(), kind.rawValue()});
        }
        return built;
    }();
    return rows;
}

bool QelToolInfo::isListed(ToolKind kind)
{
    return kind != ToolKind::uuid;
}

const QelToolInfo &QelToolInfo::forTool(ToolKind kind)
{
    const ToolKind wanted = kind == ToolKind::uuid ? ToolKind(ToolKind::generators) : kind;
    for (const QelToolInfo &row : ordered()) {
        if (row.id == wanted)
            return row;
    }
    return ordered().first();
}

QList<ToolKind> QelToolInfo::defaultFavorites()
{
    return {ToolKind::json, ToolKind::curl, ToolKind::regex};
}

QList<ToolKind> QelToolInfo::favorites(const HostPlatform::UserDefaults &defaults)
{
    const std::optional<QStringList> stored = defaults.stringList(favoritesKey);
    if (!stored)
        return defaultFavorites();
    QList<ToolKind> kinds;
    for (const QString &raw : *stored) {
        const std::optional<ToolKind> kind = ToolKind::fromRawValue(raw);
        if (!kind || !isListed(*kind) || kinds.contains(*kind))
            continue;
        kinds.append(*kind);
        if (kinds.size() == maximumFavorites)
            break;
    }
    return kinds;
}

void QelToolInfo::saveFavorites(const QList<ToolKind> &kinds, HostPlatform::UserDefaults &defaults)
{
    QStringList raw;
    for (ToolKind kind : kinds.first(std::min<qsizetype>(kinds.size(), maximumFavorites)))
        raw.append(kind.rawValue());
    defaults.setValue(favoritesKey, raw);
}

} // namespace DesktopWorkspace
