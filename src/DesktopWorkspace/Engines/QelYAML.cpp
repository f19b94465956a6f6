/*
 * Reads YAML text into QelJSON values. BlockReader works line by line on mappings, sequences and
 * block scalars, and hands what stands on one line to inlineValue. That reads scalars itself and
 * gives flow collections that are not plain JSON to FlowReader, which comes back to inlineValue
 * for its scalars and keys. Offsets into the text first read travel along as origins, so that a
 * failure can name its place. Failures are thrown as YAMLFailure and become error results in the
 * two QelYAML methods at the end, where text with anchors is also sent to another parser.
 */
#include "DesktopWorkspace/Engines/QelYAML.h"

#include "DesktopWorkspace/Engines/QelJSONUnicode_p.h"
#include "DesktopWorkspace/Engines/QelNumberText_p.h"
#include "HostPlatform/NestingLimit.h"
#include "HostPlatform/Regex.h"
#include "OpenAPIFeature/Engine/YAMLParser.h"
#include "OpenAPIFeature/Engine/YAMLText.h"

#include <QHash>
#include <QTextBoundaryFinder>

namespace DesktopWorkspace {

namespace {

using HostPlatform::Regex;
using HostPlatform::RegexMatch;

// Thrown from any depth of the readers and caught in QelYAML::parse and QelYAML::inlineValue. A
// new entry point into these readers needs the same catch, or the exception reaches its caller.
struct YAMLFailure
{
    QString message;
    qsizetype offset = -1; // in the text read, where that is known
};

[[noreturn]] void fail(const QString &message, qsizetype offset = -1)
{
    throw YAMLFailure{message, offset};
}

// The message with the place it names as the editor shows it: the offset, line and
// column (from 1) in UTF-16 units.
QString locatedMessage(const YAMLFailure &failure, QStringView text)
{
    if (failure.offset < 0)
        return failure.message;
    const qsizetype offset = std::min(failure.offset, text.size());
    const QStringView before = text.first(offset);
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    return failure.message
        + u" at position %1 (line %2 column %3)"_qs.arg(offset).arg(before.count(u'\n') + 1).arg(offset - lineStart + 1);
}

constexpr int maximumBlockDepth = 64;
constexpr int maximumFlowDepth = 256;

bool isSpaceOrBreak(QChar c)
{
    return c.isSpace() || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

qsizetype leadingBlanks(QStringView text)
{
    // Must count the same characters that trimmed() drops at the front: callers add this count to
    // an origin to get the place of the trimmed text.
    qsizetype n = 0;
    while (n < text.size() && isSpaceOrBreak(text[n]))
        ++n;
    return n;
}

QString trimmed(QStringView text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && isSpaceOrBreak(text[start]))
        ++start;
    while (end > start && isSpaceOrBreak(text[end - 1]))
        --end;
    return text.sliced(start, end - start).toString();
}

// The first 30 UTF-16 units between double quotes; the whole text when the cut would
// split a surrogate pair.
QString quotedExcerpt(const QString &text)
{
    QString cut = text;
    if (text.size() > 30) {
        if (text.at(29).isHighSurrogate() && text.at(30).isLowSurrogate())
            cut = text;
        else
            cut = text.left(30);
    }
    return u'"' + cut + u'"';
}

// Members keyed by their canonical form, so a repeated key replaces its value in place.
class MemberList
{
public:
    void set(const QString &key, QelJSON value)
    {
        // ASCII text is already in normal form C, so the conversion is skipped for it. An é
        // written as one code point and one written as e with a combining accent give the same key
        // here.
        const QString canonical = QelUnicode::isAscii(key)
            ? key
            : key.normalized(QString::NormalizationForm_C);
        const auto found = m_index.constFind(canonical);
        if (found != m_index.cend()) {
            // The last value wins, but the member keeps its first position and the first spelling
            // of its key.
            m_members[*found].value = std::move(value);
            return;
        }
        m_index.insert(canonical, m_members.size());
        m_members.append(QelJSON::Member{key, std::move(value)});
    }
    // Moves the members out while the index keeps its entries, so this has to be the last call on
    // a list.
    QelJSON object() { return QelJSON(QelJSON::orderMembers(std::move(m_members))); }

private:
    QelJSON::Object m_members;
    QHash<QString, qsizetype> m_index;
};

// `origin`: where the text starts in the text read, for the place of a failure.
QelJSON inlineValue(const QString &text, qsizetype origin);

// The flow reader works on user-perceived characters.
class FlowReader
{
public:
    // Splits the text into characters once. The entries of m_chars are views into m_text, the
    // reader's own copy, so m_text must stay unchanged as long as the reader is used.
    FlowReader(const QString &text, qsizetype origin)
        : m_text(text)
        , m_origin(origin)
    {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype previous = 0;
        while (finder.toNextBoundary() != -1) {
            const qsizetype position = finder.position();
            if (position > previous)
                m_chars.append(QStringView(m_text).sliced(previous, position - previous));
            previous = position;
        }
    }

