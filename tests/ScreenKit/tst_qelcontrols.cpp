/*
 * Runs the small pane controls, the card header, the code view and the input issue through Qt
 * Test, checking sizes, labels, object names, callbacks and state. Most tests build a control,
 * hand it to shown(), which puts it into the test's window, and then click it or change what it
 * listens to. Values a control takes from its surroundings are set as environment keys on that
 * window, either before the control is shown or later, followed by refresh() or another change
 * that makes the control look again. Callbacks write into locals of the test, so what a click
 * reported can be read straight after it.
 */
#include "Engines/InputRepair/QelInputIssue.h"
#include "ScreenKit/QelActionChip.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelCodeScroll.h"
#include "HostPlatform/UserDefaults.h"

#include <QTemporaryDir>
#include "ScreenKit/QelControlViews.h"
#include "ScreenKit/QelEditorStyle.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelFindBar.h"
#include "ScreenKit/QelHoverBackground.h"
#include "ScreenKit/QelInputIssueBadge.h"
#include "ScreenKit/QelLabeledMenu.h"
#include "ScreenKit/QelPaneContext.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPaneToolbar.h"
#include "ScreenKit/QelPanelToggle.h"
#include "ScreenKit/QelPushButton.h"
#include "ScreenKit/QelRibbon.h"
#include "ScreenKit/QelSearchField.h"
#include "ScreenKit/QelSegmented.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelToggleChip.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/LibraryIcon.h"
#include "ScreenKit/QelLabeledField.h"

#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QMenu>
#include <QTest>

using namespace DesktopWorkspace;

// Qt Test calls the private slots one by one, with init() and cleanup() around each run. A slot
// whose name ends in _data is not a test; it fills the table for the test of the same name, which
// then runs once per row.
class TestQelControls : public QObject
{
    Q_OBJECT

private:
    // Owns the widgets passed through shown() and carries the environment keys the tests set. It
    // is a new window for each run, so no widget is left over from the test before.
    std::unique_ptr<QWidget> m_window;

