/*
 * Holds the two texts and the compare options of a diff screen, runs the comparison as a
 * background job and answers the screen's questions from the latest result. Setters store a value
 * and call scheduleCompute(), which snapshots all inputs and submits them to m_work; its signals
 * are passed on as changed(). The job makes the text diff first and adds a structured comparison
 * unless the texts are compared as plain text. Navigation, titles and status are derived on demand
 * from result(), so stored indexes are checked against the current lists before they are used.
 */
#include "DesktopWorkspace/Tools/Diff/QelDiffModel.h"
#include "DesktopWorkspace/Tools/Diff/QelStructuredDiffMarks.h"

#include "Engines/Diff/QelChangeLocator.h"
#include "Engines/Conversion/QelDataFormat.h"
#include "ScreenKit/QelPerformance.h"
#include "DesktopWorkspace/Tools/Formatter/QelFormatterIssue.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Text.h"

#include <QThread>

#include <algorithm>

namespace DesktopWorkspace {

namespace {

// Inputs above this many UTF-8 bytes together wait a moment first, so a burst of typing
// costs one comparison.
constexpr qint64 settleThresholdBytes = 20'000;
constexpr int settleMilliseconds = 150;

// Waits out the settle time; false when the task was cancelled meanwhile.
bool settled()
{
    // At most 15 sleeps of 10 ms, so a cancelled job ends within about one step instead of the
    // full wait.
    for (int waited = 0; waited < settleMilliseconds; waited += 10) {
        if (HostPlatform::isCancelled())
            return false;
        QThread::msleep(10);
    }
    return !HostPlatform::isCancelled();
}

std::optional<QelDataFormat> formatOf(QelDiffCompare compare)
{
    switch (compare) {
    case QelDiffCompare::json:
        return QelDataFormat::json;
    case QelDiffCompare::yaml:
        return QelDataFormat::yaml;
    case QelDiffCompare::xml:
        return QelDataFormat::xml;
    case QelDiffCompare::toml:
        return QelDataFormat::toml;
    // Text, CSV and automatic have no format here. For readSide, no format means reading the text
    // as CSV.
    default:
        return std::nullopt;
    }
}

// A text of up to this many UTF-16 units has its format detected on the main thread.
constexpr qsizetype detectAtOnceUnits = 150'000;

// A document of megabytes is passed around shared: the same storage is the same text.
bool sameText(const QString &a, const QString &b)
{
    return a.isSharedWith(b) || a == b;
}

// One side read as `compare`; `detected` receives the format found in the text.
std::expected<QelJSON, QString> readSide(const QString &text, const QString &label, QelDiffCompare compare,
                                         std::optional<QelDataFormat> &detected)
{
    // Detection runs even when `compare` names a format, and its finding is stored before any
    // parsing, so the caller has it after a failure too.
    detected = QelDataFormat::detect(text);
    const std::optional<QelDataFormat> format =
        compare == QelDiffCompare::automatic ? detected : formatOf(compare);
    if (format) {
        auto value = QelDataFormat::parse(text, *format);
        if (!value) {
            // Text that opens like JSON but is not (a truncated response) is broken JSON to the
            // detection, and a YAML flow collection that fails without a place to YAML: JSON's own
            // message says where.
            const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
            const bool opensLikeJSON = *format == QelDataFormat::json
                || (*format == QelDataFormat::yaml && (trimmed.startsWith(u'{') || trimmed.startsWith(u'[')));
            if (compare == QelDiffCompare::automatic && opensLikeJSON) {
                // For JSON the failed parse is reused. For YAML the text is parsed again as JSON,
                // and if that succeeds, the YAML message below is used.
                const auto json = *format == QelDataFormat::json ? value : QelDataFormat::parse(text, QelDataFormat::json);
                if (!json) {
                    // Corrects a YAML guess, so the side is named JSON like the message it comes
                    // with.
                    detected = QelDataFormat::json;
                    const std::optional<QelFormatterIssue> issue = QelFormatterIssue::forJSON(text.toUtf8());
                    return std::unexpected(label + QStringLiteral(" isn’t valid JSON: ")
                                           + (issue ? QelFormatterIssue::locationTitle(*issue) + QStringLiteral(": ") + issue->message
                                                    : json.error().message));
                }
            }
            return std::unexpected(label + QStringLiteral(" isn’t valid ") + format->title() + QStringLiteral(": ")
                                   + value.error().message);
        }
        return std::move(*value);
    }
    // Gets here when CSV was chosen or when automatic found no format. The label goes into the
    // reader, so its message is returned without a prefix.
    auto value = QelStructuredDiff::csvDocument(text, label);
    if (!value)
        return std::unexpected(value.error().message);
    return std::move(*value);
}

// How a text ends its lines, for the note that two texts the comparison calls identical
// differ only there; empty for a text of one line.
QString lineEndName(const QString &text)
{
    // CRLF is tested first because such a text contains a line feed as well. One CRLF is enough,
    // so mixed line ends count as CRLF.
    if (text.contains(u"\r\n"))
        return QStringLiteral("CRLF");
    return text.contains(u'\n') ? QStringLiteral("LF") : QString();
}

// 3 with "+" and " added" gives "+3 added".
QString countedFact(qint64 count, const QString &prefix, const QString &word)
{
    return prefix + QString::number(count) + word;
}

} // namespace

QelDiffModel::QelDiffModel(QObject *parent)
    : QelModel(parent)
    , m_work(QelDiffResult::empty())
{
    connect(&m_work, &Work::valueChanged, this, &QelModel::changed);
    connect(&m_work, &Work::isWorkingChanged, this, &QelModel::changed);
}

void QelDiffModel::setOriginal(const QString &text)
{
    update(m_original, text);
    scheduleCompute(true);
}

void QelDiffModel::setModified(const QString &text)
{
    update(m_modified, text);
    scheduleCompute(true);
}

void QelDiffModel::clear()
{
    // Each setter submits a job. The second submission replaces the inputs of the first, whose
    // weak pointer then finds nothing.
    setOriginal({});
    setModified({});
}

void QelDiffModel::setCompareAs(QelDiffCompare compare)
{
    if (!update(m_compareAs, compare))
        return;
    // The selection is an index into the changes of the previous reading and would point at an
    // unrelated change in the new one.
    setSelection(std::nullopt);
    scheduleCompute(true);
}

void QelDiffModel::setGranularity(QelDiffGranularity granularity)
{
    if (update(m_granularity, granularity))
        scheduleCompute(true);
}

void QelDiffModel::setIgnoreWhitespace(bool ignore)
{
    update(m_ignoreWhitespace, ignore);
    scheduleCompute(false);
}

void QelDiffModel::setIgnoreCase(bool ignore)
{
    update(m_ignoreCase, ignore);
    scheduleCompute(false);
}

void QelDiffModel::setIgnoreKeyOrder(bool ignore)
{
    update(m_ignoreKeyOrder, ignore);
    // Key order matters only to the structured comparison, so the plain text diff is not run again
    // for it.
    if (structuredMode())
        scheduleCompute(true);
}

// Asks three sources in turn: the finished comparison, the cached answer for this very text, and
// last a detection on the spot.
std::optional<QelDataFormat> QelDiffModel::detectedFormat(int side) const
{
    const QString &text = side == 0 ? m_original : m_modified;
    auto &cached = m_detected[size_t(side == 0 ? 0 : 1)];
    // The comparison's reading goes first: a text that opens like JSON but is not was guessed
    // to be YAML before it was read, and the reading, which names JSON, corrects that guess.
    const QelDiffResult &compared = result();
    const std::optional<QelDataFormat> found = side == 0 ? compared.originalFormat : compared.modifiedFormat;
    // The result may still belong to an earlier text, so its format counts only when its source is
    // the current text.
    if (found && sameText(side == 0 ? compared.sourceOriginal : compared.sourceModified, text)) {
        cached.emplace(text, *found);
        return found;
    }
    if (cached && sameText(cached->first, text))
        return cached->second;
    // Detecting a longer text here would hold up the main thread. The format stays unknown until
    // the comparison has read the text.
    if (text.size() > detectAtOnceUnits)
        return std::nullopt;
    // Finding no format is cached too, so such a text is not examined again on each call.
    cached.emplace(text, QelDataFormat::detect(text));
    return cached->second;
}

int QelDiffModel::viewMode() const
{
    return structuredMode() ? 2 : m_layout;
}

void QelDiffModel::setViewMode(int mode)
{
    // Mode 2 is the data view. A data format chosen earlier is kept, and only plain text switches
    // to automatic. The layout is left alone, so scrollTarget still knows which rows are shown.
    if (mode == 2) {
        if (m_compareAs == QelDiffCompare::text)
            setCompareAs(QelDiffCompare::automatic);
        return;
    }
    setLayout(mode);
    setCompareAs(QelDiffCompare::text);
}

void QelDiffModel::scheduleCompute(bool keepValue)
{
    // An immutable snapshot lets the job read the inputs without locks while the user types on.
    m_inputs = std::make_shared<const Inputs>(Inputs{m_original, m_modified, m_ignoreWhitespace, m_ignoreCase,
                                                     m_granularity, m_compareAs, m_ignoreKeyOrder});
    // The job gets only a weak pointer. m_inputs owns the snapshot, so replacing it frees
    // superseded texts even while their job still waits.
    m_work.submit(keepValue, [waiting = std::weak_ptr<const Inputs>(m_inputs)] {
        // A text has at least as many UTF-8 bytes as UTF-16 units, so long texts need no count.
        const auto large = [](const Inputs &inputs) {
            // 12,000 and 9,000 units exceed 20,000 without a count. 8,000 and 8,000 do not, but in
            // characters of three bytes each they make 48,000 bytes, which the second test finds.
            return inputs.original.size() + inputs.modified.size() > settleThresholdBytes
                   || HostPlatform::Text::utf8Length(inputs.original) + HostPlatform::Text::utf8Length(inputs.modified)
                          > settleThresholdBytes;
        };
        // The strong pointer lives only inside this lambda, so the texts are not held during the
        // wait that follows.
        const std::optional<bool> waits = [&]() -> std::optional<bool> {
            if (const std::shared_ptr<const Inputs> inputs = waiting.lock())
                return large(*inputs);
            return std::nullopt;
        }();
        if (!waits || (*waits && !settled()))
            return QelDiffResult::empty();
        // Gone only when a newer submission replaced them, which also stopped this job.
        const std::shared_ptr<const Inputs> inputs = waiting.lock();
        if (!inputs)
            return QelDiffResult::empty();
        QelDiffResult result = withSignpostInterval("Diff compute", [&] {
            // The text diff is made for data comparisons too, since scrollTarget finds a change's
            // row in its rows.
            return QelDiffResult::compute(inputs->original, inputs->modified, inputs->ignoreWhitespace,
                                          inputs->ignoreCase, inputs->granularity);
        });
        if (inputs->compare != QelDiffCompare::text && !HostPlatform::isCancelled()) {
            std::array<std::optional<QelDataFormat>, 2> formats;
            auto changes = compareStructured(inputs->original, inputs->modified, inputs->ignoreKeyOrder,
                                             inputs->compare, &formats);
            // Formats are copied before success is checked, so a failed reading still tells what
            // each side looked like.
            result.originalFormat = formats[0];
            result.modifiedFormat = formats[1];
            if (changes) {
                result.structured = std::move(*changes);
            } else {
                // Data Diff shows why; Text Diff compares such texts as text.
                result.structuredError = changes.error();
                // Falling back to text is for automatic only. With a format chosen by name, the
                // error stands.
                result.comparedAsText = inputs->compare == QelDiffCompare::automatic;
            }
        }
        return result;
    });
}

void QelDiffModel::receiveText(const QString &text)
{
    // A side asked for beforehand wins. Otherwise the text fills the modified side if only that
    // one is empty, and in all other cases it goes to the original, replacing what is there.
    bool toOriginal = true;
    if (m_pendingSide)
        toOriginal = *m_pendingSide == 0;
    else if (!m_original.isEmpty() && m_modified.isEmpty())
        toOriginal = false;
    // The request holds for one text; left set, it would direct the next one as well.
    if (m_pendingSide)
        setPendingSide(std::nullopt);
    if (toOriginal)
        setOriginal(text);
    else
        setModified(text);
}

QList<QelDiffModel::Change> QelDiffModel::structuredChanges() const
{
    if (!structuredMode())
        return {};
    return result().structured.value_or(QList<Change>{});
}

QString QelDiffModel::structuredFailureTitle()
{
    return QStringLiteral("Can’t compare yet");
}

QString QelDiffModel::changesText() const
{
    // A side that does not read gives what the failure state shows, not an empty copy.
    if (const std::optional<QString> &failure = result().structuredError)
        return structuredFailureTitle() + u'\n' + *failure;
    return QelStructuredDiffMarks::changesText(structuredChanges());
}

QList<QelDiffRange> QelDiffModel::changeRanges() const
{
    // The ranges index the rows of the layout shown, unified or side by side, so an index from one
    // list does not fit the other.
    return m_layout == 1 ? result().unifiedChanges : result().pairChanges;
}

QString QelDiffModel::changePositionText() const
{
    const qsizetype count = structuredMode() ? structuredChanges().size() : changeRanges().size();
    if (count == 0)
        return QStringLiteral("No changes");
    const qsizetype current = (structuredMode() ? m_selection : m_change).value_or(0);
    // Indexes count from 0, the text from 1. Of 5 changes, no current one reads "Change 1 of 5",
    // and a stale index 7 is held at "Change 5 of 5".
    return QStringLiteral("Change %1 of %2").arg(std::min(count, current + 1)).arg(count);
}

void QelDiffModel::moveChange(int step)
{
    if (structuredMode()) {
        const qsizetype n = structuredChanges().size();
        if (n == 0)
            return;
        // Without a usable current change, a step back starts at the last and a step forward at
        // the first. Otherwise it wraps: with n = 4, index 3 and step 1 give 8 % 4 = 0, index 0
        // and step -1 give 3. Adding n matters because % of a negative number is not positive in
        // C++.
        const qsizetype target = !m_selection || *m_selection >= n ? (step < 1 ? n - 1 : 0)
                                                                   : (*m_selection + step + n) % n;
        selectStructuredChange(target);
        return;
    }
    const qsizetype n = changeRanges().size();
    if (n == 0)
        return;
    const qsizetype target = !m_change || *m_change < 0 || *m_change >= n ? (step < 1 ? n - 1 : 0)
                                                                         : (*m_change + step + n) % n;
    setChange(target);
    // With a single change the target equals the current one. The counter still rises, so a
    // repeated request can be told from no request.
    ++m_scrollRequest;
    Q_EMIT changed();
}

void QelDiffModel::selectStructuredChange(qsizetype index)
{
    // The index is stored unchecked; scrollTarget gives no target for one outside the list.
    setSelection(index);
    ++m_scrollRequest;
    Q_EMIT changed();
}

// Gives a row of the layout shown, not a line of a text. A text change has its row in its range,
// whereas a structured change is first located as a line by its path and then looked up among the
// rows.
std::optional<qsizetype> QelDiffModel::scrollTarget() const
{
    if (!structuredMode()) {
        const QList<QelDiffRange> ranges = changeRanges();
        if (!m_change || *m_change < 0 || *m_change >= ranges.size())
            return std::nullopt;
        return ranges[*m_change].lower;
    }
    const QList<Change> changes = structuredChanges();
    if (!m_selection || *m_selection < 0 || *m_selection >= changes.size())
        return std::nullopt;
    const Change &change = changes[*m_selection];
    // A removed field exists only in the original. Added and changed ones are shown where they
    // stand in the modified text.
    const bool inOriginal = change.kind == QelStructuredDiff::Kind::removed;
    const std::optional<qint64> line =
        QelChangeLocator::locateChangeLine(change.path, inOriginal ? m_original : m_modified, m_compareAs);
    if (!line)
        return std::nullopt;
    const auto numberOf = [&](const auto &row) { return inOriginal ? row.a : row.b; };
    if (m_layout == 1) {
        const auto &rows = result().display;
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto &row) { return numberOf(row) == *line; });
        return it == rows.end() ? std::nullopt : std::optional<qsizetype>(it - rows.begin());
    }
    const auto &pairs = result().pairs;
    const auto it = std::find_if(pairs.begin(), pairs.end(), [&](const auto &pair) { return numberOf(pair) == *line; });
    return it == pairs.end() ? std::nullopt : std::optional<qsizetype>(it - pairs.begin());
}

