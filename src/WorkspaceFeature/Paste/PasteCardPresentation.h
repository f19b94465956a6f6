#pragma once

#include "Engines/Paste/PasteSearch.h"

#include "Engines/Paste/PasteDataView.h"
#include "Engines/Paste/PasteJSONLayout.h"
#include "Engines/Paste/PasteKind.h"
#include "Engines/Paste/PasteNextStep.h"
#include "Engines/Paste/PasteReport.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace WorkspaceFeature {

class PasteSession;

// What the inspector card derives from a session and its own view state, apart from any
// widget, so that the rules can be checked without drawing.
namespace PasteCardPresentation {

// The session's query without leading and trailing spaces and tabs (line breaks stay).
QString trimmedQuery(const QString &query);

// The kind whose title opens the report label (the part before the first " · ").
std::optional<PasteKind> kindFromReportLabel(const QString &label);
QString labelHead(const QString &label);
// Valid unless its tone is bad and its label says invalid.
bool isValidReport(const PasteReport &report);

// The "Open as" rows: the current reading first, then with a scene the first four kinds of
// json, jwt, curl, xml, sql, cron, logs, markdown, yaml, url that differ from it.
QList<std::optional<PasteKind>> openAsCandidates(const PasteSession &session, const PasteReport &report,
                                                 bool showsScene);
QString openAsTitle(const std::optional<PasteKind> &kind, const PasteReport &report);
// The position `step` away from `index`, clamped into the list first and wrapping around.
int steppedIndex(int index, int step, int count);

// The name the "Read as" menu shows for the current reading.
QString readAsTitle(const PasteSession &session);

// The report as the card shows it: reduced to the minimal card, raw JSON bodies swapped in
// where asked, and a "Details" section made of the highlights when nothing else remains.
PasteReport presentedReport(const PasteReport &report, const QSet<QString> &rawJSONBodies);

// True for a JSON report whose formatted text is an array starting with an object.
bool isJSONArrayOfObjects(const PasteReport &report);
// The card's choice when the user picked none: table for an array of objects that can be
// shown so, code for JSON and XML, else tree.
PasteDataView effectiveDataView(const std::optional<PasteDataView> &picked, const PasteSession &session);

// An endpoint list searches itself, so the card offers no search of its own over it.
bool hasOwnSearch(const PasteReport &presented);

// Whether a section of the result gets its header row.
bool showsHeader(const PasteSection &section, const PasteReport &presented, const QList<PasteSection> &results);
// The count shown in a section's header: table rows, rows, log entries or endpoints.
std::optional<qsizetype> sectionCount(const PasteSection &section);

// Row lists: long ones (more than 10 rows while nothing is searched) show their first 8
// until the list id is in `showAll`.
struct RowLimit
{
    bool limited = false;    // the list is long, shortened or not
    bool showingAll = false; // every row is shown
    qsizetype shown = 0;
};
RowLimit rowLimit(qsizetype rows, const QString &listID, const QString &query, const QSet<QString> &showAll);
QString rowAnchor(const QString &sectionTitle, qsizetype index);
QString rowCopyMarker(const QString &sectionTitle, const PasteRow &row);
// The text a row gives to the multi-row selection: key, a tab, value.
QString rowSelectionText(const PasteRow &row);

// The titles `collapsed` starts with after an analysis: each section marked to start
// collapsed, by its full title and by the part before its first " · ".
QSet<QString> initiallyCollapsedTitles(const std::optional<PasteReport> &report);

// Identity of one computed presentation; equal keys give equal presentations.
struct Key
{
    int analysis = 0;
    bool structured = false;
    PasteDataView mode = PasteDataView::tree;
    QString query;
    QSet<QString> rawJSONBodies;
    bool hidesSecrets = false;
    PasteJSONLayout jsonLayout = PasteJSONLayout::twoSpaces;
    bool operator==(const Key &) const = default;
};

// The presentation kept between redraws, recomputed only for a new key. A large report is
// presented on the pool: until it is ready the last presentation of the same analysis stands
// in (none for another analysis), and `ready` runs on the main thread once it is.
class Memo
{
public:
    struct Presentation
    {
        PasteReport report;
        QList<PasteSection> results;          // narrowed to the query
        QList<PasteSearch::Match> matches;     // of the query, in display order
        QList<PasteNextStep> steps;            // suggested after the presented report
        int reportRevision = 0;                // raised for a report made anew; a new query alone keeps it
    };
    // With `sameReport`, the presentation of the same report under another query, only the
    // query's results and matches are made.
    static Presentation compute(const Key &key, const PasteReport &report, const PasteNextStep::Session &session,
                                const Presentation *sameReport = nullptr, int reportRevision = 0);

    explicit Memo(QObject *context = nullptr, std::function<void()> ready = {});

    const Presentation &presentation(const Key &key, const PasteReport &report, const PasteNextStep::Session &session);
    const Presentation *presentation(const Key &key, const PasteReport &report, const PasteNextStep::Session &session,
                                     bool inBackground);
    int computations() const { return m_computations; }
    bool isComputing() const { return m_pending.has_value(); }
    // Lets go of the presentation kept and drops the one being made, for a card left empty.
    void release();

private:
    void adopt(const Key &key, Presentation presentation);

    QObject *m_context;
    std::function<void()> m_ready;
    std::optional<Key> m_key;
    std::optional<Key> m_pending; // being computed on the pool
    quint64 m_revision = 0;
    Presentation m_presentation;
    int m_computations = 0;
    int m_reportRevision = 0;
};

} // namespace PasteCardPresentation

} // namespace WorkspaceFeature
