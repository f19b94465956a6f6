/*
 * Builds the pages of the patch tool and keeps them in step with the pasted text, the chosen view
 * and the chosen file. A draft change restarts a delayed task that hands the text to
 * QelPatchEngine::parse; when a result arrives, or the view or file index in the shared state
 * changes, refresh() brings the widgets up to date from m_state and m_result. The pickers and the
 * file list write their choice to m_state and leave it to the state's signal to come back through
 * refresh(). The pages must exist before the first draftChanged(), as refresh() touches widgets on
 * each of them.
 */
#include "DesktopWorkspace/Tools/DevOps/QelPatchToolView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/NumberedTextView.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelLineTint.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelRule.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTask.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsText.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTints.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/DevOps/QelPatchViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::gitPatch;
// Index of the Files segment, which is also the value kept in m_state.patchView(). It must match
// the order of the labels given to qelSegI, where Files comes first and Raw second.
constexpr int filesView = 0;
using DesignSystem::CraftelColor;
using QelPatchEngine::Report;

QLabel *label(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color)
{
    auto *label = new QLabel(text);
    label->setFont(font);
    label->setStyleSheet(qelColourStyle(color));
    return label;
}

// Stacks the widgets without gaps and gives stretchLast to the last one. Pages keep the default 1,
// so the body under a toolbar takes the spare height; makeToolbar passes 0, so neither its row nor
// the rule asks for any.
QWidget *column(std::initializer_list<QWidget *> widgets, int stretchLast = 1)
{
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *widget : widgets)
        layout->addWidget(widget, widget == *std::prev(widgets.end()) ? stretchLast : 0);
    return host;
}

// Needs a report with at least one file, since with none the upper bound of the clamp would be -1,
// below the lower one. An index past the end gives the last file.
const QelPatchEngine::File &selectedFile(const Report &report, int index)
{
    return report.files[std::clamp<qsizetype>(index, 0, report.files.size() - 1)];
}

} // namespace

QelPatchToolView::QelPatchToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent)
    : QelDevOpsScreen(tool, model, {1.0, 1.1}, parent)
    , m_state(state)
    , m_result(&QelPatchEngine::parse)
{
    // The first callback drops a reading that is under way, the second starts one from the draft
    // as it stands when the delay is over, not as it was at restart().
    m_task = new QelDevOpsTask(80, [this] { m_result.cancel(); }, [this] { m_result.update(draftText()); }, this);
    makeRawCards();
    m_empty = makeEmptyPage();
    m_files = makeFilesPage();

    // Four signals lead to refresh(): a model change goes through draftChanged(), which also
    // restarts the reading, while a new view, file index or result needs no new reading and goes
    // there directly.
    connect(&m_model, &QelModel::changed, this, &QelPatchToolView::draftChanged);
    connect(&m_state, &QelDevOpsViewState::patchViewChanged, this, &QelPatchToolView::refresh);
    connect(&m_state, &QelDevOpsViewState::patchFileChanged, this, &QelPatchToolView::refresh);
    connect(m_result.notifier(), &QelLatestWorkBase::valueChanged, this, &QelPatchToolView::refresh);
    // Stays last: it runs refresh() at once, which uses the pickers, both pages and the summary
    // stack, and it starts the reading of a draft that is already in the model.
    draftChanged();
}

