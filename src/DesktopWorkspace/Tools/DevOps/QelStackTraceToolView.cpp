/*
 * Shows a pasted stack trace as a status, a short summary and a table of frames, and marks the
 * throwing line in the editor. A changed draft restarts m_task, which hands the text to m_result;
 * that runs read, and its valueChanged signal leads to refresh. read prepares the listing for both
 * picker positions, so switching between them only selects another one. The table holds no rows of
 * its own: its callbacks ask listing() each time, and refresh tells it when the answer has
 * changed.
 */
#include "DesktopWorkspace/Tools/DevOps/QelStackTraceToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelTextColor.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTask.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsText.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "DesignSystem/NumberedTextView.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::stackTrace;
using DesignSystem::CraftelColor;
using QelStackTraceEngine::Frame;
using QelStackTraceEngine::Report;

// "3 of 1,204 frames are yours", or "1,204 frames" with all frames shown.
QString summary(const Report &report, bool allFrames)
{
    const QString all = pluralCount(report.frames.size(), QStringLiteral("frame"));
    if (allFrames)
        return all;
    // When no frame is the user's, the table falls back to the full list and this reads "0 of 12
    // frames are yours", which explains why library frames are on show.
    return QString::number(report.appFrames().size()) + QStringLiteral(" of ") + all + QStringLiteral(" are yours");
}

} // namespace

QelStackTraceToolView::QelStackTraceToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent)
    : QelDevOpsScreen(tool, model, {1.1, 1.0}, parent)
    , m_state(state)
    , m_result(&QelStackTraceToolView::read)
{
    // Created before the connections and the closing draftChanged call, which restarts it. The
    // first callback drops a reading under way, the second starts one for the draft as it stands
    // at that moment.
    m_task = new QelDevOpsTask(60, [this] { m_result.cancel(); }, [this] { m_result.update(draftText()); }, this);
    makeDraftInput(QStringLiteral("Stack trace"), QStringLiteral("Paste a stack trace\u2026"));
    // Builds the picker, pages and labels that refresh writes to, so it has to come before the
    // first refresh.
    makeFramesCard();

    connect(&m_model, &QelModel::changed, this, &QelStackTraceToolView::draftChanged);
    connect(&m_state, &QelDevOpsViewState::stackAllFramesChanged, this, &QelStackTraceToolView::refresh);
    connect(m_result.notifier(), &QelLatestWorkBase::valueChanged, this, &QelStackTraceToolView::refresh);
    // Called by hand once, so that a draft the model already holds is shown and read without
    // waiting for a change.
    draftChanged();
}

void QelStackTraceToolView::makeFramesCard()
{
    // Position 1 means all frames, here and in refresh. A click only changes the shared state; the
    // view follows through stackAllFramesChanged.
    m_picker = qelSegT({QStringLiteral("My code"), QStringLiteral("All frames")}, m_state.stackAllFrames() ? 1 : 0,
                       [this](int index) { m_state.setStackAllFrames(index == 1); },
                       {QStringLiteral("person"), QStringLiteral("stacks")});
    m_content = new QStackedWidget;
    m_waiting = new QWidget;
    m_empty = new QelEmptyState(QStringLiteral("stack"), QStringLiteral("Paste a stack trace"),
                                QStringLiteral("JavaScript, Python, Java, Kotlin, Go, Rust, .NET and Swift."));
    m_noFrames = QelEmptyState::failure(
        QStringLiteral("No stack frames found"),
        QStringLiteral("Paste a trace from JavaScript, Python, Java, Kotlin, Go, Rust, .NET or Swift, including its "
                       "\u201cat \u2026\u201d or \u201cFile \u2026\u201d lines."));
    m_unknownRuntime = QelEmptyState::failure(
        QStringLiteral("A trace this parser can\u2019t read"),
        QStringLiteral("This looks like a stack trace from a runtime the parser doesn\u2019t know. It reads JavaScript, "
                       "Python, Java, Kotlin, Go, Rust, .NET and Swift."));
    // The stacked widget takes ownership of the pages. The blank waiting page is added first and
    // is therefore current until refresh chooses another. m_report is assigned within the list
    // itself.
    for (QWidget *state : {m_waiting, m_empty, m_noFrames, m_unknownRuntime, m_report = makeReport()})
        m_content->addWidget(state);
    makeReportOutput(QString(), m_picker, m_content);
}

