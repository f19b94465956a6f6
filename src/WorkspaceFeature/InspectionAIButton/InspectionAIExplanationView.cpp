/*
 * Shows one AI request from its first wait to a finished, failed or stopped answer. run() hands
 * the provider two callbacks and a completion handler; they write the response, issue, mark and
 * progress members and then call refresh(), which derives the visible widgets from those members.
 * refresh() calls showSections(), which splits the response and reuses the section widgets already
 * there. The attempt number and the cancellation token together decide whether a late result may
 * still change the panel. Embedded, a growing panel also scrolls the areas around it.
 */
#include "WorkspaceFeature/InspectionAIButton/InspectionAIExplanationView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/FlatScrollBar.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryLabel.h"
#include "DesignSystem/ProgressSpinner.h"
#include "Engines/AI/QelPartialAnswer.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEndFollower.h"
#include "ScreenKit/QelStallHint.h"
#include "WorkspaceFeature/AIMarkdownView/AIMarkdownView.h"
#include "Engines/AI/Paste/AppleInspectionAIProvider.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"
#include "HostPlatform/WhenFinished.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

namespace {

const QString preparing = u"Preparing explanation…"_s;
// Shared by stop() and by the completion handler in run(), so a partial answer carries the same
// line whichever of them marks it.
const QString stopped = u"This answer was stopped before its end."_s;

// Innermost first.
QList<QAbstractScrollArea *> enclosingScrollAreas(QWidget *widget)
{
    QList<QAbstractScrollArea *> areas;
    // The walk starts above the widget, so the panel's own answer scroll area is not among the
    // results.
    for (QWidget *above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(above))
            areas.append(area);
    }
    return areas;
}

// The suggested code of an answer: verbatim, unwrapped, scrolling sideways on a rounded wash.
class SuggestedCodeBox : public QScrollArea
{
public:
    // The label has no parent at first and belongs to the scroll area from setWidget() on. Plain
    // text is set explicitly because QLabel otherwise guesses the format and could render code
    // that contains tags as rich text.
    explicit SuggestedCodeBox(QWidget *parent) : QScrollArea(parent), m_label(new QLabel)
    {
        setObjectName(u"inspect.explain.code"_s);
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Always on, so the bar height that setCode() adds is really taken up and the box does not
        // change height when a long line arrives.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        viewport()->setAutoFillBackground(false);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setFont(CraftelFont::monospaced(11));
        m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_label->setContentsMargins(10, 10, 10, 10);
        m_label->setAutoFillBackground(false);
        paintTextWith(m_label, CraftelColor::primaryText);
        setWidget(m_label);
    }
    void setCode(const QString &code)
    {
        m_label->setText(code);
        // With the vertical bar off, lines beyond the height could not be reached, so the box is
        // as tall as its text plus the bar: a label of 50 and a bar of 12 give 62.
        setFixedHeight(m_label->sizeHint().height() + horizontalScrollBar()->sizeHint().height());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // A scroll area's paint events are for its viewport, so the painter must open on that and
        // not on the widget. The label is a child and is drawn over the wash afterwards.
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(viewport()->rect()), 6, 6);
        painter.fillPath(path, pasteInk.withOpacity(0.04));
        QScrollArea::paintEvent(event);
    }

private:
    QLabel *m_label;
};

// One section: its title (none for "Answer" or untitled text) over Markdown or code.
class SectionView : public QWidget
{
public:
    // The title picks the kind of body once, at construction. A section whose title changes
    // therefore needs a new view, which showSections() makes.
    SectionView(const InspectionAISection &section, QWidget *parent) : QWidget(parent), m_title(section.title)
    {
        setObjectName(u"inspect.explain.section"_s);
        setAttribute(Qt::WA_StaticContents); // paints nothing of its own
        // With Maximum the size hint is the upper limit, so spare height goes to the stretch at
        // the end of the answer column and not between sections.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        if (!section.title.isEmpty() && section.title != u"Answer") {
            auto *title = new QLabel(section.title, this);
            title->setObjectName(u"inspect.explain.sectionTitle"_s);
            title->setFont(CraftelFont::system(12, QFont::DemiBold));
            paintTextWith(title, CraftelColor::primaryText);
            column->addWidget(title);
        }
        if (section.title == u"Suggested code") {
            m_code = new SuggestedCodeBox(this);
            column->addWidget(m_code);
            auto *copy = new LibraryButton(u"Copy code"_s, u"Copy code"_s, this);
            copy->setObjectName(u"inspect.explain.copyCode"_s);
            // Reads m_content at the click, so the button copies the text as it has streamed in by
            // then, not the text the view was built with.
            connect(copy, &QAbstractButton::clicked, this,
                    [this] { DesktopWorkspace::qelClipboard(this).writeString(m_content); });
            column->addWidget(copy, 0, Qt::AlignLeft);
        } else {
            m_markdown = new AIMarkdownView(QString(), this);
            column->addWidget(m_markdown);
        }
        // Must come after the branch above, because setContent() writes to whichever body that
        // branch made.
        setContent(section.content);
    }
    QString title() const { return m_title; }
    void setContent(const QString &content)
    {
        m_content = content;
        if (m_code)
            m_code->setCode(content);
        else
            m_markdown->setText(content);
    }

