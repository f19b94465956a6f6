/*
 * Turns the failure of a JSON, YAML or XML document into an issue with a line, a column, a short
 * message and a full sentence. JSON is scanned leniently for wording, then read strictly for the
 * place. YAML is checked for tabs in its indentation, then the reader's message is mined for a
 * line. XML goes through a hand-written tag balance check first, and reaches libxml2 only when
 * that check finds nothing. The helpers in the unnamed namespace hold the scanners and the state
 * each one carries through a single call.
 */
#include "DesktopWorkspace/Tools/Formatter/QelFormatterIssue.h"

#include "Engines/Text/QelSourceError.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterText_p.h"

#include "HostPlatform/JsonErrorPlace.h"
#include "HostPlatform/Regex.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace DesktopWorkspace {

namespace {

using namespace QelFormatterText;

QString lineDetail(int line, const QString &message)
{
    return u"Line "_qs + QString::number(line) + u": "_qs + message;
}

QString quotedCharacter(QStringView character)
{
    return u"\u201c"_qs + character.toString() + u"\u201d"_qs;
}

// --- JSON ---------------------------------------------------------------------------

class JSONScanner
{
public:
    // The problem and the byte it was seen at.
    struct Stop
    {
        QelFormatterIssue issue;
        // A byte offset into the UTF-8 input, not a character count; forJSON compares it with the
        // strict reader's error offset.
        qsizetype offset = 0;
    };

    // Keeps a view, not a copy, so the bytes must outlive the scanner. One scanner serves one
    // pass: the offset and depth are not reset.
    explicit JSONScanner(QByteArrayView bytes) : m_bytes(bytes) {}

    // Whether the text holds nothing but blanks (and a byte order mark).
    bool blank()
    {
        // The mark is three bytes long. Stepping over it here is what lets scan() start at the
        // first real character, since scan() goes on from the offset this method leaves.
        if (m_bytes.startsWith("\xEF\xBB\xBF"))
            m_offset = 3;
        skipSpace();
        return atEnd();
    }

    // After blank(), when it is not.
    std::optional<Stop> scan()
    {
        try {
            // Exactly one value may stand at the top level. In `1 2` the value ends after the 1,
            // and the 2 is then reported as unexpected after the JSON value.
            value();
            skipSpace();
            if (!atEnd())
                fail(u"unexpected "_qs + quotedCharacter(characterAt(m_offset)) + u" after the JSON value"_qs, m_offset);
        } catch (const Stop &stop) {
            // fail() throws from whatever depth the recursion has reached, and this is the one
            // place that catches it, so the methods between need no error returns.
            return stop;
        }
        return std::nullopt;
    }

private:
    // value() and container() call each other, so this bounds the recursion on the call stack. 256
    // nested containers are accepted and the 257th fails.
    static constexpr int depthLimit = 256;

    // Uses >= and not ==, because the escape step in string() can carry the offset one past the
    // end.
    bool atEnd() const { return m_offset >= m_bytes.size(); }
    // Must not be called at the end of the input; the callers test atEnd() first.
    char peek() const { return m_bytes[m_offset]; }

    void skipSpace()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_offset;
    }

    QString characterAt(qsizetype offset) const
    {
        // The lead byte gives the length of the UTF-8 sequence: 0xE2 means three bytes, so a curly
        // quote is shown whole. The length is capped at the bytes left, so a sequence cut off by
        // the end of the input does not slice past it.
        const auto lead = static_cast<unsigned char>(m_bytes[offset]);
        const qsizetype length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        return QString::fromUtf8(m_bytes.sliced(offset, std::min(length, m_bytes.size() - offset)));
    }

    QString context(qsizetype from, qsizetype to) const
    {
        // Quotes the source just before a missing mark. Anything longer than 30 UTF-16 units is
        // cut there and given an ellipsis, so a large nested value does not fill the message.
        const QString text = QString::fromUtf8(m_bytes.sliced(from, to - from));
        return text.size() > 30 ? text.first(30) + u'\u2026' : text;
    }

