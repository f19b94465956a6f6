/*
 * Lays out and draws a row of buttons over one list of items and one set of selected ids. The
 * buttons keep no copy of either: each reads its item and selected state from the owner, so a
 * change there must be followed by a rebuild or a relayout. A click runs the stored action and
 * emits a signal with the item's id but leaves the selected ids alone; the look follows once a new
 * set is passed in. Whether the ribbon look applies is worked out during relayout and cached, and
 * sizing and painting read that cached flag.
 */
#include "ScreenKit/QelSegmented.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelControlPalette_p.h"
#include "ScreenKit/QelTextColor.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelRibbon.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace DesktopWorkspace {

namespace {
constexpr qreal trackPadding = 2;
constexpr qreal segmentHeight = 22;
constexpr qreal glyphWidth = 30;
constexpr qreal textPadding = 10;
constexpr qreal badgeSpacing = 6;
constexpr qreal ribbonSpacing = 2;

// A mono segment is semibold whether selected or not, so selecting it does not change its width;
// other text segments do change weight.
QFont faceFont(const QelSegmented::Item &item, bool selected)
{
    if (item.mono)
        return DesignSystem::CraftelFont::monospaced(11.5, QFont::DemiBold);
    return DesignSystem::CraftelFont::system(12, selected ? QFont::DemiBold : QFont::Normal);
}

QString ribbonTitle(const QelSegmented::Item &item)
{
    // The ribbon look has no separate badge, so the count joins the title: label "Files" with
    // count "3" becomes "Files 3".
    return item.count ? item.label + u' ' + *item.count : item.label;
}
} // namespace

const QSet<QString> &QelSegmented::glyphLabels()
{
    static const QSet<QString> labels{u"code"_qs, u"tree"_qs, u"table"_qs, u"stream"_qs,
                                      u"inspect"_qs, u"source"_qs, u"{ }"_qs, u"{}"_qs};
    return labels;
}

bool QelSegmented::allItemsDrawAsGlyphs(const QList<Item> &items)
{
    // all_of is true for an empty list, so without this check a control with no items would count
    // as all glyphs.
    if (items.isEmpty())
        return false;
    return std::all_of(items.cbegin(), items.cend(), [](const Item &item) {
        // Labels are compared in lower case, so "Tree" matches "tree".
        return item.icon.has_value() || glyphLabels().contains(item.label.toLower());
    });
}

bool QelSegmented::usesRibbon(const QList<Item> &items, bool ribbonFlag)
{
    // A glyph label alone is not enough here: an item labelled "tree" without an icon draws as a
    // glyph on the track but keeps the whole control out of the ribbon look.
    return ribbonFlag && !items.isEmpty() && std::all_of(items.cbegin(), items.cend(), [](const Item &item) {
        return item.ribbonIcon.has_value() || item.icon.has_value();
    });
}

QelSegmented::QelSegmented(QList<Item> items, QSet<int> selected, Style style, std::function<void(int)> action,
                           QWidget *parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_selected(std::move(selected))
    , m_style(style)
    , m_action(std::move(action))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    rebuild();
}

// Delegates, so the buttons are built in one place. Ids equal positions in the list, and a
// selected index outside the list matches no id and leaves every segment unselected.
QelSegmented::QelSegmented(const QStringList &options, std::optional<int> selected, Style style,
                           std::function<void(int)> action, QWidget *parent)
    : QelSegmented(
          [&] {
              QList<Item> items;
              for (int i = 0; i < options.size(); ++i) {
                  Item item;
                  item.id = i;
                  item.label = options[i];
                  item.countColor = toneColor(QelTone::Dim3);
                  items.append(item);
              }
              return items;
          }(),
          selected ? QSet<int>{*selected} : QSet<int>{}, style, std::move(action), parent)
{
}

void QelSegmented::setItems(QList<Item> items)
{
    m_items = std::move(items);
    rebuild();
}

