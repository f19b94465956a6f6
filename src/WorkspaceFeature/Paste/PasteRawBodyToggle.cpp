/*
 * A small tool button that switches one section's body between its original text and formatted
 * JSON. The card holds the state, keyed by section title, and the button reads it once when built,
 * so a changed state needs a new button.
 */
#include "WorkspaceFeature/Paste/PasteRawBodyToggle.h"

#include "WorkspaceFeature/Paste/PasteCard.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/LibraryIcon.h"

#include <QIcon>

using namespace Qt::StringLiterals;
using namespace DesignSystem;

namespace WorkspaceFeature {

PasteRawBodyToggle *PasteRawBodyToggle::make(PasteCard &card, const PasteSection &section, QWidget *parent)
{
    // Sections without a raw JSON body have nothing to switch, so callers must expect null.
    if (!section.rawJSONBody)
        return nullptr;
    return new PasteRawBodyToggle(card, section.title, parent);
}

PasteRawBodyToggle::PasteRawBodyToggle(PasteCard &card, const QString &title, QWidget *parent)
    : QToolButton(parent)
{
    setObjectName(u"curl.body.formatJSON"_s);
    setAutoRaise(true);
    setFixedSize(26, 24);
    setCursor(Qt::PointingHandCursor);
    const bool raw = card.rawJSONBodies().contains(title);
    const CraftelDynamicColor &ink = raw ? CraftelColor::secondaryText : CraftelColor::accent;
    setIcon(QIcon(LibraryIcon(u"curlybraces"_s, 12, ink, 1.1).pixmap(QColor(ink), devicePixelRatioF())));
    // The tip names what a press will do, while the accessible description below gives the present
    // state.
    const QString help = raw ? u"Format body as JSON"_s : u"Show original body"_s;
    setToolTip(help);
    setAccessibleName(help);
    setAccessibleDescription(raw ? u"Raw"_s : u"JSON"_s);
    connect(this, &QToolButton::clicked, this, [&card, title] { card.toggleRawBody(title); });
}

} // namespace WorkspaceFeature
