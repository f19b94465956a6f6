/*
 * Flattens a JSON value into a list of rows, one per value, each parent directly followed by its
 * subtree. A row's id is its index in that list and endIndex is one past its last descendant, so a
 * search climbs parent ids and a collapsed subtree is skipped in one jump; code that adds or
 * merges rows must keep both in step. The make overloads lead to flattenRoot, which walks the
 * value in one pass or lays out the root's children in parallel and renumbers them. Copying a
 * subtree reads the kept source again and follows the row's pointer.
 */
#include "Engines/JSON/JSONTreeSnapshot.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <vector>

namespace JSONFeature {

using HostPlatform::JsonReadingOption;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::JsonWritingOption;

namespace {

// Compares by code point, because UTF-16 units would put characters above U+FFFF before those from
// U+E000 to U+FFFF: U+1F600 starts with the unit D83D, which is below FF5E, yet it must sort after
// U+FF5E. An unpaired surrogate counts as its own unit value.
int compareScalars(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x = a[i].unicode();
        char32_t y = b[j].unicode();
        if (QChar::isHighSurrogate(x) && i + 1 < a.size() && a[i + 1].isLowSurrogate()) {
            x = QChar::surrogateToUcs4(a[i], a[i + 1]);
            ++i;
        }
        if (QChar::isHighSurrogate(y) && j + 1 < b.size() && b[j + 1].isLowSurrogate()) {
            y = QChar::surrogateToUcs4(b[j], b[j + 1]);
            ++j;
        }
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// Counts the value itself and everything below it, which is the number of rows flatten appends:
// {"a":[1,2]} gives 4.
qsizetype nodeCount(const JsonValue &value)
{
    qsizetype count = 1;
    if (value.isObject()) {
        for (const auto &member : value.toObject())
            count += nodeCount(member.value);
    } else if (value.isArray()) {
        for (const JsonValue &element : value.toArray())
            count += nodeCount(element);
    }
    return count;
}

// A string's JSON literal; most strings need no escape, and skipping the writer for
// them halves the time a large document takes to flatten.
QString stringLiteral(const JsonValue &value)
{
    const QStringView text = value.stringView();
    // Surrogates go to the writer too, so the shortcut never copies an unpaired one into a
    // literal. Should the writer fail, the text is shown without quotes.
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c != u'"' && c != u'\\' && !c.isSurrogate();
    });
    if (!plain)
        return JsonSerialization::writeText(value, JsonWritingOption::fragmentsAllowed
                                                       | JsonWritingOption::withoutEscapingSlashes)
            .value_or(value.toString());
    QString literal;
    literal.reserve(text.size() + 2);
    literal += u'"';
    literal += text;
    literal += u'"';
    return literal;
}

QString escapedSegment(QString key)
{
    if (!key.contains(u'~') && !key.contains(u'/'))
        return key;
    // The tilde goes first: a/b~c becomes a/b~0c and then a~1b~0c. In the other order the tilde of
    // a fresh ~1 would be escaped again, giving ~01.
    key.replace(u'~', u"~0"_qs);
    key.replace(u'/', u"~1"_qs);
    return key;
}

// The root's pointer is empty, so its member a gets /a. The segment must already be escaped, since
// a bare slash would read as one more level.
QString childPointer(const QString &pointer, const QString &segment)
{
    QString child;
    child.reserve(pointer.size() + 1 + segment.size());
    child += pointer;
    child += u'/';
    child += segment;
    return child;
}

// Members in name order, equal names in document order. Objects are small, so an
// insertion sort beats a merge sort's buffer for all but the largest.
QList<const HostPlatform::JsonMember *> sortedMembers(const JsonValue::Object &object)
{
    QList<const HostPlatform::JsonMember *> members;
    members.reserve(object.size());
    for (const auto &member : object)
        members.append(&member);
    const auto precedes = [](const auto *a, const auto *b) { return textPrecedes(a->key, b->key); };
    if (members.size() > 32) {
        std::stable_sort(members.begin(), members.end(), precedes);
        return members;
    }
    for (qsizetype i = 1; i < members.size(); ++i) {
        const HostPlatform::JsonMember *member = members[i];
        qsizetype j = i;
        // The strict comparison stops at an equal name, which keeps duplicates in document order
        // as the stable sort does.
        for (; j > 0 && precedes(member, members[j - 1]); --j)
            members[j] = members[j - 1];
        members[j] = member;
    }
    return members;
}

} // namespace

