/*
 * Posts a screen's status to the input issue found around the widget, and shows a fix button while
 * that status is an error with a repair on offer. The setters store new values and end in
 * changed(), which does nothing until the widget is on screen. showEvent attaches to the issue and
 * posts the stored state; hideEvent and the destructor take it back. The text travels two ways
 * under the same m_owner id: publish() posts it with tone and facts, and syncFixText() puts it in
 * a FixTexts list that several status widgets on one issue share.
 */
#include "ScreenKit/QelStatus.h"

#include "DesignSystem/CraftelColor.h"
#include "Engines/InputRepair/QelInputIssue.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelInputIssueBadge.h"

#include <QHBoxLayout>
#include <QShowEvent>

namespace DesktopWorkspace {

namespace {
// The fix texts of the status lines of one input issue, oldest first; it lives with the issue.
class FixTexts final : public QObject
{
public:
    explicit FixTexts(QelInputIssue *issue)
        : QObject(issue)
        , m_issue(issue)
    {
        setObjectName(QStringLiteral("qel.statusFixTexts"));
    }

    // Found by object name among the issue's direct children and created on first use, so all
    // status widgets on one issue reach the same list. The issue is its parent and deletes it.
    static FixTexts *of(QelInputIssue *issue)
    {
        if (auto *found = issue->findChild<FixTexts *>(QStringLiteral("qel.statusFixTexts"), Qt::FindDirectChildrenOnly))
            return found;
        return new FixTexts(issue);
    }

