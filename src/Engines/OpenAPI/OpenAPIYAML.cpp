#include "Engines/OpenAPI/OpenAPIYAML.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "Engines/OpenAPI/YAMLText.h"
#include "Engines/StructuredData/YAMLBlockScalar.h"
#include "Engines/StructuredData/YAMLPlainScalar.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <bit>
#include <deque>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace OpenAPIFeature::OpenAPIYAML {

namespace YAMLBlockScalar = StructuredData::YAMLBlockScalar;
using HostPlatform::JsonMember;
using HostPlatform::JsonValue;
using namespace YAMLText;

namespace {

const QString importAdvice = QStringLiteral(" Import an equivalent JSON specification.");

// The reader refuses its input by throwing this internally; parse() turns it into
// the error value. Every throw site is one of the messages the reader documents.
struct Refusal
{
    QString message;
};

[[noreturn]] void refuse(QString message)
{
    throw Refusal{std::move(message)};
}

[[noreturn]] void refuseNesting(qsizetype lineNumber)
{
    refuse(QStringLiteral("YAML nests more than %1 levels deep near line %2.")
               .arg(maximumDepth)
               .arg(std::max<qsizetype>(lineNumber, 1)));
}

// Rooms for the members of the mappings being built, one for each mapping open at once,
// kept from one mapping to the next: a mapping then allocates only its finished list,
// where a list grown member by member was allocated again at its 1st, 3rd and 5th.
class MemberRooms
{
public:
    std::vector<JsonMember> &lend()
    {
        if (m_lent == m_rooms.size())
            m_rooms.emplace_back();
        return m_rooms[m_lent++];
    }
    // Rooms come back in the opposite order they were lent.
    void giveBack(std::vector<JsonMember> &room)
    {
        room.clear();
        --m_lent;
    }

private:
    std::deque<std::vector<JsonMember>> m_rooms; // a deque, so a room stays put as more are made
    size_t m_lent = 0;
};

// Builds one mapping; later equal keys replace earlier ones in place. A short mapping,
// as most are, finds its keys by looking through them; past that a key index keeps
// building linear in the number of members.
class ObjectBuilder
{
public:
    explicit ObjectBuilder(MemberRooms &rooms)
        : m_rooms(rooms)
        , m_members(rooms.lend())
    {
    }
    ~ObjectBuilder() { m_rooms.giveBack(m_members); }
    ObjectBuilder(const ObjectBuilder &) = delete;
    ObjectBuilder &operator=(const ObjectBuilder &) = delete;

    void set(QString key, JsonValue value)
    {
        if (const qsizetype at = find(key); at >= 0) {
            m_members[size_t(at)].value = std::move(value);
            return;
        }
        m_members.push_back(JsonMember{std::move(key), std::move(value)});
        if (!m_index.isEmpty()) {
            m_index.insert(m_members.back().key, qsizetype(m_members.size()) - 1);
        } else if (m_members.size() > kMembersWithoutIndex) {
            m_index.reserve(qsizetype(m_members.capacity()));
            for (size_t i = 0; i < m_members.size(); ++i)
                m_index.insert(m_members[i].key, qsizetype(i));
        }
    }
    void setIfAbsent(const QString &key, const JsonValue &value)
    {
        if (find(key) < 0)
            set(key, value);
    }
    // Room for `count` more members, so a long mapping's index is not rebuilt as it grows.
    void reserve(qsizetype count)
    {
        m_members.reserve(m_members.size() + size_t(count));
        if (m_members.size() + size_t(count) > kMembersWithoutIndex)
            m_index.reserve(qsizetype(m_members.size()) + count);
    }
    bool isEmpty() const { return m_members.empty(); }
    // Adds a member whose key the mapping is known not to hold yet.
    void append(QString key, JsonValue value)
    {
        m_members.push_back(JsonMember{std::move(key), std::move(value)});
        if (!m_index.isEmpty())
            m_index.insert(m_members.back().key, qsizetype(m_members.size()) - 1);
    }
    JsonValue take()
    {
        JsonValue::Object members;
        members.reserve(qsizetype(m_members.size()));
        for (JsonMember &member : m_members)
            members.append(std::move(member));
        m_members.clear();
        m_index.clear();
        return JsonValue(std::move(members));
    }

private:
    static constexpr size_t kMembersWithoutIndex = 16;

    qsizetype find(const QString &key) const
    {
        if (m_index.isEmpty()) {
            // The keys of a long document are shared, so an equal key is most often the same one.
            for (size_t i = 0; i < m_members.size(); ++i) {
                const QString &member = m_members[i].key;
                if (member.size() == key.size() && (member.constData() == key.constData() || QStringView(member) == QStringView(key)))
                    return qsizetype(i);
            }
            return -1;
        }
        const auto found = m_index.constFind(key);
        return found == m_index.constEnd() ? -1 : *found;
    }

