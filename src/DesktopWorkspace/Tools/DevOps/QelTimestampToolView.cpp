/*
 * Ties the workbench draft to the timestamp engine and shows the finds as a table or as rewritten
 * text. A model change restarts a delayed task, the task hands the text and the compact choice to
 * m_result, and a published report raises m_reportRevision and runs refresh(). refresh() draws
 * from the view state, the draft and the last report, and rebuilds the output's texts when its key
 * differs from m_shown. The texts of a large table are made by m_tableTexts and come back through
 * showTable(), so their key is compared again on arrival. reportCard() passes on the copy text and
 * whether it is settled.
 */
#include "DesktopWorkspace/Tools/DevOps/QelTimestampToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTask.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsText.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTints.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::timestamps;
using DesignSystem::CraftelColor;
namespace Engine = QelTimestampEngine;

// View and zone are kept in the state as plain option indexes, so these values must follow the
// order of the options in the picker and in the zone menu: "Table" is 0, "UTC" is 1.
constexpr int tableView = 0;
constexpr int utcZone = 1;
// Past this many finds the table's texts take longer than a frame to format.
constexpr qsizetype tableTextsOnTheSpot = 500;

// The base colouring under the marks: a line is one ink token, so that only the finds stand out.
QList<QelToken> inkLine(QStringView line)
{
    return {QelToken{line.toString(), QelTone::Ink}};
}

// The label is asked for the present moment, not for the date of a find. In a zone with summer
// time a find's own offset can therefore differ from the one in the label.
QString zoneLabel(const QTimeZone &zone)
{
    return zoneOffsetLabel(zone, QDateTime::currentDateTime());
}

// Spaces and line breaks alone count as no text, so such a draft gets the opening hint and not "No
// timestamps found".
bool isBlank(const QString &text)
{
    return HostPlatform::Text::trimmedWhitespaceAndNewlines(text).isEmpty();
}

} // namespace

// The scan takes all it reads from its key and captures nothing of the view, so a report depends
// on the text and the compact choice alone.
QelTimestampToolView::QelTimestampToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent)
    : QelDevOpsScreen(tool, model, {1.0, 1.1}, parent)
    , m_state(state)
    , m_result([](const Key &key) { return Engine::scan(key.text, key.compact); })
{
    // The text is the one the task started with; the compact choice is read when it asks.
    m_task = new QelDevOpsTask(80, [this] { m_result.cancel(); },
                               [this] { m_result.update({m_taskText, m_state.stampCompact()}); }, this);
    makeDraftInput(QStringLiteral("Text"), QStringLiteral("Paste text with dates or Unix times\u2026"));
    markFinds();
    makeOutputCard();

    connect(&m_model, &QelModel::changed, this, &QelTimestampToolView::draftChanged);
    for (auto changed : {&QelDevOpsViewState::stampViewChanged, &QelDevOpsViewState::stampZoneChanged,
                         &QelDevOpsViewState::stampFormatChanged})
        connect(&m_state, changed, this, &QelTimestampToolView::refresh);
    // The marks must be set up anew because their function holds the compact choice by value. The
    // text itself has not changed, but the scan has to run again under the other choice.
    connect(&m_state, &QelDevOpsViewState::stampCompactChanged, this, [this] {
        markFinds();
        m_taskText = draftText();
        m_task->restart();
        refresh();
    });
    connect(&m_tableTexts, &QelLatestWorkBase::valueChanged, this, [this] {
        // Made for a report, view or zone since replaced: the refresh that replaced it asked anew.
        if (m_shown != m_tableTexts.value().shown)
            return;
        // showTable() has to come first: it fills m_tableCopy, which the next line hands on.
        showTable(m_tableTexts.value());
        reportCard(m_tableCopy);
    });
    connect(m_result.notifier(), &QelLatestWorkBase::valueChanged, this, [this] {
        // Raised before the refresh, since the number is part of the key. With the old number the
        // refresh would find the key unchanged and keep the rows of the previous report.
        ++m_reportRevision;
        refresh();
    });
    // The first fill comes last: the refresh in it uses the picker, the chips and the stack's
    // pages without testing them for null.
    draftChanged();
}

