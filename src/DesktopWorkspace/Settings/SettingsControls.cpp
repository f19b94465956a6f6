/*
 * Draws the settings controls, handles their input and describes several of them to assistive
 * technology. The segmented picker and the pop-up share a base that holds the options and the
 * current value; a user's choice ends in choose(), which stores the value, refreshes the control
 * and then emits chosen. The switch and checkbox keep their state in the checked flag of
 * QAbstractButton. Size hints and painting repeat the same fonts and paddings, so the two have to
 * change together. A factory matched on class names supplies the accessible interfaces, and it is
 * installed from the control constructors before such an interface can be needed.
 */
#include "DesktopWorkspace/Settings/SettingsControls.h"

#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/LibraryIcon.h"
#include "DesignSystem/LibraryIconView.h"
#include "ScreenKit/QelHoverBackground.h"
#include "DesktopWorkspace/Settings/SettingsKit.h"
#include "HostPlatform/PlatformWords.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPointer>
#include <QWindow>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

QFont segmentFont(bool selected)
{
    return CraftelFont::system(12, selected ? QFont::DemiBold : QFont::Normal);
}

// Rounds up, so an advance of 40.2 reserves 41 pixels and the last glyph is not clipped.
int textWidth(const QFont &font, const QString &text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// One segment of a picker, read out as its own element: its title, selected or not, and a
// press that chooses it.
class SegmentAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    SegmentAccessible(QuillboxSegmentedPicker *picker, int index)
        : m_picker(picker)
        , m_index(index)
    {
    }

    // The guarded pointer becomes null when the picker is destroyed, so a segment still held by an
    // accessibility client reports itself invalid instead of reaching a dead widget. An index past
    // the end of the options is invalid too.
    bool isValid() const override { return m_picker && m_index < m_picker->options().size(); }
    // A segment is only painted, with no QObject behind it. That is why the picker's interface has
    // to register it and keep its id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_picker ? m_picker->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_picker); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_picker->options().at(m_index).second : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // segmentRect() answers in the picker's own coordinates, while accessibility clients
        // expect screen coordinates.
        const QRect local = m_picker->segmentRect(m_index);
        return QRect(m_picker->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::RadioButton; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.checkable = true;
        state.checked = isValid() && m_picker->selectedOptions().contains(m_index);
        state.selected = state.checked;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Clients reach the press action through this cast; for other interface types the null
        // result says that they are not supported.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // Goes through choose() like a mouse release, so the owner receives the same chosen signal
        // whichever way the segment was pressed.
        if (name == pressAction() && isValid())
            m_picker->choose(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QuillboxSegmentedPicker> m_picker;
    int m_index;
};

// The picker: a group of its segments under its label.
class PickerAccessible : public QAccessibleWidget
{
public:
    explicit PickerAccessible(QuillboxSegmentedPicker *picker)
        : QAccessibleWidget(picker, QAccessible::Grouping)
    {
    }
    ~PickerAccessible() override
    {
        // The segments have no QObject whose destruction would remove them from the accessibility
        // cache, so the interface that registered them deletes them by id.
        for (QAccessible::Id id : std::as_const(m_segments))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(picker()->options().size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Segments are created on demand and in order, so a position in the list equals the
        // segment's index. Asking an empty list for child 2 creates 0, 1 and 2; asking again
        // returns the same interfaces. The list is mutable because child() is const.
        while (m_segments.size() <= index) {
            auto *segment = new SegmentAccessible(picker(), int(m_segments.size()));
            m_segments.append(QAccessible::registerAccessibleInterface(segment));
        }
        return QAccessible::accessibleInterface(m_segments.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Looks just among the segments already created, so this search creates nothing and gives
        // -1 for an interface it does not hold.
        for (qsizetype i = 0; i < m_segments.size(); ++i) {
            if (QAccessible::accessibleInterface(m_segments.at(i)) == child)
                return int(i);
        }
        return -1;
    }

private:
    QuillboxSegmentedPicker *picker() const { return static_cast<QuillboxSegmentedPicker *>(widget()); }

    mutable QList<QAccessible::Id> m_segments;
};

// A switch or checkbox: a toggle whose value reads "On" or "Off".
class ToggleAccessible : public QAccessibleWidget
{
public:
    explicit ToggleAccessible(QAbstractButton *toggle)
        : QAccessibleWidget(toggle, QAccessible::CheckBox)
    {
        addControllingSignal(QStringLiteral("toggled(bool)"));
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return button()->isChecked() ? QStringLiteral("On") : QStringLiteral("Off");
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {toggleAction()}; }
    void doAction(const QString &name) override
    {
        // click() rather than setChecked(), because it also emits clicked, which starts the
        // switch's slide and which owners may listen to. It does nothing on a disabled button.
        if (name == toggleAction())
            button()->click();
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

// Qt calls this with a class name and the object, and a null result leaves the object to other
// factories. The names must match the meta-object's spelling, namespace included: after renaming a
// class without changing its string here, the control would lose its special interface without a
// build error. The casts rely on the same match.
QAccessibleInterface *controlAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1StringView("DesktopWorkspace::QuillboxSegmentedPicker"))
        return new PickerAccessible(static_cast<QuillboxSegmentedPicker *>(object));
    if (className == QLatin1StringView("DesktopWorkspace::QuillboxSwitch")
        || className == QLatin1StringView("DesktopWorkspace::QuillboxCheckbox"))
        return new ToggleAccessible(static_cast<QAbstractButton *>(object));
    return nullptr;
}

// Installed before the first control asks for its accessible interface.
void installControlAccessibility()
{
    // A local static is initialised once, so the first control built installs the factory and
    // later ones pass straight through.
    static const bool installed = [] {
        QAccessible::installFactory(controlAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

// MARK: choices

QuillboxChoice::QuillboxChoice(const QString &label, const QVariant &selection, const QList<QuillboxOption> &options,
                               QWidget *parent)
    : QAbstractButton(parent)
    , m_selection(selection)
    , m_options(options)
{
    installControlAccessibility();
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Emits no signal, so a stored value can be pushed in without being reported back as a user's
// choice. The value need not match an option; then nothing is shown as selected.
void QuillboxChoice::setSelection(const QVariant &value)
{
    if (m_selection == value)
        return;
    m_selection = value;
    selectionChanged();
}

// Runs after the value has changed. Repainting is enough for a control whose size does not depend
// on the selection; the pop-up has its own version because its menu and width do.
void QuillboxChoice::selectionChanged()
{
    update();
}

// Returns a list because options may share a value: for values A, B, A and selection A it gives 0
// and 2. It is empty when no option matches.
QList<int> QuillboxChoice::selectedOptions() const
{
    QList<int> selected;
    for (qsizetype i = 0; i < m_options.size(); ++i) {
        if (m_options.at(i).first == m_selection)
            selected.append(int(i));
    }
    return selected;
}

// With several matches the first one gives the title; with none the title is an empty string.
QString QuillboxChoice::currentTitle() const
{
    const QList<int> selected = selectedOptions();
    return selected.isEmpty() ? QString() : m_options.at(selected.constFirst()).second;
}

void QuillboxChoice::choose(int index)
{
    // An index outside the options is ignored without a signal.
    if (index < 0 || index >= m_options.size())
        return;
    // The new value is stored before chosen goes out, so a slot that reads the selection sees the
    // new one. Choosing the option that is already selected changes nothing in setSelection(), but
    // chosen is still emitted.
    const QVariant value = m_options.at(index).first;
    setSelection(value);
    Q_EMIT chosen(value);
}

// MARK: segmented picker

QuillboxSegmentedPicker::QuillboxSegmentedPicker(const QString &label, const QVariant &selection,
                                                 const QList<QuillboxOption> &options, QWidget *parent)
    : QuillboxChoice(label, selection, options, parent)
{
}

// Wide enough for the semibold title, so choosing a segment moves nothing.
QList<int> QuillboxSegmentedPicker::segmentWidths() const
{
    // The extra 20 is 10 pixels of padding on each side of the centred title, so a title measured
    // at 41 gives a segment of 61.
    QList<int> widths;
    for (const QuillboxOption &option : options())
        widths.append(textWidth(segmentFont(true), option.second) + 20);
    return widths;
}

// Segments lie side by side after a border of 2. For widths 50, 60 and 40, segment 2 starts at 2 +
// 50 + 60 = 112 and is 40 wide. The index must be neither negative nor greater than the number of
// options. Painting, hit testing and the accessible rectangle share this result, so they agree.
QRect QuillboxSegmentedPicker::segmentRect(int index) const
{
    const QList<int> widths = segmentWidths();
    int x = 2;
    for (int i = 0; i < index; ++i)
        x += widths.at(i);
    return {x, 2, widths.value(index), 22};
}

QSize QuillboxSegmentedPicker::sizeHint() const
{
    // The 4 covers the border of 2 at both ends, so widths 50, 60 and 40 give 154. The height of
    // 26 is likewise the segment's 22 plus 2 above and below.
    int width = 4;
    for (int w : segmentWidths())
        width += w;
    return {width, 26};
}

void QuillboxSegmentedPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(CraftelColor::chipFill));
    painter.drawRoundedRect(QRectF(rect()), 7, 7);
    const QList<int> selected = selectedOptions();
    for (int i = 0; i < options().size(); ++i) {
        const QRectF segment = segmentRect(i);
        const bool isSelected = selected.contains(i);
        if (isSelected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, int(255 * 0.08)));
            // The shadow is drawn first and one pixel lower, so the thumb painted next leaves just
            // its bottom edge showing.
            painter.drawRoundedRect(segment.translated(0, 1), 5, 5);
            painter.setBrush(QColor(CraftelColor::thumbFill));
            painter.setPen(QPen(QColor(CraftelColor::hairline), 0.5));
            // Moving the edge in by a quarter pixel, half the pen's width, keeps the outline
            // inside the segment.
            painter.drawRoundedRect(segment.adjusted(0.25, 0.25, -0.25, -0.25), 5, 5);
        }
        painter.setFont(segmentFont(isSelected));
        painter.setPen(QColor(isSelected ? CraftelColor::primaryText : CraftelColor::tertiaryText));
        painter.drawText(segment, Qt::AlignCenter, options().at(i).second);
    }
}

void QuillboxSegmentedPicker::mouseReleaseEvent(QMouseEvent *event)
{
    // The position of the release decides, not that of the press. A release on the border around
    // the segments hits none and changes nothing. The base handler is not called, so listeners
    // should rely on chosen rather than clicked.
    for (int i = 0; i < options().size(); ++i) {
        if (segmentRect(i).contains(event->position().toPoint())) {
            choose(i);
            return;
        }
    }
}

// MARK: pop-up

QuillboxSettingsPopup::QuillboxSettingsPopup(const QString &label, const QVariant &selection,
                                             const QList<QuillboxOption> &options, QWidget *parent)
    : QuillboxChoice(label, selection, options, parent)
    , m_menu(new QMenu(this))
{
    // The base constructor stores the selection without calling selectionChanged(), so the first
    // filling has to happen here.
    fillMenu();
    // popup() returns at once. The menu opens at the button's lower left corner, and the choice
    // arrives later through the action's own handler.
    connect(this, &QAbstractButton::clicked, this,
            [this] { m_menu->popup(mapToGlobal(QPoint(0, height()))); });
}

void QuillboxSettingsPopup::fillMenu()
{
    m_menu->clear();
    const QList<int> selected = selectedOptions();
    for (int i = 0; i < options().size(); ++i) {
        // The index is captured by value, so each item keeps its own after the loop has moved on.
        QAction *action = m_menu->addAction(options().at(i).second, this, [this, i] { choose(i); });
        // Only the selected item carries a mark.
        action->setCheckable(selected.contains(i));
        action->setChecked(selected.contains(i));
    }
}

void QuillboxSettingsPopup::selectionChanged()
{
    fillMenu();
    // The size hint depends on the current title. Without this call the layout would keep the old
    // width, and a longer title would not fit.
    updateGeometry();
    update();
}

QSize QuillboxSettingsPopup::sizeHint() const
{
    // From left to right: margin 9, title, gap 4, chevron 15, margin 6. A title of 40 gives a
    // width of 74. paintEvent() uses the same numbers, which puts the chevron at 53 in that case.
    return {9 + textWidth(CraftelFont::system(12, QFont::DemiBold), currentTitle()) + 4 + 15 + 6, 24};
}

void QuillboxSettingsPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(CraftelColor::chipFill));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    const QFont font = CraftelFont::system(12, QFont::DemiBold);
    const int titleWidth = textWidth(font, currentTitle());
    painter.setFont(font);
    painter.setPen(QColor(CraftelColor::primaryText));
    painter.drawText(QRectF(9, 0, titleWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, currentTitle());
    const DesignSystem::LibraryIcon chevron(QStringLiteral("chevron-down"), 15, CraftelColor::captionText);
    chevron.paint(painter, QRectF(9 + titleWidth + 4, (height() - 15) / 2.0, 15, 15), CraftelColor::captionText);
}

// MARK: switch

QuillboxSwitch::QuillboxSwitch(const QString &label, bool isOn, QWidget *parent)
    : QAbstractButton(parent)
    , m_slide(new QVariantAnimation(this))
{
    installControlAccessibility();
    setAccessibleName(label);
    setCheckable(true);
    setChecked(isOn);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Kept as the starting point for the next slide; the click handler replaces it with the new
    // resting offset.
    m_knob = restingOffset();
    m_slide->setDuration(150);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // Only a click slides the knob; a value set from the store (perhaps with signals
    // blocked) shows at once.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // clicked arrives after the checked flag has flipped, so restingOffset() already answers
        // for the new state while m_knob still holds the old position. The old one must be saved
        // before it is overwritten.
        const qreal from = m_knob;
        m_slide->stop();
        m_knob = restingOffset();
        // A hidden switch has nothing to animate, but its new offset is already stored for the
        // next click.
        if (!isVisible())
            return;
        m_slide->setStartValue(from);
        m_slide->setEndValue(m_knob);
        m_slide->start();
    });
}

// Limits clicks to the drawn capsule: the point (17, 10) hits, while (0, 0) lies outside the
// rounded corner and misses.
bool QuillboxSwitch::hitButton(const QPoint &pos) const
{
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(0, 0, 34, 20), 10, 10);
    return capsule.contains(pos);
}

void QuillboxSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal knob = m_slide->state() == QAbstractAnimation::Running ? m_slide->currentValue().toReal()
                                                                        : restingOffset();
    // The knob travels from 2 to 16, so an offset of 9 gives 0.5. Each colour channel, alpha
    // included, is then mixed in that proportion, which makes the track change colour in step with
    // the knob.
    const qreal progress = (knob - 2) / 14.0;
    const QColor off = CraftelColor::toggleTrack;
    const QColor on = CraftelColor::accent;
    const QColor track = QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * progress,
                                          off.greenF() + (on.greenF() - off.greenF()) * progress,
                                          off.blueF() + (on.blueF() - off.blueF()) * progress,
                                          off.alphaF() + (on.alphaF() - off.alphaF()) * progress);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(0, 0, 34, 20), 10, 10);
    painter.setBrush(QColor(0, 0, 0, int(255 * 0.2)));
    // The knob's shadow, one pixel lower and drawn first so that the white knob covers the rest of
    // it.
    painter.drawEllipse(QRectF(knob, 3, 16, 16));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(knob, 2, 16, 16));
}

// MARK: checkbox

QuillboxCheckbox::QuillboxCheckbox(const QString &label, bool isOn, QWidget *parent)
    : QAbstractButton(parent)
{
    installControlAccessibility();
    setAccessibleName(label);
    setCheckable(true);
    setChecked(isOn);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QuillboxCheckbox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(4, 4, 14, 14);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(CraftelColor::accent));
        painter.drawRoundedRect(box, 3.5, 3.5);
        // The box is centred on (11, 11), so the mark spans 7 to 15 across and 8 to 14 down. The
        // tick runs from (7, 11) to about (9.9, 14) and up to (15, 8).
        const QRectF mark(box.center().x() - 4, box.center().y() - 3, 8, 6);
        QPainterPath tick;
        tick.moveTo(mark.left(), mark.center().y());
        tick.lineTo(mark.left() + 0.36 * mark.width(), mark.bottom());
        tick.lineTo(mark.right(), mark.top());
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else {
        painter.setPen(QPen(QColor(0, 0, 0, int(255 * 0.3)), 0.5));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(box.adjusted(0.25, 0.25, -0.25, -0.25), 3.5, 3.5);
    }
}

