/*
 * Puts the application in the system tray and offers favorite tools and application commands in
 * two forms, a custom-painted popup panel and a plain context menu. Both read the favorites from
 * the stored settings when they open, and both act through the router. The status item owns the
 * two, creating the panel at the first activation and reusing it afterwards. Setting changes
 * arrive through the defaults' change signal and are handled on a later event loop turn, because
 * rebuilding the panel deletes its rows.
 */
#include "Quillbox/QuillboxMenuBar.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/LibraryIcon.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/UserDefaults.h"
#include "Quillbox/QuillboxRouter.h"
#include "Coordinator/QuillboxAppSettings.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace Quillbox {

using DesignSystem::CraftelColor;
using WorkspaceFeature::QuillboxDesktopController;

namespace {

// The status item constructed last, without ownership; null before the first one and after that
// item is destroyed.
QuillboxStatusItem *currentItem = nullptr;

QPixmap iconPixmap(int pixels, const QColor &ink)
{
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the artwork's units, `side` to an edge, onto the pixmap, so every size is drawn from
    // the shapes and not resized from another bitmap.
    painter.scale(pixels / qreal(AnimatedMenuBarIcon::side), pixels / qreal(AnimatedMenuBarIcon::side));
    AnimatedMenuBarIcon::drawFrame(painter, ink);
    return pixmap;
}

// Panels follow the desktop's own light or dark look, so the icon takes the matching ink.
QColor trayInk()
{
    const bool dark = DesignSystem::CraftelAppearance::instance().systemIsDark();
    return CraftelColor::primaryText.resolve(dark ? DesignSystem::CraftelAppearanceName::dark
                                                  : DesignSystem::CraftelAppearanceName::light);
}

} // namespace

AnimatedMenuBarIcon::AnimatedMenuBarIcon()
{
    const QColor ink = trayInk();
    for (int pixels : {16, 18, 22, 24, 32, 36, 48, 64})
        m_image.addPixmap(iconPixmap(pixels, ink));
}

