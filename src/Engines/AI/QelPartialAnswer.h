#pragma once

#include <QString>
#include <QStringView>

namespace DesktopWorkspace {

// The text of an answer that stopped before its end, as Markdown that reads as written so far:
// the construct the model was in the middle of writing on its last line goes (a heading, list
// or quote marker with no text yet, a fence being opened or closed, an emphasis or code mark
// with no partner), and a code block left open is closed. A text that ends soundly comes back
// as it is, less its trailing blank lines. Qt Core only.
QString settledPartialAnswer(QStringView text);

} // namespace DesktopWorkspace
