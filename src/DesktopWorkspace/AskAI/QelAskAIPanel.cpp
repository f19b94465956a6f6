/*
 * Runs one Ask AI conversation about one input and keeps the header, message list, chips and
 * composer in step with it. A changed input or configuration goes through restartTask(), which
 * clears the chips, loads the chat anew and asks for suggestions once that load has ended. Change
 * signals from the chat and the suggestions lead to refresh(), which works out readiness and chips
 * again from their present state. A taken chip is noted in m_used and removed before the chat is
 * told to send. The settings are held by reference and must outlive the panel.
 */
#include "DesktopWorkspace/AskAI/QelAskAIPanel.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconView.h"
#include "DesktopWorkspace/AskAI/QelAskAIBox.h"
#include "DesktopWorkspace/AskAI/QelAskAIComposer.h"
#include "DesktopWorkspace/AskAI/QelAskAIMessageList.h"
#include "DesktopWorkspace/AskAI/QelAskAISettingsView.h"
#include "DesktopWorkspace/AskAI/QelLocalChat.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelHoverBackground.h"
#include "ScreenKit/QelTextColor.h"
#include "HostPlatform/LocalModel/LocalModel.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

bool sameText(const QString &a, const QString &b)
{
    // Copies of a QString share one buffer until one is written to, so equal size and pointer
    // settle long texts at once; separate buffers fall through to the full comparison.
    return (a.size() == b.size() && a.constData() == b.constData()) || a == b;
}

// False without an input, without sources, and when the sources hold nothing but white space.
bool hasUserText(const std::optional<QelAIInput> &input)
{
    return input && std::ranges::any_of(input->sources, [](const QelAISource &source) {
               return !source.text.trimmed().isEmpty();
           });
}

// A suggested action: an arrow and the action's title on a hover wash.
class ActionChip final : public QAbstractButton
{
public:
    ActionChip(const QelAIAction &action, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(QStringLiteral("arrow-right"), 14, Qel::accentValue, 1)
    {
        setObjectName(QStringLiteral("askAI.action.") + action.id);
        setText(action.title);
        setAccessibleName(action.title);
        setFixedHeight(30);
        setFont(CraftelFont::system(12.5));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        m_hover = hoverBackground(this, DesignSystem::craftelDynamic(0xFFFFFF, 0x1E1E1E, 0, 0), CraftelColor::hoverFill, 6);
    }

    // The width is a mere hint, as the chip expands sideways; the height matches the fixed 30.
    QSize sizeHint() const override { return {200, 30}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so the wash, icon and title all fade together.
        if (!isEnabled())
            painter.setOpacity(0.45);
        m_hover->paint(painter, QRectF(rect()));
        m_icon.paint(painter, QRectF(8, 8, 14, 14), QColor(Qel::mutedText));
        painter.setPen(QColor(CraftelColor::secondaryText));
        painter.setFont(font());
        // The title starts at 30, past the margin, the icon and a gap, and ends 8 short of the
        // right edge: a chip 200 wide leaves it 162 before it is elided.
        const QRect textRect = rect().adjusted(8 + 14 + 8, 0, -8, 0);
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
    }

private:
    DesignSystem::LibraryIcon m_icon;
    QelHoverBackground *m_hover;
};

// The header's bottom rule.
class HeaderBar final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(Qel::divider));
    }
};

DesignSystem::LibraryButton *headerButton(const QString &title, const QString &icon, std::function<void()> action,
                                          QWidget *parent)
{
    auto *button = new DesignSystem::LibraryButton(title, icon, std::move(action), parent);
    button->setAccessibleName(title);
    button->setToolTip(title);
    button->setForeground(CraftelColor::secondaryText);
    return button;
}

} // namespace

bool QelAskAIPanel::sameInput(const std::optional<QelAIInput> &a, const std::optional<QelAIInput> &b)
{
    if (!a || !b)
        return !a && !b;
    // The cheap fields go first, and equal source counts are what keep b's index in range in the
    // loop below. Sources are compared by position, so the same ones in another order count as a
    // different input.
    if (a->kind != b->kind || a->metadata != b->metadata || a->sources.size() != b->sources.size())
        return false;
    for (qsizetype i = 0; i < a->sources.size(); ++i) {
        if (a->sources[i].role != b->sources[i].role || !sameText(a->sources[i].text, b->sources[i].text))
            return false;
    }
    return true;
}

