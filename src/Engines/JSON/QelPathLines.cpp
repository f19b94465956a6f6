/*
 * Maps value paths to source lines for JSON and YAML. The path table keeps the characters of its
 * paths in one string and finds them through an open-addressed slot array that holds entry
 * numbers. For JSON, a builder walks the UTF-8 once and leaves nodes plus a flat list of children;
 * a lookup splits the path into steps and descends those nodes, while listing the paths walks the
 * same tree and fills the table. YAML builds no tree: its scan keeps a stack of open entries by
 * indentation and writes straight into the table. In both, the first line recorded for a path
 * stays.
 */
#include "Engines/JSON/QelPathLines.h"

#include "Engines/JSON/QelJSON.h"
#include "Engines/Diff/QelStructuredDiff.h"
#include "HostPlatform/Text.h"

#include <QByteArray>
#include <QList>

#include <cstring>
#include <span>

namespace DesktopWorkspace {

// Sizes the table so that the announced number of paths fits without a rehash: 100 paths need at
// least 200 slots, so the doubling from 16 ends at 256. A table that is already larger is left
// alone, and the entries it holds are kept.
void QelPathLines::reserve(qsizetype paths, qsizetype characters)
{
    m_entries.reserve(size_t(paths));
    m_text.reserve(characters);
    size_t slots = 16;
    while (slots < size_t(paths) * 2)
        slots *= 2;
    if (slots > m_slots.size())
        rehash(slots);
}

// The slot count must be a power of two and larger than the number of entries, because find()
// masks with it and needs a free slot to stop at. Entries and text stay where they are; the slots
// are emptied and filled again, and since stored paths are unique, each find() here ends on a free
// slot.
void QelPathLines::rehash(size_t slots)
{
    m_slots.assign(slots, Slot{});
    for (qint32 i = 0; i < qint32(m_entries.size()); ++i) {
        const Entry &entry = m_entries[size_t(i)];
        m_slots[size_t(find(pathOf(entry), entry.hash))] = Slot{i, tagOf(entry.hash)};
    }
}

// Linear probing from the low bits of the hash, wrapping at the end of the table. It needs a
// non-empty table with at least one free slot: insert() keeps the table at most half full, which
// is what ends this loop for a path that is absent.
qsizetype QelPathLines::find(QStringView path, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    const quint32 tag = tagOf(hash);
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot &candidate = m_slots[slot];
        if (candidate.index < 0)
            return qsizetype(slot);
        // The tag settles most misses without reading the entry, a second cache miss.
        if (candidate.tag == tag) {
            const Entry &entry = m_entries[size_t(candidate.index)];
            if (entry.hash == hash && pathOf(entry) == path)
                return qsizetype(slot);
        }
    }
}

// The minimum covers the first insert, when the table has no slots and doubling would leave it at
// zero.
void QelPathLines::grow()
{
    rehash(std::max<size_t>(16, m_slots.size() * 2));
}

void QelPathLines::insert(QStringView path, int line)
{
    // Growing comes before the search because a rehash moves the slots and would make a slot
    // number found earlier stale. With 16 slots, eight entries fit; the ninth asks for 18 and
    // doubles the table to 32.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        grow();
    const size_t hash = qHash(path);
    const qsizetype slot = find(path, hash);
    if (m_slots[size_t(slot)].index >= 0)
        return;
    m_slots[size_t(slot)] = Slot{qint32(m_entries.size()), tagOf(hash)};
    // The entry takes the text's present size as its start, so it has to be made before the path
    // is appended.
    m_entries.push_back(Entry{m_text.size(), path.size(), hash, line});
    m_text.append(path);
}

std::optional<int> QelPathLines::line(QStringView path) const
{
    // Before the first insert there may be no slots at all, and find() cannot run on an empty
    // table.
    if (m_entries.empty())
        return std::nullopt;
    const qint32 index = m_slots[size_t(find(path, qHash(path)))].index;
    if (index < 0)
        return std::nullopt;
    return m_entries[size_t(index)].line;
}

