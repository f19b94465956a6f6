#include "Engines/Paste/PasteValueTree.h"

#include "Engines/Paste/PasteFormat.h"
#include "Engines/Paste/PasteSearch.h"

#include "HostPlatform/LargeBuffers.h"
#include "HostPlatform/ParallelPieces.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

using namespace Qt::StringLiterals;
using DesktopWorkspace::QelJSON;
using HostPlatform::JsonValue;

namespace WorkspaceFeature {

struct PasteValueTree::SearchCache
{
    QMutex lock; // held only while the pair is copied in or out
    std::optional<std::pair<QString, QList<int>>> last;
};

namespace {

PasteTone scalarTone(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::Type::string:
        return PasteTone::string;
    case JsonValue::Type::null:
        return PasteTone::null;
    case JsonValue::Type::boolean:
        return PasteTone::boolean;
    default:
        return PasteTone::number;
    }
}

// The reader's value, a number row showing the number as written.
PasteTone scalarTone(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::String:
        return PasteTone::string;
    case QelJSON::Kind::Null:
        return PasteTone::null;
    case QelJSON::Kind::Bool:
        return PasteTone::boolean;
    default:
        return PasteTone::number;
    }
}

// The tree is built from either value: these read both alike.
const JsonValue &elementAt(const JsonValue &value, qsizetype i)
{
    return value.toArray().at(i);
}
const QelJSON &elementAt(const QelJSON &value, qsizetype i)
{
    return value.items()[size_t(i)];
}
const JsonValue::Object &membersOf(const JsonValue &value)
{
    return value.toObject();
}
std::span<const QelJSON::Member> membersOf(const QelJSON &value)
{
    return value.members();
}
const QString &keyText(const QString &key)
{
    return key;
}
// Shares the key's buffer, so the key cache knows it by where it lies.
QString keyText(const QelJSON::Key &key)
{
    return key.toString();
}

using Row = PasteValueTree::Row;

// The rank of each key met and, for a key met again, a text of this thread's own: the
// reader shares one text among every use of a key, and rows made on several threads at
// once that all take that one text wait on each other for its count. A key is known by
// where its text lies, so no key is hashed twice while the value is read.
class KeyCache
{
public:
    explicit KeyCache(const QHash<QString, int> &keyRanks)
        : m_keyRanks(keyRanks)
        , m_entries(kSlots)
    {
    }

    int rank(const QString &key)
    {
        Entry &entry = find(key);
        if (!entry.ranked) {
            entry.rank = m_keyRanks.value(key, std::numeric_limits<int>::max());
            entry.ranked = true;
        }
        return entry.rank;
    }

    // The text a row shows for `key`: the key's own the first time, a copy of this
    // cache's own from the second on.
    QString text(const QString &key)
    {
        Entry &entry = find(key);
        if (!entry.met)
            entry.met = true;
        else if (entry.own.isNull())
            entry.own = QString(key.constData(), key.size());
        return entry.own.isNull() ? key : entry.own;
    }

private:
    struct Entry
    {
        const QChar *data = nullptr;
        qsizetype size = -1;
        QString own;
        int rank = 0;
        bool ranked = false;
        bool met = false;
    };

    Entry &find(const QString &key)
    {
        const auto at = reinterpret_cast<quintptr>(key.constData());
        Entry &entry = m_entries[size_t((quint64(at) >> 3) * 0x9E3779B97F4A7C15ull >> (64 - kSlotBits))];
        if (entry.data != key.constData() || entry.size != key.size())
            entry = Entry{key.constData(), key.size(), QString(), 0, false, false};
        return entry;
    }

    static constexpr int kSlotBits = 10;
    static constexpr size_t kSlots = size_t(1) << kSlotBits;
    const QHash<QString, int> &m_keyRanks;
    std::vector<Entry> m_entries;
};

// How a tree orders the keys of an object that has no key list of its own.
enum class KeyOrder {
    byName, // no ranks given
    byRank,
    asRead, // the members' own order
};

