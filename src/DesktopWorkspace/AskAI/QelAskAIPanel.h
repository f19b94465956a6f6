#pragma once

#include "Engines/AI/QelAIInput.h"
#include "Engines/AI/QelAISuggestions.h"
#include "Engines/AI/QelAskAI.h"
#include "DesktopWorkspace/AskAI/QelAskAIChat.h"
#include "DesktopWorkspace/AskAI/QelAskAISettingsView.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelAISuggestions;
class QelAskAIComposer;
class QelAskAIMessageList;

// The Ask AI side panel: a header, the conversation, up to three suggested-action chips and the
// composer. It owns its chat and its chips for as long as it lives; the host makes a new panel
// for each page, and deleting it releases the chat, the chips and the engine's warm session.
// Whenever its input or the stored configuration changes it starts the conversation over.
// Main thread only.
class QelAskAIPanel : public QWidget
{
    Q_OBJECT

public:
    // Two inputs are the same when kind, sources and metadata are; texts shared with the host
    // compare without being read.
    static bool sameInput(const std::optional<QelAIInput> &a, const std::optional<QelAIInput> &b);

    // Without `operations` the chat runs on the local chat engine; without `suggestions` (which
    // the panel then owns) the chips come from the local model.
    QelAskAIPanel(std::optional<QelAIInput> input, QString contextName, QelAskAISettings &settings,
                  std::function<void()> onClose, QWidget *parent = nullptr,
                  std::optional<QelAskAIChat::Operations> operations = std::nullopt,
                  QelAISuggestions *suggestions = nullptr);
    ~QelAskAIPanel() override;

    const std::optional<QelAIInput> &input() const { return m_input; }
    void setInput(std::optional<QelAIInput> input);
    // Whether chips are asked for the input; the host says no for an input with nothing of the
    // user's in it. Takes effect with the next input.
    void setSuggestsActions(bool suggests);
    bool suggestsActions() const { return m_suggestsActions; }
    const QString &contextName() const { return m_contextName; }
    void setContextName(const QString &name);

    // The chat holds this panel's input, configuration and (with an input) its context.
    bool isReady() const;
    bool canSend() const;
    QList<QelAIAction> visibleActions() const;
    // The chips shown: none while loading; the written actions when the model wrote them, else
    // the context's first three candidates; each id once, the first five, less the used ones (a
    // used chip is not replaced by a sixth), at most three.
    static QList<QelAIAction> visibleActions(bool isLoading, QelAISuggestions::Source source,
                                             const QList<QelAIAction> &actions,
                                             const std::optional<QelAIContext> &context, const QSet<QString> &used);
    const QSet<QString> &used() const { return m_used; }
    // Takes a chip: it hides, and the chat asks the action's task.
    void takeAction(const QelAIAction &action);
    void openSettings();

    QelAskAIChat &chat() const { return *m_chat; }
    QelAISuggestions &suggestions() const { return *m_suggestions; }
    QelAskAIMessageList *messageList() const { return m_list; }
    QelAskAIComposer *composer() const { return m_composer; }
    QWidget *chipArea() const { return m_chipArea; }
    QAbstractButton *newChatButton() const { return m_newChat; }
    QAbstractButton *settingsButton() const { return m_settingsButton; }
    QAbstractButton *closeButton() const { return m_close; }
    QelAskAISettingsView *settingsSheet() const { return m_sheet; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void restartTask();
    void configurationMayHaveChanged();
    void refresh();
    void showChips();
    QWidget *makeHeader();

    std::optional<QelAIInput> m_input;
    QString m_contextName;
    QelAskAISettings &m_settings;
    std::function<void()> m_onClose;
    bool m_ownEngine;
    std::unique_ptr<QelAskAIChat> m_chat;
    QelAISuggestions *m_suggestions;
    QSet<QString> m_used;
    bool m_suggestsActions = true;
    QelAskAIConfiguration m_taskConfiguration;
    quint64 m_taskRevision = 0;
    QList<QelAIAction> m_shownActions;

    QelAskAIMessageList *m_list = nullptr;
    QelAskAIComposer *m_composer = nullptr;
    QWidget *m_chipArea = nullptr;
    QVBoxLayout *m_chipLayout = nullptr;
    QAbstractButton *m_newChat = nullptr;
    QAbstractButton *m_settingsButton = nullptr;
    QAbstractButton *m_close = nullptr;
    QPointer<QelAskAISettingsView> m_sheet;
};

} // namespace DesktopWorkspace