QStringList QelPathLines::paths() const
{
    QStringList paths;
    paths.reserve(size());
    for (const Entry &entry : m_entries)
        paths.append(pathOf(entry).toString());
    return paths;
}

QHash<QString, int> QelPathLines::toHash() const
{
    QHash<QString, int> hash;
    hash.reserve(size());
    // Stored paths are unique, so no insert here replaces an earlier line.
    for (const Entry &entry : m_entries)
        hash.insert(pathOf(entry).toString(), entry.line);
    return hash;
}

namespace {

// An open entry on the YAML scan's stack. For an item, indent is the column where the content
// after its dash begins; for a key, the column of the key. count is the index the next item
// directly below this path will get.
struct YAMLEntry
{
    bool isItem = false;
    qsizetype indent = -1;
    QString path;
    int count = 0;
};

} // namespace

QStringView parentValuePath(QStringView path)
{
    // Walks back from the closing bracket to the opening one that lies outside quotes, so in
    // $["a.b[0]"] the inner bracket and dot are passed over and the result is "$". A quote that
    // follows a backslash does not toggle the state, and the test for i == 0 keeps the look-back
    // inside the path.
    if (path.endsWith(u']')) {
        bool quoted = false;
        for (qsizetype i = path.size() - 2; i >= 0; --i) {
            const QChar c = path[i];
            if (c == u'"' && (i == 0 || path[i - 1] != u'\\'))
                quoted = !quoted;
            else if (c == u'[' && !quoted)
                return path.first(i);
        }
        return {};
    }
    // A dot is dropped together with the name after it, while a closing bracket belongs to the
    // parent and is kept. "$" contains neither and gives the empty view.
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (path[i] == u'.')
            return path.first(i);
        if (path[i] == u']')
            return path.first(i + 1);
    }
    return {};
}

QelPathLines scanJSONPathLines(QStringView text)
{
    return QelJSONLineIndex::scan(text).allPaths();
}

// One tolerant pass over the text's UTF-8, making a node for each value it can read: a member
// at its key's line, an element at its value's; it stops quietly where the text stops being
// JSON, and reads nothing below 255 levels.
class QelJSONLineIndex::Builder
{
public:
    // Depths 0 to 255 each get a scratch list of their own. m_data points into the bytes held by
    // m_built, which must not change while the scan runs.
    explicit Builder(QStringView text)
        : m_scratch(size_t(maximumDepth) + 2)
    {
        m_built.m_bytes = text.toUtf8();
        m_data = m_built.m_bytes.constData();
        m_size = m_built.m_bytes.size();
    }

    QelJSONLineIndex run()
    {
        // The root's node is made first and so has index 0, where lookups start; blank text leaves
        // no nodes. The result is moved out, so a builder serves for one run.
        scanValue(0, -1, nullptr);
        return std::move(m_built);
    }

private:
    static constexpr int maximumDepth = 255;

    // Gathers a container's children while it is scanned and files them however the scan
    // of it ends.
    class Children
    {
    public:
        // Takes over the scratch list of this depth. Nested containers use deeper lists, and an
        // earlier sibling container has already copied its children out, so clearing loses
        // nothing.
        Children(Builder &builder, int depth, qint32 node)
            : m_builder(builder)
            , list(builder.m_scratch[size_t(depth)])
            , m_node(node)
        {
            list.clear();
        }
        // Because this runs on each way out of the scan, a container cut short by the end of the
        // text still gets its children. Inner containers file theirs before the outer one does,
        // which keeps each container's children in one unbroken run of m_children.
        ~Children()
        {
            Node &node = m_builder.m_built.m_nodes[size_t(m_node)];
            node.firstChild = qint32(m_builder.m_built.m_children.size());
            node.childCount = qint32(list.size());
            m_builder.m_built.m_children.insert(m_builder.m_built.m_children.end(), list.begin(), list.end());
        }
        Children(const Children &) = delete;
        Children &operator=(const Children &) = delete;

    private:
        Builder &m_builder;

    public:
        std::vector<qint32> &list;

