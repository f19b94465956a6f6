/*
 * Supplies the formatting helpers behind paste reports: a shared cache of compiled expressions,
 * JSON layout, and short texts for times and sizes. JSON takes two routes. Raw text is re-indented
 * by a scanner that tracks only strings and depth, so it keeps member order and number spelling,
 * while a parsed value is written recursively with its members sorted by rank and key. Long
 * containers on the second route are split over threads and joined in order. The expression cache
 * is the one state shared between calls, and its mutex guards every access.
 */
#include "Engines/Paste/PasteFormat.h"

#include <QVarLengthArray>

#include "Engines/Text/InspectionText.h"

#include "HostPlatform/ParallelPieces.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace WorkspaceFeature::PasteFormat {

namespace {

// The case option belongs to the key because one pattern compiled both ways gives two different
// expressions. The hash below covers the same two fields as the equality, as the hash table
// requires.
struct RegexKey
{
    QString pattern;
    bool caseInsensitive = false;
    bool operator==(const RegexKey &) const = default;
};

size_t qHash(const RegexKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.pattern, key.caseInsensitive);
}

struct RegexCache
{
    QMutex mutex;
    QHash<RegexKey, HostPlatform::Regex> expressions;
};

// A function-local static is built on first use, and the language makes that first use
// thread-safe.
RegexCache &regexCache()
{
    static RegexCache cache;
    return cache;
}

constexpr qsizetype kRegexCacheLimit = 512;

} // namespace

std::optional<HostPlatform::Regex> regex(const QString &pattern, bool caseInsensitive)
{
    RegexCache &cache = regexCache();
    const RegexKey key{pattern, caseInsensitive};
    {
        // The lock covers just the lookup and the copy of the result. Compiling happens outside
        // it, so a slow pattern does not hold up other threads. Two threads may then compile the
        // same pattern at once, which costs time but does no harm: the later insert replaces an
        // equal entry.
        QMutexLocker lock(&cache.mutex);
        const auto found = cache.expressions.constFind(key);
        if (found != cache.expressions.cend())
            return *found;
    }
    auto compiled = HostPlatform::Regex::compile(
        pattern, caseInsensitive ? HostPlatform::Regex::CaseInsensitive : HostPlatform::Regex::NoOptions);
    // A pattern that fails to compile is not remembered, so asking for it again compiles it again.
    if (!compiled)
        return std::nullopt;
    QMutexLocker lock(&cache.mutex);
    // At the limit the whole cache is emptied instead of evicting single entries, so no record of
    // use is needed. Callers hold their own copies, which outlive the clearing.
    if (cache.expressions.size() >= kRegexCacheLimit)
        cache.expressions.clear();
    cache.expressions.insert(key, *compiled);
    return *compiled;
}

// Takes the lock even for reading the size, because another thread may be inserting at that
// moment.
qsizetype regexCacheCount()
{
    RegexCache &cache = regexCache();
    QMutexLocker lock(&cache.mutex);
    return cache.expressions.size();
}

// Lays the text out without parsing it, so invalid JSON is still formatted as far as its brackets
// and strings go. With a two-space indent, {"a":[]} becomes three lines: the opening brace, "a":
// [] indented by two, and the closing brace.
QString reindentJSON(QStringView text, QStringView indentText)
{
    // Written unit by unit into a buffer grown by hand: this lays out whole pastes of
    // megabytes, where appending through QString would cost more than the scan.
    const char16_t *const indent = indentText.utf16();
    const qsizetype indentSize = indentText.size();
    QString out(text.size() + text.size() / 2 + 64, Qt::Uninitialized);
    char16_t *base = reinterpret_cast<char16_t *>(out.data());
    char16_t *w = base;
    char16_t *end = base + out.size();
    int depth = 0;
    const auto reserve = [&](qsizetype more) {
        if (end - w >= more)
            return;
        // Resizing may move the buffer, so the write position is kept as an offset and all three
        // pointers are rebuilt from it. Doubling keeps the number of such moves small.
        const qsizetype used = w - base;
        out.resize(std::max(out.size() * 2, used + more));
        base = reinterpret_cast<char16_t *>(out.data());
        w = base + used;
        end = base + out.size();
    };
    const auto newline = [&] {
        // Surplus closing brackets can drive the depth below zero, which counts as no indent both
        // here and in the loop.
        reserve(1 + qsizetype(std::max(depth, 0)) * indentSize);
        *w++ = u'\n';
        for (int i = 0; i < depth; ++i) {
            std::copy_n(indent, indentSize, w);
            w += indentSize;
        }
    };
    bool inString = false;
    bool escaped = false;
    bool justOpened = false;
    for (const char16_t c : std::u16string_view(text.utf16(), size_t(text.size()))) {
        if (inString) {
            reserve(1);
            *w++ = c;
            if (escaped)
                escaped = false;
            else if (c == u'"')
                inString = false;
            else if (c == u'\\')
                escaped = true;
            continue;
        }
        if (c == u' ' || (c >= 9 && c <= 13))
            continue;
        // The line break after an opening bracket waits until the next visible character is known,
        // which lets an empty container stay together as {} or [].
        if (justOpened) {
            justOpened = false;
            if (c == u'}' || c == u']') {
                --depth;
                reserve(1);
                *w++ = c;
                continue;
            }
            newline();
        }
        reserve(2);
        switch (c) {
        case u'"':
            *w++ = c;
            inString = true;
            break;
        case u',':
            *w++ = c;
            newline();
            break;
        case u':':
            *w++ = u':';
            *w++ = u' ';
            break;
        case u'{':
        case u'[':
            *w++ = c;
            ++depth;
            justOpened = true;
            break;
        case u'}':
        case u']':
            // The depth drops before the break so that the closing bracket lines up with the line
            // that opened it.
            --depth;
            newline();
            *w++ = c;
            break;
        default:
            *w++ = c;
        }
    }
    out.truncate(w - base);
    return out;
}

