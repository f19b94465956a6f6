/*
 * Builds and paints a pull-down chip, fills pick-one menus, makes two kinds of small segmented
 * picker and draws status badges. The chip's setters store the new state and schedule a repaint,
 * and a click leads through popUp() to the menu the chip owns. Inside a ribbon both measuring and
 * painting are handed to a QelRibbonFace; elsewhere sizeHint() and paintEvent() add up the same
 * paddings separately, so a change to one needs the same change in the other. A badge has one
 * static painting routine, which its own widget also uses.
 */
#include "ScreenKit/QelPopupChip.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelControlPalette_p.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelHoverBackground.h"
#include "ScreenKit/QelRibbon.h"
#include "ScreenKit/QelSegmented.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace DesktopWorkspace {

namespace {
using DesignSystem::CraftelColor;
constexpr qreal glyph = 15;
constexpr qreal chipHeight = 24;

// sizeHint() measures the title with this font and paintEvent() draws with it; were they to
// differ, the title and chevron would no longer fit the hinted width.
QFont chipFont()
{
    return DesignSystem::CraftelFont::system(12, QFont::DemiBold);
}

// Looks among direct children alone, so a background belonging to a nested widget is not taken for
// the chip's. The result can be null, which both callers check.
QelHoverBackground *chipBackground(const QWidget *chip)
{
    return chip->findChild<QelHoverBackground *>(QString(), Qt::FindDirectChildrenOnly);
}
} // namespace

// m_on starts as the opposite of `isOn` so that setOn() below sees a change and sets the colours.
// With `isOn` true, m_on is false at first and setOn(true) goes on to apply the tint; starting
// from the real value, it would return early and leave the off colours.
QelPopupChip::QelPopupChip(const QString &title, const std::optional<QString> &icon, bool isOn, QWidget *parent)
    : QelBarButton(parent)
    , m_title(title)
    , m_icon(icon)
    , m_on(!isOn)
    , m_menu(new QMenu(this))
{
    setAccessibleName(title);
    // These are the off colours, the same pair setOn(false) applies. The call stands before
    // setOn(), which looks the background up among the chip's children.
    hoverBackground(this, QelControlColor::codeFill, CraftelColor::hoverFill, 6);
    setOn(isOn);
    connect(this, &QAbstractButton::clicked, this, &QelPopupChip::popUp);
}

// An absent icon and an empty name compare as different. Outside a ribbon, gaining or losing the
// icon changes the width by 19 points (15 for the glyph, 4 for the gap), hence the new layout
// request.
void QelPopupChip::setIcon(const std::optional<QString> &icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    updateGeometry();
    update();
}

void QelPopupChip::setTitle(const QString &title)
{
    m_title = title;
    setAccessibleName(title);
    updateGeometry();
    update();
}

// While on, the resting and the hover colour are the same, so the pointer does not change the
// tint. Outside a ribbon the size does not depend on this state, and a repaint is enough.
void QelPopupChip::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    if (QelHoverBackground *background = chipBackground(this)) {
        if (on)
            background->setColors(CraftelColor::accentSoft, CraftelColor::accentSoft);
        else
            background->setColors(QelControlColor::codeFill, CraftelColor::hoverFill);
    }
    update();
}

// Outside a ribbon, a title 40.3 wide gives 9 + 40.3 + 4 + 15 + 6 = 74.3, rounded up to 75; with
// an icon 19 more, 93.3, rounded up to 94. Rounding down could cut into the right padding.
QSize QelPopupChip::sizeHint() const
{
    if (isRibbon()) {
        // The face takes the same arguments here as in paintEvent(), including the "tune" icon
        // that stands in when the chip has none, so that the measured and the painted face agree.
        const QSizeF face = QelRibbonFace{m_icon.value_or(QStringLiteral("tune")), m_title, m_on, false, true}.sizeHint();
        return {int(std::ceil(face.width())), int(std::ceil(face.height()))};
    }
    qreal width = 9 + QFontMetricsF(chipFont()).horizontalAdvance(m_title) + 4 + glyph + 6;
    if (m_icon)
        width += glyph + 4;
    return {int(std::ceil(width)), int(chipHeight)};
}

