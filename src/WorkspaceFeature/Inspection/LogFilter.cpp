/*
 * Decides which log rows pass a filter on status class, level, stack trace and service. LogFilter
 * tests one row at a time by reading its texts; LogClassification reads each row's status and
 * level once, packs the result with the stack-trace flag into a small code, and then answers
 * filters from the codes and their counts. Long lists are classified in pieces that are merged in
 * row order, so code i belongs to row i. Service names do not fit in a code and are numbered when
 * first needed. Later queries need the same rows in the same order.
 */
#include "WorkspaceFeature/Inspection/LogFilter.h"

#include "WorkspaceFeature/Inspection/PasteLogLevel.h"

#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <limits>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

// Accepts one optional sign followed by ASCII digits and nothing else: an empty text, a lone sign,
// inner spaces and values outside the qint64 range all give no value.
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
        // Tests for overflow before the multiplication, since signed overflow is undefined. The
        // division rounds toward zero, which gives the exact bound: with digit 8 a value of
        // -922337203685477580 may still grow, with digit 9 it may not.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so 9223372036854775808 without a minus sign is
    // rejected instead of negated.
    if (value == lowest)
        return std::nullopt;
    return -value;
}

std::optional<QString> httpStatusClass(QStringView status)
{
    const std::optional<qint64> number = wholeDecimalInteger(HostPlatform::Text::trimmedWhitespace(status));
    if (!number || *number < 100 || *number > 599)
        return std::nullopt;
    // The range check above keeps the index between 0 and 4: 404 / 100 - 1 is 3, the fourth class.
    return LogClassification::statusClasses[size_t(*number / 100 - 1)].toString();
}

// Candidate order decides, not field order: a filled "service" wins over an "app" that comes
// before it. Only the first field of each name counts, so if that one is empty the search goes on
// with the next candidate name. Returns an empty string when nothing is found.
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
        // The shortest candidates have 3 characters and the longest 12. A new candidate outside
        // these lengths needs wider bounds here, or it would never match.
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

// A service that is set but empty still counts as a condition; it keeps the rows for which
// serviceName finds nothing.
bool LogFilter::isActive() const
{
    return !statuses.isEmpty() || !levels.isEmpty() || hasStackTrace || service.has_value();
}

// The conditions are joined with "and", the values inside one set with "or". A row whose status or
// level is not recognised fails as soon as the matching set is not empty. keepsOf and visitMatches
// apply the same rules to codes, so a change here has to be made there too.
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
    // Hashed apart from the value, because value_or turns an unset service and an empty one into
    // the same string although they filter differently.
    seed = combine(seed, filter.service.has_value());
    return combine(seed, filter.service.value_or(QString()));
}

