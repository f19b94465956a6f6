#pragma once

#include <QAbstractButton>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QSystemTrayIcon;
class QVBoxLayout;

namespace Quillbox {

class QuillboxRouter;

// The tray icon's image, drawn in code: two overlapping rounded squares, the overlap
// filled. It is made once and never changes.
class AnimatedMenuBarIcon
{
public:
    static constexpr int side = 18;

    AnimatedMenuBarIcon();

    const QIcon &image() const { return m_image; }

    // Draws the icon in an 18 × 18 square at the painter's origin, scaled by the
    // painter's transform, in `ink`.
    static bool drawFrame(QPainter &painter, const QColor &ink);

private:
    QIcon m_image;
};

// One row of the menu-bar window: an icon, the title and a key-combination label.
class MenuBarRow : public QAbstractButton
{
    Q_OBJECT

public:
    MenuBarRow(const QString &title, std::optional<QString> icon, const QString &shortcut,
               std::function<void()> action, QWidget *parent = nullptr);

    QString shortcutLabel() const { return m_shortcut; }
    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<QString> m_icon;
    QString m_shortcut;
    bool m_hovered = false;
};

// The window of the tray icon: the favourites, then Open, All Tools, Settings and
// Quit. 250 wide; it follows the display appearance and closes before a row acts.
class QuillboxMenuBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int windowWidth = 250;

    explicit QuillboxMenuBar(QuillboxRouter &router, QWidget *parent = nullptr);

    // Lists the rows again from the stored favourites.
    void rebuild();
    // Opens the window with its top-left corner near `anchor`, kept on that screen.
    void popup(const QPoint &anchor);

    QList<MenuBarRow *> rows() const;

    // The favourite's shortcut label at `position` (1-based).
    static QString favoriteShortcut(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void addRow(const QString &identifier, const QString &title, std::optional<QString> icon, const QString &shortcut,
                std::function<void()> action, bool closesFirst = true);
    void addDivider();

    QuillboxRouter &m_router;
    QVBoxLayout *m_layout;
};

// The tray icon with the menu-bar window as its popup, present while
// "kitbench.showInMenuBar" is on and the desktop has a tray.
class QuillboxStatusItem : public QObject
{
    Q_OBJECT

public:
    explicit QuillboxStatusItem(QuillboxRouter &router, QObject *parent = nullptr);
    ~QuillboxStatusItem() override;

    // The status item of the running application, when one was made.
    static QuillboxStatusItem *current();

    QSystemTrayIcon *tray() const { return m_tray; }
    QuillboxMenuBar *window() const { return m_window; }
    const AnimatedMenuBarIcon &icon() const { return m_icon; }

    // Whether the desktop really shows the icon now.
    bool isIconVisible() const;

    void openWindow();

private:
    void follow();

    QuillboxRouter &m_router;
    AnimatedMenuBarIcon m_icon;
    QSystemTrayIcon *m_tray;
    QPointer<QuillboxMenuBar> m_window;
    QMenu *m_contextMenu;
};

} // namespace Quillbox
