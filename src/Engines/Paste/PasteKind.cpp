/*
 * Keeps the names, icon, mark and tint of every paste kind in one constant table and answers
 * lookups in both directions. Going from a kind to its data is a direct index; going from text to
 * a kind is a scan of allCases that compares exactly, case included. The table has no state that
 * changes, so lookups need no order or locking.
 */
#include "Engines/Paste/PasteKind.h"

namespace WorkspaceFeature::PasteKinds {

namespace {

struct KindInfo
{
    const char16_t *raw;
    const char16_t *title;
    const char16_t *icon;
    const char16_t *mark;
    quint32 tint;
};

// Indexed by the enumeration's order.
constexpr KindInfo kKinds[] = {
    {u"json", u"JSON", u"json", u"{ }", 0x2F7DE1},
    {u"xml", u"XML", u"xml", u"</>", 0xD9622B},
    {u"yaml", u"YAML", u"yaml", u"YML", 0x5C6170},
    {u"sql", u"SQL", u"sql", u"SQL", 0x0F8B8D},
    {u"markdown", u"Markdown", u"md", u"M\u2193", 0x28A745},
    {u"color", u"CSS Color", u"color", u"\u25CF", 0xC2185B},
    {u"jwt", u"JWT", u"jwt", u"JWT", 0x7C5BDC},
    {u"curl", u"curl", u"curl", u">_", 0x1F8A4C},
    {u"url", u"URL", u"url", u"URL", 0x0F8B8D},
    {u"openapi", u"OpenAPI", u"openapi", u"API", 0x2366C0},
    {u"env", u".env", u"env", u"env", 0x8A6D1F},
    {u"logs", u"Logs", u"log", u"\u2261", 0x5C6170},
    {u"cron", u"Cron", u"cron", u"\u23F1", 0xE8891B},
    {u"time", u"Timestamp", u"date", u"\u231A\uFE0E", 0xE8891B},
    {u"uuid", u"UUID", u"uuid", u"ID", 0x5C6170},
    {u"base64", u"Base64", u"base64", u"64", 0x7C5BDC},
    {u"text", u"Text", u"text", u"T", 0x8E8E93},
    {u"httpRequest", u"HTTP Request", u"http", u"HTTP", 0x2366C0},
    {u"httpResponse", u"HTTP Response", u"http", u"HTTP", 0x2366C0},
    {u"csv", u"CSV", u"csv", u"CSV", 0x1F8A4C},
    {u"ip", u"IP / CIDR", u"cidr", u"IP", 0x0F8B8D},
    {u"regex", u"Regex", u"regex", u".*", 0x7C5BDC},
    {u"code", u"Code", u"view-source", u"</>", 0x5C6170},
};

// Catches a missing or extra row only. Two swapped rows still compile and give each kind the
// other's data, so a new kind needs its row at the enumerator's own position.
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
    // A label without a separator is taken whole. For "JSON · 3 keys" the separator is found at 4,
    // and the first 4 characters, "JSON", are compared with the titles; "JSON · invalid" gives the
    // same kind.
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

PasteKindMark mark(PasteKind kind)
{
    return {QString::fromUtf16(info(kind).mark), info(kind).tint};
}

} // namespace WorkspaceFeature::PasteKinds
