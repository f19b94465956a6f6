/*
 * Turns inline Markdown into plain text with a list of styled runs over it. The source is first
 * cut into delimiter tokens; then renderRange walks them and tryConstruct looks for the closing
 * token of each, recursing into the content with the added style or link. All output passes
 * through appendText, which joins neighbouring text of equal style into one run. A delimiter
 * without a partner stays in the text as written.
 */
#include "Engines/Inspection/MarkdownInline.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace WorkspaceFeature {

namespace {

// A run of one delimiter character ("*", "_", "~", "`") or a single bracket.
struct Token
{
    qsizetype position = 0;
    qsizetype length = 0;
    QChar character;
};

// Bounds the recursion between renderRange and tryConstruct; deeper delimiters are kept as literal
// text.
constexpr int kMaxNesting = 16;

class InlineParser
{
public:
    // The parser holds only a view, so the source must stay alive until result has returned.
    explicit InlineParser(QStringView source)
        : m_source(source)
    {
        tokenize();
    }

    // Meant for one call, since the output is not reset. The flush is needed to record the last
    // run, which is still pending when the walk ends.
    MarkdownInline result()
    {
        renderRange(0, m_source.size(), 0, MarkdownInline::Plain, QString(), 0);
        flush();
        return m_out;
    }

private:
    static bool isDelimiter(QChar c) { return c == u'*' || c == u'_' || c == u'~' || c == u'`'; }

    // Tokens are added in source order. Both binary searches below rely on that, as the token list
    // is sorted by position and each index list is ascending.
    void tokenize()
    {
        for (qsizetype i = 0; i < m_source.size(); ++i) {
            const QChar c = m_source[i];
            if (c == u'\\' && i + 1 < m_source.size() && m_source[i + 1].unicode() < 128
                && m_source[i + 1].isPunct()) {
                ++i; // an escaped character is never a delimiter
                continue;
            }
            if (isDelimiter(c)) {
                // A whole run is one token and is later matched only by a run of equal length, so
                // **a* stays literal.
                qsizetype length = 1;
                while (i + length < m_source.size() && m_source[i + length] == c)
                    ++length;
                addToken(Token{i, length, c});
                i += length - 1;
            } else if (c == u'[' || c == u']' || c == u'(' || c == u')') {
                addToken(Token{i, 1, c});
            }
        }
    }

    void addToken(const Token &token)
    {
        // Taken before the push, when the size is the index of the new token.
        const qsizetype index = qsizetype(m_tokens.size());
        m_tokens.push_back(token);
        m_byKind[kindKey(token.character, token.length)].push_back(index);
    }

    static quint32 kindKey(QChar c, qsizetype length)
    {
        // Character in the upper 16 bits, length in the lower: ** gives 0x002A0002. The cap keeps
        // a very long run from spilling into the character bits.
        return (quint32(c.unicode()) << 16) | quint32(qMin<qsizetype>(length, 0xFFFF));
    }

    // The first token after `after` of the same character and length, before `limit`.
    qsizetype nextMatching(qsizetype after, QChar c, qsizetype length, qsizetype limitPosition) const
    {
        // after and the result are token indices, while limitPosition is a position in the source.
        // The lookup by kind avoids scanning every later token for each delimiter that never
        // closes.
        const auto found = m_byKind.constFind(kindKey(c, length));
        if (found == m_byKind.cend())
            return -1;
        const std::vector<qsizetype> &indices = *found;
        const auto it = std::upper_bound(indices.begin(), indices.end(), after);
        // Only the nearest candidate needs checking: if it does not fit before the limit, the
        // later ones, further right, do not either.
        if (it == indices.end() || m_tokens[*it].position + m_tokens[*it].length > limitPosition)
            return -1;
        return *it;
    }

    qsizetype firstTokenAtOrAfter(qsizetype position) const
    {
        const auto it = std::lower_bound(m_tokens.begin(), m_tokens.end(), position,
                                         [](const Token &t, qsizetype p) { return t.position < p; });
        return qsizetype(it - m_tokens.begin());
    }

    void appendText(QStringView text, quint8 styles, const QString &link)
    {
        if (text.isEmpty())
            return;
        // The pending run must be closed before its style and link are overwritten, and before new
        // text is added, because flush computes the start from the current text size. a**b**c thus
        // yields three runs of length 1 at 0, 1 and 2.
        if (styles != m_pendingStyles || link != m_pendingLink)
            flush();
        m_pendingStyles = styles;
        m_pendingLink = link;
        m_out.text.append(text);
        m_pendingLength += text.size();
    }

    void flush()
    {
        if (m_pendingLength > 0) {
            m_out.runs.append(MarkdownInline::Run{m_out.text.size() - m_pendingLength, m_pendingLength,
                                                  m_pendingStyles, m_pendingLink});
        }
        m_pendingLength = 0;
    }

    // Plain text of [from, to) with backslash escapes resolved.
    void appendLiteral(qsizetype from, qsizetype to, quint8 styles, const QString &link)
    {
        QString text;
        for (qsizetype i = from; i < to; ++i) {
            // The same test as in tokenize, which made no token of the escaped character; here the
            // backslash is dropped, so \*a comes out as *a.
            if (m_source[i] == u'\\' && i + 1 < to && m_source[i + 1].unicode() < 128 && m_source[i + 1].isPunct())
                ++i;
            text.append(m_source[i]);
        }
        appendText(text, styles, link);
    }

