/*
 * Turns the input text into a tree snapshot and tracks which rows are open, visible and selected.
 * Text goes from load() through an optional delay to startParse(), whose job hands its result to
 * publish(); a search goes from setSearch() through refreshSearch() to startSearch() in the same
 * manner. Both delays draw on the cost of earlier runs. m_revision marks the newest load, so an
 * older parse is dropped, while m_expansionRevision and m_layoutRevision tell publish() whether
 * the rows laid out beside the parse still fit the open rows and search.
 */
#include "JSONFeature/Tool/JSONToolState.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/SerialJobs.h"
#include "HostPlatform/Text.h"

#include <QElapsedTimer>

#include <chrono>
#include <expected>
#include <memory>

namespace JSONFeature {

using CoreTypes::LiveSchedule;

// What a parse job hands to publish(). After a failed parse only the error and the line count are
// filled in.
struct JSONToolState::LoadResult
{
    std::expected<JSONTreeSnapshot, HostPlatform::JsonError> result;
    qsizetype lineCount = 0;
    // True when the rows have the same pointers in the same order as before, so row ids keep their
    // meaning and the open rows and selection can stay.
    bool sameStructure = false;
    // Worked out beside the parse for the open rows and search the parse started with, so
    // a large document is not walked on the main thread; used while those still hold.
    QSet<qsizetype> expanded;
    QList<JSONTreeRow> visibleRows;
    QSet<qsizetype> containers; // every row with children, for Expand all
};

namespace {

std::chrono::milliseconds asTimerDelay(LiveSchedule::Duration delay)
{
    // Rounds up so that a short positive delay does not become zero: 300 microseconds give 1 ms.
    return std::chrono::ceil<std::chrono::milliseconds>(delay);
}

// Compares pointers position by position and ignores values, so an edit that changes only values
// keeps the structure. With no previous snapshot the answer is false, which leads to the default
// expansion.
bool samePointers(const JSONTreeSnapshot *previous, const JSONTreeSnapshot &next)
{
    if (!previous || previous->rows().size() != next.rows().size())
        return false;
    const auto &a = previous->rows();
    const auto &b = next.rows();
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].pointer != b[i].pointer)
            return false;
    }
    return true;
}

QSet<qsizetype> defaultExpansion(const JSONTreeSnapshot &snapshot)
{
    QSet<qsizetype> open;
    for (const JSONTreeRow &row : snapshot.rows()) {
        // A container at depth 2 starts open, one at depth 3 starts closed.
        if (row.hasChildren() && row.depth < 3)
            open.insert(row.id);
    }
    return open;
}

// Empty text counts as blank too, since the loop finds nothing to object to.
bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

JSONToolState::JSONToolState(QObject *parent)
    : QObject(parent), m_parses(new HostPlatform::SerialJobs(this)), m_searches(new HostPlatform::SerialJobs(this))
{
    // Single shot: one start of a timer leads to at most one parse or search, and starting it
    // again replaces the wait under way.
    m_parseDelay.setSingleShot(true);
    m_searchDelay.setSingleShot(true);
    connect(&m_parseDelay, &QTimer::timeout, this, &JSONToolState::startParse);
    connect(&m_searchDelay, &QTimer::timeout, this, &JSONToolState::startSearch);
}

JSONToolState::~JSONToolState() = default;

void JSONToolState::setOutputView(const QString &view)
{
    if (m_outputView == view)
        return;
    m_outputView = view;
    Q_EMIT outputViewChanged();
}

void JSONToolState::setWrapsLines(bool wraps)
{
    if (m_wrapsLines == wraps)
        return;
    m_wrapsLines = wraps;
    Q_EMIT wrapsLinesChanged();
}

void JSONToolState::setSearch(const QString &search)
{
    if (m_search != search) {
        m_search = search;
        Q_EMIT searchChanged();
    }
    // Runs even when the text is unchanged, so entering the same search again repeats it and
    // reopens rows closed since.
    refreshSearch();
}

qsizetype JSONToolState::countLines(QStringView text)
{
    // Counts line feeds plus one: "a" is 1 line, and "a\n" is 2 because the empty last line
    // counts.
    return 1 + text.count(u'\n');
}

