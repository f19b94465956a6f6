/*
 * Decides which log rows a filter keeps, either by testing a row's own text or in bulk from a
 * prepared classification. The bulk path reduces a row once to a one-byte code for status class,
 * level and stack trace, and answers later filters from the codes and their counts without reading
 * those texts again. Pieces of the list are classified in parallel and joined in row order, so
 * position i in the codes stands for row i. Service names are worked out on first need and then
 * kept. Calls that take rows need the list the classification was built from.
 */
#include "Engines/Log/LogFilter.h"

#include "Engines/Log/PasteLogLevel.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

// Accepts one optional sign followed by ASCII digits alone. Empty text, a bare sign, inner or
// outer spaces and values outside the qint64 range all give nullopt, so callers trim first.
std::optional<qint64> wholeDecimalInteger(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Gathered as a negative number, whose range reaches one further than the positive.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        const int digit = unit - u'0';
        // Tests before multiplying, since signed overflow is undefined. With value
        // -922337203685477580, digit 8 passes and lands exactly on the lowest value; for digit 9
        // the limit truncates to -922337203685477579 and the text is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so 9223372036854775808 is refused without a
    // minus sign, and negating below cannot overflow.
    if (value == lowest)
        return std::nullopt;
    return -value;
}

namespace {

// The index of a status text's class in LogClassification::statusClasses, or -1.
qint8 statusClassIndex(QStringView status)
{
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qint64 number = 0;
    // Three plain digits are the common shape and skip trimming and general parsing. Anything else
    // goes the slower way, so " 404" and "+404" still read as 404.
    if (status.size() == 3 && digit(status[0]) && digit(status[1]) && digit(status[2])) {
        number = (status[0].unicode() - u'0') * 100 + (status[1].unicode() - u'0') * 10 + (status[2].unicode() - u'0');
    } else {
        if (status.isEmpty())
            return -1;
        const std::optional<qint64> read = wholeDecimalInteger(HostPlatform::Text::trimmedWhitespace(status));
        if (!read)
            return -1;
        number = *read;
    }
    // 404 gives 404 / 100 - 1 = 3. Numbers outside 100 to 599, such as 099 or 600, have no class.
    return number >= 100 && number <= 599 ? qint8(number / 100 - 1) : qint8(-1);
}

} // namespace

std::optional<QString> httpStatusClass(QStringView status)
{
    const qint8 index = statusClassIndex(status);
    if (index < 0)
        return std::nullopt;
    return LogClassification::statusClasses[size_t(index)].toString();
}

// Candidate order decides, not field order: with app=web before service=api the result is api.
// Only the first field of a given name counts, so an empty service field hides a later filled one
// and the search moves on to the next candidate. Without a usable field the result is an empty
// string.
QString serviceName(const LogFeature::LogSummaryRow &row)
{
    static constexpr QStringView candidates[] = {u"service", u"service.name", u"service_name", u"app", u"application",
                                                 u"component", u"logger", u"source", u"pod"};
    constexpr int none = int(std::size(candidates));
    // One pass: each candidate's first field, then the first of them, in candidate order,
    // whose value is not empty.
    std::array<const LogFeature::LogField *, std::size(candidates)> first{};
    for (const LogFeature::LogField &field : row.fields) {
        const QStringView name = field.nameView();
        // The shortest candidates have 3 characters and the longest 12, so other lengths are
        // dropped before any comparison. A new candidate outside that range needs these bounds
        // changed too.
        if (name.size() < 3 || name.size() > 12)
            continue;
        for (int c = 0; c < none; ++c) {
            // Lower-casing changes no length within these ASCII names; the long s and the
            // Kelvin sign fold to ASCII letters but do not lower-case to them.
            if (!first[size_t(c)] && name.size() == candidates[c].size()
                && name.compare(candidates[c], Qt::CaseInsensitive) == 0
                && (HostPlatform::Text::isAscii(name) || name.toString().toLower() == candidates[c])) {
                first[size_t(c)] = &field;
                break;
            }
        }
    }
    for (const LogFeature::LogField *field : first) {
        if (field && !field->valueView().isEmpty())
            return field->value();
    }
    return {};
}

// A service counts as set even when its name is empty; such a filter keeps the rows for which
// serviceName finds nothing.
bool LogFilter::isActive() const
{
    return !statuses.isEmpty() || !levels.isEmpty() || hasStackTrace || service.has_value();
}

