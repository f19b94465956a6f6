/*
 * Places the page, the handle and the panel in a row and lets a drag or an assistive action change
 * the panel's width. Each such change goes through store() into the defaults, whose change signal
 * calls relayout(), so a write to the key from elsewhere moves the panel in the same way. The
 * stored number is only a wish: panelWidth() clamps it to the split's current width on each read,
 * and the handle keeps no width of its own except the starting point of a drag.
 */
#include "DesktopWorkspace/AskAI/QelAskAISplit.h"

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelColors.h"
#include "HostPlatform/UserDefaults.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

namespace {

// The handle as one adjustable element: its value is the panel's width in points.
class HandleAccessible final : public QAccessibleWidget
{
public:
    explicit HandleAccessible(QelAskAISplitHandle *handle)
        : QAccessibleWidget(handle, QAccessible::Slider, QStringLiteral("Ask AI panel width"))
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<QelAskAISplitHandle *>(widget())->accessibleValue();
        if (kind == QAccessible::Name)
            return QStringLiteral("Ask AI panel width");
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return 0; }

    QStringList actionNames() const override
    {
        return {QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction()};
    }

    void doAction(const QString &name) override
    {
        // The split owns the width and its limits, so actions go to it, not to the handle. The
        // handle is made as the split's child, which is what this cast relies on.
        auto *split = qobject_cast<QelAskAISplit *>(widget()->parentWidget());
        if (!split)
            return;
        if (name == QAccessibleActionInterface::increaseAction())
            split->increment();
        else if (name == QAccessibleActionInterface::decreaseAction())
            split->decrement();
    }
};

// Qt offers objects of other classes here too, and null passes them on to the next factory. The
// string has to match the meta-object's class name, namespace included; the cast rests on it.
QAccessibleInterface *handleAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1StringView("DesktopWorkspace::QelAskAISplitHandle") && object->isWidgetType())
        return new HandleAccessible(static_cast<QelAskAISplitHandle *>(object));
    return nullptr;
}

} // namespace

