/*
 * Stacks a header row, an optional subtitle row and a stretching body in one vertical layout, and
 * paints the canvas behind them. The constructor builds the rows first and then passes the
 * caller's widgets through the same setters used later, so those setters can rely on the layouts
 * being there. The page owns the actions and content widgets it holds: replacing one deletes the
 * old one.
 */
#include "DesignSystem/ToolPageLayout.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelMetrics.h"
#include "DesignSystem/ToolHeader.h"
#include "DesignSystem/ToolText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace DesignSystem {

ToolPageLayout::ToolPageLayout(CoreTypes::ToolKind tool, const QString& subtitle, QWidget* actions, QWidget* content,
                               QWidget* parent)
    : QWidget(parent), m_subtitle(subtitle)
{
    // The page fills every pixel with its opaque canvas: nothing under it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 0, 16, 16);
    m_layout->setSpacing(0);

    m_headerRow = new QWidget(this);
    // Provisional height; `updateSpacing` sets the final one once the subtitle is known.
    m_headerRow->setMinimumHeight(int(CraftelMetrics::toolbarHeight) + 12 + 4);
    m_headerLayout = new QHBoxLayout(m_headerRow);
    m_headerLayout->setSpacing(10);
    m_header = new ToolHeader(tool, m_headerRow);
    // The header is the only item with a stretch, so it takes the spare width and pushes the
    // actions to the right edge.
    m_headerLayout->addWidget(m_header, 1, Qt::AlignVCenter);
    m_layout->addWidget(m_headerRow);

    m_subtitleRow = new QWidget(this);
    auto* subtitleLayout = new QVBoxLayout(m_subtitleRow);
    subtitleLayout->setContentsMargins(0, 0, 0, 12);
    ToolTextStyle style;
    style.font = CraftelFont::caption();
    style.maximumLines = 2;
    m_subtitleText = new ToolText(subtitle, style, CraftelColor::tertiaryText, m_subtitleRow);
    subtitleLayout->addWidget(m_subtitleText);
    m_layout->addWidget(m_subtitleRow);
    // The work area takes the rest of the page; content that does not grow sits in its middle.
    auto* body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    // These two zero stretches bracket the content. `setContent` relies on both being present,
    // because it inserts at index 1, between them.
    m_bodyLayout->addStretch(0);
    m_bodyLayout->addStretch(0);
    m_layout->addWidget(body, 1);

    setActions(actions);
    setContent(content);
    updateSpacing();
}

CoreTypes::ToolKind ToolPageLayout::tool() const
{
    return m_header->tool();
}

void ToolPageLayout::setTool(CoreTypes::ToolKind tool)
{
    m_header->setTool(tool);
}

void ToolPageLayout::setSubtitle(const QString& subtitle)
{
    // QString compares null and empty as equal, yet here null hides the row and empty keeps it, so
    // a change between the two has to count as a change.
    if (subtitle == m_subtitle && subtitle.isNull() == m_subtitle.isNull())
        return;
    m_subtitle = subtitle;
    m_subtitleText->setText(subtitle);
    updateSpacing();
    Q_EMIT subtitleChanged(subtitle);
}

// 12 pixels under the header row without a subtitle; 4 under it and 12 under the subtitle with.
void ToolPageLayout::updateSpacing()
{
    // Tests for null, not for empty: an empty, non-null subtitle still shows its row.
    const bool hasSubtitle = !m_subtitle.isNull();
    const int bottom = hasSubtitle ? 4 : 12;
    m_headerLayout->setContentsMargins(0, 12, 0, bottom);
    m_headerRow->setMinimumHeight(int(CraftelMetrics::toolbarHeight) + 12 + bottom);
    m_subtitleRow->setVisible(hasSubtitle);
}

void ToolPageLayout::setActions(QWidget* actions)
{
    if (actions == m_actions)
        return;
    // Deleting the widget also takes it out of the row's layout. The pointer is a QPointer, so if
    // the widget was already destroyed elsewhere this deletes null, which does nothing.
    delete m_actions;
    m_actions = actions;
    if (actions)
        m_headerLayout->addWidget(actions, 0, Qt::AlignVCenter);
}

void ToolPageLayout::setContent(QWidget* content)
{
    if (content == m_content)
        return;
    delete m_content;
    m_content = content;
    if (!content)
        return;
    // Content that can grow gets no alignment and fills the width; aligning it would hold it to
    // its size hint. Other content is centred.
    const bool growsAcross = content->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag;
    m_bodyLayout->insertWidget(1, content, 1, growsAcross ? Qt::Alignment() : Qt::AlignHCenter);
}

void ToolPageLayout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(CraftelColor::canvas));
}

} // namespace DesignSystem
