/*
 * Drives the endpoint list against a real tool state, with file access faked and no surrounding
 * screen. Tests load a specification or a folder into the state, wait for the result, then press
 * rows through the list's own methods or set the state directly. They read the outcome back from
 * both sides: the rows, groups and texts of the list, and the selection and collapsed groups of
 * the state. Row positions depend on what is loaded, collapsed and searched for, so an index holds
 * just until one of these changes. The badge tests at the end need neither a state nor a list.
 */
#include "ToolFixtures.h"

#include "Engines/OpenAPI/OpenAPIParser.h"
#include "OpenAPIFeature/Explorer/OpenAPIToolState.h"
#include "OpenAPIFeature/Tool/OpenAPIMethodBadge.h"
#include "OpenAPIFeature/Tool/OpenAPINavigatorList.h"

#include "DesignSystem/CraftelColor.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>

using namespace OpenAPIFeature;

namespace {

// Members are declared in the order they depend on each other: the state is built over the files
// and the list over the state. Destruction runs the other way, so the list goes first.
struct Navigator
{
    FakeFiles files;
    // The shared pointer gets an empty deleter because the fake is a plain member. A default
    // deleter would try to free memory that belongs to this struct.
    OpenAPIToolState state{std::shared_ptr<AppContracts::FileAccessService>(&files, [](auto *) {})};
    OpenAPINavigatorList list{state, DesignSystem::CraftelColor::accent};

    Navigator() { list.resize(250, 600); }

    // QVERIFY returns from this function alone, so after a failed load the calling test still runs
    // on, with its failure already recorded.
    void load(const QString &text)
    {
        state.load(text);
        QVERIFY(settle([&] { return state.loaded().has_value(); }));
    }

    // "h:pets", "e:GET /pets" …: what the list shows, top to bottom.
    QStringList shown() const
    {
        QStringList rows;
        // A negative endpoint index marks a group header. Otherwise the index points into the
        // endpoints of the row's own group, not into the whole document.
        for (const OpenAPINavigatorList::Row &row : list.rows()) {
            const EndpointGroup &group = list.groups().at(row.group);
            rows.append(row.endpoint < 0 ? u"h:"_qs + group.name : u"e:"_qs + group.endpoints.at(row.endpoint).id());
        }
        return rows;
    }

    // Gives -1 for a name that is not listed, and callers pass the result straight to the press
    // methods. Look the index up again after a search, since the groups are then the filtered
    // ones.
    qsizetype groupIndex(const QString &name) const
    {
        for (qsizetype i = 0; i < list.groups().size(); ++i)
            if (list.groups().at(i).name == name)
                return i;
        return -1;
    }
};

// The title goes into the YAML unquoted, so a caller that needs quotes must bring them: passing '
// ' with its quotes gives a title of two blanks. Only the GET operation has a summary.
QByteArray twoOperations(const QByteArray &title)
{
    return "openapi: 3.0.3\ninfo:\n  title: " + title + "\n  version: '1'\npaths:\n  /pets:\n    get:\n      summary: List\n"
           "      responses:\n        '200':\n          description: ok\n    delete:\n      responses:\n        '204':\n"
           "          description: gone\n";
}

// Collects the regions a widget is asked to paint.
class PaintRecorder : public QObject
{
public:
    // Keeps a reference, so the region must outlive the recorder. It also has to be the same
    // object throughout, which is why the test assigns an empty region to it between steps.
    explicit PaintRecorder(QRegion &painted)
        : m_painted(painted)
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // Regions are united, so several paint events in one pass add up to a single result.
        if (event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent *>(event)->region();
        // Returning false lets the event go on to the widget, which still paints as usual.
        return false;
    }

private:
    QRegion &m_painted;
};

} // namespace