    // Reads one value and leaves the position just after it. A plain scalar runs to the next comma
    // or closing bracket and may hold spaces and colons: [a: b] holds the one text "a: b". An
    // entry with nothing in it becomes null, so [x, , y] has three items.
    QelJSON readValue()
    {
        skipWhitespace();
        if (atEnd())
            fail(QStringLiteral("A flow collection ends too early"));
        if (is(u"["))
            return readCollection(u']');
        if (is(u"{"))
            return readCollection(u'}');
        const qsizetype start = offset();
        if (is(u"\"") || is(u"'"))
            return inlineValue(readQuotedToken(), start);
        QString collected;
        while (!atEnd() && !is(u",") && !is(u"]") && !is(u"}"))
            collected += m_chars[m_position++];
        return inlineValue(collected, start);
    }

    // For use after the outermost collection has closed: readValue stops there and does not look
    // at what follows.
    void expectOnlyWhitespace()
    {
        skipWhitespace();
        if (!atEnd())
            fail(QStringLiteral("Unexpected text after a flow collection"));
    }

private:
    bool atEnd() const { return m_position >= m_chars.size(); }
    // Where the current character starts in the text read.
    qsizetype offset() const
    {
        // m_position counts characters, which can be several UTF-16 units long, so the offset is
        // taken from the distance between the view and the start of m_text.
        return m_origin + (atEnd() ? m_text.size() : m_chars[m_position].data() - m_text.constData());
    }
    // Compares the whole character, so a bracket that carries a combining mark does not match. It
    // is false at the end, which lets callers test without asking atEnd() first.
    bool is(QStringView c) const { return !atEnd() && m_chars[m_position] == c; }
    bool isWhitespaceAt(qsizetype i) const
    {
        return i < m_chars.size() && isSpaceOrBreak(m_chars[i].front());
    }
    void skipWhitespace()
    {
        while (isWhitespaceAt(m_position))
            ++m_position;
    }

    // Finds the end of a quoted scalar and returns it as written, quotes and escapes included;
    // inlineValue decodes it afterwards. The position must be on the opening quote.
    QString readQuotedToken()
    {
        const QStringView quote = m_chars[m_position++];
        QString token = quote.toString();
        for (;;) {
            if (atEnd())
                fail(QStringLiteral("Unterminated quoted string"), offset());
            const QStringView c = m_chars[m_position++];
            token += c;
            // The character after a backslash is copied unseen, so that \" does not end the token.
            // In single quotes a backslash is ordinary text and a doubled quote stands for one
            // quote, as in 'it''s'.
            if (quote == u"\"" && c == u"\\") {
                if (!atEnd())
                    token += m_chars[m_position++];
                continue;
            }
            if (quote == u"'" && c == u"'" && is(u"'")) {
                token += m_chars[m_position++];
                continue;
            }
            if (c == quote)
                return token;
        }
    }