// Gives an empty string when the value cannot be written, so a caller cannot tell the failure from
// the text alone.
QString compactJSON(const HostPlatform::JsonValue &value)
{
    using HostPlatform::JsonWritingOption;
    const auto text = HostPlatform::JsonSerialization::writeText(
        value, JsonWritingOption::fragmentsAllowed | JsonWritingOption::withoutEscapingSlashes);
    return text ? *text : QString();
}

void appendJSONString(QStringView text, QString &out)
{
    static const char16_t hex[] = u"0123456789abcdef";
    out.reserve(out.size() + text.size() + 2);
    out.append(u'"');
    qsizetype plain = 0; // the start of the run of characters written as they are
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Ordinary characters are only passed over here and copied later as one run. For a"b the
        // run "a" is flushed at the quote, the escape is written, and "b" follows after the loop.
        if (u >= 0x20 && u != u'"' && u != u'\\' && !QChar::isSurrogate(u))
            continue;
        out.append(text.sliced(plain, i - plain));
        plain = i + 1;
        switch (u) {
        case u'"': out.append(u"\\\""); break;
        case u'\\': out.append(u"\\\\"); break;
        case u'\b': out.append(u"\\b"); break;
        case u'\f': out.append(u"\\f"); break;
        case u'\n': out.append(u"\\n"); break;
        case u'\r': out.append(u"\\r"); break;
        case u'\t': out.append(u"\\t"); break;
        default:
            if (QChar::isSurrogate(u)) {
                // A proper surrogate pair is copied whole and the index skips its second half. A
                // surrogate on its own is no valid character and would spoil the text when
                // encoded, so a question mark replaces it.
                if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                    out.append(text.sliced(i, 2));
                    plain = ++i + 1;
                } else {
                    out.append(u'?');
                }
            } else {
                const char16_t escape[] = {u'\\', u'u', u'0', u'0', hex[u >> 4], hex[u & 0xF]};
                out.append(QStringView(escape, 6));
            }
        }
    }
    out.append(text.sliced(plain));
    out.append(u'"');
}

