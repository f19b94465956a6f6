#pragma once

#include "Engines/Text/QelStatusTone.h"

#include <QString>
#include <QStringList>

namespace DesktopWorkspace {

// The verdict of a page's status line: text, tone and facts, a pure function of the page's
// state.
struct QelJWTStatus
{
    QString text;
    QelStatusTone tone = QelStatusTone::none;
    QStringList facts;

    friend bool operator==(const QelJWTStatus &, const QelJWTStatus &) = default;
};

} // namespace DesktopWorkspace
