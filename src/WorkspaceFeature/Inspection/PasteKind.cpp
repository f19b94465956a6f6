#include "WorkspaceFeature/Inspection/PasteKind.h"

namespace WorkspaceFeature::PasteKinds {

namespace {

struct KindInfo
{
    const char16_t *raw;
    const char16_t *title;
    const char16_t *icon;
};

// Indexed by the enumeration's order.
constexpr KindInfo kKinds[] = {
    {u"json", u"JSON", u"json"},
    {u"xml", u"XML", u"xml"},
    {u"yaml", u"YAML", u"yaml"},
    {u"sql", u"SQL", u"sql"},
    {u"markdown", u"Markdown", u"md"},
    {u"color", u"CSS Color", u"color"},
    {u"jwt", u"JWT", u"jwt"},
    {u"curl", u"curl", u"curl"},
    {u"url", u"URL", u"url"},
    {u"openapi", u"OpenAPI", u"openapi"},
    {u"env", u".env", u"env"},
    {u"logs", u"Logs", u"log"},
    {u"cron", u"Cron", u"cron"},
    {u"time", u"Timestamp", u"date"},
    {u"uuid", u"UUID", u"uuid"},
    {u"base64", u"Base64", u"base64"},
    {u"text", u"Text", u"text"},
    {u"httpRequest", u"HTTP Request", u"http"},
    {u"httpResponse", u"HTTP Response", u"http"},
    {u"csv", u"CSV", u"csv"},
    {u"ip", u"IP / CIDR", u"cidr"},
    {u"regex", u"Regex", u"regex"},
    {u"code", u"Code", u"view-source"},
};

static_assert(std::size(kKinds) == allCases.size());

const KindInfo &info(PasteKind kind)
{
    return kKinds[static_cast<int>(kind)];
}

} // namespace

QString rawValue(PasteKind kind)
{
    return QString::fromUtf16(info(kind).raw);
}

std::optional<PasteKind> fromRawValue(QStringView raw)
{
    for (PasteKind kind : allCases) {
        if (raw == QStringView(info(kind).raw))
            return kind;
    }
    return std::nullopt;
}

QString title(PasteKind kind)
{
    return QString::fromUtf16(info(kind).title);
}

std::optional<PasteKind> fromReportLabel(QStringView label)
{
    const qsizetype separator = label.indexOf(u" \u00B7 ");
    const QStringView name = separator < 0 ? label : label.first(separator);
    for (PasteKind kind : allCases) {
        if (name == QStringView(info(kind).title))
            return kind;
    }
    return std::nullopt;
}

QString iconName(PasteKind kind)
{
    return QString::fromUtf16(info(kind).icon);
}

} // namespace WorkspaceFeature::PasteKinds