    // Puts a widget into the test window and returns the same pointer, which the window owns from
    // then on. Changing the parent hides a widget in Qt, so show() has to come after setParent().
    // Processing events lets pending layout work run before the caller reads sizes.
    template<typename T>
    T *shown(T *widget)
    {
        widget->setParent(m_window.get());
        widget->show();
        QCoreApplication::processEvents();
        return widget;
    }

private Q_SLOTS:
    // The window is shown before any control joins it, because a child of a hidden window does not
    // become visible when it is shown itself.
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(800, 600);
        m_window->show();
    }
    // Deleting the window deletes its children too, so tests do not delete what shown() returned.
    // Deleting one early, as cardHeader() does, is allowed: a QObject takes itself off its parent
    // when it dies.
    void cleanup() { m_window.reset(); }

    // Whether segments become glyphs is decided for the list as a whole: with all three labels
    // known to the icon library, the buttons take the fixed width of 30 instead of one that
    // follows their text.
    void segmentsDrawAsGlyphsOnlyAllTogether()
    {
        QList<int> tapped;
        // Built from bare labels, the segments get their index as id: Code is 0, TREE is 1 and
        // Table is 2. The 1 therefore selects TREE.
        auto *views = shown(new QelSegmented(QStringList{u"Code"_qs, u"TREE"_qs, u"Table"_qs}, 1,
                                             QelSegmented::Style::regular, [&](int id) { tapped.append(id); }));
        QVERIFY(QelSegmented::allItemsDrawAsGlyphs(views->items()));
        for (QelSegmentButton *button : views->buttons())
            QCOMPARE(button->width(), 30);
        // A glyph shows no text, so its tooltip has to name it; the name is the one the icon
        // library gives for the label.
        QCOMPARE(views->buttons()[1]->toolTip(), DesignSystem::LibraryIcon::libraryName(u"TREE"_qs));
        QCOMPARE(views->height(), 26); // 22 and the track's 2 on each side

        // Tapping only reports; the owner's selection stays until it sets a new one.
        QTest::mouseClick(views->buttons()[0], Qt::LeftButton);
        QCOMPARE(tapped, QList<int>{0});
        QCOMPARE(views->selected(), QSet<int>{1});
        QVERIFY(views->buttons()[1]->isChecked());
        QVERIFY(!views->buttons()[0]->isChecked());

        // The list is changed outside the control and takes effect through setItems(). Raw has no
        // icon, which is enough to make the list as a whole fail the glyph test.
        QList<QelSegmented::Item> items = views->items();
        QelSegmented::Item raw;
        raw.id = 3;
        raw.label = u"Raw"_qs;
        items.append(raw);
        items[0].icon = u"code"_qs;
        views->setItems(items);
        QVERIFY(!QelSegmented::allItemsDrawAsGlyphs(views->items()));
        // In a mixed list an item with an icon of its own still draws as a glyph, while TREE,
        // whose glyph came from its label alone, goes back to text.
        QVERIFY(views->drawsAsGlyph(views->items()[0]));
        QVERIFY(!views->drawsAsGlyph(views->items()[1]));
    }

    // Covers the inputs at the edges: a width set on the item, a selected id that belongs to no
    // item, no selection, and no items.
    void segmentGeometryAndSelection()
    {
        QelSegmented::Item wide;
        wide.id = 7;
        wide.label = u"Formatted"_qs;
        wide.width = 80;
        // The item's own width of 80 is used as it is. The selection is a set of ids rather than
        // positions, so 42 simply matches nothing and the one button stays unchecked.
        auto *views = shown(new QelSegmented({wide}, {42}, QelSegmented::Style::small, {}));
        QCOMPARE(views->buttons()[0]->width(), 80);
        QVERIFY(!views->buttons()[0]->isChecked()); // no item has id 42
        QCOMPARE(views->buttons()[0]->toolTip(), u"Formatted"_qs);
        auto *none = shown(new QelSegmented(QStringList{u"A"_qs}, std::nullopt, QelSegmented::Style::compact, {}));
        QVERIFY(none->selected().isEmpty());
        // Without segments just the track is left: 2 on each side makes a width of 4, and 22 plus
        // 2 above and below makes 26.
        auto *empty = shown(new QelSegmented(QList<QelSegmented::Item>{}, {}, QelSegmented::Style::regular, {}));
        QCOMPARE(empty->sizeHint(), QSize(4, 26));
    }

    // The ribbon look needs two things: the ribbon key in the environment and an icon for each
    // segment. Either icon or ribbonIcon counts, as errors has just the latter and warnings gets
    // just the former.
    void ribbonLookNeedsAGlyphForEverySegment()
    {
        QelEnvironment::set<QelRibbonKey>(m_window.get(), true);
        QelSegmented::Item errors;
        errors.id = 0;
        errors.label = u"Errors"_qs;
        errors.count = u"3"_qs;
        errors.ribbonIcon = u"error"_qs;
        QelSegmented::Item warnings;
        warnings.id = 1;
        warnings.label = u"Warnings"_qs;
        auto *mixed = shown(new QelSegmented({errors, warnings}, {0}, QelSegmented::Style::regular, {}));
        QVERIFY(!mixed->isRibbon());
        // The braces copied both items into the first control's list, so the icon given here
        // reaches the second control alone. One missing icon was what kept the first out of the
        // ribbon look.
        warnings.icon = u"warning"_qs;
        auto *ribbon = shown(new QelSegmented({errors, warnings}, {0}, QelSegmented::Style::regular, {}));
        QVERIFY(ribbon->isRibbon());
        QCOMPARE(ribbon->buttons()[0]->height(), int(QelRibbonFace::height));
        QCOMPARE(ribbon->buttons()[1]->toolTip(), u"Warnings"_qs);
    }

    // The menu shows a title and a mark for the selected index, and reports a chosen index through
    // its callback without moving the selection itself.
    void labeledMenu()
    {
        QList<int> chosen;
        // There are two options, at 0 and 1, so the selected index 2 is out of range. That is
        // accepted: the current title is empty and no entry carries a mark icon.
        auto *menu = shown(new QelLabeledMenu(u"Indent"_qs, {u"2"_qs, u"4"_qs}, 2, [&](int i) { chosen.append(i); }));
        QCOMPARE(menu->currentTitle(), QString());
        menu->rebuildMenu();
        for (QAction *item : menu->menu()->actions())
            QVERIFY(item->icon().isNull());
        menu->setSelected(1);
        QCOMPARE(menu->currentTitle(), u"4"_qs);
        // The actions are read from the menu again after setSelected(), not kept from before, and
        // the mark now sits on entry 1 without another call to rebuildMenu().
        QVERIFY(!menu->menu()->actions()[1]->icon().isNull());
        menu->menu()->actions()[0]->trigger();
        QCOMPARE(chosen, QList<int>{0});
        QCOMPARE(menu->selected(), 1); // the owner decides
        QCOMPARE(menu->face()->height(), 24);
        // With no options even index 0 is out of range, so the title is empty here as well, and an
        // empty callback is accepted.
        auto *empty = shown(new QelLabeledMenu(u"Mode"_qs, {}, 0, {}));
        QVERIFY(empty->menu()->actions().isEmpty());
        QCOMPARE(empty->currentTitle(), QString());
    }

    void toggleChips()
    {
        int toggles = 0;
        // The label has a glyph of its own, so the chip draws that alone at a fixed 28 by 26, and
        // the padding argument of 10 does not widen it.
        auto *glyph = shown(new QelToggleChip(u"wrap"_qs, false, 10, [&] { ++toggles; }));
        QVERIFY(glyph->isGlyphOnly());
        QCOMPARE(glyph->size(), QSize(28, 26));
        QTest::mouseClick(glyph, Qt::LeftButton);
        QCOMPARE(toggles, 1);
        // The click ran the callback but left the chip off; as with the segments, the owner has to
        // set the new state.
        QVERIFY(!glyph->isOn());

        // A leading widget rules out the glyph form, even for a label that has a glyph, since the
        // two have to be shown side by side.
        auto *withLeading = shown(new QelToggleChip(u"wrap"_qs, false, 10, {}, new QLabel(u"•"_qs)));
        QVERIFY(!withLeading->isGlyphOnly());

        // A made-up label that the icon library does not know, so the chip has to show it as text.
        auto *text = shown(new QelToggleChip(u"Xyzzy plugh"_qs, false, 10, {}));
        QVERIFY(!text->isGlyphOnly());
        auto *tight = shown(new QelToggleChip(u"Xyzzy plugh"_qs, false, 2, {}));
        QCOMPARE(text->sizeHint().width() - tight->sizeHint().width(), 16); // 8 on each side against none

        // On keeps its wash under the pointer; off is clear until hovered.
        text->setOn(true);
        QCOMPARE(text->hoverBackground()->currentColor(), text->hoverBackground()->currentColor());
        // The resting colour is kept before the hover is switched on, so the next check compares
        // two different moments.
        const auto restingOn = text->hoverBackground()->currentColor();
        text->hoverBackground()->setHovering(true);
        QCOMPARE(text->hoverBackground()->currentColor(), restingOn);
        // Hover is set to false by hand first, because the real pointer may happen to rest over
        // the chip.
        tight->hoverBackground()->setHovering(false);
        QCOMPARE(QColor(tight->hoverBackground()->currentColor()).alpha(), 0);
        tight->hoverBackground()->setHovering(true);
        QVERIFY(QColor(tight->hoverBackground()->currentColor()).alpha() > 0);
    }

    // The events go directly to the chip with sendEvent(), which returns once they are handled.
    // The state can thus be read on the next line, without moving the pointer or waiting.
    void hoverBackgroundFollowsThePointer()
    {
        auto *chip = shown(new QelActionChip(u"copy"_qs, {}));
        QEvent away(QEvent::Leave); // wherever the pointer was left by an earlier test
        QCoreApplication::sendEvent(chip, &away);
        QVERIFY(!chip->hoverBackground()->isHovering());
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(chip, &enter);
        QVERIFY(chip->hoverBackground()->isHovering());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(chip, &leave);
        QVERIFY(!chip->hoverBackground()->isHovering());
    }

    // The tooltip and the accessible name give what a click will do, not the present state: an
    // open panel says Hide, a closed one says Show.
    void panelToggles()
    {
        auto *toggle = shown(new QelPanelToggle(u"input"_qs, true, {}));
        QCOMPARE(toggle->toolTip(), u"Hide input"_qs);
        QCOMPARE(toggle->accessibleName(), u"Hide input"_qs);
        toggle->setOpen(false);
        QCOMPARE(toggle->toolTip(), u"Show input"_qs);

        // No input binding is in the environment yet, so there is nothing to toggle; the control
        // hides its button and shrinks to nothing, leaving no gap in a toolbar.
        auto *unbound = shown(new QelInputToggle());
        QCOMPARE(unbound->size(), QSize(0, 0));
        QVERIFY(unbound->toggle()->isHidden());

        bool open = true;
        // The binding is a getter and a setter over a local. It is set before the toggle below is
        // shown, so that one finds it and gets its button.
        QelEnvironment::set<QelInputOpenKey>(m_window.get(), QelBoolBinding{[&] { return open; }, [&](bool v) { open = v; }});
        auto *bound = shown(new QelInputToggle());
        QCOMPARE(bound->toggle()->objectName(), u"tool.toggleInput"_qs);
        QTest::mouseClick(bound->toggle(), Qt::LeftButton);
        QVERIFY(!open);
        // The click went through the setter, and the tooltip already follows the new value, so the
        // toggle takes its state from the binding.
        QCOMPARE(bound->toggle()->toolTip(), u"Show input"_qs);
        QTest::mouseClick(bound->toggle(), Qt::LeftButton);
        QVERIFY(open);
    }

    // Which buttons appear depends on what the surroundings offer: a sample button when there is
    // nothing else, paste and open file once their keys are set, and none for a failure or when
    // the caller brings a button.
    void emptyStateButtonsFollowTheEnvironment()
    {
        int samples = 0;
        auto *plain = shown(new QelEmptyState(u"json"_qs, u"No input"_qs, {}, [&] { ++samples; }));
        QCOMPARE(plain->titleLabel()->objectName(), u"empty.title"_qs);
        QVERIFY(!plain->detailLabel());
        QCOMPARE(plain->standardButtons().size(), 1);
        QCOMPARE(plain->standardButtons()[0]->objectName(), u"empty.sample"_qs);
        QTest::mouseClick(plain->standardButtons()[0], Qt::LeftButton);
        QCOMPARE(samples, 1);

        int pastes = 0;
        QelEnvironment::set<QelPasteIntoToolKey>(m_window.get(), [&] { ++pastes; });
        QelEnvironment::set<QelOpenFileIntoToolKey>(m_window.get(), [] {});
        // The keys were set after this widget was built, so it is told to read them again. The two
        // new buttons then take the place of the sample button, with paste first and primary.
        plain->refresh();
        const auto buttons = plain->standardButtons();
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[0]->objectName(), u"empty.paste"_qs);
        QVERIFY(buttons[0]->isPrimary());
        QCOMPARE(buttons[1]->objectName(), u"empty.openFile"_qs);
        QCOMPARE(buttons[1]->title(), u"Open File\u2026"_qs);
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        QCOMPARE(pastes, 1);

        // Both keys are still set on the window here, so the missing button row comes from the
        // failure form itself and not from an environment with nothing to offer.
        auto *failure = shown(QelEmptyState::failure(u"Invalid JSON"_qs, u"Line 3"_qs));
        QCOMPARE(failure->titleLabel()->objectName(), u"empty.errorTitle"_qs);
        QVERIFY(!failure->showsButtonRow());
        QVERIFY(failure->findChildren<QelPushButton *>().isEmpty());

        // The caller's own button replaces the standard ones, although paste and open file are
        // still on offer. The count of one shows that no standard button was built beside it.
        auto *custom = shown(new QelEmptyState(u"json"_qs, u"Nothing"_qs, u"detail"_qs, {}, false,
                                               new QelPushButton(u"Mine"_qs, false, false, {})));
        QVERIFY(custom->standardButtons().isEmpty());
        QCOMPARE(custom->findChildren<QelPushButton *>().size(), 1);

        // Label colours follow the appearance.
        auto &appearance = DesignSystem::CraftelAppearance::instance();
        // The appearance is one object for the whole process. The label has to change colour while
        // it is on screen, and the test ends on light so that later tests do not start in dark.
        appearance.setChoice(DesignSystem::CraftelAppearanceChoice::dark);
        QCOMPARE(failure->titleLabel()->palette().color(QPalette::WindowText),
                 DesignSystem::CraftelColor::dangerText.resolve(DesignSystem::CraftelAppearanceName::dark));
        appearance.setChoice(DesignSystem::CraftelAppearanceChoice::light);
        QCOMPARE(failure->titleLabel()->palette().color(QPalette::WindowText),
                 DesignSystem::CraftelColor::dangerText.resolve(DesignSystem::CraftelAppearanceName::light));

        QelPushButton both(u"Delete"_qs, true, true, {});
        QCOMPARE(both.titleColor(), QColor(Qt::white));
    }

    // A plain push button's outline is what tells it from the pane: it shows in both appearances.
    void pushButtonOutlineShows_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addRow("light") << false;
        QTest::addRow("dark") << true;
    }

    void pushButtonOutlineShows()
    {
        QFETCH(bool, dark);
        using DesignSystem::CraftelAppearanceChoice;
        using DesignSystem::CraftelAppearanceName;
        auto &appearance = DesignSystem::CraftelAppearance::instance();
        appearance.setChoice(dark ? CraftelAppearanceChoice::dark : CraftelAppearanceChoice::light);
        auto *button = shown(new QelPushButton(u"Copy URL"_qs, false, false, {}));
        // grab() paints the button into a pixmap now, in the chosen appearance, so what follows
        // works on that picture and no longer on the live widget.
        const QImage image = button->grab().toImage();
        // Set back before the checks, because a failing check returns from the test at once and
        // would leave the whole process in dark.
        appearance.setChoice(CraftelAppearanceChoice::light);
        // The middle of the top row lies on the outline, away from the rounded corners. The other
        // sample, 3 in from the left at half height, lies inside the outline and before the title.
        const QColor edge = image.pixelColor(image.width() / 2, 0);
        const QColor fill = image.pixelColor(3, image.height() / 2);
        QCOMPARE(fill, DesignSystem::CraftelColor::surface.resolve(dark ? CraftelAppearanceName::dark : CraftelAppearanceName::light));
        // Both colours are reduced to a grey from 0 to 255 and have to differ by 40 or more in
        // either direction. An edge of 210 on a fill of 255 differs by 45 and passes; 230 differs
        // by 25 and fails.
        QVERIFY2(std::abs(qGray(edge.rgb()) - qGray(fill.rgb())) >= 40, qPrintable(edge.name() + u" on "_qs + fill.name()));
    }

    // The height asked for is capped at 26: 40 becomes 26, while 20 is below the cap and is kept.
    void searchFieldSizes()
    {
        auto *tall = shown(new QelSearchField(u"Filter"_qs, 180, 40));
        QCOMPARE(tall->size(), QSize(180, 26));
        auto *low = shown(new QelSearchField(u"Filter"_qs, 180, 20));
        QCOMPARE(low->height(), 20);
        QCOMPARE(low->lineEdit()->placeholderText(), u"Filter"_qs);
    }

    // Follows one input header through its links: it counts itself in the issue, shows the fix
    // button, changes its title for an image, and leaves the find bar to output headers.
    void cardHeader()
    {
        QelPaneState pane(false, nullptr);
        QelInputIssue issue;
        QelEnvironment::set<QelPaneStateKey>(m_window.get(), &pane);
        QelEnvironment::set<QelInputIssueKey>(m_window.get(), &issue);
        QelEnvironment::set<QelPaneContextKey>(m_window.get(), QelPaneContext{});

        auto *input = new QelCardHeader(u"Input"_qs, QString());
        // Marked as input before it is shown, so that it already counts as an input header when it
        // meets the issue in the environment.
        input->setInput(true);
        shown(input);
        QCOMPARE(input->displayedTitle(), u"Input"_qs);
        QVERIFY(input->paneToolbar());
        QCOMPARE(issue.headers(), 1);

        // The fix button shows while the issue holds a fixable error and the screen can fix it.
        QVERIFY(input->issueBadge()->fixButton()->isHidden());
        int fixes = 0;
        // Setting the callback is half of the condition; the button appears once the issue text
        // below is one that can be fixed. Taking the text away hides it again while the callback
        // is still set.
        QelEnvironment::set<QelFixInputKey>(m_window.get(), [&] { ++fixes; });
        issue.setText(u"Unexpected end of input"_qs);
        QVERIFY(!input->issueBadge()->fixButton()->isHidden());
        QCOMPARE(input->issueBadge()->fixButton()->objectName(), u"tool.fixInput"_qs);
        QTest::mouseClick(input->issueBadge()->fixButton(), Qt::LeftButton);
        QCOMPARE(fixes, 1);
        issue.setText(std::nullopt);
        QVERIFY(input->issueBadge()->fixButton()->isHidden());

        QImage image(4, 4, QImage::Format_RGB32);
        // A source image turns the plain title Input into OCR text. A title the caller chose, such
        // as JSON input below, is kept.
        QelEnvironment::set<QelDesktopSourceImageKey>(m_window.get(), image);
        input->refresh();
        QCOMPARE(input->titleLabel()->text(), u"OCR text"_qs);
        auto *named = new QelCardHeader(u"JSON input"_qs, QString());
        named->setInput(true);
        shown(named);
        QCOMPARE(named->displayedTitle(), u"JSON input"_qs);
        QCOMPARE(issue.headers(), 2);
        // A deleted input header takes itself out of the issue's count, which goes from 2 back to
        // 1.
        delete named;
        QCOMPARE(issue.headers(), 1);
        // A null image counts as no image, so the title returns to Input after the refresh.
        QelEnvironment::set<QelDesktopSourceImageKey>(m_window.get(), QImage());
        input->refresh();
        QCOMPARE(input->titleLabel()->text(), u"Input"_qs);

        // Searching shows the find bar on output headers only.
        auto *output = shown(new QelCardHeader(u"Output"_qs, QString()));
        pane.setSearching(true);
        QVERIFY(output->findBar());
        QVERIFY(!input->findBar());
        QCOMPARE(issue.headers(), 1); // output headers do not count
        QVERIFY(output->height() > 0);
        // The output header tells the pane its height, and the value is compared while the find
        // bar is open, so the bar's part is included.
        QCOMPARE(pane.headerHeight(), qreal(output->height()));

        // The padding asked for is capped at 6: 2 is kept and 20 becomes 6. The ribbon form sets
        // it to 0 whatever was asked for.
        QelCardHeader tight(u"T"_qs, 2, nullptr);
        QCOMPARE(tight.verticalPadding(), 2.0);
        QelCardHeader capped(u"T"_qs, 20, nullptr);
        QCOMPARE(capped.verticalPadding(), 6.0);
        capped.setRibbon(true);
        QCOMPARE(capped.verticalPadding(), 0.0);
        QCOMPARE(capped.minimumRowHeight(), 61);
        // The ribbon header puts the ribbon key on its row, where controls placed in that row can
        // find it and take the ribbon look.
        QVERIFY(QelEnvironment::find<QelRibbonKey>(capped.row()));

        // An empty title hides the label, so the leading widget does not stand beside a blank one.
        auto *leading = shown(new QelCardHeader(QString(), 9, nullptr, new QLabel(u"L"_qs)));
        QVERIFY(leading->titleLabel()->isHidden());
        QelEnvironment::unset<QelPaneStateKey>(m_window.get());
    }

    // Controls are first described as values and then built by widgets(), which gives one widget
    // per description in the same order; the indices below rely on that.
    void controlDescriptions()
    {
        bool on = false;
        QString typed;
        // The id joins a prefix for the kind with the label. Two controls here are both called
        // Sort, and the prefix is what keeps tog.Sort and seg.Sort apart.
        const QList<QelControl> controls{
            {QelControl::Toggle{u"Sort"_qs, on, [&] { on = !on; }}},
            {QelControl::Segmented{u"Sort"_qs, {u"A"_qs, u"B"_qs}, 0, {}}},
            {QelControl::Field{u"Key"_qs, {[] { return u"k1"_qs; }, [&](const QString &t) { typed = t; }}, 120, u"key"_qs}},
            {QelControl::Action{u"copy"_qs, {}}},
            {QelControl::Menu{u"Mode"_qs, {u"x"_qs}, 0, {}}},
        };
        QCOMPARE(controls[0].id(), u"tog.Sort"_qs);
        QCOMPARE(controls[1].id(), u"seg.Sort"_qs);
        QCOMPARE(controls[2].id(), u"inp.Key"_qs);
        QCOMPARE(controls[3].id(), u"act.copy"_qs);
        QCOMPARE(controls[4].id(), u"menu.Mode"_qs);
        const QList<QWidget *> widgets = QelControlViews::widgets(controls, m_window.get());
        QCOMPARE(widgets.size(), 5);
        QCOMPARE(widgets[0]->objectName(), u"tog.Sort"_qs);
        QTest::mouseClick(static_cast<QelToggleChip *>(widgets[0]), Qt::LeftButton);
        QVERIFY(on);
        auto *field = qobject_cast<QelLabeledField *>(widgets[2]);
        QVERIFY(field);
        QCOMPARE(field->text(), u"k1"_qs);
        QTest::keyClicks(field->field()->lineEdit(), u"x"_qs);
        QCOMPARE(typed, u"k1x"_qs);
        QVERIFY(QelControlViews::widgets({}, m_window.get()).isEmpty());
    }

    void codeLines()
    {
        // Text is split at line feeds, and one at the end opens a last empty line: this gives a, b
        // and an empty line, with ids counted from 1. By the same rule an empty text is one line,
        // not none.
        const auto lines = QelCodeLine::lines(u"a\nb\n"_qs, QelCodeLine::Json{});
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[2].id, 3);
        QCOMPARE(lines[2].text, QString());
        QCOMPARE(QelCodeLine::lines(QString(), QelCodeLine::Code{}).size(), 1);
        // A carriage return is not a separator and stays at the end of the line, so joining the
        // lines with line feeds gives the original text back.
        QCOMPARE(QelCodeLine::lines(u"x\r\ny"_qs, QelCodeLine::Code{})[0].text, u"x\r"_qs);

        // In example JSON a line that starts as a comment becomes a single dim token, even though
        // JSON stands inside it; other lines are split into tokens as usual.
        const QelCodeLine comment{1, u"// {\"a\": 1}"_qs, QelCodeLine::ExampleJson{}};
        QCOMPARE(QelCodeLine::tokens(comment), (QList<QelToken>{{comment.text, QelTone::Dim3}}));
        const QelCodeLine object{2, u"{\"a\": 1}"_qs, QelCodeLine::ExampleJson{}};
        QVERIFY(QelCodeLine::tokens(object).size() > 1);
        const QelCodeLine red{3, u"anything"_qs, QelCodeLine::Plain{QelTone::Red}};
        QCOMPARE(QelCodeLine::tokens(red), (QList<QelToken>{{u"anything"_qs, QelTone::Red}}));
        QVERIFY(attributedTokens({}).text.isEmpty());
        // Values that compare equal must have the same hash to work as keys, so a copy has to give
        // the hash of its original.
        QCOMPARE(qHash(red), qHash(QelCodeLine(red)));
    }

    void codeScrollFollowsTheCard()
    {
        // Settings go to a file in a temporary directory, away from the user's own. The directory
        // is declared first and so is removed last, after the settings object that uses it is
        // gone.
        QTemporaryDir dir;
        HostPlatform::UserDefaults defaults(dir.filePath(u"d.ini"_qs));
        QelPaneState pane(true, nullptr);
        QelEnvironment::set<QelPaneStateKey>(m_window.get(), &pane);
        const auto lines = QelCodeLine::lines(u"{\"a\": 1}\n{\"a\": 2}"_qs, QelCodeLine::Json{});
        auto *code = new QelCodeScroll(lines, {}, defaults);
        shown(code);
        // The view hands its text to the pane, with its lines joined by a line feed, and takes the
        // wrap setting from it in return.
        QCOMPARE(pane.value(), std::optional<QString>(u"{\"a\": 1}\n{\"a\": 2}"_qs));
        QCOMPARE(code->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        pane.setWraps(false);
        QCOMPARE(code->lineWrapMode(), QPlainTextEdit::NoWrap);

        // Counts reach the card only while its find bar is open.
        pane.setFindQuery(u"a"_qs);
        QCOMPARE(pane.findCount(), std::nullopt);
        pane.setSearching(true);
        // The query was set before the search was opened and is kept: the letter occurs once in
        // each of the two lines, so the count is 2 as soon as searching starts.
        QCOMPARE(pane.findCount(), std::optional<int>(2));

        // A view already on screen follows a changed setting at once; it does not have to be built
        // again.
        defaults.setValue(u"kitbench.editor.lineNumbers"_qs, false);
        QVERIFY(!code->showsLineNumbers());
        defaults.setValue(u"kitbench.editor.fontSize"_qs, 15.0);
        QCOMPARE(code->effectiveFontSize(), 15.0);

        code->setLines(QelCodeLine::lines(u"x"_qs, QelCodeLine::Code{}));
        QCOMPARE(pane.value(), std::optional<QString>(u"x"_qs));

        // Many lines are joined in the background: the earlier lines stay until the new are
        // ready, the newest setting wins, and a few lines set meanwhile are not overtaken.
        const QString many = u"{\"a\": 1}\n"_qs.repeated(int(QelCodeScroll::backgroundLines)) + u"end"_qs;
        const QString more = many + u"\nmore"_qs;
        code->setLines(QelCodeLine::lines(many, QelCodeLine::Json{}));
        QCOMPARE(code->text(), u"x"_qs);
        code->setLines(QelCodeLine::lines(more, QelCodeLine::Json{}));
        // The finished text arrives through the event loop, so the check is repeated while events
        // run instead of being made once.
        QTRY_COMPARE(code->text(), more);
        QCOMPARE(code->lines().size(), QelCodeScroll::backgroundLines + 2);
        QCOMPARE(pane.value(), std::optional<QString>(more));
        QCOMPARE(code->lineCount(), int(QelCodeScroll::backgroundLines) + 2);
        code->setLines(QelCodeLine::lines(many, QelCodeLine::Json{}));
        code->setLines(QelCodeLine::lines(u"y"_qs, QelCodeLine::Code{}));
        // The short text is shown directly while the long one may still be in work. The wait gives
        // that late result time to arrive, and it has to be dropped then.
        QTest::qWait(200);
        QCOMPARE(code->text(), u"y"_qs);
        // The window lives on until cleanup(), longer than the local pane, so the key that holds
        // the pane's address is removed first.
        QelEnvironment::unset<QelPaneStateKey>(m_window.get());
    }

    void codeScrollShowsTheOwnersText_data()
    {
        // On the heap, as a formatter's output is: a literal's text is shared with nothing.
        const QString source = QString::fromLatin1("{\n  \"a\": 1,\n  \"b\": [\n    2\n  ]\n}");
        const QList<QelCodeLine> lines = QelCodeLine::lines(source, QelCodeLine::Json{});
        QString other = source;
        // Writing to the copy detaches it, so source keeps its own text. Index 3 is the second
        // space of the indent: the length and the line breaks stay the same, and just the content
        // differs.
        other[3] = u'x';
        QTest::addColumn<QList<QelCodeLine>>("lines");
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("taken"); // the owner's text itself, not a copy
        QTest::addRow("the lines' own text") << lines << source << source << true;
        // This copy has a buffer of its own, yet it is taken: what counts is that the text equals
        // the joined lines, not where it is stored.
        QTest::addRow("an equal copy") << lines << QString(source.constData(), source.size()) << source << true;
        // In this row and the next three the text given does not match the lines. The lines win,
        // and the view joins them itself, so the result shares nothing with the text it was
        // offered.
        QTest::addRow("another text of the same length") << lines << other << source << false;
        QTest::addRow("a text one unit short") << lines << source.chopped(1) << source << false;
        QTest::addRow("a line feed too many") << lines << source + u'\n' << source << false;
        QTest::addRow("no text") << lines << QString() << source << false;
        const QString breaks = QString::fromLatin1("a\rb\r\nc");
        QTest::addRow("carriage returns inside lines")
            << QelCodeLine::lines(breaks, QelCodeLine::Code{}) << breaks << breaks << true;
        QTest::addRow("a message over an empty text")
            << QList<QelCodeLine>{{1, u"Invalid JSON"_qs, QelCodeLine::Plain{QelTone::Red}}} << QString()
            << u"Invalid JSON"_qs << false;
    }

    void codeScrollShowsTheOwnersText()
    {
        QFETCH(QList<QelCodeLine>, lines);
        QFETCH(QString, joined);
        QFETCH(QString, shown);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        HostPlatform::UserDefaults defaults(dir.filePath(u"d.ini"_qs));
        QelCodeScroll code({}, {}, defaults);
        code.setLines(lines, joined);
        QCOMPARE(code.text(), shown);
        // isSharedWith() tells whether two strings use the same buffer. Equal content would not
        // show that a long text was taken over without being copied.
        QCOMPARE(code.text().isSharedWith(joined), taken);
        QCOMPARE(code.lines(), lines);
    }

    // Several sources can post to one issue, each under its own id, and the status is that of the
    // post added last. Withdrawing it brings the one before back into view.
    void inputIssuePosts()
    {
        QelInputIssue issue;
        const QUuid first = QUuid::createUuid();
        const QUuid second = QUuid::createUuid();
        issue.post(first, u"Invalid"_qs, QelStatusTone::error, {u"line 2"_qs});
        issue.post(second, u"Valid"_qs, QelStatusTone::ok, {});
        QCOMPARE(issue.status(), std::optional<QString>(u"Valid"_qs));
        issue.post(first, u"Still invalid"_qs, QelStatusTone::error, {});
        QCOMPARE(issue.posts().size(), 2);
        QCOMPARE(issue.status(), std::optional<QString>(u"Valid"_qs)); // replaced in place, not moved
        issue.withdraw(second);
        // The first source's later text was stored although it was not on show, so it is Still
        // invalid that appears now and not the older Invalid.
        QCOMPARE(issue.status(), std::optional<QString>(u"Still invalid"_qs));
        QCOMPARE(issue.statusTone(), QelStatusTone::error);
        issue.withdraw(first);
        QCOMPARE(issue.status(), std::nullopt);
        QCOMPARE(issue.statusTone(), QelStatusTone::none);
        QVERIFY(issue.facts().isEmpty());
        QCOMPARE(qelStatusToneFromRawValue(u"warning"), std::optional<QelStatusTone>(QelStatusTone::warning));
    }

    // The scale is the preferred size divided by 12.5 and held between 0.88 and 1.2. So 13.75
    // gives 1.1, 8 would give 0.64 and is raised to 0.88, and 20 would give 1.6 and is lowered to
    // 1.2.
    void editorScale_data()
    {
        QTest::addColumn<double>("preference");
        QTest::addColumn<double>("scale");
        QTest::addRow("default") << 12.5 << 1.0;
        QTest::addRow("11") << 11.0 << 0.88;
        QTest::addRow("8") << 8.0 << 0.88;
        QTest::addRow("13.75") << 13.75 << 1.1;
        QTest::addRow("20") << 20.0 << 1.2;
    }

    void editorScale()
    {
        QFETCH(double, preference);
        QFETCH(double, scale);
        // QCOMPARE allows for rounding when it compares doubles, which the division needs.
        QCOMPARE(QelEditorStyle::scale(preference), scale);
    }
};

QTEST_MAIN(TestQelControls)
#include "tst_qelcontrols.moc"