private:
    QString m_title;
    QString m_content;
    // Exactly one of these two is set, and setContent() relies on it: without m_code it uses
    // m_markdown unchecked.
    SuggestedCodeBox *m_code = nullptr;
    AIMarkdownView *m_markdown = nullptr;
};

} // namespace

// Builds the widgets once and leaves their visibility to refresh(), which has to come last as it
// touches nearly all of them. No request is sent here; the first showEvent() does that, so
// setEmbedded() and setOnClose() can be called before the run. Without a provider the Apple one is
// used.
InspectionAIExplanationView::InspectionAIExplanationView(InspectionAIRequest request,
                                                         std::shared_ptr<InspectionAIProvider> provider, QWidget *parent)
    : QWidget(parent),
      m_request(std::move(request)),
      m_provider(provider ? std::move(provider) : std::make_shared<AppleInspectionAIProvider>()),
      m_progress(preparing)
{
    setObjectName(u"inspect.explain"_s);
    // These panes paint nothing of their own, so a streaming answer that makes them taller
    // repaints only what moved or is new, not everything shown.
    setAttribute(Qt::WA_StaticContents);
    // A model that brings nothing for a while is said to be silent, with the way out.
    m_silence = new QTimer(this);
    m_silence->setSingleShot(true);
    // Fires once per wait. run() and both of its callbacks start the timer again, so m_silent
    // means that neither a status nor text came for the whole interval.
    connect(m_silence, &QTimer::timeout, this, [this] {
        m_silent = true;
        refresh();
    });
    m_column = new QVBoxLayout(this);
    m_column->setSpacing(14);
    m_column->setContentsMargins(14, 14, 14, 14);

    auto *header = new QHBoxLayout;
    m_title = new LibraryLabel(headerTitle(m_request), u"sparkles"_s, this);
    m_title->setObjectName(u"inspect.explain.title"_s);
    m_title->setFont(CraftelFont::headline());
    header->addWidget(m_title);
    header->addStretch(1);
    m_regenerate = new LibraryButton(u"Regenerate"_s, u"Regenerate"_s, this);
    m_regenerate->setObjectName(u"inspect.explain.regenerate"_s);
    m_regenerate->setForeground(CraftelColor::accent);
    connect(m_regenerate, &QAbstractButton::clicked, this, &InspectionAIExplanationView::retry);
    header->addWidget(m_regenerate);
    m_close = new LibraryButton(u"Close"_s, u"xmark"_s, this);
    m_close->setObjectName(u"inspect.explain.close"_s);
    connect(m_close, &QAbstractButton::clicked, this, &InspectionAIExplanationView::close);
    header->addWidget(m_close);
    m_column->addLayout(header);

    m_waiting = new QWidget(this);
    m_waiting->setObjectName(u"inspect.explain.progress"_s);
    m_waiting->setMinimumHeight(100);
    auto *waiting = new QVBoxLayout(m_waiting);
    waiting->setAlignment(Qt::AlignCenter);
    auto *spinner = new ProgressSpinner(16, m_waiting);
    waiting->addWidget(spinner, 0, Qt::AlignHCenter);
    m_progressLabel = new QLabel(m_waiting);
    m_progressLabel->setFont(CraftelFont::caption());
    m_progressLabel->setWordWrap(true);
    m_progressLabel->setAlignment(Qt::AlignHCenter);
    paintTextWith(m_progressLabel, CraftelColor::tertiaryText);
    waiting->addWidget(m_progressLabel, 0, Qt::AlignHCenter);
    m_column->addWidget(m_waiting);

    m_issueLabel = new QLabel(this);
    m_issueLabel->setObjectName(u"inspect.explain.issue"_s);
    m_issueLabel->setWordWrap(true);
    m_issueLabel->setFont(CraftelFont::system(12));
    m_issueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    paintTextWith(m_issueLabel, CraftelColor::primaryText);
    m_column->addWidget(m_issueLabel);

    m_answer = new QWidget;
    m_answer->setObjectName(u"inspect.explain.response"_s);
    m_answer->setAttribute(Qt::WA_StaticContents);
    m_answerColumn = new QVBoxLayout(m_answer);
    m_answerColumn->setContentsMargins(0, 0, 0, 0);
    m_answerColumn->setSpacing(14);
    // This stretch stays the last item; showSections() inserts new sections just before it.
    m_answerColumn->addStretch(1);
    // Created in both modes but outside the column until setEmbedded(false) swaps it in for
    // m_answer.
    m_scroll = new QScrollArea(this);
    m_scroll->setVerticalScrollBar(new DesignSystem::FlatScrollBar(Qt::Vertical));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->hide();
    m_answerFollower = new DesktopWorkspace::QelEndFollower(m_scroll->verticalScrollBar());
    m_column->addWidget(m_answer);

    m_markLabel = new QLabel(this);
    m_markLabel->setObjectName(u"inspect.explain.mark"_s);
    m_markLabel->setWordWrap(true);
    m_markLabel->setFont(CraftelFont::caption());
    paintTextWith(m_markLabel, CraftelColor::secondaryText);
    m_column->addWidget(m_markLabel);

    auto *footer = new QHBoxLayout;
    m_copy = new QPushButton(this);
    m_copy->setObjectName(u"inspect.explain.copy"_s);
    connect(m_copy, &QPushButton::clicked, this, &InspectionAIExplanationView::copyAnswer);
    footer->addWidget(m_copy);
    footer->addStretch(1);
    m_action = new QPushButton(this);
    m_action->setObjectName(u"inspect.explain.action"_s);
    // One button with two roles, told apart by m_loading just as refresh() picks its label.
    // m_onClose is looked up at the click, so an action set later still counts.
    connect(m_action, &QPushButton::clicked, this, [this] {
        if (!m_loading)
            retry();
        else if (m_onClose || !m_embedded)
            close();
        else
            stop(); // a host without a close action keeps the panel and its partial answer
    });
    footer->addWidget(m_action);
    m_column->addLayout(footer);
    refresh();
}