// The conditions are joined with "and", while the values within statuses or levels are
// alternatives. A row whose status or level cannot be read fails as soon as that set is not empty.
// The service comes last because it has to walk the row's fields.
bool LogFilter::matches(const LogFeature::LogSummaryRow &row) const
{
    if (!statuses.isEmpty()) {
        const auto statusClass = httpStatusClass(row.status);
        if (!statusClass || !statuses.contains(*statusClass))
            return false;
    }
    if (!levels.isEmpty()) {
        const auto level = normalizedLogLevel(row.level);
        if (!level || !levels.contains(*level))
            return false;
    }
    if (hasStackTrace && !row.stackTrace)
        return false;
    if (service && serviceName(row) != *service)
        return false;
    return true;
}

QList<LogFeature::LogSummaryRow> LogFilter::filtered(const QList<LogFeature::LogSummaryRow> &rows) const
{
    if (!isActive())
        return rows;
    QList<LogFeature::LogSummaryRow> kept;
    for (const LogFeature::LogSummaryRow &row : rows) {
        if (matches(row))
            kept.append(row);
    }
    return kept;
}

size_t qHash(const LogFilter &filter, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, qHash(filter.statuses));
    seed = combine(seed, qHash(filter.levels));
    seed = combine(seed, filter.hasStackTrace);
    // Mixed in separately because value_or gives the same string for no service and for an empty
    // service name, which are different filters.
    seed = combine(seed, filter.service.has_value());
    return combine(seed, filter.service.value_or(QString()));
}

namespace {

#if defined(__SSE2__)
// Which of sixteen codes a filter keeps, as the bits of a mask: a code's status part
// (its bits 0-2) and level part (bits 3-5) compared with each part kept, for a part the
// filter restricts, and bit 6 for a filter that wants a stack trace.
class KeptMasks
{
public:
    // The two arrays are indexed by code part, where 0 stands for an unreadable value. The kept
    // parts are packed to the front, so comparisons later run over the filled entries only.
    KeptMasks(const std::array<bool, 8> &statuses, const std::array<bool, 8> &levels, bool traceless)
        : m_traceOnly(!traceless)
    {
        for (int part = 0; part < 8; ++part) {
            if (statuses[size_t(part)])
                m_statuses[m_statusCount++] = _mm_set1_epi8(char(part));
            if (levels[size_t(part)])
                m_levels[m_levelCount++] = _mm_set1_epi8(char(part));
        }
    }

    // Reads sixteen codes starting at the pointer, which need not be aligned but must have that
    // many behind it. Bit n of the result belongs to codes[n].
    unsigned of(const quint8 *codes) const
    {
        const __m128i code = _mm_loadu_si128(reinterpret_cast<const __m128i *>(codes));
        const __m128i seven = _mm_set1_epi8(7);
        __m128i kept = _mm_set1_epi8(-1);
        // All eight parts kept means no restriction, so the comparison is skipped. A count of zero
        // still goes through anyOf and keeps nothing.
        if (m_statusCount < 8)
            kept = _mm_and_si128(kept, anyOf(_mm_and_si128(code, seven), m_statuses, m_statusCount));
        // SSE2 has no shift for single bytes. The 16-bit shift lets bits of the upper byte slip
        // into the top of the lower one, and masking with seven removes them along with the trace
        // bit.
        if (m_levelCount < 8)
            kept = _mm_and_si128(kept, anyOf(_mm_and_si128(_mm_srli_epi16(code, 3), seven), m_levels, m_levelCount));
        if (m_traceOnly) {
            const __m128i trace = _mm_set1_epi8(64);
            kept = _mm_and_si128(kept, _mm_cmpeq_epi8(_mm_and_si128(code, trace), trace));
        }
        return unsigned(_mm_movemask_epi8(kept));
    }

private:
    static __m128i anyOf(__m128i parts, const __m128i (&values)[8], int count)
    {
        __m128i any = _mm_setzero_si128();
        for (int i = 0; i < count; ++i)
            any = _mm_or_si128(any, _mm_cmpeq_epi8(parts, values[i]));
        return any;
    }

