/*
 * Edits the list of favourite tools: stars add and remove, while dragging or accessible actions
 * reorder. The view holds the working list, read from the defaults once at construction, and rows
 * keep only their tool and position and call back into the view. A successful change goes through
 * save(), which stores the list, builds all rows anew and then emits favoritesChanged. Rows are
 * therefore short-lived: code in a row must expect to be replaced by the call it makes.
 */
#include "DesktopWorkspace/Settings/FavoritesSettingsView.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "DesignSystem/ToolText.h"
#include "DesktopWorkspace/Settings/SettingsKit.h"
#include "DesktopWorkspace/Shell/QelToolIcon.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;

namespace {

// These strings are both the names given to assistive technology and the keys that runMoveAction()
// compares, so both uses must share them.
const QString moveUpAction = QStringLiteral("Move up");
const QString moveDownAction = QStringLiteral("Move down");

// The star of a row: filled for a favourite, outlined otherwise, dimmed while it cannot be set.
class StarButton : public QAbstractButton
{
public:
    // The filled state is fixed for the button's life; a change of favourites builds a new row
    // with a new star.
    StarButton(bool filled, QWidget *parent)
        : QAbstractButton(parent)
        , m_filled(filled)
    {
        setFixedSize(28, 26);
        // The Tab key can reach the star, but a mouse click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1 : 0.4);
        // The 18 × 18 star is centred in the 28 × 26 button, leaving 5 at the sides and 4 above
        // and below.
        const QPainterPath star = qelStarPath(QRectF(5, 4, 18, 18));
        if (m_filled) {
            painter.fillPath(star, QColor(CraftelColor::favoriteStar));
            return;
        }
        QPen pen(QColor(CraftelColor::borderStrong), 1.3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        painter.strokePath(star, pen);
    }

private:
    bool m_filled;
};

// Reads a favourite row with its move actions.
class FavoriteRowAccessible : public QAccessibleWidget
{
public:
    explicit FavoriteRowAccessible(FavoriteRow *row)
        : QAccessibleWidget(row, QAccessible::ListItem, QelToolInfo::forTool(row->tool()).name)
    {
    }

    // Asked of the row each time, so the actions follow the current order and none are offered for
    // a tool that is not a favourite.
    QStringList actionNames() const override { return row()->moveActions(); }
    void doAction(const QString &name) override { row()->runMoveAction(name); }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    FavoriteRow *row() const { return static_cast<FavoriteRow *>(widget()); }
};

// Qt calls this with class names of objects that need an accessible interface. The name has to
// match with its namespace, and returning null leaves other classes to the other factories.
QAccessibleInterface *favoriteRowAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1StringView("DesktopWorkspace::FavoriteRow") && object && object->isWidgetType())
        return new FavoriteRowAccessible(static_cast<FavoriteRow *>(object));
    return nullptr;
}

} // namespace