InspectionAIExplanationView::~InspectionAIExplanationView()
{
    // Tells the provider that the answer is no longer wanted. A callback that still arrives finds
    // its QPointer null and returns.
    m_cancellation.cancel();
}

QString InspectionAIExplanationView::headerTitle(const InspectionAIRequest &request)
{
    if (request.displayTitle)
        return *request.displayTitle;
    switch (request.action) {
    case InspectionAIAction::explain: return u"Explain"_s;
    case InspectionAIAction::rootCause: return u"Why did this fail?"_s;
    case InspectionAIAction::suggestFix: return u"Suggest a code fix"_s;
    case InspectionAIAction::writeTest: return u"Write a test that reproduces it"_s;
    case InspectionAIAction::nextChecks: return u"What should I check next?"_s;
    case InspectionAIAction::timeline: return u"Build an incident timeline"_s;
    case InspectionAIAction::summarizeErrors: return u"Summarise all errors in this log"_s;
    case InspectionAIAction::question: return u"Answer"_s;
    case InspectionAIAction::draftCode: return u"Suggested code"_s;
    }
    // Reached when the action is none of the cases above; the header then has no text.
    return {};
}

void InspectionAIExplanationView::setEmbedded(bool embedded)
{
    // The swaps below expect the other mode's widget to be in the column, so a repeated call must
    // not reach them.
    if (m_embedded == embedded)
        return;
    m_embedded = embedded;
    const int padding = embedded ? 14 : 20;
    m_column->setContentsMargins(padding, padding, padding, padding);
    if (embedded) {
        // Undoes setFixedWidth(400), which had set the minimum and the maximum width alike.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        // takeWidget() hands the answer back without deleting it; only then can it return to the
        // column in place of the scroll area.
        m_scroll->takeWidget();
        m_column->replaceWidget(m_scroll, m_answer);
        m_scroll->hide();
    } else {
        setFixedWidth(400);
        // The answer leaves the column before setWidget() makes it a child of the scroll area's
        // viewport, so that two layouts do not both place it.
        m_column->replaceWidget(m_answer, m_scroll);
        m_scroll->setWidget(m_answer);
        m_scroll->setMaximumHeight(360);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    refresh();
}

void InspectionAIExplanationView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the panel again after a hide keeps its answer; another run needs retry().
    if (!m_started) {
        m_started = true;
        run();
    }
}

