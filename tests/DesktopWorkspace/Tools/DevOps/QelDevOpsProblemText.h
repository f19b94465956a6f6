#pragma once

// A checker's problem as QCOMPARE prints it on a mismatch.

#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"

#include <QTest>

Q_DECLARE_METATYPE(DesktopWorkspace::QelDevOpsProblem)

namespace QTest {
template<>
inline char *toString(const DesktopWorkspace::QelDevOpsProblem &p)
{
    return qstrdup(QStringLiteral("%1 | %2 | %3 | %4 | %5")
                       .arg(p.status, p.title, p.detail, p.line ? QString::number(*p.line) : QStringLiteral("-"),
                            p.inlineFact.value_or(QStringLiteral("-")))
                       .toUtf8()
                       .constData());
}
} // namespace QTest