QelAskAISplit::QelAskAISplit(HostPlatform::UserDefaults &defaults, QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_handle(new QelAskAISplitHandle(*this))
{
    // Factories are registered for the whole process, so the static runs this once however many
    // splits are made.
    static const bool installed = [] {
        QAccessible::installFactory(handleAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    m_handle->hide();
    connect(&m_defaults, &HostPlatform::UserDefaults::changed, this, [this](const QString &key) {
        if (key == QLatin1StringView(widthKey))
            relayout();
    });
}

int QelAskAISplit::limit(int splitWidth)
{
    // A split 1000 wide allows 512, one of 1400 is capped at 800, and one of 700 would leave 212
    // and is raised to 300. So below 788 the panel keeps its minimum and the page gets less than
    // the reserve.
    return std::max(minimumWidth, std::min(splitWidth - pageReserve, maximumWidth));
}

int QelAskAISplit::shownWidth(int splitWidth, double preferred)
{
    // The limit is never under the minimum, so the result stays within 300 to 800. A wish of 600
    // in a split 1000 wide shows 512; fractions are cut off.
    return std::min<double>(limit(splitWidth), std::max<double>(minimumWidth, preferred));
}

void QelAskAISplit::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    m_content = content;
    if (content) {
        content->setParent(this);
        content->show();
    }
    // A newly added child stacks on top, so the handle is lifted above the page again.
    m_handle->raise();
    relayout();
}

void QelAskAISplit::setPanel(QWidget *panel)
{
    // Without this test, setting the current panel again would delete it and then use it.
    if (m_panel == panel)
        return;
    delete m_panel.data();
    m_panel = panel;
    if (panel) {
        panel->setParent(this);
        // setParent() hides a widget, so its visibility is set afresh from the open state.
        panel->setVisible(m_open);
    }
    relayout();
}

QWidget *QelAskAISplit::takePanel()
{
    // Once m_panel is empty, a later setPanel() or setOpen() no longer touches the panel given up
    // here.
    QWidget *panel = std::exchange(m_panel, nullptr);
    if (panel)
        panel->hide();
    relayout();
    return panel;
}

void QelAskAISplit::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    m_handle->setVisible(open);
    if (m_panel)
        m_panel->setVisible(open);
    relayout();
}

double QelAskAISplit::preferredWidth() const
{
    return m_defaults.doubleValue(QString::fromLatin1(widthKey)).value_or(defaultWidth);
}

void QelAskAISplit::store(double width)
{
    m_defaults.setValue(QString::fromLatin1(widthKey), width); // its change lays the split out again
}

void QelAskAISplit::increment()
{
    // Steps start from the width shown, not the stored one. With 600 stored but 512 shown, a
    // decrease stores 472; counting from 600 would give 560 and change nothing on screen.
    store(std::min(limit(width()), panelWidth() + step));
}

void QelAskAISplit::decrement()
{
    store(std::max(minimumWidth, panelWidth() - step));
}

void QelAskAISplit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void QelAskAISplit::relayout()
{
    const int total = width();
    const int panel = m_open ? panelWidth() : 0;
    // With 1000 in total and a panel of 400, the page gets 592, the handle starts at 592 and the
    // panel at 600. An open split without a panel still keeps that room free.
    const int page = m_open ? std::max(0, total - panel - handleWidth) : total;
    if (m_content)
        m_content->setGeometry(0, 0, page, height());
    if (m_open) {
        m_handle->setGeometry(page, 0, handleWidth, height());
        if (m_panel)
            m_panel->setGeometry(page + handleWidth, 0, panel, height());
    }
    m_handle->update();
    if (m_open && QAccessible::isActive()) {
        QAccessibleValueChangeEvent change(m_handle, m_handle->accessibleValue());
        QAccessible::updateAccessibility(&change);
    }
}

QelAskAISplitHandle::QelAskAISplitHandle(QelAskAISplit &split)
    : QWidget(&split)
    , m_split(split)
{
    setObjectName(QStringLiteral("askAI.resize"));
    setToolTip(QStringLiteral("Drag to resize Ask AI"));
    setAccessibleName(QStringLiteral("Ask AI panel width"));
    setAttribute(Qt::WA_Hover);
}

QString QelAskAISplitHandle::accessibleValue() const
{
    return QStringLiteral("%1 points").arg(m_split.panelWidth());
}

void QelAskAISplitHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal line = m_hovering ? 3 : 1;
    // A drag keeps the accent whatever the hover flag says.
    const QColor color = m_hovering || m_dragStart ? QColor(QelChromeColors::currentAccent())
                                                   : QColor(DesignSystem::CraftelColor::hairline);
    painter.fillRect(QRectF((width() - line) / 2, 0, line, height()), color);
}

void QelAskAISplitHandle::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovering = true;
    setCursor(Qt::SplitHCursor);
    update();
}

void QelAskAISplitHandle::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    unsetCursor();
    update();
}

// The panel closed under the pointer: the resize cursor must not stay behind.
void QelAskAISplitHandle::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_hovering)
        unsetCursor();
    m_hovering = false;
    // Hiding ends a drag, so later moves can't resize a closed panel.
    m_dragStart.reset();
}

void QelAskAISplitHandle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragStart = m_split.panelWidth();
    // The handle moves along during the drag, so a position local to it would shift under the
    // pointer; global coordinates don't.
    m_pressX = event->globalPosition().x();
    update();
}

void QelAskAISplitHandle::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragStart)
        return QWidget::mouseMoveEvent(event);
    const double offset = event->globalPosition().x() - m_pressX;
    // The panel lies to the right, so moving left widens it: from 400, a pointer 60 to the left
    // gives an offset of -60 and a width of 460. Counting from the start of the drag, not the last
    // move, keeps the edge with the pointer after it overshoots a limit.
    m_split.store(std::min<double>(QelAskAISplit::limit(m_split.width()),
                                   std::max<double>(QelAskAISplit::minimumWidth, *m_dragStart - offset)));
}

void QelAskAISplitHandle::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragStart)
        return QWidget::mouseReleaseEvent(event);
    // The moves have already stored the width, so only the drag state is left to clear.
    m_dragStart.reset();
    update();
}

} // namespace DesktopWorkspace
