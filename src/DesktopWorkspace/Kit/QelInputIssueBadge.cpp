/*
 * Offers a fix button in an input header while there is something to fix. The badge takes the
 * issue and the fix action from the environment, listens to the issue's text and shows or
 * collapses the button through refresh(). A click runs the button's stored action, which for the
 * badge looks up the screen's fix action at that moment.
 */
#include "DesktopWorkspace/Kit/QelInputIssueBadge.h"

#include "DesignSystem/LibraryIcon.h"
#include "DesktopWorkspace/InputRepair/QelInputIssue.h"
#include "DesktopWorkspace/Kit/QelControlPalette_p.h"
#include "DesktopWorkspace/Kit/QelEnvironment.h"
#include "DesktopWorkspace/Kit/QelHoverBackground.h"

#include <QHBoxLayout>
#include <QPainter>

namespace DesktopWorkspace {

QelFixWithAIButton::QelFixWithAIButton(std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("tool.fixInput"));
    setToolTip(title());
    setAccessibleName(title());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DesktopWorkspace::hoverBackground(this, QelControlColor::clear, QelControlColor::hoverFill, 6);
    // The action is read at click time, so one given later through setAction() is used, and an
    // empty one does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

QString QelFixWithAIButton::title()
{
    return QStringLiteral("Fix syntax");
}

void QelFixWithAIButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hover background is looked up among the direct children and painted here first, so that
    // the glyph lies over it.
    if (auto *background = findChild<QelHoverBackground *>(QString(), Qt::FindDirectChildrenOnly))
        background->paint(painter, QRectF(rect()));
    const DesignSystem::LibraryIcon icon(QStringLiteral("wand.and.stars"), 16, QelControlColor::accentValue, 1);
    icon.paint(painter, QRectF(rect()), QelControlColor::controlText.resolve());
}

QelInputIssueBadge::QelInputIssueBadge(QWidget *parent)
    : QWidget(parent)
    , m_fix(new QelFixWithAIButton({}, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_fix);
    // The button is built with an empty action and gets this one afterwards, because the lookup
    // has to start from the badge.
    m_fix->setAction([this] {
        if (const auto fix = QelEnvironment::find<QelFixInputKey>(this))
            fix();
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

void QelInputIssueBadge::refresh()
{
    QelInputIssue *issue = QelEnvironment::find<QelInputIssueKey>(this);
    // Connections change only with the issue. This method is itself the slot for textChanged, so
    // connecting on each run would pile up duplicate calls.
    if (issue != m_issue) {
        if (m_issue)
            disconnect(m_issue, nullptr, this, nullptr);
        m_issue = issue;
        if (m_issue)
            connect(m_issue, &QelInputIssue::textChanged, this, &QelInputIssueBadge::refresh);
    }
    // Three things are needed: an issue, a text in it, and an action to run. Without the action
    // the button would show and do nothing.
    const bool offered = m_issue && m_issue->text().has_value() && bool(QelEnvironment::find<QelFixInputKey>(this));
    m_fix->setVisible(offered);
    // The size shrinks to 0 × 0 as well, so that an empty badge holds no width of its own in the
    // header.
    setFixedSize(offered ? m_fix->sizeHint() : QSize(0, 0));
}

void QelInputIssueBadge::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

} // namespace DesktopWorkspace
