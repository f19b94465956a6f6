#pragma once

#include <QStringView>

namespace DesktopWorkspace {

// Whether a key must be written in bracket form in path text: it holds a character other
// than an ASCII letter, digit, "_" or "$" (any non-ASCII character counts). The empty key and
// a key starting with a digit pass; callers that need an identifier check its first character.
bool keyNeedsQuoting(QStringView key);

} // namespace DesktopWorkspace