    [[noreturn]] void fail(const QString &message, qsizetype offset, const QString &after = {}) const
    {
        // Line and column are counted from the start of the text only when a problem is found, so
        // the scan itself tracks nothing but the offset.
        int line = 1;
        int column = 1;
        for (qsizetype i = 0; i < offset; ++i) {
            const auto byte = static_cast<unsigned char>(m_bytes[i]);
            if (byte == '\n') {
                ++line;
                column = 1;
            } else if ((byte & 0xC0) != 0x80) {
                ++column;
            }
        }
        QString detail = lineDetail(line, message);
        // Only the detail gains the "after" part; the message stays short. The default argument is
        // a null string, which is what marks it as absent.
        if (!after.isNull())
            detail += u" after "_qs + after;
        throw Stop{{line, column, message, detail}, offset};
    }

    void value()
    {
        // Leaves the offset just past the value with no blanks skipped after it; container()
        // relies on that to place a missing comma directly behind the value.
        skipSpace();
        if (atEnd())
            fail(QStringLiteral("unexpected end of input"), m_offset);
        const char c = peek();
        if (c == '"') {
            string();
        } else if (c == '\'') {
            fail(QStringLiteral("strings need double quotes"), m_offset);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            // Takes any run of digits, dots, signs and exponent letters without checking its form,
            // so `1.2.3` passes here. The strict reader judges the form of numbers.
            ++m_offset;
            while (!atEnd() && ((peek() >= '0' && peek() <= '9') || peek() == '.' || peek() == 'e' || peek() == 'E'
                                || peek() == '+' || peek() == '-'))
                ++m_offset;
        } else if (c == '[') {
            container(']');
        } else if (c == '{') {
            container('}');
        } else {
            // Compares only the start of the rest. With `truex` the word is accepted and the
            // caller then finds the x and reports it as unexpected.
            for (const char *word : {"true", "false", "null"}) {
                if (m_bytes.sliced(m_offset).startsWith(word)) {
                    m_offset += qsizetype(strlen(word));
                    return;
                }
            }
            fail(u"unexpected "_qs + quotedCharacter(characterAt(m_offset)), m_offset);
        }
    }

    void string()
    {
        // Starts on the opening quote and returns just past the closing one. The start is kept
        // because an unterminated string is reported where it opens, not at the line break or end
        // of input where the scan gave up.
        const qsizetype open = m_offset++;
        while (!atEnd()) {
            const char c = peek();
            if (c == '\\') {
                // Skips the backslash together with the byte behind it, so `\"` does not end the
                // string. Whether the escape is a valid one is not checked.
                m_offset += 2;
                continue;
            }
            if (c == '\n')
                break;
            ++m_offset;
            if (c == '"')
                return;
        }
        fail(QStringLiteral("unterminated string"), open);
    }

    static bool canStartValue(char c)
    {
        // Tells a forgotten comma from a stray character. The single quote is included, so `[1
        // 'a']` is reported as a missing comma.
        return c == '"' || c == '-' || c == '[' || c == '{' || c == '\'' || c == 'f' || c == 'n' || c == 't'
            || (c >= '0' && c <= '9');
    }

