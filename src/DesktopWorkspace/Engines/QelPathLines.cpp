/*
 * Maps value paths to line numbers for JSON and YAML text. QelPathLines keeps the path characters
 * in one string, the entries in insertion order and an open-addressing slot table that points into
 * the entries. JSONScanner walks UTF-8 bytes by recursive descent, extending and truncating one
 * shared path buffer as it enters and leaves values, while the YAML scan keeps a stack of open
 * entries ordered by indentation. Both hand their paths to insert(), so a repeated path keeps its
 * first line. Given a wanted set, the JSON scan still walks the whole value but stops building
 * paths below anything outside the set.
 */
#include "DesktopWorkspace/Engines/QelPathLines.h"

#include "DesktopWorkspace/Engines/QelJSON.h"
#include "DesktopWorkspace/Engines/QelStructuredDiff.h"
#include "HostPlatform/Text.h"

#include <QByteArray>
#include <QList>

#include <cstring>
#include <utility>

namespace DesktopWorkspace {

void QelPathLines::reserve(qsizetype paths, qsizetype characters)
{
    m_entries.reserve(size_t(paths));
    m_text.reserve(characters);
    // Doubling from 16 keeps the table a power of two, which the mask in find() relies on, and at
    // least twice the path count. For 20 paths the loop goes 16, 32, 64 and stops, since 64 is not
    // below 40.
    size_t slots = 16;
    while (slots < size_t(paths) * 2)
        slots *= 2;
    if (slots > m_slots.size())
        rehash(slots);
}

void QelPathLines::rehash(size_t slots)
{
    // Slots are rebuilt from the entries, which stay in place, so indexes and document order
    // survive. Stored hashes spare hashing the text again, and as the entries are distinct, find()
    // ends on a free slot for each.
    m_slots.assign(slots, Slot{});
    for (qint32 i = 0; i < qint32(m_entries.size()); ++i) {
        const Entry &entry = m_entries[size_t(i)];
        m_slots[size_t(find(pathOf(entry), entry.hash))] = Slot{i, tagOf(entry.hash)};
    }
}

// Linear probing that ends at a match or at the first free slot. It needs a table that is not
// empty and has a free slot, otherwise the loop would not end; insert() guarantees both, and
// line() returns early while there are no entries.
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

void QelPathLines::grow()
{
    rehash(std::max<size_t>(16, m_slots.size() * 2));
}

void QelPathLines::insert(QStringView path, int line)
{
    // Keeps the table at most half full: 16 slots take 8 entries, and the ninth gives 18 > 16 and
    // doubles them. It must come before find(), because growing moves the slots and would make a
    // found position stale. An empty table also grows here.
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        grow();
    const size_t hash = qHash(path);
    const qsizetype slot = find(path, hash);
    if (m_slots[size_t(slot)].index >= 0)
        return;
    // The index and the start offset are the sizes before the entry and its text are appended, so
    // both must be taken ahead of the appends.
    m_slots[size_t(slot)] = Slot{qint32(m_entries.size()), tagOf(hash)};
    m_entries.push_back(Entry{m_text.size(), path.size(), hash, line});
    m_text.append(path);
}

std::optional<int> QelPathLines::line(QStringView path) const
{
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
    for (const Entry &entry : m_entries)
        hash.insert(pathOf(entry).toString(), entry.line);
    return hash;
}

namespace {

class JSONScanner
{
public:
    JSONScanner(QStringView text, const QelPathLines *wanted)
        : m_bytes(text.toUtf8())
        , m_data(m_bytes.constData())
        , m_size(m_bytes.size())
        , m_wanted(wanted)
    {
        m_path.reserve(256);
        m_path.append(u'$');
        // About one value per 24 bytes of pretty-printed JSON, with a path about as long:
        // spares most growing.
        if (!m_wanted)
            m_lines.reserve(m_size / 24, m_size);
    }

    QelPathLines run()
    {
        // Only the first value of the text is scanned; whatever follows it is left unread. The
        // lines are moved out, so a scanner serves one run.
        scanValue(0);
        return std::move(m_lines);
    }

private:
    static constexpr int maximumDepth = 255;

