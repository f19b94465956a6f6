/*
 * Builds the menu bar window on a router with a scripted file panel, an in-memory clipboard and
 * its own defaults file, and checks its rows, what their clicks do, the drawn icon and the tray
 * item. init runs before each test and each data row, so favourites stored by one do not reach the
 * next. Tests that need certain favourites store them first, build the window after, and find rows
 * by object name. A click is followed through the window to the router's workspace, where the
 * current tool or the palette shows the result.
 */
#include "DesktopWorkspace/Settings/WorkspaceSettingsView.h"
#include "DesktopWorkspace/Shell/DesktopModel.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "FilePlatform/PanelFileAccessService.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/UserDefaults.h"
#include "Quillbox/QuillboxMenuBar.h"
#include "Quillbox/QuillboxRouter.h"
#include "Quillbox/QuillboxWindowController.h"
#include "QuillboxTestSupport.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace Quillbox;
using DesktopWorkspace::DesktopModel;

class TestQuillboxMenuBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rowsInOrder_data();
    void rowsInOrder();
    void noFavouritesShowsHeaderThenDivider();
    void rowsActAfterClosing();
    void iconIsDrawnInCode();
    void trayFollowsTheSetting();

private:
    QStringList layoutNames(QuillboxMenuBar &window) const;
    MenuBarRow *row(QuillboxMenuBar &window, const QString &name) const;

    // Destroyed from the bottom up: the router, which was given a raw pointer to the defaults,
    // goes before them, and the folder that holds their file goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<QuillboxRouter> m_router;
};

void TestQuillboxMenuBar::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
    m_router = std::make_unique<QuillboxRouter>(
        std::make_shared<FilePlatform::PanelFileAccessService>(std::make_shared<ScriptedFilePanel>()),
        std::make_shared<MemoryClipboard>(), m_defaults.get());
    m_router->install();
}

void TestQuillboxMenuBar::cleanup()
{
    // The router was given a raw pointer to m_defaults. It goes now because the next init replaces
    // that object before it replaces the router.
    m_router.reset();
}

QStringList TestQuillboxMenuBar::layoutNames(QuillboxMenuBar &window) const
{
    QStringList names;
    auto *layout = qobject_cast<QVBoxLayout *>(window.layout());
    // Needs a widget in each layout item, as widget() is null for a spacer or a nested layout.
    for (int index = 0; index < layout->count(); ++index)
        names.append(layout->itemAt(index)->widget()->objectName());
    return names;
}

MenuBarRow *TestQuillboxMenuBar::row(QuillboxMenuBar &window, const QString &name) const
{
    // The type is part of the search, so the header, a QLabel, is not found here. A name without a
    // row gives null.
    return window.findChild<MenuBarRow *>(name);
}

void TestQuillboxMenuBar::rowsInOrder_data()
{
    QTest::addColumn<QStringList>("favorites");
    QTest::addColumn<QStringList>("names");
    // Both dividers carry the same object name, so comparing the whole list is what checks their
    // number and their places.
    const QStringList tail{u"menubar.divider"_qs, u"menubar.open"_qs, u"menubar.allTools"_qs,
                           u"menubar.settings"_qs, u"menubar.divider"_qs, u"menubar.quit"_qs};
    QTest::addRow("stored three")
        << QStringList{u"jwt"_qs, u"diff"_qs, u"sql"_qs}
        << QStringList{u"menubar.header"_qs, u"menubar.favorite.jwt"_qs, u"menubar.favorite.diff"_qs,
                       u"menubar.favorite.sql"_qs} + tail;
    // The empty list means that nothing is stored, so json, curl and regex have to come from the
    // built-in choice.
    QTest::addRow("defaults") << QStringList{}
                              << QStringList{u"menubar.header"_qs, u"menubar.favorite.json"_qs,
                                             u"menubar.favorite.curl"_qs, u"menubar.favorite.regex"_qs} + tail;
}

void TestQuillboxMenuBar::rowsInOrder()
{
    QFETCH(QStringList, favorites);
    QFETCH(QStringList, names);
    // Storing an empty list would mean "no favourites", which is another case; see
    // noFavouritesShowsHeaderThenDivider.
    if (!favorites.isEmpty())
        DesktopModel::setFavoriteTools(favorites, *m_defaults);
    QuillboxMenuBar window(*m_router);
    QCOMPARE(window.width(), QuillboxMenuBar::windowWidth);
    QCOMPARE(layoutNames(window), names);
    QCOMPARE(window.findChild<QLabel *>(u"menubar.header"_qs)->text(), u"Favorites"_qs);

    // The third favourite's label follows its position, in the shared key-cap words.
    const QList<MenuBarRow *> rows = window.rows();
    // Both data rows lead to three favourites, so index 2 is the third of them. The header does
    // not count, as rows() holds MenuBarRow objects only.
    QCOMPARE(rows.at(2)->shortcutLabel(), HostPlatform::PlatformWords::keyCaps(u"⌃⌥3"));
    // Pins the words themselves: the portable text is "Ctrl+Alt+3" whatever the language of the
    // system.
    QCOMPARE(rows.at(2)->shortcutLabel(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_3).toString(QKeySequence::PortableText));
    QCOMPARE(row(window, u"menubar.allTools"_qs)->shortcutLabel(), u"Ctrl+K"_qs);
    QCOMPARE(row(window, u"menubar.settings"_qs)->shortcutLabel(), u"Ctrl+,"_qs);
    QCOMPARE(row(window, u"menubar.quit"_qs)->shortcutLabel(), u"Ctrl+Q"_qs);
    QCOMPARE(row(window, u"menubar.open"_qs)->shortcutLabel(), QString());
    QCOMPARE(row(window, u"menubar.open"_qs)->text(), u"Open Quillbox"_qs);
    QCOMPARE(row(window, u"menubar.quit"_qs)->text(), u"Quit Quillbox"_qs);
}