    // Plain arrays: std::array<__m128i> would drop the vector type's alignment attribute.
    __m128i m_statuses[8]{};
    __m128i m_levels[8]{};
    int m_statusCount = 0;
    int m_levelCount = 0;
    bool m_traceOnly;
};

// For each mask of eight bits, the places of its set bits in order (then eights), and
// how many there are (the build targets no instruction that counts them).
struct KeptPlaces
{
    std::array<quint8, 8> places{};
    quint8 count = 0;
};
// Built at compile time. Mask 0x12 has bits 1 and 4 set, so its entry holds places 1, 4, 8, 8, 8,
// 8, 8, 8 and count 2.
constexpr std::array<KeptPlaces, 256> keptPlaces = [] {
    std::array<KeptPlaces, 256> table{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        KeptPlaces &kept = table[mask];
        for (quint8 bit = 0; bit < 8; ++bit) {
            if (mask & (1u << bit))
                kept.places[kept.count++] = bit;
        }
        for (size_t n = kept.count; n < 8; ++n)
            kept.places[n] = 8;
    }
    return table;
}();
#endif

template<size_t N>
qint8 indexIn(const std::array<QStringView, N> &names, QStringView name)
{
    for (size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return qint8(i);
    }
    return -1;
}

} // namespace

// Remembers the index read for each distinct text, so read runs once per text in a piece. The
// first eight texts sit in a short list that is scanned; later ones go to a hash. A Seen must
// serve one kind of read only, because the stored index does not tell which read made it.
template<typename Read>
qint8 LogClassification::Piece::indexOf(Seen &seen, const QString &text, const Read &read)
{
    constexpr size_t compared = 8;
    const auto same = [&text](const QString &known) {
        if (known.size() != text.size())
            return false;
        const QChar *a = known.constData();
        const QChar *b = text.constData();
        // Copies of a QString can share their characters, so equal pointers settle the match
        // without comparing the text.
        return a == b || std::equal(a, a + text.size(), b);
    };
    for (const auto &[known, index] : seen.first) {
        if (same(known))
            return index;
    }
    if (seen.first.size() < compared) {
        const qint8 index = read(text);
        seen.first.emplace_back(text, index);
        return index;
    }
    auto found = seen.later.constFind(text);
    if (found == seen.later.cend())
        found = seen.later.insert(text, read(text));
    return *found;
}

// Appends one code and counts it in the same step, so a piece's counts add up to its number of
// codes. Rows must be added in list order.
void LogClassification::Piece::add(const LogFeature::LogSummaryRow &row)
{
    // Reading a status takes less than looking it up.
    const qint8 status = statusClassIndex(row.status);
    const qint8 level = indexOf(m_levels, row.level, [](const QString &text) {
        const auto name = normalizedLogLevel(text);
        return name ? indexIn(levelNames, *name) : qint8(-1);
    });
    m_filled.time |= !row.time.isEmpty();
    m_filled.level |= !row.level.isEmpty();
    m_filled.method |= !row.method.isEmpty();
    m_filled.status |= !row.status.isEmpty();
    m_filled.duration |= !row.duration.isEmpty();
    const bool trace = bool(row.stackTrace);
    // Adding one turns the -1 of an unreadable value into part 0. Status index 3, level index 2
    // and a trace give 4 | 3 << 3 | 1 << 6 = 92.
    const Code code = Code((status + 1) | ((level + 1) << 3) | (trace << 6));
    ++m_counts[code];
    m_codes.append(code);
}

LogClassification::LogClassification(const QList<LogFeature::LogSummaryRow> &rows)
{
    const qsizetype pieces = HostPlatform::pieceCount(rows.size(), rowsPerPiece);
    std::vector<Piece> classified(static_cast<size_t>(pieces));
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        // Neighbouring pieces share the same boundary formula, so they leave no gap or overlap: 10
        // rows in 3 pieces split into 0 to 3, 3 to 6 and 6 to 10, ends excluded. Each call writes
        // only its own entry of classified and needs no lock.
        const qsizetype first = rows.size() * k / pieces;
        const qsizetype end = rows.size() * (k + 1) / pieces;
        Piece &piece = classified[size_t(k)] = Piece(end - first);
        for (qsizetype i = first; i < end; ++i)
            piece.add(rows[i]);
    });
    *this = LogClassification(std::move(classified));
}

