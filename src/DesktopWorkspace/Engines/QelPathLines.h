#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// Value path ("$", "$.a", "$[\"a b\"]", "$.items[3]") to the 1-based line where the value
// stands, so a screen can jump from a reported path to its source.
using QelPathLines = QHash<QString, int>;

// One tolerant pass over JSON text: an element is recorded at the line where its value
// begins, a member at the line of its key, each path at its first occurrence. Stops
// quietly where the text stops being JSON and below 255 levels; builds no tree.
QelPathLines scanJSONPathLines(QStringView text);

// The same for YAML, read line by line by indentation.
struct QelStructYAMLLines
{
    static QelPathLines scan(QStringView text);
    // The key of the mapping entry that a line's content (without its indentation) starts.
    static std::optional<QString> mappingKey(QStringView content);

    // Deeper entries are not recorded, which keeps one line of nested "- " linear.
    static constexpr int maximumDepth = 255;

    QelStructYAMLLines() = delete;
};

} // namespace DesktopWorkspace
