#pragma once

#include "Engines/OpenAPI/OpenAPISpec.h"
#include "Engines/Paste/PasteTone.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace WorkspaceFeature {

using PasteAPIEndpoint = OpenAPIFeature::OpenAPISpec::Endpoint;

// What the endpoint explorer of an OpenAPI report shows for a query: recomputed on every
// change in one pass, with no index.
namespace EndpointExplorerModel {

inline constexpr qsizetype collapsedRowCount = 60;

// The query lower-cased and split at white space.
QStringList searchWords(QStringView query);
// The method, path, summary, operation id, description and tags, lower-cased: what the
// words are looked for in. A view keeps them for its list while the query is typed.
QString searchText(const PasteAPIEndpoint &endpoint);
QStringList searchTexts(const QList<PasteAPIEndpoint> &endpoints);
// Every word occurs in the endpoint's search text; no words match everything.
bool endpointMatches(const PasteAPIEndpoint &endpoint, const QStringList &words);

struct Listing
{
    QList<qsizetype> filtered; // positions of the matching endpoints, in document order
    qsizetype shownCount = 0;  // the first rows of `filtered` shown
    std::optional<QString> toggleTitle; // "Show all 75" or "Show less"; none without the button
    QString count;                      // "3/42" while searching, else "42"
    std::optional<QString> noMatchText; // "No endpoints match “Zzz”"
};
Listing listing(const QList<PasteAPIEndpoint> &endpoints, const QString &query, bool showAll);
// The same over search texts already made.
Listing listing(const QStringList &searchTexts, const QString &query, bool showAll);

// A row of the list's group selection: "GET /pets", then a tab and the summary.
QString selectionText(const PasteAPIEndpoint &endpoint);

} // namespace EndpointExplorerModel

// The texts and tones of one endpoint row.
namespace EndpointRowText {

// A ready-to-run curl command: every query parameter and header with its example or a
// placeholder, and the body example compacted.
QString curlCommand(const PasteAPIEndpoint &endpoint, const std::optional<QString> &server);
QString headerCopyText(const PasteAPIEndpoint &endpoint);
QString parameterCopyText(const OpenAPIFeature::OpenAPISpec::Parameter &parameter);
QString responseCopyText(const OpenAPIFeature::OpenAPISpec::Response &response);
// "REQUEST BODY · application/json · required".
QString requestBodyTitle(const PasteAPIEndpoint &endpoint);
// The tone of a method badge; none for the neutral ink of HEAD, OPTIONS and the like.
std::optional<PasteTone> methodTone(QStringView method);
PasteTone statusTone(QStringView status);

// What a body or response media view shows.
struct Media
{
    bool switchable = false; // both an example and a schema: the Example/Schema switch shows
    QString text;
    bool json = false;
};
Media media(const QString &example, const QString &schema, bool showsSchema);

} // namespace EndpointRowText

} // namespace WorkspaceFeature