void QelDiffModel::resetNavigation()
{
    // The text change is dropped in any case, while a structured selection survives as long as its
    // index is still in the list.
    if (m_change)
        setChange(std::nullopt);
    if (m_selection && *m_selection >= structuredChanges().size())
        setSelection(std::nullopt);
}

QString QelDiffModel::compareTitle() const
{
    // This test must come before the detected format, or texts that fell back to plain text would
    // still be titled as the format they looked like.
    if (m_compareAs == QelDiffCompare::automatic && result().comparedAsText)
        return compareTitle(QelDiffCompare::text);
    if (m_compareAs == QelDiffCompare::automatic && !m_original.isEmpty()) {
        // The original side names the format for both. If it is empty or its format is unknown,
        // the title is "Data".
        if (const std::optional<QelDataFormat> format = detectedFormat(0))
            return format->title();
    }
    return compareTitle(m_compareAs);
}

QString QelDiffModel::compareTitle(QelDiffCompare compare)
{
    switch (compare) {
    case QelDiffCompare::text:
        return QStringLiteral("Text");
    case QelDiffCompare::json:
        return QStringLiteral("JSON");
    case QelDiffCompare::yaml:
        return QStringLiteral("YAML");
    case QelDiffCompare::xml:
        return QStringLiteral("XML");
    case QelDiffCompare::toml:
        return QStringLiteral("TOML");
    case QelDiffCompare::csv:
        return QStringLiteral("CSV");
    case QelDiffCompare::automatic:
        return QStringLiteral("Data");
    }
    return {};
}

