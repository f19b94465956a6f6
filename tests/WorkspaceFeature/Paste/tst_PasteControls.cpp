/*
 * Checks the small controls of the paste workspace: chips, segmented picker, toggles, kind badges
 * and the row of next steps. Looks, tips and icon names are asked from static functions, so they
 * need no painting, while clicks are simulated on widgets that were not shown and reach the test
 * through callbacks. The controls report a click and the owner answers with the new state, a round
 * trip that the picker and toggle tests play out. The last test puts the controls into one window
 * and grabs it in light and in dark, switching the appearance that the whole process shares.
 */
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "WorkspaceFeature/Paste/PasteBadge.h"
#include "WorkspaceFeature/Paste/PasteChipButton.h"
#include "WorkspaceFeature/Paste/PasteNextStepsRow.h"
#include "WorkspaceFeature/Paste/PasteSegmented.h"
#include "WorkspaceFeature/Paste/PasteToggles.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;
using DesignSystem::CraftelAppearanceChoice;
using DesignSystem::CraftelColor;
using DesignSystem::CraftelDynamicColor;

// Lets the optional travel through QVariant as a test column. The macro specialises a Qt template,
// so it stands outside any namespace and ahead of the first use as a column type.
Q_DECLARE_METATYPE(std::optional<WorkspaceFeature::PasteKind>)

namespace {

// The palette member of that name; none for "clear".
std::optional<CraftelDynamicColor> member(QStringView name)
{
    for (const CraftelColor::Member &m : CraftelColor::members()) {
        if (m.name == name)
            return *m.color;
    }
    // A name the palette lacks gives the same result as "clear", so a misspelt background in a
    // data row would read as no fill. Row names must match the palette's spelling.
    return std::nullopt;
}

// The title doubles as the text to copy. Ids need not be unique, which nextStepsRow relies on.
PasteNextStep copyStep(const QString &id, const QString &title)
{
    return {id, title, u"tablecells"_s, PasteNextStep::Copy{PasteNextStep::Text(title)}};
}

} // namespace

// Qt Test runs the private slots in the order declared here, and calls a slot once for each row of
// the slot with the same name plus _data.
class tst_PasteControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chipLooks_data();
    void chipLooks();
    void chipLabels();
    void segmented();
    void toggles();
    void badgeIcons_data();
    void badgeIcons();
    void nextStepsRow();
    void rendersInBothAppearances_data();
    void rendersInBothAppearances();
};

void tst_PasteControls::chipLooks_data()
{
    QTest::addColumn<bool>("prominent");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("hovering");
    QTest::addColumn<QString>("look"); // icon size, accent, ink, background
    QTest::addRow("plain") << false << false << false << false << u"18 accent secondaryText clear"_s;
    QTest::addRow("plain hovered") << false << false << false << true << u"18 accent secondaryText hoverFill"_s;
    // Hovering does not put hoverFill over a prominent chip: the background stays accent.
    QTest::addRow("prominent hovered") << true << false << false << true << u"18 accentOn accentOn accent"_s;
    // Bold counts only with the menu look, so this row expects the same look as "plain".
    QTest::addRow("bold without the menu look") << false << true << false << false
                                                << u"18 accent secondaryText clear"_s;
    // The menu look shrinks the icon from 18 to 16 and leaves ink and hover fill as they are
    // outside it.
    QTest::addRow("menu") << false << false << true << true << u"16 accent secondaryText hoverFill"_s;
    // Bold wins over hovering here: activeFill, not hoverFill.
    QTest::addRow("menu bold") << false << true << true << true << u"16 accent primaryText activeFill"_s;
    // With both flags set, prominent decides ink and background. The icon keeps accent in the
    // menu, where a prominent chip outside it has accentOn.
    QTest::addRow("menu prominent and bold") << true << true << true << false << u"16 accent accentOn accent"_s;
}