bool AnimatedMenuBarIcon::drawFrame(QPainter &painter, const QColor &ink)
{
    // The artwork is laid out with its origin at the bottom left; flip it into Qt's
    // top-left coordinates: the back square sits upper left, the front lower right.
    auto flipped = [](qreal x, qreal y, qreal w, qreal h) { return QRectF(x, side - y - h, w, h); };
    // With the flip, the back square's top lies at side - 15.5 and the front's at side - 11, so
    // the front sits 4.5 units lower and, from x 2.5 to 7, 4.5 units further right.
    QPainterPath back;
    back.addRoundedRect(flipped(2.5, 7, 8.5, 8.5), 2, 2);
    QPainterPath front;
    front.addRoundedRect(flipped(7, 2.5, 8.5, 8.5), 2, 2);

    painter.save();
    painter.setPen(QPen(ink, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(back);
    painter.drawPath(front);
    // Clipping to the back square while filling the front one inks just their overlap, x 7 to 11
    // and 4 units high. The restore below keeps this clip from reaching whatever the caller paints
    // next.
    painter.setClipPath(back);
    painter.fillPath(front, ink);
    painter.restore();
    return true;
}

MenuBarRow::MenuBarRow(const QString &title, std::optional<QString> icon, const QString &shortcut,
                       std::function<void()> action, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_shortcut(shortcut)
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    // The action is called without a test, so a row must be given a callable one; an empty
    // std::function would throw.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize MenuBarRow::sizeHint() const
{
    // The panel's layout keeps 5 pixels free on the left and on the right, which leaves a row the
    // window width less 10.
    return {QuillboxMenuBar::windowWidth - 10, 24};
}

void MenuBarRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MenuBarRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Works inwards from both edges: the icon from the left, the shortcut from the right, and the
// title in what remains. Hovering switches the colors to white on the accent fill. In a row 250
// wide with a shortcut 30 wide, the right limit is 240 and the title gets 240 - 30 - 8 - 31 = 171
// pixels, from x 31.
void MenuBarRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (m_hovered) {
        QPainterPath path;
        path.addRoundedRect(bounds, 5, 5);
        painter.fillPath(path, QColor(CraftelColor::accent));
    }
    qreal x = 8;
    const QRectF iconRect(x, (bounds.height() - 15) / 2, 15, 15);
    if (m_icon) {
        DesignSystem::LibraryIcon icon(*m_icon, 15,
                                       m_hovered ? DesignSystem::craftelDynamic(0xFFFFFF, 0xFFFFFF) : CraftelColor::accent, 1);
        icon.paint(painter, iconRect, m_hovered ? QColor(Qt::white) : QColor(CraftelColor::secondaryText));
    }
    // The icon's space is kept even in a row without one, such as Quit, so that the titles line
    // up.
    x += 15 + 8;

    QFont shortcutFont = font();
    shortcutFont.setPixelSize(12);
    const QFontMetricsF shortcutMetrics(shortcutFont);
    const qreal shortcutWidth = m_shortcut.isEmpty() ? 0 : shortcutMetrics.horizontalAdvance(m_shortcut);
    const qreal right = bounds.width() - 10;

    QFont titleFont = font();
    titleFont.setPixelSize(13);
    painter.setFont(titleFont);
    painter.setPen(m_hovered ? QColor(Qt::white) : QColor(CraftelColor::primaryText));
    // Never negative: a shortcut that takes the whole row leaves the title a width of zero.
    const QRectF titleRect(x, 0, std::max<qreal>(0, right - shortcutWidth - 8 - x), bounds.height());
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(titleFont).elidedText(text(), Qt::ElideRight, titleRect.width()));

    if (!m_shortcut.isEmpty()) {
        painter.setFont(shortcutFont);
        QColor ink = m_hovered ? QColor(255, 255, 255, 204) : QColor(CraftelColor::inactiveText);
        painter.setPen(ink);
        painter.drawText(QRectF(right - shortcutWidth, 0, shortcutWidth, bounds.height()),
                         Qt::AlignVCenter | Qt::AlignRight, m_shortcut);
    }
}

QuillboxMenuBar::QuillboxMenuBar(QuillboxRouter &router, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_router(router)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("menubar.window"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(windowWidth);
    m_layout->setContentsMargins(5, 5, 5, 5);
    m_layout->setSpacing(0);
    // Ties the panel's size to its layout's size hint, so it grows and shrinks with the number of
    // favorites.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
    rebuild();
    connect(&router.desktop().defaults(), &HostPlatform::UserDefaults::changed, this, [this](const QString &key) {
        // Queued because rebuild() deletes the rows at once. The setting may change while a row's
        // click is still being handled, and a direct call would delete that row under its own
        // handler.
        if (key == u"favoriteTools" || key == QLatin1StringView(QuillboxDesktopController::displayAppearanceKey))
            QMetaObject::invokeMethod(this, [this] { rebuild(); update(); }, Qt::QueuedConnection);
    });
}

// Makes the label only; no key is bound here. `position` counts from 1, so the first favorite
// shows the digit 1.
QString QuillboxMenuBar::favoriteShortcut(int position)
{
    return HostPlatform::PlatformWords::keyCaps(QStringLiteral("⌃⌥") + QString::number(position));
}

// Goes by the layout, so the rows come in the order shown. The header and the dividers fail the
// cast and are left out.
QList<MenuBarRow *> QuillboxMenuBar::rows() const
{
    QList<MenuBarRow *> list;
    for (int index = 0; index < m_layout->count(); ++index) {
        if (auto *row = qobject_cast<MenuBarRow *>(m_layout->itemAt(index)->widget()))
            list.append(row);
    }
    return list;
}

void QuillboxMenuBar::addRow(const QString &identifier, const QString &title, std::optional<QString> icon,
                             const QString &shortcut, std::function<void()> action, bool closesFirst)
{
    // Closing first takes the popup, and its hold on mouse and keyboard, out of the way before the
    // action raises another window. The panel is hidden by this and not deleted, so the row and
    // its action remain valid during the call.
    auto *row = new MenuBarRow(title, std::move(icon), shortcut,
                               [this, action = std::move(action), closesFirst] {
                                   if (closesFirst)
                                       close();
                                   action();
                               },
                               this);
    row->setObjectName(identifier);
    m_layout->addWidget(row);
}

void QuillboxMenuBar::addDivider()
{
    auto *divider = new QWidget(this);
    divider->setObjectName(QStringLiteral("menubar.divider"));
    // One pixel for the line and 4 above and below it, matching the layout margins set further
    // down.
    divider->setFixedHeight(1 + 8);
    divider->setContentsMargins(8, 4, 8, 4);
    auto *line = new QWidget(divider);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, 26));
    line->setPalette(palette);
    auto *layout = new QVBoxLayout(divider);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(line);
    line->setFixedHeight(1);
    m_layout->addWidget(divider);
}

