/*
 * Turns a session's report and the card's view state into what is drawn: the free functions answer
 * single questions about labels, rows, views and headers, while Memo::compute chains a report
 * through presentedReport, the JSON layout, the next steps and the query. Memo keeps one finished
 * result under its key and makes a new one either on the spot or on the pool. A revision counter
 * ties both ways together: a new computation or a release raises it, so a pool result that comes
 * back with an older number is dropped instead of adopted.
 */
#include "WorkspaceFeature/Paste/PasteCardPresentation.h"
#include "WorkspaceFeature/Paste/Session/PasteRelease.h"
#include "WorkspaceFeature/Paste/Session/PasteSession.h"
#include "HostPlatform/WhenFinished.h"

#include <QtConcurrent/QtConcurrentRun>

#include <array>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteCardPresentation {

// Two indexes close in from both ends and stop where they meet, so a query of blanks alone gives
// an empty string. QString::trimmed() would not do here, since it strips line breaks too.
QString trimmedQuery(const QString &query)
{
    qsizetype start = 0;
    qsizetype end = query.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(query.at(start)))
        ++start;
    while (end > start && blank(query.at(end - 1)))
        --end;
    return query.mid(start, end - start);
}

// "JSON · 3 keys" gives "JSON"; a label without the separator comes back whole.
QString labelHead(const QString &label)
{
    const qsizetype cut = label.indexOf(u" · ");
    return cut < 0 ? label : label.left(cut);
}