    // Reads from the opening bracket, which must be the current character, through the matching
    // closing one. The depth is lowered only on that normal way out; a failure abandons the whole
    // reader, so it need not be restored.
    QelJSON readCollection(QChar close)
    {
        if (++m_depth > maximumFlowDepth)
            fail(HostPlatform::nestingRefusal(maximumFlowDepth));
        ++m_position;
        const bool sequence = close == u']';
        const QString closeText(close);
        QelJSON::Array items;
        MemberList members;
        for (;;) {
            skipWhitespace();
            if (atEnd())
                fail(u"Missing "_qs + close);
            // Tested before an entry is read, which covers both an empty collection and a comma
            // before the closing bracket: [x, ] has one item.
            if (is(closeText)) {
                ++m_position;
                --m_depth;
                return sequence ? QelJSON(std::move(items)) : members.object();
            }
            if (sequence) {
                items.append(readValue());
            } else {
                QString keyText;
                const qsizetype keyStart = offset();
                if (is(u"\"") || is(u"'")) {
                    keyText = readQuotedToken();
                } else {
                    while (!atEnd() && !is(u",") && !is(u"]") && !is(u"}")) {
                        // A colon ends the key only before white space, a comma, a closing brace
                        // or the end of the text. So {a:1, b: 2} has the key "a:1" with null and
                        // the key "b" with 2.
                        if (is(u":")) {
                            const qsizetype next = m_position + 1;
                            if (next >= m_chars.size() || isWhitespaceAt(next)
                                || m_chars[next] == u"," || m_chars[next] == u"}")
                                break;
                        }
                        keyText += m_chars[m_position++];
                    }
                }
                // Keys go through inlineValue as well, which decodes quoted ones. A key that reads
                // as something other than text, such as 1 or true, is stored as its JSON text.
                const QelJSON keyValue = inlineValue(keyText, keyStart);
                const QString key = keyValue.isString() ? keyValue.toString() : keyValue.toJSONText();
                skipWhitespace();
                QelJSON value;
                if (is(u":")) {
                    ++m_position;
                    skipWhitespace();
                    // Value stays null for a key without a colon, as in {a}, and for one with
                    // nothing after the colon, as in {a: , b: 1}.
                    if (!(atEnd() || is(u",") || is(u"}")))
                        value = readValue();
                }
                members.set(key, std::move(value));
            }
            skipWhitespace();
            if (is(u",")) {
                ++m_position;
                continue;
            }
            // The bracket is not consumed here; the top of the loop closes the collection in one
            // place.
            if (is(closeText))
                continue;
            fail(u"Expected , or "_qs + close + u" in a flow collection"_qs);
        }
    }