QWidget *QelStackTraceToolView::makeReport()
{
    auto *host = new QWidget;
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("stackTrace.summary"));
    // Lets a plain QWidget paint the border its style sheet asks for.
    block->setAttribute(Qt::WA_StyledBackground);
    // The dot in the object name is escaped, or the selector would read what follows it as a class
    // name. HexArgb keeps the colour's transparency.
    block->setStyleSheet(QStringLiteral("#stackTrace\\.summary { border-bottom: 0.5px solid %1; }")
                             .arg(QColor(CraftelColor::hairline).name(QColor::HexArgb)));
    auto *lines = new QVBoxLayout(block);
    lines->setContentsMargins(14, 12, 14, 12);
    lines->setSpacing(6);
    m_badges = new QWidget;
    auto *badges = new QHBoxLayout(m_badges);
    badges->setContentsMargins(0, 0, 0, 0);
    badges->setSpacing(6);
    lines->addWidget(m_badges);
    m_message = new QLabel;
    m_message->setFont(DesignSystem::CraftelFont::system(13, QFont::DemiBold));
    m_message->setStyleSheet(qelColourStyle(CraftelColor::primaryText));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(m_message);
    m_thrownIn = new QLabel;
    m_thrownIn->setFont(DesignSystem::CraftelFont::system(12));
    m_thrownIn->setStyleSheet(qelColourStyle(CraftelColor::mutedText));
    // Lets the label become narrower than its text, which would otherwise set a minimum width for
    // the whole card; refresh shortens the text to fit.
    m_thrownIn->setMinimumWidth(1);
    lines->addWidget(m_thrownIn);
    m_rootCause = new QLabel;
    m_rootCause->setFont(DesignSystem::CraftelFont::system(12));
    m_rootCause->setStyleSheet(qelColourStyle(CraftelColor::secondaryText));
    m_rootCause->setWordWrap(true);
    m_rootCause->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lines->addWidget(m_rootCause);
    column->addWidget(block);

    m_table = new QelDataTable(QelTableColumn::columns(QStringLiteral("40px minmax(0,1.2fr) minmax(0,1fr) 64px"),
                                                       {QStringLiteral("#"), QStringLiteral("Function"),
                                                        QStringLiteral("File"), QStringLiteral("Line")}),
                               30, true);
    m_table->setObjectName(QStringLiteral("stackTrace.frames"));
    // Relies on listing() not being null: the row count below is 0 without a listing, so there is
    // no row to ask a cell for. A negative entry is a cause heading, any other a place in
    // shown.frames.
    const auto cellOf = [this](int row, int column, bool) {
        const Listing &shown = *listing();
        if (const int at = shown.rows[row]; at < 0) {
            const QList<QelStackTraceEngine::Cause> &causes = reading()->report.causes;
            // Undoes the numbering of sectionRows: -1 is causes[0], -2 is causes[1]. The number
            // and line columns of a heading stay empty.
            const qsizetype cause = -at - 1;
            // the cause's type under Function, its message under File
            QString texts[4];
            if (cause < causes.size()) {
                texts[1] = QelStackTraceEngine::causeHeading(causes[cause]);
                texts[2] = causes[cause].message.value_or(QString());
            }
            QelTableText cell{texts[column], false, std::nullopt};
            cell.font = DesignSystem::CraftelFont::system(12.5, QFont::DemiBold);
            return cell;
        }
        const int at = shown.rows[row];
        const Frame &frame = shown.frames[at];
        // Numbered by place in the shown list, as copyText does, so the table and the copied text
        // agree and headings take no number.
        const QString texts[] = {QString::number(at + 1), frame.function, frame.file, frame.line};
        QelTableText cell{texts[column], false, std::nullopt};
        cell.font = column == 0 ? DesignSystem::CraftelFont::system(12.5) : DesignSystem::CraftelFont::monospaced(12);
        return cell;
    };
    // The row's id is simply its index, which the tint callback below uses to look the row up
    // again.
    m_table->setRowSource({[this] { return listing() ? int(listing()->rows.size()) : 0; }, [](int row) { return row; },
                           cellOf});
    m_table->setRowTint([this](const QelTableRow &row) -> std::optional<DesignSystem::CraftelDynamicColor> {
        const Listing *shown = listing();
        // Checked against the current listing, which can be shorter than the one the row was made
        // for, as after a switch from all frames to the user's own.
        if (!shown || row.id < 0 || row.id >= shown->rows.size())
            return std::nullopt;
        const int at = shown->rows[row.id];
        if (at < 0)
            return DesignSystem::craftelDynamic(0x8E8E93, 0x98989D, 0.10f, 0.18f);
        // Compared by value, input line included, so the repeated frames of a recursive call
        // aren't all tinted.
        if (shown->frames[at] == reading()->report.thrownFrame())
            return DesignSystem::craftelDynamic(0xFF3B30, 0xFF453A, 0.10f, 0.18f);
        return std::nullopt;
    });
    column->addWidget(m_table, 1);
    return host;
}

