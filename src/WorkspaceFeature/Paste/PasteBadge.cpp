/*
 * Paints one icon, square and in the accent colour, for a kind of pasted content. The icon's name
 * is worked out once in the constructor and only drawn afterwards, so a badge keeps its kind for
 * life.
 */
#include "WorkspaceFeature/Paste/PasteBadge.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/LibraryIcon.h"

#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

using DesignSystem::CraftelColor;
using DesignSystem::LibraryIcon;

PasteBadge::PasteBadge(std::optional<PasteKind> kind, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_iconName(iconName(kind))
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

// Kinds listed in the switch use an icon stored under another name, and both HTTP kinds share one.
// A kind not listed falls to the default, where its raw value serves as the icon key, so a new
// kind needs a case only when those two differ.
QString PasteBadge::iconName(std::optional<PasteKind> kind)
{
    if (!kind)
        return LibraryIcon::toolKey(u"view-inspect"_s);
    switch (*kind) {
    case PasteKind::time:
        return LibraryIcon::toolKey(u"stamp"_s);
    case PasteKind::httpRequest:
    case PasteKind::httpResponse:
        return LibraryIcon::toolKey(u"http"_s);
    case PasteKind::ip:
        return LibraryIcon::toolKey(u"cidr"_s);
    case PasteKind::code:
        return LibraryIcon::toolKey(u"view-source"_s);
    default:
        return LibraryIcon::toolKey(PasteKinds::rawValue(*kind));
    }
}

QSize PasteBadge::sizeHint() const
{
    // Rounded up so that a fractional size is not cut off: 17.5 gives an 18-pixel square.
    const int edge = int(std::ceil(m_size));
    return {edge, edge};
}

void PasteBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    LibraryIcon(m_iconName, m_size, CraftelColor::accent, 1)
        .paint(painter, QRectF(0, 0, m_size, m_size), CraftelColor::primaryText.resolve());
}

} // namespace WorkspaceFeature