void tst_PasteControls::chipLooks()
{
    QFETCH(bool, prominent);
    QFETCH(bool, bold);
    QFETCH(bool, menu);
    QFETCH(bool, hovering);
    QFETCH(QString, look);
    PasteChipButton::Options options{u"Copy"_s};
    options.prominent = prominent;
    options.bold = bold;
    const PasteChipButton::Look found = PasteChipButton::look(options, menu, hovering);
    // Splitting at single spaces must give the four words in the column's order: "16 accent
    // primaryText activeFill" becomes size 16, icon accent, ink primaryText and background
    // activeFill.
    const QStringList names = look.split(u' ');
    QCOMPARE(found.iconSize, names[0].toDouble());
    QVERIFY(found.iconAccent == member(names[1]));
    QVERIFY(found.foreground == member(names[2]));
    // The background may be nullopt, which is how a chip without a fill is told apart.
    QCOMPARE(found.background, member(names[3]));
}

void tst_PasteControls::chipLabels()
{
    int clicks = 0;
    PasteChipButton plain({u"Copy"_s}, [&] { ++clicks; });
    // Without a help text the title serves as both tooltip and accessible name.
    QCOMPARE(plain.toolTip(), u"Copy"_s);
    QCOMPARE(plain.accessibleName(), u"Copy"_s);
    QCOMPARE(plain.sizeHint(), QSize(28, 26));
    // No layout has sized this unshown chip. The simulated click goes to the centre of the widget,
    // here of a 28 by 26 rectangle.
    plain.resize(plain.sizeHint());
    QTest::mouseClick(&plain, Qt::LeftButton);
    QCOMPARE(clicks, 1);

    // A help text takes the place of the title in both the tooltip and the accessible name. The
    // empty callback is fine here because the chip is not clicked.
    PasteChipButton helped({u"Copy JSON"_s, u"doc.on.doc"_s, u"Copy the result"_s}, {});
    QCOMPARE(helped.toolTip(), u"Copy the result"_s);
    QCOMPARE(helped.accessibleName(), u"Copy the result"_s);
    PasteChipButton symbolOnly({u"Search"_s, u"magnifyingglass"_s}, {});
    QCOMPARE(symbolOnly.accessibleName(), u"Search"_s);
    // With a symbol but no help text, the tooltip is the icon library's name for the glyph, while
    // the accessible name stays the title.
    QCOMPARE(symbolOnly.toolTip(), DesignSystem::LibraryIcon::libraryName(u"magnifyingglass"_s));
}

void tst_PasteControls::segmented()
{
    QList<QVariant> chosen;
    // The initial value matches neither option, so the picker starts with nothing on. The second
    // option has no icon and shows its label instead.
    PasteSegmented picker({{u"tree"_s, u"Tree"_s, u"Show as tree"_s, u"list.bullet.indent"_s},
                           {u"code"_s, u"{ }"_s, u"Show as code"_s, std::nullopt}},
                          u"none"_s, [&](const QVariant &value) { chosen.append(value); });
    const QList<PasteTrackButton *> buttons = picker.buttons();
    QCOMPARE(buttons.size(), 2);
    QVERIFY(!buttons[0]->isOn() && !buttons[1]->isOn());
    QCOMPARE(buttons[1]->toolTip(), u"Show as code"_s);
    // Without a help text the tip is the label, except that braces are put into words.
    QCOMPARE(PasteSegmented::tipText({u"code"_s, u"{ }"_s, {}, {}}), u"Code"_s);
    QCOMPARE(PasteSegmented::tipText({u"tree"_s, u"Tree"_s, {}, {}}), u"Tree"_s);

    buttons[1]->resize(buttons[1]->sizeHint());
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    QCOMPARE(chosen, QList<QVariant>{u"code"_s});
    QVERIFY(!buttons[1]->isOn()); // the owner decides
    // Plays the owner: handing back the value the click reported is what turns the segment on. The
    // accessible description follows, empty for a segment that is off.
    picker.setSelection(u"code"_s);
    QVERIFY(buttons[1]->isOn());
    QCOMPARE(buttons[1]->accessibleDescription(), u"Selected"_s);
    QCOMPARE(buttons[0]->accessibleDescription(), QString());

    // A glyph named like the title wins over the icon given. The expectation asks the library
    // itself, so it holds whether or not such a glyph exists.
    QCOMPARE(PasteTrackButton::iconName(u"Tree"_s, u"list.bullet.indent"_s),
             DesignSystem::LibraryIcon::hasGlyph(u"Tree"_s) ? u"Tree"_s : u"list.bullet.indent"_s);
    // With neither glyph nor icon the title comes back unchanged.
    QCOMPARE(PasteTrackButton::iconName(u"no such glyph 1"_s, std::nullopt), u"no such glyph 1"_s);

    // No options, no selection and no callback: showing the picker must still work and leave it 4
    // by 4.
    PasteSegmented empty({}, {}, {});
    empty.show();
    QCOMPARE(empty.sizeHint(), QSize(4, 4));
}

