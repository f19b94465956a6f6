#pragma once

#include <QString>

namespace DesktopWorkspace {

// One step of the text tools' line pipeline; the raw values name the steps in memo keys.
enum class QelTextStep { trim, removeEmpty, lowercase, slugify, unique, sort, reverse };

inline QString rawValue(QelTextStep step)
{
    switch (step) {
    case QelTextStep::trim: return QStringLiteral("Trim");
    case QelTextStep::removeEmpty: return QStringLiteral("Remove empty");
    case QelTextStep::lowercase: return QStringLiteral("Lowercase");
    case QelTextStep::slugify: return QStringLiteral("Slugify");
    case QelTextStep::unique: return QStringLiteral("Unique");
    case QelTextStep::sort: return QStringLiteral("Sort");
    case QelTextStep::reverse: return QStringLiteral("Reverse");
    }
    return {};
}

// The view of the text tools page; `cases` carries the name of the case shown.
struct QelTextToolView
{
    enum Kind { cases, pipeline, count };

    Kind kind = pipeline;
    QString caseName; // only for `cases`

    bool operator==(const QelTextToolView &) const = default;
};

} // namespace DesktopWorkspace
