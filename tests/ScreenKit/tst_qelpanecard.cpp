/*
 * Exercises pane cards together with their header, toolbar, find bar, clipboard access and wrap
 * notification. Page plays the part of a tool page: it publishes a clipboard and a pane context on
 * its widget, and a card placed under that widget finds both through its ancestors. The tests then
 * change the card's pane state or use a toolbar button and check the other end, because card,
 * header and toolbar work from the one state that pane() returns. Checks that depend on layout or
 * on the window system show a window first and wait for the result.
 */
#include "DesignSystem/CraftelAppearance.h"
#include "ScreenKit/QelBarIcon.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelClipboard.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelFindBar.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneContext.h"
#include "ScreenKit/QelPaneHeaderSlot.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPaneToolbar.h"
#include "ScreenKit/QelRibbon.h"
#include "ScreenKit/QelTitleBarDoubleClick.h"
#include "HostPlatform/NotificationCenter.h"
#include "Support/FakeClipboard.h"
#include "Support/HeldThreadPool.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace DesktopWorkspace;

namespace {

// A tool page with a pane context and a clipboard, holding cards.
struct Page
{
    QWidget widget;
    FakeClipboard clipboard;
    QString output = QStringLiteral("tool output");
    // Empty means that the tool has no input at all, which is not the same as an input whose
    // source list is empty.
    std::optional<QelAIInput> source;
    int clearedInput = 0;

    Page()
    {
        QelEnvironment::set<QelClipboardKey>(&widget, &clipboard);
        // The closures capture this and read the fields when they are called, so a test may change
        // source or output after its cards exist. The source closure returns a copy, so a card can
        // recognise an unchanged input only by its content.
        QelEnvironment::set<QelPaneContextKey>(
            &widget, QelPaneContext{[this] { return source; }, [this] { return output; }, [this] { ++clearedInput; }, {}});
        // The layout must be installed before the next two lines and before addCard(), which all
        // reach it through widget.layout(). Zero margins and spacing let the cards fill the page
        // edge to edge.
        new QHBoxLayout(&widget);
        widget.layout()->setContentsMargins(0, 0, 0, 0);
        widget.layout()->setSpacing(0);
    }

    QelPaneCard *addCard(bool isInput, QWidget *content = nullptr)
    {
        auto *card = new QelPaneCard(&widget);
        auto *header = new QelPaneHeaderSlot(isInput);
        auto *title = new QLabel(isInput ? QStringLiteral("Input") : QStringLiteral("Output"));
        header->setLeading(title);
        card->setHeader(header);
        card->setContent(content ? content : new QWidget);
        widget.layout()->addWidget(card);
        // The refresh comes last, when the header sits in a card below the page and can find the
        // pane context through its ancestors. That is what lets toolbarOf() be used directly on
        // the returned card.
        header->refresh();
        return card;
    }
};

QelAIInput aiInput(std::initializer_list<QString> texts)
{
    QelAIInput input{QStringLiteral("json"), {}, {}};
    for (const QString &text : texts)
        input.sources.append({QelAISource::Role::input, text});
    return input;
}

QelPaneToolbar *toolbarOf(QelPaneCard *card)
{
    // The cast is unchecked, so this works only for cards whose header is a QelPaneHeaderSlot, as
    // addCard() makes them. The result is null while the header has no toolbar.
    return static_cast<QelPaneHeaderSlot *>(card->header())->toolbar();
}

QStringList visibleIdentifiers(QelPaneToolbar *toolbar)
{
    QStringList ids;
    // The result follows this fixed order of search, wrap, copy, clear, so expected lists must be
    // written in the same order. isHidden() is asked rather than isVisible(), because a child of a
    // window that was never shown is not visible even when nobody hid it.
    for (QelBarIcon *button : {toolbar->searchButton(), toolbar->wrapButton(), toolbar->copyButton(),
                               toolbar->clearButton()})
        if (!button->isHidden())
            ids << button->objectName();
    return ids;
}

} // namespace

class TestQelPaneCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toggleWrapFlipsEveryCardOnScreen();
    void blankAreaCoversBelowTheHeader_data();
    void blankAreaCoversBelowTheHeader();
    void aNewSourceDropsTheClearedMark();
    void toolbarButtonsBySide();
    void copyTextFollowsItsRules();
    void copyOnABlankCardLeavesTheClipboard();
    void clearPrefersTheEditor();
    void turningFindOffEmptiesTheQuery();
    void headerShowsToolbarOnlyInsideAToolPage();
    void findBarOnlyOnSearchingOutputCards();
    void titleBarActionFollowsThePreference_data();
    void titleBarActionFollowsThePreference();
    void barIconsTakeTheRibbonFaceInsideARibbon();
    void aNarrowRibbonHeaderShowsGlyphsAlone();
    void doubleClickOnTheBarZoomsTheWindow();
    void rendersInLightAndDark();
    void tallCardDrawsItsHairlinesWithoutThePool();
};

void TestQelPaneCard::toggleWrapFlipsEveryCardOnScreen()
{
    Page page;
    QelPaneCard *a = page.addCard(true);
    QelPaneCard *b = page.addCard(false);
    QelPaneCard hidden; // not on screen
    // The two cards start with opposite values, so a handler that gave every card the same value
    // would fail on one of them. The first post must turn true/false into false/true, and the
    // second must turn it back.
    a->pane()->setWraps(true);
    b->pane()->setWraps(false);
    hidden.pane()->setWraps(false);
    page.widget.show();

    HostPlatform::NotificationCenter::shared().post(QelPaneCard::toggleWrapName());
    QVERIFY(!a->pane()->wraps());
    QVERIFY(b->pane()->wraps());
    QVERIFY(!hidden.pane()->wraps());
    // The name is spelled out here instead of taken from toggleWrapName(), which pins the text
    // that other senders may use. The extra argument 42 must make no difference to the flip.
    HostPlatform::NotificationCenter::shared().post(QStringLiteral("kitbench.pane.toggleWrap"), 42);
    QVERIFY(a->pane()->wraps());
    QVERIFY(!b->pane()->wraps());
}

void TestQelPaneCard::blankAreaCoversBelowTheHeader_data()
{
    QTest::addColumn<int>("cardHeight");
    QTest::addColumn<int>("headerHeight");
    QTest::addColumn<int>("blankHeight");
    // The blank height is the card height less the header height, but never below zero: 300 - 40
    // gives 260, while 30 - 40 would give -10 and must come out as 0.
    QTest::addRow("300-point card") << 300 << 40 << 260;
    QTest::addRow("card shorter than its header") << 30 << 40 << 0;
}

void TestQelPaneCard::blankAreaCoversBelowTheHeader()
{
    QFETCH(int, cardHeight);
    QFETCH(int, headerHeight);
    QFETCH(int, blankHeight);
    QelPaneCard card;
    card.resize(200, cardHeight);
    QVERIFY(card.blankArea().isNull());
    card.pane()->setHeaderHeight(headerHeight);
    card.pane()->setCleared(true);
    // In the short row the expected rectangle is 200 wide and 0 high. That is empty but not null,
    // so a cleared card without room can still be told from a card that is not cleared, which
    // gives a null rectangle.
    QCOMPARE(card.blankArea(), QRect(0, headerHeight, 200, blankHeight));
    // Recording a different value drops the cleared mark in the pane state, and the blank area
    // goes with it without a call on the card.
    card.pane()->setValue(QStringLiteral("new text"));
    QVERIFY(card.blankArea().isNull());
}

