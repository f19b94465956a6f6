#pragma once

#include "DesktopWorkspace/Engines/QelJSON.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// One segment of a JSON Web Token (Base64URL or standard alphabet, padding optional)
// read as UTF-8 JSON. No value when any of the three steps fails.
std::optional<QelJSON> decodeBase64URLJSON(QStringView segment);

// Pretty-printed JSON (two-blank indent) whose lines after the first start with
// `blanks` blanks, so the text lines up where generated code inserts it.
QString indentedJSONText(const QelJSON &value, int blanks);

} // namespace DesktopWorkspace