void tst_PasteControls::toggles()
{
    bool wraps = false;
    // The lambda is written before the toggles exist, so it reaches them through this pointer,
    // which must be set before the first rebuild. The toggles are declared last and so are
    // destroyed before the variables their callback refers to.
    PasteToggles *row = nullptr;
    std::function<void()> rebuild;
    rebuild = [&] {
        row->setOptions({{u"Wrap"_s, u"text.word.spacing"_s, u"Wrap lines"_s, wraps, u"paste.wrap"_s, [&] {
                              wraps = !wraps;
                              rebuild(); // from inside the click, as owners do
                          }}});
    };
    PasteToggles toggles({});
    row = &toggles;
    rebuild();
    // value(0) gives null on an empty list, so the next check fails cleanly instead of indexing
    // out of range.
    PasteTrackButton *button = toggles.buttons().value(0);
    QVERIFY(button);
    QCOMPARE(button->objectName(), u"paste.wrap"_s);
    QCOMPARE(button->accessibleDescription(), u"Off"_s);
    button->resize(button->sizeHint());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(wraps);
    // Runs pending deleteLater calls, in case the rebuild replaced the button in mid-click. From
    // here on the buttons are read afresh, since the old pointer may be dangling.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(toggles.buttons().size(), 1);
    QVERIFY(toggles.buttons()[0]->isOn());
    QCOMPARE(toggles.buttons()[0]->accessibleDescription(), u"On"_s);
}

void tst_PasteControls::badgeIcons_data()
{
    // The rows must stream exactly this type, hence the std::optional around each kind.
    QTest::addColumn<std::optional<PasteKind>>("kind");
    QTest::addColumn<QString>("icon");
    QTest::addRow("no kind") << std::optional<PasteKind>() << u"view-inspect"_s;
    QTest::addRow("json") << std::optional(PasteKind::json) << u"json"_s;
    QTest::addRow("markdown") << std::optional(PasteKind::markdown) << u"md"_s;
    QTest::addRow("logs") << std::optional(PasteKind::logs) << u"log"_s;
    QTest::addRow("time") << std::optional(PasteKind::time) << u"stamp"_s;
    QTest::addRow("base64") << std::optional(PasteKind::base64) << u"encode"_s;
    // Requests and responses share one icon.
    QTest::addRow("http request") << std::optional(PasteKind::httpRequest) << u"http"_s;
    QTest::addRow("http response") << std::optional(PasteKind::httpResponse) << u"http"_s;
    QTest::addRow("ip") << std::optional(PasteKind::ip) << u"cidr"_s;
    QTest::addRow("openapi") << std::optional(PasteKind::openapi) << u"openapi"_s;
    QTest::addRow("httpResponse case") << std::optional(PasteKind::code) << u"view-source"_s;
}

void tst_PasteControls::badgeIcons()
{
    QFETCH(std::optional<PasteKind>, kind);
    QFETCH(QString, icon);
    QCOMPARE(PasteBadge::iconName(kind), icon);
}