// With no frame of the user's own, the full list is shown rather than an empty table.
QList<Frame> QelStackTraceToolView::shownFrames(const Report &report, bool allFrames)
{
    if (allFrames)
        return report.frames;
    QList<Frame> mine = report.appFrames();
    return mine.isEmpty() ? report.frames : mine;
}

// Works from the text alone and touches no member of the view. Nothing is returned when the text
// holds no frame, which refresh tells apart from a text not read yet.
std::optional<QelStackTraceToolView::Reading> QelStackTraceToolView::read(const QString &text)
{
    std::optional<Report> report = QelStackTraceEngine::parse(text);
    if (!report)
        return std::nullopt;
    const auto list = [&report](bool allFrames) {
        Listing listing{shownFrames(*report, allFrames), {}, {}, summary(*report, allFrames)};
        // Rows hold places in listing.frames, so they and the copied text must be made from this
        // same list and not from report.frames.
        listing.rows = QelStackTraceEngine::sectionRows(*report, listing.frames);
        listing.copyText = QelStackTraceEngine::copyText(*report, listing.frames);
        return listing;
    };
    // Both listings are made before the report is moved into the result, because the lambda reads
    // it by reference.
    Listing mine = list(false);
    Listing all = list(true);
    return Reading{*std::move(report), std::move(mine), std::move(all)};
}

// Null in three cases: the draft is blank, nothing has been read yet, or the text read held no
// frames. The blank test hides an older report at once, without waiting for m_result to catch up.
// The pointer leads into the result's own output, so it is fetched anew for each use and not
// stored.
const QelStackTraceToolView::Reading *QelStackTraceToolView::reading() const
{
    if (HostPlatform::Text::trimmedWhitespaceAndNewlines(draftText()).isEmpty() || !m_result.output()
        || !*m_result.output())
        return nullptr;
    return &**m_result.output();
}

// Null exactly when reading() is, so code that has a report can use the listing without a further
// test.
const QelStackTraceToolView::Listing *QelStackTraceToolView::listing() const
{
    const Reading *shown = reading();
    return shown ? (m_state.stackAllFrames() ? &shown->all : &shown->mine) : nullptr;
}

// Refreshes at once and not only when the new result arrives, so that clearing the draft brings up
// the empty page immediately.
void QelStackTraceToolView::draftChanged()
{
    showDraft();
    m_task->restart();
    refresh();
}

