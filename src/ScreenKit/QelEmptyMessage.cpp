/*
 * Sets up a wrapping, secondary-coloured label once, in its constructor.
 */
#include "ScreenKit/QelEmptyMessage.h"

#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelControlPalette_p.h"
#include "ScreenKit/QelTextColor.h"

#include <cmath>

namespace DesktopWorkspace {

QelEmptyMessage::QelEmptyMessage(const QString &text, qreal padding, QWidget *parent)
    : QLabel(text, parent)
{
    setFont(DesignSystem::CraftelFont::system(13));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    // Markup in the text is shown as typed, not interpreted.
    setTextFormat(Qt::PlainText);
    // Margins are whole pixels, so a padding of 7.5 becomes 8.
    const int vertical = int(std::round(padding));
    setContentsMargins(14, vertical, 14, vertical);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    qelSetTextColor(this, QelControlColor::secondaryText);
}

} // namespace DesktopWorkspace
