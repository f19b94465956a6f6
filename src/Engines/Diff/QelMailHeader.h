#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// The header of a mail as git format-patch writes one: the "From:" and "Subject:" fields
// unfolded and their encoded words ("=?UTF-8?q?J=C3=BCrgen?=") read back into text, the way
// git mailinfo reads them for git am. Pure; any thread.
namespace QelMailHeader {

struct Commit
{
    QString author;  // "Name <address>", or the address alone
    QString subject; // without the "[PATCH …]" and "Re:" before it, blanks collapsed

    friend bool operator==(const Commit &, const Commit &) = default;
};

// The header at the text's start, after an optional mbox "From " line, up to the first
// empty line; none when it has neither field.
std::optional<Commit> commit(QStringView text);
// A field's value with each encoded word decoded and the blanks between two of them dropped;
// a word in a character set this system cannot read stays as written.
QString decodedWords(QStringView value);

} // namespace QelMailHeader

} // namespace DesktopWorkspace