KeyOrder keyOrder(const QHash<QString, int> &keyRanks, bool asRead)
{
    return asRead ? KeyOrder::asRead : keyRanks.isEmpty() ? KeyOrder::byName : KeyOrder::byRank;
}

// Member positions in the members' own order, each key once, at its first place.
template <typename Members>
QList<qsizetype> firstOfEachKey(const Members &members, bool &dropped)
{
    // Most objects have a few keys: a look back along them beats a set.
    constexpr qsizetype fewKeys = 16;
    bool repeated = false;
    QSet<QString> seen;
    if (members.size() > fewKeys) {
        seen.reserve(members.size());
        for (const auto &member : members)
            seen.insert(keyText(member.key));
        repeated = seen.size() < qsizetype(members.size());
    } else {
        for (qsizetype i = 1; !repeated && i < qsizetype(members.size()); ++i) {
            for (qsizetype j = 0; !repeated && j < i; ++j)
                repeated = members[i].key == members[j].key;
        }
    }
    if (!repeated)
        return {};
    QList<qsizetype> order;
    seen.clear();
    for (qsizetype i = 0; i < qsizetype(members.size()); ++i) {
        if (!seen.contains(keyText(members[i].key))) {
            seen.insert(keyText(members[i].key));
            order.append(i);
        }
    }
    dropped = true;
    return order;
}

// Member positions in display order: the object's own key list when it names exactly
// its keys, else the members' own or rank order. Empty when that is the members' own order.
template <typename Members>
QList<qsizetype> memberOrder(const Members &members, KeyCache &keys, KeyOrder keyOrder, const QStringList *listed,
                             bool &dropped)
{
    const qsizetype size = qsizetype(members.size());
    QList<qsizetype> order;
    if (listed && listed->size() == size) {
        bool same = true;
        for (qsizetype i = 0; same && i < size; ++i)
            same = members[i].key == listed->at(i);
        if (same)
            return order;
        QHash<QString, qsizetype> position;
        position.reserve(size);
        for (qsizetype i = 0; i < size; ++i)
            position.insert(keyText(members[i].key), i);
        order.reserve(members.size());
        for (const QString &key : *listed) {
            const auto found = position.constFind(key);
            if (found == position.constEnd())
                break;
            order.append(*found);
        }
        if (order.size() == size)
            return order;
        order.clear();
    }
    if (keyOrder == KeyOrder::asRead)
        return firstOfEachKey(members, dropped);
    const bool ranked = keyOrder == KeyOrder::byRank;
    // Each key's rank is looked up once, not at every comparison of a large mapping.
    QVarLengthArray<int, 16> ranks(size, 0);
    bool rising = ranked;
    for (qsizetype i = 0; i < size; ++i) {
        if (ranked)
            ranks[i] = keys.rank(keyText(members[i].key));
        rising = rising && (i == 0 || ranks[i - 1] < ranks[i]);
    }
    // Keys already in rank order, each rank once (so each key once), stay as they are.
    if (rising)
        return order;
    order.reserve(size);
    for (qsizetype i = 0; i < size; ++i)
        order.append(i);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (ranks[a] != ranks[b])
            return ranks[a] < ranks[b];
        return members[a].key < members[b].key;
    });
    // A key repeated in a mapping (YAML allows reading one) shows its first value, as a
    // look-up by name would.
    order.erase(std::unique(order.begin(), order.end(),
                            [&](qsizetype a, qsizetype b) { return members[a].key == members[b].key; }),
                order.end());
    dropped = dropped || order.size() < size;
    return order;
}

// Rows the tree will hold: one a value, members repeated in a mapping counted too; once
// past `cap`, some count past it. A container counts its children as it is met; only those
// that are containers themselves wait their turn.
qsizetype childCount(const JsonValue &value)
{
    return value.isArray() ? value.toArray().size() : value.isObject() ? value.toObject().size() : 0;
}
qsizetype childCount(const QelJSON &value)
{
    return value.size();
}