    private:
        // An index rather than a reference, since m_nodes may reallocate while the children are
        // scanned.
        qint32 m_node;
    };

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    char byte() const { return m_data[m_index]; }

    // Counts line breaks on the way and returns false at the end of the text. With commasToo,
    // commas pass as blanks, so "[1,,2]" yields two elements with indexes 0 and 1.
    bool skipBlanks(bool commasToo = false)
    {
        while (m_index < m_size) {
            const char c = m_data[m_index];
            if (c == '\n')
                ++m_line;
            else if (!isBlank(c) && !(commasToo && c == ','))
                return true;
            ++m_index;
        }
        return false;
    }

    qint32 newNode(int line)
    {
        m_built.m_nodes.push_back(Node{line});
        return qint32(m_built.m_nodes.size() - 1);
    }

    // `member` is the node a member's key made; an element (or the root) gets its node here,
    // at its value's line, added to `siblings`.
    void scanValue(int depth, qint32 member, std::vector<qint32> *siblings)
    {
        // Beyond the depth limit neither a node nor any progress is made; scanArray notices the
        // unmoved index and stops.
        if (!skipBlanks() || depth > maximumDepth)
            return;
        qint32 node = member;
        if (node < 0) {
            node = newNode(m_line);
            if (siblings)
                siblings->push_back(node);
        }
        switch (byte()) {
        case '"':
            readString(nullptr);
            return;
        case '[':
            m_built.m_nodes[size_t(node)].kind = Kind::array;
            scanArray(depth, node);
            return;
        case '{':
            m_built.m_nodes[size_t(node)].kind = Kind::object;
            scanObject(depth, node);
            return;
        default:
            // Numbers and literals are not checked: whatever runs up to a blank, a comma or a
            // closing bracket counts as one scalar. The run can be empty, as at a stray '}'.
            while (m_index < m_size) {
                const char c = m_data[m_index];
                if (isBlank(c) || c == ',' || c == ']' || c == '}')
                    break;
                ++m_index;
            }
        }
    }

    void scanArray(int depth, qint32 node)
    {
        Children children(*this, depth, node);
        ++m_index;
        for (;;) {
            if (!skipBlanks(true))
                return;
            if (byte() == ']') {
                ++m_index;
                return;
            }
            const qsizetype before = m_index;
            scanValue(depth + 1, -1, &children.list);
            // A value too deep to read, or a stray '}', leaves the index where it was. Without
            // this test the loop would never end.
            if (m_index == before)
                return;
        }
    }

    void scanObject(int depth, qint32 node)
    {
        Children children(*this, depth, node);
        ++m_index;
        for (;;) {
            if (!skipBlanks())
                return;
            const char c = byte();
            if (c == ',') {
                ++m_index;
                continue;
            }
            if (c == '}') {
                ++m_index;
                return;
            }
            if (c != '"')
                return;
            // Saved before the key is read, because a key or the blanks before its colon may
            // contain line breaks that advance m_line.
            const int keyLine = m_line;
            const qsizetype open = m_index;
            bool escaped = false;
            if (!readString(&escaped) || !skipBlanks() || byte() != ':')
                return;
            const qsizetype close = m_index;
            ++m_index;
            // The node is made once the colon has been seen, so a key without one is not recorded.
            // The reference taken below must not be used after scanValue(), which may add nodes
            // and move the vector.
            const qint32 member = newNode(keyLine);
            Node &key = m_built.m_nodes[size_t(member)];
            key.escapedKey = escaped;
            key.keyStart = qint32(open + 1);
            key.keyLength = qint32(close - open - 2);
            // Filed before the value is read, so in text that ends after "a": the path $.a still
            // has its line.
            children.list.push_back(member);
            scanValue(depth + 1, member, nullptr);
        }
    }