    MemberRooms &m_rooms;
    std::vector<JsonMember> &m_members;
    QHash<QString, qsizetype> m_index; // empty until the mapping is long
};

// Greatest number of nested containers, counting the value itself as one level, and
// the number of nodes, both without recursion; counting stops once past `budget`.
struct Extent
{
    qint64 nodes = 0;
    qsizetype height = 0;
};

Extent extentOf(const JsonValue &root, qint64 budget)
{
    Extent extent;
    std::vector<std::pair<const JsonValue *, qsizetype>> pending{{&root, 1}};
    while (!pending.empty() && extent.nodes <= budget) {
        const auto [value, level] = pending.back();
        pending.pop_back();
        ++extent.nodes;
        extent.height = std::max(extent.height, level);
        if (value->isArray()) {
            for (const JsonValue &element : value->toArray())
                pending.emplace_back(&element, level + 1);
        } else if (value->isObject()) {
            for (const JsonMember &member : value->toObject())
                pending.emplace_back(&member.value, level + 1);
        }
    }
    return extent;
}

struct Line
{
    qsizetype indent = 0;
    QStringView text; // trimmed
    QStringView raw;
};

bool isIgnorable(const Line &line)
{
    if (line.text.isEmpty())
        return true;
    switch (line.text.front().unicode()) {
    case u'#': return true;
    case u'-': return line.text == u"---";
    case u'.': return line.text == u"...";
    default: return false;
    }
}

bool startsSequenceItem(QStringView text)
{
    return text.startsWith(u"- ") || text == u"-";
}

// Whether a flow collection opens as JSON does, with a string key or a JSON value first:
// most YAML flow collections do not ("{a: 1}", "[a, b]"), and the JSON reader's error
// for them, worded for nobody, is spared.
bool mayBeJSON(QStringView text)
{
    qsizetype i = 1;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    if (i == text.size())
        return false;
    const char16_t next = text[i].unicode();
    if (text.front() == u'{')
        return next == u'"' || next == u'}';
    return QStringView(u"\"[{]-0123456789tfn").contains(QChar(next));
}

// A document's lines in one table, written side by side by the pieces that cut them: a
// table of megabytes filled by one thread, or grown and then copied, took as long as
// cutting the lines.
class LineTable
{
public:
    LineTable() = default;
    explicit LineTable(qsizetype count)
        : m_lines(static_cast<Line *>(::operator new(sizeof(Line) * size_t(count))))
        , m_count(count)
    {
    }
    qsizetype size() const { return m_count; }
    const Line &operator[](qsizetype i) const { return m_lines.get()[i]; }
    // Each line is set once, before any is read.
    void set(qsizetype i, const Line &line) { std::construct_at(m_lines.get() + i, line); }

private:
    static_assert(std::is_trivially_copyable_v<Line> && std::is_trivially_destructible_v<Line>);
    struct Free
    {
        void operator()(Line *lines) const { ::operator delete(lines); }
    };
    std::unique_ptr<Line, Free> m_lines;
    qsizetype m_count = 0;
};

// The lines of a document with, for a long one, the least indent of each block of its
// lines, so that the end of a long mapping, and the lines of its indent to cut it at, are
// found without looking at each deeper line: a mapping at an indent ends at the first
// later line less indented, and holds every line of that indent before it.
struct Document
{
    static constexpr qsizetype kBlock = 64;

    LineTable lines;
    std::vector<qsizetype> blockLeast; // of the lines that are not ignorable; empty for a short document
    // How much deeper every line of the text is read than it is written (see parseUnderRootKey).
    qsizetype shift = 0;

    // The first line from `from` on, and before `limit`, that is not ignorable and is
    // indented `indent` or less; `limit` when there is none.
    qsizetype nextAtMost(qsizetype from, qsizetype indent, qsizetype limit) const
    {
        qsizetype at = from;
        while (at < limit) {
            if (at % kBlock == 0 && blockLeast[size_t(at / kBlock)] > indent) {
                at += kBlock;
                continue;
            }
            const Line &line = lines[at];
            if (line.indent <= indent && !isIgnorable(line))
                return at;
            ++at;
        }
        return limit;
    }
};

// From this many lines a document's long mappings are read in pieces on several threads.
constexpr qsizetype kPiecesFromLines = 65'536;
// A piece holds at least this many lines.
constexpr qsizetype kLinesPerPiece = 16'384;

// From this many lines a document's keys are made once each and shared.
constexpr qsizetype kSharedKeysFromLines = 256;

// From this many units a document's lines are cut on several threads.
constexpr qsizetype kUnitsPerLinePiece = 1'000'000;

// How many lines `text` ends, as splitYAMLLines cuts them: a loop the compiler can run many
// units at a time.
qsizetype lineBreaks(QStringView text)
{
    const char16_t *const units = text.utf16();
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = units[i];
        count += ((u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029) ? 1 : 0;
    }
    return count;
}

// Sets the lines of `text` as splitYAMLLines cuts them from `at` on, each `shift` deeper,
// the last one included only with `last`: a piece that is not last ends right after a
// line break.
void setLines(QStringView text, bool last, qsizetype shift, LineTable &lines, qsizetype at)
{
    const auto setLine = [&](QStringView raw) {
        qsizetype indent = 0;
        while (indent < raw.size() && raw[indent] == u' ')
            ++indent;
        lines.set(at++, Line{shift + indent, trimmed(raw.sliced(indent)), raw});
    };
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (HostPlatform::Text::isNewline(text[i])) {
            setLine(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    if (last)
        setLine(text.sliced(start));
}

// The lines of `text` after `before` lines given ahead, a long text cut in pieces that each
// begin after a line feed: each piece counts its lines, then sets them in its place.
LineTable linesOf(QStringView text, qsizetype shift, std::initializer_list<Line> before)
{
    const std::vector<qsizetype> cuts =
        HostPlatform::lineAlignedPieces(text, HostPlatform::pieceCount(text.size(), kUnitsPerLinePiece));
    const qsizetype pieces = qsizetype(cuts.size()) - 1;
    const auto piece = [&](qsizetype k) { return text.sliced(cuts[size_t(k)], cuts[size_t(k) + 1] - cuts[size_t(k)]); };
    std::vector<qsizetype> firstLine(size_t(pieces) + 1, qsizetype(before.size()));
    HostPlatform::runPieces(pieces, [&](qsizetype k) { firstLine[size_t(k) + 1] = lineBreaks(piece(k)); });
    for (size_t k = 0; k < size_t(pieces); ++k)
        firstLine[k + 1] += firstLine[k];
    LineTable lines(firstLine.back() + 1);
    for (const Line &line : before)
        lines.set(&line - before.begin(), line);
    HostPlatform::runPieces(pieces, [&](qsizetype k) { setLines(piece(k), k + 1 == pieces, shift, lines, firstLine[size_t(k)]); });
    return lines;
}

Document documentOf(QStringView text, qsizetype shift, std::initializer_list<Line> before)
{
    Document document;
    document.shift = shift;
    document.lines = linesOf(text, shift, before);
    const qsizetype count = document.lines.size();
    if (count < kPiecesFromLines)
        return document;
    const qsizetype blocks = (count + Document::kBlock - 1) / Document::kBlock;
    document.blockLeast.resize(size_t(blocks));
    const qsizetype pieces = HostPlatform::pieceCount(blocks, 1024);
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        for (qsizetype block = blocks * k / pieces; block < blocks * (k + 1) / pieces; ++block) {
            qsizetype least = std::numeric_limits<qsizetype>::max();
            for (qsizetype i = block * Document::kBlock; i < std::min(count, (block + 1) * Document::kBlock); ++i) {
                if (!isIgnorable(document.lines[i]))
                    least = std::min(least, document.lines[i].indent);
            }
            document.blockLeast[size_t(block)] = least;
        }
    });
    return document;
}

// What the reader of one piece of a long collection met of anchors, item by item, so that
// the pieces can be joined as the one reader would have read them. An alias the piece
// does not know reads as null and is marked unsure; when the pieces are joined, a use is
// wrong when it is unsure, names an anchor given to the piece that an earlier piece
// defines again, or names an anchor of the piece's own whose value held a wrong use. An
// item with a wrong use is read again then, with the anchors the items before it leave.
struct PieceLog
{
    struct Event
    {
        qsizetype item = 0;
        QString name;
        bool defines = false;
        bool given = false;  // a use of an anchor the piece was given, not one it defined
        bool unsure = false; // a use of an anchor the piece did not know
        JsonValue value;     // what a definition names
        size_t firstUse = 0; // a definition's value holds the events from here to its own
        qint64 nodes = 0;    // what a use copies, counted against the alias budget
    };
    std::vector<Event> events;     // in the order met
    std::vector<qsizetype> starts; // each item's first line
    QSet<QString> defined;         // anchors the piece defined so far
    const QHash<QString, JsonValue> *given = nullptr; // the anchors the piece was given
    // Those of them the piece defines again: a later piece's use of one is wrong. Most pieces
    // define none, where the names of all they define would have to be gathered and looked up.
    QSet<QString> givenDefined;
    qsizetype definitions = 0;