QString JSONToolState::parseErrorMessage(const HostPlatform::JsonError &error, const QString &text)
{
    QString description = error.reason.isEmpty() ? error.message() : error.reason;
    for (const QString &phrase : {QStringLiteral(" around line"), QStringLiteral(" around character")}) {
        const qsizetype at = description.indexOf(phrase);
        if (at >= 0) {
            description.truncate(at);
            break;
        }
    }
    qsizetype start = 0;
    qsizetype end = description.size();
    // Dots and spaces go from both ends; a description made only of them ends up empty.
    const auto trimmed = [](QChar c) { return c == u'.' || c == u' '; };
    while (start < end && trimmed(description[start]))
        ++start;
    while (end > start && trimmed(description[end - 1]))
        --end;
    description = description.mid(start, end - start);
    // The reader counts the offset in UTF-8 bytes; so do line and column.
    const QByteArray bytes = text.toUtf8();
    // The offset is capped at the text's size, since first() must not be asked for more bytes than
    // there are.
    const QByteArrayView head = QByteArrayView(bytes).first(std::min<qsizetype>(error.offset, bytes.size()));
    const qsizetype line = 1 + head.count('\n');
    const qsizetype lastFeed = head.lastIndexOf('\n');
    const qsizetype column = lastFeed < 0 ? 1 + head.size() : head.size() - lastFeed;
    return QStringLiteral("Line %1, column %2 \u00b7 %3").arg(line).arg(column).arg(description);
}

void JSONToolState::load(const QString &text)
{
    // Raised before anything else, so a parse already under way is out of date even if its closure
    // still arrives.
    ++m_revision;
    m_parseDelay.stop();
    m_parses->cancel();
    // m_source is the text last settled, not the one last passed in. Going back to it while an
    // edit is pending just drops that edit, and the snapshot or error on show still fits.
    if (m_source && *m_source == text) {
        setParsing(false);
        return;
    }
    // A search of the old snapshot must not deliver its rows after the new document; the parse
    // applies the current search itself.
    cancelSearch();
    // Blank text is settled here without the parser: no snapshot, no error and a line count of 0.
    if (isBlank(text)) {
        m_source = text;
        m_sourceLength = HostPlatform::Text::utf8Length(text);
        setSnapshot(std::nullopt);
        setVisibleRows({});
        setExpanded({});
        setSelectedID(std::nullopt);
        setErrorMessage(std::nullopt);
        setLineCount(0);
        setParsing(false);
        return;
    }
    setParsing(true);
    // m_sourceLength means something only once a source is set, so the first load passes no
    // previous length.
    const std::optional<qint64> previousLength =
        m_source ? std::optional<qint64>(m_sourceLength) : std::nullopt;
    m_pendingLength = HostPlatform::Text::utf8Length(text);
    const LiveSchedule::Duration delay = m_parseSchedule.delay(previousLength, m_pendingLength);
    // Parked for startParse(), which may run now or from the timer. A newer load overwrites it.
    m_pendingText = text;
    if (delay <= LiveSchedule::Duration::zero())
        startParse();
    else
        m_parseDelay.start(asTimerDelay(delay));
}

void JSONToolState::startParse()
{
    const quint64 revision = m_revision;
    const QString text = std::exchange(m_pendingText, QString());
    const qsizetype length = m_pendingLength;
    const std::optional<JSONTreeSnapshot> previous = m_snapshot;
    auto started = std::make_shared<QElapsedTimer>();
    // Started before the job is queued, so the recorded cost covers the wait and the delivery as
    // well as the parse.
    started->start();
    QPointer<JSONToolState> self(this);
    // Notes which open rows the job is given below. A change to them before publish() raises
    // m_expansionRevision, and the two no longer match.
    m_layoutRevision = m_expansionRevision;
    m_parses->start([self, revision, text, length, previous, started, expanded = m_expanded,
                     search = m_search]() -> HostPlatform::SerialJobs::Publish {
        auto result = std::make_shared<LoadResult>();
        result->result = JSONTreeSnapshot::make(text);
        HostPlatform::checkCancellation();
        if (result->result) {
            result->sameStructure = samePointers(previous ? &*previous : nullptr, *result->result);
            result->expanded = result->sameStructure ? expanded : defaultExpansion(*result->result);
            result->visibleRows = result->result->visibleRows(result->expanded, search, true);
            for (const JSONTreeRow &row : result->result->rows()) {
                if (row.hasChildren())
                    result->containers.insert(row.id);
            }
        }
        result->lineCount = countLines(text);
        return [self, revision, text, length, result, started, search] {
            if (self && self->m_search != search)
                self->m_expansionRevision++; // the rows worked out beside the parse no longer hold
            if (!self)
                return;
            // Recorded before publish() checks the revision, so a parse that is then dropped still
            // informs the next delay.
            self->m_parseSchedule.lastCost = std::chrono::nanoseconds(started->nsecsElapsed());
            self->publish(revision, text, length, std::move(*result));
        };
    });
}

