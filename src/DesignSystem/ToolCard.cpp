/*
 * Builds a heading row over a body and paints the card behind them. The constructor makes the
 * layouts once; the setters then swap single widgets in and out of them. The trailing widget is
 * rebuilt from two stored values, its text and its action, whenever the kind of widget or its text
 * must change.
 */
#include "DesignSystem/ToolCard.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/CraftelMetrics.h"
#include "DesignSystem/CraftelRadius.h"
#include "DesignSystem/CraftelSurface.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/ToolText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace DesignSystem {
namespace {

ToolTextStyle oneLine(const QFont& font)
{
    ToolTextStyle style;
    style.font = font;
    style.wraps = false;
    return style;
}

} // namespace

ToolCard::ToolCard(const QString& title, QWidget* content, QWidget* parent) : QWidget(parent), m_title(title)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    auto* header = new QWidget(this);
    // The painted heading and divider use the card's own headerHeight, so the two constants must
    // agree for the divider to fall in the gap below this row.
    header->setFixedHeight(int(CraftelMetrics::headerHeight));
    m_header = new QHBoxLayout(header);
    m_header->setContentsMargins(12, 0, 12, 0);
    m_header->setSpacing(12);
    m_titleText = new ToolText(title, oneLine(CraftelFont::system(12, QFont::DemiBold)), CraftelColor::secondaryText,
                               header);
    m_header->addWidget(m_titleText, 0, Qt::AlignVCenter);
    // Trailing widgets are added after this stretch, which pushes them to the right end.
    m_header->addStretch(1);
    m_layout->addWidget(header);
    m_layout->addSpacing(1); // the divider, painted by the card
    // The body always takes the rest of the card; content that does not grow sits at its top.
    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_bodyLayout->addStretch(0);
    m_layout->addWidget(m_body, 1);
    setAccessibleName(title);
    // Comes last because it inserts into the body layout made above.
    setContent(content);
}

void ToolCard::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_titleText->setText(title);
    setAccessibleName(title);
    Q_EMIT titleChanged(title);
}

void ToolCard::setAccent(const QColor& accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    Q_EMIT accentChanged(accent);
}

void ToolCard::setTrailing(const QString& trailing)
{
    // Qt compares a null and an empty string as equal, yet here null means no trailing widget and
    // empty means one without text, so nullness is compared as well.
    if (trailing == m_trailing && trailing.isNull() == m_trailing.isNull())
        return;
    m_trailing = trailing;
    rebuildTrailing();
    Q_EMIT trailingChanged(trailing);
}

void ToolCard::setOnTrailing(std::function<void()> action)
{
    const bool had = bool(m_onTrailing);
    m_onTrailing = std::move(action);
    // Swapping one action for another keeps the button, since its click handler reads the stored
    // action when it runs.
    if (had != bool(m_onTrailing))
        rebuildTrailing();
}

void ToolCard::rebuildTrailing()
{
    // The trailing action may be what changed the trailing text, from inside the button's
    // own click: the old button goes once that click has returned.
    if (m_trailingButton) {
        // A hidden widget takes no room in the layout, so the old button does not sit beside the
        // new one while it waits for deletion.
        m_trailingButton->hide();
        m_trailingButton->deleteLater();
        m_trailingButton = nullptr;
    }
    // The text has no click of its own to return from, so it goes at once; the QPointer then reads
    // null.
    delete m_trailingText;
    if (m_trailing.isNull())
        return;
    QWidget* header = m_titleText->parentWidget();
    if (m_onTrailing) {
        m_trailingButton = new LibraryButton(m_trailing, QString(), header);
        m_trailingButton->setForeground(CraftelColor::labelText);
        connect(m_trailingButton, &LibraryButton::clicked, this, [this] {
            if (m_onTrailing)
                m_onTrailing();
        });
        m_header->addWidget(m_trailingButton, 0, Qt::AlignVCenter);
    } else {
        m_trailingText = new ToolText(m_trailing, oneLine(CraftelFont::caption()), CraftelColor::tertiaryText, header);
        m_header->addWidget(m_trailingText, 0, Qt::AlignVCenter);
    }
}

// The card owns the accessory: the previous one is deleted, and null just removes it. The same
// widget passed again must return early, or it would be deleted and then inserted.
void ToolCard::setHeaderAccessory(QWidget* accessory)
{
    if (accessory == m_accessory)
        return;
    delete m_accessory;
    m_accessory = accessory;
    // Index 1 is right after the title and before the stretch.
    if (accessory)
        m_header->insertWidget(1, accessory, 0, Qt::AlignVCenter);
}

// Owns and replaces the content in the same way as the accessory. The content goes in before the
// body's final spacer with a stretch of 1 against its 0, so content that can grow gets the room.
void ToolCard::setContent(QWidget* content)
{
    if (content == m_content)
        return;
    delete m_content;
    m_content = content;
    if (content)
        m_bodyLayout->insertWidget(0, content, 1);
}

void ToolCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    QPainterPath shape;
    shape.addRoundedRect(frame, cornerRadius, cornerRadius);
    painter.save();
    // The fills are square; the clip gives them the card's round corners. It is lifted again
    // before the border is drawn.
    painter.setClipPath(shape);
    painter.fillRect(frame, QColor(CraftelColor::surface));
    painter.fillRect(QRectF(0, 0, width(), headerHeight), QColor(CraftelColor::surfaceSubtle));
    painter.fillRect(QRectF(0, headerHeight, width(), 1), QColor(CraftelColor::subtleFill));
    painter.restore();
    // The hairline border over the heading's fill.
    CraftelSurface::paint(painter, frame, Qt::transparent, cornerRadius, CraftelElevation::hairline);
}

} // namespace DesignSystem