    qsizetype item() const { return qsizetype(starts.size()); }
    void define(const QString &name, const JsonValue &value, size_t firstUse)
    {
        events.push_back(Event{item(), name, true, false, false, value, firstUse, 0});
        defined.insert(name);
        if (given->contains(name))
            givenDefined.insert(name);
        ++definitions;
    }
    void use(const QString &name, qint64 nodes, bool unsure)
    {
        events.push_back(Event{item(), name, false, !defined.contains(name), unsure, JsonValue(), 0, nodes});
    }
};

class Reader
{
public:
    explicit Reader(const Document &document)
        : m_document(document)
        , m_lines(document.lines)
        , m_end(document.lines.size())
    {
    }

    JsonValue parseDocument()
    {
        skipIgnorable();
        if (atEnd())
            refuse(QStringLiteral("The YAML root must be an object."));
        JsonValue root = parseNode(current().indent);
        if (!root.isObject())
            refuse(QStringLiteral("The YAML root must be an object."));
        skipIgnorable();
        if (!atEnd())
            refuse(QStringLiteral("Unsupported YAML structure near line %1.").arg(m_index + 1) + importAdvice);
        return root;
    }

    // Tens of thousands of anchors, as a long document may define, took as long to free as a
    // piece of it took to read: they are freed on another thread.
    void releaseLongAnchors()
    {
        if (m_anchors.size() >= kLongAnchors)
            HostPlatform::releaseInBackground(std::exchange(m_anchors, {}));
    }

private:
    static constexpr qsizetype kLongAnchors = 4096;

    bool atEnd() const { return m_index >= m_end; }
    const Line &current() const { return m_lines[m_index]; }

    void skipIgnorable()
    {
        while (!atEnd() && isIgnorable(current()))
            ++m_index;
    }

    JsonValue parseNode(qsizetype indent)
    {
        skipIgnorable();
        if (!atEnd() && startsSequenceItem(current().text))
            return parseSequence(indent);
        return parseMapping(indent);
    }

    struct Entry
    {
        bool merges = false; // a "<<" key
        QString key;
        JsonValue value;
    };

    void add(ObjectBuilder &object, Entry &&entry)
    {
        if (entry.merges)
            merge(object, entry.value);
        else
            object.set(entry.key, std::move(entry.value));
    }

    // Reads the entries of the mapping at `indent` from the current line on, in order.
    template <typename Take>
    void readEntries(qsizetype indent, const Take &take)
    {
        for (;;) {
            skipIgnorable();
            if (atEnd())
                break;
            const Line &line = current();
            if (line.indent != indent || line.text.startsWith(u"- "))
                break;
            refuseTabIndent(line);
            const auto split = splitKey(line.text);
            if (!split)
                refuse(QStringLiteral("Invalid YAML mapping near line %1.").arg(m_index + 1));
            checkKey(split->key);
            const qsizetype start = m_index++;
            JsonValue value = parseValue(split->value, indent);
            const bool merges = split->key == u"<<";
            take(Entry{merges, merges ? QString() : keyOf(split->key), std::move(value)}, start);
        }
    }

