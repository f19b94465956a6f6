/*
 * Shows copy buttons only while the pointer is over the region around them. A region object
 * filters the events of the widget that owns it and records itself in a dynamic property there. A
 * button climbs its parents to the first such property and reads that region's flag each time it
 * paints or gets a click. When the flag changes, the region repaints the buttons below it.
 */
#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"

#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include "DesignSystem/LibraryIcon.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

const char *regionProperty = "pasteCopyHoverRegion";

} // namespace

PasteCopyHover::PasteCopyHover(QWidget *region)
    : QObject(region)
    , m_region(region)
{
    region->setAttribute(Qt::WA_Hover);
    // Stored as a QObject pointer because isHovered() reads that type back before casting it.
    region->setProperty(regionProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    region->installEventFilter(this);
}

void PasteCopyHover::install(QWidget *region)
{
    // A second install on the same widget does nothing, so one filter serves each region.
    if (!region->property(regionProperty).isValid())
        new PasteCopyHover(region);
}

bool PasteCopyHover::isHovered(const QWidget *widget)
{
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        if (auto *hover = qobject_cast<PasteCopyHover *>(at->property(regionProperty).value<QObject *>()))
            return hover->m_hovering;
    }
    return false;
}

bool PasteCopyHover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_region) {
        // Hiding counts as leaving, so a region hidden under the pointer does not come back with
        // its buttons showing.
        if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter)
            setHovering(true);
        else if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave || event->type() == QEvent::Hide)
            setHovering(false);
    }
    return false;
}

void PasteCopyHover::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    // The search is recursive: buttons in nested regions repaint too, but still follow their own
    // region.
    for (PasteRowCopyButton *button : m_region->findChildren<PasteRowCopyButton *>())
        button->update();
}

PasteRowCopyButton::PasteRowCopyButton(const QString &help, std::function<QString()> value, QWidget *parent)
    : QWidget(parent)
    , m_value(std::move(value))
{
    setObjectName(u"paste.rowCopyButton"_s);
    setToolTip(help);
    setAccessibleName(help);
    setFixedSize(side, side);
    setCursor(Qt::ArrowCursor);
}

void PasteRowCopyButton::copyValue() const
{
    copyText(m_value ? m_value() : QString());
}

void PasteRowCopyButton::copyText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void PasteRowCopyButton::paint(QPainter &painter, const QRect &rect)
{
    const DesignSystem::LibraryIcon icon(u"doc.on.doc"_s, 12);
    icon.paint(painter, rect, pasteInk.withOpacity(0.55));
}

void PasteRowCopyButton::paintEvent(QPaintEvent *)
{
    if (!isHovering())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, rect());
}

void PasteRowCopyButton::mousePressEvent(QMouseEvent *event)
{
    // A hidden button is not there for the pointer: the click belongs to the row.
    event->setAccepted(isHovering());
}

void PasteRowCopyButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the button cancels the copy.
    if (!isHovering() || !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    copyValue();
}

} // namespace WorkspaceFeature