QelAskAIPanel::QelAskAIPanel(std::optional<QelAIInput> input, QString contextName, QelAskAISettings &settings,
                             std::function<void()> onClose, QWidget *parent,
                             std::optional<QelAskAIChat::Operations> operations, QelAISuggestions *suggestions)
    : QWidget(parent)
    , m_input(std::move(input))
    , m_contextName(std::move(contextName))
    , m_settings(settings)
    , m_onClose(std::move(onClose))
    , m_ownEngine(!operations)
    , m_chat(std::make_unique<QelAskAIChat>(operations.value_or(QelAskAIChat::Operations())))
    , m_suggestions(suggestions ? suggestions : QelAISuggestions::forPanel())
{
    // This holds for suggestions passed in by the caller too: once reparented they are deleted
    // with the panel.
    m_suggestions->setParent(this);
    setObjectName(QStringLiteral("askAI.panel"));
    setAccessibleName(QStringLiteral("Ask AI"));
    setMinimumWidth(300);
    setMaximumWidth(800);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, 0, 0, 0); // the leading rule
    column->setSpacing(0);
    column->addWidget(makeHeader());

    // The list gets a callback rather than a value, so it can ask for readiness as it is at that
    // moment.
    m_list = new QelAskAIMessageList(*m_chat, [this] { return isReady(); }, this);
    column->addWidget(m_list, 1);

    m_chipArea = new QWidget(this);
    m_chipArea->setObjectName(QStringLiteral("askAI.actions"));
    m_chipLayout = new QVBoxLayout(m_chipArea);
    m_chipLayout->setContentsMargins(8, 0, 8, 4);
    m_chipLayout->setSpacing(0);
    column->addWidget(m_chipArea);

    auto *boxRow = new QVBoxLayout;
    boxRow->setContentsMargins(12, 8, 12, 10);
    auto *box = new QelAskAIBox(CraftelColor::surface, 12, this, std::nullopt, [] {
        return std::optional<QColor>(CraftelColor::primaryText.withOpacity(0.12));
    });
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    m_composer = new QelAskAIComposer(*m_chat, box);
    boxLayout->addWidget(m_composer);
    boxRow->addWidget(box);
    column->addLayout(boxRow);

    // One loop can connect these signals because their member pointers have the same type; a
    // signal with other parameters needs a connect of its own.
    for (auto signal : {&QelAskAIChat::messagesChanged, &QelAskAIChat::questionChanged, &QelAskAIChat::busyChanged,
                        &QelAskAIChat::inputChanged, &QelAskAIChat::configurationChanged,
                        &QelAskAIChat::contextChanged})
        connect(m_chat.get(), signal, this, &QelAskAIPanel::refresh);
    for (auto signal : {&QelAISuggestions::actionsChanged, &QelAISuggestions::isLoadingChanged,
                        &QelAISuggestions::sourceChanged})
        connect(m_suggestions, signal, this, &QelAskAIPanel::refresh);
    // Not connected to refresh() directly: a changed configuration has to load the chat again, not
    // just redraw.
    connect(&m_settings, &QelAskAISettings::configurationChanged, this, &QelAskAIPanel::configurationMayHaveChanged);
    m_list->setSubject(m_input.has_value(), m_contextName);
    m_composer->setSubject(m_input.has_value(), m_contextName);
    // While the panel is open the model is looked at again now and then: a server that went
    // away and came back is found without the user asking.
    if (m_ownEngine)
        new HostPlatform::LocalModelWatch(HostPlatform::LocalModel::shared(), this);
    // Comes last because it ends in refresh(), which uses the header buttons, list, composer and
    // chip layout without null checks.
    restartTask();
}

QelAskAIPanel::~QelAskAIPanel()
{
    // The panel's going away: stop the answer, drop the chips, and let the next panel warm a
    // fresh session. Nothing here is waited for, and nothing is shown again: a panel waiting for
    // its page goes with the window, whose widgets are already being taken apart.
    m_chat->blockSignals(true);
    // Both objects are silenced before either is reset, since a change signal from a reset would
    // run refresh().
    m_suggestions->blockSignals(true);
    m_chat->reset();
    m_suggestions->reset();
    // A panel that was given its own operations leaves the shared engine's prepared session alone.
    if (m_ownEngine)
        QelLocalChat::shared().discardPrepared();
}