// MARK: link row

QuillboxSettingsLink::QuillboxSettingsLink(const QString &title, const QString &detail,
                                           const std::optional<QString> &icon,
                                           const DesignSystem::CraftelDynamicColor &tint,
                                           const DesignSystem::CraftelDynamicColor &detailColor, bool showsChevron,
                                           std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_detail(detail)
    , m_showsChevron(showsChevron)
    , m_hover(new QelHoverBackground(this, DesignSystem::CraftelDynamicColor{0, 0, 0, 0},
                                     CraftelColor::hoverFill, 0))
{
    // The title is lowercased but otherwise kept: "About" gives "settings.about", and spaces would
    // remain. Rewording a title therefore changes the object name.
    setObjectName(QStringLiteral("settings.") + title.toLower());
    setText(title);
    setAccessibleName(title);
    auto *control = new QWidget;
    auto *controlLayout = new QHBoxLayout(control);
    controlLayout->setContentsMargins(0, 0, 0, 0);
    controlLayout->setSpacing(4);
    if (!detail.isEmpty()) {
        auto *text = new QLabel(detail, control);
        text->setFont(CraftelFont::system(12.5));
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, detailColor);
        text->setPalette(palette);
        controlLayout->addWidget(text);
    }
    if (showsChevron) {
        auto *chevron = new DesignSystem::LibraryIconView(
            DesignSystem::LibraryIcon(QStringLiteral("chevron-right"), 16, CraftelColor::controlInactive), control);
        chevron->setForeground(CraftelColor::controlInactive);
        controlLayout->addWidget(chevron);
    }
    auto *row = new QuillboxSettingsRow(title, std::nullopt, icon, control, this);
    row->setTint(tint);
    // The row covers the whole link. Letting the mouse through it and its children leaves the
    // button underneath to handle hover and clicks over the full area.
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_row = row;
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An empty std::function is not connected, because calling one throws. The link then still
    // emits clicked for other listeners.
    if (action)
        connect(this, &QAbstractButton::clicked, this, std::move(action));
}