void JSONToolState::publish(quint64 revision, const QString &text, qsizetype length, LoadResult loaded)
{
    // If text A is loaded as revision 1 and B as revision 2, A's late result stops here and leaves
    // the document on show alone.
    if (revision != m_revision)
        return;
    // Set for a failed parse too, so loading the same bad text again returns early and keeps its
    // error.
    m_source = text;
    m_sourceLength = length;
    setLineCount(loaded.lineCount);
    if (!loaded.result) {
        setSnapshot(std::nullopt);
        setVisibleRows({});
        setSelectedID(std::nullopt);
        setErrorMessage(parseErrorMessage(loaded.result.error(), text));
        setParsing(false);
        return;
    }
    JSONTreeSnapshot snapshot = std::move(*loaded.result);
    // Must be worked out before setExpanded() below, which raises m_expansionRevision itself.
    const bool laidOut = m_layoutRevision == m_expansionRevision;
    if (!loaded.sameStructure) {
        setExpanded(laidOut ? std::move(loaded.expanded) : defaultExpansion(snapshot));
        // Ids are positions in the old rows and would point at other rows in the new structure.
        setSelectedID(std::nullopt);
    }
    HostPlatform::releaseInBackground(std::exchange(m_containers, std::move(loaded.containers)));
    setSnapshot(std::move(snapshot));
    setErrorMessage(std::nullopt);
    // Rows laid out beside the parse are used if they still hold; otherwise they are worked out
    // here from the open rows as they are now. The local snapshot has been moved from, hence
    // m_snapshot.
    setVisibleRows(laidOut ? std::move(loaded.visibleRows) : m_snapshot->visibleRows(m_expanded, m_search, true));
    if (!m_search.isEmpty())
        openRowsWithChildren(m_visibleRows);
    setParsing(false);
}

void JSONToolState::cancelSearch()
{
    // A search is either waiting on the timer or running as a job, so both are stopped.
    m_searchDelay.stop();
    m_searches->cancel();
    setSearching(false);
}

void JSONToolState::refreshSearch()
{
    cancelSearch();
    if (!m_snapshot)
        return;
    if (m_search.isEmpty()) {
        setVisibleRows(m_snapshot->visibleRows(m_expanded, QString(), false));
        return;
    }
    // Set before the delay, so the flag covers the wait as well as the search.
    setSearching(true);
    m_lastSearchDelay = m_searchSchedule.costDelay();
    if (m_lastSearchDelay <= LiveSchedule::Duration::zero())
        startSearch();
    else
        m_searchDelay.start(asTimerDelay(m_lastSearchDelay));
}

void JSONToolState::startSearch()
{
    if (!m_snapshot)
        return;
    QPointer<JSONToolState> self(this);
    // The job works on copies, so changes to the snapshot, search or open rows do not reach it
    // midway.
    m_searches->start([self, snapshot = *m_snapshot, query = m_search,
                       expanded = m_expanded]() -> HostPlatform::SerialJobs::Publish {
        QElapsedTimer clock;
        // Started inside the job, so unlike the parse's cost this one leaves out the time spent
        // queued.
        clock.start();
        auto rows = std::make_shared<QList<JSONTreeRow>>(snapshot.visibleRows(expanded, query, true));
        const auto cost = std::chrono::nanoseconds(clock.nsecsElapsed());
        HostPlatform::checkCancellation();
        return [self, rows, cost] {
            if (!self)
                return;
            self->m_searchSchedule.lastCost = cost;
            // Has to come first, as the next line moves the rows away.
            self->openRowsWithChildren(*rows);
            self->setVisibleRows(std::move(*rows));
            self->setSearching(false);
        };
    });
}