// Pieces must arrive in row order, as their codes are joined end to end.
LogClassification::LogClassification(std::vector<Piece> pieces)
{
    qsizetype size = 0;
    for (const Piece &piece : pieces)
        size += piece.m_codes.size();
    // A single piece hands over its codes without copying; the loop below then must not append
    // them again.
    if (pieces.size() == 1)
        m_classes = std::move(pieces.front().m_codes);
    else
        m_classes.reserve(size);
    for (Piece &piece : pieces) {
        if (pieces.size() > 1)
            m_classes.append(piece.m_codes);
        for (size_t code = 0; code < m_codeCounts.size(); ++code)
            m_codeCounts[code] += piece.m_counts[code];
        m_filled.time |= piece.m_filled.time;
        m_filled.level |= piece.m_filled.level;
        m_filled.method |= piece.m_filled.method;
        m_filled.status |= piece.m_filled.status;
        m_filled.duration |= piece.m_filled.duration;
    }
    // Status, level and trace totals are derived from the code counts, not from the rows. Code 92
    // splits into status index 3 and level index 2 and also adds to the trace count.
    for (size_t code = 0; code < m_codeCounts.size(); ++code) {
        const int status = int(code & 7) - 1;
        const int level = int((code >> 3) & 7) - 1;
        // Three bits hold more values than there are classes and levels: those codes are never
        // made, and their counts (zero) have no entry to go to.
        if (status >= 0 && size_t(status) < m_statusCounts.size())
            m_statusCounts[size_t(status)] += m_codeCounts[code];
        if (level >= 0 && size_t(level) < m_levelCounts.size())
            m_levelCounts[size_t(level)] += m_codeCounts[code];
        if (code & 64)
            m_traceCount += m_codeCounts[code];
    }
}

// Turns the filter into lookup tables by code. The service is not part of a code, so callers have
// to check it themselves.
LogClassification::Keeps LogClassification::keepsOf(const LogFilter &filter)
{
    Keeps keeps;
    // An empty set keeps all parts, including part 0 for unreadable values. A set with entries
    // never keeps part 0, which agrees with LogFilter::matches.
    for (size_t part = 0; part < 8; ++part) {
        keeps.statuses[part] = filter.statuses.isEmpty()
            || (part >= 1 && part <= statusClasses.size() && filter.statuses.contains(statusClasses[part - 1].toString()));
        keeps.levels[part] = filter.levels.isEmpty()
            || (part >= 1 && part <= levelNames.size() && filter.levels.contains(levelNames[part - 1].toString()));
    }
    keeps.traceless = !filter.hasStackTrace;
    for (size_t code = 0; code < keeps.codes.size(); ++code)
        keeps.codes[code] = keeps.statuses[code & 7] && keeps.levels[(code >> 3) & 7] && (keeps.traceless || code & 64);
    return keeps;
}

// Calls visit with ascending row positions. The rows are read only if a service is wanted and the
// ids are not there yet.
template<typename Visit>
void LogClassification::visitMatches(const QList<LogFeature::LogSummaryRow> &rows, const LogFilter &filter,
                                     Visit visit) const
{
    const Keeps keeps = keepsOf(filter);
    const Code *codes = m_classes.constData();
    const qsizetype count = m_classes.size();
    if (filter.service) {
        // Has to come before the name lookup below, because this call fills the names as well as
        // the ids.
        const QList<qint32> &services = serviceIds(rows);
        const auto wanted = m_services->names.constFind(*filter.service);
        // A name no row carries has no id, so nothing can match.
        if (wanted == m_services->names.cend())
            return;
        const qint32 id = *wanted;
        for (qsizetype i = 0; i < count; ++i) {
            if (keeps.codes[codes[i]] && services[i] == id)
                visit(i);
        }
        return;
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (keeps.codes[codes[i]])
            visit(i);
    }
}

LogClassification::Services LogClassification::servicesOf(const QList<LogFeature::LogSummaryRow> &rows)
{
    // Each piece names its services in its own order; the names are then merged in piece
    // order, so ids follow first appearance in the list, and each piece's ids mapped.
    Services services;
    services.ids.resize(rows.size());
    // The pointer is taken once, before the parallel part, so the list detaches here and not
    // inside a piece. The pieces then write separate ranges.
    qint32 *const ids = services.ids.data();
    const qsizetype pieces = HostPlatform::pieceCount(rows.size(), rowsPerPiece);
    const auto pieceSlots = size_t(pieces);
    std::vector<QStringList> pieceNames(pieceSlots);
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        QHash<QString, qint32> local;
        QStringList &names = pieceNames[size_t(k)];
        for (qsizetype i = rows.size() * k / pieces; i < rows.size() * (k + 1) / pieces; ++i) {
            const QString name = serviceName(rows[i]);
            auto found = local.constFind(name);
            if (found == local.cend()) {
                found = local.insert(name, qint32(names.size()));
                names.append(name);
            }
            ids[i] = *found;
        }
    });
    // Maps a piece's local ids to shared ones. If piece 0 found a, b and piece 1 found b, c, the
    // shared ids are a 0, b 1, c 2, and piece 1 maps 0 to 1 and 1 to 2.
    std::vector<QList<qint32>> toGlobal(pieceSlots);
    for (qsizetype k = 0; k < pieces; ++k) {
        for (const QString &name : pieceNames[size_t(k)]) {
            auto found = services.names.constFind(name);
            if (found == services.names.cend())
                found = services.names.insert(name, qint32(services.names.size()));
            toGlobal[size_t(k)].append(*found);
        }
    }
    // Must use the same boundaries as the naming loop, or an id would be looked up in another
    // piece's map.
    for (qsizetype k = 0; k < pieces; ++k) {
        const QList<qint32> &map = toGlobal[size_t(k)];
        for (qsizetype i = rows.size() * k / pieces; i < rows.size() * (k + 1) / pieces; ++i)
            ids[i] = map[ids[i]];
    }
    return services;
}