// The window closing (Quick Paste hiding its panel) ends the run as Stop would: nobody waits
// for the answer, and what came stays for when the window is back.
void InspectionAIExplanationView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Tests the window, not the panel: if only the panel is hidden while its window stays visible,
    // the run goes on.
    if (m_loading && !window()->isVisible())
        stop();
}

// The answer's new text reaches the panel's height through the layout, after the partial that
// brought it: the panel growing is what is followed, from its first height on, so that Cancel
// is in view before the first words come.
void InspectionAIExplanationView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_loading)
        followTheAnswer();
}

void InspectionAIExplanationView::retry()
{
    // Raised before run() captures it. Callbacks of attempt 0 then compare 0 with 1 and drop their
    // results.
    ++m_attempt;
    run();
}

// Ends the former run, clears what it left and starts the request again with the same m_request.
// The state is reset and shown before the provider is called, so a callback finds a clean panel in
// the loading state.
void InspectionAIExplanationView::run()
{
    m_cancellation.cancel();
    // The old token is cancelled by now and would make the new run's callbacks return at once.
    m_cancellation = HostPlatform::CancellationToken();
    m_loading = true;
    m_response.clear();
    m_issue.reset();
    m_mark.reset();
    m_copied = false;
    m_progress = preparing;
    m_silent = false;
    m_silence->start(DesktopWorkspace::QelStallHint::milliseconds);
    m_readingAbove = false;
    m_answerFollower->follow();
    refresh();

    const int attempt = m_attempt;
    const HostPlatform::CancellationToken cancellation = m_cancellation;
    QPointer<InspectionAIExplanationView> self(this);
    // The order matters: self is tested first because m_attempt is read through it. The token is
    // captured by value, so the check concerns this run even after m_cancellation has been
    // replaced.
    const auto current = [self, attempt, cancellation] {
        return self && self->m_attempt == attempt && !cancellation.isCancelled();
    };
    InspectionAICallbacks callbacks{
        [self, current](const QString &status) {
            if (!current())
                return;
            self->m_progress = status;
            self->m_silent = false;
            self->m_silence->start(DesktopWorkspace::QelStallHint::milliseconds);
            self->refresh();
        },
        [self, current](const QString &partial) {
            // Also asks for m_loading, so that a partial arriving after the end cannot overwrite
            // the settled answer. The text is replaced, not appended to: partials "The" and "The
            // disk" leave "The disk".
            if (!current() || !self->m_loading)
                return;
            self->m_response = partial;
            self->m_silent = false;
            self->m_silence->start(DesktopWorkspace::QelStallHint::milliseconds);
            self->refresh();
        },
    };
    const auto answered = [this, attempt, cancellation](const InspectionAIOutcome &outcome) {
        // Cancellation is deliberately not tested here. A stopped run keeps its attempt number and
        // still has to pass through, since this handler is what sets m_loading to false.
        if (m_attempt != attempt)
            return;
        // A full answer that arrives after a stop is dropped, which leaves the partial text and
        // the mark that stop() set.
        if (outcome && !cancellation.isCancelled()) {
            QString text = *outcome;
            // The marker is taken off so that it is neither shown nor copied with the answer.
            if (text.endsWith(cutOffMarker))
                text.chop(cutOffMarker.size());
            m_response = text;
        } else if (!outcome && m_response.isEmpty()) {
            m_issue = failureSentence(outcome.error());
        } else if (!outcome) {
            // What had streamed in stays, never passed off as the whole answer.
            m_response = DesktopWorkspace::settledPartialAnswer(m_response);
            m_mark = isCancellation(outcome.error()) ? std::optional(stopped) : incompleteSentence(outcome.error());
        }
        m_loading = false;
        // Left running, the timer would set m_silent again after the run is over.
        m_silence->stop();
        m_silent = false;
        refresh();
    };
    HostPlatform::whenFinished(m_provider->answer(m_request, std::move(callbacks), cancellation), this, answered);
}

