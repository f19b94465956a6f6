/*
 * Converts JSON values to and from delimited text and query strings, and writes them as PHP array
 * source. Reading a table takes parsed records, settles the column names over the whole input and
 * then builds one object per record; writing one flattens nested objects into dotted columns
 * first. Reading a query decodes each name, splits it at its brackets and inserts it into an
 * index-linked tree, which becomes JSON once the last pair is in. The query and PHP writers
 * recurse over the value and collect text pieces in a list. No state outlives a call.
 */
#include "Engines/Conversion/ConverterCodecs.h"

#include "Engines/CSV/QelCSVTable.h"
#include "Engines/JSON/QelJSONPlainText.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/NestingLimit.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace DesktopWorkspace::ConverterCodecs {

namespace {

// Quotes a cell that begins or ends with a blank or holds the separator, a quote or a line break.
// Inner quotes are doubled, so a"b becomes "a""b". An empty cell is written bare.
void appendQuotedCell(const QString &cell, QChar separator, QString &out)
{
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

// Column names of the header, trimmed, then named as the CSV tool names them.
QList<QelJSON::Key> headerKeys(const QStringList &header)
{
    QStringList names;
    names.reserve(header.size());
    for (const QString &name : header)
        names.append(HostPlatform::Text::trimmedSpacesAndTabs(name).toString());
    QList<QelJSON::Key> keys;
    keys.reserve(header.size());
    // readDelimited() indexes the result by column position, so there has to be one key for each
    // header field, blank and repeated names included.
    for (const QString &name : QelCSV::columnKeys(names, names.size()))
        keys.append(QelJSON::Key(name));
    return keys;
}

// A leaf has a value; a container has children, held as indexes into the tree's node list. The
// hash has no order of its own, so keys remembers the order of first appearance.
struct QueryNode
{
    std::optional<QString> value;
    QStringList keys;
    QHash<QString, int> children;
};

// Collects the pairs of a query string as nested containers. Node 0 is the root, and since it has
// no value an empty query becomes an empty object.
class QueryTree
{
public:
    QueryTree() { m_nodes.emplace_back(); }

    void insert(const QStringList &path, const QString &value)
    {
        int node = 0;
        for (qsizetype position = 0; position < path.size(); ++position) {
            const bool last = position + 1 == path.size();
            // An empty segment, as in a[], takes the number of keys already there as its name:
            // a[]=x&a[]=y is stored under "0" and "1" and so reads as a list.
            const QString key = path[position].isEmpty() ? QString::number(m_nodes[node].keys.size()) : path[position];
            const auto existing = m_nodes[node].children.constFind(key);
            if (existing != m_nodes[node].children.cend()) {
                const int child = *existing;
                if (!last) {
                    node = child;
                    continue;
                }
                // A repeated name turns into a list. For a=1&a=2 the leaf is replaced by a
                // container with "0" and "1"; a third a=3 finds that container and is attached as
                // "2".
                if (m_nodes[child].value) {
                    const int pair = add({});
                    attach(pair, QStringLiteral("0"), add(m_nodes[child].value));
                    attach(pair, QStringLiteral("1"), add(value));
                    // Only the index changes: the key is already in keys, so the name stays where
                    // it first appeared. The old leaf remains in the list, unreferenced.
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

    QelJSON json(int node = 0) const
    {
        const QueryNode &n = m_nodes[size_t(node)];
        if (n.value)
            return QelJSON(*n.value);
        // A container becomes an array only if its keys read "0", "1", "2" and so on in order of
        // appearance. Keys "1" then "0" give an object, and so does a container with no keys.
        bool sequential = true;
        for (qsizetype i = 0; sequential && i < n.keys.size(); ++i)
            sequential = n.keys[i] == QString::number(i);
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
    void attach(int parent, const QString &key, int child)
    {
        m_nodes[size_t(parent)].keys.append(key);
        m_nodes[size_t(parent)].children.insert(key, child);
    }

    // Nodes refer to each other by index because push_back may move the elements; a reference to a
    // node must not be held across add().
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
    // Has to come before the escapes are decoded, so that %2B still yields a real plus sign.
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
        // An escape cut short by the end of the text counts as malformed, and the bounds test
        // keeps both digits inside the array. For %41 the digits are 4 and 1, giving 4 * 16 + 1 =
        // 65, "A".
        const int high = i + 2 < utf8.size() ? hexValue(utf8[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(utf8[i + 2]) : -1;
        if (low < 0)
            return plus;
        bytes += char(high * 16 + low);
        i += 2;
    }
    // Stateless makes a sequence that breaks off at the end count as an error instead of being
    // held for a next call. hasError() means something only after the conversion above it has run.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder(bytes);
    return decoder.hasError() ? plus : decoded;
}

// The characters that JavaScript's encodeURIComponent leaves alone. A blank is not among them, so
// it is written as %20 and not as a plus sign.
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
    // Works on UTF-8 bytes, so one character may give several escapes: é is the bytes C3 A9 and
    // becomes %C3%A9. The reserved size is the worst case, three characters a byte.
    for (char byte : utf8) {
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
    // Backslashes go first; in the other order the backslash put before a quote would itself be
    // doubled. The text it's becomes 'it\'s'.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

// The most bracket groups a name may have. It bounds how deep QueryTree::json() recurses, since
// each group adds a level.
constexpr qsizetype kDeepestQueryName = 256;

} // namespace

namespace {

// The two booleans are matched exactly, in lower case, and before the number test; what matches
// neither stays a string.
QelJSON cellValue(QStringView text)
{
    if (text == u"true")
        return QelJSON(true);
    if (text == u"false")
        return QelJSON(false);
    if (std::optional<QelJSON> number = QelCSV::cellNumber(text))
        return std::move(*number);
    return QelJSON::fromUtf16(text);
}

} // namespace

QList<QStringList> delimitedRecords(QStringView text, QChar separator)
{
    QelCSV::Options options;
    // A separator other than tab, semicolon or pipe is read as a comma.
    options.delimiter = separator == u'\t' ? QelCSVDelimiter::tab : separator == u';' ? QelCSVDelimiter::semicolon
                      : separator == u'|'   ? QelCSVDelimiter::pipe
                                            : QelCSVDelimiter::comma;
    // The first record must stay among the rows, because readDelimited() takes the column names
    // from it.
    options.header = false;
    options.trim = false;
    options.quoteRunsToEnd = true;
    return QelCSV::parse(text.toString(), options).rows;
}

// Makes one object per record after the first. With the records a,b and 1,2,3 the header has two
// names, so one long record is counted, a third column is named and reported in extraNames, and
// the row has three members. A header alone gives an empty array.
ReadTable readDelimited(QStringView text, QChar separator)
{
    const QList<QStringList> records = delimitedRecords(text, separator);
    ReadTable table{QelJSON::Array{}, 0, {}};
    if (records.isEmpty())
        return table;
    // The first record names the columns; a longer record's fields beyond them are named as
    // blank header fields would be.
    QStringList header = records.front();
    // Taken before the header is padded, as it separates the given columns from the added ones
    // both in the count and in extraNames.
    const qsizetype named = header.size();
    for (qsizetype r = 1; r < records.size(); ++r) {
        if (records[r].size() > named)
            ++table.longRecords;
        while (header.size() < records[r].size())
            header.append(QString());
    }
    const QList<QelJSON::Key> keys = headerKeys(header);
    for (qsizetype j = named; j < keys.size(); ++j)
        table.extraNames.append(keys[j].toString());
    QelJSON::Array rows;
    rows.reserve(records.size() - 1);
    for (qsizetype r = 1; r < records.size(); ++r) {
        if (r % 1024 == 0)
            HostPlatform::checkCancellation();
        const QStringList &record = records[r];
        // A short record is filled up with empty strings to the header's width, while the added
        // columns appear only in records long enough to reach them.
        const qsizetype width = std::max(named, record.size());
        QelJSON::Object members;
        members.reserve(width);
        for (qsizetype j = 0; j < width; ++j)
            members.append(QelJSON::Member{keys[j], j < record.size() ? cellValue(record[j]) : QelJSON(QString())});
        rows.append(QelJSON(std::move(members)));
    }
    table.rows = QelJSON(std::move(rows));
    return table;
}

// Nested objects become dotted names: b inside a gives the column a.b. Arrays and empty objects
// are not entered and take one cell each, so an empty object still keeps its column.
QList<std::pair<QString, QString>> flattenMembers(std::span<const QelJSON::Member> members, const QString &prefix)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QelJSON::Member &member : members) {
        const QString key = member.key.toString();
        const QString column = prefix.isEmpty() ? key : prefix + u'.' + key;
        if (member.value.isObject() && member.value.size() > 0)
            pairs.append(flattenMembers(member.value.members(), column));
        else
            pairs.append({column, jsonFieldText(member.value)});
    }
    return pairs;
}

Delimited writeDelimited(const QelJSON &value, QChar separator)
{
    // A value that is not an array is treated as a single row. The span only points at the value,
    // which the caller keeps alive.
    std::span<const QelJSON> rows = value.isArray() ? value.items() : std::span<const QelJSON>(&value, 1);
    QStringList columns;
    QHash<QString, int> columnIndex;
    // Rows are held as column index and text until the last one is read, because a later row may
    // still add columns and the header has to be written first.
    QList<QList<std::pair<int, QString>>> cells;
    cells.reserve(qsizetype(rows.size()));
    for (const QelJSON &row : rows) {
        QList<std::pair<QString, QString>> pairs;
        if (row.isObject())
            pairs = flattenMembers(row.members(), {});
        else
            pairs.append({QStringLiteral("value"), jsonFieldText(row)});
        QList<std::pair<int, QString>> indexed;
        indexed.reserve(pairs.size());
        for (auto &[column, cell] : pairs) {
            // Columns are numbered in order of first appearance: rows with the keys a, then b and
            // a, give a = 0 and b = 1.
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
    // An empty array gives empty text, without even a header line.
    if (rows.empty())
        return result;
    QString &out = result.text;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (c > 0)
            out += separator;
        appendQuotedCell(columns[c], separator, out);
    }
    // Points into cells, which must not change while the lines are written. The slots are cleared
    // for each row, so a column the row lacks is left null and comes out empty.
    QList<const QString *> line(columns.size(), nullptr);
    for (const auto &row : std::as_const(cells)) {
        std::fill(line.begin(), line.end(), nullptr);
        for (const auto &[column, cell] : row)
            line[column] = &cell; // a repeated column: the later cell wins
        // The break goes before each row, so the text does not end with one.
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
    // Without an opening bracket after the first character, or a closing one at the end, the name
    // is a single key: both [a] and a[b]c stay whole.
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
            // A further opening bracket restarts the segment, so a[b[c] yields a and c, while
            // a[b][c] yields a, b and c.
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
    // A question mark starts the query only in a URL or at the very front; elsewhere it belongs to
    // a name or value.
    if (body.contains(u'?') && (body.contains(u"://") || body.startsWith(u'?')))
        body = body.sliced(body.indexOf(u'?') + 1);
    // Done after the cut at the question mark, so a "#" that precedes the query does not take the
    // query away with it.
    if (const qsizetype hash = body.indexOf(u'#'); hash >= 0)
        body = body.first(hash);
    QueryTree tree;
    for (QStringView piece : body.split(u'&', Qt::SkipEmptyParts)) {
        // Split before decoding, so an escaped "=" stays inside its name or value. Only the first
        // one counts: a=b=c has the value b=c, and a name without one gets an empty string.
        const qsizetype equals = piece.indexOf(u'=');
        const QString name = decodedQueryText(equals < 0 ? piece : piece.first(equals));
        const QString value = equals < 0 ? QString() : decodedQueryText(piece.sliced(equals + 1));
        // Brackets are looked for in the decoded name, so %5B and %5D nest just as typed ones do.
        const QStringList path = queryKeyPath(name);
        // The first path entry is the name itself, so 256 bracket groups pass and 257 are refused.
        if (path.size() - 1 > kDeepestQueryName)
            return std::unexpected(QStringLiteral("Query string: ") + HostPlatform::nestingRefusal(int(kDeepestQueryName)) + u'.');
        tree.insert(path, value);
    }
    return tree.json();
}

// The prefix is already encoded and is never encoded again; brackets are written as they are. An
// object a with a list b of two items gives a[b][0]= and a[b][1]=. Empty arrays and objects add no
// pair.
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

// Gives the one-line form, or nothing for a container with content, which tells phpLines() to
// spread it over lines. Empty arrays and empty objects both become [].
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

// The first line carries no indent, since the caller puts its own indent and key in front; the
// closing bracket is indented here. The list always has at least one line.
QStringList phpLines(const QelJSON &value, int indent)
{
    if (auto scalar = phpScalar(value))
        return {*scalar};
    const QString inner(indent + 4, u' ');
    QStringList lines{QStringLiteral("[")};
    auto appendChild = [&](const QelJSON &child, const QString &lead) {
        QStringList childLines = phpLines(child, indent + 4);
        // For a scalar child the first and last line are the same, so it gets both the lead and
        // the comma. For a nested one the comma follows its closing bracket. PHP accepts the comma
        // after the last item too.
        childLines.front().prepend(inner + lead);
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