    // With the index on the opening quote; false when the text ends first.
    bool readString(bool *escaped)
    {
        ++m_index;
        while (m_index < m_size) {
            const char c = m_data[m_index];
            if (c == '\\') {
                if (escaped)
                    *escaped = true;
                // The character after a backslash is stepped over, so \" does not end the string.
                // A line break in that place still has to be counted, or later lines would be off
                // by one.
                ++m_index;
                if (m_index < m_size && m_data[m_index] == '\n')
                    ++m_line;
            } else if (c == '"') {
                ++m_index;
                return true;
            } else if (c == '\n') {
                ++m_line;
            }
            ++m_index;
        }
        // A backslash as the last byte moves the index one past the end; this brings it back.
        m_index = m_size;
        return false;
    }

    QelJSONLineIndex m_built;
    const char *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_index = 0;
    int m_line = 1;
    std::vector<std::vector<qint32>> m_scratch; // one list per depth, reused
};

QelJSONLineIndex QelJSONLineIndex::scan(QStringView text)
{
    return Builder(text).run();
}

// A path as the path scan writes it: "$", then ".key" for a plain key, "[\"key\"]" for any
// other (quoted as QelJSON::quote does) and "[3]" for an element. Any other spelling names
// no value the scan records.
bool QelJSONLineIndex::readSteps(QStringView path, std::vector<Step> &steps)
{
    if (!path.startsWith(u'$'))
        return false;
    QStringView rest = path.sliced(1);
    // "$" alone leaves no steps and so names the root. Steps gathered before a failure stay in the
    // vector, and line() discards them.
    while (!rest.isEmpty()) {
        Step step;
        if (rest.front() == u'.') {
            qsizetype end = 1;
            while (end < rest.size() && rest[end] != u'.' && rest[end] != u'[')
                ++end;
            step.key = rest.sliced(1, end - 1).toString();
            // A key that needs brackets is refused in dot form, just as a plain key is refused in
            // brackets below, which leaves one accepted spelling for a value.
            if (!QelStructuredDiff::isPlainPathKey(step.key))
                return false;
            rest = rest.sliced(end);
        } else if (rest.startsWith(u"[\"")) {
            qsizetype close = 2;
            // Finds the closing quote and steps over escaped characters two at a time. That may
            // overshoot the end of the path, which the bounds test that follows catches.
            while (close < rest.size() && rest[close] != u'"')
                close += rest[close] == u'\\' ? 2 : 1;
            if (close + 1 >= rest.size() || rest[close + 1] != u']')
                return false;
            // The literal includes both quotes. In ["a b"] the closing quote is at 5, so the
            // literal is the 5 units from index 1, and the step takes up 7 units in all.
            const QStringView literal = rest.sliced(1, close);
            const auto key = QelJSON::parse(literal);
            if (!key || key->kind() != QelJSON::Kind::String)
                return false;
            step.key = key->toString();
            // Quoting the decoded key again must give the same literal, so a spelling with
            // different escapes is refused.
            if (QelStructuredDiff::isPlainPathKey(step.key) || QelJSON::quote(step.key) != literal)
                return false;
            rest = rest.sliced(close + 2);
        } else if (rest.front() == u'[') {
            qsizetype close = 1;
            // isDigit() also accepts digits of other scripts, hence the extra ASCII test. Below,
            // "[0]" passes while "[]" and "[03]" fail, and a number too large for toLongLong()
            // fails as well.
            while (close < rest.size() && rest[close].isDigit() && rest[close].unicode() < 0x80)
                ++close;
            const QStringView digits = rest.sliced(1, close - 1);
            if (close >= rest.size() || rest[close] != u']' || digits.isEmpty() || (digits.size() > 1 && digits.front() == u'0'))
                return false;
            bool ok = false;
            step.index = digits.toLongLong(&ok);
            if (!ok)
                return false;
            rest = rest.sliced(close + 1);
        } else {
            return false;
        }
        if (step.index < 0)
            step.keyUtf8 = step.key.toUtf8();
        steps.push_back(std::move(step));
    }
    return true;
}

std::optional<int> QelJSONLineIndex::line(QStringView path) const
{
    std::vector<Step> steps;
    if (m_nodes.empty() || !readSteps(path, steps))
        return std::nullopt;
    return find(0, steps, 0);
}