namespace {

// From this many members or elements a container's items are written in pieces on
// several threads, each into a text of its own, and joined in order.
constexpr qsizetype kItemsInPieces = 4096;

void appendIndent(QString &out, int depth)
{
    out.resize(out.size() + 2 * qsizetype(depth), u' ');
}

// Writes items 0 .. count - 1, each after ",\n" but the first, and after its indent.
template <typename WriteItem>
void appendItems(qsizetype count, int depth, bool inPieces, QString &out, const WriteItem &writeItem)
{
    const auto writeRange = [&](qsizetype begin, qsizetype end, QString &into, bool itemsInPieces) {
        for (qsizetype i = begin; i < end; ++i) {
            // The separator depends on the item's position in the whole container, not in its
            // piece, so a later piece starts with its own comma and the pieces join without
            // anything between them.
            if (i > 0)
                into.append(QStringLiteral(",\n"));
            appendIndent(into, depth);
            writeItem(i, into, itemsInPieces);
        }
    };
    const qsizetype pieces = inPieces && count >= kItemsInPieces ? HostPlatform::pieceCount(count, kItemsInPieces / 4) : 1;
    if (pieces < 2) {
        // A container too short to split hands `inPieces` on to its items, so a long array inside
        // a small object is still divided.
        writeRange(0, count, out, inPieces);
        return;
    }
    std::vector<QString> texts(static_cast<size_t>(pieces));
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        // The bounds share out the items without gap or overlap: 5000 items in 3 pieces end at
        // 1666, 3333 and 5000. `writeItem` runs on several threads at once here, so it may write
        // only to the text it is given; passing false keeps nested containers from starting
        // threads of their own.
        writeRange(count * k / pieces, count * (k + 1) / pieces, texts[size_t(k)], false);
    });
    // The pieces are copied into place side by side too: one thread copying and touching
    // a text of a hundred megabytes takes longer than writing it did.
    std::vector<qsizetype> offsets{out.size()};
    for (const QString &text : texts)
        offsets.push_back(offsets.back() + text.size());
    // The full size is set and the data pointer taken before the threads start, so the text cannot
    // move while they copy into separate stretches of it.
    out.resize(offsets.back());
    QChar *const into = out.data();
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        QString &text = texts[size_t(k)];
        std::copy(text.cbegin(), text.cend(), into + offsets[size_t(k)]);
        // Each piece is freed as soon as it is copied, which keeps down the time both copies of
        // the text are in memory.
        text = QString();
    });
}

// Writes into one text, so that a deep document is not copied once for every level
// above each of its lines. Only the outermost long container is written in pieces.
void appendOrderedJSON(const HostPlatform::JsonValue &value, const QHash<QString, int> &keyRanks, int level,
                       QString &out, bool inPieces)
{
    const auto indent = [&out](int depth) { appendIndent(out, depth); };
    if (value.isObject()) {
        const HostPlatform::JsonValue::Object &object = value.toObject();
        if (object.isEmpty()) {
            out.append(QStringLiteral("{}"));
            return;
        }
        // Each member's rank is looked up once, not once per comparison.
        struct Ranked
        {
            int rank;
            const HostPlatform::JsonMember *member;
        };
        QVarLengthArray<Ranked, 16> ranked;
        // Without ranks every member gets 0 and the keys alone decide. Otherwise unranked keys get
        // the largest rank and follow the ranked ones: with id 0 and name 1, the members zip,
        // name, id, age come out as id, name, age, zip.
        ranked.reserve(object.size());
        for (const HostPlatform::JsonMember &member : object)
            ranked.append(Ranked{keyRanks.isEmpty() ? 0 : keyRanks.value(member.key, std::numeric_limits<int>::max()),
                                 &member});
        // The sort is stable, so members with the same key keep their document order.
        std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
            if (a.rank != b.rank)
                return a.rank < b.rank;
            return a.member->key < b.member->key;
        });
        QVarLengthArray<const HostPlatform::JsonMember *, 16> members;
        for (const Ranked &entry : ranked)
            members.append(entry.member);
        out.append(QStringLiteral("{\n"));
        // The items capture pointers into `value`, which must stay alive and unchanged until the
        // call returns.
        appendItems(members.size(), level + 1, inPieces, out, [&](qsizetype i, QString &into, bool itemsInPieces) {
            appendJSONString(members[i]->key, into);
            into.append(QStringLiteral(": "));
            appendOrderedJSON(members[i]->value, keyRanks, level + 1, into, itemsInPieces);
        });
        out.append(u'\n');
        indent(level);
        out.append(u'}');
        return;
    }
    if (value.isArray()) {
        const HostPlatform::JsonValue::Array &array = value.toArray();
        if (array.isEmpty()) {
            out.append(QStringLiteral("[]"));
            return;
        }
        out.append(QStringLiteral("[\n"));
        appendItems(array.size(), level + 1, inPieces, out, [&](qsizetype i, QString &into, bool itemsInPieces) {
            appendOrderedJSON(array[i], keyRanks, level + 1, into, itemsInPieces);
        });
        out.append(u'\n');
        indent(level);
        out.append(u']');
        return;
    }
    // The scalars of most documents are written here as the JSON writer writes them, without
    // a text of their own for each.
    switch (value.type()) {
    case HostPlatform::JsonValue::Type::string:
        appendJSONString(value.stringView(), out);
        return;
    case HostPlatform::JsonValue::Type::null:
        out.append(u"null");
        return;
    case HostPlatform::JsonValue::Type::boolean:
        out.append(value.toBool() ? QStringView(u"true") : QStringView(u"false"));
        return;
    case HostPlatform::JsonValue::Type::integer: {
        // A 64-bit integer takes at most 20 characters with its sign. `to_chars` adds no
        // terminator, so the length comes from the end pointer.
        char digits[24];
        const char *const end = std::to_chars(digits, digits + sizeof digits, value.toInteger()).ptr;
        out.append(QLatin1StringView(digits, end - digits));
        return;
    }
    default:
        out.append(compactJSON(value));
    }
}

} // namespace

