#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace StructuredData {

// Turns JSON that a strict parser refuses only for its comments and trailing commas
// into strict JSON. Everything outside comments survives except the removed commas,
// and every line break survives, so line numbers of the result match the input.
struct JSONSyntaxRepair
{
    JSONSyntaxRepair() = delete;

    // The repaired text; nothing when the text needs no repair, cannot be repaired
    // (an unterminated block comment) or the repair does not parse as JSON.
    static std::optional<QString> repair(QStringView text);

    // False only when repair() certainly has nothing to do: one scan, no copy, so
    // plain JSON costs next to nothing.
    static bool mightNeedRepair(QStringView text);
};

} // namespace StructuredData