    JsonValue parseMapping(qsizetype indent)
    {
        ObjectBuilder object(m_rooms);
        readMapping(indent, object);
        return object.take();
    }

    void readMapping(qsizetype indent, ObjectBuilder &object)
    {
        if (!readInPieces(indent, object))
            readEntries(indent, [&](Entry &&entry, qsizetype) { add(object, std::move(entry)); });
    }

    // A long mapping's entries, read in pieces on several threads, each piece by a reader
    // of its own that starts at the same depth. The pieces are cut only before lines at
    // the mapping's indent, where the one reader would start an entry too; the entries
    // are then added in order, so repeated and merge keys come out as they would. A
    // piece that does not end exactly where it was cut, or that fails, sends the whole
    // mapping back to the one reader, which also words any error. Returns whether the
    // mapping was read.
    bool readInPieces(qsizetype indent, ObjectBuilder &object)
    {
        const qsizetype end = longEnd(indent);
        if (end < 0)
            return false;
        const std::vector<qsizetype> cuts = cutsOf(indent, end, [](QStringView text) { return !text.startsWith(u"- "); });
        std::vector<std::vector<Entry>> entries;
        const auto read = [indent](Reader &reader, const auto &take) { reader.readEntries(indent, take); };
        if (!readPieces(cuts, entries, read))
            return false;
        const bool distinct = object.isEmpty() && keysDiffer(entries);
        joinPieces(entries, [&](qsizetype total) { object.reserve(total); }, [&](Entry &&entry) {
            if (distinct)
                object.append(std::move(entry.key), std::move(entry.value));
            else
                add(object, std::move(entry));
        });
        return true;
    }

    // Whether the entries of the pieces have keys all different and none merges, so that they
    // can be added without looking for their keys among the others: found from the keys'
    // hashes, taken side by side, in one table. Two keys with the same hash answer no.
    static bool keysDiffer(const std::vector<std::vector<Entry>> &pieces)
    {
        std::vector<std::vector<size_t>> hashes(pieces.size());
        std::vector<char> merges(pieces.size(), 0);
        HostPlatform::runPieces(qsizetype(pieces.size()), [&](qsizetype k) {
            hashes[size_t(k)].reserve(pieces[size_t(k)].size());
            for (const Entry &entry : pieces[size_t(k)]) {
                merges[size_t(k)] |= char(entry.merges);
                hashes[size_t(k)].push_back(std::max<size_t>(qHash(entry.key), 1)); // 0 marks a free slot
            }
        });
        if (std::find(merges.begin(), merges.end(), 1) != merges.end())
            return false;
        size_t total = 0;
        for (const std::vector<size_t> &piece : hashes)
            total += piece.size();
        std::vector<size_t> table(std::bit_ceil(2 * total + 1), 0);
        const size_t mask = table.size() - 1;
        for (const std::vector<size_t> &piece : hashes) {
            for (const size_t hash : piece) {
                size_t at = hash & mask;
                while (table[at] != 0) {
                    if (table[at] == hash)
                        return false;
                    at = (at + 1) & mask;
                }
                table[at] = hash;
            }
        }
        return true;
    }

    // A long sequence's items, read in pieces as a long mapping's entries are, each piece
    // cut before an item at the sequence's indent.
    bool readItemsInPieces(qsizetype indent, JsonValue::Array &array)
    {
        const qsizetype mappingEnd = longEnd(indent);
        if (mappingEnd < 0)
            return false;
        // The sequence ends at the first line of its indent that is not an item, looked for
        // in pieces side by side.
        const qsizetype searchPieces = HostPlatform::pieceCount(mappingEnd - m_index, kLinesPerPiece);
        std::vector<qsizetype> ends(static_cast<size_t>(searchPieces));
        HostPlatform::runPieces(searchPieces, [&](qsizetype k) {
            const qsizetype to = m_index + (mappingEnd - m_index) * (k + 1) / searchPieces;
            qsizetype at = m_document.nextAtMost(m_index + (mappingEnd - m_index) * k / searchPieces, indent, to);
            while (at < to && startsSequenceItem(m_lines[at].text))
                at = m_document.nextAtMost(at + 1, indent, to);
            ends[size_t(k)] = at < to ? at : -1;
        });
        const auto found = std::find_if(ends.begin(), ends.end(), [](qsizetype at) { return at >= 0; });
        const qsizetype end = found == ends.end() ? mappingEnd : *found;
        std::vector<std::vector<JsonValue>> items;
        const auto read = [indent](Reader &reader, const auto &take) { reader.readItems(indent, take); };
        if (!readPieces(cutsOf(indent, end, startsSequenceItem), items, read))
            return false;
        // The pieces' items are moved to their places side by side.
        std::vector<qsizetype> offsets(items.size() + 1, array.size());
        for (size_t k = 0; k < items.size(); ++k)
            offsets[k + 1] = offsets[k] + qsizetype(items[k].size());
        array.resize(offsets.back());
        JsonValue *const values = array.data();
        HostPlatform::runPieces(qsizetype(items.size()), [&](qsizetype k) {
            std::move(items[size_t(k)].begin(), items[size_t(k)].end(), values + offsets[size_t(k)]);
        });
        return true;
    }

    // Hands the items of all pieces to `add` in order, once `reserve` has made room for them.
    template <typename Item, typename Reserve, typename Add>
    static void joinPieces(std::vector<std::vector<Item>> &pieces, const Reserve &reserve, const Add &add)
    {
        qsizetype total = 0;
        for (const std::vector<Item> &piece : pieces)
            total += qsizetype(piece.size());
        reserve(total);
        for (std::vector<Item> &piece : pieces) {
            for (Item &item : piece)
                add(std::move(item));
        }
    }