// Embedded, the panel grows inside its host's scroll areas with more below it (the log's lines
// place it at their scroll offset, inside the card's own), so it keeps its footer in view in
// each rather than their ends. A user who scrolled up in one is reading there and stays there
// until Cancel is in view again.
void InspectionAIExplanationView::followTheAnswer()
{
    // Several resizes before the queued pass share that one pass.
    if (!m_embedded || m_followQueued)
        return;
    const QList<QAbstractScrollArea *> hosts = enclosingScrollAreas(this);
    // Looked up anew each time, as the panel may have moved to another parent. The m_hosts check
    // keeps an area from being recorded twice.
    for (QAbstractScrollArea *host : hosts) {
        if (m_hosts.contains(host))
            continue;
        m_hosts.append(host);
        host->viewport()->installEventFilter(this);
        host->verticalScrollBar()->installEventFilter(this);
    }
    if (hosts.isEmpty())
        return;
    const QWidget *outer = hosts.last()->viewport();
    // Measured in the outermost viewport. With a height of 600, a button 30 tall at 580 ends at
    // 609 and is out of view; at 560 it ends at 589, and following resumes even if the user had
    // scrolled up.
    const QRect footer(m_action->mapTo(outer, QPoint(0, 0)), m_action->size());
    if (footer.top() >= 0 && footer.bottom() <= outer->height())
        m_readingAbove = false;
    if (m_readingAbove)
        return;
    m_followQueued = true;
    // Once the layout has taken the new text in; the inner areas first, as each moves the
    // footer within the next.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the early return below; otherwise no later pass could be queued.
        m_followQueued = false;
        // The run may have ended, or the user scrolled up, between queueing and now.
        if (!m_loading || m_readingAbove)
            return;
        // Delivers the pending layout requests now, so the positions read below include the new
        // text.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QAbstractScrollArea *area : enclosingScrollAreas(this)) {
            const int bottom = m_action->mapTo(area->viewport(), QPoint(0, m_action->height())).y();
            // How far the button and the margin under it reach below the viewport. A bottom edge
            // at 640 with margin 14 in a height of 600 gives 54, so a bar at 200 moves to 254.
            // Zero or less moves nothing, so this does not scroll back up.
            const int beyond = bottom + m_column->contentsMargins().bottom() - area->viewport()->height();
            if (beyond > 0)
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + beyond);
        }
    });
}