void QelTimestampToolView::makeOutputCard()
{
    auto *toolbar = new QWidget;
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_picker = qelSegT({QStringLiteral("Table"), QStringLiteral("Replaced")}, m_state.stampView(),
                       [this](int index) { m_state.setStampView(index); },
                       {QStringLiteral("table_view"), QStringLiteral("find_replace")});
    row->addWidget(m_picker);
    // Both chips start without a title; refresh() sets the titles and menus and shows one chip at
    // a time.
    m_zoneChip = new QelPopupChip(QString(), QStringLiteral("public"), false);
    m_zoneChip->setObjectName(QStringLiteral("timestamps.zone"));
    row->addWidget(m_zoneChip);
    m_formatChip = new QelPopupChip(QString(), QStringLiteral("format_align_left"), false);
    m_formatChip->setObjectName(QStringLiteral("timestamps.format"));
    row->addWidget(m_formatChip);

    m_content = new QStackedWidget;
    m_waiting = new QWidget;
    m_empty = new QelEmptyState(QStringLiteral("stamp"), QStringLiteral("Paste text with timestamps"),
                                QStringLiteral("ISO 8601, RFC 2822, access-log, syslog and openssl dates, and Unix times."));
    // A fixed page of the stack with a layout of its own, so that the notice inside can be
    // exchanged while the page stays.
    m_noneHost = new QWidget;
    new QVBoxLayout(m_noneHost);
    m_noneHost->layout()->setContentsMargins(0, 0, 0, 0);
    m_replaced = new QelCodeView({}, {}, true);
    m_replaced->setObjectName(QStringLiteral("timestamps.replaced"));
    // Taken from the same zone as the columns on the next line, so that showTable() can tell from
    // the title alone whether the columns still fit.
    m_timeTitle = Engine::timeColumnTitle(zone());
    m_table = new QelDataTable(tableColumns(zone()), 30, true);
    m_table->setObjectName(QStringLiteral("timestamps.table"));
    // The table holds no rows itself: it reads m_rows and m_localTimes through these functions.
    // Whoever changes the two lists must call rowSourceChanged() afterwards.
    m_table->setRowSource({[this] { return int(m_rows.size()); }, [](int row) { return row; },
                           [this](int row, int column, bool) {
                               const Engine::Match &match = m_rows[row];
                               QelTableText cell{QString(), false, std::nullopt};
                               switch (column) {
                               case 0:
                                   cell.text = match.text;
                                   cell.font = DesignSystem::CraftelFont::monospaced(12);
                                   break;
                               case 1:
                                   cell.text = Engine::rawValue(match.format);
                                   cell.badge = match.format == Engine::Format::date || match.format == Engine::Format::compact
                                                    ? QelBadge::Kind::gray
                                                    : QelBadge::Kind::info;
                                   break;
                               case 2:
                                   // value() gives an empty text for an index past the end, where
                                   // operator[] would not be allowed.
                                   cell.text = m_localTimes.value(row);
                                   break;
                               default:
                                   cell.text = QString::number(match.line);
                                   cell.font = DesignSystem::CraftelFont::monospaced(12);
                               }
                               return cell;
                           }});
    for (QWidget *state : {m_waiting, static_cast<QWidget *>(m_empty), m_noneHost, static_cast<QWidget *>(m_replaced),
                           static_cast<QWidget *>(m_table)})
        m_content->addWidget(state);
    makeReportOutput(QString(), toolbar, m_content);
}

