/*
 * Ties each source role to its stored raw value and its heading through one table. Role to text is
 * an index into that table by the enum's number; text to role is a scan of the same rows, so the
 * two directions cannot disagree.
 */
#include "Engines/AI/QelAIInput.h"

#include <QHash>

#include <array>

namespace DesktopWorkspace {

namespace {

struct RoleNames
{
    QelAISource::Role role;
    const char16_t *raw;
    const char16_t *label;
};

// Rows must stand in the order the enum declares its roles, because namesOf indexes by number:
// Role::after is 2, so its row is the third.
constexpr std::array<RoleNames, 9> roleNames{{
    {QelAISource::Role::input, u"input", u"Input"},
    {QelAISource::Role::before, u"before", u"Before"},
    {QelAISource::Role::after, u"after", u"After"},
    {QelAISource::Role::pattern, u"pattern", u"Pattern"},
    {QelAISource::Role::sample, u"sample", u"Sample"},
    {QelAISource::Role::schema, u"schema", u"Schema"},
    {QelAISource::Role::variables, u"variables", u"Variables"},
    {QelAISource::Role::headers, u"headers", u"Headers"},
    {QelAISource::Role::response, u"response", u"Response"},
}};

const RoleNames &namesOf(QelAISource::Role role)
{
    return roleNames[std::size_t(role)];
}

} // namespace

QString QelAISource::rawValue(Role role)
{
    return QString::fromUtf16(namesOf(role).raw);
}

QString QelAISource::label(Role role)
{
    return QString::fromUtf16(namesOf(role).label);
}

std::optional<QelAISource::Role> QelAISource::roleFromRaw(QStringView raw)
{
    for (const RoleNames &names : roleNames) {
        if (raw == QStringView(names.raw))
            return names.role;
    }
    return std::nullopt;
}

size_t qHash(QelAISource::Role role, size_t seed) noexcept
{
    return ::qHash(int(role), seed);
}

} // namespace DesktopWorkspace