// Depth first in the text's order, so a path under a repeated key is found where the scan
// first met it.
std::optional<int> QelJSONLineIndex::find(qint32 node, const std::vector<Step> &steps, size_t at) const
{
    const Node &here = m_nodes[size_t(node)];
    if (at == steps.size())
        return here.line;
    const Step &step = steps[at];
    const auto children = std::span(m_children).subspan(size_t(here.firstChild), size_t(here.childCount));
    if (step.index >= 0) {
        if (here.kind != Kind::array || step.index >= here.childCount)
            return std::nullopt;
        return find(children[size_t(step.index)], steps, at + 1);
    }
    if (here.kind != Kind::object)
        return std::nullopt;
    // Up to 32 members are compared one by one. A match that leads nowhere does not end the
    // search: in {"a":1,"a":{"b":2}} the path $.a.b fails under the first "a" and is found under
    // the second.
    if (children.size() <= 32) {
        for (const qint32 child : children) {
            if (keyIs(m_nodes[size_t(child)], step)) {
                if (const auto found = find(child, steps, at + 1))
                    return found;
            }
        }
        return std::nullopt;
    }
    // A large object's members by key, made when first asked, so that looking up each of
    // its members stays linear.
    auto table = m_keyTables.find(node);
    // The table is kept per node for the life of the index. Filling it changes a mutable member
    // inside a const call, so concurrent lookups would race here.
    if (table == m_keyTables.end()) {
        QHash<QString, QList<qint32>> byKey;
        byKey.reserve(qsizetype(children.size()));
        for (const qint32 child : children)
            byKey[keyOf(m_nodes[size_t(child)])].append(child);
        table = m_keyTables.emplace(node, std::move(byKey)).first;
    }
    // value() returns the list by value, so the recursion may add tables for other nodes without
    // disturbing this loop.
    for (const qint32 child : table->second.value(step.key)) {
        if (const auto found = find(child, steps, at + 1))
            return found;
    }
    return std::nullopt;
}

// As the path scan reads a key: decoded as JSON when it parses as a string, else the bytes
// between the quotes as they stand.
QString QelJSONLineIndex::keyOf(const Node &member) const
{
    const QByteArrayView inner(m_bytes.constData() + member.keyStart, member.keyLength);
    if (member.escapedKey) {
        // keyStart lies just past the opening quote, so the range is widened by a byte on either
        // side to give the parser a string with its quotes.
        const auto parsed = QelJSON::parseUtf8(QByteArrayView(inner.data() - 1, inner.size() + 2));
        if (parsed && parsed->kind() == QelJSON::Kind::String)
            return parsed->toString();
    }
    return QString::fromUtf8(inner);
}

bool QelJSONLineIndex::keyIs(const Node &member, const Step &step) const
{
    // Without escapes the bytes in the text are the key itself, so they are compared with the
    // step's UTF-8 and nothing is decoded.
    if (!member.escapedKey)
        return QByteArrayView(m_bytes.constData() + member.keyStart, member.keyLength) == step.keyUtf8;
    return keyOf(member) == step.key;
}

QelPathLines QelJSONLineIndex::allPaths() const
{
    QelPathLines lines;
    if (m_nodes.empty())
        return lines;
    // Each node adds at most one path, since repeated keys collapse, so the node count is enough
    // for the table. The byte count is merely a starting size for the characters.
    lines.reserve(qsizetype(m_nodes.size()), m_bytes.size());
    QString path = QStringLiteral("$");
    path.reserve(256);
    addPaths(0, path, lines);
    return lines;
}

void QelJSONLineIndex::addPaths(qint32 node, QString &path, QelPathLines &lines) const
{
    const Node &here = m_nodes[size_t(node)];
    lines.insert(path, here.line);
    // One path buffer serves the whole walk: each child appends its step, recurses, and is cut off
    // again at this length. Repeated keys yield the same path twice, and insert() keeps the first
    // line.
    const qsizetype base = path.size();
    const auto children = std::span(m_children).subspan(size_t(here.firstChild), size_t(here.childCount));
    for (size_t k = 0; k < children.size(); ++k) {
        const qint32 child = children[k];
        if (here.kind == Kind::array) {
            path.append(u'[').append(QString::number(k)).append(u']');
        } else {
            const QString key = keyOf(m_nodes[size_t(child)]);
            if (QelStructuredDiff::isPlainPathKey(key))
                path.append(u'.').append(key);
            else
                path.append(u'[').append(QelJSON::quote(key)).append(u']');
        }
        addPaths(child, path, lines);
        path.truncate(base);
    }
}