QWidget *QelAskAIPanel::makeHeader()
{
    auto *header = new HeaderBar(this);
    header->setObjectName(QStringLiteral("askAI.header"));
    header->setFixedHeight(44);
    auto *row = new QHBoxLayout(header);
    // The bottom margin of 1 keeps the buttons off the rule that HeaderBar paints in its last
    // pixel row.
    row->setContentsMargins(14, 0, 6, 1);
    row->setSpacing(8);
    auto *icon = new DesignSystem::LibraryIconView(DesignSystem::LibraryIcon(QStringLiteral("ask-ai"), 18, Qel::accentValue, 1),
                                                   header);
    icon->setForeground(CraftelColor::primaryText);
    row->addWidget(icon);
    row->addWidget(qelTextLabel(QStringLiteral("Quillbox AI"), CraftelFont::system(13, QFont::DemiBold),
                                CraftelColor::primaryText, header));
    row->addStretch(1);
    // Resets the chat but not m_used, so a chip already taken does not return with the new
    // conversation.
    m_newChat = headerButton(QStringLiteral("New chat"), QStringLiteral("edit"), [this] { m_chat->reset(); }, header);
    m_newChat->setObjectName(QStringLiteral("askAI.clear"));
    row->addWidget(m_newChat);
    m_settingsButton = headerButton(QStringLiteral("AI provider settings"), QStringLiteral("gear"),
                                    [this] { openSettings(); }, header);
    m_settingsButton->setObjectName(QStringLiteral("askAI.settings"));
    row->addWidget(m_settingsButton);
    m_close = headerButton(QStringLiteral("Close Ask AI"), QStringLiteral("close"),
                           [this] {
                               // The answer is cancelled before the host hears of the close, and
                               // nothing here touches the panel after the callback, which may lead
                               // to its deletion.
                               m_chat->cancel();
                               if (m_onClose)
                                   m_onClose();
                           },
                           header);
    m_close->setObjectName(QStringLiteral("askAI.close"));
    row->addWidget(m_close);
    return header;
}

void QelAskAIPanel::setInput(std::optional<QelAIInput> input)
{
    // An equal input keeps the running conversation and its chips, so a host may hand over the
    // same input repeatedly.
    if (sameInput(input, m_input))
        return;
    m_input = std::move(input);
    m_list->setSubject(m_input.has_value(), m_contextName);
    m_composer->setSubject(m_input.has_value(), m_contextName);
    restartTask();
}

void QelAskAIPanel::setSuggestsActions(bool suggests)
{
    // The flag is read when a load ends, so switching it off also stops the request of a load
    // still under way. Switching it on after that asks for nothing until the next restart.
    m_suggestsActions = suggests;
    if (!suggests)
        m_suggestions->reset();
}

// A new name changes just the wording in the list and composer; the conversation goes on.
void QelAskAIPanel::setContextName(const QString &name)
{
    if (name == m_contextName)
        return;
    m_contextName = name;
    m_list->setSubject(m_input.has_value(), m_contextName);
    m_composer->setSubject(m_input.has_value(), m_contextName);
}

void QelAskAIPanel::configurationMayHaveChanged()
{
    // Compared with what the current task was started with, so a signal that brings no real change
    // does not cost the user the conversation.
    if (!(m_settings.configuration() == m_taskConfiguration))
        restartTask();
}

// One run per identity (input, configuration): a newer run makes an older one's end a no-op.
void QelAskAIPanel::restartTask()
{
    // If the input changes while run 1 is loading, the counter moves to 2; run 1 then ends holding
    // 1, finds 2 and asks for no chips.
    const quint64 revision = ++m_taskRevision;
    m_taskConfiguration = m_settings.configuration();
    m_suggestions->reset();
    // Used ids belong to one task: the same action id may be offered again for the new input.
    m_used.clear();
    m_chat->load(m_input, m_taskConfiguration).then(this, [this, revision] {
        // Chips are asked for only about text of the user's: an empty tool has nothing to
        // suggest from.
        if (revision == m_taskRevision && m_suggestsActions && hasUserText(m_input))
            m_suggestions->refresh(m_chat->context());
    });
    // Shows the not-ready state or the loaded one at once, without relying on the load to emit a
    // signal.
    refresh();
}

bool QelAskAIPanel::isReady() const
{
    // Reads the live settings, not m_taskConfiguration, so a changed configuration makes the panel
    // unready even before the restart. Without an input no context is needed.
    return sameInput(m_chat->input(), m_input) && m_chat->configuration() == m_settings.configuration()
        && (!m_input || m_chat->context().has_value());
}

bool QelAskAIPanel::canSend() const
{
    // A question of white space alone cannot be sent, nor can a second one while an answer is
    // running.
    return !m_chat->question().trimmed().isEmpty() && !m_chat->isBusy() && isReady();
}

QList<QelAIAction> QelAskAIPanel::visibleActions() const
{
    return visibleActions(m_suggestions->isLoading(), m_suggestions->source(), m_suggestions->actions(),
                          m_chat->context(), m_used);
}