bool textPrecedes(const QString &a, const QString &b)
{
    // Normalisation leaves ASCII unchanged and its unit order is its code point order, so the
    // plain comparison gives the same answer without two normalised copies.
    if (HostPlatform::Text::isAscii(a) && HostPlatform::Text::isAscii(b))
        return a < b;
    return compareScalars(a.normalized(QString::NormalizationForm_C),
                          b.normalized(QString::NormalizationForm_C))
        < 0;
}

QString JSONTreeRow::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::object: return u"object"_qs;
    case Kind::array: return u"array"_qs;
    case Kind::string: return u"string"_qs;
    case Kind::number: return u"number"_qs;
    case Kind::boolean: return u"boolean"_qs;
    case Kind::null: return u"null"_qs;
    }
    return {};
}

// Searches through rawValue, so each name is spelled in one place. The match is case-sensitive,
// and an unknown name gives nothing.
std::optional<JSONTreeRow::Kind> JSONTreeRow::fromRawValue(QStringView raw)
{
    for (const Kind kind : allCases) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

std::expected<JSONTreeSnapshot, HostPlatform::JsonError> JSONTreeSnapshot::make(const QString &source)
{
    // Read as bytes, so an error's offset counts UTF-8 bytes.
    const QByteArray bytes = source.toUtf8();
    auto value = JsonSerialization::read(QByteArrayView(bytes), JsonReadingOption::fragmentsAllowed);
    if (!value)
        return std::unexpected(value.error());
    return make(source, *value, bytes.size());
}

JSONTreeSnapshot JSONTreeSnapshot::make(const QString &source, const JsonValue &value)
{
    return make(source, value, source.toUtf8().size());
}

JSONTreeSnapshot JSONTreeSnapshot::make(const QString &source, const JsonValue &value, qsizetype byteCount)
{
    JSONTreeSnapshot snapshot;
    snapshot.m_source = source;
    snapshot.m_byteCount = byteCount;
    snapshot.m_depth = 0;
    snapshot.flattenRoot(value);
    // The root's row has depth 0, so a lone scalar would report 0; it reports 1, the same as
    // {"a":1}, while [[1]] reports 2.
    snapshot.m_depth = std::max(snapshot.m_depth, 1);
    return snapshot;
}

// Ids come from the current list size, so a row must be appended before its descendants. It counts
// as a leaf until flatten or flattenRoot moves its endIndex.
qsizetype JSONTreeSnapshot::appendRow(const JsonValue &value, const QString &key, const QString &pointer,
                                      std::optional<qsizetype> parent, int depth)
{
    HostPlatform::checkCancellation();
    JSONTreeRow row;
    row.id = m_rows.size();
    row.parent = parent;
    row.key = key;
    row.pointer = pointer;
    row.depth = depth;
    switch (value.type()) {
    case JsonValue::Type::object:
        row.kind = JSONTreeRow::Kind::object;
        row.value = HostPlatform::Text::counted(value.toObject().size(), u"key", u"keys");
        m_fields += value.toObject().size();
        break;
    case JsonValue::Type::array:
        row.kind = JSONTreeRow::Kind::array;
        row.value = HostPlatform::Text::counted(value.toArray().size(), u"item", u"items");
        break;
    case JsonValue::Type::null:
        row.kind = JSONTreeRow::Kind::null;
        row.value = u"null"_qs;
        break;
    case JsonValue::Type::boolean:
        row.kind = JSONTreeRow::Kind::boolean;
        row.value = value.toBool() ? u"true"_qs : u"false"_qs;
        break;
    case JsonValue::Type::integer:
        row.kind = JSONTreeRow::Kind::number;
        row.value = QString::number(value.toInteger());
        break;
    case JsonValue::Type::real:
        row.kind = JSONTreeRow::Kind::number;
        row.value = JsonSerialization::writeText(value, JsonWritingOption::fragmentsAllowed)
                        .value_or(QString::number(value.toDouble()));
        break;
    case JsonValue::Type::string:
        row.kind = JSONTreeRow::Kind::string;
        row.value = stringLiteral(value);
        break;
    }
    const qsizetype id = row.id;
    row.endIndex = id + 1;
    m_rows.append(std::move(row));
    m_depth = std::max(m_depth, depth);
    return id;
}

// For {"a":[1,2],"b":3} the rows are $, a, 0, 1 and b with ids 0 to 4; a ends at 4 and $ at 5.
void JSONTreeSnapshot::flatten(const JsonValue &value, const QString &key, const QString &pointer,
                               std::optional<qsizetype> parent, int depth)
{
    const qsizetype id = appendRow(value, key, pointer, parent, depth);
    for (const Child &child : children(value, pointer))
        flatten(*child.value, child.key, child.pointer, id, depth + 1);
    // The row is looked up again by index, since appending the descendants may have reallocated
    // the list and left a reference dangling.
    m_rows[id].endIndex = m_rows.size();
}

QList<JSONTreeSnapshot::Child> JSONTreeSnapshot::children(const JsonValue &value, const QString &pointer)
{
    // A scalar leaves this list empty, which ends the recursion in flatten. Each Child points into
    // the value, so the value must outlive the list.
    QList<Child> list;
    if (value.isObject()) {
        const auto members = sortedMembers(value.toObject());
        list.reserve(members.size());
        for (const auto *member : members)
            list.append({&member->value, member->key, childPointer(pointer, escapedSegment(member->key))});
    } else if (value.isArray()) {
        const auto &elements = value.toArray();
        list.reserve(elements.size());
        for (qsizetype index = 0; index < elements.size(); ++index) {
            const QString name = QString::number(index);
            list.append({&elements[index], name, childPointer(pointer, name)});
        }
    }
    return list;
}

void JSONTreeSnapshot::flattenRoot(const JsonValue &value)
{
    const qsizetype total = nodeCount(value);
    m_rows.reserve(total);
    // Small documents, the common case, are laid out in one pass without listing the root's
    // values first.
    const QList<Child> top = HostPlatform::pieceCount(total, 100'000) > 1 ? children(value, QString()) : QList<Child>();
    // At most one piece per top-level value, so no piece is empty. A root with a single member
    // takes the one-pass path whatever its size.
    const qsizetype pieces = std::min(top.size(), HostPlatform::pieceCount(total, 100'000));
    if (pieces <= 1) {
        flatten(value, u"$"_qs, QString(), std::nullopt, 0);
        return;
    }
    // A large document's top-level values are laid out on several threads, each piece
    // numbering its rows from 0, and then shifted into place after the root.
    const qsizetype root = appendRow(value, u"$"_qs, QString(), std::nullopt, 0);
    std::vector<JSONTreeSnapshot> parts(static_cast<size_t>(pieces));
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        JSONTreeSnapshot &part = parts[size_t(k)];
        // Neighbouring ranges share their bound, so no value is skipped or repeated: 10 values in
        // 3 pieces give 0-3, 3-6 and 6-10, end exclusive.
        const qsizetype first = top.size() * k / pieces;
        const qsizetype end = top.size() * (k + 1) / pieces;
        // Depth 1 is already final here. The parent is left empty because the root's row lies
        // outside the part; the join below fills it in.
        for (qsizetype i = first; i < end; ++i)
            part.flatten(*top[i].value, top[i].key, top[i].pointer, std::nullopt, 1);
    });
    for (JSONTreeSnapshot &part : parts) {
        // Joining in piece order preserves the sorted order of members. The offset must be read
        // before the part's first row is appended: for the first part it is 1, so its row 0
        // becomes row 1.
        const qsizetype offset = m_rows.size();
        for (JSONTreeRow &row : part.m_rows) {
            row.id += offset;
            row.parent = row.parent ? *row.parent + offset : root;
            row.endIndex += offset;
            m_rows.append(std::move(row));
        }
        m_fields += part.m_fields;
        m_depth = std::max(m_depth, part.m_depth);
    }
    m_rows[root].endIndex = m_rows.size();
}

// The value searched is the row's short text, so containers are matched by their count summary and
// strings by their JSON literal.
QSet<qsizetype> JSONTreeSnapshot::matchingRowIDs(const QString &search) const
{
    QSet<qsizetype> result;
    for (const JSONTreeRow &row : m_rows) {
        if (!row.key.contains(search, Qt::CaseInsensitive) && !row.value.contains(search, Qt::CaseInsensitive))
            continue;
        if (HostPlatform::isCancelled())
            return {};
        std::optional<qsizetype> current = row.id;
        // An id already in the set had its ancestors added with it, so the climb can stop there
        // instead of repeating a shared path for each match.
        while (current && !result.contains(*current)) {
            result.insert(*current);
            current = m_rows[*current].parent;
        }
    }
    return result;
}

QList<JSONTreeRow> JSONTreeSnapshot::visibleRows(const QSet<qsizetype> &expanded, const QString &search,
                                                 bool reveal) const
{
    const bool searching = !search.isEmpty();
    if (!searching) {
        // With nothing closed every row shows: the rows themselves, shared, not a copy of millions.
        const bool allOpen = std::all_of(m_rows.cbegin(), m_rows.cend(), [&](const JSONTreeRow &row) {
            return !row.hasChildren() || expanded.contains(row.id);
        });
        if (allOpen)
            return m_rows;
    }
    const QSet<qsizetype> matches = searching ? matchingRowIDs(search) : QSet<qsizetype>();
    QList<JSONTreeRow> result;
    qsizetype index = 0;
    while (index < m_rows.size()) {
        const JSONTreeRow &row = m_rows[index];
        if (!searching || matches.contains(row.id))
            result.append(row);
        // A closed row jumps to its endIndex: in the example at flatten, closing a goes from index
        // 1 straight to 4. During a search it still hides the matches below it, unless reveal is
        // set, which ignores expanded.
        if (row.hasChildren() && !expanded.contains(row.id) && !(searching && reveal))
            index = row.endIndex;
        else
            ++index;
    }
    return result;
}

QString JSONTreeSnapshot::subtreeJSON(const JSONTreeRow &row) const
{
    auto document = JsonSerialization::read(QStringView(m_source), JsonReadingOption::fragmentsAllowed);
    if (!document)
        return {};
    const JsonValue *current = &*document;
    if (!row.pointer.isEmpty()) {
        // Dropping the leading slash avoids an empty first piece: /a/0 gives a and 0. The pointer
        // / still gives one empty piece, naming the member with an empty key.
        const QStringList pieces = row.pointer.mid(1).split(u'/');
        for (QString piece : pieces) {
            // Decoding runs opposite to escapedSegment: ~01 has to become ~1, and replacing ~0
            // first would go on to turn it into a slash.
            piece.replace(u"~1"_qs, u"/"_qs);
            piece.replace(u"~0"_qs, u"~"_qs);
            if (current->isObject()) {
                current = current->find(piece);
                if (!current)
                    return {};
            } else if (current->isArray()) {
                const QStringView digits = QStringView(piece).sliced(
                    piece.startsWith(u'+') || piece.startsWith(u'-') ? 1 : 0);
                // toLongLong alone would accept surrounding spaces, so the digits are checked
                // first. A sign passes here: +1 means index 1, and -1 is refused by the range test
                // below.
                if (digits.isEmpty()
                    || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                    return {};
                bool ok = false;
                const qlonglong index = piece.toLongLong(&ok);
                const auto &elements = current->toArray();
                if (!ok || index < 0 || index >= elements.size())
                    return {};
                current = &elements[index];
            } else {
                return {};
            }
        }
    }
    return JsonSerialization::writeText(*current, HostPlatform::JsonWritingOptions::fromInt(15)).value_or(QString());
}

} // namespace JSONFeature