QelDiffModel::Status QelDiffModel::status() const
{
    // The order of the checks decides what is shown: an empty side first, then a running first
    // comparison, then errors, then counts. Empty sides thus never show counts from an earlier
    // result.
    if (m_original.isEmpty() || m_modified.isEmpty())
        return {QStringLiteral("Paste text on both sides"), QelStatusTone::none, {}};
    const QelDiffResult &r = result();
    // Once a result is published, it stays in view while the next one is computed, so the status
    // does not flicker on each key press.
    if (m_work.isWorking() && !r.isPublished())
        return {QStringLiteral("Comparing…"), QelStatusTone::none, {}};
    if (structuredMode()) {
        if (r.structuredError)
            return {*r.structuredError, QelStatusTone::error, {}};
        const QList<Change> changes = structuredChanges();
        const auto countOf = [&](QelStructuredDiff::Kind kind) {
            return qint64(std::count_if(changes.begin(), changes.end(), [&](const Change &c) { return c.kind == kind; }));
        };
        QString text = QStringLiteral("Both valid ") + compareTitle();
        if (m_ignoreKeyOrder)
            text += QStringLiteral(" · key order ignored");
        // One changed and two added fields give "1 changed", "+2 added" and "−0 removed"; zero
        // counts are listed too.
        return {text, QelStatusTone::ok,
                {countedFact(countOf(QelStructuredDiff::Kind::changed), {}, QStringLiteral(" changed")),
                 countedFact(countOf(QelStructuredDiff::Kind::added), QStringLiteral("+"), QStringLiteral(" added")),
                 countedFact(countOf(QelStructuredDiff::Kind::removed), QStringLiteral("\u2212"),
                             QStringLiteral(" removed"))}};
    }
    if (r.added > 0 || r.removed > 0) {
        // Texts that were not valid in the format their look suggested are plain text here: a
        // Dockerfile or an nginx config is no failed YAML.
        const QString text = m_granularity == QelDiffGranularity::line        ? QStringLiteral("Text · whole lines")
                             : m_granularity == QelDiffGranularity::character ? QStringLiteral("Text · characters")
                                                                              : QStringLiteral("Text");
        return {text, QelStatusTone::info,
                {countedFact(r.changedLines, {}, QStringLiteral(" changed")),
                 countedFact(r.addedOnly, QStringLiteral("+"), QStringLiteral(" added")),
                 countedFact(r.removedOnly, QStringLiteral("\u2212"), QStringLiteral(" removed"))}};
    }
    QStringList facts{QString::number(r.unchanged) + (r.unchanged == 1 ? QStringLiteral(" line") : QStringLiteral(" lines"))};
    const QString originalEnds = lineEndName(m_original);
    const QString modifiedEnds = lineEndName(m_modified);
    // Both names must be known, so a text of one line raises no note.
    if (!originalEnds.isEmpty() && !modifiedEnds.isEmpty() && originalEnds != modifiedEnds)
        facts.append(QStringLiteral("Line ends differ: ") + originalEnds + QStringLiteral(" and ") + modifiedEnds);
    return {QStringLiteral("Identical"), QelStatusTone::ok, facts};
}