// Pass a null title for a bar without one, as the empty page does; picker must not be null, as it
// is written in either case.
QWidget *QelPatchToolView::makeToolbar(QLabel **title, QelSegmented **picker)
{
    auto *row = new QWidget;
    row->setFixedHeight(61);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(8);
    if (title) {
        *title = label(QString(), DesignSystem::CraftelFont::system(12, QFont::DemiBold), CraftelColor::mutedText);
        (*title)->setContentsMargins(6, 0, 0, 0);
        layout->addWidget(*title);
        layout->addWidget(new QelBarSeparator);
    }
    *picker = qelSegI({QStringLiteral("folder"), QStringLiteral("notes")}, {QStringLiteral("Files"), QStringLiteral("Raw")},
                      m_state.patchView(), [this](int index) { m_state.setPatchView(index); });
    // Each page has its own picker for the same setting, so refresh() needs them together to move
    // the hidden ones along with the one that was clicked.
    m_pickers.append(*picker);
    layout->addWidget(*picker);
    layout->addStretch(1);
    layout->addWidget(new QelDevOpsBarIcons);
    return column({row, new QelRule(CraftelColor::hairline)}, 0);
}

QWidget *QelPatchToolView::makeEmptyPage()
{
    auto *card = new QelPaneCard;
    QelSegmented *picker = nullptr;
    auto *empty = new QelEmptyState(QStringLiteral("git"), QStringLiteral("Paste a patch"),
                                    QStringLiteral("The output of git diff, git format-patch or diff -u."));
    card->setContent(column({makeToolbar(nullptr, &picker), empty}));
    return card;
}

QWidget *QelPatchToolView::makeFilesPage()
{
    auto *card = new QelPaneCard;
    QelSegmented *picker = nullptr;
    QWidget *toolbar = makeToolbar(&m_filesTitle, &picker);

    // A click stores the index and nothing else. The highlight moves when patchFileChanged runs
    // refresh(), and showFile() hands the list its new selection.
    m_fileList = new QelPatchFileList([this](int index) { m_state.setPatchFile(index); });
    m_fileList->setFixedWidth(220);
    auto *listColumn = new QWidget;
    auto *listRow = new QHBoxLayout(listColumn);
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->setSpacing(0);
    listRow->addWidget(m_fileList);
    auto *edge = new QelRule(CraftelColor::hairline);
    edge->setFixedWidth(1);
    // With a fixed width of 1 and an expanding height the rule stands as a vertical edge between
    // the list and the diff.
    edge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    listRow->addWidget(edge);

    auto *diffCard = new QelPaneCard;
    diffCard->setObjectName(QStringLiteral("gitPatch.diff"));
    auto *leading = new QWidget;
    auto *leadingRow = new QHBoxLayout(leading);
    leadingRow->setContentsMargins(6, 0, 0, 0);
    leadingRow->setSpacing(8);
    m_diffPath = label(QString(), DesignSystem::CraftelFont::monospaced(12.5), CraftelColor::primaryText);
    // An explicit minimum replaces the label's own, which is the width of its text, so a long path
    // can't force the card wider.
    m_diffPath->setMinimumWidth(40);
    leadingRow->addWidget(m_diffPath, 1);
    m_diffBadge = label(QString(), DesignSystem::CraftelFont::monospaced(11, QFont::DemiBold), CraftelColor::tertiaryText);
    m_diffBadge->setFixedHeight(18);
    m_diffBadge->setContentsMargins(6, 0, 6, 0);
    // setStyleSheet replaces the whole sheet, so the background is appended to what label() set;
    // without that the text colour would be lost.
    m_diffBadge->setStyleSheet(m_diffBadge->styleSheet()
                               + QStringLiteral("background: %1; border-radius: 4px;")
                                     .arg(QColor(DesignSystem::craftelOverlay(0.06f, 0.10f)).name(QColor::HexArgb)));
    leadingRow->addWidget(m_diffBadge);
    auto *header = new QelCardHeader(QString(), 9, nullptr, leading);
    diffCard->setHeader(header);
    // Holds one page for each way a file can turn out: binary, without hunks, or with rows to
    // show. showFile() picks among them.
    m_diff = new QStackedWidget;
    m_binary = new QelEmptyState(QStringLiteral("git"), QStringLiteral("Binary file"),
                                 QStringLiteral("Binary changes aren\u2019t shown."), {}, false, new QWidget);
    m_noContent = new QelEmptyState(QStringLiteral("git"), QStringLiteral("No content change"),
                                    QStringLiteral("Only the file\u2019s name or mode changes, or it is added or deleted empty."),
                                    {}, false, new QWidget);
    m_diffView = new QelPatchDiffView;
    m_diff->addWidget(m_binary);
    m_diff->addWidget(m_noContent);
    m_diff->addWidget(m_diffView);
    diffCard->setContent(m_diff);

    auto *body = new QWidget;
    auto *bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(0);
    bodyRow->addWidget(listColumn);
    bodyRow->addWidget(diffCard, 1);
    card->setContent(column({toolbar, body}));
    return card;
}