// Static, with the compact choice passed in, because the editor may call it outside the main
// thread, where the view's members must not be read.
QList<QelHighlight> QelTimestampToolView::editorMarks(const QString &text, bool compact)
{
    // A text over this length gets no marks at all; the report for the table does not go through
    // this limit.
    if (text.size() > devOpsColouredLength)
        return {};
    QList<std::pair<qsizetype, qsizetype>> marked;
    for (const Engine::Match &match : Engine::scan(text, compact).matches)
        marked.append({match.range.location, match.range.length});
    return devOpsHighlights(text, marked, inkLine);
}

void QelTimestampToolView::markFinds()
{
    // Finds are marked as the user types, before the table catches up; a long text is matched
    // beside the main thread, its previous marks shown until the new ones land.
    editor()->setHighlight([compact = m_state.stampCompact()](const QString &text) { return editorMarks(text, compact); },
                           QelTextArea::HighlightThread::any);
}

// Used both directly and on the pool, so it works on its arguments only. The key goes into the
// result to let the receiver see what the texts were made for, and the copy text reuses the local
// times instead of formatting them twice.
QelTimestampToolView::TableTexts QelTimestampToolView::tableTexts(const Shown &shown, const QList<Engine::Match> &matches)
{
    TableTexts texts{shown, matches, Engine::displayTexts(matches, shown.zone), {}};
    texts.copyText = Engine::reportText(matches, texts.localTimes, shown.zone);
    return texts;
}

void QelTimestampToolView::showTable(const TableTexts &texts)
{
    m_rows = texts.rows;
    // Rows and times are matched by index, so the two lists are replaced together, before the
    // table is told to read again.
    m_localTimes = texts.localTimes;
    if (const QString title = Engine::timeColumnTitle(texts.shown.zone); title != m_timeTitle) {
        m_timeTitle = title;
        m_table->setColumns(tableColumns(texts.shown.zone));
    }
    m_table->rowSourceChanged();
    m_tableCopy = texts.copyText;
}

QList<QelTableColumn> QelTimestampToolView::tableColumns(const QTimeZone &zone)
{
    // the time column is titled after the zone its times are in
    return QelTableColumn::columns(QStringLiteral("minmax(0,1.3fr) 86px minmax(0,1.4fr) 44px"),
                                   {QStringLiteral("Found"), QStringLiteral("Format"), Engine::timeColumnTitle(zone),
                                    QStringLiteral("Line")});
}

// Any stored value other than utcZone means the system's zone. refresh() calls this once and uses
// that one value for label, key and texts, so they cannot disagree within a refresh.
QTimeZone QelTimestampToolView::zone() const
{
    return m_state.stampZone() == utcZone ? QTimeZone::utc() : QTimeZone::systemTimeZone();
}

QList<QelCodeLine> QelTimestampToolView::replacedLines(const Engine::Replaced &replaced)
{
    QList<QelCodeLine> lines;
    const QStringView text(replaced.text);
    qsizetype start = 0;
    qsizetype next = 0; // the first range not yet drawn
    for (int id = 1;; ++id) {
        const qsizetype found = text.indexOf(u'\n', start);
        const qsizetype end = found < 0 ? text.size() : found;
        QList<QelToken> tokens;
        qsizetype at = start;
        while (next < replaced.ranges.size() && replaced.ranges[next].location < end) {
            const Engine::Range &range = replaced.ranges[next++];
            // A range that starts before the part still to be drawn is passed over, so no
            // character is drawn twice.
            if (range.location < at)
                continue;
            if (range.location > at)
                tokens.append({text.mid(at, range.location - at).toString(), QelTone::Ink});
            // A range running past the line's end is cut there. It has already been counted as
            // used, so its rest on the next line is drawn in ink.
            const qsizetype stop = std::min(range.end(), end);
            tokens.append({text.mid(range.location, stop - range.location).toString(), QelTone::String});
            at = stop;
        }
        if (at < end)
            tokens.append({text.mid(at, end - at).toString(), QelTone::Ink});
        lines.append({id, text.mid(start, end - start).toString(), QelCodeLine::Tokens{tokens}});
        // The last line has no line break after it. A text that ends in one therefore gets a final
        // empty line.
        if (found < 0)
            break;
        start = found + 1;
    }
    return lines;
}

