#pragma once

#include "Engines/Text/QelTone.h"
#include "ScreenKit/QelHighlight.h"

#include <QList>
#include <QString>

namespace DesktopWorkspace {

// The colouring of the API document editor: a JSON document through the shared JSON colouring,
// anything else line by line as YAML keys, values and comments. Lighter than the DevOps
// tools' YAML colouring: values are not split into scalars and punctuation.
struct QelAPISpecHighlight
{
    static QList<QelHighlight> specHighlights(const QString &text);
    // One YAML line (without its line feed) as runs whose texts spell the line.
    static QList<QelToken> yamlLineTokens(QStringView line);
};

} // namespace DesktopWorkspace