// Only observes: the event goes on to its target. A positive wheel delta, such as 120, means
// scrolling up and pauses the following, while -120 does not. A press on the vertical bar pauses
// it in either direction.
bool InspectionAIExplanationView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_loading) {
        for (const QPointer<QAbstractScrollArea> &host : std::as_const(m_hosts)) {
            // The pointer is null once a host has been destroyed; such entries stay in the list
            // and are skipped.
            if (!host || (watched != host->viewport() && watched != host->verticalScrollBar()))
                continue;
            if (event->type() == QEvent::Wheel && static_cast<QWheelEvent *>(event)->angleDelta().y() > 0)
                m_readingAbove = true;
            else if (event->type() == QEvent::MouseButtonPress && watched == host->verticalScrollBar())
                m_readingAbove = true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Leaves m_loading true; the completion handler in run() ends the loading state when the provider
// finishes. Without any text there is nothing to mark, and the waiting view stays until then.
void InspectionAIExplanationView::stop()
{
    m_cancellation.cancel();
    if (!m_response.isEmpty()) {
        m_response = DesktopWorkspace::settledPartialAnswer(m_response);
        m_mark = stopped;
    }
    refresh();
}

void InspectionAIExplanationView::close()
{
    // A run nobody sees any more ends here, so its request is closed at the server at once
    // and not when the view is next replaced.
    if (m_loading)
        m_cancellation.cancel();
    // A given action replaces the default closing and does not add to it, hence the return.
    if (m_onClose) {
        m_onClose();
        return;
    }
    if (m_embedded)
        hide();
    else
        window()->close();
}

void InspectionAIExplanationView::copyAnswer()
{
    // Copies the whole response as received, headings and Markdown source included. The "Copied"
    // label stays until run() resets m_copied.
    DesktopWorkspace::qelClipboard(this).writeString(m_response);
    m_copied = true;
    refresh();
}

// Matches sections to widgets by position. The same title keeps its widget and gets new content
// only if that changed, so a streaming answer does not rebuild sections that stand still.
void InspectionAIExplanationView::showSections()
{
    const QList<InspectionAISection> sections = inspectionAISections(m_response);
    m_answerColumn->setEnabled(false); // laid out once after the batch, not once per new section
    for (qsizetype index = 0; index < sections.size(); ++index) {
        if (index < m_sectionWidgets.size()) {
            // The list holds plain QWidget pointers because SectionView is local to this source;
            // the cast holds as this method adds nothing else to it.
            auto *view = static_cast<SectionView *>(m_sectionWidgets[index]);
            if (view->title() == sections[index].title) {
                if (m_shownSections[index] != sections[index])
                    view->setContent(sections[index].content);
                continue;
            }
            // Happens when a first line grows into a heading: "What" is an untitled section, and
            // "What happened" followed by text puts a titled one in the same place.
            auto *fresh = new SectionView(sections[index], m_answer);
            m_answerColumn->replaceWidget(view, fresh);
            fresh->show();
            view->deleteLater();
            m_sectionWidgets[index] = fresh;
        } else {
            m_sectionWidgets.append(new SectionView(sections[index], m_answer));
            // Inserts before the closing stretch: with two sections the count is 3, so the new one
            // goes to index 2.
            m_answerColumn->insertWidget(m_answerColumn->count() - 1, m_sectionWidgets.last());
            m_sectionWidgets.last()->show();
        }
    }
    // An answer can lose a section while it grows: "What" alone is one section, but "What
    // happened" is a heading without content and gives none.
    while (m_sectionWidgets.size() > sections.size()) {
        QWidget *gone = m_sectionWidgets.takeLast();
        m_answerColumn->removeWidget(gone);
        gone->deleteLater();
    }
    // Kept equal in length to m_sectionWidgets, which is what lets the loop above index both lists
    // together.
    m_shownSections = sections;
    m_answerColumn->setEnabled(true);
    // Drops the cached sizes, so that refresh() gets the height of the new sections when it asks
    // for heightForWidth().
    m_answerColumn->invalidate();
}

void InspectionAIExplanationView::refresh()
{
    // Waiting, issue and answer exclude one another, and the lines below show one of the three.
    // The first text ends the waiting even though the run is still loading.
    const bool waiting = m_loading && m_response.isEmpty();
    m_regenerate->setVisible(m_embedded && !m_loading);
    m_waiting->setVisible(waiting);
    m_progressLabel->setText(m_silent ? m_progress + u" · "_s + DesktopWorkspace::QelStallHint::text(u"Cancel"_s)
                                      : m_progress);
    m_issueLabel->setVisible(!waiting && m_issue.has_value());
    m_issueLabel->setText(m_issue.value_or(QString()));
    const bool answering = !waiting && !m_issue;
    m_markLabel->setVisible(answering && m_mark.has_value());
    m_markLabel->setText(m_mark.value_or(QString()));
    showSections();
    QWidget *answerHolder = m_embedded ? m_answer : static_cast<QWidget *>(m_scroll);
    answerHolder->setVisible(answering);
    if (!m_embedded) {
        // A scroll area sizes itself to its content only once; the answer grows, up to 360.
        const int width = 400 - 2 * m_column->contentsMargins().left() - m_scroll->verticalScrollBar()->sizeHint().width();
        m_scroll->setFixedHeight(std::min(360, m_answer->heightForWidth(width)));
    }
    m_copy->setVisible(!m_response.isEmpty());
    m_copy->setText(m_copied ? u"Copied"_s : u"Copy"_s);
    m_action->setText(m_loading ? u"Cancel"_s : u"Try again"_s);
    // Sent after every refresh, whether or not a value changed, so a listener has to compare for
    // itself.
    Q_EMIT stateChanged();
}

} // namespace WorkspaceFeature