    void container(char close)
    {
        // One loop serves both kinds of container; the closing character alone decides whether
        // keys and colons are expected. On entry the offset is on the opening bracket, and on
        // return it is just past the closing one.
        const bool object = close == '}';
        const QString closeText = quotedCharacter(QString(QLatin1Char(close)));
        if (++m_depth > depthLimit)
            fail(u"nesting is deeper than "_qs + QString::number(depthLimit) + u" levels"_qs, m_offset);
        ++m_offset;
        skipSpace();
        // An empty container has to be settled before the loop, where an object demands a key and
        // an array a value.
        if (!atEnd() && peek() == close) {
            ++m_offset;
            // Each normal return gives its level back, so siblings do not add up to depth. After a
            // throw the count no longer matters, because the scan is over.
            --m_depth;
            return;
        }
        while (true) {
            skipSpace();
            if (object) {
                if (atEnd())
                    fail(u"missing "_qs + closeText, m_offset);
                if (peek() == '\'')
                    fail(QStringLiteral("keys need double quotes"), m_offset);
                if (peek() != '"')
                    fail(QStringLiteral("expected a key in double quotes"), m_offset);
                const qsizetype keyStart = m_offset;
                string();
                const qsizetype keyEnd = m_offset;
                skipSpace();
                // The place is the end of the key rather than the next character. `{"a" 1}` gives
                // column 5, and the detail ends in `after "a"`.
                if (atEnd() || peek() != ':')
                    fail(u"missing "_qs + quotedCharacter(u":"), keyEnd, context(keyStart, keyEnd));
                ++m_offset;
            }
            skipSpace();
            // Catches `{"a":}` before value() sees the brace and words it as an unexpected
            // character.
            if (object && !atEnd() && peek() == close)
                fail(QStringLiteral("missing value"), m_offset);
            skipSpace();
            const qsizetype valueStart = m_offset;
            value();
            const qsizetype valueEnd = m_offset;
            skipSpace();
            if (atEnd())
                fail(u"missing "_qs + closeText, m_offset);
            const char c = peek();
            if (c == ',') {
                // The comma's own offset is kept so that a trailing one is pointed at directly:
                // `[1,]` is reported at column 3, not at the bracket.
                const qsizetype comma = m_offset++;
                skipSpace();
                if (!atEnd() && peek() == close)
                    fail(u"trailing "_qs + quotedCharacter(u","), comma);
                continue;
            }
            if (c == close) {
                ++m_offset;
                --m_depth;
                return;
            }
            // In `[1 2]` the 2 could begin a value, so the problem is a missing comma after 1,
            // placed at column 3. In `[1 ;]` the semicolon could not, so it is reported as
            // unexpected.
            if (canStartValue(c))
                fail(u"missing "_qs + quotedCharacter(u","), valueEnd, context(valueStart, valueEnd));
            fail(u"unexpected "_qs + quotedCharacter(characterAt(m_offset)), m_offset);
        }
    }

    QByteArrayView m_bytes;
    qsizetype m_offset = 0;
    int m_depth = 0;
};

// --- YAML -----------------------------------------------------------------------------

QStringView withoutFinalCR(QStringView line)
{
    return line.endsWith(u'\r') ? line.chopped(1) : line;
}

// --- XML ------------------------------------------------------------------------------

struct Open
{
    QString name;
    // The line of the start tag, kept because an unclosed element is reported by where it was
    // opened.
    int line = 0;
};

// What the libxml2 callbacks below gather during one parse. They reach it through the parser
// context's `_private` pointer, so it must live until the parse has returned.
struct XMLTracker
{
    // Elements started and not yet ended, innermost last.
    std::vector<Open> stack;
    // The parser's first error: later ones follow from it.
    bool failed = false;
    int code = 0;
    int line = 0;
    int column = 0;
    bool entityReference = false;
    QString name; // the name the error is about, where it has one (a repeated attribute)
};

// Installed as the SAX2 start-element handler in place of the default one. The user pointer is the
// parser context itself, which gives both the tracker and the current line. The prefix is joined
// to the name so that it reads as in the source.
void trackStart(void *user, const xmlChar *local, const xmlChar *prefix, const xmlChar *, int, const xmlChar **, int,
                int, const xmlChar **)
{
    auto *context = static_cast<xmlParserCtxtPtr>(user);
    auto *tracker = static_cast<XMLTracker *>(context->_private);
    QString name = QString::fromUtf8(reinterpret_cast<const char *>(local));
    if (prefix)
        name = QString::fromUtf8(reinterpret_cast<const char *>(prefix)) + u':' + name;
    tracker->stack.push_back({name, xmlSAX2GetLineNumber(context)});
}