void TestQelPaneCard::aNewSourceDropsTheClearedMark()
{
    Page page;
    page.source = aiInput({QStringLiteral("a")});
    QelPaneCard *card = page.addCard(true);
    page.widget.show();
    card->pane()->setCleared(true);
    card->sourceMayHaveChanged(); // the same input
    QVERIFY(card->pane()->cleared());
    // source is a plain field, so assigning it notifies nobody. The card compares inputs when
    // sourceMayHaveChanged() is called: "a" against "a" kept the mark, "b" against "a" drops it.
    page.source = aiInput({QStringLiteral("b")});
    card->sourceMayHaveChanged();
    QVERIFY(!card->pane()->cleared());

    // Outside a tool page the source is always nothing: the mark stays.
    QelPaneCard alone;
    alone.show();
    alone.pane()->setCleared(true);
    alone.sourceMayHaveChanged();
    QVERIFY(alone.pane()->cleared());
}

void TestQelPaneCard::toolbarButtonsBySide()
{
    // The page is never shown here; button visibility, tooltips and descriptions have to be right
    // from the pane state alone. An input card offers clear but no search, an output card search
    // but no clear.
    Page page;
    QelPaneToolbar *input = toolbarOf(page.addCard(true));
    QelPaneToolbar *output = toolbarOf(page.addCard(false));
    QVERIFY(input && output);
    QCOMPARE(visibleIdentifiers(input), (QStringList{u"pane.input.wrap"_qs, u"pane.input.copy"_qs, u"pane.input.clear"_qs}));
    QCOMPARE(input->copyButton()->toolTip(), u"Copy input");
    QCOMPARE(input->clearButton()->toolTip(), u"Clear input");
    QCOMPARE(visibleIdentifiers(output),
             (QStringList{u"pane.output.search"_qs, u"pane.output.wrap"_qs, u"pane.output.copy"_qs}));
    QCOMPARE(output->copyButton()->toolTip(), u"Copy output");
    QCOMPARE(output->searchButton()->toolTip(), u"Find");
    QCOMPARE(output->wrapButton()->accessibleDescription(), u"Off");

    // An editor attaching makes an output card an input card for its toolbar.
    output->pane()->setHasEditor(true);
    QCOMPARE(visibleIdentifiers(output), (QStringList{u"pane.input.wrap"_qs, u"pane.input.copy"_qs, u"pane.input.clear"_qs}));
    QCOMPARE(output->copyButton()->toolTip(), u"Copy input");

    // The toggle changes the state of the pane, and the button then reflects it in three places:
    // its on look, a tooltip naming the next action, and a spoken description of the current
    // state.
    output->toggleWrap();
    QVERIFY(output->wrapButton()->isOn());
    QCOMPARE(output->wrapButton()->toolTip(), u"Turn off word wrap");
    QCOMPARE(output->wrapButton()->accessibleDescription(), u"On");

    // A card of an image has nothing word wrap could act on.
    input->pane()->setShowsText(false);
    QCOMPARE(visibleIdentifiers(input), (QStringList{u"pane.input.copy"_qs, u"pane.input.clear"_qs}));
    // Hiding the wrap button has to be reversible, because a card may go from an image back to
    // text.
    input->pane()->setShowsText(true);
    QVERIFY(!input->wrapButton()->isHidden());
}