    // A changed text keeps its place in the list, while a new owner goes to the end. If A sets "x"
    // and B then sets "y", the issue shows "y"; when B passes nullopt, it shows "x" again.
    void set(const QUuid &owner, const std::optional<QString> &text)
    {
        const auto found = std::find_if(m_texts.begin(), m_texts.end(), [&](const auto &entry) { return entry.first == owner; });
        if (text) {
            if (found != m_texts.end())
                found->second = *text;
            else
                m_texts.append({owner, *text});
        } else if (found != m_texts.end()) {
            m_texts.erase(found);
        }
        const std::optional<QString> current = m_texts.isEmpty() ? std::nullopt : std::optional(m_texts.last().second);
        // Setting the text only on a difference spares the issue updates that change nothing.
        if (current != m_issue->text())
            m_issue->setText(current);
    }

private:
    QelInputIssue *m_issue;
    QList<std::pair<QUuid, QString>> m_texts;
};
} // namespace

QelStatus::QelStatus(const QString &text, const DesignSystem::CraftelDynamicColor &color, QFont::Weight weight,
                     bool canFixInput, QStringList facts, std::optional<QelStatusTone> tone, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(color)
    , m_weight(weight)
    , m_canFixInput(canFixInput)
    , m_facts(std::move(facts))
    , m_tone(tone)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_button = new QelFixWithAIButton({}, this);
    m_button->hide();
    row->addWidget(m_button);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QelStatus::~QelStatus()
{
    if (m_onScreen)
        retract();
}

QelStatusTone QelStatus::inferredTone(const QString &text, const DesignSystem::CraftelDynamicColor &color)
{
    if (text.isEmpty() || text.endsWith(QChar(0x2026)))
        return QelStatusTone::none;
    if (color == toneColor(QelTone::Red) || color == toneColor(QelTone::RedDeep))
        return QelStatusTone::error;
    if (color == Qel::warning || color == Qel::caution)
        return QelStatusTone::warning;
    if (color == QelChromeColors::currentAccent() || color == DesignSystem::CraftelColor::accent)
        return QelStatusTone::info;
    return QelStatusTone::ok;
}

// An explicit tone wins over the inferred one, except that an empty text has no tone whatever was
// set.
QelStatusTone QelStatus::effectiveTone() const
{
    if (!m_tone)
        return inferredTone(m_text, m_color);
    return m_text.isEmpty() ? QelStatusTone::none : *m_tone;
}

bool QelStatus::offersFix() const
{
    return m_canFixInput && !m_text.isEmpty() && effectiveTone() == QelStatusTone::error
           && bool(QelEnvironment::find<QelFixInputKey>(this));
}

// The button gives way as soon as the issue counts one header, though offersFix() stays true and
// the fix text stays in the issue.
bool QelStatus::showsFixButton() const
{
    return offersFix() && (!m_issue || m_issue->headers() == 0);
}

void QelStatus::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    changed(true);
}

void QelStatus::setColor(const DesignSystem::CraftelDynamicColor &color)
{
    m_color = color;
    changed(false);
}

void QelStatus::setFacts(const QStringList &facts)
{
    if (facts == m_facts)
        return;
    m_facts = facts;
    changed(true);
}

void QelStatus::setTone(std::optional<QelStatusTone> tone)
{
    m_tone = tone;
    changed(false);
}

void QelStatus::setCanFixInput(bool canFixInput)
{
    m_canFixInput = canFixInput;
    changed(false);
}

void QelStatus::setStatus(const QString &text, const DesignSystem::CraftelDynamicColor &color, QStringList facts,
                          std::optional<QelStatusTone> tone)
{
    const bool textChanged = text != m_text || facts != m_facts;
    m_text = text;
    m_color = color;
    m_facts = std::move(facts);
    m_tone = tone;
    changed(textChanged);
}

// Off screen the new values are just kept, because showEvent posts the current state in full.
void QelStatus::changed(bool textChanged)
{
    if (!m_onScreen)
        return;
    syncFixText();
    // Only a change of the text, the facts or the tone touches the post.
    if (textChanged || effectiveTone() != m_postedTone)
        publish();
    updateButton();
}

void QelStatus::attachIssue()
{
    QelInputIssue *issue = QelEnvironment::find<QelInputIssueKey>(this);
    if (issue == m_issue)
        return;
    // The old issue must lose this widget's post and fix text before m_issue is overwritten, since
    // retract() works on m_issue.
    if (m_issue) {
        disconnect(m_issue, nullptr, this, nullptr);
        retract();
    }
    m_issue = issue;
    if (m_issue)
        connect(m_issue, &QelInputIssue::headersChanged, this, &QelStatus::updateButton);
}

void QelStatus::refresh()
{
    attachIssue();
    if (!m_onScreen)
        return;
    syncFixText();
    publish();
    updateButton();
}

void QelStatus::syncFixText()
{
    if (m_issue)
        FixTexts::of(m_issue)->set(m_owner, offersFix() ? std::optional(m_text) : std::nullopt);
}

// The tone is recorded even without an issue, because changed() compares against it to decide
// whether to post again.
void QelStatus::publish()
{
    m_postedTone = effectiveTone();
    if (!m_issue)
        return;
    m_issue->post(m_owner, m_text.isEmpty() ? std::nullopt : std::optional(m_text), m_postedTone, m_facts);
}

void QelStatus::retract()
{
    if (!m_issue)
        return;
    FixTexts::of(m_issue)->set(m_owner, std::nullopt);
    m_issue->withdraw(m_owner);
}

void QelStatus::updateButton()
{
    const bool shows = showsFixButton();
    // The action is looked up again each time the button is to be shown, so it follows a change in
    // the environment.
    if (shows)
        m_button->setAction(QelEnvironment::find<QelFixInputKey>(this));
    m_button->setVisible(shows);
    updateGeometry();
}

void QelStatus::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window restored from minimising arrives here with m_onScreen still true, because hideEvent
    // ignored the spontaneous hide, and the post is still in place.
    if (m_onScreen)
        return;
    attachIssue();
    m_onScreen = true;
    syncFixText();
    publish();
    updateButton();
}

void QelStatus::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A spontaneous hide (the window minimised) does not take the widget off the page.
    if (event->spontaneous() || !m_onScreen)
        return;
    m_onScreen = false;
    retract();
}

} // namespace DesktopWorkspace
