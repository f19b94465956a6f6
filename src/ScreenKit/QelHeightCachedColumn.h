#pragma once

#include <QVBoxLayout>

#include <array>

namespace DesktopWorkspace {

// A column that remembers its height for the last few widths until it is invalidated. A box
// layout remembers only one width, and a scroll area asks a long column at two or three widths
// in turn (the viewport, the card's minimum), so every question would lay out all the rich text
// again. Main thread only.
class QelHeightCachedColumn : public QVBoxLayout
{
public:
    explicit QelHeightCachedColumn(QWidget *parent = nullptr)
        : QVBoxLayout(parent)
    {
    }

    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;
    void invalidate() override;

private:
    struct Known
    {
        int width = -1;
        int height = -1;
        int minimumHeight = -1;
    };
    const Known &known(int width) const;

    mutable std::array<Known, 4> m_known;
    mutable qsizetype m_nextSlot = 0;
};

} // namespace DesktopWorkspace