// Qt Test runs the private slots as separate tests. Those that need a list build their own
// Navigator, so no selection, search or collapsed group carries over from one to the next.
class TestOpenAPINavigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyTexts()
    {
        Navigator navigator;
        QCOMPARE(navigator.list.emptyText(), u"No endpoints"_qs);
        // With nothing loaded, a search does not change the text: the missing endpoints take
        // precedence over the missing matches. The same search stays set through the load below,
        // where it leads to the other message.
        navigator.state.setSearch(u"zzz"_qs);
        QCOMPARE(navigator.list.emptyText(), u"No endpoints"_qs);
        navigator.load(petStoreSpec());
        QCOMPARE(navigator.list.emptyText(), u"No matches."_qs);
        navigator.state.setSearch(QString());
        QCOMPARE(navigator.list.emptyText(), QString());
    }

    // A new selection repaints the rows it takes the highlight from and gives it to, and no other.
    void selectionRepaintsTheRowsWhoseHighlightChanged()
    {
        Navigator navigator;
        navigator.load(petStoreSpec());
        navigator.list.show();
        // The list must be on screen, because a hidden widget gets no paint events and the
        // recorded region would stay empty.
        QVERIFY(QTest::qWaitForWindowExposed(&navigator.list));
        // Turns a text from shown() into the rectangle of its row, relying on shown() and rows()
        // having the same order. The row's top is used as a viewport position, so this holds while
        // the list is not scrolled.
        const auto rowRect = [&](const QString &shown) {
            const OpenAPINavigatorList::Row &row = navigator.list.rows().at(navigator.shown().indexOf(shown));
            return QRect(OpenAPINavigatorList::padding, row.top, navigator.list.viewport()->width() - 2 * OpenAPINavigatorList::padding,
                         row.height);
        };
        QRegion painted;
        PaintRecorder recorder(painted);
        navigator.list.viewport()->installEventFilter(&recorder);
        // The first processEvents lets paints that are still pending happen before the region is
        // emptied. The second delivers the paint caused by the new selection, so the result holds
        // that change alone.
        const auto repaintFor = [&](const QString &id) {
            QCoreApplication::processEvents();
            painted = QRegion();
            navigator.state.setSelectedID(id);
            QCoreApplication::processEvents();
            return painted;
        };
        // Nothing was selected before, so one row changes. The next step moves the highlight and
        // expects two rows, and the last selects an id without a row, leaving just the row that
        // loses its highlight.
        QCOMPARE(repaintFor(u"GET /pets"_qs), QRegion(rowRect(u"e:GET /pets"_qs)));
        QCOMPARE(repaintFor(u"POST /pets"_qs), QRegion(rowRect(u"e:GET /pets"_qs)) + rowRect(u"e:POST /pets"_qs));
        QCOMPARE(repaintFor(u"GET /nowhere"_qs), QRegion(rowRect(u"e:POST /pets"_qs)));
    }

    void searchShowsCollapsedGroupsWithoutChangingThem()
    {
        Navigator navigator;
        navigator.load(petStoreSpec());
        const qsizetype pets = navigator.groupIndex(u"pets"_qs);
        navigator.list.pressChevron(pets);
        QVERIFY(navigator.state.collapsedGroups().contains(u"pets"_qs));
        QVERIFY(!navigator.shown().contains(u"e:GET /pets"_qs));
        const OpenAPINavigatorList::Row header = navigator.list.rows().at(0);
        QCOMPARE(navigator.list.chevronHelp(header), u"Expand group"_qs);

        // The word occurs in the summary "List pets" of GET /pets. The group is still collapsed in
        // the state, yet its match is listed.
        navigator.state.setSearch(u"list"_qs);
        QCOMPARE(navigator.shown(), (QStringList{u"h:pets"_qs, u"e:GET /pets"_qs}));
        // The help text follows the stored state and not what is visible, so it offers to expand a
        // group whose match already shows.
        QCOMPARE(navigator.list.chevronHelp(navigator.list.rows().at(0)), u"Expand group"_qs);
        // The chevron still toggles the stored state; what shows does not change while searching.
        navigator.list.pressChevron(navigator.groupIndex(u"pets"_qs));
        QVERIFY(!navigator.state.collapsedGroups().contains(u"pets"_qs));
        QCOMPARE(navigator.list.chevronHelp(navigator.list.rows().at(0)), u"Collapse group"_qs);
        QCOMPARE(navigator.shown(), (QStringList{u"h:pets"_qs, u"e:GET /pets"_qs}));
        // The count is of the filtered group.
        QCOMPARE(navigator.list.groups().at(0).endpoints.size(), 1);
    }

    // Titles of tag groups close again on the second press, unlike those of imported files, which
    // stay open.
    void tagTitleTogglesLikeTheChevron()
    {
        Navigator navigator;
        navigator.load(petStoreSpec());
        navigator.list.pressTitle(navigator.groupIndex(u"store"_qs));
        QVERIFY(navigator.state.collapsedGroups().contains(u"store"_qs));
        navigator.list.pressTitle(navigator.groupIndex(u"store"_qs));
        QVERIFY(!navigator.state.collapsedGroups().contains(u"store"_qs));
    }

    void rowsOfASpecification()
    {
        Navigator navigator;
        navigator.load(petStoreSpec());
        // Leaves a file id behind that belongs to no loaded file. Pressing an endpoint of a single
        // specification must empty it, or the selection would point to a file as well.
        navigator.state.setSelectedFileID(u"stale"_qs);
        const qsizetype pets = navigator.groupIndex(u"pets"_qs);
        // The index counts within the group: the third endpoint of pets is GET /pets/{petId}.
        navigator.list.pressEndpoint(pets, 2);
        QCOMPARE(navigator.state.selectedFileID(), QString());
        QCOMPARE(navigator.state.selectedID(), u"GET /pets/{petId}"_qs);
        const OpenAPINavigatorList::Row header = navigator.list.rows().at(0);
        QCOMPARE(navigator.list.identifier(header), u"openapi.group.pets"_qs);
        QCOMPARE(navigator.list.help(header), u"pets"_qs);
        const OpenAPINavigatorList::Row row = navigator.list.rows().at(1);
        QCOMPARE(navigator.list.identifier(row), u"openapi.endpoint.GET /pets"_qs);
        QCOMPARE(navigator.list.help(row), u"GET /pets\nList pets"_qs);
        // Rows without a summary are one line shorter.
        OpenAPINavigatorList::Row withSummary = row;
        OpenAPINavigatorList::Row without;
        // The last endpoint without a summary wins. The test for a header comes first because its
        // negative index must not reach endpoints.at().
        for (const OpenAPINavigatorList::Row &each : navigator.list.rows())
            if (each.endpoint >= 0 && navigator.list.groups().at(each.group).endpoints.at(each.endpoint).summary.isEmpty())
                without = each;
        QVERIFY(without.height > 0 && without.height < withSummary.height);
    }

    void fileGroupsAndOneEndpointInTwoFiles()
    {
        QTemporaryDir dir;
        // The first file is titled Alpha. The second gets a blank title, so its group falls back
        // to the file id b.yaml.
        for (const QString &name : {u"a.yaml"_qs, u"b.yaml"_qs}) {
            QDir().mkpath(dir.path() + u"/specs"_qs);
            QFile file(dir.path() + u"/specs/"_qs + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(twoOperations(name == u"a.yaml" ? "Alpha" : "'  '"));
        }
        Navigator navigator;
        navigator.state.loadFolder(QUrl::fromLocalFile(dir.path() + u"/specs"_qs));
        // The folder is tested before its files are counted, as it may not be there yet while the
        // import runs.
        QVERIFY(settle([&] { return navigator.state.folder() && navigator.state.folder()->files.size() == 2; }));
        QTest::qWait(20);
        // Imported files start collapsed; the titles are the document title, else the file id.
        QCOMPARE(navigator.shown(), (QStringList{u"h:Alpha"_qs, u"h:b.yaml"_qs}));
        const OpenAPINavigatorList::Row alpha = navigator.list.rows().at(0);
        QCOMPARE(navigator.list.identifier(alpha), u"openapi.file.a.yaml"_qs);
        QCOMPARE(navigator.list.help(alpha), u"Alpha\na.yaml"_qs);

        navigator.list.pressTitle(0);
        QCOMPARE(navigator.state.selectedFileID(), u"a.yaml"_qs);
        QCOMPARE(navigator.state.selectedID(), QString());
        // A file group is current while its file is selected and no endpoint is. Selecting an
        // endpoint of b.yaml further down therefore does not make its group current.
        QVERIFY(navigator.list.isCurrentFileGroup(navigator.list.groups().at(0)));
        QVERIFY(!navigator.list.isCurrentFileGroup(navigator.list.groups().at(1)));
        // A second click keeps the file open.
        navigator.list.pressTitle(0);
        // DELETE comes before GET although the file lists GET first, so index 1 in either group is
        // GET /pets.
        QCOMPARE(navigator.shown().mid(0, 3), (QStringList{u"h:Alpha"_qs, u"e:DELETE /pets"_qs, u"e:GET /pets"_qs}));

        // The chevron opens the second file without selecting it; the endpoint press after it sets
        // file and endpoint together.
        navigator.list.pressChevron(1);
        navigator.list.pressEndpoint(1, 1);
        QCOMPARE(navigator.state.selectedFileID(), u"b.yaml"_qs);
        QCOMPARE(navigator.state.selectedID(), u"GET /pets"_qs);
        // These refer into the list's own groups, so nothing that could rebuild them may happen
        // between here and their last use.
        const EndpointGroup &a = navigator.list.groups().at(0);
        const EndpointGroup &b = navigator.list.groups().at(1);
        // Both files contain GET /pets, so comparing the endpoint id alone would highlight two
        // rows. The file id has to match too.
        QVERIFY(!navigator.list.isSelected(a, a.endpoints.at(1)));
        QVERIFY(navigator.list.isSelected(b, b.endpoints.at(1)));
        QVERIFY(!navigator.list.isCurrentFileGroup(b));
        OpenAPINavigatorList::Row fileRow;
        for (const OpenAPINavigatorList::Row &row : navigator.list.rows())
            if (row.group == 1 && row.endpoint == 1)
                fileRow = row;
        // The file id is part of the identifier, which keeps the two GET /pets rows apart. A
        // single specification has no such part.
        QCOMPARE(navigator.list.identifier(fileRow), u"openapi.endpoint.b.yaml.GET /pets"_qs);
    }

    void rowsThroughTheirAccessibleInterfaces()
    {
        Navigator navigator;
        navigator.load(petStoreSpec());
        // Qt keeps ownership of the interface, so the test does not delete it. Children are
        // numbered like rows(), headers included: child 0 is the pets header and child 1 its first
        // endpoint.
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&navigator.list);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), int(navigator.list.rows().size()));
        QAccessibleInterface *header = list->child(0);
        QCOMPARE(header->text(QAccessible::UserText), u"openapi.group.pets"_qs);
        QVERIFY(header->state().expanded);
        QAccessibleInterface *row = list->child(1);
        QCOMPARE(row->text(QAccessible::UserText), u"openapi.endpoint.GET /pets"_qs);
        QCOMPARE(row->text(QAccessible::Name), u"GET /pets"_qs);
        QCOMPARE(row->text(QAccessible::Description), u"GET /pets\nList pets"_qs);
        QCOMPARE(list->indexOfChild(row), 1);
        navigator.state.setSelectedID(u"GET /pets"_qs);
        // The interface was fetched before the selection changed, so its state must be worked out
        // when asked for and not stored at creation.
        QVERIFY(row->state().selected);
    }

    // Qt Test pairs this table with the function of the same name without the suffix and runs that
    // once per row.
    void methodColours_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("GET") << u"GET"_qs << QColor(35, 165, 90);
        QTest::newRow("POST") << u"POST"_qs << QColor(47, 111, 235);
        QTest::newRow("PUT") << u"PUT"_qs << QColor(232, 150, 47);
        QTest::newRow("PATCH") << u"PATCH"_qs << QColor(232, 150, 47);
        QTest::newRow("DELETE") << u"DELETE"_qs << QColor(224, 69, 58);
        // Methods without a colour of their own share the one of DELETE. The match is exact, so
        // lower-case "get" and an empty method end up there as well.
        QTest::newRow("OPTIONS") << u"OPTIONS"_qs << QColor(224, 69, 58);
        QTest::newRow("get") << u"get"_qs << QColor(224, 69, 58);
        QTest::newRow("empty") << QString() << QColor(224, 69, 58);
    }
    void methodColours()
    {
        QFETCH(QString, method);
        QFETCH(QColor, colour);
        QCOMPARE(OpenAPIMethodBadge::color(method), colour);
    }

    void badgeSizes()
    {
        // The flag picks the smaller of two fixed badges: 43 by 19 when true, 62 by 28 when false.
        QCOMPARE(OpenAPIMethodBadge(u"GET"_qs, true).size(), QSize(43, 19));
        QCOMPARE(OpenAPIMethodBadge(u"GET"_qs, false).size(), QSize(62, 28));
    }
};

// Supplies main() with the application object that widgets need. The moc include below is required
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestOpenAPINavigator)
#include "tst_openapinavigator.moc"
