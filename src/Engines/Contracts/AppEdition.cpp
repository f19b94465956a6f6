/*
 * Builds the edition's web links by resolving fixed page names against one site address, and turns
 * raw text back into an edition.
 */
#include "Engines/Contracts/AppEdition.h"

namespace DesktopWorkspace {

namespace {
const QUrl site(QStringLiteral("https://quillbox.app/"));
}

// Matches exactly and case-sensitively; other text, the empty one included, yields nothing.
std::optional<AppEdition> AppEdition::fromRawValue(QStringView raw)
{
    if (raw == u"quillbox")
        return AppEdition(quillbox);
    return std::nullopt;
}

QUrl AppEdition::homeURL() const
{
    return site;
}

QUrl AppEdition::contactURL() const
{
    return site.resolved(QUrl(QStringLiteral("contact.html")));
}

QUrl AppEdition::privacyURL() const
{
    return site.resolved(QUrl(QStringLiteral("privacy.html")));
}

QUrl AppEdition::termsURL() const
{
    return site.resolved(QUrl(QStringLiteral("terms.html")));
}

} // namespace DesktopWorkspace