void TestQelPaneCard::copyTextFollowsItsRules()
{
    Page page;
    // Walks through the order in which copyText() picks its text. A cleared card gives nothing;
    // otherwise a recorded value wins; otherwise an output card asks the page for its output and
    // an input card joins the page's sources with line breaks, so "one" and "two" become
    // "one\ntwo".
    page.source = aiInput({QStringLiteral("one"), QStringLiteral("two")});
    QelPaneToolbar *input = toolbarOf(page.addCard(true));
    QelPaneToolbar *output = toolbarOf(page.addCard(false));

    QCOMPARE(output->copyText(), u"tool output");   // nothing recorded: the tool's output
    QCOMPARE(input->copyText(), u"one\ntwo");       // the joined sources
    input->pane()->setValue(QStringLiteral("typed")); // the editor recorded its text
    QCOMPARE(input->copyText(), u"typed");
    // The page still offers "tool output" at this point, so the empty result shows that the
    // cleared mark outranks the fallback to the page.
    output->pane()->setCleared(true);
    QCOMPARE(output->copyText(), QString());
    QVERIFY(output->isBlank());
    QVERIFY(output->copyButton()->isDimmed());

    // A blank card must not write at all. Writing an empty string would wipe what the user copied
    // earlier, and the write counter catches that even when the text looks unchanged.
    output->copy();
    QCOMPARE(page.clipboard.writes, 0);
    input->copy();
    QCOMPARE(page.clipboard.text, std::optional<QString>(u"typed"_qs));

    page.source.reset();
    // A new card is needed because the first input card has "typed" recorded, which would hide the
    // fact that the page no longer has a source.
    QelPaneToolbar *fresh = toolbarOf(page.addCard(true));
    QCOMPARE(fresh->copyText(), QString()); // no input at all
}

void TestQelPaneCard::copyOnABlankCardLeavesTheClipboard()
{
    Page page;
    // The text is put straight into the field, so it does not count as a write and the counter
    // still starts at 0.
    page.clipboard.text = QStringLiteral("copied before");
    QelPaneToolbar *output = toolbarOf(page.addCard(false));
    QVERIFY(!output->isBlank()); // nothing recorded yet
    // A recorded empty string counts as a value. The card becomes blank instead of falling back to
    // the page's "tool output", which made it non-blank one line earlier.
    output->pane()->setValue(QString());
    QVERIFY(output->isBlank());
    QVERIFY(output->wrapButton()->isDimmed());
    output->copy();
    QCOMPARE(page.clipboard.writes, 0);
    QCOMPARE(page.clipboard.text, std::optional<QString>(u"copied before"_qs));

    // Clicking the dimmed button acts, and still copies nothing.
    output->copyButton()->click();
    QCOMPARE(page.clipboard.writes, 0);
}

void TestQelPaneCard::clearPrefersTheEditor()
{
    Page page;
    QelPaneToolbar *input = toolbarOf(page.addCard(true));
    input->clear();
    QCOMPARE(page.clearedInput, 1);
    int editorCleared = 0;
    // With this hook set, clearing goes to the editor and no longer to the page, so the page's
    // counter must stay at 1 after the click. The lambda refers to a local variable and may be
    // called only while this test runs.
    input->pane()->clearEditor = [&] { ++editorCleared; };
    input->clearButton()->click();
    QCOMPARE(editorCleared, 1);
    QCOMPARE(page.clearedInput, 1);

    // Without a tool page there is nothing to clear.
    QelPaneState pane(false, nullptr);
    QelPaneToolbar loose(&pane, true);
    loose.clear();
    QCOMPARE(page.clearedInput, 1);
}

void TestQelPaneCard::turningFindOffEmptiesTheQuery()
{
    Page page;
    QelPaneToolbar *output = toolbarOf(page.addCard(false));
    QelPaneState *pane = output->pane();
    output->toggleFind();
    QVERIFY(pane->searching());
    QVERIFY(output->searchButton()->isOn());
    QCOMPARE(output->searchButton()->toolTip(), u"Close find");
    // Query, index and count are filled in by hand to see what the second toggle leaves behind:
    // the query must go back to empty, while the count of 5 must survive.
    pane->setFindQuery(QStringLiteral("abc"));
    pane->setFindIndex(2);
    pane->setFindCount(5);
    output->toggleFind();
    QVERIFY(!pane->searching());
    QCOMPARE(pane->findQuery(), QString());
    QCOMPARE(pane->findCount(), std::optional<int>(5)); // only the bar's own close drops it
}