template <typename Value>
qsizetype nodeCount(const Value &root, qsizetype cap = std::numeric_limits<qsizetype>::max())
{
    qsizetype count = 1;
    std::vector<const Value *> pending;
    const auto meet = [&](const Value &child) {
        if (child.isArray() || child.isObject())
            pending.push_back(&child);
    };
    meet(root);
    while (!pending.empty() && count <= cap) {
        const Value *value = pending.back();
        pending.pop_back();
        const qsizetype children = childCount(*value);
        count += children;
        if (value->isArray()) {
            for (qsizetype i = 0; i < children; ++i)
                meet(elementAt(*value, i));
        } else {
            for (const auto &member : membersOf(*value))
                meet(member.value);
        }
    }
    return count;
}

// "[n]" or "{n}" for a container of `size` children, and "n" for an index or a number:
// the small ones recur in most rows of a large tree, so each thread writes each of those
// once and shares it.
QString sharedNumber(qint64 number, QChar open = QChar(), QChar close = QChar())
{
    constexpr qint64 kShared = 64;
    const auto written = [&] {
        return open.isNull() ? QString::number(number) : open + QString::number(number) + close;
    };
    if (number < 0 || number >= kShared)
        return written();
    thread_local std::array<QString, 3 * kShared> shared;
    const size_t kind = open == u'[' ? 1 : open == u'{' ? 2 : 0;
    QString &text = shared[size_t(kind * kShared + number)];
    if (text.isNull())
        text = written();
    return text;
}

QString scalarText(const JsonValue &value)
{
    switch (value.type()) {
    case JsonValue::Type::string:
        return value.toString();
    case JsonValue::Type::null:
        return u"null"_s;
    case JsonValue::Type::boolean:
        return value.toBool() ? u"true"_s : u"false"_s;
    case JsonValue::Type::integer:
        return sharedNumber(value.toInteger());
    default:
        return PasteFormat::compactJSON(value);
    }
}

QString scalarText(const QelJSON &value)
{
    switch (value.kind()) {
    case QelJSON::Kind::String:
        return value.toString();
    case QelJSON::Kind::Null:
        return u"null"_s;
    case QelJSON::Kind::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    default:
        break;
    }
    const QLatin1StringView written = value.numberSource();
    if (!written.isEmpty())
        return QString(written);
    // A whole number prints as the integer it is; others as JavaScript prints them, but YAML's
    // infinities and NaN, which JSON has not, as they were written (.inf).
    const double number = value.toNumber();
    if (!std::isfinite(number) && !value.plainText().isEmpty())
        return QString(value.plainText());
    if (number >= -9007199254740992.0 && number <= 9007199254740992.0 && number == double(qint64(number))
        && !(number == 0 && std::signbit(number)))
        return sharedNumber(qint64(number));
    return value.numberText();
}

// Makes the rows of subtrees, without recursion, in display order, each in its place in
// `rows`, which has room for them. Keys and ranks are looked up through a cache of the
// builder's own, so each thread has a builder.
template <typename Value>
class RowBuilder
{
public:
    RowBuilder(Row *rows, const QHash<QString, int> &keyRanks, const std::optional<QList<QStringList>> &objectKeys,
               bool asRead)
        : m_rows(rows)
        , m_keys(keyRanks)
        , m_order(keyOrder(keyRanks, asRead))
        , m_objectKeys(objectKeys)
    {
    }

    // Where the next row goes.
    int at() const { return m_at; }
    void moveTo(int at) { m_at = at; }

    // Writes one row, for `node` itself; a container's children are left to those who call
    // this, and its end to be set once they are made.
    void appendRow(const Value &node, QString key, std::optional<int> parent, int depth)
    {
        Row &row = m_rows[m_at];
        row.id = m_at++;
        row.parent = parent;
        row.key = std::move(key);
        row.depth = depth;
        row.end = m_at;
        row.container = node.isArray() || node.isObject();
        if (node.isArray())
            row.value = sharedNumber(childCount(node), u'[', u']');
        else if (node.isObject())
            row.value = sharedNumber(childCount(node), u'{', u'}');
        else
            row.value = scalarText(node);
        row.tone = row.container ? PasteTone::dim : scalarTone(node);
    }

    void setEnd(int id, int end) { m_rows[id].end = end; }

