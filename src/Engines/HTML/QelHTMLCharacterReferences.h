#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace::QelHTMLCharacterReferences {

// The one reading of HTML's character references (&eacute; &#233; &#xE9;), for every tool that
// decodes them. Pure; any thread.

// The characters the named reference `name` (without "&" and ";") stands for; none for a name
// HTML does not have.
std::optional<QString> named(QStringView name);

// The reference that starts at `at` (an "&") as HTML reads it in text: a numeric one with or
// without its ";" (0, a surrogate or a number past U+10FFFF is U+FFFD, 0x80 to 0x9F are the
// Windows-1252 characters HTML maps them to), or the longest name of the list, which needs
// its ";" unless it is one of HTML 4's names ("&copy2" is "©2", "&hellip" stays as it is).
struct Reference
{
    qsizetype length = 0; // the units it takes in the text; 0 when none starts there
    QString characters;
};
Reference at(QStringView text, qsizetype at);

// The text with every character reference decoded as above, and how many there were.
struct Decoded
{
    QString text;
    int count = 0;
};
Decoded decode(QStringView text);

} // namespace DesktopWorkspace::QelHTMLCharacterReferences