void TestQelPaneCard::headerShowsToolbarOnlyInsideAToolPage()
{
    // The same header is refreshed twice, once in a card without a parent and once below the page.
    // The context is looked up through the parent chain, so only the second refresh can build a
    // toolbar.
    Page page;
    auto *card = new QelPaneCard;
    auto *header = new QelPaneHeaderSlot(false);
    card->setHeader(header);
    header->refresh();
    QVERIFY(!header->toolbar()); // no pane context outside a tool page

    card->setParent(&page.widget); // the page owns it from here
    header->refresh();
    QVERIFY(header->toolbar());
    QCOMPARE(header->toolbar()->pane(), card->pane());
}

void TestQelPaneCard::findBarOnlyOnSearchingOutputCards()
{
    Page page;
    QelPaneCard *input = page.addCard(true);
    QelPaneCard *output = page.addCard(false);
    page.widget.resize(800, 300);
    page.widget.show();
    // Header heights come from real layout passes, so the window has to be on screen before the
    // height checks below.
    QVERIFY(QTest::qWaitForWindowExposed(&page.widget));
    auto *inputHeader = static_cast<QelPaneHeaderSlot *>(input->header());
    auto *outputHeader = static_cast<QelPaneHeaderSlot *>(output->header());

    // The searching flag can be set on any pane; it is the header that decides by side whether to
    // show a bar for it.
    input->pane()->setSearching(true);
    QVERIFY(!inputHeader->findBar());
    output->pane()->setSearching(true);
    QVERIFY(outputHeader->findBar());
    // The bar appears at once, but the new height reaches the pane state only with a later layout,
    // so this check waits. The expected height is the title row plus the find bar below it.
    QTRY_COMPARE(output->pane()->headerHeight(), qreal(QelPaneHeaderSlot::rowHeight + QelFindBar::barHeight));

    // Closing removes the bar from the header immediately, so findBar() must be asked again and an
    // earlier pointer must not be kept.
    outputHeader->findBar()->close();
    QVERIFY(!outputHeader->findBar());
    QTRY_COMPARE(output->pane()->headerHeight(), qreal(QelPaneHeaderSlot::rowHeight));
}

void TestQelPaneCard::titleBarActionFollowsThePreference_data()
{
    using Action = QelTitleBarDoubleClick::Action;
    QTest::addColumn<std::optional<QString>>("preference");
    QTest::addColumn<Action>("action");
    // Only the exact words "Minimize" and "None" select another action. A missing setting, an
    // unknown word and a wrong case such as "none" all fall back to zoom.
    QTest::addRow("unset") << std::optional<QString>() << Action::zoom;
    QTest::addRow("Maximize") << std::optional<QString>(u"Maximize"_qs) << Action::zoom;
    QTest::addRow("Minimize") << std::optional<QString>(u"Minimize"_qs) << Action::minimize;
    QTest::addRow("None") << std::optional<QString>(u"None"_qs) << Action::none;
    QTest::addRow("lower-case none") << std::optional<QString>(u"none"_qs) << Action::zoom;
    QTest::addRow("another word") << std::optional<QString>(u"Fill"_qs) << Action::zoom;
}

void TestQelPaneCard::titleBarActionFollowsThePreference()
{
    QFETCH(std::optional<QString>, preference);
    QFETCH(QelTitleBarDoubleClick::Action, action);
    QCOMPARE(QelTitleBarDoubleClick::actionForPreference(preference), action);
}

