/*
 * Tests a paste card's result row and the pieces around it, mostly against a real PasteSession
 * with a fake clipboard, timers and recognizer. An input goes in through the session and is
 * analysed, and the row is then built from the report, so Fixture::load waits for both. Clicks
 * travel the other way and change the session, the card's view or the clipboard. A rebuild can
 * replace controls, so many checks search for them again, while others hold a QPointer to prove
 * that a chip was kept. The layout setting lives in the process-wide UserDefaults and has to be
 * reset between tests.
 */
#include "Session/PasteSessionFakes.h"

#include "HostPlatform/UserDefaults.h"
#include "WorkspaceFeature/Paste/PasteCard.h"
#include "WorkspaceFeature/Paste/PasteChipButton.h"
#include "WorkspaceFeature/Paste/PasteResultToolbar.h"
#include "WorkspaceFeature/Paste/PasteSegmented.h"
#include "WorkspaceFeature/Paste/PasteStatusCapsule.h"
#include "WorkspaceFeature/Paste/PasteOriginalTextPanel.h"
#include "WorkspaceFeature/Paste/PasteBarField.h"
#include "WorkspaceFeature/Paste/SelectableResultTextView.h"
#include "ScreenKit/QelEditorStyle.h"
#include <QLabel>
#include <QPlainTextEdit>
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

// Two objects of the same shape on four lines. The card opens such an array as a table, and its
// spacing differs from both the two-space and the minified text, which the copy tests rely on.
const QString records = u"[\n  {\"id\": 1, \"name\": \"Ada\"},\n  {\"id\": 2, \"name\": \"Lin\"}\n]"_s;

struct Fixture
{
    // Members are built from top to bottom and destroyed in reverse: session holds the addresses
    // of the fakes, and card is given session and clipboard, so this order has to stay.
    FakeClipboard clipboard;
    FakeTimers timers;
    FakeRecognizer recognizer;
    PasteSession session{QString(), {&clipboard, &recognizer, &PasteAIFixing::unavailable(), &timers}};
    PasteCard card{session, clipboard, {u"Paste anything"_s, 500, true, false, {}}};

    Fixture()
    {
        // A layout left in the shared settings by another test would change the text the card
        // shows, so two spaces are stored both here and in the destructor.
        HostPlatform::UserDefaults::standard().setValue(PasteJSONLayouts::settingsKey, u"twoSpaces"_s);
        card.resize(760, 600);
        card.show();
    }
    ~Fixture() { HostPlatform::UserDefaults::standard().setValue(PasteJSONLayouts::settingsKey, u"twoSpaces"_s); }

    template<typename T = QWidget>
    T *find(const QString &name = QString()) const
    {
        // Old controls may linger as hidden children after a rebuild, so the first visible one is
        // taken. isVisibleTo asks about visibility within the card, whatever the state of its
        // window. The result is null when nothing matches, and tests use that to show that a
        // control is absent.
        const QList<T *> found = card.findChildren<T *>(name);
        for (T *widget : found)
            if (widget->isVisibleTo(&card))
                return widget;
        return nullptr;
    }
    PasteResultToolbar *toolbar() const { return card.findChild<PasteResultToolbar *>(); }
    bool load(const QString &text)
    {
        // Read before the new text goes in: an analysis that ended quickly would otherwise be
        // taken for the old one, and the wait would run out. A higher revision says the report is
        // new, and the visible copy chip says the row is there.
        const int analysis = session.analysisRevision();
        session.replaceContent(text, std::nullopt);
        return QTest::qWaitFor([&] { return session.analysisRevision() > analysis && find(u"paste.copy"_s); }, 10000);
    }
    void settle()
    {
        (void)QTest::qWaitFor([&] { return find(u"paste.copy"_s) != nullptr; }, 2000);
        QTest::qWait(10);
    }
    QStringList targetTitles() const
    {
        QStringList titles;
        // The layout is applied first because targets that repeat a text are left out, and that
        // depends on the JSON as it is shown. report() is dereferenced, so an input must have been
        // loaded.
        const PasteReport presented = PasteJSONLayouts::apply(*session.report(), card.effectiveJSONLayout());
        for (const auto &target : PasteResultToolbar::copyTargets(card, presented))
            titles.append(target.title);
        return titles;
    }
};

} // namespace

