/*
 * Answers each question about a glyph or tool kind from two constant tables. Both are indexed
 * directly by the enum value, so their row order is part of the code's correctness. Icon names
 * come from the glyph table, or from LibraryIcon when the row has no fixed one.
 */
#include "DesignSystem/ToolGlyph.h"

#include "DesignSystem/LibraryIcon.h"

#include <array>

namespace DesignSystem {
namespace {

// The views point at string literals, which live as long as the program, so rows can be constexpr
// and cost no allocation.
struct GlyphRow {
    ToolGlyph glyph;
    QStringView raw;
    QStringView fixedIcon; // empty: looked up in the tool key table
};

// Rows must follow the order of the enum. With a row too few, the last would silently be an empty
// json row, so a new glyph needs the enum, the size and a row changed together.
constexpr std::array<GlyphRow, 23> glyphRows{{
    {ToolGlyph::json, u"json", {}},
    {ToolGlyph::jwt, u"jwt", {}},
    {ToolGlyph::diff, u"diff", {}},
    {ToolGlyph::openAPI, u"openAPI", {}},
    {ToolGlyph::crypto, u"crypto", {}},
    {ToolGlyph::curl, u"curl", {}},
    {ToolGlyph::logs, u"logs", {}},
    {ToolGlyph::generators, u"generators", {}},
    {ToolGlyph::uuid, u"uuid", {}},
    {ToolGlyph::secretKey, u"secretKey", u"secret"},
    {ToolGlyph::rsaKeys, u"rsaKeys", u"secret"},
    {ToolGlyph::password, u"password", u"secret"},
    {ToolGlyph::token, u"token", u"jwt"},
    {ToolGlyph::timestamp, u"timestamp", u"stamp"},
    {ToolGlyph::info, u"info", u"error"},
    {ToolGlyph::format, u"format", u"beautify"},
    {ToolGlyph::unlock, u"unlock", u"secret"},
    {ToolGlyph::download, u"download", u"curl"},
    {ToolGlyph::play, u"play", u"enter"},
    {ToolGlyph::refresh, u"refresh", u"regenerate"},
    {ToolGlyph::checkCircle, u"checkCircle", u"valid"},
    {ToolGlyph::xCircle, u"xCircle", u"invalid"},
    {ToolGlyph::copy, u"copy", {}},
}};

// One tool kind's own glyph and the glyph of its main action.
struct KindRow {
    ToolGlyph glyph;
    ToolGlyph action;
};

// In the case order of the shared tool kinds.
constexpr std::array<KindRow, 17> kindRows{{
    {ToolGlyph::json, ToolGlyph::format},          // json
    {ToolGlyph::jwt, ToolGlyph::unlock},           // jwt
    {ToolGlyph::diff, ToolGlyph::diff},            // diff
    {ToolGlyph::openAPI, ToolGlyph::download},     // openAPI
    {ToolGlyph::crypto, ToolGlyph::refresh},       // crypto
    {ToolGlyph::curl, ToolGlyph::play},            // curl
    {ToolGlyph::logs, ToolGlyph::play},            // logs
    {ToolGlyph::generators, ToolGlyph::refresh},   // generators
    {ToolGlyph::format, ToolGlyph::refresh},       // regex
    {ToolGlyph::jwt, ToolGlyph::refresh},          // certificate
    {ToolGlyph::token, ToolGlyph::refresh},        // base64
    {ToolGlyph::curl, ToolGlyph::refresh},         // url
    {ToolGlyph::timestamp, ToolGlyph::refresh},    // dateTime
    {ToolGlyph::info, ToolGlyph::refresh},         // color
    {ToolGlyph::uuid, ToolGlyph::refresh},         // uuid
    {ToolGlyph::logs, ToolGlyph::refresh},         // environment
    {ToolGlyph::diff, ToolGlyph::refresh},         // units
}};

const GlyphRow& row(ToolGlyph glyph)
{
    // The index is not range checked, so the glyph must be a declared one.
    return glyphRows[static_cast<size_t>(glyph)];
}

} // namespace

QString rawValue(ToolGlyph glyph)
{
    return row(glyph).raw.toString();
}

std::optional<ToolGlyph> toolGlyphFromRawValue(QStringView raw)
{
    // Searches by name, so this lookup does not depend on the row order; an unknown name gives
    // nullopt.
    for (const GlyphRow& r : glyphRows) {
        if (r.raw == raw)
            return r.glyph;
    }
    return std::nullopt;
}

QList<ToolGlyph> allToolGlyphs()
{
    QList<ToolGlyph> all;
    // Table order, which is also the order of the enum.
    for (const GlyphRow& r : glyphRows)
        all.append(r.glyph);
    return all;
}

QString iconName(ToolGlyph glyph)
{
    const GlyphRow& r = row(glyph);
    // The password glyph gives "secret" straight from its row, while json has no fixed icon and is
    // looked up by its raw name.
    if (!r.fixedIcon.isEmpty())
        return r.fixedIcon.toString();
    return LibraryIcon::toolKey(r.raw.toString());
}

ToolGlyph toolGlyph(CoreTypes::ToolKind tool)
{
    // The kind converts to int first and then to an index: value 1 picks the second row, with the
    // jwt glyph here and unlock as its action. A new kind needs a row at its own position.
    return kindRows[static_cast<size_t>(static_cast<int>(tool))].glyph;
}

ToolGlyph actionGlyph(CoreTypes::ToolKind tool)
{
    return kindRows[static_cast<size_t>(static_cast<int>(tool))].action;
}

} // namespace DesignSystem
