/*
 * Maps an edition to its stored string and its branding texts, and picks the running process's
 * edition from an application property. Reading is strict in fromRawValue, which gives nothing for
 * unknown text, and lenient in fromInfoValue, which falls back to quillbox.
 */
#include "AppContracts/AppEdition.h"

#include "HostPlatform/AppProperties.h"

namespace AppContracts {

QString AppEdition::rawValue() const
{
    // These strings must stay the same as those fromRawValue compares with, or a value written out
    // would not read back.
    return m_value == qelvar ? QStringLiteral("qelvar") : QStringLiteral("quillbox");
}

std::optional<AppEdition> AppEdition::fromRawValue(QStringView raw)
{
    if (raw == u"quillbox")
        return quillbox;
    if (raw == u"qelvar")
        return qelvar;
    return std::nullopt;
}

QList<AppEdition> AppEdition::allCases()
{
    return {quillbox, qelvar};
}

AppEdition AppEdition::current()
{
    static const AppEdition edition = fromInfoValue(HostPlatform::AppProperties::main().value(u"QVAppEdition"));
    return edition;
}

AppEdition AppEdition::fromInfoValue(const std::optional<HostPlatform::JsonValue> &infoValue)
{
    if (infoValue && infoValue->isString() && infoValue->toString() == u"qelvar")
        return qelvar;
    return quillbox;
}

QString AppEdition::displayName() const
{
    return m_value == qelvar ? QStringLiteral("Qelvar") : QStringLiteral("Quillbox");
}

QString AppEdition::tagline() const
{
    return m_value == qelvar ? QStringLiteral("Every tool. One workspace.") : QStringLiteral("See what's inside.");
}

QString AppEdition::familyName() const
{
    return m_value == qelvar ? QStringLiteral("Qelvar") : QStringLiteral("Craftels");
}

} // namespace AppContracts