    // An object's display order (see memberOrder), the objects asked for in source order.
    QList<qsizetype> objectOrder(const Value &object)
    {
        const qsizetype n = m_objectCount++;
        const QStringList *listed = m_objectKeys && n < m_objectKeys->size() ? &m_objectKeys->at(n) : nullptr;
        return memberOrder(membersOf(object), m_keys, m_order, listed, m_dropped);
    }

    // The key a member's row shows, in this builder's own text once met twice.
    template <typename Key>
    QString memberKey(const Key &key)
    {
        return m_keys.text(keyText(key));
    }

    // Writes the rows of `root`'s subtree.
    void appendSubtree(const Value &root, QString rootKey, std::optional<int> rootParent, int rootDepth)
    {
        struct Frame
        {
            const Value *value;
            int id;
            int depth;
            qsizetype count;
            QList<qsizetype> order; // objects in an order of their own: member positions
            qsizetype next = 0;
        };
        QList<Frame> stack;
        const auto append = [&](const Value &node, QString key, std::optional<int> parent, int depth) {
            const int id = m_at;
            appendRow(node, std::move(key), parent, depth);
            if (!node.isArray() && !node.isObject())
                return;
            QList<qsizetype> order = node.isObject() ? objectOrder(node) : QList<qsizetype>();
            const qsizetype count = order.isEmpty() ? childCount(node) : order.size();
            stack.append(Frame{&node, id, depth, count, std::move(order), 0});
        };
        append(root, std::move(rootKey), rootParent, rootDepth);
        while (!stack.isEmpty()) {
            Frame &top = stack.last();
            if (top.next == top.count) {
                setEnd(top.id, m_at);
                stack.removeLast();
                continue;
            }
            const qsizetype i = top.next++;
            const int parent = top.id;
            const int depth = top.depth + 1;
            if (top.value->isArray()) {
                append(elementAt(*top.value, i), sharedNumber(i), parent, depth);
            } else {
                const auto &member = membersOf(*top.value)[top.order.isEmpty() ? i : top.order.at(i)];
                append(member.value, memberKey(member.key), parent, depth);
            }
        }
    }

    bool dropped() const { return m_dropped; }

private:
    Row *m_rows;
    int m_at = 0;
    KeyCache m_keys;
    KeyOrder m_order;
    const std::optional<QList<QStringList>> &m_objectKeys;
    qsizetype m_objectCount = 0;
    bool m_dropped = false;
};

// Room for `count` rows, its pages first written by several threads at once: the system
// zeroes each fresh page for the thread that first writes it, and one thread writing the
// default rows of a tree of millions waited longer for that than it took to write them.
void reserveRows(QList<Row> &rows, qsizetype count)
{
    if (count <= rows.size())
        return;
    rows.reserve(count);
    // The room past the rows holds no rows yet: it is written as plain memory.
    auto *const room = reinterpret_cast<unsigned char *>(const_cast<Row *>(rows.constData() + rows.size()));
    const qsizetype bytes = (count - rows.size()) * qsizetype(sizeof(Row));
    const qsizetype pieces = HostPlatform::pieceCount(bytes, qsizetype(4) << 20);
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        std::memset(room + bytes * k / pieces, 0, size_t(bytes * (k + 1) / pieces - bytes * k / pieces));
    });
}

// A subtree of more rows than this is opened when the tree is built in pieces: its own row
// is made apart and its children are shared out.
constexpr qsizetype kOpenedRows = 4096;
// A tree of more rows than this is built in pieces on several threads.
constexpr qsizetype kRowsInPieces = 16384;

// A container opened, with the rows each child's subtree takes.
template <typename Value>
struct Opened
{
    const Value *value = nullptr;
    QString key;
    std::optional<int> parent; // the parent's row
    int depth = 0;
    int row = 0;
    QList<qsizetype> order;      // objects in an order of their own: member positions
    std::vector<qsizetype> before; // rows of the children before each child, and of all of them
};

// A stretch of the tree in row order: an opened container's own row (from < 0), or the
// subtrees of its children from .. to - 1, none of them opened.
struct Stretch
{
    int opened = 0;
    qsizetype from = -1;
    qsizetype to = -1;
};

