#pragma once

#include <QString>
#include <QStringView>

namespace WorkspaceFeature {

// Whitespace outside string literals dropped, without parsing: invalid JSON is minified
// all the same.
QString minifyJSONText(QStringView text);

// Whether minifying `source` gives exactly `other`, without building the minified text:
// a pretty-printed paste differs within its first few units.
bool minifiesTo(QStringView source, QStringView other);
bool minifiesToNothing(QStringView source);

} // namespace WorkspaceFeature