void trackEnd(void *user, const xmlChar *local, const xmlChar *prefix, const xmlChar *)
{
    auto *context = static_cast<xmlParserCtxtPtr>(user);
    auto *tracker = static_cast<XMLTracker *>(context->_private);
    QString name = QString::fromUtf8(reinterpret_cast<const char *>(local));
    if (prefix)
        name = QString::fromUtf8(reinterpret_cast<const char *>(prefix)) + u':' + name;
    // Pops only on a matching name, so an end tag that pairs with nothing cannot remove an element
    // that is still open.
    if (!tracker->stack.empty() && tracker->stack.back().name == name)
        tracker->stack.pop_back();
}

void recordFirstError(void *user, xmlErrorPtr error)
{
    auto *context = static_cast<xmlParserCtxtPtr>(user);
    auto *tracker = static_cast<XMLTracker *>(context->_private);
    // Warnings are below XML_ERR_ERROR and must not take the single slot for the first error.
    if (!error || error->level < XML_ERR_ERROR || tracker->failed)
        return;
    tracker->failed = true;
    tracker->code = error->code;
    tracker->line = error->line;
    // For parser errors libxml2 puts the column in `int2`.
    tracker->column = error->int2;
    // The code for a required name is shared by several constructs, so the message text is
    // searched to pick out the case of an entity reference.
    tracker->entityReference = error->message && strstr(error->message, "EntityRef");
    if (error->str1)
        tracker->name = QString::fromUtf8(error->str1);
}

// Maps offsets to lines and columns by a table built once, so each lookup is a binary search
// rather than another walk through the text.
struct LineStarts
{
    explicit LineStarts(QStringView text)
    {
        starts.push_back(0);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\n')
                starts.push_back(i + 1);
        }
    }
    std::pair<int, int> at(qsizetype offset) const
    {
        const auto next = std::upper_bound(starts.begin(), starts.end(), offset);
        const qsizetype index = (next - starts.begin()) - 1;
        return {int(index + 1), int(offset - starts[index] + 1)};
    }
    std::vector<qsizetype> starts;
};

bool isNameStart(QChar c)
{
    // Only ASCII letters and the underscore begin a name here. A "<" followed by anything else is
    // passed over by the balance check, as in `a < 3`, and left to libxml2.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isNameCharacter(QChar c)
{
    // The colon counts as part of the name, so prefixed tags are paired with their prefix.
    if (c == u':' || c == u'.' || c == u'-' || c == u'_')
        return true;
    if (c.isLetterOrNumber() || c.isMark())
        return true;
    return c.category() == QChar::Punctuation_Connector;
}

// Finds the ">" that ends a tag or a declaration: pieces are single characters other than
// ">" and quotes, or whole quoted runs. Every scan records where each of its piece
// boundaries leads, so a later scan that reaches one of them stops there, and the text is
// walked about once in all however many "<" lead nowhere.
class TagEnds
{
public:
    explicit TagEnds(QStringView text) : m_text(text) {}

    // The offset of the closing ">", or -1 when there is none.
    qsizetype from(qsizetype start)
    {
        // One slot more than the text has characters, because a scan can stand at the very end and
        // record that position too.
        if (m_memo.empty())
            m_memo.assign(size_t(m_text.size()) + 1, unknown);
        m_visited.clear();
        qsizetype at = start;
        qsizetype result = -1;
        while (true) {
            // Where a scan ends depends only on the position it stands at, so an answer recorded
            // by an earlier scan holds for this one as well.
            if (m_memo[size_t(at)] != unknown) {
                result = m_memo[size_t(at)] == failed ? -1 : m_memo[size_t(at)] - 1;
                break;
            }
            m_visited.push_back(at);
            if (at >= m_text.size())
                break;
            const QChar c = m_text[at];
            if (c == u'>') {
                result = at;
                break;
            }
            if (c == u'"' || c == u'\'') {
                // A quoted run is one piece, so a ">" inside it does not count. In `<a b=">">` a
                // scan from offset 2 jumps from the quote at 5 to 8 and returns 8.
                const qsizetype close = m_text.indexOf(c, at + 1);
                if (close < 0)
                    break;
                at = close + 1;
            } else {
                ++at;
            }
        }
        // Stored one higher than the offset, because 0 already means unknown: an end at offset 8
        // is stored as 9, and a scan without an end as -1.
        const qint64 stored = result < 0 ? failed : result + 1;
        for (qsizetype visited : m_visited)
            m_memo[size_t(visited)] = stored;
        return result;
    }

private:
    static constexpr qint64 unknown = 0;
    static constexpr qint64 failed = -1;
    QStringView m_text;
    std::vector<qint64> m_memo;
    std::vector<qsizetype> m_visited;
};

// The offset just past the first `terminator` at or after `from`, or -1; remembers a miss so
// no later search for the same terminator walks the rest of the text again.
struct TerminatorSearch
{
    QStringView text;
    QStringView terminator;
    // -1 until a search fails; afterwards the earliest offset known to have no terminator behind
    // it.
    qsizetype missFrom = -1;

    qsizetype after(qsizetype from)
    {
        // A miss from one offset rules out every later one, but an earlier offset still needs its
        // own search.
        if (missFrom >= 0 && from >= missFrom)
            return -1;
        const qsizetype found = text.indexOf(terminator, from);
        if (found < 0) {
            missFrom = from;
            return -1;
        }
        return found + terminator.size();
    }
};

} // namespace