// Opens the menu with its top left corner at the chip's bottom left. popup() returns at once, so
// the choice arrives later through the entries' own signals.
void QelPopupChip::popUp()
{
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

void QelPopupChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    if (isRibbon()) {
        QelRibbonFace{m_icon.value_or(QStringLiteral("tune")), m_title, m_on, false, true}.paint(painter, frame, underMouse());
        return;
    }
    if (QelHoverBackground *background = chipBackground(this))
        background->paint(painter, frame);
    // `x` moves along the chip from the left padding, past each part and its 4-point gap. At a
    // height of 24 the middle is 12 and the 15-point glyphs span 4.5 to 19.5.
    qreal x = 9;
    const qreal middle = frame.height() / 2;
    if (m_icon) {
        const DesignSystem::LibraryIcon icon(*m_icon, glyph, m_on ? Qel::accentValue : QelChromeColors::currentAccent(), 1);
        icon.paint(painter, QRectF(x, middle - glyph / 2, glyph, glyph), (m_on ? Qel::accentValue : Qel::mediumText).resolve());
        x += glyph + 4;
    }
    const QFont font = chipFont();
    const qreal titleWidth = QFontMetricsF(font).horizontalAdvance(m_title);
    painter.setFont(font);
    painter.setPen((m_on ? Qel::accentValue : Qel::primaryText).resolve());
    // The rectangle is a point wider than the measured title, leaving slack for rounding; `x` then
    // advances by the measured width, as sizeHint() counts it.
    painter.drawText(QRectF(x, 0, titleWidth + 1, frame.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
    x += titleWidth + 4;
    const DesignSystem::LibraryIcon chevron(QStringLiteral("chevron-down"), glyph, Qel::accentValue, 1);
    chevron.paint(painter, QRectF(x, middle - glyph / 2, glyph, glyph), (m_on ? Qel::accentValue : Qel::mutedText).resolve());
}

void qelFillPopupOptions(QMenu *menu, const QStringList &options, int selected, std::function<void(int)> action)
{
    // Clearing deletes the entries the menu owns together with their connections, so the same menu
    // can be filled again without old callbacks firing.
    menu->clear();
    for (int i = 0; i < options.size(); ++i) {
        QAction *entry = menu->addAction(options[i]);
        if (i == selected)
            entry->setIcon(DesignSystem::LibraryIcon(QStringLiteral("checkmark"), 16).icon());
        // The mark is an icon and not a check state, so choosing an entry does not move it; the
        // menu has to be filled again with the new index. Each entry's connection holds its own
        // copy of `action`.
        entry->setCheckable(false);
        QObject::connect(entry, &QAction::triggered, menu, [action, i] {
            if (action)
                action(i);
        });
    }
}

// Item ids are the indexes into `options`, the numbering `selected` must follow too.
QelSegmented *qelSegT(const QStringList &options, int selected, std::function<void(int)> action,
                      const QStringList &icons, QWidget *parent)
{
    QList<QelSegmented::Item> items;
    for (int i = 0; i < options.size(); ++i) {
        QelSegmented::Item item;
        item.id = i;
        item.label = options[i];
        item.countColor = toneColor(QelTone::Dim3);
        // `icons` may be shorter than `options`; the items beyond its end keep their default
        // ribbon icon.
        if (i < icons.size())
            item.ribbonIcon = icons[i];
        items.append(item);
    }
    auto *control = new QelSegmented(items, {selected}, QelSegmented::Style::small, std::move(action), parent);
    control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return control;
}

// The icons set the number of segments, and surplus titles are ignored. With three icons and two
// titles, the third segment is named by the library name of its icon.
QelSegmented *qelSegI(const QStringList &icons, const QStringList &titles, int selected,
                      std::function<void(int)> action, QWidget *parent)
{
    QList<QelSegmented::Item> items;
    for (int i = 0; i < icons.size(); ++i) {
        QelSegmented::Item item;
        item.id = i;
        const QString name = i < titles.size() ? titles[i] : DesignSystem::LibraryIcon::libraryName(icons[i]);
        item.label = name;
        item.help = name;
        item.width = 30;
        item.icon = icons[i];
        item.countColor = toneColor(QelTone::Dim3);
        items.append(item);
    }
    auto *control = new QelSegmented(items, {selected}, QelSegmented::Style::small, std::move(action), parent);
    control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return control;
}

// --- Badge ---

namespace {
struct BadgeColors
{
    DesignSystem::CraftelDynamicColor fill;
    DesignSystem::CraftelDynamicColor text;
};

// Gray shares the final return with values outside the enumeration. Without a default label,
// compilers can warn when a new kind is not handled here.
BadgeColors badgeColors(QelBadge::Kind kind)
{
    switch (kind) {
    case QelBadge::Kind::ok: return {CraftelColor::successTint, CraftelColor::successText};
    case QelBadge::Kind::err: return {CraftelColor::dangerTint, CraftelColor::dangerText};
    case QelBadge::Kind::warn: return {CraftelColor::warningTint, CraftelColor::warningText};
    case QelBadge::Kind::info: return {CraftelColor::infoTint, CraftelColor::accentInk};
    case QelBadge::Kind::gray: break;
    }
    return {CraftelColor::neutralTint, CraftelColor::tertiaryText};
}

QFont badgeFont()
{
    return DesignSystem::CraftelFont::monospaced(10.5, QFont::Bold);
}
} // namespace

QelBadge::QelBadge(const QString &text, Kind kind, QWidget *parent)
    : DesignSystem::PaintedText(text, parent)
    , m_kind(kind)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The kind affects colours alone, so the size hint stays valid and a repaint is enough.
void QelBadge::setKind(Kind kind)
{
    m_kind = kind;
    update();
}

QSize QelBadge::sizeHint() const
{
    return {int(width(text())), 18};
}

qreal QelBadge::width(const QString &text)
{
    return std::ceil(QFontMetricsF(badgeFont()).horizontalAdvance(text) + 12);
}

// Right alignment is tested before centring, and everything else falls to the left; vertical flags
// have no effect. The painter's state is saved and restored because callers go on using it for
// their own drawing.
void QelBadge::paint(QPainter &painter, const QRectF &area, const QString &text, Kind kind, Qt::Alignment alignment,
                     bool onAccent)
{
    const QFontMetricsF metrics(badgeFont());
    // A badge wider than its area shrinks to it and its text is elided: a text needing 43 in an
    // area 30 wide gets a pill of 30, with 18 left for the text.
    const qreal wide = std::min(area.width(), width(text));
    const qreal left = (alignment & Qt::AlignTrailing) || (alignment & Qt::AlignRight) ? area.right() - wide
                       : alignment & Qt::AlignHCenter                                 ? area.center().x() - wide / 2
                                                                                      : area.left();
    const QRectF pill(left, area.top() + (area.height() - 18) / 2.0, wide, 18);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const BadgeColors colors = badgeColors(kind);
    QPainterPath shape;
    shape.addRoundedRect(pill, 4, 4);
    if (onAccent)
        painter.fillPath(shape, CraftelColor::cardBackground.resolve());
    painter.fillPath(shape, colors.fill.resolve());
    painter.setFont(badgeFont());
    painter.setPen(colors.text.resolve());
    const QRectF inner = pill.adjusted(6, 0, -6, 0);
    painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(text, Qt::ElideRight, inner.width()));
    painter.restore();
}

void QelBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), text(), m_kind, Qt::AlignHCenter);
}

} // namespace DesktopWorkspace