QSize QuillboxSettingsLink::sizeHint() const
{
    // The height policy is fixed, so this hint sets the link's height; taking it from the row
    // keeps the two equal.
    return m_row->sizeHint();
}

void QuillboxSettingsLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Paints just the hover fill. The title, icon, detail and chevron belong to the row, a child
    // widget that is drawn on top.
    m_hover->paint(painter, QRectF(rect()));
}

// MARK: button

QuillboxSettingsButton::QuillboxSettingsButton(const QString &title, bool prominent, bool destructive,
                                               std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_prominent(prominent)
    , m_destructive(destructive)
{
    setText(title);
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (action)
        connect(this, &QAbstractButton::clicked, this, std::move(action));
}

DesignSystem::CraftelDynamicColor QuillboxSettingsButton::titleColor() const
{
    // Prominent is tested first, so a button that is both prominent and destructive gets the
    // accent's text colour, matching the accent fill in paintEvent().
    if (m_prominent)
        return CraftelColor::accentOn;
    return m_destructive ? CraftelColor::danger : CraftelColor::primaryText;
}

QSize QuillboxSettingsButton::sizeHint() const
{
    // The 24 added to the width is 12 pixels of padding on each side, so a title of 50 gives 74.
    return {textWidth(CraftelFont::system(13), text()) + 24, 24};
}

void QuillboxSettingsButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so a disabled button fades as a whole: fill, shadow, outline
    // and title.
    painter.setOpacity(isEnabled() ? 1 : 0.5);
    // Leaves room at the bottom for the shadow. At a height of 24 the shape ends at 23 and the
    // shadow, half a pixel lower, at 23.5, still inside the widget.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -1);
    if (m_prominent) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(CraftelColor::accent));
        painter.drawRoundedRect(shape, 6, 6);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(255 * 0.1)));
        painter.drawRoundedRect(shape.translated(0, 0.5), 6, 6);
        painter.setBrush(QColor(CraftelColor::surface));
        painter.setPen(QPen(QColor(0, 0, 0, int(255 * 0.2)), 0.5));
        painter.drawRoundedRect(shape.adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    }
    painter.setFont(CraftelFont::system(13));
    painter.setPen(QColor(titleColor()));
    painter.drawText(shape, Qt::AlignCenter, text());
}

// MARK: key cap

QuillboxKeyCap::QuillboxKeyCap(const QString &caps, QWidget *parent)
    : QWidget(parent)
    , m_caps(caps)
    , m_text(HostPlatform::PlatformWords::keyCaps(caps))
{
    // The converted text is used for the accessible name, the width and the painting, so what is
    // announced matches what is shown.
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize QuillboxKeyCap::sizeHint() const
{
    // Adds 6 pixels on each side of the text. The font size must stay the same as in paintEvent(),
    // or the centred text would no longer fit the cap.
    return {textWidth(CraftelFont::system(11.5), m_text) + 12, 20};
}

void QuillboxKeyCap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(CraftelColor::hoverFill));
    painter.drawRoundedRect(QRectF(rect()), 5, 5);
    painter.setFont(CraftelFont::system(11.5));
    painter.setPen(QColor(CraftelColor::secondaryText));
    painter.drawText(QRectF(rect()), Qt::AlignCenter, m_text);
}

} // namespace DesktopWorkspace