QString QelFormatterIssue::capitalized(const QString &text)
{
    // first(1) and sliced(1) need at least one character.
    if (text.isEmpty())
        return text;
    return text.first(1).toUpper() + text.sliced(1);
}

QString QelFormatterIssue::locationTitle(const QelFormatterIssue &issue)
{
    if (!issue.line)
        return capitalized(issue.message);
    QString title = u"Line "_qs + QString::number(*issue.line);
    if (issue.column)
        title += u", column "_qs + QString::number(*issue.column);
    return title;
}

std::optional<QelFormatterIssue> QelFormatterIssue::forJSON(QByteArrayView utf8)
{
    // blank() must come before scan(), since it sets the offset from which the scan starts. Blank
    // input is not an issue and gives none.
    JSONScanner scanner(utf8);
    if (scanner.blank())
        return std::nullopt;
    // The scan words the problem; the place is the strict reader's, the one the paste analysis
    // shows, so both screens name the same line and column. The scan, lenient, sees a problem
    // no later than the reader unless it missed the reader's (a number's form, an escape): the
    // reader's own words go with its place then.
    const std::optional<JSONScanner::Stop> scanned = scanner.scan();
    const auto read = HostPlatform::JsonSerialization::validate(utf8, HostPlatform::JsonReadingOption::fragmentsAllowed);
    // When the reader accepts the text, a complaint of the scan still stands, for example about
    // nesting beyond the scan's own limit.
    if (read)
        return scanned ? std::optional(scanned->issue) : std::nullopt;
    const HostPlatform::JsonError &error = read.error();
    const auto [line, column] = HostPlatform::JsonErrorPlace::of(error, utf8);
    QelFormatterIssue issue;
    // In `[01]` the scan sees nothing wrong, so the strict reader's reason is used. When the scan
    // stopped at or before the reader's offset, its more specific wording wins.
    if (scanned && scanned->offset <= error.offset) {
        issue = scanned->issue;
        // The detail already carries the scan's own line, so the part up to the first ": " is
        // replaced with the reader's line. An "after" part at the end is kept.
        issue.detail = lineDetail(int(line), issue.detail.sliced(issue.detail.indexOf(u": ") + 2));
    } else {
        const QString &reason = error.reason;
        issue.message = reason.isEmpty() ? reason : reason.first(1).toLower() + reason.sliced(1);
        issue.detail = lineDetail(int(line), issue.message);
    }
    issue.line = int(line);
    issue.column = int(column);
    return issue;
}