// Rebuilds the display from the draft, the result and the picker state, whichever of them changed,
// so it can be called at any time after construction.
void QelStackTraceToolView::refresh()
{
    const bool allFrames = m_state.stackAllFrames();
    m_picker->setSelected({allFrames ? 1 : 0});
    const bool hasInput = !HostPlatform::Text::trimmedWhitespaceAndNewlines(draftText()).isEmpty();
    // Tells "nothing read yet", which shows the blank page, from "read, but without frames", which
    // shows a failure.
    const bool computed = m_result.input().has_value();
    const Reading *reading = this->reading();
    const Report *shown = reading ? &reading->report : nullptr;
    const Listing *listed = listing();

    QelLineTints tints;
    if (shown)
        tints.insert(shown->thrownFrame().inputLine - 1, QelLineTint::error); // tints count lines from 0
    // Applied even when empty, which clears the mark left by an earlier trace.
    applyLineTints(tints, *editor()->textView());

    if (!hasInput) {
        status()->setCanFixInput(true);
        status()->setStatus(QString(), CraftelColor::tertiaryText);
        m_content->setCurrentWidget(m_empty);
    } else if (!shown && !computed) {
        status()->setStatus(QString(), CraftelColor::tertiaryText);
        m_content->setCurrentWidget(m_waiting);
    } else if (!shown) {
        status()->setCanFixInput(true);
        // Only chooses the wording: text that resembles a trace is reported as an unknown format,
        // other text as having no frames.
        const bool unknown = QelStackTraceEngine::looksLikeTrace(draftText());
        status()->setStatus(unknown ? QStringLiteral("Unknown trace format") : QStringLiteral("No frames found"),
                            CraftelColor::danger);
        m_content->setCurrentWidget(unknown ? m_unknownRuntime : m_noFrames);
    } else {
        status()->setCanFixInput(!shown->type);
        if (shown->type)
            status()->setStatus(*shown->type, CraftelColor::danger, {listed->summary});
        else
            status()->setStatus(pluralCount(shown->frames.size(), QStringLiteral("frame")), CraftelColor::success,
                                {listed->summary});
    }
    // Comes before the early return below, so that the table also drops its rows when the report
    // goes away.
    m_table->rowSourceChanged();
    // Save Output waits while the report is of an older text.
    const bool settled = !hasInput || m_result.input() == draftText();
    if (!shown) {
        reportShown(QString(), settled);
        return;
    }

    auto *badges = static_cast<QHBoxLayout *>(m_badges->layout());
    // takeAt removes the layout's item but not the badge, so both are deleted. The trailing
    // stretch has no widget, and deleting its null pointer does nothing.
    while (QLayoutItem *item = badges->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (shown->type)
        badges->addWidget(new QelBadge(*shown->type, QelBadge::Kind::err));
    badges->addWidget(new QelBadge(shown->language, QelBadge::Kind::gray));
    badges->addStretch(1);
    m_message->setVisible(bool(shown->message));
    m_message->setText(shown->message.value_or(QString()));
    const Frame &thrown = shown->thrownFrame();
    // a frame that names no file (a .NET build without its symbols) is named by its function alone
    const QString none = QStringLiteral("\u2014");
    // A JavaScript line is "12:7", of which only the part before the colon is kept:
    // "src/cart.js:12". A file without a line is named alone.
    const QString place = shown->location.value_or(thrown.file == none ? QString()
                                                   : thrown.line == none ? thrown.file
                                                                         : thrown.file + u':' + thrown.line.section(u':', 0, 0));
    const QString thrownText = place.isEmpty() ? QStringLiteral("Thrown in %1").arg(thrown.function)
                                               : QStringLiteral("Thrown in %1 \u00b7 %2").arg(thrown.function, place);
    // the exception a Java or .NET user acts on is the cause at the bottom of the chain
    const std::optional<QelStackTraceEngine::Cause> root = shown->rootCause();
    m_rootCause->setVisible(bool(root));
    if (root)
        m_rootCause->setText(QStringLiteral("Root cause: ") + root->name
                             + (root->message ? QStringLiteral(": ") + *root->message : QString()));
    m_thrownIn->setToolTip(thrownText);
    // Shortened in the middle, which keeps the function at the start and the line number at the
    // end; the tooltip holds the full text. The lower bound of 200 keeps the text readable when
    // the label hasn't been laid out yet and its width means little.
    m_thrownIn->setText(m_thrownIn->fontMetrics().elidedText(thrownText, Qt::ElideMiddle,
                                                            std::max(m_thrownIn->width(), 200)));
    m_content->setCurrentWidget(m_report);
    // Passes the text of the listing on show, so the saved output follows the picker.
    reportShown(listed->copyText, settled);
}

} // namespace DesktopWorkspace
