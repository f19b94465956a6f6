/*
 * Classifies header names against a fixed set plus the caller's extra names, both compared in
 * lower case.
 */
#include "AppContracts/Redactor.h"

namespace AppContracts {

Redactor::Redactor(const QSet<QString> &extraSensitiveNames)
{
    m_extraSensitiveNames.reserve(extraSensitiveNames.size());
    for (const QString &name : extraSensitiveNames)
        m_extraSensitiveNames.insert(name.toLower());
}

const QSet<QString> &Redactor::defaultSensitiveNames()
{
    // A function-local static: initialised once, safely under concurrent first use.
    static const QSet<QString> names{
        QStringLiteral("authorization"), QStringLiteral("proxy-authorization"),
        QStringLiteral("cookie"),        QStringLiteral("set-cookie"),
        QStringLiteral("x-api-key"),
    };
    return names;
}

bool Redactor::isSensitive(QStringView name) const
{
    // Both sets hold lower-case names, so "Set-Cookie" becomes "set-cookie" and matches, while
    // "cookie " with a trailing space does not.
    const QString lowered = name.toString().toLower();
    return defaultSensitiveNames().contains(lowered) || m_extraSensitiveNames.contains(lowered);
}

} // namespace AppContracts
