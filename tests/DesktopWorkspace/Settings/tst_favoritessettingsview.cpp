/*
 * Tests the settings list in which tools are starred as favorites, up to three, and reordered by
 * drops or move actions. Before a test function or data row runs, a new defaults file is created
 * in a new temporary directory. Tests that need a view build it on that file with nothing stored,
 * so they start from json, curl, regex. They then act through stars, toggles, drops or moves, and
 * check the order held by the view, the order read back from the store, or both.
 */
#include "DesktopWorkspace/Settings/FavoritesSettingsView.h"
#include "DesktopWorkspace/Settings/SettingsKit.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "HostPlatform/UserDefaults.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace DesktopWorkspace;
using Kinds = QList<ToolKind>;

class TestFavoritesSettingsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void opensOnTheDefaultsThenTheCatalogue();
    void fourthStarIsDisabled();
    void clickOnADisabledStarSaysWhy();
    void togglingWritesAtOnce();
    void unstarringTheMiddleKeepsTheOrder();
    void dropTakesTheTargetsPlace_data();
    void dropTakesTheTargetsPlace();
    void refusedDrops_data();
    void refusedDrops();
    void moveActionsOnlyWhereTheyApply();
    void accessibleRowOffersTheMoves();
    void starPointsUpFirst();

private:
    // Passing a list saves it before the view is built; passing nothing leaves the store empty, so
    // the view falls back to the default favorites.
    std::unique_ptr<FavoritesSettingsView> editor(const std::optional<Kinds> &stored = std::nullopt);
    // Reads the store and not the view, so a change that was shown but not saved is noticed.
    Kinds stored() const { return QelToolInfo::favorites(*m_defaults); }

    // Declared before the store so that on destruction the store goes first and its directory is
    // removed afterwards.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
};

// Qt Test calls this before each test function and again before each data row, so no row sees
// favorites saved by an earlier one.
void TestFavoritesSettingsView::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
}

std::unique_ptr<FavoritesSettingsView> TestFavoritesSettingsView::editor(const std::optional<Kinds> &stored)
{
    if (stored)
        QelToolInfo::saveFavorites(*stored, *m_defaults);
    return std::make_unique<FavoritesSettingsView>(*m_defaults);
}

void TestFavoritesSettingsView::opensOnTheDefaultsThenTheCatalogue()
{
    const auto view = editor();
    QCOMPARE(view->favorites(), (Kinds{ToolKind::json, ToolKind::curl, ToolKind::regex}));
    const Kinds shown = view->displayedTools();
    // Equal sizes mean that a favorite moved to the top is not listed a second time at its
    // catalogue place.
    QCOMPARE(shown.size(), QelToolInfo::ordered().size());
    QCOMPARE(shown.mid(0, 4), (Kinds{ToolKind::json, ToolKind::curl, ToolKind::regex, ToolKind::yaml}));
}

void TestFavoritesSettingsView::fourthStarIsDisabled()
{
    auto view = editor();
    QAbstractButton *star = view->row(ToolKind::yaml)->star();
    QVERIFY(!star->isEnabled());
    QCOMPARE(star->toolTip(), u"Remove a favorite first"_qs);
    QCOMPARE(star->objectName(), u"settings.favorite.yaml"_qs);
    QCOMPARE(view->row(ToolKind::json)->star()->toolTip(), u"Remove from favorites"_qs);
    QCOMPARE(view->row(ToolKind::json)->star()->accessibleName(), u"Remove JSON Formatter from favorites"_qs);

    // Unstarring curl frees one of the three places, which should enable the other stars again.
    view->row(ToolKind::curl)->star()->click();
    // The star is looked up again because the click may have replaced the row that the old pointer
    // belonged to.
    star = view->row(ToolKind::yaml)->star();
    QVERIFY(star->isEnabled());
    QCOMPARE(star->toolTip(), u"Add to favorites"_qs);
    QCOMPARE(star->accessibleName(), u"Add YAML Formatter to favorites"_qs);
    // A fourth tool cannot be appended, whatever asks, and the note under the list says why.
    view->toggle(ToolKind::yaml);
    // yaml has just taken the free place, giving json, regex, yaml, so xml would be the fourth.
    // Calling toggle directly gets past the disabled button and tests the limit in the view
    // itself.
    view->toggle(ToolKind::xml);
    QCOMPARE(view->favorites().size(), 3);
    const auto notes = view->findChildren<QuillboxSettingsNote *>();
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first()->text().startsWith(u"XML Formatter is not starred: there are already 3 favorites."_qs),
             qPrintable(notes.first()->text()));
    // Removing a favorite makes room again, so the refusal text has to give way to the usual hint.
    view->toggle(ToolKind::json);
    QCOMPARE(notes.first()->text(), u"Up to 3. Drag to reorder."_qs);
}