// `level` indents the inner lines and the closing bracket but not the first line, so the result
// can follow a key that the caller has already written.
QString orderedJSON(const HostPlatform::JsonValue &value, const QHash<QString, int> &keyRanks, int level)
{
    QString out;
    appendOrderedJSON(value, keyRanks, level, out, true);
    return out;
}

QString relativeTime(const QDateTime &date, const QDateTime &now)
{
    const double dateSeconds = date.toMSecsSinceEpoch() / 1000.0;
    // Dates beyond these bounds get a phrase without figures and never reach the calendar
    // arithmetic below.
    if (dateSeconds < -62135596800.0 || dateSeconds > 253402300799.0)
        return date >= now ? QStringLiteral("in the far future") : QStringLiteral("long ago");
    const double difference = (date.toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) / 1000.0;
    const auto spoken = [&](const QString &amount) {
        return difference >= 0 ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
    };
    // Years and months are counted on the calendar, as a person counts them: 23 months back
    // is "1y 11mo", never "1y 12mo".
    const QDateTime earlier = std::min(date, now).toUTC();
    const QDateTime later = std::max(date, now).toUTC();
    int months = (later.date().year() - earlier.date().year()) * 12 + later.date().month() - earlier.date().month();
    // The plain difference of months is one too many when the last month is not complete. From 20
    // May to 10 July it is 2, but two months on is 20 July, so 1 remains and the 20 days from 20
    // June give "1mo 20d".
    if (months > 0 && earlier.addMonths(months) > later)
        --months;
    if (months >= 12) {
        // From a year up the days are dropped: 14 months read "1y 2mo" and exactly 24 read "2y".
        const int left = months % 12;
        return spoken(QString::number(months / 12) + u'y' + (left ? u' ' + QString::number(left) + QStringLiteral("mo") : QString()));
    }
    if (months >= 1) {
        const qint64 days = earlier.addMonths(months).secsTo(later) / 86400;
        return spoken(QString::number(months) + QStringLiteral("mo") + (days ? u' ' + QString::number(days) + u'd' : QString()));
    }
    double remaining = std::abs(difference);
    struct Unit
    {
        const char16_t *label;
        double seconds;
    };
    static constexpr Unit units[] = {{u"d", 86400}, {u"h", 3600}, {u"m", 60}, {u"s", 1}};
    constexpr int unitCount = int(std::size(units));
    int found = 0;
    while (found < unitCount && units[found].seconds > remaining)
        ++found;
    QString amount;
    if (found == unitCount) {
        amount = QStringLiteral("0s");
    } else {
        QStringList parts;
        // At most the largest fitting unit and the one after it are used, so 90061 seconds read
        // "1d 1h". When the second is empty it is left out, not replaced by a smaller one: 86460
        // seconds read "1d".
        const int last = qMin(found + 1, unitCount - 1);
        for (int u = found; u <= last; ++u) {
            if (units[u].seconds > remaining)
                continue;
            // Amounts are cut, not rounded, so 59.9 seconds read "59s"; anything under a second
            // was already given "0s" above.
            parts.append(QString::number(qint64(std::floor(remaining / units[u].seconds)))
                         + QString::fromUtf16(units[u].label));
            remaining = std::fmod(remaining, units[u].seconds);
        }
        amount = parts.join(u' ');
    }
    return spoken(amount);
}

// Steps are of 1024: 1023 gives "1023 B", 1536 gives "1.5 KB" and 1572864 gives "1.50 MB". Larger
// counts stay in MB.
QString byteSize(qint64 count)
{
    if (count > 1048575)
        return QString::asprintf("%.2f MB", double(count) / 1048576.0);
    if (count > 1023)
        return QString::asprintf("%.1f KB", double(count) / 1024.0);
    return QString::number(count) + QStringLiteral(" B");
}

} // namespace WorkspaceFeature::PasteFormat