// Empties the layout and builds header, favorites and commands afresh. The old rows are deleted
// immediately, so it must not run inside a row's own click; pointers taken earlier from rows()
// dangle afterwards.
void QuillboxMenuBar::rebuild()
{
    // takeAt() hands over the layout item but not its widget, so both are deleted; otherwise the
    // old rows would stay on as children of the panel.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *header = new QLabel(QStringLiteral("Favorites"), this);
    header->setObjectName(QStringLiteral("menubar.header"));
    QFont headerFont = header->font();
    headerFont.setPixelSize(11);
    headerFont.setWeight(QFont::DemiBold);
    header->setFont(headerFont);
    header->setContentsMargins(10, 4, 10, 4);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::WindowText, CraftelColor::captionText);
    header->setPalette(headerPalette);
    m_layout->addWidget(header);

    QuillboxRouter *router = &m_router;
    const QList<QuillboxDesktopController::Tool> favorites =
        DesktopWorkspace::DesktopModel::favoriteTools(m_router.desktop().defaults());
    for (int position = 0; position < favorites.size(); ++position) {
        const auto &tool = favorites.at(position);
        // The action holds the tool's id by value, since the list of favorites is gone by the time
        // of a click. The tool is chosen before the window is shown, so the window comes forward
        // already on it.
        addRow(QStringLiteral("menubar.favorite.") + tool.id, tool.name, DesignSystem::LibraryIcon::toolKey(tool.id),
               favoriteShortcut(position + 1), [router, id = tool.id] {
                   router->desktop().openTool(id);
                   router->showMainWindow();
               });
    }
    addDivider();
    addRow(QStringLiteral("menubar.open"), QStringLiteral("Open Quillbox"), QStringLiteral("home"), {}, [router] {
        router->desktop().goHome();
        router->showMainWindow();
    });
    addRow(QStringLiteral("menubar.allTools"), QStringLiteral("All Tools…"), QStringLiteral("search"),
           HostPlatform::PlatformWords::keyCaps(u"⌘K"), [router] {
               router->showMainWindow();
               router->desktop().showAllTools();
           });
    addRow(QStringLiteral("menubar.settings"), QStringLiteral("Settings…"), QStringLiteral("gear"),
           HostPlatform::PlatformWords::keyCaps(u"⌘,"), [router] { router->desktop().openSettings(); });
    addDivider();
    // Passes false, so the panel is not closed first. The quit is queued, which lets the row's
    // click handler return before the application starts to leave.
    addRow(QStringLiteral("menubar.quit"), QStringLiteral("Quit Quillbox"), std::nullopt,
           HostPlatform::PlatformWords::keyCaps(u"⌘Q"),
           [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); }, false);
}

// Takes `anchor` as the wished top left corner in global coordinates and moves the panel as needed
// to stay within the screen's available area.
void QuillboxMenuBar::popup(const QPoint &anchor)
{
    rebuild();
    adjustSize();
    QRect frame(anchor, sizeHint().expandedTo(QSize(windowWidth, 0)));
    // An anchor outside every screen falls back to the primary one; with no screen at all the
    // panel stays at the anchor.
    if (const QScreen *screen = QGuiApplication::screenAt(anchor) ? QGuiApplication::screenAt(anchor)
                                                                   : QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        if (frame.right() > available.right())
            frame.moveRight(available.right());
        // For a tray at the bottom the panel goes above the anchor. With an available area of 0 to
        // 1079, an anchor at y 1060 and a height of 300, the bottom would be 1359; 1056 exceeds
        // 300, so the bottom moves to 1056. Without that much room above, the panel rests on the
        // area's lower edge.
        if (frame.bottom() > available.bottom())
            frame.moveBottom(anchor.y() - 4 > available.top() + frame.height() ? anchor.y() - 4 : available.bottom());
        // The left and top limits come last and win, so a panel larger than the area still shows
        // its beginning.
        frame.moveLeft(std::max(frame.left(), available.left()));
        frame.moveTop(std::max(frame.top(), available.top()));
    }
    move(frame.topLeft());
    show();
    raise();
    activateWindow();
}

void QuillboxMenuBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    for (MenuBarRow *row : rows())
        row->update();
}

void QuillboxMenuBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centers the 1-pixel outline on whole pixels, so it is neither blurred
    // nor cut off at the edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, QColor(CraftelColor::menuPanel));
    painter.setPen(QPen(QColor(CraftelColor::panelStroke), 1));
    painter.drawPath(path);
}

QuillboxStatusItem::QuillboxStatusItem(QuillboxRouter &router, QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_tray(new QSystemTrayIcon(this))
    , m_contextMenu(new QMenu())
{
    currentItem = this;
    m_tray->setIcon(m_icon.image());
    m_tray->setToolTip(QStringLiteral("Quillbox"));
    // Trays that only offer a menu get the same commands as the window.
    QuillboxRouter *r = &router;
    // Filled anew at each opening, so the favorites are current. Clearing deletes the menu's old
    // actions, and their connections go with them.
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this, r] {
        m_contextMenu->clear();
        const auto favorites = DesktopWorkspace::DesktopModel::favoriteTools(r->desktop().defaults());
        for (const auto &tool : favorites) {
            // A single ampersand in a menu text marks the next letter as its access key: "R&D"
            // would lose the sign, while "R&&D" shows it.
            QAction *action = m_contextMenu->addAction(QString(tool.name).replace(u'&', u"&&"_qs));
            connect(action, &QAction::triggered, this, [r, id = tool.id] {
                r->desktop().openTool(id);
                r->showMainWindow();
            });
        }
        m_contextMenu->addSeparator();
        connect(m_contextMenu->addAction(QStringLiteral("Open Quillbox")), &QAction::triggered, this, [r] {
            r->desktop().goHome();
            r->showMainWindow();
        });
        connect(m_contextMenu->addAction(QStringLiteral("All Tools…")), &QAction::triggered, this, [r] {
            r->showMainWindow();
            r->desktop().showAllTools();
        });
        connect(m_contextMenu->addAction(QStringLiteral("Settings…")), &QAction::triggered, this,
                [r] { r->desktop().openSettings(); });
        m_contextMenu->addSeparator();
        connect(m_contextMenu->addAction(QStringLiteral("Quit Quillbox")), &QAction::triggered, qApp,
                &QCoreApplication::quit, Qt::QueuedConnection);
    });
    m_tray->setContextMenu(m_contextMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A request for the context menu is left to the menu set above; a middle click does
        // nothing here.
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            openWindow();
    });
    connect(&router.desktop().defaults(), &HostPlatform::UserDefaults::changed, this, [this](const QString &key) {
        if (key == QLatin1StringView(WorkspaceFeature::QuillboxAppSettings::showInMenuBarKey))
            QMetaObject::invokeMethod(this, &QuillboxStatusItem::follow, Qt::QueuedConnection);
    });
    // Applies the stored setting once at the start; until this call the icon has not been shown.
    follow();
}

QuillboxStatusItem::~QuillboxStatusItem()
{
    // A newer item may have taken the place already, and that one must stay registered.
    if (currentItem == this)
        currentItem = nullptr;
    // Neither the panel nor the menu has a parent to delete it, so both go here. The panel may
    // never have been opened, and deleting null does nothing.
    delete m_window.data();
    delete m_contextMenu;
}

QuillboxStatusItem *QuillboxStatusItem::current()
{
    return currentItem;
}

// Reads the setting afresh, so several queued calls end in the same state. Hiding the icon also
// closes an open panel.
void QuillboxStatusItem::follow()
{
    const bool wanted = WorkspaceFeature::QuillboxAppSettings::readShowInMenuBar(m_router.desktop().defaults());
    m_tray->setVisible(wanted);
    if (!wanted && m_window)
        m_window->close();
}

bool QuillboxStatusItem::isIconVisible() const
{
    // The icon's own flag only says that it was asked to show, and it can be true on a desktop
    // without a tray, so both conditions are needed. The start-up check for a hidden icon relies
    // on this.
    return QSystemTrayIcon::isSystemTrayAvailable() && m_tray->isVisible();
}

void QuillboxStatusItem::openWindow()
{
    if (!m_window)
        m_window = new QuillboxMenuBar(m_router);
    const QRect geometry = m_tray->geometry();
    // Some trays report no geometry, and the mouse position then stands in for it. An icon 24
    // pixels high at y 0 has its bottom at 23, so the anchor lies at y 27.
    QPoint anchor = geometry.isValid() && !geometry.isEmpty() ? geometry.bottomLeft() + QPoint(0, 4) : QCursor::pos();
    m_window->popup(anchor);
}

} // namespace Quillbox