// Works on its arguments alone, so the choice of chips can be checked without a panel.
QList<QelAIAction> QelAskAIPanel::visibleActions(bool isLoading, QelAISuggestions::Source source,
                                                 const QList<QelAIAction> &actions,
                                                 const std::optional<QelAIContext> &context,
                                                 const QSet<QString> &used)
{
    if (isLoading)
        return {};
    QList<QelAIAction> candidates;
    // An empty list from the local model stays empty and is not filled with the defaults. With
    // another source and no context yet there are no chips either.
    if (source == QelAISuggestions::Source::localModel)
        candidates = actions;
    else if (context)
        candidates = QelAISuggestions::defaultActions(*context);
    QList<QelAIAction> distinct;
    QSet<QString> seen;
    for (const QelAIAction &action : candidates) {
        // The cut comes before used ids are dropped. With a writtenLimit of 5, ids a b a c d e f
        // give a b c d e; once a to d are used only e is left, and f does not move up.
        if (distinct.size() == QelAISuggestions::writtenLimit)
            break;
        if (!seen.contains(action.id)) {
            seen.insert(action.id);
            distinct.append(action);
        }
    }
    QList<QelAIAction> shown;
    for (const QelAIAction &action : distinct) {
        if (!used.contains(action.id) && shown.size() < QelAISuggestions::shownLimit)
            shown.append(action);
    }
    return shown;
}

void QelAskAIPanel::takeAction(const QelAIAction &action)
{
    // Neither readiness nor a running answer is checked here; for clicks the chip's enabled state
    // sees to that.
    m_used.insert(action.id);
    // The chip goes before the answer starts, while the chips may still change height.
    showChips();
    m_chat->send(action);
    refresh();
}

void QelAskAIPanel::openSettings()
{
    // The QPointer turns null when the finished sheet is deleted, so a second request is ignored
    // while one exists and works again afterwards.
    if (m_sheet)
        return;
    m_sheet = new QelAskAISettingsView(m_settings, this);
    connect(m_sheet, &QDialog::finished, m_sheet, &QObject::deleteLater);
    // open() returns at once and does not block; a new configuration arrives through the settings'
    // signal.
    m_sheet->open();
}

void QelAskAIPanel::refresh()
{
    const bool ready = isReady();
    m_newChat->setVisible(!m_chat->messages().isEmpty());
    m_composer->setState(ready, canSend());
    m_list->refreshReadiness();
    showChips();
}

void QelAskAIPanel::showChips()
{
    const QList<QelAIAction> actions = visibleActions();
    // Chips that come or go while an answer streams wait for its end: a change in their
    // number would move the conversation above them, and Stop with it, by their height.
    const bool waits = m_chat->isBusy() && actions.size() != m_shownActions.size();
    // m_shownActions is what the layout holds, not what is wanted. During an answer, three chips
    // against two wanted stay, while three against three others are swapped at once. A change held
    // back still differs when busyChanged brings the next refresh, and is made then.
    if (actions != m_shownActions && !waits) {
        m_shownActions = actions;
        // A chip may be the one whose click got us here: it goes once its click is over.
        while (QLayoutItem *item = m_chipLayout->takeAt(0)) {
            if (QWidget *chip = item->widget()) {
                chip->hide();
                // The old chip lives until the event loop deletes it; without a name it cannot be
                // found in place of a new chip with the same action id.
                chip->setObjectName({});
                chip->deleteLater();
            }
            // takeAt() hands the item over to the caller, and deleting it does not delete the
            // chip.
            delete item;
        }
        for (const QelAIAction &action : actions) {
            auto *chip = new ActionChip(action, m_chipArea);
            // The action is captured by value, as the list it comes from ends with this call.
            connect(chip, &QAbstractButton::clicked, this, [this, action] { takeAction(action); });
            m_chipLayout->addWidget(chip);
        }
        m_chipArea->setVisible(!actions.isEmpty());
    }
    // Done on each call, even when the chips are unchanged or held back, so they are disabled as
    // soon as an answer starts.
    const bool enabled = isReady() && !m_chat->isBusy();
    for (int i = 0; i < m_chipLayout->count(); ++i)
        m_chipLayout->itemAt(i)->widget()->setEnabled(enabled);
}

void QelAskAIPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(CraftelColor::surface));
    // Stays visible because the column's left margin of 1 keeps the children off this pixel.
    painter.fillRect(QRect(0, 0, 1, height()), QColor(CraftelColor::hairline));
}

// Escape that nothing in the panel used stays here: stepping back to the page before would
// end the answer and take the conversation with it, which only New chat may do.
void QelAskAIPanel::keyPressEvent(QKeyEvent *event)
{
    // Plain Escape alone is kept; with a modifier it goes to the base class, which lets it travel
    // on to the parent.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace DesktopWorkspace