    bool atEnd() const { return m_index >= m_size; }
    char byte() const { return m_data[m_index]; }

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // False at the end of the text.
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

    // Records the path at `line` (the first line stays); with a wanted set only a wanted
    // path, which also tells whether paths under it can be wanted.
    bool record(int line)
    {
        // Without a wanted set the test is false, so the path is recorded and true comes back even
        // for a repeat. With one, m_underWanted is tested first, which avoids a lookup with a path
        // buffer that was not kept up to date below an unwanted value.
        if (m_wanted && !(m_underWanted && m_wanted->contains(m_path)))
            return false;
        m_lines.insert(m_path, line);
        return true;
    }

    // Scans a container's content with `wanted` telling whether paths inside it can be: a
    // wanted set holds every wanted path's parents, so under an unwanted value nothing is
    // looked up and no path is written.
    template<typename Scan>
    void scanInside(bool wanted, Scan scan)
    {
        const bool outer = std::exchange(m_underWanted, wanted);
        scan();
        m_underWanted = outer;
    }

    // `recorded` is what recording the member's key gave, when it was.
    void scanValue(int depth, std::optional<bool> recorded = std::nullopt)
    {
        if (!skipBlanks() || depth > maximumDepth)
            return;
        const bool wanted = recorded ? *recorded : record(m_line);
        switch (byte()) {
        case '"':
            readString(false);
            return;
        case '[':
            scanInside(wanted, [&] { scanArray(depth); });
            return;
        case '{':
            scanInside(wanted, [&] { scanObject(depth); });
            return;
        default:
            // Numbers, literals and stray text are passed over up to a blank, comma or closing
            // bracket without being checked. Standing directly on a closing bracket, the loop
            // consumes nothing, which scanArray() relies on to notice the end of valid content.
            while (m_index < m_size) {
                const char c = m_data[m_index];
                if (isBlank(c) || c == ',' || c == ']' || c == '}')
                    break;
                ++m_index;
            }
        }
    }

    void scanArray(int depth)
    {
        ++m_index;
        const qsizetype base = m_path.size();
        for (qsizetype k = 0;; ++k) {
            if (!skipBlanks(true))
                return;
            if (byte() == ']') {
                ++m_index;
                return;
            }
            if (m_underWanted)
                appendIndex(k);
            // If the value consumed nothing, as with the brace in "[1}", another round would meet
            // the same byte again, so the array ends here instead of looping forever.
            const qsizetype before = m_index;
            scanValue(depth + 1);
            m_path.truncate(base);
            if (m_index == before)
                return;
        }
    }

    void scanObject(int depth)
    {
        ++m_index;
        const qsizetype base = m_path.size();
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
            // The line is taken before the key is read, because the value, or even the colon, may
            // stand on a later line.
            const int keyLine = m_line;
            const std::optional<QString> key = readString(m_underWanted);
            if (!key || !skipBlanks() || byte() != ':')
                return;
            ++m_index;
            if (!m_underWanted) {
                // Passing false spares the lookup, and the key has not been appended to the path,
                // so there is nothing to truncate afterwards.
                scanValue(depth + 1, false);
                continue;
            }
            if (QelStructuredDiff::isPlainPathKey(*key))
                m_path.append(QLatin1Char('.')).append(*key);
            else
                m_path.append(QLatin1Char('[')).append(QelJSON::quote(*key)).append(QLatin1Char(']'));
            scanValue(depth + 1, record(keyLine));
            m_path.truncate(base);
        }
    }

    void appendIndex(qsizetype k)
    {
        char16_t digits[24];
        qsizetype count = 0;
        // Digits come out lowest first and are then appended backwards: 120 is stored as 0, 2, 1
        // and written as "[120]". The loop runs once even for 0, giving "[0]".
        do {
            digits[count++] = char16_t(u'0' + k % 10);
            k /= 10;
        } while (k > 0);
        m_path.append(u'[');
        while (count > 0)
            m_path.append(QChar(digits[--count]));
        m_path.append(u']');
    }