// Reads the report without a test, so it may be called only while m_result has an output;
// refresh() checks that first.
QWidget *QelTimestampToolView::makeNoneFound()
{
    const Engine::Report &report = *m_result.output();
    QWidget *button = nullptr;
    QString detail = QStringLiteral("Looks for ISO 8601, RFC 2822, access-log, syslog, openssl and YYYY-MM-DD dates, and "
                                    "Unix times in seconds, ms, \u00b5s or ns.");
    // Candidates are collected only while compact dates are off, so the button is not offered once
    // they are on.
    if (!report.compactCandidates.isEmpty()) {
        detail = QStringLiteral("\u201c%1\u201d could be a date. Turn on compact dates to include it.")
                     .arg(report.compactCandidates.first());
        m_compactButton = new QelPushButton(QStringLiteral("Include Compact Dates"), false, false,
                                            [this] { m_state.setStampCompact(true); });
        m_compactButton->setObjectName(QStringLiteral("timestamps.compact"));
        button = m_compactButton;
    } else {
        // Without a candidate there is no button, and compactButton() must not go on returning the
        // one of an earlier notice.
        m_compactButton = nullptr;
    }
    return new QelEmptyState(QStringLiteral("stamp"), QStringLiteral("No timestamps found"), detail, {}, false, button);
}

// Runs on every change signal of the model without comparing texts. The text is stored before the
// restart because the task reads m_taskText when it fires, and the refresh does not wait for it,
// so an emptied draft shows its hint at once.
void QelTimestampToolView::draftChanged()
{
    showDraft();
    m_taskText = draftText();
    m_task->restart();
    refresh();
}