// The tree cut into stretches whose rows are known before any is made, so that pieces of
// about even weight are built side by side, each row straight into its place: containers
// of more than kOpenedRows rows are opened, all others are built whole.
template <typename Value>
class TreePlan
{
public:
    TreePlan(const Value &root, QString rootKey, const QHash<QString, int> &keyRanks, bool asRead)
        : m_keys(keyRanks)
        , m_asRead(asRead)
        , m_order(keyOrder(keyRanks, asRead))
    {
        m_rows = open(Opened<Value>{&root, std::move(rootKey), std::nullopt, 0, 0, {}, {}});
    }

    qsizetype rows() const { return m_rows; }
    bool dropped() const { return m_dropped; }

    // Builds the stretches into `rows`, which holds rows() default rows, in pieces of about
    // even rows side by side; false when a key repeated in a mapping was left out.
    bool build(QList<Row> &rows, const QHash<QString, int> &keyRanks) const
    {
        const qsizetype pieces = std::min<qsizetype>(HostPlatform::pieceThreads() * 4, 255);
        std::atomic<bool> fewer = false;
        const std::optional<QList<QStringList>> noKeys;
        Row *const placed = rows.data();
        HostPlatform::runPieces(pieces, [&](qsizetype k) {
            const qsizetype first = m_rows * k / pieces;
            const qsizetype last = m_rows * (k + 1) / pieces;
            RowBuilder<Value> builder(placed, keyRanks, noKeys, m_asRead);
            for (const Stretch &stretch : m_stretches) {
                const Opened<Value> &opened = m_opened[size_t(stretch.opened)];
                if (stretch.from < 0) {
                    if (opened.row < first || opened.row >= last)
                        continue;
                    builder.moveTo(opened.row);
                    builder.appendRow(*opened.value, opened.key, opened.parent, opened.depth);
                    builder.setEnd(opened.row, int(opened.row + 1 + opened.before.back()));
                    continue;
                }
                // The children whose first row falls in this piece's share.
                const qsizetype base = opened.row + 1;
                const auto startOf = [&](qsizetype i) { return base + opened.before[size_t(i)]; };
                if (startOf(stretch.to) <= first || startOf(stretch.from) >= last)
                    continue;
                const auto begin = opened.before.begin();
                qsizetype from = std::lower_bound(begin + stretch.from, begin + stretch.to, first - base) - begin;
                qsizetype to = std::lower_bound(begin + from, begin + stretch.to, last - base) - begin;
                for (qsizetype i = from; i < to; ++i) {
                    builder.moveTo(int(startOf(i)));
                    const Value &parent = *opened.value;
                    if (parent.isArray()) {
                        builder.appendSubtree(elementAt(parent, i), sharedNumber(i), opened.row, opened.depth + 1);
                    } else {
                        const auto &member = membersOf(parent)[opened.order.isEmpty() ? i : opened.order.at(i)];
                        builder.appendSubtree(member.value, builder.memberKey(member.key), opened.row, opened.depth + 1);
                    }
                    if (builder.at() != startOf(i + 1))
                        fewer = true;
                }
            }
        });
        return !fewer && !m_dropped;
    }

private:
    // Counts the children's rows, opens those of many in turn, and returns the rows of the
    // whole subtree.
    qsizetype open(Opened<Value> opened)
    {
        const Value &value = *opened.value;
        const QList<qsizetype> order =
            value.isObject() ? memberOrder(membersOf(value), m_keys, m_order, nullptr, m_dropped) : QList<qsizetype>();
        opened.order = order;
        const qsizetype count = order.isEmpty() ? childCount(value) : order.size();
        const auto member = [&](qsizetype i) -> const auto & { return membersOf(value)[order.isEmpty() ? i : order.at(i)]; };
        const auto child = [&](qsizetype i) -> const Value & { return value.isArray() ? elementAt(value, i) : member(i).value; };
        std::vector<qsizetype> weights(size_t(count), 0);
        const qsizetype pieces = HostPlatform::pieceCount(count, 256);
        HostPlatform::runPieces(pieces, [&](qsizetype k) {
            for (qsizetype i = count * k / pieces; i < count * (k + 1) / pieces; ++i)
                weights[size_t(i)] = nodeCount(child(i), kOpenedRows);
        });
        const int index = int(m_opened.size());
        const int row = opened.row;
        const int depth = opened.depth;
        m_opened.push_back(std::move(opened));
        m_stretches.push_back(Stretch{index, -1, -1});
        std::vector<qsizetype> before(size_t(count) + 1, 0);
        qsizetype run = 0; // the first child of the stretch not yet added
        for (qsizetype i = 0; i < count; ++i) {
            if (weights[size_t(i)] > kOpenedRows) {
                if (run < i)
                    m_stretches.push_back(Stretch{index, run, i});
                run = i + 1;
                weights[size_t(i)] = open(Opened<Value>{&child(i), value.isArray() ? sharedNumber(i) : keyText(member(i).key), row,
                                                 depth + 1, int(row + 1 + before[size_t(i)]), {}, {}});
            }
            before[size_t(i) + 1] = before[size_t(i)] + weights[size_t(i)];
        }
        if (run < count)
            m_stretches.push_back(Stretch{index, run, count});
        const qsizetype rows = 1 + before.back();
        m_opened[size_t(index)].before = std::move(before);
        return rows;
    }