// Compares whole titles without regard to case, so a head that merely starts with a kind's title
// does not match.
std::optional<PasteKind> kindFromReportLabel(const QString &label)
{
    const QString head = labelHead(label);
    for (PasteKind kind : PasteKinds::allCases) {
        if (PasteKinds::title(kind).compare(head, Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

bool isValidReport(const PasteReport &report)
{
    return !(report.tone == PasteTone::bad && report.label.contains(u"invalid"));
}

QList<std::optional<PasteKind>> openAsCandidates(const PasteSession &session, const PasteReport &report,
                                                 bool showsScene)
{
    // The session's own kind wins over the label. Both may be missing; the first row is then
    // nullopt, and openAsTitle falls back to the label's head for it.
    const std::optional<PasteKind> current = session.kind() ? session.kind() : kindFromReportLabel(report.label);
    QList<std::optional<PasteKind>> rows{current};
    if (!showsScene)
        return rows;
    static constexpr std::array<PasteKind, 10> order = {PasteKind::json, PasteKind::jwt,  PasteKind::curl,
                                                        PasteKind::xml,  PasteKind::sql,  PasteKind::cron,
                                                        PasteKind::logs, PasteKind::markdown, PasteKind::yaml,
                                                        PasteKind::url};
    for (PasteKind kind : order) {
        // Five counts the current reading too. With curl as current the rows are curl, json, jwt,
        // xml, sql; a nullopt current differs from every kind, so json, jwt, curl and xml follow
        // it.
        if (rows.size() == 5)
            break;
        if (current != kind)
            rows.append(kind);
    }
    return rows;
}

QString openAsTitle(const std::optional<PasteKind> &kind, const PasteReport &report)
{
    return kind ? PasteKinds::title(*kind) : labelHead(report.label);
}

int steppedIndex(int index, int step, int count)
{
    if (count <= 0)
        return 0;
    // Handles an index left over from a longer list: index 7 in a list of 5 steps on from 4.
    const int clamped = std::min(index, count - 1);
    // The % operator keeps the sign of its left side, so count is added before the second modulo:
    // from 0 a step of -1 in a list of 5 gives -1, then 4.
    return ((clamped + step) % count + count) % count;
}

QString readAsTitle(const PasteSession &session)
{
    if (!session.report())
        return {};
    const QString &label = session.report()->label;
    if (session.isOCRResult() && (label == u"Markdown" || label == u"CSV"))
        return u"Table · from image"_s;
    return labelHead(label);
}

bool hasOwnSearch(const PasteReport &presented)
{
    return std::ranges::any_of(presented.sections, [](const PasteSection &section) {
        return std::holds_alternative<PasteSection::Endpoints>(section.content);
    });
}

PasteReport presentedReport(const PasteReport &report, const QSet<QString> &rawJSONBodies)
{
    // The SQL statement cards, the structured tree/table/code presentations and the OAuth
    // re-reading with hidden secrets come with their views; until then every report takes
    // the road of the plain reports.
    PasteReport presented = report.minimal();
    // Sections are replaced in place, which keeps their order, and they keep their title, because
    // rawJSONBodies finds them by it.
    for (PasteSection &section : presented.sections) {
        if (!rawJSONBodies.contains(section.title) || !section.rawJSONBody)
            continue;
        PasteSection raw;
        raw.title = section.title;
        raw.content = PasteSection::Text{*section.rawJSONBody, true};
        raw.copyText = *section.rawJSONBody;
        // Kept so the body's format toggle stays to switch back.
        raw.rawJSONBody = section.rawJSONBody;
        section = std::move(raw);
    }
    if (presented.sections.isEmpty() && !presented.highlights.isEmpty()) {
        QList<PasteRow> rows;
        for (const PasteHighlight &highlight : std::as_const(presented.highlights)) {
            PasteRow row;
            row.key = highlight.label;
            row.value = highlight.value;
            row.tone = highlight.tone;
            rows.append(row);
        }
        PasteSection details;
        details.title = u"Details"_s;
        details.content = PasteSection::Rows{rows};
        presented.sections.append(details);
    }
    return presented;
}

bool isJSONArrayOfObjects(const PasteReport &report)
{
    if (report.label != u"JSON" || !report.formattedJSON)
        return false;
    // Looks at the first two non-blank characters instead of parsing: "[ {" passes, while "[]",
    // "[1" and blank text do not. Later elements are not examined, so "[{}, 1]" passes as well.
    const QString &text = *report.formattedJSON;
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i >= text.size() || text.at(i) != u'[')
        return false;
    ++i;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i < text.size() && text.at(i) == u'{';
}

PasteDataView effectiveDataView(const std::optional<PasteDataView> &picked, const PasteSession &session)
{
    if (picked)
        return *picked;
    const std::optional<PasteReport> &report = session.report();
    // An array of objects whose structured data cannot be shown falls through to the next test
    // and, being labelled JSON, gets the code view.
    if (report && isJSONArrayOfObjects(*report) && session.canShowStructuredData())
        return PasteDataView::table;
    if (report && (report->label == u"JSON" || report->label == u"XML"))
        return PasteDataView::code;
    return PasteDataView::tree;
}

bool showsHeader(const PasteSection &section, const PasteReport &presented, const QList<PasteSection> &results)
{
    // Tested before the other rules, so even a lone section, or the last one of a JSON report,
    // keeps its header when it has a raw body.
    if (section.rawJSONBody)
        return true;
    const QString &label = presented.label;
    const bool structured = label == u"JSON" || label == u"YAML" || label == u"XML";
    // The number is taken from results, not from presented.sections: a report of three sections
    // shows no header once results holds just one.
    if (!structured)
        return !(std::holds_alternative<PasteSection::Logs>(section.content) || results.size() == 1);
    return presented.sections.isEmpty() || section.title != presented.sections.last().title;
}

// Zero and nullopt differ: an empty table gives 0, while content of another sort, such as plain
// text, has no count at all.
std::optional<qsizetype> sectionCount(const PasteSection &section)
{
    if (const auto *table = std::get_if<PasteSection::Table>(&section.content))
        return table->table.rows.size();
    if (const auto *rows = std::get_if<PasteSection::Rows>(&section.content))
        return rows->rows.size();
    if (const auto *logs = std::get_if<PasteSection::Logs>(&section.content))
        return logs->entries.size();
    if (const auto *endpoints = std::get_if<PasteSection::Endpoints>(&section.content))
        return endpoints->endpoints.size();
    return std::nullopt;
}

RowLimit rowLimit(qsizetype rows, const QString &listID, const QString &query, const QSet<QString> &showAll)
{
    RowLimit limit;
    // 10 rows are shown in full; 11 show 8, so shortening hides at least 3. Once the list id is in
    // showAll the 11 are shown, yet limited stays true.
    limit.limited = query.isEmpty() && rows > 10;
    limit.shown = limit.limited && !showAll.contains(listID) ? 8 : rows;
    limit.showingAll = limit.shown == rows;
    return limit;
}

// Built from the position, so rows with equal keys keep separate anchors: "Claims" and index 2
// give "Claims#row2".
QString rowAnchor(const QString &sectionTitle, qsizetype index)
{
    return sectionTitle + u"#row"_s + QString::number(index);
}

QString rowCopyMarker(const QString &sectionTitle, const PasteRow &row)
{
    return sectionTitle + u'#' + row.key;
}

QString rowSelectionText(const PasteRow &row)
{
    return row.key + u'\t' + row.value;
}

QSet<QString> initiallyCollapsedTitles(const std::optional<PasteReport> &report)
{
    QSet<QString> titles;
    if (!report)
        return titles;
    for (const PasteSection &section : report->sections) {
        if (!section.initiallyCollapsed)
            continue;
        titles.insert(section.title);
        titles.insert(labelHead(section.title));
    }
    return titles;
}

// Static and fed by its arguments alone, so it can run on a pool thread while the Memo goes on
// being used.
Memo::Presentation Memo::compute(const Key &key, const PasteReport &report, const PasteNextStep::Session &session,
                                 const Presentation *sameReport, int reportRevision)
{
    Presentation presentation;
    if (sameReport) {
        // A new query narrows the same presented report again; only what it shows is made anew.
        presentation.report = sameReport->report;
        presentation.steps = sameReport->steps;
        presentation.reportRevision = sameReport->reportRevision;
    } else {
        // The steps are worked out from the presented report, so the raw bodies and the layout
        // have to be applied first.
        presentation.report = PasteJSONLayouts::apply(presentedReport(report, key.rawJSONBodies), key.jsonLayout);
        presentation.steps = PasteNextStep::steps(presentation.report, session);
        presentation.reportRevision = reportRevision;
    }
    if (key.query.isEmpty()) {
        presentation.results = presentation.report.sections;
        return presentation;
    }
    // Narrows the full sections, not the earlier results, so a shortened query can bring sections
    // back. A section for which the filter returns nothing is left out.
    for (const PasteSection &section : std::as_const(presentation.report.sections))
        if (auto narrowed = PasteSearch::filter(section, key.query))
            presentation.results.append(std::move(narrowed->first));
    // Searched in the narrowed results, so the matches refer to what is displayed.
    presentation.matches = PasteSearch::matches(presentation.results, key.query);
    return presentation;
}

Memo::Memo(QObject *context, std::function<void()> ready)
    : m_context(context), m_ready(std::move(ready))
{
}

// Writes into the same member, so a pointer returned earlier by presentation() stays valid but
// shows the new content from here on.
void Memo::adopt(const Key &key, Presentation presentation)
{
    m_key = key;
    ++m_computations;
    releaseInBackground(std::exchange(m_presentation, std::move(presentation)));
}

void Memo::release()
{
    m_key.reset();
    m_pending.reset();
    // A run still on the pool is not stopped; the raised revision makes its callback discard the
    // result.
    ++m_revision;
    releaseInBackground(std::exchange(m_presentation, {}));
}

const Memo::Presentation &Memo::presentation(const Key &key, const PasteReport &report,
                                             const PasteNextStep::Session &session)
{
    return *presentation(key, report, session, false);
}

const Memo::Presentation *Memo::presentation(const Key &key, const PasteReport &report,
                                             const PasteNextStep::Session &session, bool inBackground)
{
    // A presentation of the same analysis may stand in even if its query or layout differs; one of
    // another analysis would show other content, so null is returned instead.
    const auto standIn = [&]() -> const Presentation * {
        return m_key && m_key->analysis == key.analysis ? &m_presentation : nullptr;
    };
    if (m_key == key)
        return &m_presentation;
    // This key is already being made. Starting again would raise the revision and throw away the
    // running work.
    if (m_pending == key)
        return standIn();
    const auto withoutQuery = [](Key changed) {
        changed.query.clear();
        return changed;
    };
    // Keys that differ in the query alone share report, steps and report revision. Otherwise a new
    // number is drawn at the request, so a dropped run leaves a gap in the numbers.
    const bool sameReport = m_key && withoutQuery(*m_key) == withoutQuery(key);
    const int reportRevision = sameReport ? m_presentation.reportRevision : ++m_reportRevision;
    if (!inBackground || !m_context) {
        // Dropping the pending key and raising the revision keeps an older pool run from
        // overwriting the result made here.
        m_pending.reset();
        ++m_revision;
        adopt(key, compute(key, report, session, sameReport ? &m_presentation : nullptr, reportRevision));
        return &m_presentation;
    }
    m_pending = key;
    const quint64 revision = ++m_revision;
    // The session's structured data may be replaced meanwhile: the work reads its own copy.
    auto data = std::make_shared<const std::optional<PasteStructuredData>>(
        session.structuredData ? *session.structuredData : std::nullopt);
    // Copied, because adopt() may replace m_presentation while the pool reads. Results and matches
    // stay empty since compute() makes them anew.
    std::optional<Presentation> lent;
    if (sameReport)
        lent = Presentation{m_presentation.report, {}, {}, m_presentation.steps, m_presentation.reportRevision};
    HostPlatform::whenFinished(
        QtConcurrent::run([key, report, session, data, lent = std::move(lent), reportRevision] {
            // The captured session still points at the caller's structured data, so the pointer is
            // turned to the copy that the captured shared pointer keeps alive.
            PasteNextStep::Session own = session;
            own.structuredData = data.get();
            return compute(key, report, own, lent ? &*lent : nullptr, reportRevision);
        }),
        m_context, [this, key, revision](Presentation presentation) {
            // With two quick requests, revisions 1 and 2, the run for 1 finds 2 here and gives up
            // its result, whichever finishes first.
            if (revision != m_revision) {
                releaseInBackground(std::move(presentation));
                return;
            }
            // The state is settled before m_ready runs, so asking for this key from inside it
            // returns the result directly.
            m_pending.reset();
            adopt(key, std::move(presentation));
            if (m_ready)
                m_ready();
        });
    return standIn();
}

} // namespace WorkspaceFeature::PasteCardPresentation
