/*
 * Holds the attached panes in a hash for lookup and in a list for attach order. A pane's scroll
 * bar signal leads to follow, which copies the offset to the other panes; reveal moves the first
 * visible pane and relies on that same signal for the rest. Keys from the list are used for lookup
 * alone, as the guarded pointer in the entry tells whether the pane still exists.
 */
#include "DesktopWorkspace/Tools/Diff/QelDiffScrollLink.h"

#include "HostPlatform/Cancellation.h"

#include <QAbstractScrollArea>
#include <QPropertyAnimation>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace DesktopWorkspace {

QelDiffScrollLink::QelDiffScrollLink(QObject *parent)
    : QObject(parent)
{
}

QelDiffScrollLink::~QelDiffScrollLink()
{
    for (const Entry &entry : std::as_const(m_entries))
        disconnect(entry.connection);
}

void QelDiffScrollLink::attach(QAbstractScrollArea *pane)
{
    HostPlatform::assertMainThread();
    if (!pane || m_entries.contains(pane))
        return;
    QPointer<QAbstractScrollArea> guarded(pane);
    const QMetaObject::Connection connection =
        connect(pane->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, guarded] {
            if (guarded)
                follow(guarded);
        });
    m_entries.insert(pane, {guarded, connection});
    m_order.append(pane);
}

void QelDiffScrollLink::detach(QAbstractScrollArea *pane)
{
    const auto it = m_entries.find(pane);
    if (it == m_entries.end())
        return;
    disconnect(it->connection);
    m_entries.erase(it);
    m_order.removeAll(pane);
}

// Echoes of the moves made here arrive while syncing and are ignored.
void QelDiffScrollLink::follow(QAbstractScrollArea *source)
{
    if (m_syncing)
        return;
    m_syncing = true;
    const int value = source->verticalScrollBar()->value();
    for (QAbstractScrollArea *key : std::as_const(m_order)) {
        QAbstractScrollArea *pane = m_entries.value(key).pane;
        // Tests the window and not the pane, so a pane hidden inside a shown window keeps in step
        // too.
        if (!pane || pane == source || !pane->window()->isVisible())
            continue;
        QScrollBar *bar = pane->verticalScrollBar();
        // A pane with less to scroll stops at its own end: offset 120 becomes 90 where the maximum
        // is 90.
        bar->setValue(std::min(value, bar->maximum()));
    }
    m_syncing = false;
}

void QelDiffScrollLink::reveal(qsizetype row)
{
    for (QAbstractScrollArea *key : std::as_const(m_order)) {
        QAbstractScrollArea *pane = m_entries.value(key).pane;
        if (!pane || !pane->isVisible())
            continue;
        QScrollBar *bar = pane->verticalScrollBar();
        const int visibleRows = std::max(1, bar->pageStep());
        // With 20 visible rows, row 50 gives offset 46 and so lands four rows below the top; row 2
        // clamps to 0.
        const int target = std::clamp(int(row - std::floor(0.2 * visibleRows)), 0, bar->maximum());
        // The bar is the animation's parent, so the animation cannot outlive what it moves.
        auto *animation = new QPropertyAnimation(bar, "value", bar);
        animation->setDuration(200);
        animation->setStartValue(bar->value());
        animation->setEndValue(target);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
}

} // namespace DesktopWorkspace