void TestQuillboxMenuBar::noFavouritesShowsHeaderThenDivider()
{
    // An empty list that was stored must win over the built-in favourites, so the divider follows
    // the header directly.
    DesktopModel::setFavoriteTools({}, *m_defaults);
    QuillboxMenuBar window(*m_router);
    const QStringList names = layoutNames(window);
    QCOMPARE(names.mid(0, 3), (QStringList{u"menubar.header"_qs, u"menubar.divider"_qs, u"menubar.open"_qs}));
}

void TestQuillboxMenuBar::rowsActAfterClosing()
{
    DesktopModel::setFavoriteTools({u"jwt"_qs}, *m_defaults);
    QuillboxMenuBar window(*m_router);

    // Settings opens the settings alone: no main window.
    window.popup(QPoint(10, 10));
    QVERIFY(window.isVisible());
    row(window, u"menubar.settings"_qs)->click();
    QVERIFY(!window.isVisible());
    QWidget *settings = DesktopWorkspace::QelSettingsWindow::shared().window();
    QVERIFY(settings && settings->isVisible());
    // Has to be checked before the All Tools click below, which makes the main window.
    QVERIFY(!m_router->mainWindow().window());
    // The settings window is reached through a shared object and not through m_router, so cleanup
    // would not take it away.
    delete settings;

    // All Tools shows the main window with the palette open.
    window.popup(QPoint(10, 10));
    row(window, u"menubar.allTools"_qs)->click();
    QVERIFY(!window.isVisible());
    QVERIFY(m_router->mainWindow().window() && m_router->mainWindow().window()->isVisible());
    QVERIFY(m_router->desktop().model().workspace().paletteOpen());

    // A favourite opens its tool.
    window.popup(QPoint(10, 10));
    row(window, u"menubar.favorite.jwt"_qs)->click();
    QVERIFY(!window.isVisible());
    QCOMPARE(m_router->desktop().model().workspace().currentTool(), DesktopWorkspace::ToolKind::jwt);

    // Open goes Home.
    window.popup(QPoint(10, 10));
    row(window, u"menubar.open"_qs)->click();
    // The click before this one left jwt open, so an empty current tool shows that the row really
    // went Home.
    QCOMPARE(m_router->desktop().model().workspace().currentTool(), std::nullopt);
}

void TestQuillboxMenuBar::iconIsDrawnInCode()
{
    AnimatedMenuBarIcon icon;
    QVERIFY(!icon.image().isNull());
    // An 18 by 18 drawing at double scale. The image starts with undefined pixels, so it is filled
    // before painting; otherwise the checks for empty spots could read leftovers.
    QImage image(36, 36, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(2, 2);
    QVERIFY(AnimatedMenuBarIcon::drawFrame(painter, Qt::black));
    painter.end();
    // Takes icon coordinates and reads the alpha of the doubled pixel: ink(2.5, 6) looks at pixel
    // (5, 12). Painted spots need more than 200 of 255, which leaves room for soft edges.
    auto ink = [&image](qreal x, qreal y) { return qAlpha(image.pixel(int(x * 2), int(y * 2))); };
    // Top-left coordinates: the back square's stroke at the upper left, the front's at
    // the lower right, the 4 × 4 overlap filled, and the squares' own middles empty.
    QVERIFY(ink(2.5, 6) > 200);
    QVERIFY(ink(15.5, 12) > 200);
    QVERIFY(ink(9, 9) > 200);
    QCOMPARE(ink(5, 5), 0);
    QCOMPARE(ink(13, 13), 0);
}

void TestQuillboxMenuBar::trayFollowsTheSetting()
{
    QuillboxStatusItem item(*m_router);
    QCOMPARE(QuillboxStatusItem::current(), &item);
    QVERIFY(item.tray()->isVisible());
    m_defaults->setValue(u"kitbench.showInMenuBar"_qs, false);
    // Waits with the event loop running, so the tray may follow the stored value a little later
    // than setValue returns.
    QTRY_VERIFY(!item.tray()->isVisible());
    QVERIFY(!item.isIconVisible());
    m_defaults->setValue(u"kitbench.showInMenuBar"_qs, true);
    QTRY_VERIFY(item.tray()->isVisible());
    // Offscreen there is no tray, so the icon does not count as seen.
    QCOMPARE(item.isIconVisible(), QSystemTrayIcon::isSystemTrayAvailable());
}

QTEST_MAIN(TestQuillboxMenuBar)
#include "tst_quillboxmenubar.moc"