// Takes ids computed elsewhere, but only while there are none here and only if there is one per
// classified row. Otherwise the argument is dropped.
void LogClassification::adoptServices(Services services) const
{
    if (!hasServices() && services.ids.size() == m_classes.size())
        *m_services = std::move(services);
}

const QList<qint32> &LogClassification::serviceIds(const QList<LogFeature::LogSummaryRow> &rows) const
{
    if (!hasServices())
        *m_services = servicesOf(rows);
    return m_services->ids;
}

// Without a service the answer is a sum over code counts, so its cost does not grow with the
// number of rows.
qsizetype LogClassification::matchCount(const QList<LogFeature::LogSummaryRow> &rows, const LogFilter &filter) const
{
    if (!filter.isActive())
        return m_classes.size();
    qsizetype count = 0;
    if (filter.service) {
        visitMatches(rows, filter, [&](qsizetype) { ++count; });
        return count;
    }
    return keptCount(keepsOf(filter));
}

qsizetype LogClassification::keptCount(const Keeps &keeps) const
{
    qsizetype count = 0;
    for (size_t code = 0; code < keeps.codes.size(); ++code)
        count += keeps.codes[code] ? m_codeCounts[code] : 0;
    return count;
}

QList<qsizetype> LogClassification::matchingIndices(const QList<LogFeature::LogSummaryRow> &rows,
                                                    const LogFilter &filter) const
{
    if (!filter.isActive()) {
        // The full list of positions is built on the first inactive filter and reused afterwards.
        if (m_everyIndex->size() != m_classes.size()) {
            m_everyIndex->resize(m_classes.size());
            std::iota(m_everyIndex->begin(), m_everyIndex->end(), qsizetype(0));
        }
        return *m_everyIndex;
    }
    if (filter.service) {
        QList<qsizetype> indices;
        visitMatches(rows, filter, [&](qsizetype i) { indices.append(i); });
        return indices;
    }
    const Keeps keeps = keepsOf(filter);
    // This count must be exact, since it sizes the allocation and becomes the length of the
    // returned list.
    const qsizetype count = keptCount(keeps);
    // Every place is written below, so the list is not filled first; it has room past its
    // end for the unkept slots a group of eight writes.
    const auto [header, out] = QTypedArrayData<qsizetype>::allocate(count + 8);
    const Code *const codes = m_classes.constData();
    const qsizetype size = m_classes.size();
    qsizetype kept = 0;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen codes at a time: a chip keeping few entries passes over the rest, and a
    // group of eight with several kept writes every place its mask lists, without a
    // branch per entry.
    const KeptMasks masks(keeps.statuses, keeps.levels, keeps.traceless);
    for (; i + 16 <= size; i += 16) {
        const unsigned mask = masks.of(codes + i);
        if (mask == 0)
            continue;
        for (unsigned half = 0; half < 2; ++half) {
            const KeptPlaces &group = keptPlaces[(mask >> (8 * half)) & 0xFF];
            const qsizetype first = i + 8 * half;
            // Writes eight slots whatever the count, then advances by the kept ones, so the next
            // write covers the leftovers. As kept never exceeds count, the last slot touched is at
            // most count + 7, inside the allocation.
            for (size_t j = 0; j < 8; ++j)
                out[kept + qsizetype(j)] = first + group.places[j];
            kept += group.count;
        }
    }
#endif
    // Handles the last codes, fewer than sixteen, or the whole list where SSE2 is not available.
    for (; i < size; ++i) {
        // The position is written first and stays only if kept moves on by one. After the last
        // match this may write slot count, which the spare room covers.
        out[kept] = i;
        kept += keeps.codes[codes[i]];
    }
    Q_ASSERT(kept == count);
    // The list takes over the allocation with length count; the spare slots remain as capacity
    // only.
    return QList<qsizetype>(QArrayDataPointer<qsizetype>(header, out, count));
}

} // namespace WorkspaceFeature
