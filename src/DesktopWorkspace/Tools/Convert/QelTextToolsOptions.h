#pragma once

#include "Engines/Text/QelTextToolsCompute.h"

#include <QString>

namespace DesktopWorkspace {

// One step of the text tools' line pipeline; the raw values name the steps in memo keys.
using QelTextStep = QelTextToolsCompute::Step;

// The view of the text tools page; `cases` carries the name of the case shown.
struct QelTextToolView
{
    enum Kind { cases, pipeline, count };

    Kind kind = pipeline;
    QString caseName; // only for `cases`

    bool operator==(const QelTextToolView &) const = default;

    QelTextToolsCompute::View computed() const
    {
        return kind == cases ? QelTextToolsCompute::View::cases
               : kind == count ? QelTextToolsCompute::View::count
                               : QelTextToolsCompute::View::pipeline;
    }
    // "case", "pipe" or "count" in memo keys.
    QString shortName() const
    {
        return kind == cases ? QStringLiteral("case") : kind == count ? QStringLiteral("count") : QStringLiteral("pipe");
    }
};

} // namespace DesktopWorkspace
