#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <utility>

namespace CurlFeature {

// A word of a command with the UTF-16 range of the text it was written as.
struct CurlWord
{
    QString text;
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const CurlWord &) const = default;
};

// A pasted command split into words the way a POSIX shell splits one simple command:
// quotes, backslashes, $'...' escapes and line continuations, with nothing expanded. It
// never fails: an unclosed quote runs to the end. Every reader of a curl command (the curl
// tool, Home and the paste analysis) splits its words here.
namespace CurlWords {

QList<CurlWord> split(QStringView text);

// The unquoted text of a word's source, with the source range (relative to `source`)
// each of its UTF-16 units was written as: an escape's units span the whole escape.
struct Unquoted
{
    QString text;
    QList<std::pair<qsizetype, qsizetype>> sources; // one per unit of `text`
};
Unquoted unquote(QStringView source);

// A combining mark or joiner after a unit makes the two one character, so the unit is no
// longer the quote or backslash it looks like.
bool extendsCharacter(QChar c);

} // namespace CurlWords

} // namespace CurlFeature