    KeyCache m_keys;
    bool m_asRead;
    KeyOrder m_order;
    bool m_dropped = false;
    std::vector<Opened<Value>> m_opened;
    std::vector<Stretch> m_stretches;
    qsizetype m_rows = 0;
};

// Whether a string is written as it stands between its quotes.
bool plainJSONString(QStringView text)
{
    return std::all_of(text.utf16(), text.utf16() + text.size(), [](char16_t u) {
        return u >= 0x20 && u != u'"' && u != u'\\' && (u < 0xD800 || u > 0xDFFF);
    });
}

QString escapedJSONString(QStringView text)
{
    QString escaped;
    PasteFormat::appendJSONString(text, escaped);
    return escaped;
}

// Counts the units a RoomWriter writes.
class UnitCounter
{
public:
    void append(QStringView text) { m_units += text.size(); }
    void append(char16_t) { ++m_units; }
    void appendSpaces(qsizetype count) { m_units += count; }
    void appendJSONString(QStringView text)
    {
        m_units += plainJSONString(text) ? text.size() + 2 : escapedJSONString(text).size();
    }
    qsizetype units() const { return m_units; }

private:
    qsizetype m_units = 0;
};

// Writes units into room counted before by a UnitCounter: the rows of a large tree make
// millions of short appends, each of which costs QString more than the copy.
class RoomWriter
{
public:
    explicit RoomWriter(char16_t *room)
        : m_at(room)
    {
    }
    void append(QStringView text) { m_at = std::copy_n(text.utf16(), text.size(), m_at); }
    void append(char16_t unit) { *m_at++ = unit; }
    void appendSpaces(qsizetype count) { m_at = std::fill_n(m_at, count, u' '); }
    // A string as PasteFormat::appendJSONString writes it.
    void appendJSONString(QStringView text)
    {
        if (!plainJSONString(text)) {
            append(escapedJSONString(text));
            return;
        }
        *m_at++ = u'"';
        append(text);
        *m_at++ = u'"';
    }

private:
    char16_t *m_at;
};

