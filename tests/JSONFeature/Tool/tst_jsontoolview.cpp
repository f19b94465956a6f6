/*
 * Tests the JSON screen as a whole, with a real state and a fake clipboard beneath it. Text enters
 * through the view, the state parses it later, and the tests read the badge, size, error line,
 * tree and code pane that follow from it. Setting a parse cost keeps a parse pending long enough
 * to look at the screen in between. The tree is checked through its rows, its accessible children,
 * mouse clicks and copy actions.
 */
#include "JSONFeature/Tool/JSONOutputPane.h"
#include "JSONFeature/Tool/JSONToolState.h"
#include "JSONFeature/Tool/JSONToolView.h"
#include "JSONFeature/Tool/JSONTreeLine.h"
#include "JSONFeature/Tool/JSONTreeList.h"

#include "AppContracts/ClipboardService.h"
#include "DesignSystem/CraftelColor.h"
#include "Support/FakeClipboard.h"

#include <QAccessible>
#include <QImage>
#include <QLineEdit>
#include <QTest>

using namespace JSONFeature;

namespace {

// The members are declared in the order they are needed: the view is built from the state and the
// clipboard, so it comes last and is destroyed first. Its callbacks hold this object's address, so
// a Screen must stay where it was built.
struct Screen
{
    explicit Screen(const QString &input = {})
        : view(state, clipboard, {[this] { ++formats; }, [this] { ++minifies; }}, input)
    {
        view.resize(1100, 700);
        view.show();
        settle();
    }
    // Returns at once when nothing is being parsed, as with empty input.
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!state.isParsing(), 10000); }
    void type(const QString &text)
    {
        view.setInput(text);
        settle();
    }

    JSONToolState state;
    FakeClipboard clipboard;
    int formats = 0;
    int minifies = 0;
    JSONToolView view;
};

} // namespace

class TestJSONToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusFollowsTheText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("canFormat");
        QTest::addColumn<bool>("canMinify");
        QTest::addRow("empty") << QString() << QString() << QString() << false << false;
        // Scalars add no level: the object and the array make 2. The text is 13 bytes long, spaces
        // included.
        QTest::addRow("valid") << u"{\"a\": [1, 2]}"_qs << u"Valid JSON"_qs << u"1 key \u00b7 2 levels \u00b7 13 B"_qs
                               << true << true;
        // An invalid text has a badge but no size, and neither action is offered.
        QTest::addRow("broken") << u"{\"a\": [1, 2}"_qs << u"Invalid JSON"_qs << QString() << false << false;
    }
    void statusFollowsTheText()
    {
        QFETCH(QString, input);
        Screen screen(input);
        QTEST(screen.view.badgeText(), "badge");
        QTEST(screen.view.sizeText(), "size");
        QTEST(screen.view.canFormat(), "canFormat");
        QTEST(screen.view.canMinify(), "canMinify");
    }

    void errorShowsUnderTheEditorOnlyOnceParsed()
    {
        Screen screen(u"[1,\n 2 x]"_qs);
        QCOMPARE(screen.view.errorStatusText(), u"Line 2, column 4 \u00b7 Unexpected character 'x', expected ',' or ']'"_qs);
        // Set after the first text has settled, so it is the second parse that is still running at
        // the checks below.
        screen.state.setParseCost(std::chrono::milliseconds(100));
        screen.view.setInput(u"[1,\n 2 y]"_qs);
        QVERIFY(screen.state.isParsing());
        // The old error belongs to the old text, so it disappears with the edit and not only when
        // the new parse ends.
        QCOMPARE(screen.view.errorStatusText(), QString());
        QCOMPARE(screen.view.badgeText(), QString());
        screen.settle();
        QCOMPARE(screen.view.badgeText(), u"Invalid JSON"_qs);
    }

    void olderSnapshotHidesValidityButKeepsMinify()
    {
        Screen screen(u"[1]"_qs);
        screen.state.setParseCost(std::chrono::milliseconds(100));
        screen.view.setInput(u"[12]"_qs);
        QCOMPARE(screen.view.badgeText(), QString());
        QCOMPARE(screen.view.sizeText(), QString());
        // The snapshot of [1] is still there while [12] is parsed. Minify stays available on it,
        // but badge and size would make a claim about the new text and are hidden.
        QVERIFY(screen.view.canMinify());
        screen.settle();
        QCOMPARE(screen.view.badgeText(), u"Valid JSON"_qs);
    }

    void outputGoesStaleUnlessEqualToTheInput()
    {
        Screen screen(u"{\"a\":1}"_qs);
        screen.view.setOutput(u"{\n  \"a\" : 1\n}"_qs);
        // The input becomes exactly the output's text, so the output still fits and is kept. The
        // next input differs from it and clears it.
        screen.view.setInput(u"{\n  \"a\" : 1\n}"_qs);
        QCOMPARE(screen.view.output(), u"{\n  \"a\" : 1\n}"_qs);
        screen.view.setInput(u"{\"a\":2}"_qs);
        QCOMPARE(screen.view.output(), QString());
    }

    void clearAndPaste()
    {
        Screen screen(u"[1]"_qs);
        screen.view.setOutput(u"[1]"_qs);
        screen.view.clear();
        QCOMPARE(screen.view.input(), QString());
        QCOMPARE(screen.view.output(), QString());
        // With no text to paste, the input has to stay as it is.
        screen.view.paste(); // nothing on the clipboard
        QCOMPARE(screen.view.input(), QString());
        screen.clipboard.text = u"[true]"_qs;
        screen.view.paste();
        screen.settle();
        QCOMPARE(screen.view.badgeText(), u"Valid JSON"_qs);
    }

    void codeTextIsTheOutputElseTheInput()
    {
        Screen screen(u"[1]"_qs);
        // There is no output yet, so the code pane falls back to the input.
        QCOMPARE(screen.view.outputPane()->codeText(), u"[1]"_qs);
        screen.view.setOutput(u"[\n  1\n]"_qs);
        QCOMPARE(screen.view.outputPane()->codeText(), u"[\n  1\n]"_qs);
    }

    void treeLinesNameTheirRows()
    {
        Screen screen(u"{\"a/b\": {\"c\": null}}"_qs);
        JSONTreeList *tree = screen.view.outputPane()->tree();
        QCOMPARE(tree->rowCount(), 3);
        // The root's pointer is empty, so its identifier ends right after the dot.
        QCOMPARE(tree->rowIdentifier(0), u"json.node."_qs);
        QCOMPARE(tree->rowAccessibleName(0), u"$, object, 1 key"_qs);
        // In a JSON pointer a slash inside a key is written ~1, which keeps the key a/b apart from
        // a path of two keys.
        QCOMPARE(tree->rowIdentifier(1), u"json.node./a~1b"_qs);
        QCOMPARE(tree->rowObject(2)->objectName(), u"json.node./a~1b/c"_qs);
        QCOMPARE(JSONTreeLine::tooltip(screen.state.visibleRows().at(0)), u"$"_qs);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(tree);
        QVERIFY(list);
        QCOMPARE(list->childCount(), 3);
        // The name is made of key, kind and value; for a null the last two read the same.
        QCOMPARE(list->child(2)->text(QAccessible::Name), u"c, null, null"_qs);
        QCOMPARE(list->child(2)->object()->objectName(), u"json.node./a~1b/c"_qs);
    }

    // The padding is 10 plus 20 for each level, up to level 16: 10 + 16 * 20 = 330. Level 20 would
    // need 410 but stays at 330.
    void indentsAndBadges_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("padding");
        QTest::addRow("root") << 0 << 10;
        QTest::addRow("first level") << 1 << 30;
        QTest::addRow("cap") << 16 << 330;
        QTest::addRow("beyond the cap") << 20 << 330;
    }
    void indentsAndBadges()
    {
        QFETCH(int, depth);
        QTEST(JSONTreeLine::leadingPadding(depth), "padding");
    }

    void kindsHaveTheirBadgesAndColours()
    {
        using Kind = JSONTreeRow::Kind;
        const QStringList badges{u"{ }"_qs, u"[ ]"_qs, u"str"_qs, u"num"_qs, u"bool"_qs, u"null"_qs};
        const QList<QColor> colours{QColor(32, 121, 176), QColor(161, 80, 178), QColor(64, 131, 70),
                                    QColor(117, 85, 222), QColor(185, 119, 19),
                                    QColor(DesignSystem::CraftelColor::captionText)};
        // Both lists follow the order of allCases, so a new or moved kind needs its place in each
        // of them, and this bound has to grow with them.
        for (int i = 0; i < 6; ++i) {
            const Kind kind = JSONTreeRow::allCases[i];
            QCOMPARE(JSONTreeLine::badge(kind), badges[i]);
            QCOMPARE(jsonKindColor(kind), colours[i]);
        }
    }

    void clickingALineTogglesIt()
    {
        Screen screen(u"{\"a\": {\"b\": 1}}"_qs);
        JSONTreeList *tree = screen.view.outputPane()->tree();
        const QRect second = tree->rowRect(1);
        // Clicks 5 pixels from the right end, away from the key and the value, since the whole
        // line has to react.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(second.width() - 5, second.center().y()));
        QCOMPARE(screen.state.selectedID(), std::optional<qsizetype>(1));
        // The line /a is closed by the click, so b disappears and the root and a remain.
        QCOMPARE(tree->rowCount(), 2);
    }

    void searchFieldFilters()
    {
        Screen screen(u"{\"alpha\": 1, \"beta\": 2}"_qs);
        QLineEdit *field = screen.view.outputPane()->searchField();
        QCOMPARE(field->objectName(), u"json.treeSearch"_qs);
        QTest::keyClicks(field, u"bet"_qs);
        // The search runs later, so the count is polled: from three rows it falls to the root and
        // beta.
        QTRY_COMPARE(screen.view.outputPane()->tree()->rowCount(), 2);
    }

    void copies()
    {
        Screen screen(u"{\"a\": {\"b\": [1, \"x/y\"]}}"_qs);
        // The third visible row is b, after the root and a.
        const JSONTreeRow row = screen.state.visibleRows().at(2);
        screen.view.outputPane()->copyKey(row);
        QCOMPARE(screen.clipboard.text, std::optional<QString>(u"b"_qs));
        screen.view.outputPane()->copyPath(screen.state.visibleRows().at(0));
        // The root's path is an empty string, and it is written: the clipboard holds empty text
        // afterwards, not the earlier key.
        QCOMPARE(screen.clipboard.text, std::optional<QString>(QString()));
        screen.view.outputPane()->copyValue(row);
        // A value is formatted in the background, unlike a key or a path, so the test has to wait.
        // The slash in x/y stays unescaped.
        QTRY_COMPARE(screen.clipboard.text, std::optional<QString>(u"[\n  1,\n  \"x/y\"\n]"_qs));
    }

    // A value copy of a large subtree that is still being computed must not overwrite a key
    // copied after it.
    void newestCopyWins()
    {
        QString big = u"{\"list\": ["_qs;
        for (int i = 0; i < 300000; ++i)
            big += u"{\"n\": %1, \"s\": \"value\"},"_qs.arg(i);
        // The last element, 0, follows the comma left by the loop, so the text stays valid JSON.
        big += u"0]}"_qs;
        Screen screen(big);
        // Both rows are copied out before the copy actions start.
        const JSONTreeRow root = screen.state.visibleRows().at(0);
        const JSONTreeRow list = screen.state.visibleRows().at(1);
        // The order matters: the slow copy of the whole document starts first, then the key is
        // copied while it runs.
        screen.view.outputPane()->copyValue(root);
        screen.view.outputPane()->copyKey(list);
        // Long enough for the abandoned value to turn up if it were still going to be written.
        QTest::qWait(1500);
        QCOMPARE(screen.clipboard.text, std::optional<QString>(u"list"_qs));
        // The single write is the key's, so the value reached the clipboard neither before nor
        // after it.
        QCOMPARE(screen.clipboard.writes, 1);
    }

    void inputPaneWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("input");
        QTest::addRow("wide") << 1014 << 470;
        // Too little room gives 0, never a negative width.
        QTest::addRow("narrow") << 10 << 0;
    }
    void inputPaneWidth()
    {
        QFETCH(int, width);
        QTEST(JSONToolView::inputPaneWidth(width), "input");
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestJSONToolView)
#include "tst_jsontoolview.moc"
