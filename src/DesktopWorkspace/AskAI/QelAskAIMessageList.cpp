/*
 * Shows the chat's messages as a scrolling column of rows and keeps it in step with the chat.
 * messagesChanged leads to syncMessages(), which reuses, creates, reorders and deletes rows by id;
 * busyChanged leads to syncBusy(), which shows or hides the busy row and runs the stall timer.
 * Both end up in refreshReadiness(), which sets the rows' buttons, and both may ask
 * scrollToBottom() for a deferred jump to the end. The rows' buttons call back into the chat with
 * their message's id, so a click comes back here as one of those signals.
 */
#include "DesktopWorkspace/AskAI/QelAskAIMessageList.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/FlatScrollBar.h"
#include "DesignSystem/LibraryIconView.h"
#include "DesktopWorkspace/AskAI/QelAskAIBox.h"
#include "DesktopWorkspace/AskAI/QelAskAIReply.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEndFollower.h"
#include "ScreenKit/QelStallHint.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelThinkingDots.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelDynamicColor;
using DesignSystem::CraftelFont;

constexpr int busyRowHeight = 28;
constexpr int busyRowPadding = 16; // the column's side padding, and the gap around the row

QLabel *selectableText(const QString &text, const QFont &font, const CraftelDynamicColor &color, QWidget *parent)
{
    QLabel *label = qelTextLabel(text, font, color, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

QPushButton *linkButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(CraftelFont::system(11.5, QFont::DemiBold));
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; }"));
    qelSetTextColor(button, CraftelColor::accentInk);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(CraftelColor::accentInk));
    button->setPalette(palette);
    return button;
}

DesignSystem::LibraryIconView *askAIIcon(QWidget *parent)
{
    auto *view = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(QStringLiteral("ask-ai"), 18, Qel::accentValue, 1),
                                                   parent);
    view->setForeground(CraftelColor::primaryText);
    return view;
}

} // namespace

QelAskAIMessageRow::QelAskAIMessageRow(const QelAskAIChatMessage &message, QelAskAIChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
    , m_chat(chat)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A growing answer lengthens its row and the column: only what it adds is painted anew.
    setAttribute(Qt::WA_StaticContents);
    build();
}

