/*
 * Turns one reading of an environment text into table rows and the lookups needed to draw them.
 * Variables come first, each with its badge, shown value and place in the sets, and invalid lines
 * follow under ids of their own, so a row's id alone tells the two apart.
 */
#include "DesktopWorkspace/Tools/Convert/QelEnvironmentTable.h"

#include "Engines/Text/QelCountedNoun.h"

namespace DesktopWorkspace {

namespace {

using Kind = QelEnvCompute::Kind;

// The duplicate test comes first, so a repeated secret reads DUPLICATE and not SECRET. Numbers,
// lists and plain text fall out of the switch to a gray badge with the kind's raw name.
std::pair<QString, QelBadge::Kind> badgeOf(const QelEnvCompute::Variable &variable)
{
    if (variable.duplicate)
        return {QStringLiteral("DUPLICATE"), QelBadge::Kind::warn};
    switch (variable.kind) {
    case Kind::url: return {QStringLiteral("URL"), QelBadge::Kind::info};
    case Kind::secret: return {QStringLiteral("SECRET"), QelBadge::Kind::err};
    case Kind::boolean: return {QStringLiteral("BOOL"), QelBadge::Kind::ok};
    case Kind::empty: return {QStringLiteral("EMPTY"), QelBadge::Kind::warn};
    case Kind::number:
    case Kind::list:
    case Kind::text:
        break;
    }
    return {QelEnvCompute::rawValue(variable.kind), QelBadge::Kind::gray};
}

} // namespace

QelEnvironmentTable QelEnvironmentTable::of(const QelEnvCompute::Result &result, bool mask)
{
    QelEnvironmentTable table;
    // With 3 variables the invalid lines start at 100000, with 250000 at 250000. This holds as
    // long as variable ids stay below the number of variables.
    table.invalidFrom = std::max<int>(invalidRowBase, int(result.variables.size()));
    table.rows.reserve(result.variables.size() + result.invalid.size());
    table.kinds.reserve(result.variables.size());
    for (const QelEnvCompute::Variable &variable : result.variables) {
        auto [badge, kind] = badgeOf(variable);
        table.rows.append(QelTableRow{variable.id, {variable.key, valueText(variable, mask), std::move(badge)}});
        table.kinds.insert(variable.id, kind);
        if (variable.kind == Kind::list)
            table.lists.insert(variable.id);
        if (!QelEnvCompute::unsetNames(variable).isEmpty())
            table.unset.insert(variable.id);
    }
    for (qsizetype i = 0; i < result.invalid.size(); ++i) {
        const QelEnvCompute::InvalidLine &invalid = result.invalid[i];
        table.rows.append(QelTableRow{table.invalidFrom + int(i),
                                      {QStringLiteral("Line %1").arg(invalid.line), invalid.text, QStringLiteral("INVALID")}});
    }
    return table;
}

// The order matters: a list gives its folder count before anything else is looked at, and an empty
// secret reads "(empty)", not a mask. The view compares cells with that exact text.
QString QelEnvironmentTable::valueText(const QelEnvCompute::Variable &variable, bool mask)
{
    if (variable.kind == Kind::list)
        return pluralizedCount(QelEnvCompute::folderPaths(variable.value).size(), std::nullopt, QStringLiteral("folder"));
    if (variable.value.isEmpty())
        return QStringLiteral("(empty)");
    if (variable.kind == Kind::secret && mask)
        return QelEnvCompute::mask(variable.value);
    return variable.value;
}

} // namespace DesktopWorkspace