    void renderRange(qsizetype from, qsizetype to, int depth, quint8 styles, const QString &link, int)
    {
        // cursor marks the start of the text not yet written. Tokens that open nothing are merely
        // passed and go out with the next literal piece. In a *b* c the construct writes "a " and
        // the styled b, returns 5, and the final call writes " c".
        qsizetype cursor = from;
        qsizetype t = firstTokenAtOrAfter(from);
        while (t < qsizetype(m_tokens.size()) && m_tokens[t].position < to) {
            const Token token = m_tokens[t];
            if (token.position + token.length > to)
                break;
            qsizetype consumedTo = -1;
            qsizetype nextToken = t + 1;
            if (depth < kMaxNesting)
                consumedTo = tryConstruct(t, to, depth, styles, link, cursor, nextToken);
            if (consumedTo >= 0) {
                cursor = consumedTo;
                t = nextToken;
                continue;
            }
            ++t;
        }
        appendLiteral(cursor, to, styles, link);
    }

    // Emits the construct opened by token t when it closes before `to`; returns the
    // position after it, or -1 when the token stays literal text.
    qsizetype tryConstruct(qsizetype t, qsizetype to, int depth, quint8 styles, const QString &link,
                           qsizetype cursor, qsizetype &nextToken)
    {
        // Every refusal must return before the first append: the caller keeps its cursor on -1 and
        // would write the same text twice.
        const Token &open = m_tokens[t];
        const qsizetype contentStart = open.position + open.length;
        if (open.character == u'`') {
            const qsizetype close = nextMatching(t, u'`', open.length, to);
            if (close < 0)
                return -1;
            appendLiteral(cursor, open.position, styles, link);
            // Code content is taken raw, backslashes included, and nextToken jumps over the
            // delimiters inside it.
            appendText(m_source.sliced(contentStart, m_tokens[close].position - contentStart),
                       styles | MarkdownInline::Code, link);
            nextToken = close + 1;
            return m_tokens[close].position + m_tokens[close].length;
        }
        if (open.character == u'[') {
            const qsizetype close = nextMatching(t, u']', 1, to);
            if (close < 0 || close + 1 >= qsizetype(m_tokens.size()))
                return -1;
            // The opening parenthesis must directly follow the bracket, otherwise the brackets are
            // plain text. In [docs](/a) the bracket is at 5, the parentheses are at 6 and 9, the
            // destination is /a and parsing goes on at 10.
            const Token &bracket = m_tokens[close];
            const Token &paren = m_tokens[close + 1];
            if (paren.character != u'(' || paren.position != bracket.position + 1)
                return -1;
            const qsizetype end = nextMatching(close + 1, u')', 1, to);
            if (end < 0)
                return -1;
            appendLiteral(cursor, open.position, styles, link);
            const QString destination =
                m_source.sliced(paren.position + 1, m_tokens[end].position - paren.position - 1).trimmed().toString();
            renderRange(contentStart, bracket.position, depth + 1, styles, destination, 0);
            nextToken = end + 1;
            return m_tokens[end].position + 1;
        }
        quint8 added = 0;
        if (open.character == u'~') {
            if (open.length != 2)
                return -1;
            added = MarkdownInline::Strikethrough;
        } else {
            if (open.length > 3)
                return -1;
            // "_" inside a word (snake_case) is no delimiter.
            if (open.character == u'_' && open.position > 0 && m_source[open.position - 1].isLetterOrNumber())
                return -1;
            // One character gives emphasis, two strong and three both.
            added = open.length == 1 ? quint8(MarkdownInline::Emphasis)
                  : open.length == 2 ? quint8(MarkdownInline::Strong)
                                     : quint8(MarkdownInline::Strong | MarkdownInline::Emphasis);
        }
        // The content may not start with white space.
        if (contentStart >= to || m_source[contentStart].isSpace())
            return -1;
        // Only the nearest equal run is tried as the closer. In *a *b* the first star finds the
        // one at 3, which follows a space, and stays literal; the star at 3 then opens the
        // emphasis around b.
        const qsizetype close = nextMatching(t, open.character, open.length, to);
        if (close < 0)
            return -1;
        const Token &closing = m_tokens[close];
        if (closing.position == contentStart || m_source[closing.position - 1].isSpace())
            return -1;
        appendLiteral(cursor, open.position, styles, link);
        // Styles add up on the way down, so emphasis inside strong text carries both.
        renderRange(contentStart, closing.position, depth + 1, styles | added, link, 0);
        nextToken = close + 1;
        return closing.position + closing.length;
    }

    QStringView m_source;
    std::vector<Token> m_tokens;
    // Token indices grouped by character and run length, filled along with m_tokens.
    QHash<quint32, std::vector<qsizetype>> m_byKind;
    MarkdownInline m_out;
    quint8 m_pendingStyles = MarkdownInline::Plain;
    QString m_pendingLink;
    // Length of the text at the end of m_out that no run covers yet; 0 means there is nothing to
    // flush.
    qsizetype m_pendingLength = 0;
};

} // namespace

MarkdownInline MarkdownInline::plain(const QString &text)
{
    MarkdownInline result;
    result.text = text;
    // Empty text gets no run at all, as in render, so runs are never empty.
    if (!text.isEmpty())
        result.runs.append(Run{0, text.size(), Plain, QString()});
    return result;
}

MarkdownInline MarkdownInline::render(QStringView markdown)
{
    return InlineParser(markdown).result();
}

} // namespace WorkspaceFeature