namespace {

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

// Calls read once for each distinct text and remembers the answer, -1 included. The first eight
// texts are found by plain comparison, and only later ones go into the hash, so columns with few
// values never pay for hashing.
template<typename Read>
qint8 LogClassification::Piece::indexOf(Seen &seen, const QString &text, const Read &read)
{
    constexpr size_t compared = 8;
    for (const auto &[known, index] : seen.first) {
        if (known.size() == text.size() && known == text)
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

void LogClassification::Piece::add(const LogFeature::LogSummaryRow &row)
{
    const qint8 status = indexOf(m_statuses, row.status, [](const QString &text) {
        const auto statusClass = httpStatusClass(text);
        return statusClass ? indexIn(statusClasses, *statusClass) : qint8(-1);
    });
    const qint8 level = indexOf(m_levels, row.level, [](const QString &text) {
        const auto name = normalizedLogLevel(text);
        return name ? indexIn(levelNames, *name) : qint8(-1);
    });
    m_filled.time |= !row.time.isEmpty();
    m_filled.level |= !row.level.isEmpty();
    m_filled.method |= !row.method.isEmpty();
    m_filled.status |= !row.status.isEmpty();
    m_filled.duration |= !row.duration.isEmpty();
    const bool trace = row.stackTrace.has_value();
    // Bits 0 to 2 hold the status index plus one, bits 3 to 5 the level index plus one, bit 6 the
    // stack trace; 0 in a group means not recognised. Status 404 (index 3) with level index 0 and
    // a trace gives 4 + 8 + 64 = 76.
    const Code code = Code((status + 1) | ((level + 1) << 3) | (trace << 6));
    ++m_counts[code];
    m_codes.append(code);
}

LogClassification::LogClassification(const QList<LogFeature::LogSummaryRow> &rows)
{
    const qsizetype pieces = HostPlatform::pieceCount(rows.size(), rowsPerPiece);
    std::vector<Piece> classified(static_cast<size_t>(pieces));
    HostPlatform::runPieces(pieces, [&](qsizetype k) {
        // Neighbouring pieces share their bounds, so no row is skipped or taken twice: 10 rows in
        // 3 pieces split at 0, 3, 6 and 10. Each piece writes only its own slot and needs no lock.
        const qsizetype first = rows.size() * k / pieces;
        const qsizetype end = rows.size() * (k + 1) / pieces;
        Piece &piece = classified[size_t(k)] = Piece(end - first);
        for (qsizetype i = first; i < end; ++i)
            piece.add(rows[i]);
    });
    *this = LogClassification(std::move(classified));
}

// Joins the pieces in list order, which keeps the codes in row order. A single piece hands over
// its list without a copy.
LogClassification::LogClassification(std::vector<Piece> pieces)
{
    qsizetype size = 0;
    for (const Piece &piece : pieces)
        size += piece.m_codes.size();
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
    // Derives the totals per status, level and trace from the counts per code, so this step costs
    // the same for ten rows as for a million. An index of -1 means not recognised and is left out.
    for (size_t code = 0; code < m_codeCounts.size(); ++code) {
        const int status = int(code & 7) - 1;
        const int level = int((code >> 3) & 7) - 1;
        if (status >= 0)
            m_statusCounts[size_t(status)] += m_codeCounts[code];
        if (level >= 0)
            m_levelCounts[size_t(level)] += m_codeCounts[code];
        if (code & 64)
            m_traceCount += m_codeCounts[code];
    }
}

// Works out once per code whether the filter keeps it, which turns the test of a row into one
// table lookup. The service is not covered, as the code does not hold it.
LogClassification::Keeps LogClassification::keepsOf(const LogFilter &filter)
{
    Keeps keeps{};
    for (int code = 0; code < int(keeps.size()); ++code) {
        const int status = (code & 7) - 1;
        const int level = ((code >> 3) & 7) - 1;
        const bool trace = code & 64;
        // Some bit patterns stand for no class or level; they stay false and must not reach the
        // array lookups below.
        if (status >= int(statusClasses.size()) || level >= int(levelNames.size()))
            continue;
        keeps[size_t(code)] =
            (filter.statuses.isEmpty() || (status >= 0 && filter.statuses.contains(statusClasses[size_t(status)].toString())))
            && (filter.levels.isEmpty() || (level >= 0 && filter.levels.contains(levelNames[size_t(level)].toString())))
            && (!filter.hasStackTrace || trace);
    }
    return keeps;
}

template<typename Visit>
void LogClassification::visitMatches(const QList<LogFeature::LogSummaryRow> &rows, const LogFilter &filter,
                                     Visit visit) const
{
    const Keeps keeps = keepsOf(filter);
    const Code *codes = m_classes.constData();
    const qsizetype count = m_classes.size();
    if (filter.service) {
        // Has to run before the names are looked up, because it fills m_services on first use. A
        // service that no row has is missing from the names and ends the visit at once.
        const QList<qint32> &services = serviceIds(rows);
        const auto wanted = m_services->names.constFind(*filter.service);
        if (wanted == m_services->names.cend())
            return;
        const qint32 id = *wanted;
        for (qsizetype i = 0; i < count; ++i) {
            if (keeps[codes[i]] && services[i] == id)
                visit(i);
        }
        return;
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (keeps[codes[i]])
            visit(i);
    }
}

LogClassification::Services LogClassification::servicesOf(const QList<LogFeature::LogSummaryRow> &rows)
{
    // Each piece names its services in its own order; the names are then merged in piece
    // order, so ids follow first appearance in the list, and each piece's ids mapped.
    Services services;
    services.ids.resize(rows.size());
    // Fetched before the pieces start, since data() may detach the list. The pieces then write
    // separate ranges through the plain pointer.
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
    // Maps each piece's own ids to the shared ones. If piece 0 found api, db and piece 1 found db,
    // web, the shared ids are api 0, db 1, web 2, and piece 1 gets the map 1, 2.
    std::vector<QList<qint32>> toGlobal(pieceSlots);
    for (qsizetype k = 0; k < pieces; ++k) {
        for (const QString &name : pieceNames[size_t(k)]) {
            auto found = services.names.constFind(name);
            if (found == services.names.cend())
                found = services.names.insert(name, qint32(services.names.size()));
            toGlobal[size_t(k)].append(*found);
        }
    }
    for (qsizetype k = 0; k < pieces; ++k) {
        const QList<qint32> &map = toGlobal[size_t(k)];
        // The bounds must be computed exactly as in the first pass, or ids would be read through
        // another piece's map.
        for (qsizetype i = rows.size() * k / pieces; i < rows.size() * (k + 1) / pieces; ++i)
            ids[i] = map[ids[i]];
    }
    return services;
}

// Takes over ids computed elsewhere, but only while none are held and only when there is one id
// per classified row, as visitMatches indexes them by row. Otherwise the argument is dropped.
void LogClassification::adoptServices(Services services) const
{
    if (!hasServices() && services.ids.size() == m_classes.size())
        *m_services = std::move(services);
}

// Reads the rows only on the first call; afterwards the stored ids are returned whatever list is
// passed.
const QList<qint32> &LogClassification::serviceIds(const QList<LogFeature::LogSummaryRow> &rows) const
{
    if (!hasServices())
        *m_services = servicesOf(rows);
    return m_services->ids;
}

// Without a service the answer is a sum over the code counts and no row is visited; with one,
// every row's code and id is checked.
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
    for (size_t code = 0; code < keeps.size(); ++code)
        count += keeps[code] ? m_codeCounts[code] : 0;
    return count;
}

QList<qsizetype> LogClassification::matchingIndices(const QList<LogFeature::LogSummaryRow> &rows,
                                                    const LogFilter &filter) const
{
    if (!filter.isActive()) {
        // The list of all indices is built on the first unfiltered request and then shared by the
        // copies returned.
        if (m_everyIndex->size() != m_classes.size()) {
            m_everyIndex->resize(m_classes.size());
            std::iota(m_everyIndex->begin(), m_everyIndex->end(), qsizetype(0));
        }
        return *m_everyIndex;
    }
    QList<qsizetype> indices;
    if (filter.service) {
        visitMatches(rows, filter, [&](qsizetype i) { indices.append(i); });
        return indices;
    }
    // The count is known from the codes: every index is written and only the kept ones
    // move the end on, with a spare slot for what the last entries write past it.
    const Keeps keeps = keepsOf(filter);
    const qsizetype count = keptCount(keeps);
    indices.resize(count + 1);
    const Code *const codes = m_classes.constData();
    const qsizetype size = m_classes.size();
    qsizetype *const out = indices.data();
    qsizetype kept = 0;
    // Adding the flag replaces a branch. With only the second of three rows kept, the slots
    // receive 0, then 1 over it, then 2 in the spare slot, and the final resize leaves just 1.
    for (qsizetype i = 0; i < size; ++i) {
        out[kept] = i;
        kept += keeps[codes[i]];
    }
    indices.resize(count);
    return indices;
}

} // namespace WorkspaceFeature