    // Where the lines at `indent` that start at the current line end, the first later line
    // less indented, when there are enough of them to be read in pieces by this reader; -1
    // when there are not.
    qsizetype longEnd(qsizetype indent)
    {
        if (m_inPiece || m_document.blockLeast.empty())
            return -1;
        skipIgnorable();
        if (atEnd() || current().indent != indent)
            return -1;
        const qsizetype end = m_document.nextAtMost(m_index + 1, indent - 1, m_end);
        return HostPlatform::pieceCount(end - m_index, kLinesPerPiece) < 2 ? -1 : end;
    }

    // Where the lines from the current one, at `indent`, to `end` are cut, before lines at
    // `indent` that `cutsBefore` allows, each piece holding its share of the lines; followed
    // by `end`. Fewer than two pieces when the lines are too few.
    template <typename CutsBefore>
    std::vector<qsizetype> cutsOf(qsizetype indent, qsizetype end, const CutsBefore &cutsBefore) const
    {
        const qsizetype pieces = HostPlatform::pieceCount(end - m_index, kLinesPerPiece);
        if (pieces < 2)
            return {};
        std::vector<qsizetype> cuts{m_index};
        for (qsizetype k = 1; k < pieces; ++k) {
            qsizetype at = m_document.nextAtMost(std::max(m_index + (end - m_index) * k / pieces, cuts.back() + 1), indent, end);
            while (at < end && !cutsBefore(m_lines[at].text))
                at = m_document.nextAtMost(at + 1, indent, end);
            if (at >= end)
                break;
            cuts.push_back(at);
        }
        if (cuts.size() < 2)
            return {};
        cuts.push_back(end);
        return cuts;
    }

    // Reads the pieces between `cuts` side by side, each with `read(reader, take)` on a
    // reader of its own given this one's anchors, then joins them in order: an item the
    // piece could not read as the one reader would have (see PieceLog) is read again
    // here, with the anchors the items before it leave. On success the reader stands at
    // the last cut with the anchors and alias budget the one reader would have.
    template <typename Item, typename Read>
    bool readPieces(const std::vector<qsizetype> &cuts, std::vector<std::vector<Item>> &items, const Read &read)
    {
        if (cuts.size() < 3)
            return false;
        const size_t count = cuts.size() - 1;
        items.assign(count, {});
        std::vector<PieceLog> logs(count);
        std::vector<char> finished(count, 0);
        HostPlatform::runPieces(qsizetype(count), [&](qsizetype k) {
            Reader piece = pieceReader(cuts[size_t(k)], cuts[size_t(k) + 1], m_anchors, m_aliasBudget);
            piece.m_log = &logs[size_t(k)];
            piece.m_log->given = &m_anchors;
            try {
                read(piece, [&](Item &&item, qsizetype start) {
                    items[size_t(k)].push_back(std::move(item));
                    piece.m_log->starts.push_back(start);
                });
                piece.skipIgnorable();
                finished[size_t(k)] = piece.atEnd();
            } catch (const Refusal &) {
            }
        });
        if (std::find(finished.begin(), finished.end(), 0) != finished.end())
            return false;
        QHash<QString, JsonValue> anchors = m_anchors;
        anchors.reserve(anchors.size()
                        + std::accumulate(logs.begin(), logs.end(), qsizetype(0),
                                          [](qsizetype sum, const PieceLog &log) { return sum + log.definitions; }));
        qint64 budget = m_aliasBudget;
        QSet<QString> definedBefore; // of the anchors given, those the pieces before this one define
        for (size_t k = 0; k < count; ++k) {
            PieceLog &log = logs[k];
            std::vector<char> right(log.events.size(), 1);
            QSet<QString> wrongAnchors; // the piece's own, as it last defined them
            size_t event = 0;
            for (size_t i = 0; i < items[k].size(); ++i) {
                const size_t itemEvents = event;
                bool again = false;
                for (; event < log.events.size() && log.events[event].item == qsizetype(i); ++event) {
                    const PieceLog::Event &e = log.events[event];
                    if (e.defines) {
                        const bool holdsWrong = std::find(right.begin() + qsizetype(e.firstUse), right.begin() + qsizetype(event), 0)
                                                != right.begin() + qsizetype(event);
                        if (holdsWrong)
                            wrongAnchors.insert(e.name);
                        else
                            wrongAnchors.remove(e.name);
                    } else {
                        right[event] = !e.unsure && !(e.given ? definedBefore.contains(e.name) : wrongAnchors.contains(e.name));
                        again = again || !right[event];
                    }
                }
                if (again) {
                    const qsizetype end = i + 1 < items[k].size() ? log.starts[i + 1] : cuts[k + 1];
                    Reader reader = pieceReader(log.starts[i], end, {}, budget);
                    reader.m_anchors = std::move(anchors);
                    std::optional<Item> item;
                    bool one = true;
                    try {
                        read(reader, [&](Item &&again, qsizetype) {
                            one = !item;
                            item = std::move(again);
                        });
                        reader.skipIgnorable();
                    } catch (const Refusal &) {
                        return false;
                    }
                    if (!item || !one || !reader.atEnd())
                        return false;
                    items[k][i] = std::move(*item);
                    anchors = std::move(reader.m_anchors);
                    budget = reader.m_aliasBudget;
                    continue;
                }
                // The log is done with what an item's events name once the item is joined.
                for (size_t e = itemEvents; e < event; ++e) {
                    if (log.events[e].defines)
                        anchors.emplace(std::move(log.events[e].name), std::move(log.events[e].value));
                    else
                        budget -= log.events[e].nodes;
                }
                if (budget < 0)
                    return false;
            }
            definedBefore.unite(log.givenDefined);
        }
        m_anchors = std::move(anchors);
        m_aliasBudget = budget;
        m_index = cuts.back();
        return true;
    }