QelPathLines QelStructYAMLLines::scan(QStringView text)
{
    QelPathLines lines;
    lines.insert(u"$", 1);
    const auto record = [&lines](const QString &path, int line) { lines.insert(path, line); };
    // The bottom entry stands for the root; its indent of -1 lies left of any line, and the loops
    // below never remove it.
    QList<YAMLEntry> stack{YAMLEntry{false, -1, QStringLiteral("$"), 0}};
    int number = 0;
    for (QStringView line : text.tokenize(u'\n')) {
        ++number;
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == u' ')
            ++indent;
        QStringView content = line.sliced(indent);
        if (content.isEmpty() || content.startsWith(u'#') || content.startsWith(u"---"))
            continue;
        // One line can open several entries: "- - a: 1" makes an item, an item inside it and a
        // key. Each dash moves indent and content on and goes round again.
        for (;;) {
            if (content == u"-" || content.startsWith(u"- ")) {
                // Entries indented deeper than the dash are closed. One at the same column stays,
                // which lets a list stand directly under its key without further indentation.
                while (stack.size() > 1 && stack.last().indent > indent)
                    stack.removeLast();
                if (stack.size() > maximumDepth)
                    break;
                YAMLEntry &parent = stack.last();
                // The item's index is the parent's running count. parent refers into the stack, so
                // it must not be used after the append below.
                const QString path = parent.path + QLatin1Char('[') + QString::number(parent.count++) + QLatin1Char(']');
                record(path, number);
                qsizetype spaces = 1;
                while (spaces < content.size() && content[spaces] == u' ')
                    ++spaces;
                // The item's indent becomes the column of its content: a dash at column 0 followed
                // by three spaces gives 4. Keys on later lines are matched against that column.
                indent += spaces;
                content = content.sliced(spaces);
                stack.append(YAMLEntry{true, indent, path, 0});
                if (content.isEmpty())
                    break;
                continue;
            }
            const std::optional<QString> key = mappingKey(content);
            if (!key)
                break;
            // An item stays open for a key at its own column, while a key closes another key at
            // the same column. After "- a: 1", the line "  b: 2" closes a, keeps the item and
            // becomes $[0].b.
            while (stack.size() > 1) {
                const YAMLEntry &top = stack.last();
                if (top.isItem ? top.indent <= indent : top.indent < indent)
                    break;
                stack.removeLast();
            }
            if (stack.size() > maximumDepth)
                break;
            const QString path = QelStructuredDiff::memberPath(stack.last().path, *key);
            record(path, number);
            stack.append(YAMLEntry{false, indent, path, 0});
            break;
        }
    }
    return lines;
}

// A colon ends the key when a space or the end of the content follows, so "a:b: 1" gives "a:b" and
// a bare address has no key. Quotes count when they open the key, and a colon or '#' inside them
// belongs to it. Content that starts a flow collection or a comment before such a colon gives
// none.
std::optional<QString> QelStructYAMLLines::mappingKey(QStringView content)
{
    QString key;
    std::optional<QChar> quote;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content[i];
        if (quote) {
            if (c == *quote)
                quote.reset();
            else
                key.append(c);
            continue;
        }
        if (c == u':') {
            if (i + 1 == content.size() || content[i + 1] == u' ')
                return HostPlatform::Text::trimmedWhitespace(key).toString();
            key.append(c);
        } else if (c == u'#' || c == u'{' || c == u'[') {
            return std::nullopt;
        } else if ((c == u'"' || c == u'\'') && key.isEmpty()) {
            quote = c;
        } else {
            key.append(c);
        }
    }
    return std::nullopt;
}

} // namespace DesktopWorkspace
