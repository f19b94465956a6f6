#pragma once

#include "HostPlatform/JsonSerialization.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <expected>
#include <optional>

namespace DiffFeature {

// Two JSON documents compared by structure: every place where they differ, with its
// JSON Pointer path and the old and new values as compact JSON. Formatting, key order
// and the written form of numbers (1 against 1.0) are no differences.
struct JSONSemanticDiff
{
    struct Change
    {
        enum class Kind { added, removed, changed };

        qint64 id = 0;  // index in `changes`
        QString path;   // "/" at the root, else "/" + steps; keys escaped "~0" and "~1"
        Kind kind = Kind::changed;
        std::optional<QString> oldValue; // absent for added
        std::optional<QString> newValue; // absent for removed

        friend bool operator==(const Change &, const Change &) = default;
    };

    QList<Change> changes; // depth first, members by key, elements by index

    // Fails with the JSON reader's error when either text is not JSON (a bare scalar
    // counts as JSON).
    static std::expected<JSONSemanticDiff, HostPlatform::JsonError> make(QStringView oldText, QStringView newText);

    // Appends the differences of two values below `path` ("" at the root).
    static void compare(const HostPlatform::JsonValue &oldValue, const HostPlatform::JsonValue &newValue,
                        const QString &path, QList<Change> &changes);

    // Compact JSON with sorted keys and "/" written as "\/".
    static QString render(const HostPlatform::JsonValue &value);

    friend bool operator==(const JSONSemanticDiff &, const JSONSemanticDiff &) = default;
};

} // namespace DiffFeature