    QString m_text;
    qsizetype m_origin = 0;
    QList<QStringView> m_chars;
    qsizetype m_position = 0;
    int m_depth = 0;
};

// The first user-perceived character: a quote or bracket followed by a combining mark
// is not a quote or bracket.
QStringView firstCharacter(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return QStringView(text).first(end < 0 ? text.size() : end);
}

// Inline values nest through flow collections; each level is a real collection, but
// the guard keeps any path of recursion bounded.
thread_local int inlineDepth = 0;

QelJSON inlineValue(const QString &input, qsizetype origin)
{
    // Restores the count on every way out, exceptions included. The count belongs to the thread
    // and outlives a failed read, so a missed decrement would shrink the limit for later texts.
    struct DepthGuard
    {
        DepthGuard()
        {
            if (++inlineDepth > 2 * maximumFlowDepth) {
                // A constructor that throws gets no destructor call, so the increment is taken
                // back by hand.
                --inlineDepth;
                fail(HostPlatform::nestingRefusal(maximumFlowDepth));
            }
        }
        ~DepthGuard() { --inlineDepth; }
    } guard;
    const QString text = trimmed(input);
    // Keeps the origin in step with the trimmed text: for input with two leading blanks and origin
    // 3, the text starts at 5.
    origin += leadingBlanks(input);
    // Only these spellings are null. Others, such as Null, go on and end up as text, just as TRUE
    // and yes do further down.
    if (text.isEmpty() || text == u"~" || text == u"null")
        return QelJSON();
    const QStringView first = firstCharacter(text);
    if (first == u"\"" || first == u"'") {
        const auto scalar = OpenAPIFeature::YAMLText::readQuotedScalar(text);
        if (!scalar)
            fail(scalar.error().message, origin + scalar.error().offset);
        // The scalar has to fill the whole text: 'a' b is refused rather than cut after the
        // closing quote.
        if (scalar->length != text.size())
            fail(QStringLiteral("Unexpected text after a quoted scalar"), origin + scalar->length);
        return QelJSON(scalar->value);
    }
    if (first == u"[" || first == u"{") {
        // Text that is valid JSON is taken as such; the rest, for instance [a, b] with unquoted
        // words, goes to the flow reader.
        if (auto value = QelJSON::parse(text))
            return *value;
        FlowReader reader(text, origin);
        QelJSON value = reader.readValue();
        reader.expectOnlyWhitespace();
        return value;
    }
    if (text == u"true" || text == u"True")
        return QelJSON(true);
    if (text == u"false" || text == u"False")
        return QelJSON(false);
    // Only ASCII digits make a number; digits of other scripts stay text.
    static const Regex number(uR"(^-?[0-9]+(\.[0-9]+)?$)");
    if (number.matchesWhole(text)) {
        // A JSON token (no leading zero) is kept as written: 1.50 and a long ID go on as they stand.
        const qsizetype digits = text.startsWith(u'-') ? 1 : 0;
        // A leading zero is no JSON number, so the token can't be kept. "007" becomes the double 7
        // and "-012" becomes -12, while "0", "-0" and "0.5" pass on as tokens because no digit
        // follows their zero.
        if (text.size() > digits + 1 && text.at(digits) == u'0' && text.at(digits + 1).isDigit())
            return QelJSON(QelNumberText::decimalToDouble(text));
        // The pattern admits only ASCII, so Latin-1 loses nothing. The bytes need a name because
        // the view passed on points into them.
        const QByteArray token = text.toLatin1();
        return QelJSON::fromNumberToken(QLatin1StringView(token));
    }
    return QelJSON(text);
}

// A line with content, as the block reader sees it. The indent is kept apart from the trimmed
// text, and readSequence may overwrite both when an item starts a nested block on its dash line.
struct Line
{
    int indent = 0;
    QString text;
    int row = 0;
    qsizetype start = 0; // of the text in the text read
};

bool isDashItem(const QString &text)
{
    // The dash must stand alone or be followed by a space, so -5 and --- are not items.
    return text == u"-" || text.startsWith(u"- ");
}

struct MappingKey
{
    QString key;
    qsizetype valueStart = 0; // in the line's text
};

// The key of a "key: value" text and where its value starts; none when the text is no
// such pair. `origin` is where the text starts in the text read.
std::optional<MappingKey> mappingKey(const QString &text, qsizetype origin)
{
    // A broken quoted scalar throws here instead of giving none, even where readSequence only asks
    // whether an item is a mapping.
    if (text.startsWith(u'"') || text.startsWith(u'\'')) {
        const auto scalar = OpenAPIFeature::YAMLText::readQuotedScalar(text);
        if (!scalar)
            fail(scalar.error().message, origin + scalar.error().offset);
        qsizetype colon = scalar->length;
        while (colon < text.size() && (text[colon] == u' ' || text[colon] == u'\t'))
            ++colon;
        // After the closing quote, blanks may come before the colon, but the colon needs white
        // space or the end after it: "a":1 is no pair. In "a" : b the colon is at 4 and the value
        // starts at 6.
        if (colon == text.size() || text[colon] != u':' || (colon + 1 < text.size() && !isSpaceOrBreak(text[colon + 1])))
            return std::nullopt;
        return MappingKey{scalar->value, colon + 1 + leadingBlanks(QStringView(text).sliced(colon + 1))};
    }
    // The first colon that ends the text or comes before white space ends a plain key.
    static const Regex plainKey(uR"(^(.+?):(?:\s+(.*))?$)");
    const auto match = plainKey.firstMatch(text);
    if (!match || match->whole.start != 0 || match->whole.end != text.size())
        return std::nullopt;
    // The pattern's value part is missing for a text like "key:". The start is then the text's
    // end, so slicing from it gives an empty rest.
    const RegexMatch::Range value = match->groups.value(1);
    return MappingKey{match->captured(text, 1).toString(), value.isValid() ? value.start : text.size()};
}

// Keeps the text twice: m_raw has every row, m_lines only those with content. Structure is read
// from m_lines through one forward cursor; block scalars go back to m_raw, since blank rows and
// rows starting with # belong to their text.
class BlockReader
{
public:
    explicit BlockReader(QStringView text)
    {
        const auto pieces = text.split(u'\n');
        m_raw.reserve(pieces.size());
        static const Regex commentLine(uR"(^\s*#)");
        qsizetype pieceStart = 0;
        for (qsizetype row = 0; row < pieces.size(); ++row) {
            QStringView piece = pieces[row];
            const qsizetype start = pieceStart;
            // Counts the row's break, and is taken before the carriage return is cut, so that
            // starts stay true to the text read. In "a: 1\r\n  b" the second row begins at 6 and
            // its content at 8.
            pieceStart += piece.size() + 1;
            if (piece.endsWith(u'\r'))
                piece.chop(1);
            m_raw.append(piece.toString());
            const QString content = trimmed(piece);
            if (content.isEmpty() || commentLine.containsMatch(piece))
                continue;
            // Only spaces count as indentation. A tab ends the count, though it is trimmed from
            // the content.
            int indent = 0;
            while (indent < piece.size() && piece[indent] == u' ')
                ++indent;
            m_lines.append(Line{indent, content, int(row), start + leadingBlanks(piece)});
        }
    }