// Writes rows begin .. end - 1 as their part of the tree's indented JSON: each row its
// separator, indent, key and value, and after a row that ends containers their closes.
// Every row knows all that from its parent, so any stretch of rows is written apart.
template <typename Out>
void appendJSONRows(const QList<Row> &rows, qsizetype begin, qsizetype end, Out &out)
{
    for (qsizetype i = begin; i < end; ++i) {
        const Row &row = rows.at(i);
        if (row.parent) {
            if (i != *row.parent + 1)
                out.append(u",\n");
            out.appendSpaces(2 * qsizetype(row.depth));
            if (rows.at(*row.parent).value.startsWith(u'{')) {
                out.appendJSONString(row.key);
                out.append(u": ");
            }
        }
        if (row.container) {
            const bool isArray = row.value.startsWith(u'[');
            if (row.end > row.id + 1) {
                out.append(isArray ? u"[\n" : u"{\n");
                continue;
            }
            out.append(isArray ? u"[]" : u"{}");
        } else if (row.tone == PasteTone::string) {
            out.appendJSONString(row.value);
        } else {
            out.append(row.value);
        }
        for (std::optional<int> at = row.parent; at && rows.at(*at).end == i + 1; at = rows.at(*at).parent) {
            out.append(u'\n');
            out.appendSpaces(2 * qsizetype(rows.at(*at).depth));
            out.append(rows.at(*at).value.startsWith(u'[') ? u']' : u'}');
        }
    }
}

} // namespace

PasteValueTree::PasteValueTree()
    : m_search(std::make_shared<SearchCache>())
{
}

PasteValueTree::PasteValueTree(const JsonValue &value, const QHash<QString, int> &keyRanks,
                               const std::optional<QList<QStringList>> &objectKeys)
    : PasteValueTree(value, keyRanks, objectKeys, false)
{
}

PasteValueTree PasteValueTree::inReadOrder(const JsonValue &value)
{
    return PasteValueTree(value, {}, std::nullopt, true);
}

PasteValueTree PasteValueTree::inReadOrder(const QelJSON &value)
{
    PasteValueTree tree;
    tree.build(value, {}, std::nullopt, true);
    return tree;
}

PasteValueTree::PasteValueTree(const JsonValue &value, const QHash<QString, int> &keyRanks,
                               const std::optional<QList<QStringList>> &objectKeys, bool asRead)
    : PasteValueTree()
{
    build(value, keyRanks, objectKeys, asRead);
}

template <typename Value>
void PasteValueTree::build(const Value &value, const QHash<QString, int> &keyRanks,
                           const std::optional<QList<QStringList>> &objectKeys, bool asRead)
{
    const QString rootKey = value.isArray() ? u"array"_s : value.isObject() ? u"object"_s : u"value"_s;
    // Key lists name the objects in the order they open in the source, so with them the
    // tree is built in that order, on one thread.
    if (!objectKeys && nodeCount(value, kRowsInPieces) > kRowsInPieces) {
        const TreePlan<Value> plan(value, rootKey, keyRanks, asRead);
        reserveRows(rows, plan.rows());
        rows.resize(plan.rows());
        if (plan.build(rows, keyRanks))
            return;
        rows.clear();
    }
    const qsizetype count = nodeCount(value);
    reserveRows(rows, count);
    rows.resize(count);
    RowBuilder<Value> builder(rows.data(), keyRanks, objectKeys, asRead);
    builder.appendSubtree(value, rootKey, std::nullopt, 0);
    rows.resize(builder.at());
    m_everyMember = !builder.dropped();
}

std::optional<QString> PasteValueTree::orderedJSON() const
{
    if (!m_everyMember)
        return std::nullopt;
    // JSON has no infinity and no NaN (YAML's .inf and .nan): a value holding one has no JSON.
    const auto isJSONNumber = [](const QString &text) {
        const qsizetype digit = text.startsWith(u'-') ? 1 : 0;
        return digit < text.size() && text[digit] >= u'0' && text[digit] <= u'9';
    };
    for (const Row &row : rows) {
        if (!row.container && row.tone == PasteTone::number && !isJSONNumber(row.value))
            return std::nullopt;
    }
    // Each stretch of rows is measured first, so that all are then written straight into
    // their places side by side.
    const qsizetype pieces = HostPlatform::pieceCount(rows.size(), kRowsInPieces);
    const auto first = [&](qsizetype k) { return rows.size() * k / pieces; };
    std::vector<qsizetype> sizes(static_cast<size_t>(pieces), 0);
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        UnitCounter counter;
        appendJSONRows(rows, first(k), first(k + 1), counter);
        sizes[size_t(k)] = counter.units();
    });
    QString json;
    HostPlatform::appendInPlace(json, sizes, [&](qsizetype k, char16_t *at) {
        RoomWriter writer(at);
        appendJSONRows(rows, first(k), first(k + 1), writer);
    });
    return json;
}