// The click a disabled star cannot take is not lost: the note under the list says why.
void TestFavoritesSettingsView::clickOnADisabledStarSaysWhy()
{
    auto view = editor();
    view->resize(480, 600);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QAbstractButton *star = view->row(ToolKind::yaml)->star();
    QVERIFY(!star->isEnabled());
    // A simulated mouse press is needed here: QAbstractButton::click() does nothing on a disabled
    // button, so it could not show that the view notices the attempt.
    QTest::mouseClick(star, Qt::LeftButton, {}, star->rect().center());
    QCOMPARE(view->favorites(), (Kinds{ToolKind::json, ToolKind::curl, ToolKind::regex}));
    const auto notes = view->findChildren<QuillboxSettingsNote *>();
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first()->text().startsWith(u"YAML Formatter is not starred: there are already 3 favorites."_qs),
             qPrintable(notes.first()->text()));
}

void TestFavoritesSettingsView::togglingWritesAtOnce()
{
    auto view = editor();
    view->toggle(ToolKind::json);
    // Compares the raw ids under the settings key, straight after the toggle and with no separate
    // save step.
    QCOMPARE(m_defaults->stringList(u"favoriteTools"_qs), (QStringList{u"curl"_qs, u"regex"_qs}));
    // A newly starred tool goes to the end, after curl and regex.
    view->row(ToolKind::jwt)->star()->click();
    QCOMPARE(stored(), (Kinds{ToolKind::curl, ToolKind::regex, ToolKind::jwt}));
}

void TestFavoritesSettingsView::unstarringTheMiddleKeepsTheOrder()
{
    auto view = editor();
    view->toggle(ToolKind::curl);
    QCOMPARE(view->favorites(), (Kinds{ToolKind::json, ToolKind::regex}));
    const Kinds shown = view->displayedTools();
    // curl goes back to its place in the catalogue: first of "Web & Network".
    QCOMPARE(shown.indexOf(ToolKind::curl), shown.indexOf(ToolKind::http) - 1);
}

void TestFavoritesSettingsView::dropTakesTheTargetsPlace_data()
{
    // The dragged tool is a string because a drop delivers tool ids, while the target is the kind
    // of the row dropped on.
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<ToolKind>("target");
    QTest::addColumn<Kinds>("result");
    const QString a = u"json"_qs;
    const QString c = u"regex"_qs;
    // The dragged tool ends up at the index the target had before the drop. json dropped on regex
    // (index 2) gives curl, regex, json, so it lands after the target; dragging upwards, as in the
    // next rows, lands before it.
    QTest::addRow("A onto C") << a << ToolKind(ToolKind::regex) << Kinds{ToolKind::curl, ToolKind::regex, ToolKind::json};
    QTest::addRow("C onto A") << c << ToolKind(ToolKind::json) << Kinds{ToolKind::regex, ToolKind::json, ToolKind::curl};
    QTest::addRow("C onto B") << c << ToolKind(ToolKind::curl) << Kinds{ToolKind::json, ToolKind::regex, ToolKind::curl};
}

void TestFavoritesSettingsView::dropTakesTheTargetsPlace()
{
    QFETCH(QString, dragged);
    QFETCH(ToolKind, target);
    QFETCH(Kinds, result);
    auto view = editor();
    QVERIFY(view->drop({dragged}, target));
    QCOMPARE(view->favorites(), result);
    QCOMPARE(stored(), result);
}

