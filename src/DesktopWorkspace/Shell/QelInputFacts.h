#pragma once

#include <QString>
#include <QStringList>

namespace DesktopWorkspace {

// The short facts the status bar shows about the input text a page holds: its line count and
// its size in UTF-8 bytes ("3 lines", "1 KB"), and how many NUL bytes and other control
// characters it holds, which text views show as ⌧ ("1 NUL byte shown as ⌧"). None for a
// blank text.
QStringList qelInputFacts(const QString &text);

} // namespace DesktopWorkspace