    // None for a text of only blanks and comments. The first content line sets the indentation of
    // the root, which need not be 0.
    std::optional<QelJSON> read()
    {
        if (m_lines.isEmpty())
            return std::nullopt;
        QelJSON value = readBlock(m_lines.first().indent);
        // Blocks stop at a line they can't own and leave it to their caller. One left over here
        // fits no open block, like the second line of "a: 1\n  b: 2".
        if (m_cursor < m_lines.size())
            fail(u"Unexpected indentation near "_qs + quotedExcerpt(m_lines[m_cursor].text));
        return value;
    }

private:
    // Points into m_lines at the cursor's line, which readSequence may overwrite, so what is
    // needed later must be copied first.
    const Line *current() const { return m_cursor < m_lines.size() ? &m_lines[m_cursor] : nullptr; }

    // Reads the block that starts at the cursor; its first line decides between sequence and
    // mapping. The cursor ends on the first line that is not part of it.
    QelJSON readBlock(int indent)
    {
        if (++m_depth > maximumBlockDepth)
            fail(HostPlatform::nestingRefusal(maximumBlockDepth));
        const Line *line = current();
        QelJSON value = (line && isDashItem(line->text)) ? readSequence(indent) : readMapping(indent);
        --m_depth;
        return value;
    }

    static bool isBlockScalarHeader(const QString &text)
    {
        // The sign for the line breaks at the end may stand before or after the digit: |2- and |-2
        // both pass.
        static const Regex header(uR"(^[|>][+-]?[1-9]?[+-]?$)");
        return header.matchesWhole(text);
    }

    QelJSON readMapping(int indent)
    {
        MemberList members;
        while (const Line *line = current()) {
            if (line->indent != indent || isDashItem(line->text))
                break;
            const QString text = line->text;
            const int row = line->row;
            const qsizetype start = line->start;
            const auto key = mappingKey(text, start);
            if (!key)
                fail(u"Line %1: cannot parse "_qs.arg(row + 1) + quotedExcerpt(text));
            // The key's line is passed before its value is read, since nested blocks and block
            // scalars start from the line after it.
            ++m_cursor;
            const QString rest = OpenAPIFeature::YAMLText::stripComment(QStringView(text).sliced(key->valueStart)).toString();
            QelJSON value;
            if (isBlockScalarHeader(rest)) {
                value = blockScalar(rest, row, indent);
            } else if (!rest.isEmpty()) {
                value = inlineValue(rest, start + key->valueStart);
            } else if (const Line *next = current(); next && next->indent > indent) {
                value = readBlock(next->indent);
            } else if (next && next->indent == indent && isDashItem(next->text)) {
                // A sequence may stand at the key's own indentation: in "a:\n- 1\nb: 2" the items
                // belong to a, and the sequence ends at b because that line has no dash. With none
                // of these cases the value stays null.
                value = readBlock(indent);
            }
            members.set(key->key, std::move(value));
        }
        return members.object();
    }

