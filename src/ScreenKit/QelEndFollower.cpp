#include "ScreenKit/QelEndFollower.h"

#include <QScrollBar>

namespace DesktopWorkspace {

namespace {
// A few pixels short of the end still count as the end: a rounding of the layout.
constexpr int slack = 4;
} // namespace

QelEndFollower::QelEndFollower(QScrollBar *bar)
    : QObject(bar)
    , m_bar(bar)
{
    // A growing range leaves the value where it was, so a bar that was at the end is moved
    // there again; the value's own changes tell whether the user left the end.
    connect(bar, &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_follows)
            m_bar->setValue(maximum);
    });
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) { m_follows = value >= m_bar->maximum() - slack; });
}

void QelEndFollower::follow()
{
    m_follows = true;
    m_bar->setValue(m_bar->maximum());
}

} // namespace DesktopWorkspace