void QelSegmented::setSelected(const QSet<int> &selected)
{
    if (selected == m_selected)
        return;
    // Must be stored before the loop, because isSelectedSegment() reads this set.
    m_selected = selected;
    for (QelSegmentButton *button : std::as_const(m_buttons)) {
        const bool on = button->isSelectedSegment();
        // Only buttons whose state really changes are updated and announced to assistive
        // technology.
        if (button->isChecked() != on) {
            button->setChecked(on);
            QAccessibleEvent event(button, QAccessible::StateChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
    relayout(); // a selected text segment is set in semibold, so its width may change
    Q_EMIT selectedChanged();
}

bool QelSegmented::isRibbon() const
{
    return usesRibbon(m_items, QelEnvironment::find<QelRibbonKey>(this));
}

bool QelSegmented::drawsAsGlyph(const Item &item) const
{
    // An item with its own icon is a glyph whatever its neighbours are, while a glyph label counts
    // only if all items qualify: "tree" and "table" both become glyphs, "tree" and "Notes" both
    // stay text.
    return item.icon.has_value() || allItemsDrawAsGlyphs(m_items);
}

void QelSegmented::rebuild()
{
    // Pointers obtained earlier from buttons() are dead after this.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new QelSegmentButton(this, i);
        // A child created after its parent became visible stays hidden until it is shown
        // explicitly.
        button->show();
        m_buttons.append(button);
    }
    relayout();
}

void QelSegmented::relayout()
{
    // Has to come first: the size hints and the spacing below depend on this flag.
    m_ribbon = isRibbon();
    // On the track, segments touch and start inside the padding: three glyph segments of width 30
    // land at x = 2, 32 and 62. Ribbon faces start at 0 with a gap of 2 between them.
    qreal x = m_ribbon ? 0 : trackPadding;
    const qreal y = m_ribbon ? 0 : trackPadding;
    for (QelSegmentButton *button : std::as_const(m_buttons)) {
        const QSize size = button->sizeHint();
        button->setGeometry(int(std::round(x)), int(y), size.width(), size.height());
        const QelSegmented::Item &item = button->item();
        // Set on each relayout because the fallback text differs between the two looks.
        button->setToolTip(item.help.value_or(m_ribbon ? item.label : DesignSystem::LibraryIcon::libraryName(item.label)));
        x += size.width() + (m_ribbon ? ribbonSpacing : 0);
    }
    updateGeometry();
    update();
}

QSize QelSegmented::sizeHint() const
{
    qreal width = 0;
    qreal height = 0;
    for (const QelSegmentButton *button : m_buttons) {
        const QSize size = button->sizeHint();
        width += size.width();
        height = std::max<qreal>(height, size.height());
    }
    if (m_ribbon) {
        // There is one gap fewer than there are faces; the clamp keeps an empty control from
        // getting a negative width.
        width += ribbonSpacing * std::max<qsizetype>(0, m_buttons.size() - 1);
        return QSize(int(std::ceil(width)), int(std::ceil(height)));
    }
    // Three plain glyph segments give 90 + 4 = 94 by 22 + 4 = 26. The minimum segment height keeps
    // the track 26 high even when there are no segments.
    return QSize(int(std::ceil(width + 2 * trackPadding)), int(std::ceil(std::max(height, segmentHeight) + 2 * trackPadding)));
}

void QelSegmented::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The environment is looked up from this widget, so the answer can differ from the one cached
    // at construction; it is compared again when the control appears.
    if (isRibbon() != m_ribbon)
        relayout();
}

void QelSegmented::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void QelSegmented::paintEvent(QPaintEvent *)
{
    if (m_ribbon)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QelControlColor::segmentTrack.resolve());
    painter.drawRoundedRect(QRectF(rect()), 7, 7);
}

// ---------------------------------------------------------------------------------------------

QelSegmentButton::QelSegmentButton(QelSegmented *owner, int index)
    : QAbstractButton(owner)
    , m_owner(owner)
    , m_index(index)
{
    setCheckable(true);
    // Reads the owner's items and selection, so both must be in place before a button is created.
    setChecked(isSelectedSegment());
    setAccessibleName(item().label);
    // Reached with the Tab key only; a mouse click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A checkable button has already toggled itself by the time clicked arrives, so this puts
        // the owner's state back.
        setChecked(isSelectedSegment()); // the owner decides what is selected
        // Copied before the action runs, since this button may no longer exist afterwards.
        const int id = item().id;
        // The action may rebuild the owner's screen and this control with it.
        const QPointer<QelSegmented> owner(m_owner);
        if (owner->m_action)
            owner->m_action(id);
        if (owner)
            Q_EMIT owner->activated(id);
    });
}

const QelSegmented::Item &QelSegmentButton::item() const
{
    // The index is not checked. It stays valid because rebuild() creates one button per item and
    // setItems() replaces them all.
    return m_owner->m_items[m_index];
}

bool QelSegmentButton::isSelectedSegment() const
{
    return m_owner->m_selected.contains(item().id);
}

