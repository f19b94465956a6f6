#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

namespace DesktopWorkspace {

// Character references of HTML, decoded by libxml2's HTML parser with the network and
// document types shut out. Pure; any thread.

// The distinct references of `html` (decimal, hexadecimal and named, each ending in ";"),
// in ascending order.
QStringList htmlEntityReferences(QStringView html);
// The row of one reference: the reference and its decoded text, or "unknown" where the
// parser gives nothing.
QStringList decodeHTMLEntity(QStringView entity);

} // namespace DesktopWorkspace
