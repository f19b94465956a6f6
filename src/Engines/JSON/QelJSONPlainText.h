#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QString>
#include <QStringView>

namespace DesktopWorkspace {

// A value as a script engine's string conversion writes it: strings as they are, numbers in
// the shared number form, "true", "false" and "null", arrays as their elements joined with
// "," (null elements empty) and objects as "[object Object]". Never fails.
QString jsonPlainText(const QelJSON &value);

// A value as one text field holds it (a cell, an attribute, a variable): strings as they are,
// numbers as written, "true" and "false", null empty, arrays and objects as compact JSON.
QString jsonFieldText(const QelJSON &value);

// Whether the whole text is one JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJSONNumber(QStringView text);

} // namespace DesktopWorkspace
