#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesktopWorkspace/Tools/GraphQL/QelGraphQLDocument.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace DesktopWorkspace {

// What the GraphQL screen shows for one document and variables text, worked out apart from
// the widgets that show it.
namespace QelGraphQLScreen {

struct Empty
{
    friend bool operator==(const Empty &, const Empty &) = default;
};
// The reading step's one value for the screen: query summary, schema rows, failure or nothing.
using Outcome = std::variant<QelGraphQLDocument::Summary, QList<QelGraphQLDocument::TypeRow>,
                             QelGraphQLDocument::Failure, Empty>;

struct Status
{
    QString text;
    DesignSystem::CraftelDynamicColor color;
    QStringList facts;
};

// Reads the text as typed in the screen's mode; never throws.
Outcome outcome(const QString &text, bool asSchema);
Status statusLine(const Outcome &outcome);
// The mode a text handed to the tool reads in: 0 (Query) for operations, 1 (Schema) for SDL or
// an introspection result that is no operation document; none when it reads as neither.
std::optional<int> modeReading(const QString &text);
// "Line 3: " and the message with its first character upper-cased.
QString inlineErrorText(const QelGraphQLDocument::Failure &failure);
// The summary's Variables row, "None" when nothing is declared. A document of several
// operations shows each one's own, "GetUser: $id: ID! · AddPost: $t: String", so that no
// variable is read as another operation's.
QString variablesText(const QelGraphQLDocument::Summary &summary);
// What the summary's figures leave out, said under them: fragment spreads are not expanded
// into depth and cost, and names are never checked against a schema.
QStringList notes(const QelGraphQLDocument::Summary &summary);
// Whether a schema marks a member deprecated (SDL or introspection), which its type rows do not show.
bool marksDeprecation(QStringView schema);
// Required variables without a value in the variables JSON, or why that JSON cannot be read.
QStringList variableWarnings(const QelGraphQLDocument::Summary &summary, const QString &variables);
// { "id": "", "first": 10 } for the variables the first operation that has any declares: each
// name once, with its default or a value of its type to fill in.
QString variablesPlaceholder(const QelGraphQLDocument::Summary &summary);
// The variables editor grows with its lines, from 40 to variablesEditorMaxHeight points.
inline constexpr int variablesEditorMaxHeight = 120;
int variablesEditorHeight(const QString &variables);

} // namespace QelGraphQLScreen

} // namespace DesktopWorkspace