    // A reader of the lines from `begin` to `end` at this reader's depth.
    Reader pieceReader(qsizetype begin, qsizetype end, const QHash<QString, JsonValue> &anchors, qint64 budget) const
    {
        Reader piece(m_document);
        piece.m_inPiece = true;
        piece.m_index = begin;
        piece.m_end = end;
        piece.m_depth = m_depth;
        piece.m_anchors = anchors;
        piece.m_aliasBudget = budget;
        return piece;
    }

    JsonValue parseSequence(qsizetype indent)
    {
        JsonValue::Array array;
        if (!readItemsInPieces(indent, array))
            readItems(indent, [&](JsonValue &&item, qsizetype) { array.append(std::move(item)); });
        return JsonValue(std::move(array));
    }

    // Reads the items of the sequence at `indent` from the current line on, in order.
    template <typename Take>
    void readItems(qsizetype indent, const Take &take)
    {
        for (;;) {
            skipIgnorable();
            if (atEnd())
                break;
            const Line &line = current();
            if (line.indent != indent || !startsSequenceItem(line.text))
                break;
            refuseTabIndent(line);
            const qsizetype start = m_index++;
            take(itemValue(line.text, indent), start);
        }
    }

    // The value of the item whose dash line, written at `indent`, reads `dashLine`.
    JsonValue itemValue(QStringView dashLine, qsizetype indent)
    {
        // What follows the dash stands in this column: two for "- a", four for "-   a".
        const qsizetype column = indent + 1 + (dashLine.size() - 1 - trimmed(dashLine.sliced(1)).size());
        const QStringView item = trimmed(dashLine.sliced(1));
        // A tab after the dash separates; it cannot indent what opens on the dash line.
        const bool tabbed = dashLine.sliced(1, dashLine.size() - 1 - item.size()).contains(u'\t');
        if (tabbed && (startsSequenceItem(item) || splitKey(item)))
            refuse(QStringLiteral("A tab cannot indent YAML near line %1.").arg(m_index));
        if (startsSequenceItem(item)) {
            // A sequence that begins on the dash line ("- - a", as nested sequences are
            // written) goes on in that column.
            if (m_depth > maximumDepth - 1)
                refuseNesting(m_index);
            DepthScope scope(m_depth);
            JsonValue::Array nested{itemValue(item, column)};
            readItems(column, [&](JsonValue &&next, qsizetype) { nested.append(std::move(next)); });
            return JsonValue(std::move(nested));
        }
        if (const auto split = splitKey(item)) {
            checkKey(split->key);
            ObjectBuilder object(m_rooms);
            setOrMerge(object, split->key, parseValue(split->value, column));
            // The item's other keys are read into the same mapping, so that a merge key
            // among them sees the first key as one of the mapping's own.
            skipIgnorable();
            if (!atEnd() && current().indent > indent)
                readMapping(current().indent, object);
            return object.take();
        }
        // "-" alone holds null or a deeper node; a following "- " line at the same indent
        // is the next item, not a nested sequence.
        return parseValue(item, indent, !trimmed(stripComment(item)).isEmpty());
    }

    // A tab never indents a line of YAML.
    void refuseTabIndent(const Line &line) const
    {
        const qsizetype spaces = line.indent - m_document.shift;
        if (spaces >= 0 && spaces < line.raw.size() && line.raw[spaces] == u'\t')
            refuse(QStringLiteral("A tab cannot indent YAML near line %1.").arg(m_index + 1));
    }

    // A key is a scalar, quoted or plain, without properties or a comment inside.
    void checkKey(QStringView written) const
    {
        if (written.startsWith(u'&') || written.startsWith(u'*') || written.startsWith(u'!'))
            refuse(QStringLiteral("YAML anchors, aliases and tags on keys are unsupported near line %1.").arg(m_index + 1)
                   + importAdvice);
        if (const auto fault = scalarFault(written))
            refuse(QStringLiteral("Invalid YAML key near line %1: %2.").arg(m_index + 1).arg(fault->message));
        if (stripComment(written).size() != written.size())
            refuse(QStringLiteral("Invalid YAML mapping near line %1.").arg(m_index + 1));
    }

    // The key written as `written`. The same keys recur in the entries of a long document:
    // each is made once and shared, which spares as many strings in the value and in
    // whatever copies its keys. A short document, as a stream holds thousands of, repeats
    // too few for that to pay.
    QString keyOf(QStringView written)
    {
        if (m_end < kSharedKeysFromLines)
            return unquote(written);
        const auto found = m_keys.constFind(QString::fromRawData(written.data(), written.size()));
        if (found != m_keys.constEnd())
            return found.value();
        QString key = unquote(written);
        m_keys.insert(key == written ? key : written.toString(), key);
        return key;
    }

    // Sets the key written as `written`, or merges the value where that is "<<".
    void setOrMerge(ObjectBuilder &object, QStringView written, JsonValue &&value)
    {
        if (written == u"<<")
            merge(object, value);
        else
            object.set(keyOf(written), std::move(value));
    }

    static void merge(ObjectBuilder &object, const JsonValue &value)
    {
        const auto mergeOne = [&](const JsonValue &source) {
            for (const JsonMember &member : source.toObject())
                object.setIfAbsent(member.key, member.value);
        };
        if (!value.isArray())
            return mergeOne(value);
        for (const JsonValue &source : value.toArray())
            mergeOne(source);
    }

