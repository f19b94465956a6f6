#pragma once

#include "Engines/Contracts/ToolKind.h"

#include <QAbstractButton>
#include <QList>
#include <QPainterPath>
#include <QPoint>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace HostPlatform {
class UserDefaults;
}

namespace DesktopWorkspace {

class FavoriteRow;
class QuillboxSettingsNote;

// The favourite star in `rect`: ten points from straight up, clockwise, sitting slightly low.
QPainterPath qelStarPath(const QRectF &rect);

// The six-dot grip at the left of a favourite row; hidden from accessibility.
class QelDragHandle : public QWidget
{
    Q_OBJECT

public:
    explicit QelDragHandle(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The Favorites tab: every catalogue tool with a star, at most three starred, the starred
// ones first in their order. Favourites are reordered by dragging one onto another or by
// the "Move up" and "Move down" actions. Every change is stored under "favoriteTools" at
// once. The list is read once, when the editor is made.
class FavoritesSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit FavoritesSettingsView(HostPlatform::UserDefaults &defaults, QWidget *parent = nullptr);

    const QList<ToolKind> &favorites() const { return m_favorites; }
    // The rows in the order shown: the favourites, then the others in catalogue order.
    QList<ToolKind> displayedTools() const;
    FavoriteRow *row(ToolKind tool) const;
    std::optional<ToolKind> dropTarget() const { return m_dropTarget; }

    // Unstars a favourite, or stars a tool while fewer than three are; stores in every case.
    void toggle(ToolKind tool);
    // Moves a favourite to `index` among the favourites; nothing for an index outside them.
    void move(ToolKind tool, int index);
    // A drag of `payload` (a raw tool id) that hovers over, or leaves, the row of `target`.
    void setTargeted(ToolKind target, bool hovering);
    // Drops `payload` on the row of `target`: the dragged favourite takes the target's place.
    // False, with nothing changed, unless both are distinct favourites.
    bool drop(const QStringList &payload, ToolKind target);

    // Why a tool's star did not stay: three favorites are held.
    static QString refusalNote(ToolKind tool);

Q_SIGNALS:
    void favoritesChanged();

private:
    void save();
    void rebuild();

    static QString limitNote();

    HostPlatform::UserDefaults &m_defaults;
    QList<ToolKind> m_favorites;
    std::optional<ToolKind> m_dropTarget;
    QWidget *m_card;
    QVBoxLayout *m_cardLayout;
    QList<FavoriteRow *> m_rows;
    QuillboxSettingsNote *m_note = nullptr;
};

// One tool of the favourites editor. A favourite row can be dragged and dropped on.
class FavoriteRow : public QWidget
{
    Q_OBJECT

public:
    FavoriteRow(FavoritesSettingsView &editor, ToolKind tool, int position, QWidget *parent = nullptr);

    ToolKind tool() const { return m_tool; }
    bool isFavorite() const;
    QAbstractButton *star() const { return m_star; }
    // "Move up" and "Move down" as they apply to this row now.
    QStringList moveActions() const;
    void runMoveAction(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    FavoritesSettingsView &m_editor;
    ToolKind m_tool;
    int m_position;
    QAbstractButton *m_star;
    QPoint m_pressAt;
};

} // namespace DesktopWorkspace
