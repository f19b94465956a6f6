#include "ScreenKit/QelHeightCachedColumn.h"

#include <algorithm>

namespace DesktopWorkspace {

int QelHeightCachedColumn::heightForWidth(int width) const
{
    return known(width).height;
}

int QelHeightCachedColumn::minimumHeightForWidth(int width) const
{
    return known(width).minimumHeight;
}

void QelHeightCachedColumn::invalidate()
{
    m_known.fill(Known{});
    QVBoxLayout::invalidate();
}

const QelHeightCachedColumn::Known &QelHeightCachedColumn::known(int width) const
{
    const auto found = std::ranges::find(m_known, width, &Known::width);
    if (found != m_known.end())
        return *found;
    Known &slot = m_known[m_nextSlot];
    m_nextSlot = (m_nextSlot + 1) % qsizetype(m_known.size());
    // The box layout's minimum asks our height for the same width again, so the slot already
    // answers it by then.
    slot = Known{width, QVBoxLayout::heightForWidth(width), -1};
    slot.minimumHeight = QVBoxLayout::minimumHeightForWidth(width);
    return slot;
}

} // namespace DesktopWorkspace