std::optional<QelFormatterIssue> QelFormatterIssue::yamlTabIssue(const QList<QStringView> &lines)
{
    // Counts every line, including those skipped below, so the number is the real one in the
    // document.
    int number = 0;
    for (QStringView line : lines) {
        ++number;
        // A CRLF line's final CR is its line break, not content.
        line = withoutFinalCR(line);
        qsizetype indent = 0;
        while (indent < line.size() && (line[indent] == u' ' || line[indent] == u'\t'))
            ++indent;
        // Looks for the tab only in the leading run of spaces and tabs: two spaces and a tab
        // before a key give column 3, while a tab further along the line is accepted.
        const qsizetype tab = line.first(indent).indexOf(u'\t');
        if (tab < 0 || trimmedBlanks(line).isEmpty())
            continue;
        const QString message = QStringLiteral("tabs can\u2019t be used for indentation");
        return QelFormatterIssue{number, int(tab + 1), message, lineDetail(number, message)};
    }
    return std::nullopt;
}

QelFormatterIssue QelFormatterIssue::forYAML(const QString &readerMessage, QStringView text)
{
    // Places the failure by the first method that works: a tab in the indentation, whatever the
    // reader said, then an exact place in the message, then a quoted fragment, then a line number.
    // The lines are views into `text`.
    const QList<QStringView> lines = text.split(u'\n');
    if (auto tab = yamlTabIssue(lines))
        return *tab;

    // A reader that names the exact place: the line and column, without the place in the words.
    if (const auto place = QelSourceError::fromReaderMessage(readerMessage)) {
        static const HostPlatform::Regex at(u"\\s*at position \\d+ \\(line \\d+ column \\d+\\)");
        // The place is cut from the words because lineDetail() puts the line in front again.
        QString message = at.replaceAll(readerMessage, u"");
        if (!message.isEmpty())
            message = message.first(1).toLower() + message.sliced(1);
        return {place->line, place->column, message, lineDetail(place->line, message)};
    }

    std::optional<int> line;
    static const HostPlatform::Regex quoted(u"\"([^\"]+)\"");
    // The first double-quoted piece of the message is taken as a fragment of the source, and the
    // first line that contains it gives the place. An earlier line with the same fragment
    // therefore wins.
    if (const auto match = quoted.firstMatch(readerMessage)) {
        const QStringView inner = trimmedBlanks(match->captured(readerMessage, 1));
        if (!inner.isEmpty()) {
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (lines[i].contains(inner)) {
                    line = int(i + 1);
                    break;
                }
            }
        }
    }
    static const HostPlatform::Regex numbered(u"Line (\\d+)");
    if (!line) {
        if (const auto match = numbered.firstMatch(readerMessage)) {
            bool ok = false;
            qint64 n = match->captured(readerMessage, 1).toLongLong(&ok);
            // A number too large to convert falls back to the first content line.
            if (!ok)
                n = 1;
            qint64 content = 0;
            for (qsizetype i = 0; i < lines.size() && n >= 1; ++i) {
                const QStringView trimmed = trimmedBlanks(lines[i]);
                if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
                    continue;
                if (++content == n) {
                    line = int(i + 1);
                    break;
                }
            }
        }
    }

    static const HostPlatform::Regex prefix(u"^Line \\d+:\\s*");
    // The reader's own prefix goes, since its number may differ from the line worked out above.
    QString message = prefix.replaceAll(readerMessage, u"");
    if (!message.isEmpty())
        message = message.first(1).toLower() + message.sliced(1);
    if (!line)
        return {std::nullopt, std::nullopt, message, capitalized(message)};
    // The line came from an index into `lines`, so it is in range here. The column is that of the
    // first character after the leading spaces.
    const QStringView physical = lines[*line - 1];
    int spaces = 0;
    while (spaces < physical.size() && physical[spaces] == u' ')
        ++spaces;
    return {line, spaces + 1, message, lineDetail(*line, message)};
}