void TestQelPaneCard::aNarrowRibbonHeaderShowsGlyphsAlone()
{
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    QList<QelBarIcon *> icons;
    for (const QString &name : {u"Format"_qs, u"Minify"_qs, u"Sort"_qs, u"Search"_qs, u"Wrap"_qs, u"Copy"_qs}) {
        icons.append(new QelBarIcon(u"wrap"_qs, name, name));
        row->addWidget(icons.last());
    }
    QWidget window;
    window.resize(700, 80);
    auto *header = new QelCardHeader(QString(), 9, buttons);
    header->setParent(&window);
    header->setRibbon(true);
    header->setGeometry(0, 0, 600, 61);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(icons.first()->isRibbon());
    // The width wanted with captions is taken while the header is wide, because the narrow state
    // below is compared with it.
    const int labelled = header->sizeHint().width();

    // Six captioned buttons need at least 6 * 40 = 240, which does not fit into 220, while six
    // bare glyphs need 6 * 28 = 168, which does.
    header->setGeometry(0, 0, 220, 61);
    QTRY_VERIFY(!icons.first()->isRibbon());
    QCOMPARE(icons.first()->sizeHint(), QSize(28, 26));
    QCOMPARE(icons.first()->toolTip(), u"Format"); // the name stays in the tooltip
    // Its minimum is the row of glyphs, so side-by-side columns leave it that much.
    QVERIFY(header->minimumSizeHint().width() < labelled);
    // The lower bound of 168 makes sure that the minimum has not shrunk below the glyphs
    // themselves, which would let a layout squeeze the buttons.
    QVERIFY(header->minimumSizeHint().width() >= 6 * 28);

    // Back at 600 the captions have to return, so the narrow state must not be final and must not
    // spoil the measurement of the wide one.
    header->setGeometry(0, 0, 600, 61);
    QTRY_VERIFY(icons.first()->isRibbon());
}

void TestQelPaneCard::barIconsTakeTheRibbonFaceInsideARibbon()
{
    QWidget bar;
    auto *wrap = new QelBarIcon(u"wrap"_qs, u"Turn on word wrap"_qs, u"Wrap"_qs, &bar);
    QCOMPARE(wrap->sizeHint(), QSize(28, 26));
    // The ribbon flag is set after the button exists, and the button must pick it up without a
    // refresh or an event loop turn. It finds the flag on its parent, which is why it was created
    // inside bar.
    QelEnvironment::set<QelRibbonKey>(&bar, true);
    QVERIFY(wrap->isRibbon());
    QCOMPARE(wrap->sizeHint().height(), 48);
    QCOMPARE(wrap->sizeHint().width(), 40); // a short caption keeps the minimum width
    QCOMPARE(wrap->toolTip(), u"Turn on word wrap"); // the caption is not the tooltip

    const QelRibbonFace longCaption{u"copy"_qs, u"Copy as pretty-printed JSON"_qs};
    QVERIFY(longCaption.sizeHint().width() > 100);
    QCOMPARE(longCaption.sizeHint().height(), QelRibbonFace::height);
    // The face is a plain value, so a copy that differs only in hasMenu isolates the extra width
    // that the menu mark needs.
    QelRibbonFace withMenu = longCaption;
    withMenu.hasMenu = true;
    QVERIFY(withMenu.sizeHint().width() > longCaption.sizeHint().width());

    // On and dimmed together is drawn as on; a dimmed button still acts.
    int clicks = 0;
    QObject::connect(wrap, &QAbstractButton::clicked, [&] { ++clicks; });
    // The on state is set from outside and describes a setting held elsewhere. A click only
    // reports itself, so the owner of the setting decides whether the button changes.
    wrap->setOn(true);
    wrap->setDimmed(true);
    wrap->click();
    QCOMPARE(clicks, 1);
    QVERIFY(wrap->isOn()); // clicking never toggles it by itself
}

void TestQelPaneCard::doubleClickOnTheBarZoomsTheWindow()
{
    // The test home stores no "AppleActionOnDoubleClick": the default zooms.
    QWidget window;
    auto *bar = new QWidget(&window);
    bar->setGeometry(0, 0, 200, 40);
    QelTitleBarDoubleClick::install(bar);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The event is sent to the bar, but the window that contains it has to change. The state is
    // polled since a window system may apply it later, and a second double click must restore the
    // window.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(50, 20));
    QTRY_VERIFY(window.windowState() & Qt::WindowMaximized);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(50, 20));
    QTRY_VERIFY(!(window.windowState() & Qt::WindowMaximized));
    // A right double click is not the title bar's.
    QTest::mouseDClick(bar, Qt::RightButton, {}, QPoint(50, 20));
    QVERIFY(!(window.windowState() & Qt::WindowMaximized));
}

