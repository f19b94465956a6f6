#pragma once

#include "Engines/JSON/OrderedJSON.h"
#include "Engines/Paste/PasteError.h"

#include <QList>
#include <QString>

#include <expected>
#include <memory>

namespace WorkspaceFeature {

// XML read into JSON: an element becomes an object of its attributes ("@name", sorted),
// its child elements (a repeated name collects its values in an array) and its own
// text ("#text"); an element with only text becomes a typed scalar.
namespace XMLToJSON {

// Elements nested deeper than this are refused, so the value stays within what the
// JSON writers accept.
inline constexpr int maximumDepth = 256;

struct Node
{
    QString name; // the qualified name as written; namespaces are not processed
    OrderedJSON::Members attributes;
    QList<std::shared_ptr<Node>> children;
    QString text; // character data and CDATA of this element alone
};

// Indented JSON (two spaces), or the reader's own message for a document that is not
// well-formed ("Not well-formed XML." when it has none).
std::expected<QString, PasteError> convert(const QString &text);

OrderedJSON jsonValue(const Node &node);
// true, false and JSON-looking numbers typed; anything else a string.
OrderedJSON scalarValue(const QString &text);

// A member named `key` is added, or turned into (or extended as) an array of values.
void addRepeatable(OrderedJSON::Members &members, const QString &key, OrderedJSON value);

} // namespace XMLToJSON

} // namespace WorkspaceFeature