void QelPatchToolView::makeRawCards()
{
    makeDraftInput(QStringLiteral("Patch"), QStringLiteral("Paste a unified diff\u2026"),
                   [](const QString &text) { return devOpsHighlights(text, {}, tintDiffLines); });

    QelSegmented *picker = qelSegI({QStringLiteral("folder"), QStringLiteral("notes")},
                                   {QStringLiteral("Files"), QStringLiteral("Raw")}, m_state.patchView(),
                                   [this](int index) { m_state.setPatchView(index); });
    m_pickers.append(picker);
    // The placeholder and the report are built once and stay in the stack; a failure page is made
    // by showSummary() when a problem comes up.
    m_summary = new QStackedWidget;
    m_summaryEmpty = new QelEmptyState(QStringLiteral("git"), QStringLiteral("Paste a patch"),
                                       QStringLiteral("The output of git diff, git format-patch or diff -u."));
    m_summary->addWidget(m_summaryEmpty);

    auto *report = new QelDevOpsColumn(10);
    m_totals = new QelKVList({}, 110, false);
    report->addWidget(m_totals);
    auto *apply = new QWidget;
    auto *applyColumn = new QVBoxLayout(apply);
    applyColumn->setContentsMargins(0, 6, 0, 0);
    applyColumn->setSpacing(6);
    applyColumn->addWidget(new QelDevOpsSection(QStringLiteral("Apply")));
    applyColumn->addWidget(label(QStringLiteral("Command"), DesignSystem::CraftelFont::system(11.5), CraftelColor::mutedText));
    auto *command = label(QStringLiteral("git apply <file>.patch"), DesignSystem::CraftelFont::monospaced(12.5),
                          CraftelColor::primaryText);
    // Plain text keeps the label from examining the angle brackets in the command as possible rich
    // text; they have to appear as typed.
    command->setTextFormat(Qt::PlainText);
    command->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QelDevOpsBox *box = devOpsBox(command, DesignSystem::craftelDynamic(0x0A7AFF, 0x0A84FF, 0.06f, 0.06f));
    box->setObjectName(QStringLiteral("gitPatch.command"));
    applyColumn->addWidget(box);
    report->addWidget(apply);
    m_summary->addWidget(m_summaryReport = report);
    makeReportOutput(QStringLiteral("Summary"), picker, m_summary);
}

// A blank draft hides whatever result is still held. The draft is not compared with the result's
// input here, so a result read from an older text still counts as shown; refresh() makes that
// comparison for the output. The pointer leads into m_result, so use it within the current refresh
// and don't keep it.
const QelPatchEngine::Result *QelPatchToolView::shown() const
{
    if (HostPlatform::Text::trimmedWhitespaceAndNewlines(draftText()).isEmpty() || !m_result.output())
        return nullptr;
    return &*m_result.output();
}

// Refreshing at once, without waiting for the new reading, lets a cleared draft drop its old
// report immediately, because shown() returns null for blank text.
void QelPatchToolView::draftChanged()
{
    showDraft();
    m_task->restart();
    refresh();
}