// Reads both sides and compares the values. If both fail, the original's error is the one
// returned.
std::expected<QList<QelDiffModel::Change>, QString>
QelDiffModel::compareStructured(const QString &original, const QString &modified, bool ignoreKeyOrder,
                                QelDiffCompare compare, std::array<std::optional<QelDataFormat>, 2> *formats)
{
    using Side = std::expected<QelJSON, QString>;
    // Each reader writes its own element, so the two threads share no data here.
    std::array<std::optional<QelDataFormat>, 2> found;
    // Two long documents are read at the same time, the original on a thread of its own
    // under the caller's cancellation.
    std::optional<Side> before;
    HostPlatform::BackgroundPiece early(
        [&] { before = readSide(original, QStringLiteral("Original"), compare, found[0]); },
        original.size() > 1'000'000 && modified.size() > 1'000'000);
    const Side after = readSide(modified, QStringLiteral("Changed"), compare, found[1]);
    // Must come before the first use of `before` and found[0], which the other thread may still be
    // writing.
    early.wait();
    // Handed over ahead of the error returns, so the caller gets the formats of sides that did not
    // read.
    if (formats)
        *formats = found;
    // The outer optional is filled once the piece has run; the inner expected tells whether the
    // side could be read.
    if (!*before)
        return std::unexpected(before->error());
    if (!after)
        return std::unexpected(after.error());
    // The last argument asks whether key order counts, the opposite of ignoreKeyOrder. Paths start
    // at "$", the root.
    return QelStructuredDiff::changes(**before, *after, QStringLiteral("$"), !ignoreKeyOrder);
}

} // namespace DesktopWorkspace
