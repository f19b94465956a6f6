#include "WorkspaceFeature/Inspection/PasteValueTree.h"

#include "WorkspaceFeature/Inspection/PasteFormat.h"
#include "WorkspaceFeature/Inspection/PasteSearch.h"

#include "HostPlatform/ParallelPieces.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;
using HostPlatform::JsonValue;

namespace WorkspaceFeature {

struct PasteValueTree::SearchCache
{
    QMutex lock; // held only while the pair is copied in or out
    std::optional<std::pair<QString, QList<int>>> last;
};

namespace {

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
        return QString::number(value.toInteger());
    default:
        return PasteFormat::compactJSON(value);
    }
}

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

// Member positions in display order: the object's own key list when it names exactly
// its keys, else rank order.
QList<qsizetype> memberOrder(const JsonValue::Object &members, const QHash<QString, int> &keyRanks,
                             const QStringList *listed)
{
    QList<qsizetype> order;
    order.reserve(members.size());
    if (listed && listed->size() == members.size()) {
        bool same = true;
        for (qsizetype i = 0; same && i < members.size(); ++i)
            same = members[i].key == listed->at(i);
        if (same) {
            for (qsizetype i = 0; i < members.size(); ++i)
                order.append(i);
            return order;
        }
        QHash<QString, qsizetype> position;
        position.reserve(members.size());
        for (qsizetype i = 0; i < members.size(); ++i)
            position.insert(members[i].key, i);
        for (const QString &key : *listed) {
            const auto found = position.constFind(key);
            if (found == position.constEnd())
                break;
            order.append(*found);
        }
        if (order.size() == members.size())
            return order;
        order.clear();
    }
    // Each key's rank is looked up once, not at every comparison of a large mapping.
    QVarLengthArray<int, 16> ranks(members.size(), 0);
    bool rising = !keyRanks.isEmpty();
    for (qsizetype i = 0; i < members.size(); ++i) {
        order.append(i);
        if (!keyRanks.isEmpty())
            ranks[i] = keyRanks.value(members[i].key, std::numeric_limits<int>::max());
        rising = rising && (i == 0 || ranks[i - 1] < ranks[i]);
    }
    // Keys already in rank order, each rank once (so each key once), stay as they are.
    if (rising)
        return order;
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
    return order;
}

// Rows the tree will hold: one a value, members repeated in a mapping counted too. A
// container counts its children as it is met; only those that are containers themselves
// wait their turn.
qsizetype nodeCount(const JsonValue &root)
{
    qsizetype count = 1;
    std::vector<const JsonValue *> pending;
    const auto meet = [&](const JsonValue &child) {
        if (child.isArray() || child.isObject())
            pending.push_back(&child);
    };
    meet(root);
    while (!pending.empty()) {
        const JsonValue *value = pending.back();
        pending.pop_back();
        if (value->isArray()) {
            count += value->toArray().size();
            for (const JsonValue &element : value->toArray())
                meet(element);
        } else {
            count += value->toObject().size();
            for (const HostPlatform::JsonMember &member : value->toObject())
                meet(member.value);
        }
    }
    return count;
}

// "[n]" or "{n}" for a container of `size` children. The small sizes recur in most
// container rows of a large tree: each thread writes each of those once and shares it.
QString sizeText(QChar open, qsizetype size, QChar close)
{
    constexpr qsizetype kShared = 64;
    const auto written = [&] { return open + QString::number(size) + close; };
    if (size >= kShared)
        return written();
    thread_local std::array<QString, 2 * kShared> shared;
    QString &text = shared[size_t(2 * size + (open == u'['))];
    if (text.isNull())
        text = written();
    return text;
}

using Row = PasteValueTree::Row;

// From this many children a container's subtrees are built in pieces on several threads.
constexpr qsizetype kChildrenInPieces = 4096;
// A piece's rows name the container they hang from by this parent until they are joined.
constexpr int kOutsideParent = -1;

void appendSubtree(QList<Row> &rows, const JsonValue &root, QString rootKey, std::optional<int> rootParent,
                   int rootDepth, const QHash<QString, int> &keyRanks,
                   const std::optional<QList<QStringList>> &objectKeys, qsizetype &objectCount, bool inPieces);

