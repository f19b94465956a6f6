/*
 * Checks the CIDR page from the outside: a draft goes into the workbench model, and the tests read
 * back the status line, the results widget, the split chip and the family picker. The draft's text
 * holds the address and its extra the prefix to split into. Changes then come through the model or
 * through the page's own controls, and both directions must agree. The widget returned by
 * results() differs by state: a key-value list for a block, a table for a split, an empty state
 * otherwise.
 */
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/Network/QelCIDRView.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkToolView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// A CIDR page over its own workbench model, the draft set before the page is built.
struct Page
{
    // Declared before the view, which is built over it: members are destroyed in reverse order, so
    // the model outlives the view.
    QelWorkbenchModel model;
    std::unique_ptr<QelCIDRView> view;

    explicit Page(const QString &text, const QString &extra = {})
    {
        QelWorkbenchDraft draft;
        draft.text = text;
        draft.extra = extra;
        model.setDraft(draft, ToolKind::cidr);
        view = std::make_unique<QelCIDRView>(model);
    }
    QString text() const { return model.draft(ToolKind::cidr).text; }
    // The page is never put on screen, so isVisible() would be false for every widget; isHidden()
    // tells whether the widget itself was hidden.
    bool shown(const QWidget *widget) const { return !widget->isHidden(); }
    // Separators appear as "-", so a comparison also checks where they stand.
    QStringList menuTitles() const
    {
        QStringList titles;
        for (const QAction *action : view->splitChip()->menu()->actions())
            titles.append(action->isSeparator() ? u"-"_s : action->text());
        return titles;
    }
    // One text per chip, read from its accessible name. Without a bit row the list is empty, which
    // is what the IPv6 test expects.
    QStringList bitTexts() const
    {
        QStringList bits;
        if (const QWidget *row = view->results()->findChild<QWidget *>(u"cidr.bitRow"_s)) {
            for (const QWidget *chip : row->findChildren<QWidget *>(u"cidr.bits"_s))
                bits.append(chip->accessibleName());
        }
        return bits;
    }
    // -1 means there is no list at all, as distinct from a list without rows.
    int kvRows() const
    {
        const auto *list = view->results()->findChild<QelKVList *>();
        return list ? int(list->items().size()) : -1;
    }
};

} // namespace