// Works from the current state alone and takes no hint of what changed, so it can be called from
// any signal, in any order. At most one of report and problem is set; both are null for a blank
// draft or before there is a result.
void QelPatchToolView::refresh()
{
    const int view = m_state.patchView();
    for (QelSegmented *picker : std::as_const(m_pickers))
        picker->setSelected({view});
    const QelPatchEngine::Result *result = shown();
    const Report *report = result ? std::get_if<Report>(result) : nullptr;
    const QelDevOpsProblem *problem = result ? std::get_if<QelDevOpsProblem>(result) : nullptr;

    if (report) {
        status()->setStatus(QStringLiteral("Valid patch"), CraftelColor::success,
                            {pluralCount(report->files.size(), QStringLiteral("file")),
                             QStringLiteral("+%1 \u2212%2").arg(report->added()).arg(report->removed())});
    } else if (problem) {
        status()->setStatus(problem->status, CraftelColor::danger,
                            problem->line ? QStringList{QStringLiteral("Line %1").arg(*problem->line)} : QStringList{});
    } else {
        status()->setStatus(QString(), CraftelColor::tertiaryText);
    }

    const bool blank = HostPlatform::Text::trimmedWhitespaceAndNewlines(draftText()).isEmpty();
    // The chosen view is not always the one on screen. Files with a report shows the files page;
    // Files with a problem, or with text not yet read, falls back to the raw cards, which a null
    // page content stands for; Files with a blank draft shows the placeholder. Raw gives the cards
    // in every case, blank draft included.
    if (report && view == filesView) {
        setPageContent(m_files);
        showFile(*report);
    } else if (!blank || view != filesView) {
        setPageContent(nullptr);
    } else {
        setPageContent(m_empty);
        reportsPaneText(m_empty, QString());
    }
    // Updated in either view, so the cards are already current when the user switches to Raw.
    showSummary(result);
    tintEditor(result);
    // Copy Output and Save Output give the whole patch in either view, so that git apply and
    // git am take every file of it; the Summary card's own Copy gives the summary. Save Output
    // waits while the result is of an older text.
    const bool settled = blank || m_result.input() == draftText();
    // Taken from the text the report was read from and not from the draft, which may have moved on
    // since, so the output agrees with the report on screen.
    const QString patch = report ? QelPatchEngine::outputText(m_result.input().value_or(QString())) : QString();
    if (view == filesView)
        reportShown(patch, settled);
    else
        reportOutput(patch, settled);
}

// Runs only from refresh(), with the files page chosen and a report at hand.
void QelPatchToolView::showFile(const Report &report)
{
    const int index = m_state.patchFile();
    m_filesTitle->setText(pluralCount(report.files.size(), QStringLiteral("file")) + QStringLiteral(" changed"));
    // The stored index can outlast the patch it was chosen in: index 5 with two files selects 1.
    // The state itself is left as it is. selectedFile() clamps in the same way, so the highlighted
    // row and the diff agree on the file.
    const int selected = int(std::clamp<qsizetype>(index, 0, report.files.size() - 1));
    m_fileList->setFiles(report.files, selected);
    const QelPatchEngine::File &file = selectedFile(report, index);
    m_diffPath->setToolTip(file.path);
    // The label's width is what the last layout gave it, which may be very little before the page
    // is first shown, so at least 240 is assumed. The tooltip carries the uncut path.
    m_diffPath->setText(m_diffPath->fontMetrics().elidedText(file.path, Qt::ElideMiddle, std::max(m_diffPath->width(), 240)));
    const QString change = QelPatchEngine::changeText(file);
    // Three added lines and one removed give +3 −1, followed by a dot and the change text if there
    // is one.
    m_diffBadge->setText(QStringLiteral("+%1 \u2212%2").arg(file.added).arg(file.removed)
                         + (change.isEmpty() ? QString() : QStringLiteral(" \u00b7 ") + change));
    reportsPaneText(m_files, QelPatchEngine::outputText(m_result.input().value_or(QString())));
    // The file's Copy is its own patch, headers included, which git apply takes alone; also for a
    // file whose change shows no lines.
    if (file.binary && file.hunks.isEmpty()) {
        // A binary file that does come with hunks is shown as rows like any other; the placeholder
        // is for one with nothing to list.
        m_diff->setCurrentWidget(m_binary);
    } else if (file.hunks.isEmpty()) {
        m_diff->setCurrentWidget(m_noContent);
    } else {
        m_diffView->setFile(file);
        m_diff->setCurrentWidget(m_diffView);
    }
    // Reported for the stack and not for its current page, so the text is the same whichever of
    // the three is showing.
    reportsPaneText(m_diff, QelPatchEngine::patchText(file));
}

