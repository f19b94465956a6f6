#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QHash>
#include <QHashFunctions>

#include <optional>

namespace DesignSystem {
class NumberedTextView;
}

namespace DesktopWorkspace {

// A whole-line mark of code: an error, an added or deleted line, or a search hit.
enum class QelLineTint { error, add, deleted, hit };

inline size_t qHash(QelLineTint tint, size_t seed = 0) noexcept
{
    return ::qHash(int(tint), seed);
}

// Tints by 0-based line index.
using QelLineTints = QHash<int, QelLineTint>;

// The fill behind a tinted line.
DesignSystem::CraftelDynamicColor qelLineTintFill(QelLineTint tint);
// The line number colour of a tinted line: red for errors, the accent for hits, none (the
// view's own number colour) otherwise.
std::optional<DesignSystem::CraftelDynamicColor> qelLineTintNumberColor(QelLineTint tint);

// Hands `tints` to a numbered text view: line fills and, for errors and hits, number colours.
// The colours follow later appearance changes. An empty set clears both.
void applyLineTints(const QelLineTints &tints, DesignSystem::NumberedTextView &view);

} // namespace DesktopWorkspace