// May be called at any time and as often as needed. The cases are tested in a fixed order: blank
// draft, no report yet, no finds, then the chosen view. Until a new scan lands, the report of the
// older text stays on show.
void QelTimestampToolView::refresh()
{
    const int view = m_state.stampView();
    const int format = m_state.stampFormat();
    const QTimeZone shownZone = zone();
    m_picker->setSelected({view});
    m_zoneChip->setVisible(view == tableView);
    m_formatChip->setVisible(view != tableView);
    m_zoneChip->setTitle(zoneLabel(shownZone));
    m_zoneChip->menu()->clear();
    qelFillPopupOptions(m_zoneChip->menu(),
                        {QStringLiteral("Local \u00b7 ") + zoneLabel(QTimeZone::systemTimeZone()), QStringLiteral("UTC")},
                        m_state.stampZone() == utcZone ? 1 : 0, [this](int index) { m_state.setStampZone(index); });
    m_formatChip->setTitle(Engine::outputFormatName(format));
    m_formatChip->menu()->clear();
    QStringList formats;
    for (int i = 0; i < Engine::outputFormatCount; ++i)
        formats << Engine::outputFormatName(i);
    qelFillPopupOptions(m_formatChip->menu(), formats, format, [this](int index) { m_state.setStampFormat(index); });

    const bool blank = isBlank(draftText());
    const std::optional<Engine::Report> &report = m_result.output();
    QString cardText;
    // The key and the work are dropped together. If the key stayed, a later refresh with the same
    // report would take the cancelled table for built and not ask for it again.
    if (blank || !report || report->matches.isEmpty()) {
        // Nothing built for the card: table texts on their way are for a report no longer shown.
        m_shown.reset();
        m_tableTexts.cancel();
    }
    if (blank || !report) {
        status()->setStatus(QString(), CraftelColor::tertiaryText);
        m_content->setCurrentWidget(blank ? static_cast<QWidget *>(m_empty) : m_waiting);
    } else if (report->matches.isEmpty()) {
        status()->setStatus(QStringLiteral("0 timestamps"), CraftelColor::tertiaryText, {}, QelStatusTone::info);
        delete m_noneHost->findChild<QelEmptyState *>();
        m_noneHost->layout()->addWidget(m_none = static_cast<QelEmptyState *>(makeNoneFound()));
        m_content->setCurrentWidget(m_noneHost);
    } else if (view != tableView) {
        const qsizetype count = report->matches.size();
        QString fact = Engine::outputFormatName(format);
        // Only ISO 8601 and RFC 2822, indexes 0 and 1, write a time in a zone. Unix times are the
        // same in every zone, so no zone is named for them.
        if (format == 0 || format == 1)
            fact += QStringLiteral(" \u00b7 ") + zoneLabel(shownZone);
        status()->setStatus(QLocale().toString(count) + QStringLiteral(" replaced"), CraftelColor::success, {fact});
        const Shown shown{m_reportRevision, view, format, shownZone};
        // An empty m_shown differs from every key, so the first build and the one after a reset go
        // through here too.
        if (m_shown != shown) {
            // Built from the text the report was read from, so that no find cuts a newer, shorter text.
            const Engine::Replaced replaced = Engine::replace(m_result.input()->text, report->matches, format, shownZone);
            m_replaced->setLines(replacedLines(replaced));
            m_shown = shown;
            m_replacedCopy = replaced.text;
        }
        m_content->setCurrentWidget(m_replaced);
        cardText = m_replacedCopy;
    } else {
        // With 5,000 finds kept of 6,200 this reads "Showing 5,000 of 6,200 timestamps", in the
        // locale's digits. The first number is the size of the list because finds that read as no
        // date use up places under the cap. Counting stops at countLimit, hence "more than" from
        // there on.
        if (report->found > Engine::maxMatches)
            // the table holds the first finds only: the status says how many more the text has
            status()->setStatus(QStringLiteral("Showing ") + QLocale().toString(report->matches.size()) + QStringLiteral(" of ")
                                    + (report->found >= Engine::countLimit ? QStringLiteral("more than ") : QString())
                                    + QLocale().toString(report->found) + QStringLiteral(" timestamps"),
                                CraftelColor::warning,
                                {QStringLiteral("the first ") + QLocale().toString(Engine::maxMatches) + QStringLiteral(" are listed")});
        else
            status()->setStatus(pluralCount(report->matches.size(), QStringLiteral("timestamp")), CraftelColor::success,
                                {pluralCount(Engine::formatCount(report->matches), QStringLiteral("format"))});
        // A keystroke refreshes the screen while the report it shows stays the same. The texts
        // of a large report are made on the pool, the table shown before staying meanwhile.
        const Shown shown{m_reportRevision, view, 0, shownZone};
        // The key's format is fixed at 0 here, so another output format does not make the table
        // anew.
        if (m_shown != shown) {
            // Set when the texts are asked for, not when they arrive: the arrival is checked
            // against it, and refreshes in between do not submit the same work again.
            m_shown = shown;
            if (report->matches.size() > tableTextsOnTheSpot) {
                // The list is copied into the work, as the report may be replaced while the pool
                // is still formatting.
                m_tableTexts.submit(true, [shown, matches = report->matches] { return tableTexts(shown, matches); });
            } else {
                m_tableTexts.cancel();
                showTable(tableTexts(shown, report->matches));
            }
        }
        m_content->setCurrentWidget(m_table);
        // While the pool works this is still the copy text of the table shown before; reportCard()
        // reports it as not settled.
        cardText = m_tableCopy;
    }
    reportCard(cardText);
}

// A blank draft is settled at once, as no report will be waited for. Otherwise the report's input
// must equal the draft, so a single typed character unsettles the card until the new scan lands.
void QelTimestampToolView::reportCard(const QString &text)
{
    // Save Output waits while the report is of an older text or its table is still being made.
    const QString draft = draftText();
    reportShown(text, isBlank(draft) || (m_result.input() && m_result.input()->text == draft && !m_tableTexts.isWorking()));
}

} // namespace DesktopWorkspace
