/*
 * Lays out the top of a card and adds or removes its toolbar and find bar as the surroundings
 * change. refresh() looks up the pane state and page context through the environment, builds or
 * deletes the toolbar, and ends in syncFindBar(). The pane's searchingChanged signal also leads to
 * syncFindBar(), so the toolbar's find button opens the bar through the pane state, not by a
 * direct call. The slot's height flows back to the pane.
 */
#include "ScreenKit/QelPaneHeaderSlot.h"

#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelFindBar.h"
#include "ScreenKit/QelPaneContext.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPaneToolbar.h"
#include "ScreenKit/QelRibbon.h"
#include "ScreenKit/QelTitleBarDoubleClick.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace DesktopWorkspace {

QelPaneHeaderSlot::QelPaneHeaderSlot(bool isInput, QWidget *parent)
    : QWidget(parent)
    , m_isInput(isInput)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetMinimumSize);

    m_row = new QWidget(this);
    m_row->setMinimumHeight(rowHeight);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(12, 0, 8, 0);
    m_rowLayout->setSpacing(8);
    m_rowLayout->addStretch(1);
    column->addWidget(m_row);
    QelTitleBarDoubleClick::install(m_row);
    refresh();
}

void QelPaneHeaderSlot::setLeading(QWidget *leading)
{
    // Deleting the old widget also takes it out of the row's layout. Null leaves the area empty,
    // and the stretch keeps the toolbar at the trailing end.
    delete m_leading;
    m_leading = leading;
    if (leading)
        m_rowLayout->insertWidget(0, leading);
}

void QelPaneHeaderSlot::setRibbon(bool ribbon)
{
    QelEnvironment::set<QelRibbonKey>(this, ribbon);
    if (m_toolbar) {
        // The buttons take their size from the flag.
        for (QWidget *button : m_toolbar->findChildren<QWidget *>())
            button->updateGeometry();
        m_toolbar->adjustSize();
    }
    update();
}

void QelPaneHeaderSlot::refresh()
{
    QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(this);
    const bool hasContext = QelEnvironment::find<QelPaneContextKey>(this).has_value();
    if (pane != m_pane) {
        if (m_pane)
            disconnect(m_pane, nullptr, this, nullptr);
        // Both children were built for the old pane, so they are deleted here and built again
        // below instead of being pointed at the new one.
        delete m_toolbar;
        m_toolbar = nullptr;
        delete m_findBar;
        m_findBar = nullptr;
        m_pane = pane;
        if (m_pane)
            connect(m_pane, &QelPaneState::searchingChanged, this, &QelPaneHeaderSlot::syncFindBar);
    }
    const bool showsToolbar = m_pane && hasContext;
    if (showsToolbar && !m_toolbar) {
        m_toolbar = new QelPaneToolbar(m_pane, m_isInput, m_row);
        m_rowLayout->addWidget(m_toolbar);
    } else if (!showsToolbar && m_toolbar) {
        delete m_toolbar;
        m_toolbar = nullptr;
    }
    syncFindBar();
}

void QelPaneHeaderSlot::syncFindBar()
{
    const bool shows = m_pane && m_pane->searching() && !m_isInput;
    if (shows && !m_findBar) {
        m_findBar = new QelFindBar(m_pane, this);
        layout()->addWidget(m_findBar);
        m_findBar->show();
    } else if (!shows && m_findBar) {
        delete m_findBar;
        m_findBar = nullptr;
    }
    // The vertical policy is Fixed, so the parent layout must ask for the size hint again once the
    // bar comes or goes.
    updateGeometry();
}

bool QelPaneHeaderSlot::event(QEvent *event)
{
    // The pane and the context come from the containers: look again after a move.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        refresh();
    return QWidget::event(event);
}

void QelPaneHeaderSlot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A change of width alone arrives here too, but the pane ignores an equal height and emits
    // nothing.
    if (m_pane)
        m_pane->setHeaderHeight(height());
}

void QelPaneHeaderSlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qel::surface.resolve());
    // A ratio of 1 gives 1 point, 2 gives 0.5, and 3 still gives 0.5 because of the lower bound.
    // The line ends at the row's bottom edge, above the find bar.
    const qreal thickness = std::max(0.5, 1 / devicePixelRatioF()); // never thinner than a pixel
    painter.fillRect(QRectF(0, m_row->height() - thickness, width(), thickness), Qel::divider.resolve());
}

} // namespace DesktopWorkspace
