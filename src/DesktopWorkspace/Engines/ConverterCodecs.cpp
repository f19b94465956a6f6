/*
 * Converts between JSON values and three text forms: delimited tables, URL query strings and PHP
 * array literals. Reading a table rests on one field walker that hands views of the input to
 * callbacks; long input is cut at record ends and its pieces are read on several threads, then
 * joined in order. Query names are split into bracket paths, gathered in a tree of nodes, and the
 * finished tree is turned into arrays or objects. Writing runs the other way, flattening nested
 * values into columns, name=value pairs or indented lines. The functions keep no state between
 * calls, but the table code polls the calling thread's cancellation token, so a cancelled read or
 * write ends in an exception.
 */
#include "DesktopWorkspace/Engines/ConverterCodecs.h"

#include "DesktopWorkspace/Engines/QelXML.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/NestingLimit.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QThread>

#include <atomic>
#include <thread>

#include <charconv>
#include <cmath>

#include <vector>

namespace DesktopWorkspace::ConverterCodecs {

namespace {

// The codecs read user-perceived characters; a quote, comma or blank followed by a
// combining mark, a joiner or a variation selector is one character with it, and so
// no longer the ASCII character. Line feeds and tabs are never extended.
bool extendsPrevious(QStringView text, qsizetype index)
{
    // The end of the text extends nothing, so callers may pass the index after the last character
    // without a check of their own.
    if (index >= text.size())
        return false;
    const char16_t unit = text[index].unicode();
    // No combining character lies below U+0300, so ASCII and Latin text leaves here without a
    // category lookup.
    if (unit < 0x300)
        return false;
    if (unit == 0x200D || (unit >= 0xFE00 && unit <= 0xFE0F))
        return true;
    // A lone surrogate stays as it is; its category is no mark, so it counts as a character of its
    // own.
    char32_t scalar = unit;
    if (QChar::isHighSurrogate(unit) && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        scalar = QChar::surrogateToUcs4(unit, text[index + 1].unicode());
    // Skin-tone modifiers and tag characters are not in the mark categories, so the category test
    // below would miss them.
    if ((scalar >= 0x1F3FB && scalar <= 0x1F3FF) || (scalar >= 0xE0020 && scalar <= 0xE007F)
        || (scalar >= 0xE0100 && scalar <= 0xE01EF))
        return true;
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

// Tells whether the unit at `index` really is the given delimiter. The index must lie inside the
// text. A quote followed by U+0301, for example, is data and neither opens nor closes a field.
bool isPlain(QStringView text, qsizetype index, char16_t unit)
{
    return text[index] == unit && (unit == u'\n' || unit == u'\t' || !extendsPrevious(text, index + 1));
}

// The pattern ^-?(0|[1-9]\d{0,15})(\.\d+)?([eE][+-]?\d+)?$, checked by hand.
bool looksNumeric(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto digit = [&](qsizetype at) { return at < n && text[at] >= u'0' && text[at] <= u'9'; };
    if (i < n && text[i] == u'-')
        ++i;
    if (!digit(i))
        return false;
    // A leading zero must stand alone before the point or exponent: in "007" the scan stops after
    // the first 0 and the final length test fails, so such codes keep their zeros as text.
    if (text[i] == u'0') {
        ++i;
    } else {
        const qsizetype start = i;
        while (digit(i))
            ++i;
        // Sixteen digits pass and seventeen do not, so a long identifier remains text with all its
        // digits.
        if (i - start > 16)
            return false;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    return i == n;
}

// Cells are written as XML text values are: flags and numbers as JSON writes them, null
// empty, containers as compact JSON.
QString cellText(const QelJSON &value)
{
    return QelXML::textValue(value);
}

void appendQuotedCell(const QString &cell, QChar separator, QString &out)
{
    // Blanks at either end force quotes, and so do separators, quotes and line ends inside. An
    // empty cell is written as nothing at all. With a comma as separator, a"b becomes "a""b" and
    // a,b becomes "a,b".
    bool quote = !cell.isEmpty() && (cell.front() == u' ' || cell.back() == u' ');
    for (qsizetype i = 0; !quote && i < cell.size(); ++i) {
        const QChar c = cell[i];
        quote = c == separator || c == u'"' || c == u'\n' || c == u'\r';
    }
    if (!quote) {
        out += cell;
        return;
    }
    out += u'"';
    for (QChar c : cell) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

// Column names of the header: trimmed, blanks numbered by position, repeats suffixed
// with the next free number. Each name resumes where its last repeat stopped, which
// gives the same names as counting from 2 every time.
QList<QelJSON::Key> headerKeys(const QStringList &header)
{
    QSet<QString> taken;
    QHash<QString, int> nextSuffix;
    QList<QelJSON::Key> keys;
    keys.reserve(header.size());
    for (qsizetype i = 0; i < header.size(); ++i) {
        QString name = HostPlatform::Text::trimmedSpacesAndTabs(header[i]).toString();
        // Positions count from 1, so a blank third heading becomes column3. This happens before
        // the repeat test, so a made-up name can still collide and get a suffix.
        if (name.isEmpty())
            name = QStringLiteral("column") + QString::number(i + 1);
        if (taken.contains(name)) {
            // The headings a, a_2, a become a, a_2, a_3: the second a starts at suffix 2, finds
            // a_2 taken and moves on. Names already made unique are in `taken` too, which keeps
            // the keys of a row distinct.
            int &suffix = nextSuffix[name];
            // The hash creates a missing entry as 0, which marks the first repeat of this name.
            if (suffix == 0)
                suffix = 2;
            QString candidate;
            do {
                candidate = name + u'_' + QString::number(suffix++);
            } while (taken.contains(candidate));
            name = candidate;
        }
        taken.insert(name);
        keys.append(QelJSON::Key(name));
    }
    return keys;
}

// A node with a value is a leaf; one without is a container. `keys` holds the order of first
// appearance, which the hash would lose, and `children` maps each key to an index in the tree's
// node list.
struct QueryNode
{
    std::optional<QString> value;
    QStringList keys;
    QHash<QString, int> children;
};

// Nodes refer to each other by index, because adding a node can move the whole vector and would
// leave pointers or references dangling.
class QueryTree
{
public:
    // Node 0 is the root, and both inserting and converting start from it.
    QueryTree() { m_nodes.emplace_back(); }

    void insert(const QStringList &path, const QString &value)
    {
        int node = 0;
        for (qsizetype position = 0; position < path.size(); ++position) {
            const bool last = position + 1 == path.size();
            // An empty segment takes the count of keys so far, so a[]=x&a[]=y fills keys 0 and 1
            // under a.
            const QString key = path[position].isEmpty() ? QString::number(m_nodes[node].keys.size()) : path[position];
            const auto existing = m_nodes[node].children.constFind(key);
            if (existing != m_nodes[node].children.cend()) {
                const int child = *existing;
                if (!last) {
                    node = child;
                    continue;
                }
                // A repeated name collects its values in a list. For a=1&a=2 the leaf is replaced
                // by a new container holding 1 and 2 under keys 0 and 1; a third a=3 then finds a
                // container and is attached under key 2.
                if (m_nodes[child].value) {
                    const int pair = add({});
                    // The old value is copied into the parameter before the vector grows, so a
                    // reallocation cannot pull it away.
                    attach(pair, QStringLiteral("0"), add(m_nodes[child].value));
                    attach(pair, QStringLiteral("1"), add(value));
                    // Replaces the index under an existing key. `keys` is left alone, so the name
                    // keeps its place and is not listed twice.
                    m_nodes[node].children.insert(key, pair);
                } else {
                    attach(child, QString::number(m_nodes[child].keys.size()), add(value));
                }
                return;
            }
            const int fresh = add(last ? std::optional<QString>(value) : std::nullopt);
            attach(node, key, fresh);
            node = fresh;
        }
    }

    // Recurses once per path segment; the depth limit that the query parser applies before
    // inserting is what bounds the stack here.
    QelJSON json(int node = 0) const
    {
        const QueryNode &n = m_nodes[size_t(node)];
        // Tests whether a value is present, not whether it has text, so "a=" still yields an empty
        // string.
        if (n.value)
            return QelJSON(*n.value);
        // Keys that run 0, 1, 2 in order of arrival make an array. a[1]=x&a[0]=y arrives out of
        // order and stays an object, with its members as they came.
        bool sequential = true;
        for (qsizetype i = 0; sequential && i < n.keys.size(); ++i)
            sequential = n.keys[i] == QString::number(i);
        // A container without children becomes an object, so an empty query string gives an empty
        // object rather than an empty array.
        if (sequential && !n.keys.isEmpty()) {
            QelJSON::Array items;
            items.reserve(n.keys.size());
            for (const QString &key : n.keys)
                items.append(json(n.children.value(key)));
            return QelJSON(std::move(items));
        }
        QelJSON::Object members;
        members.reserve(n.keys.size());
        for (const QString &key : n.keys)
            members.append(QelJSON::Member{QelJSON::Key(key), json(n.children.value(key))});
        return QelJSON(std::move(members));
    }

private:
    int add(std::optional<QString> value)
    {
        m_nodes.push_back(QueryNode{std::move(value), {}, {}});
        return int(m_nodes.size() - 1);
    }
    // The key must be new under this parent, since it is appended to `keys` without a check.
    void attach(int parent, const QString &key, int child)
    {
        m_nodes[size_t(parent)].keys.append(key);
        m_nodes[size_t(parent)].children.insert(key, child);
    }

    std::vector<QueryNode> m_nodes;
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "+" is a blank, then %XX escapes as UTF-8; a malformed escape or bytes that are not
// UTF-8 leave the escapes as typed.
QString decodedQueryText(QStringView text)
{
    QString plus = text.toString();
    // Has to come before the escapes are decoded, or a plus sign written as %2B would turn into a
    // blank as well: a%2Bb+c gives "a+b c".
    plus.replace(u'+', u' ');
    if (!plus.contains(u'%'))
        return plus;
    const QByteArray utf8 = plus.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes += utf8[i];
            continue;
        }
        // Both digits must lie inside the text. A trailing "%4" fails here, and the whole text is
        // then returned with its escapes undecoded.
        const int high = i + 2 < utf8.size() ? hexValue(utf8[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(utf8[i + 2]) : -1;
        if (low < 0)
            return plus;
        bytes += char(high * 16 + low);
        i += 2;
    }
    // Stateless makes a sequence cut off at the end an error instead of input to be continued
    // later.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding takes place when the result is converted to a string, so the error flag means
    // something only after this line.
    QString decoded = decoder(bytes);
    return decoder.hasError() ? plus : decoded;
}

// The same set that JavaScript's encodeURIComponent leaves alone. A blank is not in it and is
// written as %20, not as a plus sign.
bool isAllowedInQuery(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')
        || QStringView(u"-_.!~*'()").contains(QChar(c));
}

QString encodedQueryText(const QString &text)
{
    bool plain = true;
    for (QChar c : text) {
        if (!isAllowedInQuery(c.unicode())) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An unpaired surrogate has no UTF-8 bytes: the text goes out as it is.
        if (text[i].isHighSurrogate() ? !(i + 1 < text.size() && text[i + 1].isLowSurrogate())
                                      : text[i].isLowSurrogate() && !(i > 0 && text[i - 1].isHighSurrogate()))
            return text;
    }
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size() * 3);
    for (char byte : utf8) {
        // Where char is signed, bytes from 0x80 up would be negative and the shift below would
        // index outside the digit table. An é, bytes C3 A9, is written as %C3%A9.
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80 && isAllowedInQuery(b)) {
            out += QChar(b);
        } else {
            out += u'%';
            out += QChar(hex[b >> 4]);
            out += QChar(hex[b & 15]);
        }
    }
    return out;
}

QString phpQuoted(const QString &text)
{
    QString escaped = text;
    // Backslashes go first; in the other order, the ones added before quotes would be doubled too.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

// Counts the bracketed segments after the base name, and so limits how deep the resulting JSON can
// nest.
constexpr qsizetype kDeepestQueryName = 256;

} // namespace

namespace {

// Walks delimited text field by field: `field(view)` gets each field's text (a view into the
// input when it needed no unquoting, else into a scratch buffer) and `endRecord()` follows the
// last field of each record. Blank-line records arrive like any other; callers drop them.
template<typename Field, typename EndRecord>
void walkDelimited(QStringView text, QChar separator, Field field, EndRecord endRecord)
{
    const char16_t sep = separator.unicode();
    const qsizetype n = text.size();
    QString scratch;       // the field's text once unquoting made it differ from the input
    qsizetype start = -1;  // where the field's plain run starts in `text`, while it is one run
    qsizetype length = 0;
    bool copied = false;
    bool fieldStart = true;
    bool quoted = false;
    bool recordHasFields = false;
    // Adds a run to the current field and copies only when the runs no longer touch. For "a""b"
    // the a at index 1 and the quote at 2 adjoin and stay one view; the b at 4 does not follow, so
    // a" moves to the scratch buffer and b is appended there.
    auto take = [&](qsizetype from, qsizetype count) {
        if (count == 0)
            return;
        if (!copied && start < 0) {
            start = from;
            length = count;
        } else if (!copied && start + length == from) {
            length += count;
        } else {
            if (!copied) {
                scratch = text.sliced(start < 0 ? from : start, start < 0 ? 0 : length).toString();
                copied = true;
            }
            scratch += text.sliced(from, count);
        }
    };
    auto endField = [&] {
        // The view may point into the scratch buffer, which is cleared a few lines below, so a
        // callback has to copy whatever it wants to keep.
        field(copied ? QStringView(scratch) : start < 0 ? QStringView() : text.sliced(start, length));
        start = -1;
        length = 0;
        copied = false;
        scratch.clear();
        // Remembers that a separator has been passed, so "a," at the end of the text still yields
        // a second, empty field.
        recordHasFields = true;
    };
    auto finishRecord = [&] {
        endField();
        endRecord();
        recordHasFields = false;
        fieldStart = true;
        quoted = false;
    };
    qsizetype records = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            continue; // a CR LF pair is one line feed
        if (quoted) {
            if (c == u'"' && isPlain(text, i, u'"')) {
                qsizetype next = i + 1;
                // Looks past the CR of a CR LF pair, so the character after the closing quote is
                // judged as the line feed it stands for.
                if (next < n && text[next] == u'\r' && next + 1 < n && text[next + 1] == u'\n')
                    ++next;
                if (next >= n)
                    break;
                // A second quote right behind the first means one literal quote, and both are
                // consumed. Otherwise the quoted part is over, and any text up to the separator is
                // added to the same field.
                if (isPlain(text, next, u'"')) {
                    take(i, 1);
                    i = next;
                } else {
                    quoted = false;
                }
                continue;
            }
            // Starting one past the current character guarantees progress even when that character
            // is a quote made data by a combining mark. Separators and line feeds in the run are
            // plain data here; a CR ends it so that CR LF can be reduced to a line feed.
            qsizetype end = i + 1;
            while (end < n && text[end] != u'"' && text[end] != u'\r')
                ++end;
            take(i, end - i);
            i = end - 1;
            continue;
        }
        // Quotes open a quoted part only at the start of a field; in a"b the quote is ordinary
        // text.
        if (c == u'"' && fieldStart && isPlain(text, i, u'"')) {
            quoted = true;
        } else if (c == sep && isPlain(text, i, sep)) {
            endField();
            fieldStart = true;
        } else if (c == u'\n') {
            finishRecord();
            // Polls once per 1024 line feeds outside quotes, which keeps the cost off the single
            // record.
            if ((++records & 0x3FF) == 0)
                HostPlatform::checkCancellation();
        } else {
            // The run up to the next character that could matter.
            qsizetype end = i + 1;
            // Stops at anything that may be a delimiter and lets the next pass decide. If it
            // proves to be data, the next run adjoins this one and the field is still a single
            // view.
            while (end < n) {
                const char16_t u = text[end].unicode();
                if (u == sep || u == u'"' || u == u'\n' || u == u'\r')
                    break;
                ++end;
            }
            take(i, end - i);
            i = end - 1;
            fieldStart = false;
        }
    }
    // Delivers a last record that has no line feed after it. Text that ends in a line feed gets no
    // extra record.
    if (start >= 0 || copied || recordHasFields)
        finishRecord();
}

// A number needs at most 17 digits before the point; anything longer is text anyway.
std::optional<double> numberValue(QStringView text)
{
    // The length limit matches the buffer below, and the pattern lets only ASCII through, so
    // narrowing each unit to char loses nothing.
    if (text.size() > 64 || !looksNumeric(text))
        return std::nullopt;
    char buffer[64];
    for (qsizetype i = 0; i < text.size(); ++i)
        buffer[i] = char(text[i].unicode());
    double value = 0;
    // Ignores the locale, so the point is the decimal sign everywhere. "1e999" fits the pattern
    // but is out of range, and remains text.
    const auto [end, error] = std::from_chars(buffer, buffer + text.size(), value);
    if (error != std::errc() || end != buffer + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Only the exact lower-case words become flags. An empty cell is no number and becomes an empty
// string, not null.
QelJSON cellValue(QStringView text)
{
    if (text == u"true")
        return QelJSON(true);
    if (text == u"false")
        return QelJSON(false);
    if (const auto number = numberValue(text))
        return QelJSON(*number);
    return QelJSON::fromUtf16(text);
}

} // namespace

QList<QStringList> delimitedRecords(QStringView text, QChar separator)
{
    QList<QStringList> records;
    QStringList record;
    walkDelimited(
        text, separator, [&](QStringView field) { record.append(field.toString()); },
        [&] {
            // A record of one empty field is a blank line and is dropped; a line holding just a
            // separator has two fields and is kept.
            if (record.size() == 1 && record.front().isEmpty())
                record.clear();
            else
                records.append(std::exchange(record, QStringList()));
        });
    return records;
}

namespace {

// Builds one object per record under the header's column names; the first record that is
// not blank is the header unless the names are given.
struct RowReader
{
    // With `haveHeader` and `keys` set beforehand, a reader treats its first record as data; this
    // is how the later pieces of a long text are read.
    QStringList header;
    QList<QelJSON::Key> keys;
    bool haveHeader = false;
    QelJSON::Array rows;
    QelJSON::Object members;
    qsizetype fields = 0;
    bool firstFieldEmpty = false;

    void read(QStringView text, QChar separator)
    {
        walkDelimited(
            text, separator, [this](QStringView field) { add(field); }, [this] { endRecord(); });
    }

    void add(QStringView field)
    {
        // Headings are kept as text, never turned into numbers or flags. Cells beyond the last
        // column are counted but not stored.
        if (!haveHeader)
            header.append(field.toString());
        else if (fields < keys.size())
            members.append(QelJSON::Member{keys[fields], cellValue(field)});
        if (fields == 0)
            firstFieldEmpty = field.isEmpty();
        ++fields;
    }

    void endRecord()
    {
        const bool blank = fields == 1 && firstFieldEmpty;
        fields = 0;
        if (blank) {
            // The blank line's single field has already gone into one of these two lists, and
            // would shift the next record by one column if it stayed.
            members.clear();
            header.clear();
            return;
        }
        if (!haveHeader) {
            keys = headerKeys(header);
            haveHeader = true;
            members.reserve(keys.size());
            return;
        }
        // A short record is filled up with empty strings: under a,b,c the record 1,2 gives a=1,
        // b=2, c="". All rows therefore have the same members in the same order.
        while (members.size() < keys.size())
            members.append(QelJSON::Member{keys[members.size()], QelJSON(QString())});
        rows.append(QelJSON(std::exchange(members, QelJSON::Object())));
        members.reserve(keys.size());
    }
};

constexpr qsizetype kPiecewiseSize = 1 << 20; // UTF-16 units

// Where a long text can be cut into `pieces` runs of whole records: just after a line feed
// that ends a record, where the walker starts afresh. The same quote rules as the walker.
QList<qsizetype> recordCuts(QStringView text, QChar separator, int pieces)
{
    // Any change to the walker's quote or line-end handling must be made here too; otherwise a cut
    // could fall inside a quoted field and split a record. The cuts ascend and may be fewer than
    // asked for, or none when no line feed qualifies.
    const char16_t sep = separator.unicode();
    const qsizetype n = text.size();
    QList<qsizetype> cuts;
    qsizetype target = n / pieces;
    bool quoted = false;
    bool fieldStart = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            continue;
        if (quoted) {
            if (c == u'"' && isPlain(text, i, u'"')) {
                qsizetype next = i + 1;
                if (next < n && text[next] == u'\r' && next + 1 < n && text[next + 1] == u'\n')
                    ++next;
                if (next >= n)
                    break;
                if (isPlain(text, next, u'"'))
                    i = next;
                else
                    quoted = false;
            }
            continue;
        }
        if (c == u'"' && fieldStart && isPlain(text, i, u'"')) {
            quoted = true;
        } else if (c == sep && isPlain(text, i, sep)) {
            fieldStart = true;
        } else if (c == u'\n') {
            fieldStart = true;
            // The second condition avoids an empty last piece when the text ends in a line feed.
            if (i + 1 >= target && i + 1 < n) {
                cuts.append(i + 1);
                if (cuts.size() == pieces - 1)
                    break;
                // With 1000 units and 4 pieces the targets are 250, 500 and 750, whatever the real
                // cuts were. After a cut at 260 the next one is the first record end at or past
                // 500.
                target = (cuts.size() + 1) * (n / pieces);
            }
        } else {
            fieldStart = false;
        }
    }
    return cuts;
}

} // namespace

QelJSON readDelimited(QStringView text, QChar separator)
{
    const int pieces = qBound(2, QThread::idealThreadCount(), 8);
    const QList<qsizetype> cuts =
        text.size() >= kPiecewiseSize ? recordCuts(text, separator, pieces) : QList<qsizetype>();
    RowReader first;
    if (cuts.isEmpty()) {
        first.read(text, separator);
        return QelJSON(std::move(first.rows));
    }
    // The header comes from the first piece; the other pieces are read beside each other
    // under its names, each on its own thread, and their rows joined in order.
    first.read(text.first(cuts.front()), separator);
    // The first piece held nothing but blank lines, so there are no names to share and the text is
    // read again in one go.
    if (!first.haveHeader) {
        RowReader whole;
        whole.read(text, separator);
        return QelJSON(std::move(whole.rows));
    }
    // Sized once and never grown, because the threads hold references to its elements.
    std::vector<RowReader> rest(size_t(cuts.size()));
    std::vector<std::thread> threads;
    std::atomic_bool cancelled = false;
    // The current token belongs to the calling thread, so it is fetched here and set anew inside
    // each worker.
    const HostPlatform::CancellationToken token = HostPlatform::currentCancellationToken();
    for (qsizetype piece = 0; piece < cuts.size(); ++piece) {
        RowReader &reader = rest[size_t(piece)];
        reader.keys = first.keys;
        reader.haveHeader = true;
        const qsizetype from = cuts[piece];
        const qsizetype to = piece + 1 < cuts.size() ? cuts[piece + 1] : text.size();
        threads.emplace_back([&reader, &cancelled, token, text, from, to, separator] {
            try {
                HostPlatform::CancellationScope scope(token);
                reader.read(text.sliced(from, to - from), separator);
            } catch (const HostPlatform::Cancelled &) {
                // An exception leaving a thread's function would end the program. The flag carries
                // the cancellation over to the calling thread, which throws it again after the
                // joins.
                cancelled = true;
            }
        });
    }
    // The workers use locals of this function by reference, so all of them must finish before it
    // returns or throws.
    for (std::thread &thread : threads)
        thread.join();
    if (cancelled)
        throw HostPlatform::Cancelled();
    qsizetype total = first.rows.size();
    for (const RowReader &reader : rest)
        total += reader.rows.size();
    first.rows.reserve(total);
    for (RowReader &reader : rest) {
        for (QelJSON &row : reader.rows)
            first.rows.append(std::move(row));
    }
    return QelJSON(std::move(first.rows));
}

QList<std::pair<QString, QString>> flattenMembers(std::span<const QelJSON::Member> members, const QString &prefix)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QelJSON::Member &member : members) {
        const QString key = member.key.toString();
        const QString column = prefix.isEmpty() ? key : prefix + u'.' + key;
        // Objects with members are opened up, so {"a":{"b":1}} gives column a.b. An empty object
        // would yield no column at all, so it becomes a cell itself, and arrays likewise stay in a
        // single cell.
        if (member.value.isObject() && member.value.size() > 0)
            pairs.append(flattenMembers(member.value.members(), column));
        else
            pairs.append({column, cellText(member.value)});
    }
    return pairs;
}

Delimited writeDelimited(const QelJSON &value, QChar separator)
{
    // Anything but an array is written as a table of one row.
    std::span<const QelJSON> rows = value.isArray() ? value.items() : std::span<const QelJSON>(&value, 1);
    QStringList columns;
    QHash<QString, int> columnIndex;
    // All rows are gathered before any text is written, because the header needs every column and
    // a later row may bring new ones.
    QList<QList<std::pair<int, QString>>> cells;
    cells.reserve(qsizetype(rows.size()));
    for (const QelJSON &row : rows) {
        QList<std::pair<QString, QString>> pairs;
        // Rows that are not objects share a column named value.
        if (row.isObject())
            pairs = flattenMembers(row.members(), {});
        else
            pairs.append({QStringLiteral("value"), cellText(row)});
        QList<std::pair<int, QString>> indexed;
        indexed.reserve(pairs.size());
        for (auto &[column, cell] : pairs) {
            auto found = columnIndex.constFind(column);
            if (found == columnIndex.cend()) {
                found = columnIndex.insert(column, int(columns.size()));
                columns.append(column);
            }
            indexed.append({*found, std::move(cell)});
        }
        cells.append(std::move(indexed));
        if ((cells.size() & 0x3FF) == 0)
            HostPlatform::checkCancellation();
    }
    Delimited result;
    result.rows = qsizetype(rows.size());
    result.columns = columns.size();
    if (rows.empty())
        return result;
    QString &out = result.text;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (c > 0)
            out += separator;
        appendQuotedCell(columns[c], separator, out);
    }
    // Points into `cells`, with null for a column the row lacks. [{"a":1},{"b":2}] is written with
    // commas as the header a,b and the lines "1," and ",2".
    QList<const QString *> line(columns.size(), nullptr);
    for (const auto &row : std::as_const(cells)) {
        std::fill(line.begin(), line.end(), nullptr);
        for (const auto &[column, cell] : row)
            line[column] = &cell; // a repeated column: the later cell wins
        // Written before each row, so the text does not end in a line feed.
        out += u'\n';
        for (qsizetype c = 0; c < line.size(); ++c) {
            if (c > 0)
                out += separator;
            if (line[c])
                appendQuotedCell(*line[c], separator, out);
        }
    }
    return result;
}

QStringList queryKeyPath(QStringView name)
{
    const qsizetype first = name.indexOf(u'[');
    // Without a bracket after the first character, or without a closing one at the end, the name
    // is a single key as typed. a[b][] gives the path a, b and an empty segment, which the tree
    // later numbers.
    if (name.indexOf(u'[', 1) < 1 || !name.endsWith(u']'))
        return {name.toString()};
    QStringList path{name.first(first).toString()};
    qsizetype i = first;
    while (i < name.size()) {
        if (name[i] != u'[') {
            ++i;
            continue;
        }
        qsizetype start = i + 1;
        qsizetype j = start;
        while (j < name.size() && name[j] != u']') {
            // A bracket opened inside another restarts the segment, so a[b[c] gives a and c.
            if (name[j] == u'[')
                start = j + 1;
            ++j;
        }
        if (j >= name.size())
            break;
        path.append(name.sliced(start, j - start).toString());
        i = j + 1;
    }
    return path;
}

std::expected<QelJSON, QString> parseQueryString(QStringView text)
{
    QStringView body = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    // Cuts off the address of a full URL or a leading question mark. In a bare query, a question
    // mark is left as part of the data.
    if (body.contains(u'?') && (body.contains(u"://") || body.startsWith(u'?')))
        body = body.sliced(body.indexOf(u'?') + 1);
    if (const qsizetype hash = body.indexOf(u'#'); hash >= 0)
        body = body.first(hash);
    QueryTree tree;
    for (QStringView piece : body.split(u'&', Qt::SkipEmptyParts)) {
        // Splits at the first equals sign, so a=b=c has the value b=c. A piece without one is a
        // name with an empty value.
        const qsizetype equals = piece.indexOf(u'=');
        // Decoded before the name is split, so brackets written as %5B and %5D build paths too.
        const QString name = decodedQueryText(equals < 0 ? piece : piece.first(equals));
        const QString value = equals < 0 ? QString() : decodedQueryText(piece.sliced(equals + 1));
        const QStringList path = queryKeyPath(name);
        if (path.size() - 1 > kDeepestQueryName)
            return std::unexpected(QStringLiteral("Query string: ") + HostPlatform::nestingRefusal(int(kDeepestQueryName)) + u'.');
        tree.insert(path, value);
    }
    return tree.json();
}

// Expects `prefix` already encoded and leaves its brackets bare. {"a":[1,{"b":true}]} adds a[0]=1
// and a[1][b]=true. Empty arrays and objects add no pair, so they leave no trace in the query.
void appendQueryPairs(const QelJSON &value, const QString &prefix, QStringList &pairs)
{
    switch (value.kind()) {
    case QelJSON::Kind::Number:
        pairs.append(prefix + u'=' + encodedQueryText(value.numberText()));
        break;
    case QelJSON::Kind::String:
        pairs.append(prefix + u'=' + encodedQueryText(value.toString()));
        break;
    case QelJSON::Kind::Bool:
        pairs.append(prefix + (value.toBool() ? QStringLiteral("=true") : QStringLiteral("=false")));
        break;
    case QelJSON::Kind::Null:
        // Looks the same as an empty string, so reading the query back gives "" and not null.
        pairs.append(prefix + u'=');
        break;
    case QelJSON::Kind::Array: {
        qsizetype index = 0;
        for (const QelJSON &item : value.items())
            appendQueryPairs(item, prefix + u'[' + QString::number(index++) + u']', pairs);
        break;
    }
    case QelJSON::Kind::Object:
        for (const QelJSON::Member &member : value.members()) {
            const QString key = encodedQueryText(member.key.toString());
            appendQueryPairs(member.value, prefix.isEmpty() ? key : prefix + u'[' + key + u']', pairs);
        }
        break;
    }
}

// Gives the text of a value that fits on one line, and nothing for a container with content, which
// the line writer has to spread out.
std::optional<QString> phpScalar(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QelJSON::Kind::Number:
        return value.numberText();
    case QelJSON::Kind::String:
        return phpQuoted(value.toString());
    case QelJSON::Kind::Null:
        return QStringLiteral("null");
    case QelJSON::Kind::Array:
    case QelJSON::Kind::Object:
        if (value.size() == 0)
            return QStringLiteral("[]");
        return std::nullopt;
    }
    return std::nullopt;
}

// The first line comes back without indentation, so that the caller can put its own indentation
// and key before it; later lines are already indented. {"a":[1]} gives the lines "[", "    'a' =>
// [", "        1,", "    ]," and "]".
QStringList phpLines(const QelJSON &value, int indent)
{
    if (auto scalar = phpScalar(value))
        return {*scalar};
    const QString inner(indent + 4, u' ');
    QStringList lines{QStringLiteral("[")};
    auto appendChild = [&](const QelJSON &child, const QString &lead) {
        QStringList childLines = phpLines(child, indent + 4);
        childLines.front().prepend(inner + lead);
        // For a one-line child the first and last line are the same, and it gets both the lead and
        // the comma.
        childLines.back().append(u',');
        lines.append(childLines);
    };
    if (value.isArray()) {
        for (const QelJSON &item : value.items())
            appendChild(item, {});
    } else {
        for (const QelJSON::Member &member : value.members())
            appendChild(member.value, phpQuoted(member.key.toString()) + QStringLiteral(" => "));
    }
    lines.append(QString(indent, u' ') + u']');
    return lines;
}

} // namespace DesktopWorkspace::ConverterCodecs