void TestQelPaneCard::rendersInLightAndDark()
{
    auto &appearance = DesignSystem::CraftelAppearance::instance();
    // When the variable is unset or empty no pictures are written, and the test still checks
    // colours and match count.
    const QString folder = qEnvironmentVariable("QUILLBOX_RENDER_DIR");
    for (const bool dark : {false, true}) {
        // The appearance is chosen before the page is built, so every widget of this round is
        // created under it.
        appearance.setChoice(dark ? DesignSystem::CraftelAppearanceChoice::dark
                                  : DesignSystem::CraftelAppearanceChoice::light);
        Page page;
        auto *text = new QPlainTextEdit(QStringLiteral("{\n  \"name\": \"quillbox\",\n  \"tools\": 52\n}"));
        text->setFrameShape(QFrame::NoFrame);
        page.addCard(true, text);
        QelPaneCard *output = page.addCard(false);
        // "name", "NAME" and "Name" all match the query when case is ignored, which gives the
        // three matches. The index starts at 0 and is shown counting from one, hence "1 of 3".
        output->pane()->setValue(QStringLiteral("name quillbox, NAME again, Name"));
        output->pane()->setWraps(true);
        output->pane()->setSearching(true);
        output->pane()->setFindQuery(QStringLiteral("name"));
        auto *ribbonCard = page.addCard(false);
        static_cast<QelPaneHeaderSlot *>(ribbonCard->header())->setRibbon(true);
        page.widget.resize(1100, 220);
        page.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.widget));
        QTest::qWait(20);
        const QImage image = page.widget.grab().toImage();
        if (!folder.isEmpty())
            QVERIFY(image.save(QDir(folder).filePath(dark ? u"panecard-dark.png"_qs : u"panecard-light.png"_qs)));
        // The body of the output card shows the pane colour of the appearance.
        const QColor body = image.pixelColor(output->geometry().center() + QPoint(0, 60));
        // The mask drops the alpha byte, so just red, green and blue are compared.
        QCOMPARE(body.rgb() & 0xFFFFFF, dark ? QRgb(0x1E1E1E) : QRgb(0xFFFFFF));
        auto *bar = static_cast<QelPaneHeaderSlot *>(output->header())->findBar();
        QVERIFY(bar);
        QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("find.count"))->text(), u"1 of 3");
    }
    // The appearance object is shared by the whole process, so the choice is put back for the
    // tests that run afterwards.
    appearance.setChoice(DesignSystem::CraftelAppearanceChoice::system);
}

// The card paints with the pool's only thread held; the trailing line is one even column down to
// the bottom line, as one fill would draw it.
void TestQelPaneCard::tallCardDrawsItsHairlinesWithoutThePool()
{
    QelPaneCard card;
    card.resize(300, 900);
    card.show();
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The window background is left out of the render flags, so pixels that the card does not
    // paint keep the white filled in above.
    QVERIFY(paintsWithoutThePool([&] { card.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); }));

    const int x = card.width() - 1;
    // The last column, x = 299, must differ from its neighbour. Otherwise the loop below would
    // also pass on a card that draws no line.
    QVERIFY(image.pixel(x, 0) != image.pixel(x - 1, 0));
    // The loop runs from row 1 to 898 and leaves out row 899, which belongs to the bottom line.
    for (int y = 1; y + 1 < card.height(); ++y)
        QCOMPARE(image.pixel(x, y), image.pixel(x, 0));
}

QTEST_MAIN(TestQelPaneCard)
#include "tst_qelpanecard.moc"
