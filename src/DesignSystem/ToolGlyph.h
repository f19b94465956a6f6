#pragma once

#include "CoreTypes/ToolKind.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace DesignSystem {

// The design system's small vocabulary of pictograms for tools and common actions. Each names a
// library icon; several share one (secretKey, rsaKeys, password and unlock all draw the secret
// icon).
enum class ToolGlyph {
    json,
    jwt,
    diff,
    openAPI,
    crypto,
    curl,
    logs,
    generators,
    uuid,
    secretKey,
    rsaKeys,
    password,
    token,
    timestamp,
    info,
    format,
    unlock,
    download,
    play,
    refresh,
    checkCircle,
    xCircle,
    copy,
};

QString rawValue(ToolGlyph glyph);
// Exact, case-sensitive match of a raw value.
std::optional<ToolGlyph> toolGlyphFromRawValue(QStringView raw);
QList<ToolGlyph> allToolGlyphs();
// The library icon name the glyph draws.
QString iconName(ToolGlyph glyph);

// The glyph of each shared tool kind, and the glyph of its main action.
ToolGlyph toolGlyph(CoreTypes::ToolKind tool);
ToolGlyph actionGlyph(CoreTypes::ToolKind tool);

inline size_t qHash(ToolGlyph glyph, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(glyph), seed);
}

} // namespace DesignSystem