    struct DepthScope
    {
        explicit DepthScope(qsizetype &depth) : depth(depth) { ++depth; }
        ~DepthScope() { --depth; }
        qsizetype &depth;
    };

    JsonValue parseValue(QStringView valueText, qsizetype parentIndent, bool sameIndentSequence = true)
    {
        if (m_depth > maximumDepth - 1)
            refuseNesting(m_index);
        DepthScope scope(m_depth);

        const QStringView text = trimmed(stripComment(valueText));
        if (text.startsWith(u'&')) {
            qsizetype end = 1;
            while (end < text.size() && !text[end].isSpace())
                ++end;
            const QString name = text.sliced(1, end - 1).toString();
            if (trimmed(text.sliced(end)).startsWith(u'*'))
                refuse(QStringLiteral("A YAML alias cannot take an anchor near line %1.").arg(m_index));
            const size_t firstUse = m_log ? m_log->events.size() : 0;
            JsonValue value = parseValue(trimmed(text.sliced(end)), parentIndent);
            m_anchors.insert(name, value);
            if (m_log)
                m_log->define(name, value, firstUse);
            return value;
        }
        if (text.startsWith(u'*'))
            return resolveAlias(text.sliced(1));
        if (text.startsWith(u'|') || text.startsWith(u'>'))
            return JsonValue(parseBlockScalar(text, parentIndent));
        if (!text.isEmpty()) {
            QString continued;
            // A comment ends a plain scalar: it goes on over no lines below.
            const bool commented = stripComment(valueText).size() != valueText.size();
            const QStringView joined = commented ? text : joinContinuation(text, parentIndent, continued);
            if ((joined.startsWith(u'[') || joined.startsWith(u'{')) && flowDepth(joined) + m_depth > maximumDepth)
                refuseNesting(m_index);
            return parseInline(joined, m_depth);
        }
        skipIgnorable();
        if (!atEnd()) {
            const Line &line = current();
            if (line.indent > parentIndent)
                return parseNode(line.indent);
            if (sameIndentSequence && line.indent == parentIndent && line.text.startsWith(u"- "))
                return parseSequence(parentIndent);
        }
        return JsonValue();
    }

    // The alias's name is looked up as written, and only copied where it is kept.
    JsonValue resolveAlias(QStringView name)
    {
        const auto found = m_anchors.constFind(QString::fromRawData(name.data(), name.size()));
        // A piece may not know the anchor yet: its item is read again once the pieces
        // before it are joined.
        if (m_log && found == m_anchors.constEnd()) {
            m_log->use(name.toString(), 0, true);
            return JsonValue();
        }
        if (found == m_anchors.constEnd())
            refuse(QStringLiteral("Unknown YAML alias *%1 near line %2.").arg(name).arg(m_index));
        const Extent extent = extentOf(*found, m_aliasBudget);
        m_aliasBudget -= extent.nodes;
        if (m_aliasBudget < 0)
            refuse(QStringLiteral("YAML aliases expand to too many nodes."));
        // Aliases of aliases could otherwise build a tree deeper than anything can walk
        // or write back; the JSON writer stops at the same depth.
        if (m_depth + extent.height > HostPlatform::JsonSerialization::maximumDepth)
            refuseNesting(m_index);
        if (m_log)
            m_log->use(found.key(), extent.nodes, false);
        return *found;
    }

    // Whether line `i` is the empty one a CR LF pair cuts between its two breaks: the lines
    // are numbered so, but the text holds no blank line there.
    bool isPairGap(qsizetype i) const
    {
        if (i == 0 || i + 1 >= m_lines.size())
            return false;
        const QStringView gap = m_lines[i].raw;
        const QStringView before = m_lines[i - 1].raw;
        // Compared as addresses: the line before may be one given ahead, outside the text.
        const QChar *const cr = before.data() + before.size();
        return gap.isEmpty() && quintptr(gap.data()) - quintptr(cr) == sizeof(QChar) && *cr == u'\r'
               && *gap.data() == u'\n';
    }

    // The value with the deeper lines that continue it, joined in `joined` only when there
    // are any: most values are one line, and need no copy of their own.
    QStringView joinContinuation(QStringView value, qsizetype parentIndent, QString &joined)
    {
        if (value.startsWith(u'[') || value.startsWith(u'{'))
            return value;
        const bool quoted = value.startsWith(u'"') || value.startsWith(u'\'');
        bool continued = false;
        qsizetype pendingBlank = 0;
        for (qsizetype i = m_index; i < m_end; ++i) {
            const Line &line = m_lines[i];
            if (line.text.isEmpty()) {
                pendingBlank += isPairGap(i) ? 0 : 1;
                continue;
            }
            if (line.indent <= parentIndent || line.text.startsWith(u'#'))
                break;
            if (!std::exchange(continued, true))
                joined = value.toString();
            if (pendingBlank == 0)
                joined += u' ';
            else
                joined += QString(pendingBlank, u'\n');
            const QStringView words = quoted ? line.text : stripComment(line.text);
            joined += words;
            pendingBlank = 0;
            m_index = i + 1;
            if (words.size() != line.text.size())
                break;
        }
        return continued ? QStringView(joined) : value;
    }

