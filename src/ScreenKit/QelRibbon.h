#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QSizeF>
#include <QString>

class QPainter;
class QRectF;

namespace DesktopWorkspace {

// Environment key: draw the controls inside in the ribbon style (a tall face, icon over a
// caption) rather than as compact icons. Card headers and query bars set it for their rows.
struct QelRibbonKey
{
    using Value = bool;
    static Value defaultValue() { return false; }
};

// The icon of a ribbon face that is neither on nor dimmed.
inline constexpr DesignSystem::CraftelDynamicColor ribbonIconColor = DesignSystem::craftelDynamic(0x3A3A3C, 0xC7C7CC);

// The ribbon look of a control: the icon at 19 points over a one-line caption, at least 40
// points wide and exactly 48 high, on a rounded hover fill. It only draws; the button around
// it acts. On wins over dimmed.
struct QelRibbonFace
{
    QString icon;
    QString title; // the caption, shown in full
    bool isOn = false;
    bool isDimmed = false;
    bool hasMenu = false; // a small chevron follows the caption

    static constexpr qreal height = 48;
    static constexpr qreal minimumWidth = 40;

    QSizeF sizeHint() const;
    // Draws the face filling `rect`; `hovering` picks the hover fill.
    void paint(QPainter &painter, const QRectF &rect, bool hovering) const;
};

} // namespace DesktopWorkspace
