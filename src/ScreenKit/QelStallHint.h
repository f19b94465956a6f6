#pragma once

#include <QString>

namespace DesktopWorkspace {

// What a screen waiting on the local model says once the model has been silent for a while:
// a stalled server and a slow one look alike from here, so the hint names the wait and the way
// out, not a cause. Tests shorten the wait.
struct QelStallHint
{
    static inline int milliseconds = 30'000;
    // "No word from the model for 30 s · Stop ends the request", with the screen's own
    // button for stopping.
    static QString text(const QString &stopTitle)
    {
        return QStringLiteral("No word from the model for %1 s \u00b7 %2 ends the request")
            .arg(milliseconds / 1000)
            .arg(stopTitle);
    }
};

} // namespace DesktopWorkspace