std::optional<QelFormatterIssue> QelFormatterIssue::xmlTagBalanceIssue(QStringView text)
{
    const LineStarts starts(text);
    TagEnds tagEnds(text);
    TerminatorSearch comment{text, u"-->"};
    TerminatorSearch cdata{text, u"]]>"};
    TerminatorSearch instruction{text, u"?>"};
    std::vector<Open> stack;

    // Each "<" is tried in turn as a comment, a CDATA section, an instruction, a declaration and
    // then a tag. Whatever is recognised is jumped over whole, so a "<" inside it is not taken for
    // a tag.
    qsizetype at = text.indexOf(u'<');
    while (at >= 0) {
        const QStringView rest = text.sliced(at);
        qsizetype end = -1;
        if (rest.startsWith(u"<!--"))
            end = comment.after(at + 4);
        if (end < 0 && rest.startsWith(u"<![CDATA["))
            end = cdata.after(at + 9);
        if (end < 0 && rest.startsWith(u"<?"))
            end = instruction.after(at + 2);
        if (end < 0 && rest.startsWith(u"<!")) {
            const qsizetype close = tagEnds.from(at + 2);
            if (close >= 0)
                end = close + 1;
        }
        if (end >= 0) {
            at = text.indexOf(u'<', end);
            continue;
        }
        // A start or end tag.
        const bool closing = rest.size() > 1 && rest[1] == u'/';
        const qsizetype nameStart = at + 1 + (closing ? 1 : 0);
        if (nameStart >= text.size() || !isNameStart(text[nameStart])) {
            // Not a tag after all; the scan moves on by one character, to the next "<", rather
            // than giving up on the text.
            at = text.indexOf(u'<', at + 1);
            continue;
        }
        qsizetype nameEnd = nameStart + 1;
        while (nameEnd < text.size() && isNameCharacter(text[nameEnd]))
            ++nameEnd;
        const qsizetype close = tagEnds.from(nameEnd);
        if (close < 0) {
            at = text.indexOf(u'<', at + 1);
            continue;
        }
        // In `<a/>` the slash sits right before the ">", so the element opens and closes at once
        // and is not pushed.
        const bool empty = close - 1 >= nameEnd && text[close - 1] == u'/';
        const QString name = text.sliced(nameStart, nameEnd - nameStart).toString();
        const auto [line, column] = starts.at(at);
        if (!closing) {
            if (!empty)
                stack.push_back({name, line});
        } else if (stack.empty()) {
            const QString message = u"</"_qs + name + u"> has no opening tag"_qs;
            return QelFormatterIssue{line, column, message, lineDetail(line, message)};
        } else if (stack.back().name != name) {
            // The innermost open element is blamed, not the end tag: in `<a><b></a>` the report is
            // that `<b>` is not closed.
            const Open &top = stack.back();
            return QelFormatterIssue{top.line, column, u"<"_qs + top.name + u"> is not closed"_qs,
                                     u"Close the <"_qs + top.name + u"> tag on line "_qs + QString::number(top.line) + u'.'};
        } else {
            stack.pop_back();
        }
        at = text.indexOf(u'<', close + 1);
    }
    // Every end tag had its partner, so anything left was opened and never closed; the innermost
    // is reported.
    if (stack.empty())
        return std::nullopt;
    const Open &top = stack.back();
    return QelFormatterIssue{top.line, starts.at(text.size()).second, u"<"_qs + top.name + u"> is not closed"_qs,
                             u"Close the <"_qs + top.name + u"> tag on line "_qs + QString::number(top.line) + u'.'};
}