void QelAskAIMessageRow::build()
{
    // A widget accepts no second layout while it has one, so the old layout must go before the
    // role's branch installs its own.
    delete layout();
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // These pointed at the children just deleted. A role that lacks a part leaves its pointer
    // null, which setContinueEnabled() and the accessors rely on.
    m_content = nullptr;
    m_limitRow = nullptr;
    m_continue = nullptr;
    m_incompleteRow = nullptr;
    m_incompleteText = nullptr;
    m_tryAgain = nullptr;
    using Role = QelAskAIChatMessage::Role;
    switch (m_message.role) {
    case Role::user: {
        setObjectName(QStringLiteral("askAI.message.user"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        // The spacer takes at least 40 pixels on the left, which pushes the bubble to the right
        // and keeps a long question from filling the full width.
        row->addSpacerItem(new QSpacerItem(40, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
        auto *bubble = new QelAskAIBox(CraftelColor::subtleFill, 14, this, 4);
        auto *inner = new QVBoxLayout(bubble);
        inner->setContentsMargins(12, 8, 12, 8);
        inner->addWidget(selectableText(m_message.text, CraftelFont::system(13), CraftelColor::primaryText, bubble));
        row->addWidget(bubble);
        m_content = bubble;
        break;
    }
    case Role::error: {
        setObjectName(QStringLiteral("askAI.message.error"));
        auto *row = new QVBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        auto *box = new QelAskAIBox(CraftelColor::dangerFill, 8, this);
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(14, 12, 14, 12);
        inner->addWidget(selectableText(m_message.text, CraftelFont::system(12.5), CraftelColor::dangerText, box));
        // The chat is asked while the row is being built; setMessage() with an equal message does
        // not ask again.
        if (m_chat.canTryAgain(m_message.id))
            inner->addWidget(makeTryAgain(box), 0, Qt::AlignLeft);
        row->addWidget(box);
        m_content = box;
        break;
    }
    case Role::assistant: {
        setObjectName(QStringLiteral("askAI.message.assistant"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        // A direct reply wins over an analysis, and plain text is the last choice. setMessage()
        // depends on this order: without the first two, m_content is a QelAskAIReply.
        if (m_message.directReply) {
            auto *direct = new QWidget(this);
            auto *stack = new QVBoxLayout(direct);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(8);
            QLabel *note = qelTextLabel(m_message.directReply->note, CraftelFont::system(13), CraftelColor::primaryText, direct);
            note->setObjectName(QStringLiteral("askAI.directNote"));
            note->setWordWrap(true);
            stack->addWidget(note);
            stack->addWidget(new QelAskAICodeCard(m_message.directReply->artifact.code,
                                                  m_message.directReply->artifact.language, direct));
            m_content = direct;
        } else if (m_message.analysis) {
            m_content = new QelAIResultPanel(*m_message.analysis, this);
        } else {
            m_content = new QelAskAIReply(m_message.text, this);
        }
        column->addWidget(m_content);
        // This row and the incomplete row are built for every assistant message and merely hidden
        // when not needed, so a streaming answer can reveal them without a rebuild.
        m_limitRow = new QWidget(this);
        auto *limit = new QHBoxLayout(m_limitRow);
        limit->setContentsMargins(0, 0, 0, 0);
        limit->setSpacing(8);
        limit->addWidget(qelTextLabel(QStringLiteral("Response limit reached."), CraftelFont::caption(),
                                      CraftelColor::tertiaryText, m_limitRow));
        QPushButton *button = linkButton(QStringLiteral("Continue"), m_limitRow);
        button->setObjectName(QStringLiteral("askAI.continue"));
        // The id is read from m_message at the click, not captured when the button is made.
        connect(button, &QPushButton::clicked, this, [this] { m_chat.continueAnswer(m_message.id); });
        m_continue = button;
        limit->addWidget(button);
        limit->addStretch(1);
        column->addWidget(m_limitRow);
        m_limitRow->setVisible(m_message.reachedLimit);

        m_incompleteRow = new QWidget(this);
        m_incompleteRow->setObjectName(QStringLiteral("askAI.incomplete"));
        auto *incomplete = new QHBoxLayout(m_incompleteRow);
        incomplete->setContentsMargins(0, 0, 0, 0);
        incomplete->setSpacing(8);
        m_incompleteText = qelTextLabel(m_message.incomplete.value_or(QString()), CraftelFont::caption(),
                                        CraftelColor::dangerText, m_incompleteRow);
        m_incompleteText->setWordWrap(true);
        incomplete->addWidget(m_incompleteText, 1);
        incomplete->addWidget(makeTryAgain(m_incompleteRow), 0, Qt::AlignTop);
        column->addWidget(m_incompleteRow);
        m_incompleteRow->setVisible(m_message.incomplete.has_value());
        break;
    }
    }
}

QPushButton *QelAskAIMessageRow::makeTryAgain(QWidget *parent)
{
    QPushButton *retry = linkButton(QStringLiteral("Try again"), parent);
    retry->setObjectName(QStringLiteral("askAI.tryAgain"));
    connect(retry, &QPushButton::clicked, this, [this] { m_chat.tryAgain(m_message.id); });
    // Remembered so that setContinueEnabled() can reach the button. A build makes at most one, in
    // either the error or the assistant branch.
    m_tryAgain = retry;
    return retry;
}

void QelAskAIMessageRow::setMessage(const QelAskAIChatMessage &message)
{
    // syncMessages() passes every surviving message through here on each change, so an unchanged
    // row costs one comparison and keeps its widgets, along with any text selected in them.
    if (message == m_message)
        return;
    // Both the old and the new message must be plain assistant text. The old one decides what type
    // m_content has, the new one whether that widget can show it; without both checks the cast
    // below could hit another widget type.
    const bool streamed = message.role == QelAskAIChatMessage::Role::assistant && message.role == m_message.role
        && !message.directReply && !m_message.directReply && !message.analysis && !m_message.analysis;
    m_message = message;
    // Any other change replaces the row's children. Their new buttons start enabled until the list
    // calls setContinueEnabled(), which syncMessages() does after its loop.
    if (!streamed)
        return build();
    // From here on the existing widgets are updated in place. The limit and incomplete rows can
    // also disappear again, for example when a continued answer no longer carries the mark.
    static_cast<QelAskAIReply *>(m_content)->setText(message.text);
    m_limitRow->setVisible(message.reachedLimit);
    m_incompleteText->setText(message.incomplete.value_or(QString()));
    m_incompleteRow->setVisible(message.incomplete.has_value());
}

void QelAskAIMessageRow::setContinueEnabled(bool enabled)
{
    if (m_continue)
        m_continue->setEnabled(enabled);
    if (m_tryAgain)
        m_tryAgain->setEnabled(enabled);
}

// m_column has no parent until setWidget() takes ownership of it. It must be declared before
// m_layout, whose initializer uses it. If the chat is not busy, isReady is called before this
// constructor returns, so it must not be empty and must work by then.
QelAskAIMessageList::QelAskAIMessageList(QelAskAIChat &chat, std::function<bool()> isReady, QWidget *parent)
    : QScrollArea(parent)
    , m_chat(chat)
    , m_isReady(std::move(isReady))
    , m_column(new QWidget)
    , m_layout(new QVBoxLayout(m_column))
{
    setObjectName(QStringLiteral("askAI.messages"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A streaming answer moves the bar on every update: the flat bar paints without blending.
    setVerticalScrollBar(new DesignSystem::FlatScrollBar(Qt::Vertical));
    // As wide as the panel, whatever an unbreakable line of an answer would ask for.
    m_column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_column->setAttribute(Qt::WA_StaticContents);
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(14);

    m_empty = new QWidget(m_column);
    m_empty->setObjectName(QStringLiteral("askAI.empty"));
    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 8, 0, 0);
    empty->setSpacing(4);
    m_emptyTitle = qelTextLabel({}, CraftelFont::system(15, QFont::DemiBold), CraftelColor::primaryText, m_empty);
    m_emptyTitle->setWordWrap(true);
    empty->addWidget(m_emptyTitle);
    QLabel *subtitle = qelTextLabel(QStringLiteral("Answers come from the model selected in AI settings."),
                                    CraftelFont::caption(), CraftelColor::tertiaryText, m_empty);
    subtitle->setWordWrap(true);
    empty->addWidget(subtitle);
    // The note sits inside the empty state, so it can be seen only while that is shown, whatever
    // its own visibility says.
    m_clearedNote = qelTextLabel(QelAskAIChat::clearedForNewInputText(), CraftelFont::caption(),
                                 CraftelColor::secondaryText, m_empty);
    m_clearedNote->setObjectName(QStringLiteral("askAI.clearedForNewInput"));
    m_clearedNote->setWordWrap(true);
    m_clearedNote->setVisible(m_chat.wasClearedForNewInput());
    empty->addSpacing(6);
    empty->addWidget(m_clearedNote);
    connect(&m_chat, &QelAskAIChat::clearedForNewInputChanged, m_clearedNote,
            [this] { m_clearedNote->setVisible(m_chat.wasClearedForNewInput()); });
    m_layout->addWidget(m_empty);

    // Under the viewport, not in the column: Stop stays where it is while the answer grows.
    m_busy = new QWidget(this);
    m_busy->setObjectName(QStringLiteral("askAI.busy"));
    m_busy->setFixedHeight(busyRowHeight);
    auto *busy = new QHBoxLayout(m_busy);
    busy->setContentsMargins(0, 0, 0, 0);
    busy->setSpacing(10);
    busy->addWidget(askAIIcon(m_busy));
    busy->addWidget(new QelThinkingDots(m_busy));
    m_thinking = qelTextLabel(QStringLiteral("Thinking"), CraftelFont::system(12.5), Qel::mutedText, m_busy);
    busy->addWidget(m_thinking);
    // Runs once per wait. syncMessages() and syncBusy() restart it, so the hint appears only after
    // a full wait without a change from the chat.
    m_stall = new QTimer(this);
    m_stall->setSingleShot(true);
    connect(m_stall, &QTimer::timeout, this, [this] { m_thinking->setText(stallHint()); });
    busy->addStretch(1);
    QPushButton *stop = linkButton(QStringLiteral("Stop"), m_busy);
    connect(stop, &QPushButton::clicked, &m_chat, &QelAskAIChat::stop);
    busy->addWidget(stop);

    // The anchor and the stretch stay behind the rows, because rows are inserted from index 1 on.
    // The stretch takes up spare height, so a short conversation stays at the top.
    m_anchor = new QWidget(m_column);
    m_anchor->setObjectName(QStringLiteral("askAI.bottom"));
    m_anchor->setFixedHeight(1);
    m_layout->addWidget(m_anchor);
    m_layout->addStretch(1);
    setWidget(m_column);
    // The panel's surface shows through (setWidget turns the column's own fill on).
    viewport()->setAutoFillBackground(false);
    m_column->setAutoFillBackground(false);

    // Created after the flat bar is installed, because setVerticalScrollBar() deletes the bar it
    // replaces and the follower would hold the old one.
    m_follower = new QelEndFollower(verticalScrollBar());
    connect(&m_chat, &QelAskAIChat::messagesChanged, this, &QelAskAIMessageList::syncMessages);
    connect(&m_chat, &QelAskAIChat::busyChanged, this, &QelAskAIMessageList::syncBusy);
    m_count = -1; // the first sync shows what is there without scrolling
    // Taken from the chat beforehand, so the first syncBusy() sees no transition and does not
    // scroll either.
    m_wasBusy = m_chat.isBusy();
    syncMessages();
    syncBusy();
}

QString QelAskAIMessageList::homeContextName()
{
    return QStringLiteral("Paste anything");
}

QString QelAskAIMessageList::stallHint()
{
    return QelStallHint::text(QStringLiteral("Stop"));
}

QString QelAskAIMessageList::emptyTitle(bool hasInput, const QString &contextName)
{
    // Tested before the name, so Home without an input gets the general question too.
    if (!hasInput)
        return QStringLiteral("Ask a developer question");
    // Home's name is a page's, not a kind of input.
    if (contextName == homeContextName())
        return QStringLiteral("Ask about what you pasted");
    return QStringLiteral("Ask about your ") + contextName + QStringLiteral(" input");
}

void QelAskAIMessageList::setSubject(bool hasInput, const QString &contextName)
{
    m_emptyTitle->setText(emptyTitle(hasInput, contextName));
}

void QelAskAIMessageList::refreshReadiness()
{
    // A busy chat settles the answer without calling m_isReady.
    const bool enabled = !m_chat.isBusy() && m_isReady();
    for (QelAskAIMessageRow *row : std::as_const(m_rows))
        row->setContinueEnabled(enabled);
}

void QelAskAIMessageList::syncMessages()
{
    // Every change of the conversation is word from the model: the busy row says "Thinking" again.
    if (m_chat.isBusy()) {
        // The timer starts over with the word, so an answer that keeps arriving never reaches the
        // stall hint.
        m_thinking->setText(QStringLiteral("Thinking"));
        m_stall->start(QelStallHint::milliseconds);
    }
    const QList<QelAskAIChatMessage> &messages = m_chat.messages();
    QHash<QUuid, QelAskAIMessageRow *> rows;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const QelAskAIChatMessage &message = messages[i];
        // Taking a row out of the old hash marks it as still in use; what remains after the loop
        // belongs to messages that are gone. Going from A, B, C to A, C, D takes A and C, creates
        // D and leaves B to be deleted. The ids must be unique, as the hash holds one row for
        // each.
        QelAskAIMessageRow *row = m_rows.take(message.id);
        if (row) {
            row->setMessage(message);
        } else {
            row = new QelAskAIMessageRow(message, m_chat, m_column);
        }
        rows.insert(message.id, row);
        // After the empty state, in message order.
        if (m_layout->indexOf(row) != i + 1) {
            // Index 0 is the empty state, so message i belongs at i + 1. A new row has index -1
            // and is inserted. In the example C stands at 3 but belongs at 2, so it moves ahead of
            // B.
            m_layout->removeWidget(row);
            m_layout->insertWidget(int(i + 1), row);
        }
    }
    // Must run before the new hash is moved in, or the leftover rows would stay in the column with
    // nothing pointing to them.
    qDeleteAll(m_rows);
    m_rows = std::move(rows);
    m_empty->setVisible(messages.isEmpty() && !m_chat.isBusy());
    // Comes after the rows are in m_rows, so newly built buttons get the current state as well.
    refreshReadiness();
    // A negative count marks the constructor's call. Later, going from 2 to 3 messages scrolls,
    // while a longer text in the third does not: that is left to the follower, which respects a
    // user who has scrolled up.
    const bool first = m_count < 0;
    const qsizetype count = messages.size();
    if (!first && count != m_count)
        scrollToBottom();
    m_count = count;
}

bool QelAskAIMessageList::followsTheEnd() const
{
    return m_follower->follows();
}

void QelAskAIMessageList::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The busy row is in no layout, so it has to be moved by hand whenever the size changes.
    placeBusyRow();
}

void QelAskAIMessageList::placeBusyRow()
{
    // isVisibleTo() is already true for a shown row whose window is not open yet, where
    // isVisible() would be false and no space would be kept. The band is 28 + 16 / 2 = 36 pixels.
    const int band = m_busy->isVisibleTo(this) ? busyRowHeight + busyRowPadding / 2 : 0;
    // The margin shortens the viewport, so the conversation ends above the busy row rather than
    // running behind it.
    setViewportMargins(0, 0, 0, band);
    // In a list 400 wide and 600 high the row starts at x 16, y 564 and is 368 wide, leaving 8
    // pixels beneath it. The lower bound of 0 covers a list narrower than its two paddings.
    m_busy->setGeometry(busyRowPadding, height() - band, std::max(0, width() - 2 * busyRowPadding), busyRowHeight);
}

void QelAskAIMessageList::syncBusy()
{
    const bool busy = m_chat.isBusy();
    // Must come before placeBusyRow(), which reads this visibility to choose the band.
    m_busy->setVisible(busy);
    m_thinking->setText(QStringLiteral("Thinking"));
    if (busy)
        m_stall->start(QelStallHint::milliseconds);
    else
        m_stall->stop();
    // Also needed when the chat becomes idle, to give the band back to the conversation.
    placeBusyRow();
    m_empty->setVisible(m_chat.messages().isEmpty() && !busy);
    refreshReadiness();
    // A repeated signal with the same state leaves the scroll position alone.
    if (busy != m_wasBusy)
        scrollToBottom();
    m_wasBusy = busy;
}

void QelAskAIMessageList::scrollToBottom()
{
    // Counts requests, not finished scrolls: it rises at once, while scrolledToBottom() follows
    // from the event loop. The timer is bound to this object, so a list destroyed in between gets
    // no call.
    ++m_scrollRequests;
    // Once the layout has taken the change in.
    QTimer::singleShot(0, this, [this] {
        // The column's new height reaches the scroll bar through posted layout requests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Runs after the layout requests are delivered; before that the bar's maximum would still
        // be the old one and the jump would stop short of the new content.
        m_follower->follow();
        Q_EMIT scrolledToBottom();
    });
}

} // namespace DesktopWorkspace
