#pragma once

#include <QList>
#include <QStringView>

namespace NativeEditor {

// Appends `base` + i + 1 for every line feed at offset i of `text`: the starts of the lines
// that follow them. Only line feeds count; a carriage return stays at the end of its line.
void appendLineFeedStarts(QList<qsizetype>& starts, QStringView text, qsizetype base = 0);

} // namespace NativeEditor