class TestPasteResultToolbar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jsonRecordsOfferViewsStepsAndCopies()
    {
        Fixture f;
        QVERIFY(f.load(records));
        QVERIFY(f.find(u"paste.dataView"_s));
        QVERIFY(f.find(u"paste.next.minified"_s));
        QVERIFY(!f.find(u"paste.next.csv"_s)); // offered by the copy-as menu instead
        QVERIFY(f.find(u"paste.convert"_s));
        auto *copy = f.find<PasteChipButton>(u"paste.copy"_s);
        QCOMPARE(copy->toolTip(), u"Copy"_s);
        QTest::mouseClick(copy, Qt::LeftButton);
        // The clipboard is filled during the click, but the check mark may come with a later
        // update, so that part is waited for.
        QVERIFY(!f.clipboard.written.isEmpty());
        QTRY_VERIFY(f.find<PasteChipButton>(u"paste.copy"_s)
                    && f.find<PasteChipButton>(u"paste.copy"_s)->toolTip() == u"Copied"_s);
        QCOMPARE(f.find<PasteChipButton>(u"paste.copy"_s)->options().symbol, u"checkmark"_s);

        QTest::mouseClick(f.find<PasteChipButton>(u"paste.next.minified"_s), Qt::LeftButton);
        QCOMPARE(f.clipboard.written, u"[{\"id\":1,\"name\":\"Ada\"},{\"id\":2,\"name\":\"Lin\"}]"_s);
        QTRY_VERIFY(f.targetTitles().contains(u"CSV"_s)); // once the table is made in the background
    }

    void jsonLayoutMenuInCodeView()
    {
        Fixture f;
        QVERIFY(f.load(records));
        QVERIFY(!f.find(u"paste.jsonLayout"_s)); // a record array opens as a table
        f.card.setDataView(PasteDataView::code);
        QTRY_VERIFY(f.find<QToolButton>(u"paste.jsonLayout"_s));
        auto *layout = f.find<QToolButton>(u"paste.jsonLayout"_s);
        QCOMPARE(layout->accessibleName(), u"JSON layout: 2 spaces"_s);
        QVERIFY(f.targetTitles().contains(u"Minified JSON"_s));

        // The menu is addressed by place: four layouts, with Minified last at index 3. A layout
        // added before it would shift that index.
        const QList<QAction *> actions = layout->menu()->actions();
        QCOMPARE(actions.size(), 4);
        actions[3]->trigger(); // Minified
        QCOMPARE(f.card.effectiveJSONLayout(), PasteJSONLayout::minified);
        QTRY_VERIFY(f.find<QToolButton>(u"paste.jsonLayout"_s)
                    && f.find<QToolButton>(u"paste.jsonLayout"_s)->accessibleName() == u"JSON layout: Minified"_s);
        // The shown JSON is the minified text, so the menu needs no entry of its own for it.
        QVERIFY(!f.targetTitles().contains(u"Minified JSON"_s));

        // The card goes by the stored name, so this also undoes the minified choice. "TABS" in
        // this spelling is not a known name, and the layout falls back to two spaces rather than
        // to tabs.
        HostPlatform::UserDefaults::standard().setValue(PasteJSONLayouts::settingsKey, u"TABS"_s);
        QCOMPARE(f.card.effectiveJSONLayout(), PasteJSONLayout::twoSpaces);
    }

    void conversionRunsInTheBackgroundAndGoesBack()
    {
        Fixture f;
        QVERIFY(f.load(u"{\"name\": \"Ada\", \"tags\": [\"a\", \"b\"]}"_s));
        auto *convert = f.find<QToolButton>(u"paste.convert"_s);
        QVERIFY(convert);
        QVERIFY(convert->accessibleName().startsWith(u"Convert to "_s));
        // The spy has to exist before the click, or an early signal would go unrecorded.
        QSignalSpy finished(f.toolbar(), &PasteResultToolbar::conversionFinished);
        const QString before = f.session.input();
        convert->click();
        QVERIFY(finished.wait(10000));
        QVERIFY(f.session.input() != before);
        // Converting replaces the input and puts the earlier one on the history, so there is one
        // step to go back.
        QCOMPARE(f.session.history().size(), 1);
        f.session.goBack();
        QCOMPARE(f.session.input(), before);
    }

    void staleConversionIsDropped()
    {
        Fixture f;
        QVERIFY(f.load(u"{\"a\": 1}"_s));
        // The worker sleeps for 200 ms so that the input is replaced while it runs. The finished
        // signal still comes, but the result belongs to an input that is gone: "late" must reach
        // neither the input nor the history.
        PasteConversion slow{u"slow"_s, u"Slow"_s, u"clock"_s, std::nullopt, [] {
                                 QThread::msleep(200);
                                 return PasteConversion::Result(u"late"_s);
                             }};
        QSignalSpy finished(f.toolbar(), &PasteResultToolbar::conversionFinished);
        f.toolbar()->runConversion(slow);
        f.session.replaceContent(u"{\"b\": 2}"_s, std::nullopt);
        QVERIFY(finished.wait(10000));
        QCOMPARE(f.session.input(), u"{\"b\": 2}"_s);
        QVERIFY(f.session.history().isEmpty());
    }

    void copyTargetsSkipRepeatedTexts()
    {
        Fixture f;
        QVERIFY(f.load(u"hello there"_s));
        const QStringList titles = f.targetTitles();
        // The one text section holds the input itself: no separate "Original text".
        QVERIFY(!titles.contains(u"Original text"_s));
        // A set drops duplicates, so equal sizes mean that no title occurs twice.
        QCOMPARE(titles.size(), QSet<QString>(titles.begin(), titles.end()).size());
    }

    void headerHighlight_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("shown");
        // Label and tone decide together: Logs stay without a highlight even when bad, JWT shows
        // one even when ok, and JSON shows one for warn but not for ok. The tone is passed as an
        // int and cast back in the test.
        QTest::addRow("logs never") << u"Logs"_s << int(PasteTone::bad) << false;
        QTest::addRow("JWT whatever its tone") << u"JWT"_s << int(PasteTone::ok) << true;
        QTest::addRow("JSON ok") << u"JSON"_s << int(PasteTone::ok) << false;
        QTest::addRow("JSON warn") << u"JSON"_s << int(PasteTone::warn) << true;
        QTest::addRow("Cron bad") << u"Cron"_s << int(PasteTone::bad) << true;
    }

    void headerHighlight()
    {
        QFETCH(QString, label);
        QFETCH(int, tone);
        QFETCH(bool, shown);
        PasteReport report;
        report.label = label;
        report.highlights = {{u"Status"_s, u"value"_s, PasteTone(tone)}};
        // The table says whether label and tone allow a highlight, but the report must also name a
        // headline one. If it has none, nothing may be shown, whatever the row says.
        QCOMPARE(PasteStatusCapsule::headerHighlight(report).has_value(), shown && report.headlineHighlight().has_value());
    }

    // The capsule shows its value whole at its natural width; a header row with less room cuts
    // it at the end with an ellipsis rather than at both ends.
    void statusCapsuleFitsItsRoom()
    {
        PasteStatusCapsule capsule;
        const QString value = u"Unexpected end — missing closing bracket or quote · line 306861, col 2"_s;
        capsule.setHighlight(PasteHighlight{u"Error"_s, value, PasteTone::bad});
        capsule.resize(capsule.sizeHint());
        QCOMPARE(capsule.shownText(), value);
        // Half the natural width cannot hold the text. Taking off the one ellipsis character must
        // leave a beginning of the value, which rules out a cut at the front, and the accessible
        // name keeps the full text.
        capsule.resize(capsule.sizeHint().width() / 2, 20);
        const QString shown = capsule.shownText();
        QVERIFY(shown.endsWith(u'…'));
        QVERIFY(value.startsWith(shown.chopped(1)));
        QCOMPARE(capsule.accessibleName(), value);
    }

    void expansionFoldsEveryNodeAndSection()
    {
        Fixture f;
        QVERIFY(f.load(u"{\"a\": {\"b\": [1, 2]}, \"c\": {}}"_s));
        QTRY_VERIFY(f.find<PasteChipButton>(u"home.minimal.toggleExpansion"_s));
        QCOMPARE(f.find<PasteChipButton>(u"home.minimal.toggleExpansion"_s)->toolTip(), u"Collapse all"_s);
        f.card.setDataView(PasteDataView::code);
        QTRY_VERIFY(f.find(u"paste.jsonLayout"_s));
        // Folding nodes needs the tree, so pressing the chip in the code view also switches the
        // view.
        QTest::mouseClick(f.find<PasteChipButton>(u"home.minimal.toggleExpansion"_s), Qt::LeftButton);
        QTRY_COMPARE(f.card.effectiveDataView(), PasteDataView::tree);
        QVERIFY(f.session.structuredData());
        // container is added up as 0 or 1 for each row: the objects and the list b count, the
        // numbers 1 and 2 do not.
        int containers = 0;
        for (const auto &row : f.session.structuredData()->tree.rows)
            containers += row.container;
        QCOMPARE(f.card.collapsedNodes().size(), containers); // the empty object too
        // Nodes and sections are tracked apart: folding the tree fills collapsedNodes() and leaves
        // collapsed(), which is for sections, empty.
        QVERIFY(f.card.collapsed().isEmpty());
        QTRY_VERIFY(f.find<PasteChipButton>(u"home.minimal.toggleExpansion"_s)
                    && f.find<PasteChipButton>(u"home.minimal.toggleExpansion"_s)->toolTip() == u"Expand all"_s);

        f.card.setExpansion(true);
        QVERIFY(f.card.collapsedNodes().isEmpty());
    }

    void expansionWithoutStructuredDataFoldsSections()
    {
        Fixture f;
        QVERIFY(f.load(u"GET /api HTTP/1.1\r\nHost: a.test\r\nAuthorization: Bearer a.b.c\r\n\r\n{\"x\": 1}"_s));
        QVERIFY(!f.session.canShowStructuredData());
        // Without structured data the same call folds the report's sections instead of nodes;
        // false folds them and true opens them again. The JSON body does not make the request as a
        // whole structured.
        f.card.setExpansion(false);
        QCOMPARE(f.card.collapsed().size(), f.card.presentation()->report.sections.size());
        f.card.setExpansion(true);
        QVERIFY(f.card.collapsed().isEmpty());
    }

    void editAndDoneFollowTheInputBar()
    {
        Fixture f;
        QVERIFY(f.load(u"hello there"_s));
        QVERIFY(f.find(u"home.minimal.edit"_s));
        QVERIFY(f.find<PasteChipButton>(u"home.minimal.edit"_s)->toolTip().endsWith(u"Ctrl+E"_s));
        // Only the last chip changes: the rest of the row is kept.
        QPointer<PasteChipButton> copy = f.find<PasteChipButton>(u"paste.copy"_s);
        QTest::mouseClick(f.find<PasteChipButton>(u"home.minimal.edit"_s), Qt::LeftButton);
        QTRY_VERIFY(f.find(u"home.minimal.done"_s));
        QVERIFY(!f.find(u"home.minimal.edit"_s));
        // A deleted chip would turn the QPointer null and fail the compare, so equality proves
        // that this is the same object and not a new one with the same name.
        QCOMPARE(f.find<PasteChipButton>(u"paste.copy"_s), copy.data());
        // The swapped chip must land right of the original text toggle. Its place is known once
        // the row is laid out, so the check waits.
        QTRY_VERIFY(f.find(u"home.minimal.done"_s)->x() > f.find(u"paste.original.toggle"_s)->x());
        QTest::mouseClick(f.find<PasteChipButton>(u"home.minimal.done"_s), Qt::LeftButton);
        QTRY_VERIFY(f.find(u"home.minimal.edit"_s));
        QCOMPARE(f.find<PasteChipButton>(u"paste.copy"_s), copy.data());
        QTRY_VERIFY(f.find(u"home.minimal.edit"_s)->x() > f.find(u"paste.original.toggle"_s)->x());
    }

    void wrapAndOriginalText()
    {
        Fixture f;
        QVERIFY(f.load(u"hello there"_s));
        const bool wraps = f.session.wraps();
        QPointer<PasteChipButton> original = f.find<PasteChipButton>(u"paste.original.toggle"_s);
        QVERIFY(original && original->isEnabled());
        QTest::mouseClick(original, Qt::LeftButton);
        QVERIFY(f.session.showsOriginalText());
        // Once secrets are hidden the toggle has to be disabled, even though the original text was
        // being shown. Wrapping is a separate choice and must not move with either step.
        f.session.setHidesSecrets(true);
        QTRY_VERIFY(f.find<PasteChipButton>(u"paste.original.toggle"_s)
                    && !f.find<PasteChipButton>(u"paste.original.toggle"_s)->isEnabled());
        QCOMPARE(f.session.wraps(), wraps);
    }

    // Each control put back in the shown row is shown on its own, and under the pointer each
    // show is a round trip to the display server: a search keystroke must leave the row be.
    void searchKeepsTheRowAndAChangeRebuildsIt()
    {
        Fixture f;
        QVERIFY(f.load(records));
        f.session.setQuery(u"Ada"_s);
        QTRY_VERIFY(f.card.presentation() && f.card.presentation()->matches.size() == 1);
        // Gives a rebuild already under way time to finish, so that the pointer taken next is to a
        // chip that should stay.
        QTest::qWait(50);
        QPointer<PasteChipButton> copy = f.find<PasteChipButton>(u"paste.copy"_s);
        QVERIFY(copy);
        f.session.setQuery(u"Li"_s);
        QTRY_VERIFY(f.card.presentation() && f.card.presentation()->matches.size() == 1
                    && f.card.presentation()->matches.front().anchor != QString());
        QTest::qWait(50);
        QCOMPARE(f.find<PasteChipButton>(u"paste.copy"_s), copy.data());
        f.session.setWraps(!f.session.wraps());
        // The old chip may be deleted or merely hidden, and both count as replaced. The null test
        // comes first because a QPointer clears itself on deletion.
        QTRY_VERIFY(!copy || copy->isHidden());
        QTRY_VERIFY(f.find<PasteChipButton>(u"paste.copy"_s));
    }

    void originalTextPanel()
    {
        Fixture f;
        QVERIFY(f.load(u"hello there"_s));
        // The panel exists from the start and is merely hidden, so it is looked up without the
        // visibility test of Fixture::find.
        auto *panel = f.card.findChild<PasteOriginalTextPanel *>();
        QVERIFY(panel && panel->isHidden());
        f.session.setShowsOriginalText(true);
        QTRY_VERIFY(panel->isVisibleTo(&f.card));
        QCOMPARE(panel->textBlock()->toPlainText(), f.session.originalText().isEmpty() ? QString() : f.session.originalText());
        QCOMPARE(panel->textBlock()->height(), 90);
        f.session.setHidesSecrets(true);
        f.session.setShowsOriginalText(false);
        QTRY_VERIFY(panel->isHidden());
    }

    void cronHeader_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("spaced");
        // A run of whitespace, tabs included, becomes two spaces between fields, so the second row
        // still comes out as five fields. A macro is one word with nothing to separate.
        QTest::addRow("five fields") << u"*/5 * * * 1"_s << u"*/5  *  *  *  1"_s;
        QTest::addRow("tabs and runs of spaces") << u"0\t12   * *\t*"_s << u"0  12  *  *  *"_s;
        QTest::addRow("a macro word") << u"@daily"_s << u"@daily"_s;
    }

    void cronHeader()
    {
        QFETCH(QString, summary);
        QFETCH(QString, spaced);
        QCOMPARE(PasteCronHeader::spacedExpression(summary), spaced);
        PasteCronHeader header;
        PasteReport report;
        report.label = u"Cron"_s;
        report.summary = summary;
        // The report is changed in place further down, so setReport is called again after each
        // change to make the header take the new values.
        header.setReport(&report);
        QVERIFY(!header.isHidden());
        // The schedule text comes from the report's highlights; without one it is empty while the
        // header still shows.
        QCOMPARE(header.schedule(), QString());
        report.highlights = {{u"Schedule"_s, u"Every 5 minutes"_s, PasteTone::fg}};
        header.setReport(&report);
        QCOMPARE(header.expression(), spaced);
        QCOMPARE(header.schedule(), u"Every 5 minutes"_s);
        report.label = u"JSON"_s;
        header.setReport(&report);
        QVERIFY(header.isHidden());
    }

    void backChipReturnsToThePreviousInput()
    {
        Fixture f;
        QVERIFY(f.load(records));
        QVERIFY(!f.find(u"paste.back"_s));
        // Drilling down puts the current input on the history, which gives the back chip something
        // to return to.
        f.session.drillDown(u"{\"id\": 1}"_s, PasteKind::json);
        QTRY_VERIFY(f.find(u"paste.back"_s));
        QTest::mouseClick(f.find<PasteChipButton>(u"paste.back"_s), Qt::LeftButton);
        QCOMPARE(f.session.input(), records);
    }
    // Minify is an icon: what it copied is said in the panel, and the original input stays
    // what Copy as › Original text gives.
    void minifySaysWhatItCopiedAndKeepsTheOriginal()
    {
        Fixture f;
        QVERIFY(f.load(records));
        QTest::mouseClick(f.find<PasteChipButton>(u"paste.next.minified"_s), Qt::LeftButton);
        QCOMPARE(f.clipboard.written, u"[{\"id\":1,\"name\":\"Ada\"},{\"id\":2,\"name\":\"Lin\"}]"_s);
        QTRY_VERIFY(f.find(u"paste.next.minified"_s)
                    && f.find(u"paste.next.minified"_s)->accessibleDescription() == u"Copied minified JSON"_s);
        bool said = false;
        // The message may sit in a label outside the card's own children, so the whole window is
        // searched, and hidden labels do not count.
        for (QLabel *label : f.card.window()->findChildren<QLabel *>())
            said = said || (label->isVisible() && label->text() == u"Copied minified JSON"_s);
        QVERIFY(said);
        const PasteReport presented = PasteJSONLayouts::apply(*f.session.report(), f.card.effectiveJSONLayout());
        // Stays empty when no such target is offered, which fails the compare below. The entry
        // exists here because the card lays the records out its own way; for plain "hello there"
        // it is left out as a repeat.
        QString original;
        for (const auto &target : PasteResultToolbar::copyTargets(f.card, presented))
            if (target.title == u"Original text")
                original = target.text;
        QCOMPARE(original, records);
        QCOMPARE(f.session.originalText(), records);
    }

    // Edit shows the whole input, one line under the other, and Done makes the field one row again.
    void editShowsEveryLineOfTheInput()
    {
        Fixture f;
        QVERIFY(f.load(records));
        f.session.editInput();
        PasteBarField *field = nullptr;
        // The assignment inside the condition repeats the search on each try, since the expanded
        // field may not be there at first.
        QTRY_VERIFY((field = f.find<PasteBarField>(u"home.minimal.input"_s)) && field->isExpanded());
        QCOMPARE(field->text(), records);
        // The records take four lines: the two brackets and one for each object. Rows are lower
        // than the one-row field, so the height is measured in rowHeight and not in fieldHeight.
        QCOMPARE(field->lineCount(), 4);
        QTRY_VERIFY(field->height() >= 4 * field->rowHeight());
        QVERIFY(field->rowHeight() < PasteBarField::fieldHeight);
        f.session.finishEditing();
        QTRY_VERIFY(!field->isExpanded());
        QCOMPARE(field->height(), PasteBarField::fieldHeight);
    }

    // The editors' Indent and "Show line numbers" settings reach the card, until a layout
    // is picked in the card itself.
    void editorSettingsReachTheCard_data()
    {
        QTest::addColumn<int>("indent");
        QTest::addColumn<bool>("numbers");
        QTest::addColumn<int>("layoutNumber");
        // The stored indent is a number: 0 is two spaces, 1 is four and 2 is a tab.
        QTest::addRow("2 spaces, numbers") << 0 << true << int(PasteJSONLayout::twoSpaces);
        QTest::addRow("4 spaces, no numbers") << 1 << false << int(PasteJSONLayout::fourSpaces);
        QTest::addRow("tab, no numbers") << 2 << false << int(PasteJSONLayout::tabs);
    }
    void editorSettingsReachTheCard()
    {
        QFETCH(int, indent);
        QFETCH(bool, numbers);
        QFETCH(int, layoutNumber);
        const auto layout = PasteJSONLayout(layoutNumber);
        HostPlatform::UserDefaults &defaults = HostPlatform::UserDefaults::standard();
        const QString indentKey = QString::fromLatin1(DesktopWorkspace::QelEditorStyle::indentKey);
        const QString numbersKey = QString::fromLatin1(DesktopWorkspace::QelEditorStyle::lineNumbersKey);
        defaults.setValue(indentKey, indent);
        defaults.setValue(numbersKey, numbers);
        {
            // The inner block ends the fixture before the settings are removed: its destructor
            // writes the layout setting once more, and the sync at the end then covers that write
            // too.
            Fixture f;
            // The fixture's constructor has just stored two spaces, which would count as a layout
            // picked in the card and win over the Indent setting.
            defaults.remove(PasteJSONLayouts::settingsKey);
            QVERIFY(f.load(u"{\"name\": \"quillbox\", \"items\": [1, 2]}"_s));
            QCOMPARE(f.card.effectiveJSONLayout(), layout);
            f.card.setDataView(PasteDataView::code);
            SelectableResultTextView *view = nullptr;
            QTRY_VERIFY((view = f.find<SelectableResultTextView>()) && view->text().contains(u"quillbox"));
            QCOMPARE(view->showsLineNumbers(), numbers);
            // One level of indent as text. The check below wants a line break, exactly this step
            // and then the quoted key, so four spaces cannot pass for two.
            const QString step = layout == PasteJSONLayout::tabs ? u"\t"_s
                               : layout == PasteJSONLayout::fourSpaces ? u"    "_s : u"  "_s;
            QVERIFY2(view->text().contains(u"\n"_s + step + u"\"name\""_s), qPrintable(view->text()));
            // A layout picked in the card wins over the setting.
            f.card.setJSONLayout(PasteJSONLayout::minified);
            QCOMPARE(f.card.effectiveJSONLayout(), PasteJSONLayout::minified);
        }
        defaults.remove(indentKey);
        defaults.remove(numbersKey);
        defaults.settings()->sync(); // the shared store is never destroyed, so never synced on its own
    }
};


QTEST_MAIN(TestPasteResultToolbar)
#include "tst_PasteResultToolbar.moc"