QSize QelSegmentButton::sizeHint() const
{
    const QelSegmented::Item &it = item();
    if (m_owner->m_ribbon) {
        // Must be built from the same values as the face in paintEvent(), or the drawn face would
        // not fit the size reported here.
        QelRibbonFace face{it.ribbonIcon.value_or(it.icon.value_or(it.label)), ribbonTitle(it), isSelectedSegment()};
        const QSizeF size = face.sizeHint();
        return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    }
    // A fixed width wins over everything measured below, including room for a count, but has no
    // effect in the ribbon look.
    if (it.width)
        return QSize(int(std::round(*it.width)), int(segmentHeight));
    const bool glyph = m_owner->drawsAsGlyph(it);
    if (glyph && !it.count)
        return QSize(int(glyphWidth), int(segmentHeight));
    // A label 40 wide with a count 7 wide gives 40 + 6 + 7 + 20 = 73. A glyph with a count 12 wide
    // gives 16 + 6 + 12 = 34, and never less than 30.
    qreal width = glyph ? 16 : QFontMetricsF(faceFont(it, isSelectedSegment())).horizontalAdvance(it.label);
    if (it.count)
        width += badgeSpacing + QFontMetricsF(DesignSystem::CraftelFont::system(11)).horizontalAdvance(*it.count);
    if (!glyph)
        width += 2 * textPadding;
    else
        width = std::max(width, glyphWidth);
    return QSize(int(std::ceil(width)), int(segmentHeight));
}

void QelSegmentButton::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void QelSegmentButton::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void QelSegmentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QelSegmented::Item &it = item();
    const bool selected = isSelectedSegment();
    const QRectF area(rect());

    if (m_owner->m_ribbon) {
        QelRibbonFace face{it.ribbonIcon.value_or(it.icon.value_or(it.label)), ribbonTitle(it), selected};
        face.paint(painter, area, m_hovering);
        return;
    }

    if (selected) {
        const QRectF thumb = area;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(0.08 * 255)));
        painter.drawRoundedRect(thumb.translated(0, 1), 5, 5);
        painter.setBrush(QelControlColor::segmentThumb.resolve());
        painter.drawRoundedRect(thumb, 5, 5);
        painter.setBrush(Qt::NoBrush);
        // The half-unit outline is inset by half its own thickness, so it falls wholly inside the
        // thumb.
        painter.setPen(QPen(QColor(0, 0, 0, int(0.08 * 255)), 0.5));
        painter.drawRoundedRect(thumb.adjusted(0.25, 0.25, -0.25, -0.25), 5, 5);
    }

    const QColor faceColor = selected ? it.selectedColor.value_or(QelControlColor::primaryText).resolve()
                                      : QelControlColor::secondaryText.resolve();
    const bool glyph = m_owner->drawsAsGlyph(it);
    const QFont badgeFont = DesignSystem::CraftelFont::system(11);
    // Includes the gap before the count, so face and count can be centred as one block.
    const qreal badgeWidth = it.count ? badgeSpacing + QFontMetricsF(badgeFont).horizontalAdvance(*it.count) : 0;
    const QFont font = faceFont(it, selected);
    const qreal faceWidth = glyph ? 16 : QFontMetricsF(font).horizontalAdvance(it.label);
    // With the 73 wide example from sizeHint(), 36.5 - (40 + 13) / 2 = 10, which is the text
    // padding again; the count then starts at 10 + 40 + 6 = 56.
    qreal x = area.center().x() - (faceWidth + badgeWidth) / 2;
    if (glyph) {
        const DesignSystem::LibraryIcon icon(it.icon.value_or(it.label), 16, QelControlColor::accentValue, 1);
        icon.paint(painter, QRectF(x, area.center().y() - 8, 16, 16), faceColor);
    } else {
        painter.setFont(font);
        painter.setPen(faceColor);
        // One extra unit of width keeps rounding from clipping the last letter.
        painter.drawText(QRectF(x, area.top(), faceWidth + 1, area.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         it.label);
    }
    if (it.count) {
        painter.setFont(badgeFont);
        painter.setPen(it.countColor.resolve());
        painter.drawText(QRectF(x + faceWidth + badgeSpacing, area.top(), badgeWidth, area.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, *it.count);
    }
}

// ---------------------------------------------------------------------------------------------

QelLabeledSegmented::QelLabeledSegmented(const QString &label, const QStringList &options, int selected,
                                         std::function<void(int)> action, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *caption = new QLabel(label, this);
    caption->setFont(DesignSystem::CraftelFont::system(11.5));
    qelSetTextColor(caption, QelControlColor::secondaryText);
    // The index is passed as the optional selection, so a value such as -1 shows no segment as
    // selected.
    m_segmented = new QelSegmented(options, selected, QelSegmented::Style::compact, std::move(action), this);
    layout->addWidget(caption);
    layout->addWidget(m_segmented);
}

} // namespace DesktopWorkspace