    // With the index on the opening quote; none when the text ends first. The text is
    // only made for keys.
    std::optional<QString> readString(bool wantText)
    {
        const qsizetype open = m_index++;
        bool escaped = false;
        while (m_index < m_size) {
            const char c = m_data[m_index];
            if (c == '\\') {
                escaped = true;
                // Stepping over the escaped byte keeps an escaped quote from ending the string. A
                // newline in that place must be counted here, as the loop will not look at it
                // again.
                ++m_index;
                if (m_index < m_size && m_data[m_index] == '\n')
                    ++m_line;
            } else if (c == '"') {
                ++m_index;
                // Unwanted text comes back as an empty string rather than none, so the caller can
                // still tell a finished string from one cut off by the end of the text.
                return wantText ? keyText(open, m_index, escaped) : QString();
            } else if (c == '\n') {
                ++m_line;
            }
            ++m_index;
        }
        // A backslash as the last byte leaves the index one past the size; this brings it back to
        // the end.
        m_index = m_size;
        return std::nullopt;
    }

    // The literal decoded as JSON when it parses as a string, else the bytes between the
    // quotes as they stand. Without a backslash both read the same, so the parser is
    // only asked about escapes.
    QString keyText(qsizetype open, qsizetype end, bool escaped) const
    {
        const QByteArrayView inner(m_data + open + 1, end - open - 2);
        if (escaped) {
            const auto parsed = QelJSON::parseUtf8(QByteArrayView(m_data + open, end - open));
            if (parsed && parsed->kind() == QelJSON::Kind::String)
                return parsed->toString();
        }
        return QString::fromUtf8(inner);
    }

    // Declared before m_data and m_size, which are initialized from it; members are initialized in
    // declaration order.
    QByteArray m_bytes;
    const char *m_data;
    qsizetype m_size;
    const QelPathLines *m_wanted;
    bool m_underWanted = true;
    qsizetype m_index = 0;
    int m_line = 1;
    QString m_path;
    QelPathLines m_lines;
};

struct YAMLEntry
{
    // For a sequence item, indent is the column where its content starts; for a mapping entry it
    // is the column of the key. The two are compared differently when the stack is unwound.
    bool isItem = false;
    qsizetype indent = -1;
    QString path;
    int count = 0;
};

} // namespace

// The result is a view into the given path, so it lives no longer than that text. For
// "$[\"a.[b\"]" the backward walk passes the dot and bracket while inside the quotes and stops at
// the outer bracket, giving "$".
QStringView parentValuePath(QStringView path)
{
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
    return JSONScanner(text, nullptr).run();
}

QelPathLines scanJSONPathLines(QStringView text, const QelPathLines &wanted)
{
    return JSONScanner(text, &wanted).run();
}

QelPathLines QelStructYAMLLines::scan(QStringView text)
{
    QelPathLines lines;
    lines.insert(u"$", 1);
    const auto record = [&lines](const QString &path, int line) { lines.insert(path, line); };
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
        // One line can open several levels, so the loop strips one "- " per round until a key or
        // plain content remains. "- - a" below "$" records "$[0]" and then "$[0][0]".
        for (;;) {
            if (content == u"-" || content.startsWith(u"- ")) {
                // An entry at the same column stays, because a sequence may stand directly under
                // its key without further indentation.
                while (stack.size() > 1 && stack.last().indent > indent)
                    stack.removeLast();
                if (stack.size() > maximumDepth)
                    break;
                YAMLEntry &parent = stack.last();
                // The path is built and the counter advanced before the append below, which may
                // move the stack's storage and leave the parent reference dangling.
                const QString path = parent.path + QLatin1Char('[') + QString::number(parent.count++) + QLatin1Char(']');
                record(path, number);
                qsizetype spaces = 1;
                while (spaces < content.size() && content[spaces] == u' ')
                    ++spaces;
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
            while (stack.size() > 1) {
                const YAMLEntry &top = stack.last();
                // A key at an item's content column belongs to that item, while a key at another
                // key's column is its sibling. After "- name: x", a line "  price: 3" drops "name"
                // at column 2 but keeps the item at column 2, giving "$[0].price".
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

std::optional<QString> QelStructYAMLLines::mappingKey(QStringView content)
{
    QString key;
    std::optional<QChar> quote;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content[i];
        // Inside quotes a colon is plain text, so "\"a: b\": 1" has the key "a: b".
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
