#pragma once

#include "Engines/Paste/CurlTab.h"
#include "Engines/Paste/PasteReport.h"

#include <QList>
#include <QString>

#include <optional>

namespace WorkspaceFeature {

// What the card's curl view reads off a curl report, apart from any widget.
namespace CurlRequestRules {

// The request line: the method and its colour, and the URL that follows the method in the
// report's summary.
struct RequestLine
{
    QString method;
    PasteTone tone = PasteTone::info;
    QString url;
    bool operator==(const RequestLine &) const = default;
};
RequestLine requestLine(const PasteReport &report);

// The tab shown: the chosen one while the list still holds it, else the first.
QString selectedTab(const QList<CurlTab> &tabs, const std::optional<QString> &chosen);

// A search hides the tabs; a query of spaces and tabs alone is no search.
bool showsTabs(const QString &query);

// The Auth tab: the kind of auth, the token, and the credential headers and cookies of the
// first "Headers…" and "Cookies…" sections, shown as the report has them.
QList<PasteRow> authRows(const PasteReport &report);

} // namespace CurlRequestRules

} // namespace WorkspaceFeature