QPainterPath qelStarPath(const QRectF &rect)
{
    const qreal cx = rect.center().x();
    // The centre sits a little low because a five-pointed star reaches further up than down. For
    // an 18 × 18 rectangle the shift is 0.72, the outer radius 8.64 and the inner one about 3.89.
    const qreal cy = rect.center().y() + 0.04 * rect.height();
    const qreal outer = 0.48 * std::min(rect.width(), rect.height());
    const qreal inner = 0.45 * outer;
    QPainterPath path;
    for (int k = 0; k < 10; ++k) {
        // Ten corners 36 degrees apart, starting at -90, which is straight up as y grows
        // downwards. Even corners lie on the outer radius and odd ones on the inner, so k = 1 is
        // the notch at -54 degrees.
        const qreal angle = (-90.0 + 36.0 * k) * std::numbers::pi / 180.0;
        const qreal radius = k % 2 == 0 ? outer : inner;
        const QPointF point(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        if (k == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QelDragHandle::QelDragHandle(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(16, 16);
    // Presses on the handle must reach the row, whose own mouse handlers start the drag.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QelDragHandle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(CraftelColor::controlInactive));
    const qreal w = width();
    const qreal h = height();
    // Sizes are shares of the widget: at 16 × 16 the dots are 2.56 across, in columns at 5.76 and
    // 10.24 and rows at 4.48, 8 and 11.52.
    const qreal d = 0.16 * w;
    for (qreal x : {0.36 * w, 0.64 * w}) {
        for (qreal y : {0.28 * h, 0.5 * h, 0.72 * h})
            painter.drawEllipse(QRectF(x - d / 2, y - d / 2, d, d));
    }
}

FavoritesSettingsView::FavoritesSettingsView(HostPlatform::UserDefaults &defaults, QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_favorites(QelToolInfo::favorites(defaults))
    , m_card(new QuillboxSettingsCard(this))
    , m_cardLayout(new QVBoxLayout(m_card))
{
    // The factory is global to the process, so the static installs it once however many views are
    // made.
    static const bool installed = [] {
        QAccessible::installFactory(favoriteRowAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("settings.favorites"));
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_card);
    m_note = new QuillboxSettingsNote(limitNote(), std::nullopt, this);
    layout->addWidget(m_note);
    rebuild();
}

// Favourites come first in their own order, then the remaining tools in the standard order. With
// favourites C, A among A, B, C, D the rows are C, A, B, D, so a favourite's row position equals
// its index in the list.
QList<ToolKind> FavoritesSettingsView::displayedTools() const
{
    QList<ToolKind> tools = m_favorites;
    for (const QelToolInfo &info : QelToolInfo::ordered()) {
        if (!m_favorites.contains(info.id))
            tools.append(info.id);
    }
    return tools;
}

// Gives null for a tool without a row. The pointer is good only until the next rebuild(), so it
// should not be kept.
FavoriteRow *FavoritesSettingsView::row(ToolKind tool) const
{
    for (FavoriteRow *row : m_rows) {
        if (row->tool() == tool)
            return row;
    }
    return nullptr;
}

QString FavoritesSettingsView::refusalNote(ToolKind tool)
{
    return QStringLiteral("%1 is not starred: there are already %2 favorites. Unstar one first.")
        .arg(QelToolInfo::forTool(tool).name)
        .arg(QelToolInfo::maximumFavorites);
}

QString FavoritesSettingsView::limitNote()
{
    return QStringLiteral("Up to %1. Drag to reorder.").arg(QelToolInfo::maximumFavorites);
}

// Removing works at any count, and adding appends at the end while there is room. At the limit the
// list stays as it is, nothing is stored and no signal is sent; only the note changes and the rows
// are rebuilt.
void FavoritesSettingsView::toggle(ToolKind tool)
{
    if (m_favorites.contains(tool)) {
        m_favorites.removeAll(tool);
    } else if (m_favorites.size() < QelToolInfo::maximumFavorites) {
        m_favorites.append(tool);
    } else {
        // A star that would not stay says why, where the limit is written.
        m_note->setText(refusalNote(tool));
        rebuild();
        return;
    }
    // A change that went through replaces an earlier refusal with the usual hint.
    m_note->setText(limitNote());
    save();
}

void FavoritesSettingsView::move(ToolKind tool, int index)
{
    const qsizetype from = m_favorites.indexOf(tool);
    // A tool that is not a favourite, or an index outside the list, changes nothing. The index is
    // the final place: moving A to 2 in A, B, C gives B, C, A.
    if (from < 0 || index < 0 || index >= m_favorites.size())
        return;
    m_favorites.move(from, index);
    save();
}

void FavoritesSettingsView::setTargeted(ToolKind target, bool hovering)
{
    if (hovering) {
        m_dropTarget = target;
    } else if (m_dropTarget == target) {
        m_dropTarget.reset();
    }
    // Every row repaints, since both the old target and the new one may look different.
    for (FavoriteRow *row : m_rows)
        row->update();
}

bool FavoritesSettingsView::drop(const QStringList &payload, ToolKind target)
{
    if (payload.isEmpty())
        return false;
    // The payload is the raw tool value that mouseMoveEvent() put into the drag. Text that names
    // no tool, and a tool dropped on itself, are refused.
    const std::optional<ToolKind> dragged = ToolKind::fromRawValue(payload.constFirst());
    if (!dragged || *dragged == target)
        return false;
    const qsizetype from = m_favorites.indexOf(*dragged);
    // Both indexes are taken before the removal, so the dragged tool ends at the target's old
    // place. In A, B, C, D, dropping A on C gives B, C, A, D, after the target; dropping D on B
    // gives A, D, B, C, before it.
    const qsizetype to = m_favorites.indexOf(target);
    if (from < 0 || to < 0)
        return false;
    m_favorites.removeAt(from);
    m_favorites.insert(to, *dragged);
    save();
    return true;
}

void FavoritesSettingsView::save()
{
    QelToolInfo::saveFavorites(m_favorites, m_defaults);
    rebuild();
    // Sent last, so that listeners find the stored list and the rows already up to date.
    Q_EMIT favoritesChanged();
}

void FavoritesSettingsView::rebuild()
{
    const QList<ToolKind> tools = displayedTools();
    // A change starts inside a row's own click or drop, so the old rows go once it returns.
    for (FavoriteRow *row : std::as_const(m_rows)) {
        // Until the event loop deletes them the old rows still exist, so they are hidden and taken
        // out of the layout to leave no trace beside the new ones.
        row->hide();
        m_cardLayout->removeWidget(row);
        row->deleteLater();
    }
    // Cleared at once, so that row() and setTargeted() do not reach rows that are waiting to be
    // deleted.
    m_rows.clear();
    for (qsizetype i = 0; i < tools.size(); ++i) {
        auto *row = new FavoriteRow(*this, tools.at(i), int(i), m_card);
        m_cardLayout->addWidget(row);
        m_rows.append(row);
    }
}

FavoriteRow::FavoriteRow(FavoritesSettingsView &editor, ToolKind tool, int position, QWidget *parent)
    : QWidget(parent)
    , m_editor(editor)
    , m_tool(tool)
    , m_position(position)
{
    const bool favorite = isFavorite();
    const bool full = editor.favorites().size() >= QelToolInfo::maximumFavorites;
    const QString name = QelToolInfo::forTool(tool).name;
    setObjectName(QStringLiteral("settings.favoriteRow.") + tool.rawValue());
    setFixedHeight(38);
    // Only favourites have an order to change, so the other rows are no drop targets.
    setAcceptDrops(favorite);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 8, 0);
    layout->setSpacing(10);
    auto *handle = new QelDragHandle(this);
    if (!favorite) {
        // Kept in its place, so that every row's icon lines up.
        QSizePolicy policy = handle->sizePolicy();
        // A hidden widget normally gives up its space in a layout; this keeps the 16 points of the
        // handle.
        policy.setRetainSizeWhenHidden(true);
        handle->setSizePolicy(policy);
        handle->hide();
    }
    layout->addWidget(handle);
    auto *icon = new QelToolIcon(tool, 17, 1.5, CraftelColor::secondaryText, this);
    icon->setForeground(CraftelColor::secondaryText);
    icon->setFixedWidth(18);
    layout->addWidget(icon);
    layout->addWidget(new DesignSystem::ToolText(
                          name, DesignSystem::ToolTextStyle{DesignSystem::CraftelFont::system(13), 0, false, 1},
                          CraftelColor::primaryText, this),
                      1);
    layout->addSpacing(8);

    auto *star = new StarButton(favorite, this);
    star->setObjectName(QStringLiteral("settings.favorite.") + tool.rawValue());
    // A favourite can always be unstarred, even at the limit. Only a tool that is not yet a
    // favourite is blocked when the list is full.
    star->setEnabled(favorite || !full);
    star->setToolTip(favorite ? QStringLiteral("Remove from favorites")
                              : full ? QStringLiteral("Remove a favorite first")
                                     : QStringLiteral("Add to favorites"));
    star->setAccessibleName(favorite ? QStringLiteral("Remove %1 from favorites").arg(name)
                                     : QStringLiteral("Add %1 to favorites").arg(name));
    // The tool is captured by value and the editor is the context object, so the handler does not
    // use the row, which toggle() replaces.
    QObject::connect(star, &QAbstractButton::clicked, &editor, [&editor, tool] { editor.toggle(tool); });
    m_star = star;
    // The filter sees a press before the star does, which is how eventFilter() can answer for a
    // disabled star.
    star->installEventFilter(this);
    layout->addWidget(star);

    if (position > 0) {
        auto *rule = new QuillboxSettingsRule(this);
        // The line is placed by hand outside the layout and is far wider than a row; the row clips
        // it, so it needs no resizing. The first row has none above it.
        rule->setGeometry(0, 0, 4000, 1);
        rule->raise();
    }
}

bool FavoriteRow::isFavorite() const
{
    return m_editor.favorites().contains(m_tool);
}

// With three favourites the first offers only Move down, the middle one both and the last only
// Move up. A single favourite offers none.
QStringList FavoriteRow::moveActions() const
{
    const qsizetype index = m_editor.favorites().indexOf(m_tool);
    if (index < 0)
        return {};
    QStringList actions;
    if (index >= 1)
        actions.append(moveUpAction);
    if (index < m_editor.favorites().size() - 1)
        actions.append(moveDownAction);
    return actions;
}

void FavoriteRow::runMoveAction(const QString &name)
{
    // Checking again against the current order ignores an outdated or unknown name, and guarantees
    // that the index one up or down below is within the list.
    if (!moveActions().contains(name))
        return;
    const int index = int(m_editor.favorites().indexOf(m_tool));
    m_editor.move(m_tool, name == moveUpAction ? index - 1 : index + 1);
}

void FavoriteRow::paintEvent(QPaintEvent *)
{
    if (m_editor.dropTarget() != m_tool)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(CraftelColor::accentSoft));
}

void FavoriteRow::mousePressEvent(QMouseEvent *event)
{
    // Kept for mouseMoveEvent(), which measures the drag distance from here and uses it as the hot
    // spot.
    m_pressAt = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

// A star that cannot be set takes no click of its own; the editor hears it and says why, in
// the note under the list and where the click was, which may be far above it.
bool FavoriteRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_star && event->type() == QEvent::MouseButtonPress && !m_star->isEnabled()) {
        const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        // The click position, the editor and the text are held in locals, so nothing after
        // toggle() relies on this row. The tooltip belongs to the editor because the row is hidden
        // by then.
        FavoritesSettingsView &editor = m_editor;
        const QString why = FavoritesSettingsView::refusalNote(m_tool);
        editor.toggle(m_tool); // rebuilds the rows, this one included
        QToolTip::showText(at, why, &editor);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FavoriteRow::mouseMoveEvent(QMouseEvent *event)
{
    // A drag needs a favourite, a held left button and enough travel, measured as the sum of both
    // axes: 6 across and 4 down count as 10. Less than the platform's distance remains a click.
    if (!isFavorite() || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // The drop replaces the rows, this one included, before exec returns.
    auto *drag = new QDrag(&m_editor);
    auto *mime = new QMimeData;
    // The raw value as plain text is all the drop needs to find the tool again.
    mime->setText(m_tool.rawValue());
    drag->setMimeData(mime);
    // The picture is the row itself, held at the point where it was pressed, so it seems to lift
    // off in place.
    drag->setPixmap(grab());
    drag->setHotSpot(m_pressAt);
    // This blocks until the drag ends, and no member of the row may be used after it.
    drag->exec(Qt::MoveAction);
}

void FavoriteRow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasText())
        return;
    // Any text is let in at this stage; whether it names a favourite is decided in drop().
    event->acceptProposedAction();
    m_editor.setTargeted(m_tool, true);
}

void FavoriteRow::dragLeaveEvent(QDragLeaveEvent *)
{
    m_editor.setTargeted(m_tool, false);
}

void FavoriteRow::dropEvent(QDropEvent *event)
{
    // A drop is not followed by a leave event, so the mark is cleared here, before drop() can
    // replace the rows.
    m_editor.setTargeted(m_tool, false);
    if (m_editor.drop({event->mimeData()->text()}, m_tool))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace DesktopWorkspace