void QelPatchToolView::showSummary(const QelPatchEngine::Result *result)
{
    if (!result) {
        m_summary->setCurrentWidget(m_summaryEmpty);
        reportsPaneText(m_summary, QString());
        return;
    }
    if (const auto *problem = std::get_if<QelDevOpsProblem>(result)) {
        // At most one failure page exists. Deleting a widget takes it out of the stack, so the old
        // one goes before the new one is added; on the first problem the pointer is still null and
        // the delete does nothing.
        delete m_summaryFailure;
        m_summaryFailure = QelEmptyState::failure(problem->title, problem->detail);
        m_summary->addWidget(m_summaryFailure);
        m_summary->setCurrentWidget(m_summaryFailure);
        reportsPaneText(m_summary, QString());
        return;
    }
    // The null and problem cases have returned above, so a Report is left; std::get would throw on
    // anything else.
    const Report &report = std::get<Report>(*result);
    QList<QelKV> rows;
    // A patch without commit details starts its list at the file count.
    if (report.commit)
        rows << QelKV::row(QStringLiteral("Author"), report.commit->author)
             << QelKV::row(QStringLiteral("Subject"), report.commit->subject);
    rows << QelKV::row(QStringLiteral("Files"), QString::number(report.files.size()), true)
         << QelKV::row(QStringLiteral("Added"), QStringLiteral("+%1 lines").arg(report.added()), true,
                       CraftelColor::successText)
         << QelKV::row(QStringLiteral("Removed"), QStringLiteral("\u2212%1 lines").arg(report.removed()), true,
                       CraftelColor::dangerText)
         << QelKV::row(QStringLiteral("Hunks"), QString::number(report.hunkCount()), true);
    m_totals->setItems(rows);
    m_summary->setCurrentWidget(m_summaryReport);
    reportsPaneText(m_summary, QelPatchEngine::summaryText(report));
}

// Rebuilds the tints from the raw text and not from the report, so lines are coloured even when
// the patch can't be read or has not been read yet.
void QelPatchToolView::tintEditor(const QelPatchEngine::Result *result)
{
    const QString &text = shownInput();
    QelLineTints tints;
    // Line tints of a huge paste would cost more than they show; its colouring stops there too.
    if (text.size() <= devOpsColouredLength) {
        int number = 0; // tints count lines from 0
        // Tokenizing keeps empty parts, so each blank line still takes a number and the tints
        // don't slip: in three lines of which the second is blank, the third is number 2.
        for (QStringView line : QStringView(text).tokenize(u'\n')) {
            // File headers start with the same signs as changed lines. The trailing space in the
            // test tells them apart, so a line of just three plus signs still counts as added.
            if (line.startsWith(u'+') && !line.startsWith(u"+++ "))
                tints.insert(number, QelLineTint::add);
            else if (line.startsWith(u'-') && !line.startsWith(u"--- "))
                tints.insert(number, QelLineTint::deleted);
            ++number;
        }
    }
    const QelDevOpsProblem *problem = result ? std::get_if<QelDevOpsProblem>(result) : nullptr;
    if (problem && problem->line)
        tints.insert(*problem->line - 1, QelLineTint::error);
    applyLineTints(tints, *editor()->textView());
    showInlineError(problem ? problem->inlineFact : std::nullopt);
}

} // namespace DesktopWorkspace