class TestQelCIDRView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blockWithoutSplit()
    {
        Page page(u"10.0.4.17/20"_s);
        QCOMPARE(page.view->status()->text(), u"Valid CIDR"_s);
        QCOMPARE(page.view->status()->facts(), QStringList{u"IPv4"_s});
        QCOMPARE(page.kvRows(), 8);
        // The /20 boundary falls inside the third octet, so 4 (00000100) is cut into four network
        // bits and four host bits. That gives five chips for four octets.
        QCOMPARE(page.bitTexts(), (QStringList{u"00001010"_s, u"00000000"_s, u"0000"_s, u"0100"_s, u"00010001"_s}));
        const auto *caption = page.view->results()->findChild<QLabel *>(u"cidr.bitCaption"_s);
        QVERIFY(caption);
        QCOMPARE(caption->text(), u"Blue = network bits (20) \u00b7 Gray = host bits (12)"_s);
        QVERIFY(!page.shown(page.view->splitLabel()));
        QCOMPARE(page.view->splitChip()->title(), u"Subnets"_s);
        QVERIFY(!page.view->splitChip()->isOn());
        QVERIFY(page.shown(page.view->familyPicker()));
        // Index 0 of the picker is IPv4 and index 1 is IPv6.
        QCOMPARE(page.view->familyPicker()->selected(), QSet<int>{0});
        QVERIFY(!page.view->addressField()->isError());
    }

    // Nothing on the page wraps, so inside a card it offers no Wrap toggle.
    void noWrapInACard()
    {
        QWidget window;
        QelPaneState pane(false, nullptr);
        // The pane state is put on the window before the view is created as its child, so the view
        // can find it from the start.
        QelEnvironment::set<QelPaneStateKey>(&window, &pane);
        QelWorkbenchModel model;
        auto *view = new QelCIDRView(model, ToolKind::cidr, &window);
        window.resize(1000, 700);
        window.show();
        // Waits until the window is really on screen, so that a toggle added on showing would be
        // found below.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!view->findChild<QWidget *>(u"pane.output.wrap"_s));
    }

    void split()
    {
        Page page(u"10.0.4.17/20"_s, u"24"_s);
        QVERIFY(page.shown(page.view->splitLabel()));
        QCOMPARE(page.view->splitLabel()->text(), u"Split into"_s);
        QCOMPARE(page.view->splitChip()->title(), u"/24"_s);
        QVERIFY(page.view->splitChip()->isOn());
        QVERIFY(!page.shown(page.view->familyPicker()));
        // From /20 to /24 is 4 more bits: 2^4 = 16 subnets.
        QCOMPARE(page.view->status()->text(), u"16 subnets"_s);
        QCOMPARE(page.view->status()->facts(), QStringList{u"/20 \u2192 /24"_s});
        const auto *table = qobject_cast<QelDataTable *>(page.view->results());
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 16);
        // The split starts at the network address, not at the typed 10.0.4.17. Usable hosts are
        // 256 - 2 = 254, without the network and broadcast addresses.
        QCOMPARE(table->model()->rows().first().cells,
                 (QStringList{u"10.0.0.0/24"_s, u"10.0.0.1"_s, u"10.0.0.254"_s, u"254"_s}));
        QCOMPARE(table->model()->rows().last().cells.first(), u"10.0.15.0/24"_s);
    }

    void largeSplitShowsTheFirstRows()
    {
        Page page(u"10.0.0.0/8"_s, u"24"_s);
        // 2^(24 - 8) = 65,536: the status gives the full count although the table stops at 256
        // rows.
        QCOMPARE(page.view->status()->text(), u"65,536 subnets"_s);
        QCOMPARE(qobject_cast<QelDataTable *>(page.view->results())->rowCount(), 256);
    }

    void splitMenu_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("enabled");
        QStringList twenty{u"Don\u2019t split"_s, u"-"_s};
        // One entry for each longer prefix, with 2^(n - 20) subnets: /21 gives 2 and /32 gives
        // 4,096. The English locale supplies the grouping comma.
        for (int n = 21; n <= 32; ++n)
            twenty.append(u"/%1 \u00b7 %2 subnets"_s.arg(n).arg(QLocale(QLocale::English).toString(1 << (n - 20))));
        QTest::addRow("/20") << u"10.0.4.17/20"_s << twenty << true;
        QTest::addRow("/28") << u"10.0.0.0/28"_s
                             << QStringList{u"Don\u2019t split"_s, u"-"_s, u"/29 \u00b7 2 subnets"_s, u"/30 \u00b7 4 subnets"_s,
                                            u"/31 \u00b7 8 subnets"_s, u"/32 \u00b7 16 subnets"_s}
                             << true;
        // An address without a prefix counts as /32. Nothing longer exists, so the menu has no
        // prefixes and the chip is disabled.
        QTest::addRow("/32") << u"10.0.0.1"_s << QStringList{u"Don\u2019t split"_s, u"-"_s} << false;
    }
    void splitMenu()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        QFETCH(bool, enabled);
        Page page(text);
        QCOMPARE(page.menuTitles(), titles);
        QCOMPARE(page.view->splitChip()->isEnabled(), enabled);
    }

    void menuWritesTheDraft()
    {
        Page page(u"10.0.4.17/20"_s);
        QMenu *menu = page.view->splitChip()->menu();
        // Position 0 is "Don't split" and 1 the separator, so /21 sits at 2 and /24 at 5.
        menu->actions().at(5)->trigger(); // /24
        QCOMPARE(page.model.draft(ToolKind::cidr).extra, u"24"_s);
        QCOMPARE(page.view->status()->text(), u"16 subnets"_s);
        // Asks the chip for its menu again instead of using the earlier pointer, which would not
        // hold if the page swapped the menu when the draft changed.
        page.view->splitChip()->menu()->actions().at(0)->trigger();
        QCOMPARE(page.model.draft(ToolKind::cidr).extra, QString());
        QCOMPARE(page.view->status()->text(), u"Valid CIDR"_s);
    }

    // A split that no longer fits is ignored, not cleared.
    void staleSplitIsIgnored()
    {
        Page page(u"10.0.4.17/20"_s, u"24"_s);
        // A /26 is already smaller than a /24, so the block is shown whole while the draft keeps
        // its 24.
        page.model.setText(u"10.0.0.0/26"_s, ToolKind::cidr);
        QVERIFY(!page.shown(page.view->splitLabel()));
        QVERIFY(page.shown(page.view->familyPicker()));
        QCOMPARE(page.view->status()->text(), u"Valid CIDR"_s);
        QCOMPARE(page.model.draft(ToolKind::cidr).extra, u"24"_s);
        page.model.setText(u"10.0.0.0/16"_s, ToolKind::cidr);
        // The kept 24 applies again once it fits: /16 to /24 is 2^8 = 256 subnets.
        QCOMPARE(page.view->status()->text(), u"256 subnets"_s);
    }

    void ipv6Block()
    {
        // A /64 would fit inside the /48, but the page offers no split for IPv6, so the extra
        // value has no effect.
        Page page(u"2001:db8::/48"_s, u"64"_s);
        QCOMPARE(page.kvRows(), 5);
        QVERIFY(page.bitTexts().isEmpty());
        QVERIFY(!page.shown(page.view->splitChip()));
        QVERIFY(!page.shown(page.view->splitLabel()));
        QVERIFY(page.shown(page.view->familyPicker()));
        QCOMPARE(page.view->familyPicker()->selected(), QSet<int>{1});
        QCOMPARE(page.view->status()->facts(), QStringList{u"IPv6"_s});
    }

    void familySwitch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("selected");
        // An IPv4-mapped address has 96 bits in front of the IPv4 part, so /120 becomes /24.
        QTest::addRow("mapped to IPv4") << u"::ffff:192.168.1.10/120"_s << 0 << u"192.168.1.10/24"_s << 0;
        // This address has no IPv4 form. The text stays, and the picker must return to IPv6
        // although IPv4 was clicked.
        QTest::addRow("unmapped stays") << u"2001:db8::/48"_s << 0 << u"2001:db8::/48"_s << 1;
        // The missing prefix counts as /32, and 32 + 96 = 128.
        QTest::addRow("IPv4 to mapped") << u"192.168.1.10"_s << 1 << u"::ffff:192.168.1.10/128"_s << 1;
        QTest::addRow("invalid stays") << u"10.0.0"_s << 1 << u"10.0.0"_s << 0;
    }
    void familySwitch()
    {
        QFETCH(QString, text);
        QFETCH(int, choice);
        QFETCH(QString, after);
        QFETCH(int, selected);
        Page page(text);
        page.view->familyPicker()->buttons().at(choice)->click();
        QCOMPARE(page.text(), after);
        QCOMPARE(page.view->familyPicker()->selected(), QSet<int>{selected});
        // The field must follow the draft, since the switch changes the text without any typing.
        QCOMPARE(page.view->addressField()->text(), after);
    }

    void emptyAndInvalid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("error");
        QTest::addColumn<int>("picker");
        // An empty page is a prompt, not an error: no status text and no error mark on the field.
        QTest::addRow("empty") << QString() << QString() << u"Enter an IP or CIDR"_s
                               << u"IPv4 or IPv6: network, broadcast, host range and subnets."_s << false << 0;
        // The text does not parse yet, but the picker already shows IPv6 and the hint speaks of
        // IPv6 groups.
        QTest::addRow("half-typed IPv6") << u"2001:db8:"_s << u"Not an IP address"_s << u"Not an IP address"_s
                                         << u"Check the IPv6 groups, e.g. 2001:db8::1."_s << true << 1;
        QTest::addRow("bad prefix") << u"10.0.0.0/33"_s << u"Invalid prefix"_s << u"Invalid prefix"_s
                                    << u"The prefix runs from /0 to /32."_s << true << 0;
    }
    void emptyAndInvalid()
    {
        QFETCH(QString, text);
        QFETCH(QString, status);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(bool, error);
        QFETCH(int, picker);
        Page page(text);
        // Empty and invalid input use the same widget; only its error flag and texts tell them
        // apart.
        const auto *state = qobject_cast<QelEmptyState *>(page.view->results());
        QVERIFY(state);
        QCOMPARE(state->isError(), error);
        QCOMPARE(state->titleLabel()->text(), title);
        QCOMPARE(state->detailLabel()->text(), detail);
        QCOMPARE(page.view->status()->text(), status);
        QCOMPARE(page.view->addressField()->isError(), error);
        QVERIFY(!page.shown(page.view->splitChip()));
        QVERIFY(page.shown(page.view->familyPicker()));
        QCOMPARE(page.view->familyPicker()->selected(), QSet<int>{picker});
    }

    void typingWritesTheDraft()
    {
        Page page{QString()};
        QLineEdit *edit = page.view->addressField()->lineEdit();
        QTest::keyClicks(edit, u"10.0.4.17/20"_s);
        QCOMPARE(page.text(), u"10.0.4.17/20"_s);
        QCOMPARE(page.view->status()->text(), u"Valid CIDR"_s);
        // Refreshing the page after each key must not rewrite or reorder what is being typed.
        QCOMPARE(edit->text(), u"10.0.4.17/20"_s);
    }

    void networkSwitchBuildsThePage()
    {
        // kinds() is static, so the check needs neither a model nor a view.
        QVERIFY(QelNetworkToolView::kinds().contains(ToolKind::cidr));
    }
};

// Widgets need an application object, which this macro creates before the tests run.
QTEST_MAIN(TestQelCIDRView)
#include "tst_QelCIDRView.moc"