    QelJSON readSequence(int indent)
    {
        QelJSON::Array items;
        while (const Line *line = current()) {
            if (line->indent != indent || !isDashItem(line->text))
                break;
            const int row = line->row;
            // For "-   a" starting at 10 this is 10 + 1 + 3 = 14, the place of the a.
            const qsizetype restStart = line->start + 1 + leadingBlanks(QStringView(line->text).sliced(1));
            const QString rest = OpenAPIFeature::YAMLText::stripComment(trimmed(QStringView(line->text).sliced(1))).toString();
            // The column of what follows the dash: two for "- a", four for "-   a".
            int column = 1;
            // With an indent of 2, "- b: 1" gives column 4, so a following "c: 2" indented by four
            // spaces joins the same mapping.
            while (column < line->text.size() && line->text[column] == u' ')
                ++column;
            column += indent;
            // The order matters: a nested dash is tested before a mapping, since "- a: 1" would
            // also pass as a key "- a". Flow collections are kept from the key test because {a: 1}
            // would match it too.
            if (isBlockScalarHeader(rest)) {
                ++m_cursor;
                items.append(blockScalar(rest, row, indent));
            } else if (isDashItem(rest)) {
                // A sequence that begins on the dash line (`- - a`, as the writer puts
                // nested sequences) continues in that column, like a mapping does.
                m_lines[m_cursor] = Line{column, rest, row, restStart};
                items.append(readBlock(column));
            } else if (!rest.isEmpty() && !rest.startsWith(u'[') && !rest.startsWith(u'{')
                       && mappingKey(rest, restStart)) {
                // A mapping that begins on the dash line continues in that column.
                m_lines[m_cursor] = Line{column, rest, row, restStart};
                items.append(readBlock(column));
            } else if (!rest.isEmpty()) {
                ++m_cursor;
                items.append(inlineValue(rest, restStart));
            } else {
                // A bare dash takes a deeper block below it, or is null. Unlike after a key, a
                // dash at the same indentation is the next item here.
                ++m_cursor;
                const Line *next = current();
                items.append(next && next->indent > indent ? readBlock(next->indent) : QelJSON());
            }
        }
        return QelJSON(std::move(items));
    }

    static int leadingSpaces(const QString &text)
    {
        int n = 0;
        while (n < text.size() && text.at(n) == u' ')
            ++n;
        return n;
    }

    // Expects the cursor past the header's line and moves it past the scalar's rows. The rows come
    // from m_raw, starting after the header's.
    QelJSON blockScalar(const QString &header, int headerRow, int parentIndent)
    {
        const bool folded = header.startsWith(u'>');
        enum { Clip, Strip, Keep } chomping = Clip;
        if (header.contains(u'-'))
            chomping = Strip;
        else if (header.contains(u'+'))
            chomping = Keep;
        std::optional<int> indicator;
        for (QChar c : header) {
            if (c.isDigit()) {
                indicator = c.digitValue();
                break;
            }
        }

        QStringList collected;
        qsizetype endRow = m_raw.size();
        for (qsizetype row = headerRow + 1; row < m_raw.size(); ++row) {
            const QString &raw = m_raw[row];
            if (trimmed(raw).isEmpty()) {
                collected.append(QString());
                continue;
            }
            // The first row with content that is no deeper than the parent ends the scalar. Blank
            // rows don't end it, however few spaces they have.
            if (leadingSpaces(raw) <= parentIndent) {
                endRow = row;
                break;
            }
            collected.append(raw);
        }
        // Rows taken into the scalar may also be in m_lines; without this skip they would be read
        // again as keys or items.
        while (m_cursor < m_lines.size() && m_lines[m_cursor].row < endRow)
            ++m_cursor;

        int contentIndent = parentIndent + 1;
        if (indicator) {
            // An indicator counts from the parent: 2 under a parent at 2 means four columns.
            // Without one, the first row with content sets the indentation.
            contentIndent = parentIndent + *indicator;
        } else {
            for (const QString &line : std::as_const(collected)) {
                if (!line.isEmpty()) {
                    contentIndent = leadingSpaces(line);
                    break;
                }
            }
        }
        // Removes at most the spaces a row has. With a content indentation of 4, a row with six
        // spaces keeps two and a row with three loses just those.
        for (QString &line : collected)
            line.remove(0, std::min(leadingSpaces(line), contentIndent));
        // Blank rows at the end are taken off before joining, so that the chomping alone decides
        // how the text ends. Clip adds one break, and only if there is a row with content; Strip
        // adds none.
        int trailing = 0;
        while (!collected.isEmpty() && collected.last().isEmpty()) {
            collected.removeLast();
            ++trailing;
        }
        QString text = folded ? foldLines(collected) : collected.join(u'\n');
        const bool anyLine = !collected.isEmpty();
        if (chomping == Clip && anyLine)
            text += u'\n';
        else if (chomping == Keep)
            text += QString(trailing + (anyLine ? 1 : 0), u'\n');
        return QelJSON(text);
    }

