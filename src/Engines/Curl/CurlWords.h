#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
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

// What bash would do to a command beyond splitting its words as split() does: the words
// it passes curl would then differ from these, so every reader refuses the command, each in
// its own words.
struct ShellFault
{
    enum class Kind {
        expansion,         // $NAME, ${...}, $1, $"..."
        substitution,      // $(...), $[...], `...`
        shellOperator,     // ; | & < > ( ) outside quotes
        comment,           // # starting a word
        unclosedQuote,
        incompleteEscape,  // a backslash that ends the text
        unsupportedEscape, // a $'...' escape read otherwise than bash reads it
        invalidHex,        // \x, \u or \U with no hexadecimal digit
    };
    Kind kind;
    qsizetype position = 0; // an unclosed quote's opening quote ($'...' at its $)
    QChar quote;            // the quote left open
};

// A pasted command split into words the way a POSIX shell splits one simple command:
// quotes, backslashes, $'...' escapes and line continuations, with nothing expanded. It
// never fails: an unclosed quote runs to the end. Every reader of a curl command (the curl
// tool, Home and the paste analysis) splits its words here, and checks them with shellFault().
namespace CurlWords {

QList<CurlWord> split(QStringView text);
std::optional<ShellFault> shellFault(QStringView text);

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

// A $'...' escape can give curl a byte that is no UTF-8 text ($'\xff'). A word holds such a
// byte, 0x80 to 0xFF, as the lone surrogate U+DC80 to U+DCFF (as Python's surrogateescape
// does), so that what curl sends can be told from the text é, which curl sends as C3 A9.
bool isByte(QStringView text, qsizetype at);
char byteAt(QStringView text, qsizetype at); // where isByte
bool holdsBytes(QStringView text);
// The bytes curl receives for a word: its text as UTF-8, each byte it holds as itself.
QByteArray bytes(QStringView text);
qsizetype byteCount(QStringView text); // bytes(text).size(), counted
// The text of `bytes`: UTF-8 where it reads so, every other byte held as above.
QString fromBytes(QByteArrayView bytes);

} // namespace CurlWords

} // namespace CurlFeature
