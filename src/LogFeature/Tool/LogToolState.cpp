/*
 * Turns input text into a parsed snapshot and then into the visible rows. update records the
 * request and starts a parse at once or after a delay; the finished job calls commit, which
 * installs the snapshot, drops settings that no longer fit and schedules a filter. The filter
 * setters enter the same path at scheduleFilter, and its result reaches setVisibleRows, which also
 * repairs the selection. Jobs work on captured copies and touch the members only in the function
 * they return for publishing.
 */
#include "LogFeature/Tool/LogToolState.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/SerialJobs.h"
#include "HostPlatform/Text.h"
#include "Engines/Log/LogParser.h"
#include "Engines/Log/LogSummaryRow.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringMatcher>

#include <algorithm>
#include <memory>
#include <vector>

namespace LogFeature {

using CoreTypes::LiveSchedule;

namespace {

// Rounds up so that a short delay does not shrink to nothing: 0.4 ms becomes 1 ms, and 1.2 ms
// becomes 2 ms.
std::chrono::milliseconds asTimerDelay(LiveSchedule::Duration delay)
{
    return std::chrono::ceil<std::chrono::milliseconds>(delay);
}

// Visible rows keep snapshot order, so their ids grow and a row is found by bisection.
qsizetype positionOf(const QList<LogRow> &rows, qint64 id)
{
    // The search yields the first row whose id is not below the wanted one, which may be a
    // different row. With ids 2, 5 and 9, looking for 5 gives position 1, while 6 lands on 9 and
    // gives -1.
    const auto found = std::lower_bound(rows.cbegin(), rows.cend(), id,
                                        [](const LogRow &row, qint64 wanted) { return row.id < wanted; });
    return found != rows.cend() && found->id == id ? found - rows.cbegin() : -1;
}

} // namespace

LogToolState::LogToolState(QObject *parent)
    : QObject(parent), m_parses(new HostPlatform::SerialJobs(this)), m_filters(new HostPlatform::SerialJobs(this))
{
    m_parseDelay.setSingleShot(true);
    m_filterDelay.setSingleShot(true);
    connect(&m_parseDelay, &QTimer::timeout, this, &LogToolState::startParse);
    connect(&m_filterDelay, &QTimer::timeout, this, &LogToolState::startFilter);
}

LogToolState::~LogToolState() = default;

// Only records and announces the format. The rows stay as they are until update is called, which
// reads the format then.
void LogToolState::setFormat(LogInputFormat format)
{
    if (m_format == format)
        return;
    m_format = format;
    Q_EMIT formatChanged();
}

// As in the other filter setters, the signal goes out before the filter is scheduled, so a
// listener sees the new value beside the old visible rows.
void LogToolState::setLevel(const QString &level)
{
    if (m_level != level) {
        m_level = level;
        Q_EMIT levelChanged();
    }
    scheduleFilter();
}

void LogToolState::setSearch(const QString &search)
{
    if (m_search != search) {
        m_search = search;
        Q_EMIT searchChanged();
    }
    scheduleFilter();
}

void LogToolState::setSearchField(const QString &field)
{
    if (m_searchField != field) {
        m_searchField = field;
        Q_EMIT searchFieldChanged();
    }
    scheduleFilter();
}

void LogToolState::setHasStackTrace(bool only)
{
    if (m_hasStackTrace != only) {
        m_hasStackTrace = only;
        Q_EMIT hasStackTraceChanged();
    }
    scheduleFilter();
}

void LogToolState::setSelectedID(std::optional<qint64> id)
{
    if (m_selectedID == id)
        return;
    m_selectedID = id;
    Q_EMIT selectedIDChanged();
}

void LogToolState::setSelectedColumns(QSet<QString> columns)
{
    if (m_selectedColumns == columns)
        return;
    m_selectedColumns = std::move(columns);
    Q_EMIT selectedColumnsChanged();
}

// Emits on each call, even when the set does not change, whereas setSelectedColumns stays silent
// for an equal set.
void LogToolState::showColumn(const QString &column, bool shown)
{
    if (shown)
        m_selectedColumns.insert(column);
    else
        m_selectedColumns.remove(column);
    Q_EMIT selectedColumnsChanged();
}

void LogToolState::update(const QString &text, bool debounced)
{
    // Raised before anything else, so that a parse begun for an earlier request no longer matches
    // in commit.
    ++m_revision;
    m_parseDelay.stop();
    m_parses->cancel();
    const LogInputFormat format = m_format;
    // Covers an edit undone before its parse was committed: the snapshot already belongs to this
    // text and format, and the request just dropped was the only work outstanding.
    if (m_source && *m_source == text && m_parsedFormat == format) {
        setParsing(false);
        return;
    }
    // A running filter works on rows that the new parse will replace; commit schedules the next
    // one.
    cancelFilter();
    setFiltering(false);
    setParsing(true);
    m_pendingText = text;
    m_pendingFormat = format;
    LiveSchedule::Duration delay = LiveSchedule::Duration::zero();
    // A UTF-16 unit is one to three UTF-8 bytes, so a text whose units alone put it far from
    // the last length is a large edit, parsed at once; only a length that may be close is
    // measured (a paste of megabytes would take milliseconds).
    const qint64 units = text.size();
    constexpr qint64 edit = LiveSchedule::editSizeLimit;
    // If the limit were 1,000 and the last length 10,000 bytes, only texts of 3,000 to 11,000
    // units would be measured. Fewer units cannot reach 9,000 bytes, and more must exceed 11,000.
    // The first text has no earlier length and is never delayed.
    if (debounced && m_source && units - m_sourceLength <= edit && 3 * units >= m_sourceLength - edit)
        delay = m_parseSchedule.delay(m_sourceLength, HostPlatform::Text::utf8Length(text));
    if (delay <= LiveSchedule::Duration::zero())
        startParse();
    else
        m_parseDelay.start(asTimerDelay(delay));
}

void LogToolState::startParse()
{
    const quint64 revision = m_revision;
    const QString text = std::exchange(m_pendingText, QString());
    const LogInputFormat format = m_pendingFormat;
    // Started before the job is queued, so the recorded cost includes the wait for a superseded
    // parse to end as well as the way back to publishing.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QPointer<LogToolState> self(this);
    // A superseded parse is stopped through the parser's own cancellation checks, and the
    // next one starts only once it has ended.
    m_parses->start([self, revision, text, format, started]() -> HostPlatform::SerialJobs::Publish {
        auto snapshot = std::make_shared<LogSnapshot>(LogParser::parse(text, format));
        // Checked again after parsing, so that a superseded run does not go on to measure the
        // text.
        HostPlatform::checkCancellation();
        const qsizetype length = HostPlatform::Text::utf8Length(text);
        return [self, revision, text, length, format, snapshot, started] {
            // The guarded pointer turns null if the state is destroyed while the job runs.
            if (!self)
                return;
            // Recorded even if commit then rejects the result, since the time spent still tells
            // how long a parse takes.
            self->m_parseSchedule.lastCost = std::chrono::nanoseconds(started->nsecsElapsed());
            self->commit(revision, text, length, format, std::move(*snapshot));
        };
    });
}

void LogToolState::commit(quint64 revision, const QString &text, qsizetype length, LogInputFormat format,
                          LogSnapshot snapshot)
{
    // If revision 5 finishes after update has moved on to 6, its snapshot is dropped and the flags
    // are left to the newer request.
    if (revision != m_revision)
        return;
    m_source = text;
    m_sourceLength = length;
    m_parsedFormat = format;
    // The old snapshot is handed off for release, so freeing a large log does not hold up this
    // thread.
    HostPlatform::releaseInBackground(std::exchange(m_snapshot, std::move(snapshot)));
    // Listeners run here with the new snapshot but still the old level, search field, column
    // selection and visible rows; the steps below bring those into line.
    Q_EMIT snapshotChanged();
    const QStringList defaults = LogSnapshot::defaultColumns(m_snapshot.columns);
    setSelectedColumns(QSet<QString>(defaults.cbegin(), defaults.cend()));
    // These assignments filter again; the run below supersedes them.
    if (!m_searchField.isEmpty() && !m_snapshot.columns.contains(m_searchField)) {
        // A field that the new log lacks would match no row, because passes would search an empty
        // text.
        m_searchField.clear();
        Q_EMIT searchFieldChanged();
    }
    // A level chosen for the previous log would otherwise leave the list empty when the new log
    // has no such entries.
    if (m_level != allLevels && !m_snapshot.levels.contains(m_level)) {
        m_level = allLevels;
        Q_EMIT levelChanged();
    }
    setParsing(false);
    scheduleFilter();
}

void LogToolState::cancelFilter()
{
    m_filterDelay.stop();
    m_filters->cancel();
}

// Each call withdraws the waiting or running filter first, so several changes in a row end in one
// run with the last settings.
void LogToolState::scheduleFilter()
{
    cancelFilter();
    const bool active = !m_search.isEmpty() || m_level != allLevels || m_hasStackTrace;
    if (!active) {
        // Without a filter the visible list shares the snapshot's rows, with neither a job nor a
        // delay.
        setVisibleRows(m_snapshot.rows);
        setFiltering(false);
        return;
    }
    setFiltering(true);
    const LiveSchedule::Duration delay = m_filterSchedule.costDelay();
    if (delay <= LiveSchedule::Duration::zero())
        startFilter();
    else
        m_filterDelay.start(asTimerDelay(delay));
}

void LogToolState::startFilter()
{
    QPointer<LogToolState> self(this);
    // Everything is captured by value, since the members may change while the job runs. The row
    // list is implicitly shared, so capturing it copies no rows.
    m_filters->start([self, rows = m_snapshot.rows, search = m_search, field = m_searchField, level = m_level,
                      stack = m_hasStackTrace]() -> HostPlatform::SerialJobs::Publish {
        QElapsedTimer clock;
        clock.start();
        auto visible = std::make_shared<QList<LogRow>>(filterRows(rows, search, field, level, stack));
        // Taken inside the job, so unlike the parse cost it covers the filtering alone and no
        // waiting.
        const auto cost = std::chrono::nanoseconds(clock.nsecsElapsed());
        return [self, visible, cost] {
            if (!self)
                return;
            self->m_filterSchedule.lastCost = cost;
            // The rows are set before the flag is cleared, so whoever reacts to the end of
            // filtering finds the new rows in place.
            self->setVisibleRows(std::move(*visible));
            self->setFiltering(false);
        };
    });
}

namespace {

// A row must pass the level, the search and the stack-trace test; a null matcher means there is no
// search.
bool passes(const LogRow &row, const QStringMatcher *search, const QString &searchField, const QString &level,
            bool hasStackTrace)
{
    if (level != LogToolState::allLevels) {
        // The row's level is its level word upper-cased; compared without building it.
        const auto word = row.levelText();
        // A row without a level word fails any specific level. Comparing sizes first rejects most
        // other words cheaply, and ignoring case lets "error" match ERROR.
        if (!word || word->size() != level.size() || word->compare(level, Qt::CaseInsensitive) != 0)
            return false;
    }
    if (search) {
        // Stays empty when the row lacks the chosen field, so a search finds nothing and the row
        // is dropped. If a field name occurs twice, the first one counts.
        QStringView haystack;
        if (searchField.isEmpty()) {
            haystack = row.raw;
        } else {
            for (const LogField &field : row.fields) {
                if (field.nameView() == searchField) {
                    haystack = field.valueView();
                    break;
                }
            }
        }
        if (search->indexIn(haystack) < 0)
            return false;
    }
    return !hasStackTrace || row.stackTrace;
}

} // namespace

QList<LogRow> LogToolState::filterRows(const QList<LogRow> &rows, const QString &search, const QString &searchField,
                                       const QString &level, bool hasStackTrace)
{
    const QStringMatcher matcher(search, Qt::CaseInsensitive);
    const QStringMatcher *searching = search.isEmpty() ? nullptr : &matcher;
    // A large log is filtered in pieces on several threads; the pieces keep their order.
    const qsizetype pieces = HostPlatform::pieceCount(rows.size(), 20'000);
    // Each piece appends to a list of its own, so the threads need no lock; the vector has its
    // full size beforehand and never moves the lists.
    std::vector<QList<LogRow>> kept(static_cast<size_t>(pieces));
    HostPlatform::runPieces(pieces, [&](qsizetype piece) {
        // Neighbouring pieces use the same formula for their shared border, so no row is lost or
        // taken twice. With 50,000 rows in 3 pieces the borders are 0, 16,666, 33,333 and 50,000.
        const qsizetype begin = rows.size() * piece / pieces;
        const qsizetype end = rows.size() * (piece + 1) / pieces;
        QList<LogRow> &out = kept[size_t(piece)];
        // The mask below asks for cancellation at the first row of a piece and then after each
        // 16,384 rows, which keeps the check cheap.
        for (qsizetype i = begin; i < end; ++i) {
            // A superseded run stops early; its result would be dropped anyway.
            if (((i - begin) & 0x3FFF) == 0)
                HostPlatform::checkCancellation();
            if (passes(rows[i], searching, searchField, level, hasStackTrace))
                out.append(rows[i]);
        }
    });
    if (pieces == 1)
        return std::move(kept.front());
    qsizetype total = 0;
    for (const QList<LogRow> &part : kept)
        total += part.size();
    if (total == rows.size())
        return rows; // every row passed: the rows themselves, shared
    QList<LogRow> joined;
    joined.reserve(total);
    for (QList<LogRow> &part : kept) {
        joined.append(part);
        HostPlatform::releaseInBackground(std::move(part));
    }
    return joined;
}

// The one place that replaces the visible rows, so the selection is checked after every change.
// The signal comes first, and during it the selected id may be missing from the list.
void LogToolState::setVisibleRows(QList<LogRow> rows)
{
    HostPlatform::releaseInBackground(std::exchange(m_visibleRows, std::move(rows)));
    Q_EMIT visibleRowsChanged();
    revalidateSelection();
}

// Keeps a selection that is still visible, otherwise takes the first row or none. With 7 selected
// and rows 2, 5 and 9 left, the selection moves to 2.
void LogToolState::revalidateSelection()
{
    if (m_selectedID && positionOf(m_visibleRows, *m_selectedID) >= 0)
        return;
    setSelectedID(m_visibleRows.isEmpty() ? std::nullopt : std::optional<qint64>(m_visibleRows.constFirst().id));
}

// Uses the id as an index, which relies on each row's id being its position in the snapshot. The
// range check covers an id kept from a longer log until the next filter result corrects it.
std::optional<LogRow> LogToolState::selectedRow() const
{
    if (!m_selectedID || *m_selectedID < 0 || *m_selectedID >= m_snapshot.rows.size())
        return std::nullopt;
    return m_snapshot.rows.at(*m_selectedID);
}

// Walks the snapshot's columns rather than the selected set, so a selected name that the log lacks
// is left out.
QStringList LogToolState::visibleColumns() const
{
    QStringList shown;
    for (const QString &column : m_snapshot.columns) {
        if (m_selectedColumns.contains(column))
            shown.append(column);
    }
    return LogSummaryRow::sortedByColumn(shown);
}

// Work counts only if its schedule rates it slow, which keeps the indicator from flashing during
// quick runs.
bool LogToolState::showsProgress() const
{
    return (m_isParsing && m_parseSchedule.isSlow()) || (m_isFiltering && m_filterSchedule.isSlow());
}

void LogToolState::moveSelection(int offset)
{
    const qsizetype count = m_visibleRows.size();
    if (count == 0)
        return;
    qsizetype current = m_selectedID ? positionOf(m_visibleRows, *m_selectedID) : -1;
    // Without a visible selection the step starts from the first row, so an offset of 1 selects
    // the second.
    if (current < 0)
        current = 0;
    // The remainder keeps the sign of a negative number in C++, hence the second step. With 5
    // rows, going back from 0 gives -1, then 4, the last row.
    const qsizetype next = ((current + offset) % count + count) % count;
    setSelectedID(m_visibleRows.at(next).id);
}

QString LogToolState::positionText() const
{
    const qsizetype position = m_selectedID ? positionOf(m_visibleRows, *m_selectedID) : -1;
    if (position < 0)
        return QStringLiteral("0 / 0");
    return QStringLiteral("%1 / %2").arg(position + 1).arg(m_visibleRows.size());
}

// The text breaks ties in rank, so the result does not depend on the order in which the words
// arrive.
QStringList LogToolState::levelOrder(QStringList words)
{
    std::sort(words.begin(), words.end(), [](const QString &a, const QString &b) {
        const int rankA = LogSummaryRow::levelRank(a);
        const int rankB = LogSummaryRow::levelRank(b);
        return rankA != rankB ? rankA < rankB : a < b;
    });
    return words;
}

// Emits only on a real change, so update and commit can call it without checking the flag first.
void LogToolState::setParsing(bool parsing)
{
    if (m_isParsing == parsing)
        return;
    m_isParsing = parsing;
    Q_EMIT isParsingChanged();
}

void LogToolState::setFiltering(bool filtering)
{
    if (m_isFiltering == filtering)
        return;
    m_isFiltering = filtering;
    Q_EMIT isFilteringChanged();
}

} // namespace LogFeature
