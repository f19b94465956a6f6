#pragma once

#include <QList>
#include <QStringView>

namespace NativeEditor {

// What a coloured run of code is.
enum class TokenRole {
    key,          // a JSON object key; the first JWT segment
    string,       // any other double-quoted string
    keyword,      // true, false, null
    number,       // a JSON number; the second JWT segment
    thirdSegment, // the third JWT segment
    shellBase,    // the base of shell text; the word --data
    command,      // curl
    method,       // an HTTP method word
    payload,      // single-quoted text right after "--data "
    quoted,       // other single-quoted text
};

struct TokenRun {
    qsizetype start = 0; // UTF-16 offset into the whole text
    qsizetype length = 0;
    TokenRole role = TokenRole::key;
    friend bool operator==(const TokenRun&, const TokenRun&) = default;
};

// The token rules of the code views, on UTF-16 text and free of any view. The two patterns are
// compiled once per process and shared by every caller and thread.
namespace SyntaxTokens {

// JSON-style tokens (strings, keys, numbers, keywords) of text[from, to), in text order. A
// string is a key when the first character after it, over white space and line breaks anywhere
// in `text`, is a colon. The ends of the range must fall on line boundaries or the text's ends.
// Under a cancelled ambient task it throws HostPlatform::Cancelled.
QList<TokenRun> json(QStringView text, qsizetype from, qsizetype to);
// The first three dot-separated segments of the whole text (empty segments kept).
QList<TokenRun> jwt(QStringView text);
// The words and quoted runs of a curl command in text[from, to), in text order; the word --data
// comes back as shellBase.
QList<TokenRun> shell(QStringView text, qsizetype from, qsizetype to);

} // namespace SyntaxTokens

} // namespace NativeEditor