    // Joins rows with a space, or with one break for each blank row between them: a, b, blank, c
    // gives "a b\nc". Next to a row that starts with a space or tab the row's own break is kept as
    // well, so a, " b", c gives "a\n b\nc".
    static QString foldLines(const QStringList &lines)
    {
        QString out;
        int blank = 0;
        bool first = true;
        bool previousMore = false;
        for (const QString &line : lines) {
            if (line.isEmpty()) {
                ++blank;
                continue;
            }
            const bool more = line.startsWith(u' ') || line.startsWith(u'\t');
            if (first) {
                out += QString(blank, u'\n');
                first = false;
            } else if (blank == 0) {
                out += (more || previousMore) ? u'\n' : u' ';
            } else {
                out += QString(blank + ((more || previousMore) ? 1 : 0), u'\n');
            }
            out += line;
            previousMore = more;
            blank = 0;
        }
        return out;
    }

    QStringList m_raw;
    QList<Line> m_lines;
    qsizetype m_cursor = 0;
    int m_depth = 0;
};

} // namespace

namespace {

// Whether a value or a key of the text is an anchor, an alias or a merge key, which this
// reader would take for plain text or refuse.
bool usesAnchors(QStringView text)
{
    // Looks at the bare text and not at its structure, so a value such as *word* or a block
    // scalar's row that starts like an alias counts too. A & or * followed by a space does not.
    static const Regex marks(uR"((?m)(?:^|[:\-]\s|^\s*<<\s*:)\s*[&*][^\s,\[\]{}]|^\s*<<\s*:)");
    return marks.containsMatch(text);
}

// Copies the other parser's tree, calling itself for items and member values. Members are appended
// in their order, without the merging of equal keys that MemberList does.
QelJSON fromDocumentValue(const HostPlatform::JsonValue &value)
{
    switch (value.type()) {
    case HostPlatform::JsonValue::Type::null: return QelJSON();
    case HostPlatform::JsonValue::Type::boolean: return value.toBool();
    case HostPlatform::JsonValue::Type::integer: return value.toInteger();
    case HostPlatform::JsonValue::Type::real: return value.toDouble();
    case HostPlatform::JsonValue::Type::string: return value.toString();
    case HostPlatform::JsonValue::Type::array: {
        QelJSON::Array items;
        items.reserve(value.toArray().size());
        for (const HostPlatform::JsonValue &item : value.toArray())
            items.append(fromDocumentValue(item));
        return items;
    }
    case HostPlatform::JsonValue::Type::object: break;
    }
    QelJSON::Object members;
    members.reserve(value.toObject().size());
    for (const HostPlatform::JsonMember &member : value.toObject())
        members.append({QelJSON::Key(member.key), fromDocumentValue(member.value)});
    return members;
}

} // namespace

// Gives a value, none for a text without content, or a failure. The other parser's message goes
// out as it is; only failures of the readers here get a position added.
std::expected<std::optional<QelJSON>, QelYAML::Failure> QelYAML::parse(QStringView text)
{
    // Anchors, aliases and merge keys are read by the system's other YAML reader, which
    // knows them, rather than refused or kept as text here.
    if (usesAnchors(text)) {
        auto document = OpenAPIFeature::YAMLParser::parseDocuments(text);
        if (!document)
            return std::unexpected(Failure{document.error().message});
        return fromDocumentValue(*document);
    }
    try {
        return BlockReader(text).read();
    } catch (const YAMLFailure &failure) {
        return std::unexpected(Failure{locatedMessage(failure, text)});
    }
}

std::expected<QelJSON, QelYAML::Failure> QelYAML::inlineValue(QStringView text)
{
    try {
        // The qualified name reaches the free function, which this method's own name hides. The
        // origin is 0 because the text is itself the text read.
        return DesktopWorkspace::inlineValue(text.toString(), 0);
    } catch (const YAMLFailure &failure) {
        return std::unexpected(Failure{locatedMessage(failure, text)});
    }
}

} // namespace DesktopWorkspace
