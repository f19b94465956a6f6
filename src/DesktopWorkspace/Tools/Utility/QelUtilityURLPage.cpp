// The URL page: parse a URL into parts and query parameters, percent-encode, decode.

#include "Engines/Network/QelURLInspector.h"
#include "Engines/Network/QelURLParts.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityPages_p.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/URLComponents.h"

#include <variant>

namespace DesktopWorkspace {

namespace {

// Fills two rows: the first follows the chosen scope, the second is form encoding whatever the
// scope, so both can be compared at once. The count line covers the first row only.
void encodePage(const QString &input, int scope, QelUtilityContent &page)
{
    // Only 1 is the full URI; the URL tool's other scopes read as a component here.
    const bool full = scope == 1;
    using QelURLInspector::Scope;
    const QString encoded = QelURLInspector::encode(input, full ? Scope::full : Scope::component);
    const QString form = QelURLInspector::encode(input, Scope::form);
    page.rows = {utilityRow(0, full ? QStringLiteral("encodeURI") : QStringLiteral("encodeURIComponent"), encoded),
                 utilityRow(1, QStringLiteral("Form (+ for spaces)"), form)};
    // Both counts are UTF-16 units, as QString::size gives them: "a b" encoded as "a%20b" reads 3
    // → 5.
    page.meta = QStringLiteral("%1 \u2192 %2 chars").arg(input.size()).arg(encoded.size());
}

void decodePage(const QString &input, QelUtilityContent &page)
{
    // Decodes in the scope that encodePage uses for its form row, so text taken from that row is
    // read back by the same rules.
    const std::optional<QString> decoded = QelURLInspector::decode(input, QelURLInspector::Scope::form);
    if (!decoded) {
        // The rows stay unset here, so a failed decode shows the message and no partial text.
        page.meta = QStringLiteral("Malformed percent-encoding");
        page.metaColor = utilityTone(QelTone::Red);
        return;
    }
    page.rows = {utilityRow(0, QStringLiteral("Decoded"), *decoded)};
    // Counts the encoded input, not the decoded result.
    page.meta = QStringLiteral("Decoded %1 chars").arg(input.size());
}

// Text that does not decode comes back unchanged, so a path with a stray percent sign still gets a
// row.
QString decodedOrAsIs(const QString &text)
{
    return HostPlatform::removingPercentEncoding(text).value_or(text);
}

// Empty input leaves the page without rows and without a message; other unusable input gets a red
// one.
void parsePage(const QString &trimmed, QelUtilityContent &page)
{
    static const HostPlatform::Regex scheme(u"^[a-z][\\w+.-]*:", HostPlatform::Regex::CaseInsensitive);
    const bool hasScheme = scheme.containsMatch(trimmed);
    // The text is checked as typed, before any scheme is put in front of it.
    if (!trimmed.isEmpty() && std::holds_alternative<QelURLInspector::Invalid>(QelURLInspector::parse(trimmed))) {
        page.meta = QStringLiteral("Invalid URL");
        page.metaColor = utilityTone(QelTone::Red);
        return;
    }
    const QString url = hasScheme ? trimmed : QStringLiteral("https://") + trimmed;
    const std::optional<QelURLParts> parts = trimmed.isEmpty() ? std::nullopt : QelURLParts::parse(url);
    // A missing host is refused only for protocols that start with "http"; other schemes may have
    // none. Empty input also lands here, through the nullopt above.
    if (!parts || (parts->host.isEmpty() && parts->protocolName.startsWith(QStringLiteral("http")))) {
        if (!trimmed.isEmpty()) {
            page.meta = QStringLiteral("Not a valid URL");
            page.metaColor = utilityTone(QelTone::Red);
        }
        return;
    }
    struct Entry
    {
        QString label;
        QString value;
        bool query = false;
    };
    QList<Entry> entries{
        {QStringLiteral("Protocol"), parts->protocolName},
        {QStringLiteral("Host"), parts->host},
        {QStringLiteral("Port"), parts->port.isEmpty() ? QStringLiteral("(default)") : parts->port},
        {QStringLiteral("Path"), decodedOrAsIs(parts->pathname)},
        {QStringLiteral("Origin"), parts->origin},
    };
    // The true flag marks the entry as a query parameter, which earns it a tag in the loop below.
    for (const auto &[name, value] : parts->query)
        entries.append({name, value, true});
    if (!parts->fragment.isEmpty())
        entries.append({QStringLiteral("Fragment"), decodedOrAsIs(parts->fragment)});
    if (!parts->user.isEmpty())
        entries.append({QStringLiteral("User"), parts->user});
    const QelChromeColors chrome = QelChromeColors::current();
    for (const Entry &entry : entries) {
        // The row index continues from the rows already on the page.
        QelOutputRow row = utilityRow(int(page.rows.size()), entry.label, entry.value);
        if (entry.query)
            row.tag = QelOutputRow::Tag{QStringLiteral("query"), chrome.accent, chrome.accentTint};
        page.rows.append(row);
    }
    page.meta = QStringLiteral("%1 query params").arg(parts->query.size());
}

} // namespace

// Encode and Decode receive the raw input, because spaces at its ends are part of the text; Parse
// receives the trimmed form.
void UtilityPages::url(const QString &input, const QString &trimmed, QelUtilityContent &page) const
{
    page.controls.append(segmented(QStringLiteral("Mode"),
                                   {QStringLiteral("Parse"), QStringLiteral("Encode"), QStringLiteral("Decode")},
                                   model.m_urlMode, &QelUtilityModel::setUrlMode));
    // Scope matters to encoding alone. Its second segment, index 1, is the value encodePage tests
    // for the full URI.
    if (model.m_urlMode == 1)
        page.controls.append(segmented(QStringLiteral("Scope"), {QStringLiteral("Component"), QStringLiteral("Full URI")},
                                       model.m_urlScope, &QelUtilityModel::setUrlScope));
    switch (model.m_urlMode) {
    case 1:
        page.inputLabel = QStringLiteral("Text to encode");
        page.placeholder = QStringLiteral("a b&c=d/\u00E9");
        encodePage(input, model.m_urlScope, page);
        break;
    case 2:
        page.inputLabel = QStringLiteral("Encoded text");
        page.placeholder = QStringLiteral("a%20b%26c%3Dd");
        decodePage(input, page);
        break;
    default:
        // Modes other than the three read as Parse, so a stray value still shows a page.
        page.inputLabel = QStringLiteral("URL");
        page.placeholder = QStringLiteral("https://api.example.com/v1/orders?status=paid#top");
        parsePage(trimmed, page);
        break;
    }
}

} // namespace DesktopWorkspace