    QString parseBlockScalar(QStringView header, qsizetype parentIndent)
    {
        static const HostPlatform::Regex headerForm(uR"(^[|>][+-]?[1-9]?[+-]?$)");
        if (!headerForm.matchesWhole(header))
            refuse(QStringLiteral("Invalid YAML block scalar header near line %1.").arg(m_index));
        // The lines are given as written, the gaps of CR LF pairs left out.
        std::vector<qsizetype> given;
        qsizetype at = m_index;
        const auto scalar = YAMLBlockScalar::read(header, parentIndent - m_document.shift, [&]() -> std::optional<QStringView> {
            while (at < m_end && isPairGap(at))
                ++at;
            // An empty last line is no line: the text ended with a line break.
            if (at >= m_end || (at + 1 == m_lines.size() && m_lines[at].raw.isEmpty()))
                return std::nullopt;
            given.push_back(at);
            return m_lines[at++].raw;
        });
        if (!scalar) {
            const QString message = scalar.error().message;
            refuse(QStringLiteral("Invalid YAML block scalar near line %1: %2.")
                       .arg(given[size_t(scalar.error().line)] + 1)
                       .arg(message));
        }
        m_index = size_t(scalar->lines) < given.size() ? given[size_t(scalar->lines)] : at;
        return scalar->text;
    }

    JsonValue parseInline(QStringView text, qsizetype depth)
    {
        if (text.startsWith(u'&') || text.startsWith(u'*') || text.startsWith(u'!'))
            refuse(QStringLiteral("Inline YAML anchors, aliases and custom tags are unsupported.") + importAdvice);
        if (text.startsWith(u'[') || text.startsWith(u'{'))
            return parseFlow(text, depth);
        if (const auto fault = scalarFault(text))
            refuse(QStringLiteral("Invalid YAML value near line %1: %2.").arg(m_index).arg(fault->message));
        using StructuredData::YAMLPlainScalar::CoreValue;
        const CoreValue core = StructuredData::YAMLPlainScalar::coreValue(text);
        switch (core.kind) {
        case CoreValue::Kind::null:
            return JsonValue();
        case CoreValue::Kind::boolean:
            return JsonValue(core.boolean);
        case CoreValue::Kind::integer:
            return JsonValue(core.integer);
        case CoreValue::Kind::real:
            return JsonValue(core.real);
        case CoreValue::Kind::string:
            break;
        }
        return JsonValue(unquote(text));
    }

    JsonValue parseFlow(QStringView text, qsizetype depth)
    {
        if (depth > maximumDepth - 1)
            refuse(QStringLiteral("YAML nests more than %1 levels deep.").arg(maximumDepth));
        if (mayBeJSON(text)) {
            if (auto json = HostPlatform::JsonSerialization::read(text, HostPlatform::JsonReadingOption::fragmentsAllowed))
                return std::move(*json);
        }
        if (text.startsWith(u'[') && text.endsWith(u']')) {
            const std::vector<QStringView> items = splitFlowItems(text.sliced(1, text.size() - 2));
            JsonValue::Array array;
            array.reserve(qsizetype(items.size()));
            for (const QStringView item : items) {
                // A comma closes an item, so one cannot stand where an item starts.
                if (item.isEmpty())
                    refuse(QStringLiteral("A YAML flow sequence has no item before a comma near line %1.").arg(m_index));
                array.append(parseInline(item, depth + 1));
            }
            return JsonValue(std::move(array));
        }
        if (text.startsWith(u'{') && text.endsWith(u'}')) {
            ObjectBuilder object(m_rooms);
            for (const QStringView item : splitFlowItems(text.sliced(1, text.size() - 2))) {
                // After a quoted key the colon needs no blank, as in JSON.
                if (item.startsWith(u'"') || item.startsWith(u'\'')) {
                    const auto key = readQuotedScalar(item);
                    if (const QStringView rest = key ? trimmed(item.sliced(key->length)) : QStringView();
                        rest.startsWith(u':')) {
                        setOrMerge(object, item.first(key->length), parseInline(trimmed(rest.sliced(1)), depth + 1));
                        continue;
                    }
                }
                if (const auto split = splitKey(item))
                    setOrMerge(object, split->key, parseInline(split->value, depth + 1));
                else
                    object.set(keyOf(item), JsonValue());
            }
            return object.take();
        }
        refuse(QStringLiteral("Invalid or multiline YAML flow collection.") + importAdvice);
    }

    const Document &m_document;
    const LineTable &m_lines;
    qsizetype m_end;
    qsizetype m_index = 0;
    bool m_inPiece = false; // a piece's reader reads no pieces of its own
    PieceLog *m_log = nullptr; // set on the reader of a piece, not on one reading an item again
    QHash<QString, JsonValue> m_anchors;
    QHash<QString, QString> m_keys; // keys as written, and as read
    MemberRooms m_rooms;
    qint64 m_aliasBudget = aliasNodeBudget;
    qsizetype m_depth = 0;
};

} // namespace

namespace {

std::expected<JsonValue, OpenAPIParseError> parseLines(QStringView text, qsizetype shift, std::initializer_list<Line> before)
{
    try {
        Document document = documentOf(text, shift, before);
        std::expected<JsonValue, OpenAPIParseError> root;
        {
            Reader reader(document);
            root = reader.parseDocument();
            reader.releaseLongAnchors();
        }
        // A long document's line table, megabytes of it, is freed on another thread meanwhile.
        if (document.lines.size() >= kPiecesFromLines)
            HostPlatform::releaseInBackground(std::move(document));
        return root;
    } catch (const Refusal &refusal) {
        return std::unexpected(OpenAPIParseError::invalidDocument(refusal.message));
    }
}

} // namespace

std::expected<JsonValue, OpenAPIParseError> parse(QStringView text)
{
    return parseLines(text, 0, {});
}

std::expected<JsonValue, OpenAPIParseError> parseUnderRootKey(QStringView text)
{
    constexpr QStringView rootKey = u"root:";
    return parseLines(text, 2, {Line{0, rootKey, rootKey}});
}

} // namespace OpenAPIFeature::OpenAPIYAML