// The children of a long container, built in pieces and joined in order after the rows
// already there, their ids, parents and ends moved to where they land.
void appendChildrenInPieces(QList<Row> &rows, const JsonValue &node, const QList<qsizetype> &order, int id,
                            const QHash<QString, int> &keyRanks)
{
    const bool isArray = node.isArray();
    const qsizetype count = isArray ? node.toArray().size() : order.size();
    const int depth = rows[id].depth + 1;
    const qsizetype pieceTotal = HostPlatform::pieceCount(count, kChildrenInPieces / 4);
    std::vector<QList<Row>> pieces(static_cast<size_t>(pieceTotal));
    // The rows still to come, as counted for the whole tree, shared evenly: most pieces
    // then fill their rows without moving them to grow.
    const qsizetype expected = std::max<qsizetype>(0, rows.capacity() - rows.size()) / pieceTotal;
    HostPlatform::runPieces(pieceTotal, [&](qsizetype k) {
        pieces[size_t(k)].reserve(expected + expected / 16);
        const std::optional<QList<QStringList>> noKeys;
        qsizetype objects = 0;
        for (qsizetype i = count * k / pieceTotal; i < count * (k + 1) / pieceTotal; ++i) {
            if (isArray) {
                appendSubtree(pieces[size_t(k)], node.toArray().at(i), QString::number(i), kOutsideParent, depth,
                              keyRanks, noKeys, objects, false);
            } else {
                const HostPlatform::JsonMember &member = node.toObject().at(order.at(i));
                appendSubtree(pieces[size_t(k)], member.value, member.key, kOutsideParent, depth, keyRanks, noKeys,
                              objects, false);
            }
        }
    });
    // Each piece's rows are moved to where they land side by side, and the piece freed there.
    std::vector<int> bases{int(rows.size())};
    for (const QList<Row> &piece : pieces)
        bases.push_back(bases.back() + int(piece.size()));
    rows.resize(bases.back());
    Row *const placed = rows.data();
    HostPlatform::runPieces(pieceTotal, [&](qsizetype k) {
        const int base = bases[size_t(k)];
        for (Row &row : pieces[size_t(k)]) {
            row.id += base;
            row.end += base;
            row.parent = *row.parent == kOutsideParent ? id : *row.parent + base;
            placed[row.id] = std::move(row);
        }
        pieces[size_t(k)] = QList<Row>();
    });
}

// Appends the rows of `root`'s subtree in display order, without recursion. With
// `inPieces`, and no key lists, the first long container met is built in pieces.
void appendSubtree(QList<Row> &rows, const JsonValue &root, QString rootKey, std::optional<int> rootParent,
                   int rootDepth, const QHash<QString, int> &keyRanks,
                   const std::optional<QList<QStringList>> &objectKeys, qsizetype &objectCount, bool inPieces)
{
    struct Frame
    {
        const JsonValue *value;
        int id;
        QList<qsizetype> order; // objects: member positions in display order
        qsizetype next = 0;
    };
    QList<Frame> stack;

    auto append = [&](const JsonValue &node, QString key, std::optional<int> parent, int depth) {
        Row row;
        row.id = int(rows.size());
        row.parent = parent;
        row.key = std::move(key);
        row.depth = depth;
        row.end = row.id + 1;
        row.container = node.isArray() || node.isObject();
        if (node.isArray())
            row.value = sizeText(u'[', node.toArray().size(), u']');
        else if (node.isObject())
            row.value = sizeText(u'{', node.toObject().size(), u'}');
        else
            row.value = scalarText(node);
        row.tone = row.container ? PasteTone::dim : scalarTone(node);
        rows.append(std::move(row));
        if (!rows.last().container)
            return;
        Frame frame{&node, rows.last().id, {}, 0};
        if (node.isObject()) {
            const qsizetype n = objectCount++;
            const QStringList *listed = objectKeys && n < objectKeys->size() ? &objectKeys->at(n) : nullptr;
            frame.order = memberOrder(node.toObject(), keyRanks, listed);
        }
        const qsizetype children = node.isArray() ? node.toArray().size() : frame.order.size();
        if (inPieces && !objectKeys && children >= kChildrenInPieces) {
            inPieces = false;
            appendChildrenInPieces(rows, node, frame.order, frame.id, keyRanks);
            rows[frame.id].end = int(rows.size());
            return;
        }
        stack.append(std::move(frame));
    };

    append(root, std::move(rootKey), rootParent, rootDepth);
    while (!stack.isEmpty()) {
        Frame &top = stack.last();
        const bool isArray = top.value->isArray();
        const qsizetype count = isArray ? top.value->toArray().size() : top.order.size();
        if (top.next == count) {
            rows[top.id].end = int(rows.size());
            stack.removeLast();
            continue;
        }
        const qsizetype i = top.next++;
        const int parent = top.id;
        const int depth = rows[parent].depth + 1;
        if (isArray) {
            append(top.value->toArray().at(i), QString::number(i), parent, depth);
        } else {
            const HostPlatform::JsonMember &member = top.value->toObject().at(top.order.at(i));
            append(member.value, member.key, parent, depth);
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
    : PasteValueTree()
{
    rows.reserve(nodeCount(value));
    qsizetype objectCount = 0;
    appendSubtree(rows, value, value.isArray() ? u"array"_s : value.isObject() ? u"object"_s : u"value"_s,
                  std::nullopt, 0, keyRanks, objectKeys, objectCount, true);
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
