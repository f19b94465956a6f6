/*
 * Draws segmented rows of small icon buttons. A button settles its icon name, and whether it must
 * fall back to text, once at construction; painting then depends only on those results and the on
 * state. The track is a row whose contents a subclass sets by clearing and adding buttons. It
 * paints just the rounded background, and the buttons paint themselves over it.
 */
#include "WorkspaceFeature/Paste/PasteTrack.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace WorkspaceFeature {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;
using DesignSystem::LibraryIcon;

PasteTrackButton::PasteTrackButton(const QString &title, const std::optional<QString> &symbol, bool monospacedTitle,
                                   QWidget *parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_iconName(iconName(title, symbol))
    , m_monospaced(monospacedTitle)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An icon with no parts under its resolved name and weight has nothing to draw, so the title
    // is painted instead.
    const LibraryIcon icon(m_iconName, 18);
    m_showsTitle = LibraryIcon::parts(icon.name, icon.weight).isEmpty();
}

QString PasteTrackButton::iconName(const QString &title, const std::optional<QString> &symbol)
{
    // A title with a glyph wins, and a symbol given along with it is ignored.
    if (LibraryIcon::hasGlyph(title))
        return title;
    return symbol.value_or(title);
}

void PasteTrackButton::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    update();
}

void PasteTrackButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box(0, 0, 30, 22);
    if (m_on) {
        QPainterPath raised;
        // The raised shape is 30 by 21, one short of the box, so its shadow, the same path moved
        // down by 1, still ends inside the 22 high button.
        raised.addRoundedRect(box.adjusted(0, 0, 0, -1), 6, 6);
        painter.fillPath(raised.translated(0, 1), QColor(0, 0, 0, int(0.14 * 255)));
        painter.fillPath(raised, CraftelColor::thumbFill.resolve());
    }
    const QColor ink = m_on ? CraftelColor::primaryText.resolve() : CraftelColor::secondaryText.resolve();
    if (m_showsTitle) {
        const QFont::Weight weight = m_on ? QFont::DemiBold : QFont::Normal;
        painter.setFont(m_monospaced ? CraftelFont::monospaced(11, weight) : CraftelFont::system(11, weight));
        painter.setPen(ink);
        painter.drawText(box, Qt::AlignCenter, m_title);
    } else {
        LibraryIcon(m_iconName, 18, CraftelColor::accent, 1).paint(painter, box, ink);
    }
}

PasteTrack::PasteTrack(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(2, 2, 2, 2);
    m_row->setSpacing(1);
    // Pins the track to its layout's size hint, so it resizes as buttons come and go: three
    // buttons give 3 * 30 + 2 * 1 + 2 * 2 = 96 wide and 26 high.
    m_row->setSizeConstraint(QLayout::SetFixedSize);
}

void PasteTrack::clearButtons()
{
    // Later: an owner may set new buttons from inside an old one's click.
    while (QLayoutItem *item = m_row->takeAt(0)) {
        // Taking an item out of the layout leaves the button a child of the track, so it is hidden
        // now and deleted apart from its item.
        if (QWidget *button = item->widget()) {
            button->hide();
            button->deleteLater();
        }
        delete item;
    }
}

void PasteTrack::addButton(PasteTrackButton *button)
{
    m_row->addWidget(button, 0, Qt::AlignVCenter);
}

void PasteTrack::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(track, CraftelColor::trackFill.resolve());
}

} // namespace WorkspaceFeature