void TestFavoritesSettingsView::refusedDrops_data()
{
    QTest::addColumn<QStringList>("payload");
    QTest::addColumn<ToolKind>("target");
    // Each payload breaks one condition: there must be an id, it must be known, it must differ
    // from the target, and both tools must already be favorites.
    QTest::addRow("nothing") << QStringList{} << ToolKind(ToolKind::curl);
    QTest::addRow("unknown id") << QStringList{u"nope"_qs} << ToolKind(ToolKind::curl);
    QTest::addRow("onto itself") << QStringList{u"curl"_qs} << ToolKind(ToolKind::curl);
    QTest::addRow("not a favourite") << QStringList{u"yaml"_qs} << ToolKind(ToolKind::curl);
    QTest::addRow("onto a non-favourite") << QStringList{u"curl"_qs} << ToolKind(ToolKind::yaml);
}

void TestFavoritesSettingsView::refusedDrops()
{
    QFETCH(QStringList, payload);
    QFETCH(ToolKind, target);
    auto view = editor();
    QVERIFY(!view->drop(payload, target));
    QCOMPARE(view->favorites(), (Kinds{ToolKind::json, ToolKind::curl, ToolKind::regex}));
    // Holds only because building the view does not save the defaults either; the key is still
    // absent.
    QVERIFY(!m_defaults->stringList(u"favoriteTools"_qs)); // nothing written
    QVERIFY(!view->row(ToolKind::yaml)->acceptDrops());
    QVERIFY(view->row(ToolKind::curl)->acceptDrops());
}

void TestFavoritesSettingsView::moveActionsOnlyWhereTheyApply()
{
    auto view = editor();
    // The first favorite cannot go up and the last cannot go down; a tool that is no favorite has
    // no moves at all.
    QCOMPARE(view->row(ToolKind::json)->moveActions(), QStringList{u"Move down"_qs});
    QCOMPARE(view->row(ToolKind::curl)->moveActions(), (QStringList{u"Move up"_qs, u"Move down"_qs}));
    QCOMPARE(view->row(ToolKind::regex)->moveActions(), QStringList{u"Move up"_qs});
    QVERIFY(view->row(ToolKind::yaml)->moveActions().isEmpty());
    // Index 3 is past the last place (0 to 2) and yaml is not a favorite, so both calls must leave
    // the order alone.
    view->move(ToolKind::json, 3);
    view->move(ToolKind::yaml, 0);
    QCOMPARE(view->favorites(), (Kinds{ToolKind::json, ToolKind::curl, ToolKind::regex}));
    // regex goes from index 2 to 1 and pushes curl to the end.
    view->row(ToolKind::regex)->runMoveAction(u"Move up"_qs);
    QCOMPARE(stored(), (Kinds{ToolKind::json, ToolKind::regex, ToolKind::curl}));
}

void TestFavoritesSettingsView::accessibleRowOffersTheMoves()
{
    auto view = editor();
    view->show();
    // Goes through Qt's accessibility interface, as a screen reader would, so the moves must work
    // without dragging.
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(view->row(ToolKind::curl));
    QVERIFY(row && row->actionInterface());
    QCOMPARE(row->actionInterface()->actionNames(), (QStringList{u"Move up"_qs, u"Move down"_qs}));
    row->actionInterface()->doAction(u"Move down"_qs);
    QCOMPARE(view->favorites(), (Kinds{ToolKind::json, ToolKind::regex, ToolKind::curl}));
}

void TestFavoritesSettingsView::starPointsUpFirst()
{
    const QPainterPath star = qelStarPath(QRectF(0, 0, 100, 100));
    QCOMPARE(star.elementCount(), 11); // ten points and the closing line
    const QPointF top = star.elementAt(0);
    QCOMPARE(top.x(), 50.0);
    // y grows downwards, so the expected 54 - 48 = 6 puts the first point near the top of the
    // 100-unit box, centred at x = 50.
    QCOMPARE(top.y(), 54.0 - 48.0);
}

// Widgets need a QApplication, which the guiless variant of this macro does not create.
QTEST_MAIN(TestFavoritesSettingsView)
#include "tst_favoritessettingsview.moc"