void JSONToolState::toggle(const JSONTreeRow &row)
{
    setSelectedID(row.id);
    if (!row.hasChildren())
        return;
    // A search still under way would replace the rows and could reopen the one being closed.
    cancelSearch();
    if (m_expanded.contains(row.id))
        m_expanded.remove(row.id);
    else
        m_expanded.insert(row.id);
    // m_expanded is edited in place here, past setExpanded(), so the counter must be raised by
    // hand for a running parse to notice.
    ++m_expansionRevision;
    Q_EMIT expandedChanged();
    // openRowsWithChildren() is left out on purpose: a closed row is still visible and would be
    // opened again.
    setVisibleRows(m_snapshot ? m_snapshot->visibleRows(m_expanded, m_search, false) : QList<JSONTreeRow>());
}

// Clearing the search shows the rows these replace at once; they are not worked out.
void JSONToolState::clearSearchFor()
{
    cancelSearch();
    if (!m_search.isEmpty()) {
        m_search.clear();
        Q_EMIT searchChanged();
    }
}

void JSONToolState::expandAll()
{
    clearSearchFor();
    // m_containers outlasts a snapshot dropped for blank or bad text, so it is used only while
    // there is one.
    setExpanded(m_snapshot ? m_containers : QSet<qsizetype>());
    // With every container open, the visible rows are simply all rows, so no walk is needed.
    setVisibleRows(m_snapshot ? m_snapshot->rows() : QList<JSONTreeRow>());
}

void JSONToolState::collapseAll()
{
    clearSearchFor();
    setExpanded({});
    // With nothing open only the first row remains; a snapshot without rows gives an empty list.
    setVisibleRows(m_snapshot && !m_snapshot->rows().isEmpty() ? QList<JSONTreeRow>{m_snapshot->rows().first()}
                                                               : QList<JSONTreeRow>());
}

// Only adds to the open rows. The counter and signal fire even when all of them were open already.
void JSONToolState::openRowsWithChildren(const QList<JSONTreeRow> &rows)
{
    for (const JSONTreeRow &row : rows) {
        if (row.hasChildren())
            m_expanded.insert(row.id);
    }
    ++m_expansionRevision;
    Q_EMIT expandedChanged();
}

void JSONToolState::setSelectedID(std::optional<qsizetype> id)
{
    if (m_selectedID == id)
        return;
    m_selectedID = id;
    Q_EMIT selectedIDChanged();
}

void JSONToolState::setSnapshot(std::optional<JSONTreeSnapshot> snapshot)
{
    // The new snapshot is in place before the signal, so slots read the new one; the old one goes
    // to releaseInBackground().
    HostPlatform::releaseInBackground(std::exchange(m_snapshot, std::move(snapshot)));
    Q_EMIT snapshotChanged();
}

void JSONToolState::setVisibleRows(QList<JSONTreeRow> rows)
{
    HostPlatform::releaseInBackground(std::exchange(m_visibleRows, std::move(rows)));
    Q_EMIT visibleRowsChanged();
}

void JSONToolState::setExpanded(QSet<qsizetype> expanded)
{
    // An equal set returns early and leaves the counter alone, so rows laid out beside a running
    // parse stay usable.
    if (m_expanded == expanded)
        return;
    HostPlatform::releaseInBackground(std::exchange(m_expanded, std::move(expanded)));
    ++m_expansionRevision;
    Q_EMIT expandedChanged();
}

void JSONToolState::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT errorMessageChanged();
}

void JSONToolState::setParsing(bool parsing)
{
    if (m_isParsing == parsing)
        return;
    m_isParsing = parsing;
    Q_EMIT isParsingChanged();
}

void JSONToolState::setSearching(bool searching)
{
    if (m_isSearching == searching)
        return;
    m_isSearching = searching;
    Q_EMIT isSearchingChanged();
}

// Blank text reports 0, while parsed text has at least 1 line, even when the parse fails.
void JSONToolState::setLineCount(qsizetype count)
{
    if (m_lineCount == count)
        return;
    m_lineCount = count;
    Q_EMIT lineCountChanged();
}

} // namespace JSONFeature
