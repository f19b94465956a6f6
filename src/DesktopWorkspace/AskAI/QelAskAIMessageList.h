#pragma once

#include "DesktopWorkspace/AskAI/QelAskAIChat.h"

#include <QHash>
#include <QScrollArea>
#include <QUuid>

#include <functional>

class QAbstractButton;
class QLabel;
class QTimer;
class QPushButton;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelAskAIMessageRow;
class QelEndFollower;

// The conversation of the Ask AI panel: the empty state, one row per message, the busy row
// with Stop, and Continue under an answer cut at its limit. Rows are keyed by message id and
// updated in place. The list goes to the newest content when the number of messages or the
// busy state changes, and follows a growing answer for as long as the user has not scrolled
// up from its end. The busy row stands under the scrolling conversation, so Stop never moves.
class QelAskAIMessageList : public QScrollArea
{
    Q_OBJECT

public:
    QelAskAIMessageList(QelAskAIChat &chat, std::function<bool()> isReady, QWidget *parent = nullptr);

    // What the empty state names.
    void setSubject(bool hasInput, const QString &contextName);
    // The panel's readiness changed: Continue follows it.
    void refreshReadiness();

    // "Ask about your JSON input", "Ask about what you pasted" on Home, or "Ask a developer
    // question" without an input.
    static QString emptyTitle(bool hasInput, const QString &contextName);
    // The context name Home's panel is given.
    static QString homeContextName();
    // What the busy row says once the request has brought nothing for QelStallHint's wait.
    static QString stallHint();

    QWidget *emptyState() const { return m_empty; }
    // The empty state's line after a new input cleared the conversation.
    QLabel *clearedNote() const { return m_clearedNote; }
    QWidget *busyRow() const { return m_busy; }
    QelAskAIMessageRow *row(const QUuid &id) const { return m_rows.value(id); }
    int scrollRequests() const { return m_scrollRequests; }
    // Whether the list keeps the end of the conversation in view as it grows.
    bool followsTheEnd() const;

Q_SIGNALS:
    void scrolledToBottom();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncMessages();
    void syncBusy();
    void scrollToBottom();
    void placeBusyRow();

    QelAskAIChat &m_chat;
    std::function<bool()> m_isReady;
    QWidget *m_column;
    QVBoxLayout *m_layout;
    QWidget *m_empty;
    QLabel *m_emptyTitle;
    QLabel *m_clearedNote;
    QWidget *m_busy;
    QLabel *m_thinking;
    QTimer *m_stall;
    QWidget *m_anchor;
    QHash<QUuid, QelAskAIMessageRow *> m_rows;
    qsizetype m_count = 0;
    bool m_wasBusy = false;
    QelEndFollower *m_follower;
    int m_scrollRequests = 0;
};

// One message of the conversation, redrawn only where its content changed.
class QelAskAIMessageRow : public QWidget
{
    Q_OBJECT

public:
    QelAskAIMessageRow(const QelAskAIChatMessage &message, QelAskAIChat &chat, QWidget *parent = nullptr);

    const QelAskAIChatMessage &message() const { return m_message; }
    void setMessage(const QelAskAIChatMessage &message);
    void setContinueEnabled(bool enabled);
    // The Continue button of a cut answer, or none.
    QAbstractButton *continueButton() const { return m_continue; }
    // The line and Try again of an answer that stopped before its end, or none.
    QWidget *incompleteRow() const { return m_incompleteRow; }
    // Try again of such an answer or of an error line, or none.
    QAbstractButton *tryAgainButton() const { return m_tryAgain; }
    QWidget *content() const { return m_content; }

private:
    void build();
    QPushButton *makeTryAgain(QWidget *parent);

    QelAskAIChatMessage m_message;
    QelAskAIChat &m_chat;
    QWidget *m_content = nullptr;
    QWidget *m_limitRow = nullptr;
    QAbstractButton *m_continue = nullptr;
    QWidget *m_incompleteRow = nullptr;
    QLabel *m_incompleteText = nullptr;
    QAbstractButton *m_tryAgain = nullptr;
};

} // namespace DesktopWorkspace