void tst_PasteControls::nextStepsRow()
{
    // Collects titles rather than ids, because two of the steps below share an id.
    QList<QString> performed;
    PasteNextStepsRow row([&](const PasteNextStep &step) { performed.append(step.title); });
    row.setSteps({});
    QVERIFY(row.isHidden());

    row.setSteps({copyStep(u"body"_s, u"Copy body"_s), copyStep(u"markdown"_s, u"Copy Markdown table"_s),
                  copyStep(u"markdown"_s, u"Copy as Markdown"_s)});
    // A widget without a parent counts as hidden until shown, so this holds only if setSteps shows
    // the row itself.
    QVERIFY(!row.isHidden());
    QCOMPARE(row.accessibleName(), u"Suggested next steps"_s);
    const QList<PasteNextStepChip *> chips = row.chips();
    QCOMPARE(chips.size(), 3);
    QCOMPARE(chips[0]->objectName(), u"paste.next.body"_s);
    QCOMPARE(chips[0]->sizeHint().height(), 24);

    // The chips are updated in place: the list taken above stays valid and its titles change.
    row.setCopiedID(u"body"_s);
    QCOMPARE(chips[0]->shownTitle(), u"Copied"_s);
    QCOMPARE(chips[1]->shownTitle(), u"Copy Markdown table"_s);
    row.setCopiedID(u"markdown"_s);
    QCOMPARE(chips[0]->shownTitle(), u"Copy body"_s);
    // Copied is matched by id, so both steps called "markdown" light up, and "body" has its own
    // title back.
    QVERIFY(chips[1]->isCopied() && chips[2]->isCopied());

    chips[2]->resize(chips[2]->sizeHint());
    QTest::mouseClick(chips[2], Qt::LeftButton);
    // The clicked step itself is passed on, not the first one with its id.
    QCOMPARE(performed, QList<QString>{u"Copy as Markdown"_s});
}

void tst_PasteControls::rendersInBothAppearances_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addRow("light") << false;
    QTest::addRow("dark") << true;
}

void tst_PasteControls::rendersInBothAppearances()
{
    QFETCH(bool, dark);
    // Must come before the colours are resolved below, since the window's palette stores a fixed
    // colour for the appearance in force at that moment.
    DesignSystem::CraftelAppearance::instance().setChoice(dark ? CraftelAppearanceChoice::dark
                                                                : CraftelAppearanceChoice::light);
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, CraftelColor::surface.resolve());
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&window);
    // The widgets added here get the window as parent once this layout joins the outer one, so the
    // window on the stack deletes them.
    auto *chips = new QHBoxLayout;
    PasteChipButton::Options prominent{u"Copy"_s, u"doc.on.doc"_s};
    prominent.prominent = true;
    chips->addWidget(new PasteChipButton(prominent, {}));
    chips->addWidget(new PasteChipButton({u"Search"_s, u"magnifyingglass"_s}, {}));
    chips->addWidget(new PasteSegmented({{u"tree"_s, u"Tree"_s, u"Tree"_s, u"list.bullet.indent"_s},
                                         {u"table"_s, u"Table"_s, u"Table"_s, u"tablecells"_s},
                                         {u"code"_s, u"{ }"_s, u"Code"_s, std::nullopt}},
                                        u"code"_s, {}));
    chips->addWidget(new PasteToggles({{u"Wrap"_s, u"text.word.spacing"_s, u"Wrap"_s, true, u"wrap"_s, {}},
                                       {u"Secrets"_s, u"eye.slash"_s, u"Hide secrets"_s, false, u"secrets"_s, {}}}));
    for (const PasteKind kind : {PasteKind::json, PasteKind::logs, PasteKind::jwt, PasteKind::time})
        chips->addWidget(new PasteBadge(kind, 18));
    chips->addStretch(1);
    layout->addLayout(chips);
    auto *steps = new PasteNextStepsRow({});
    // One inspecting step, one copy step shown as copied and one with default contents. They are
    // only drawn, so the row needs no callback.
    steps->setSteps({{u"convert"_s, u"Convert to JSON"_s, u"curlybraces"_s, PasteNextStep::Inspect{}},
                     copyStep(u"csv"_s, u"Copy as CSV"_s),
                     {u"minified"_s, u"Copy minified"_s, u"arrow.right.and.line.vertical.and.arrow.left"_s,
                      PasteNextStep::Copy{}}});
    steps->setCopiedID(u"csv"_s);
    layout->addWidget(steps);
    window.resize(560, 90);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    QVERIFY(!image.isNull());
    // Pictures are written only when the variable names a folder. The folder must exist, as saving
    // does not create it.
    if (const QByteArray folder = qgetenv("QUILLBOX_SCREENSHOTS"); !folder.isEmpty())
        image.save(QString::fromLocal8Bit(folder) + (dark ? u"/pastecontrols-dark.png"_s : u"/pastecontrols-light.png"_s));
    // The choice outlives the window, so it is put back for whatever runs next in this process.
    DesignSystem::CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::system);
}

// Widgets need a QApplication, which this main creates. The moc include below it is needed because
// the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_PasteControls)
#include "tst_PasteControls.moc"