QList<int> PasteValueTree::matchingIDs(const QString &query) const
{
    if (query.isEmpty())
        return {};
    {
        QMutexLocker locker(&m_search->lock);
        if (m_search->last && m_search->last->first == query)
            return m_search->last->second;
    }
    QList<int> matches;
    for (const Row &row : rows)
        if (PasteSearch::matchesText(row.key, query) || PasteSearch::matchesText(row.value, query))
            matches.append(row.id);
    QMutexLocker locker(&m_search->lock);
    m_search->last = std::pair{query, matches};
    return matches;
}

QList<PasteValueTree::Row> PasteValueTree::matchingRows(const QString &query) const
{
    QList<Row> result;
    for (int id : matchingIDs(query))
        result.append(rows.at(id));
    return result;
}

QList<int> PasteValueTree::visibleIDs(const QSet<int> &collapsed, const QString &query, qsizetype limit) const
{
    QList<int> ids;
    if (limit >= 0) {
        if (query.isEmpty()) {
            for (int i = 0; i < rows.size() && ids.size() < limit;)
                ids.append(std::exchange(i, collapsed.contains(i) ? rows.at(i).end : i + 1));
            return ids;
        }
        // In pre-order the ancestors of a match not shown yet all follow the match before it,
        // so each match adds its unseen ancestors, nearest last, after every id taken so far.
        QList<int> chain;
        for (int id : matchingIDs(query)) {
            chain.clear();
            for (std::optional<int> at = id; at && (ids.isEmpty() || *at > ids.last()); at = rows.at(*at).parent)
                chain.append(*at);
            for (auto at = chain.crbegin(); at != chain.crend() && ids.size() < limit; ++at)
                ids.append(*at);
            if (ids.size() >= limit)
                break;
        }
        return ids;
    }
    if (!query.isEmpty()) {
        const QList<int> matches = matchingIDs(query);
        if (matches.isEmpty())
            return ids;
        std::vector<bool> shown(rows.size(), false);
        for (int id : matches) {
            for (std::optional<int> at = id; at && !shown[*at]; at = rows.at(*at).parent)
                shown[*at] = true;
        }
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (shown[i])
                ids.append(int(i));
        return ids;
    }
    ids.reserve(rows.size());
    for (int i = 0; i < rows.size();) {
        ids.append(i);
        i = collapsed.contains(i) ? rows.at(i).end : i + 1;
    }
    return ids;
}

QList<PasteValueTree::Row> PasteValueTree::visibleRows(const QSet<int> &collapsed, const QString &query) const
{
    QList<Row> result;
    for (int id : visibleIDs(collapsed, query))
        result.append(rows.at(id));
    return result;
}

JsonValue PasteValueTree::value(int id) const
{
    const Row &row = rows.at(id);
    if (row.container) {
        const bool isArray = row.value.startsWith(u'[');
        JsonValue::Array elements;
        JsonValue::Object members;
        for (int child = id + 1; child < row.end; child = rows.at(child).end) {
            if (isArray)
                elements.append(value(child));
            else
                members.append(HostPlatform::JsonMember{rows.at(child).key, value(child)});
        }
        return isArray ? JsonValue(std::move(elements)) : JsonValue(std::move(members));
    }
    if (row.tone == PasteTone::string)
        return JsonValue(row.value);
    auto read = HostPlatform::JsonSerialization::read(QStringView(row.value),
                                                      HostPlatform::JsonReadingOption::fragmentsAllowed);
    return read ? *read : JsonValue(row.value);
}

QString PasteValueTree::copyText(int id) const
{
    const Row &row = rows.at(id);
    if (!row.container)
        return row.value;
    using Option = HostPlatform::JsonWritingOption;
    auto written = HostPlatform::JsonSerialization::writeText(
        value(id), Option::prettyPrinted | Option::sortedKeys | Option::fragmentsAllowed);
    return written ? *written : row.value;
}

} // namespace WorkspaceFeature
