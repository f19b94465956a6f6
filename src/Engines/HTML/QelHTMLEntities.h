#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

namespace DesktopWorkspace {

// The character references an HTML text holds, for the markup inspector. Pure; any thread.

// The distinct references of `html` (decimal, hexadecimal and named, each ending in ";"),
// in ascending order.
QStringList htmlEntityReferences(QStringView html);
// The row of one reference: the reference and its text as HTML reads it (a name HTML does not
// have stays as written), or "unknown" for a text that declares entities or holds nothing.
QStringList decodeHTMLEntity(QStringView entity);

} // namespace DesktopWorkspace
