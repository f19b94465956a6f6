#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QString>

#include <algorithm>

namespace DesktopWorkspace::QelTOMLTool {

// The text with its first character upper-cased, as the explanations start.
inline QString upperFirst(QString text)
{
    if (!text.isEmpty())
        text.replace(0, 1, text.left(1).toUpper());
    return text;
}

// A non-empty array whose every element is an object: an array of tables in TOML.
inline bool isArrayOfObjects(const QelJSON &value)
{
    if (!value.isArray() || value.size() == 0)
        return false;
    const auto items = value.items();
    return std::all_of(items.begin(), items.end(), [](const QelJSON &item) { return item.isObject(); });
}

} // namespace DesktopWorkspace::QelTOMLTool