QelFormatterIssue QelFormatterIssue::forXML(QStringView text)
{
    // Runs first because it can name the element that was left open. The text is taken to have
    // failed already: this method returns an issue even if libxml2 reports no error.
    if (auto balance = xmlTagBalanceIssue(text))
        return *balance;

    // The bytes are UTF-8 whatever encoding the XML declaration names, which is why the parser is
    // told below to ignore that declaration.
    const QByteArray utf8 = text.toUtf8();
    // Handled here because libxml2 makes no parser context for an empty buffer, which would end in
    // the vaguer message below.
    if (utf8.isEmpty()) {
        const QString message = QStringLiteral("the document is empty");
        return {1, 1, message, lineDetail(1, message)};
    }
    XMLTracker tracker;
    xmlParserCtxtPtr context =
        xmlCreateMemoryParserCtxt(utf8.constData(), int(std::min<qsizetype>(utf8.size(), INT_MAX)));
    if (!context)
        return {std::nullopt, std::nullopt, QStringLiteral("the XML is not well-formed"),
                QStringLiteral("The XML is not well-formed")};
    // Nothing from the network, no DTD and no entity substituted.
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_IGNORE_ENC | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
    // The tracker and the handlers must be in place before xmlParseDocument(), which calls them as
    // it goes.
    context->_private = &tracker;
    context->sax->startElementNs = &trackStart;
    context->sax->endElementNs = &trackEnd;
    context->sax->serror = &recordFirstError;
    xmlParseDocument(context);
    const int code = tracker.code;
    int errorLine = tracker.line;
    int errorColumn = tracker.column;
    // Without a recorded position, the point where the parser stopped is used. It has to be read
    // before the context is freed.
    if (errorLine <= 0 && context->input)
        errorLine = context->input->line;
    if (errorColumn <= 0 && context->input)
        errorColumn = context->input->col;
    // xmlFreeParserCtxt() does not free the document, so that is released separately and first,
    // while the context still holds the pointer.
    if (context->myDoc)
        xmlFreeDoc(context->myDoc);
    xmlFreeParserCtxt(context);

    const std::optional<int> line = errorLine > 0 ? std::optional<int>(errorLine) : std::nullopt;
    const std::optional<int> column = errorColumn >= 1 ? std::optional<int>(errorColumn) : std::nullopt;
    QString message;
    // libxml2 reports content after the root element as the document's end (5), and a
    // premature end inside a tag as an unfinished tag (77); an "&" without a name comes as
    // a name required in an entity reference.
    if (tracker.entityReference && code == XML_ERR_NAME_REQUIRED)
        message = QStringLiteral("an \u201c&\u201d needs to be written as &amp;");
    // A message chosen above turns the code into -1, so the switch leaves it alone.
    switch (message.isEmpty() ? code : -1) {
    case -1:
        break;
    case XML_ERR_DOCUMENT_START:
    case XML_ERR_DOCUMENT_END:
    case XML_ERR_EXTRA_CONTENT:
        message = QStringLiteral("content after the root element");
        break;
    case XML_ERR_DOCUMENT_EMPTY:
        message = QStringLiteral("the document is empty");
        break;
    case XML_ERR_TAG_NOT_FINISHED:
    case XML_ERR_TAG_NAME_MISMATCH:
    case XML_ERR_NOT_WELL_BALANCED:
        // The elements still on the stack show what was open when the parse ended; the innermost
        // gives the name and the line.
        if (!tracker.stack.empty()) {
            const Open &top = tracker.stack.back();
            return {top.line, column, u"<"_qs + top.name + u"> is not closed"_qs,
                    u"Close the <"_qs + top.name + u"> tag on line "_qs + QString::number(top.line) + u'.'};
        }
        message = QStringLiteral("the XML is not well-formed");
        break;
    case XML_ERR_ENTITYREF_NO_NAME:
    case XML_ERR_ENTITYREF_SEMICOL_MISSING:
    case XML_ERR_ENTITY_LOOP:
        message = QStringLiteral("an \u201c&\u201d needs to be written as &amp;");
        break;
    case XML_ERR_ATTRIBUTE_NOT_STARTED:
    case XML_ERR_ATTRIBUTE_NOT_FINISHED:
        message = QStringLiteral("an attribute value needs quotes");
        break;
    case XML_ERR_ATTRIBUTE_REDEFINED:
        message = tracker.name.isEmpty() ? QStringLiteral("an attribute appears twice in one tag")
                                         : u"the attribute \u201c"_qs + tracker.name + u"\u201d appears twice in one tag"_qs;
        break;
    case XML_ERR_LT_REQUIRED:
        message = QStringLiteral("expected \u201c<\u201d");
        break;
    case XML_ERR_GT_REQUIRED:
        message = QStringLiteral("expected \u201c>\u201d");
        break;
    default:
        // Also reached when no error was recorded, since the code is then 0.
        message = QStringLiteral("the XML is not well-formed");
        break;
    }
    return {line, column, message, line ? lineDetail(*line, message) : capitalized(message)};
}

} // namespace DesktopWorkspace
