#include "ScreenKit/QelInputIssueBadge.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "Engines/AI/QelAskAI.h"
#include "Engines/InputRepair/QelInputIssue.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelElidedLabel.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelToolTip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace DesktopWorkspace {

namespace {
std::function<void()> &prepareModel()
{
    static std::function<void()> prepare;
    return prepare;
}
} // namespace

QelFixWithAIButton::QelFixWithAIButton(std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_action(std::move(action))
{
    setObjectName(QStringLiteral("tool.fixInput"));
    setToolTip(title());
    setAccessibleName(title());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    // A server set or cleared while the button is shown changes what it does.
    connect(&HostPlatform::LocalModel::shared(), &HostPlatform::LocalModel::availabilityChanged, this, [this] {
        if (isVisible())
            refreshTitle();
    });
}

bool QelFixWithAIButton::modelCanRun()
{
    return !aiAvailabilityMessage().has_value();
}

QString QelFixWithAIButton::title()
{
    return modelCanRun() ? QStringLiteral("Fix with AI") : QStringLiteral("Fix syntax");
}

void QelFixWithAIButton::setPrepareModel(std::function<void()> prepare)
{
    prepareModel() = std::move(prepare);
}

bool QelFixWithAIButton::hitButton(const QPoint &point) const
{
    const QPointF centre = QRectF(rect()).center();
    const qreal radius = std::min(width(), height()) / 2.0;
    const QPointF offset = QPointF(point) - centre;
    return offset.x() * offset.x() + offset.y() * offset.y() <= radius * radius;
}

void QelFixWithAIButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
    const DesignSystem::CraftelDynamicColor accent = QelChromeColors::currentAccent();
    painter.fillPath(capsule, isDown() ? accent.withOpacity(0.8) : accent.resolve());
    const DesignSystem::LibraryIcon icon(QStringLiteral("ask-ai"), 16, DesignSystem::CraftelColor::accentOn, 1);
    icon.paint(painter, QRectF(area.center().x() - 8, area.center().y() - 8, 16, 16), QColor(Qt::white));
}

void QelFixWithAIButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    refreshTitle();
}

void QelFixWithAIButton::refreshTitle()
{
    const QString shown = title();
    // Without a model the rules fix alone, and the button says where AI is set up.
    const std::optional<QString> setUp = shown == u"Fix with AI" ? std::nullopt : askAISetUpSentence();
    qelSetToolTip(this, setUp ? shown + u'\n' + *setUp : shown);
    setAccessibleName(shown);
    // Off the show itself: the warm-up only queues work on the model's own thread.
    if (shown == u"Fix with AI" && prepareModel()) {
        QTimer::singleShot(0, this, [] {
            if (prepareModel() && modelCanRun())
                prepareModel()();
        });
    }
}

QelInputIssueBadge::QelInputIssueBadge(QWidget *parent)
    : QWidget(parent)
    , m_text(new QelElidedLabel(this))
    , m_fix(new QelFixWithAIButton({}, this))
{
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(DesignSystem::CraftelFont::system(12, QFont::Medium));
    qelSetTextColor(m_text, DesignSystem::CraftelColor::danger);
    // The text gives way before the header's controls do: beside a narrow pane (the Ask AI
    // panel open) it is cut shorter, never widening the input's pane at the output's cost.
    m_text->setObjectName(QStringLiteral("tool.fixInput.issue"));
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_text, 0, Qt::AlignVCenter);
    layout->addWidget(m_fix, 0, Qt::AlignVCenter);
    m_fix->setAction([this] {
        if (const auto fix = QelEnvironment::find<QelFixInputKey>(this))
            fix();
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    refresh();
}

void QelInputIssueBadge::refresh()
{
    QelInputIssue *issue = QelEnvironment::find<QelInputIssueKey>(this);
    if (issue != m_issue) {
        if (m_issue)
            disconnect(m_issue, nullptr, this, nullptr);
        m_issue = issue;
        if (m_issue)
            connect(m_issue, &QelInputIssue::textChanged, this, &QelInputIssueBadge::refresh);
    }
    const bool hasText = m_issue && m_issue->text().has_value();
    const bool offered = hasText && bool(QelEnvironment::find<QelFixInputKey>(this));
    // A long parser message is cut so the header keeps its title and controls.
    constexpr int longestText = 360;
    m_text->setText(hasText ? m_text->fontMetrics().elidedText(*m_issue->text(), Qt::ElideRight, longestText) : QString());
    m_text->setToolTip(hasText ? *m_issue->text() : QString());
    m_text->setVisible(hasText);
    m_fix->setVisible(offered);
    // Whether the badge shows at all is its header's choice: without a text it only takes no room.
    setMaximumSize(hasText ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : QSize(0, 0));
    updateGeometry();
}

void QelInputIssueBadge::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

} // namespace DesktopWorkspace
