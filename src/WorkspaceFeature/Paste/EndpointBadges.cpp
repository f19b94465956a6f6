/*
 * Draws the badges of endpoint rows and the rounded copy buttons of their details. Size, font and
 * colours of a badge come from the static size(), paint() and ink(), so a list can draw badges
 * without creating widgets. The badge widget goes through the same functions for its size hint and
 * its painting, which keeps both uses alike. The action button paints just its panel; its icon and
 * title belong to a child label placed on top.
 */
#include "WorkspaceFeature/Paste/EndpointBadges.h"

#include "DesignSystem/ApplicationOwned.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryLabel.h"
#include "Engines/Paste/PasteEndpointExplorer.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace WorkspaceFeature {

using DesignSystem::CraftelFont;
using DesignSystem::LibraryLabel;

namespace {

// The fonts are built once and shared. size() measures with the font that paint() draws with, so
// both have to get it from here or the text stops fitting its wash.
const QFont &badgeFont(EndpointBadge::Kind kind)
{
    static const DesignSystem::ApplicationOwned<QFont> method(
        [] { return CraftelFont::monospaced(10.5, QFont::Bold); });
    static const DesignSystem::ApplicationOwned<QFont> status([] { return CraftelFont::monospaced(11, QFont::Bold); });
    static const DesignSystem::ApplicationOwned<QFont> chip(
        [] { return CraftelFont::monospaced(10.5, QFont::DemiBold); });
    return (kind == EndpointBadge::Kind::method ? method : kind == EndpointBadge::Kind::status ? status : chip).get();
}

// The colour the text and its wash share.
QColor baseColour(std::optional<PasteTone> tone)
{
    // A missing tone and `dim` both fall back to the card's ink; ink() then lowers the alpha for
    // the same two cases.
    if (!tone || *tone == PasteTone::dim)
        return pasteInk.resolve();
    return pasteToneColor(*tone).resolve();
}

} // namespace

EndpointBadge::EndpointBadge(Kind kind, const QString &text, std::optional<PasteTone> tone, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_text(text)
    , m_tone(tone)
{
    // With a fixed policy a layout gives the badge exactly its size hint, which is also the area
    // paintEvent() fills.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

EndpointBadge *EndpointBadge::method(const QString &method, QWidget *parent)
{
    return new EndpointBadge(Kind::method, method, EndpointRowText::methodTone(method), parent);
}

EndpointBadge *EndpointBadge::status(const QString &status, QWidget *parent)
{
    return new EndpointBadge(Kind::status, status, EndpointRowText::statusTone(status), parent);
}

EndpointBadge *EndpointBadge::chip(const QString &text, PasteTone tone, QWidget *parent)
{
    return new EndpointBadge(Kind::chip, text, tone, parent);
}

QColor EndpointBadge::ink(std::optional<PasteTone> tone)
{
    QColor colour = baseColour(tone);
    if (!tone || *tone == PasteTone::dim)
        colour.setAlphaF(0.7f);
    return colour;
}

QSize EndpointBadge::size(Kind kind, const QString &text)
{
    // The text is not measured here: a method badge has one width whatever the verb, so the paths
    // after it line up. EndpointRowList::paintRow() repeats the 58 by 20 and must change with it.
    if (kind == Kind::method)
        return {58, 20};
    const qreal width = QFontMetricsF(badgeFont(kind)).horizontalAdvance(text);
    // The advance is rounded up so that no fraction of a glyph is cut off. A width of 40.2 becomes
    // 41, giving a status badge of 55 by 20 or a chip of 53 by 18.
    return kind == Kind::status ? QSize(int(std::ceil(width)) + 14, 20) : QSize(int(std::ceil(width)) + 12, 18);
}

void EndpointBadge::paint(QPainter &painter, const QRectF &rect, Kind kind, const QString &text,
                          std::optional<PasteTone> tone)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor wash = baseColour(tone);
    wash.setAlphaF(kind == Kind::chip ? 0.12f : 0.16f);
    QPainterPath shape;
    shape.addRoundedRect(rect, 5, 5);
    painter.fillPath(shape, wash);
    painter.setFont(badgeFont(kind));
    // A chip takes ink(), so a `dim` chip is drawn at 0.7. A method or status badge with a tone
    // takes the full colour, and without one it falls back to ink().
    painter.setPen(kind == Kind::chip ? ink(tone) : (tone ? baseColour(tone) : ink(tone)));
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

void EndpointBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size(m_kind, m_text))), m_kind, m_text, m_tone);
}

EndpointActionButton::EndpointActionButton(const QString &title, const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_label(new LibraryLabel(title, symbol, this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
    m_label->setFont(CraftelFont::system(11, QFont::DemiBold));
    // The label covers part of the button, so it must let the mouse through for clicks on the
    // title to reach the button.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Called although the label already has the title, because this is what sizes and places it.
    // The font has to be set first, since the size hint depends on it.
    setTitle(title);
}

void EndpointActionButton::setTitle(const QString &title)
{
    m_label->setTitle(title);
    m_label->resize(m_label->sizeHint());
    // Centres the label in the height of 24: a label 16 high starts at 4.
    m_label->move(9, (24 - m_label->height()) / 2);
    updateGeometry();
}

QString EndpointActionButton::title() const
{
    return m_label->title();
}

QSize EndpointActionButton::sizeHint() const
{
    // The 18 is the left inset of 9 from setTitle() and the same again on the right.
    return {m_label->sizeHint().width() + 18, 24};
}

void EndpointActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF outer(rect());
    QPainterPath shape;
    shape.addRoundedRect(outer, 7, 7);
    painter.fillPath(shape, pasteInk.withOpacity(0.12));
    painter.setPen(QPen(pasteInk.withOpacity(0.16), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the one-pixel stroke inside the widget, and the radius shrinks
    // with it from 7 to 6.5.
    painter.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
}

} // namespace WorkspaceFeature
