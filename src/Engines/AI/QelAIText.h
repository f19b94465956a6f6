#pragma once

#include <QStringView>

// Lengths of texts given to the model count user-perceived characters (extended grapheme
// clusters), so a cut never splits a letter from its marks or a CR from its LF.
namespace DesktopWorkspace::AIText {

// The first `count` characters; the whole text when it is no longer.
QStringView firstCharacters(QStringView text, qsizetype count);
// The last `count` characters; the whole text when it is no longer.
QStringView lastCharacters(QStringView text, qsizetype count);
// Whether the text has more than `count` characters, without counting all of a long one.
bool isLongerThan(QStringView text, qsizetype count);

} // namespace DesktopWorkspace::AIText
