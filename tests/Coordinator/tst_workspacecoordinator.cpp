/*
 * Checks the coordinator that moves text from Home through detection to an inspection or a tool,
 * and that keeps the page history, drafts and sessions. The fixture supplies a sample detector, a
 * sample inspector and a manual clock, so a test decides when time passes and can count detector
 * runs. A detection test first sets the Home input, then asks for detection, then waits for the
 * returned future and lets queued events run. Tests of late results hold the detector on a
 * semaphore while the main thread goes on, so the detector has to run on another thread.
 */
#include "../HostPlatform/ManualClock.h"
#include "Coordinator/WorkspaceCoordinator.h"
#include "Engines/AI/Paste/InspectionAIWorkspace.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <map>

using namespace WorkspaceFeature;
using AppContracts::ToolInput;
using CoreTypes::ToolKind;
using Page = WorkspaceCoordinator::Page;

namespace {

using FakeClock = HostPlatformTesting::ManualClock;

DetectedInput detected(DetectedFormat format, ToolInput input)
{
    return {format, std::move(input), true};
}

// Recognises a few fixed texts, like the Home detector would.
std::optional<DetectedInput> detectSample(const QString &text)
{
    // Only the prefix test uses the trimmed text; the input carries the text as given, so tests
    // can compare drafts with the original. Trimming also drops a trailing space, so "curl " alone
    // becomes "curl" and is not recognised.
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u'{'))
        return detected(DetectedFormat::json, {ToolInput::JsonText{text}});
    if (trimmed.startsWith(u"curl "))
        return detected(DetectedFormat::curl, {ToolInput::CurlCommand{text}});
    if (trimmed.startsWith(u"INFO "))
        return detected(DetectedFormat::logs, {ToolInput::LogLines{text}});
    if (trimmed.startsWith(u"openapi:"))
        return detected(DetectedFormat::openAPI, {ToolInput::OpenAPISpec{text}});
    if (trimmed.startsWith(u"eyJ"))
        return detected(DetectedFormat::jwt, {ToolInput::Jwt{text}});
    // Cron travels as plain Text, with no input type of its own, and detectionInspects relies on
    // this to see such a format stay on Home.
    if (trimmed.startsWith(u"*/5"))
        return detected(DetectedFormat::cron, {ToolInput::Text{text}});
    return std::nullopt;
}

// Copies the inspected text into code, so a test can tell which of several texts produced the
// inspection. The time argument is ignored, which keeps the result the same on every run.
HomeInspection inspectSample(const DetectedInput &input, const QString &text, const QDateTime &)
{
    HomeInspection inspection;
    inspection.format = input.format;
    inspection.title = DetectedFormats::rawValue(input.format);
    inspection.code = text;
    return inspection;
}

// Holds one coordinator with everything it depends on. Members are built from top to bottom and
// destroyed in reverse, so the clock, AI workspace, counter and gate pointer must stay above the
// coordinator, whose detector reaches them through this.
struct Fixture
{
    FakeClock clock;
    InspectionAIWorkspace ai;
    // Atomic because the detector raises it on another thread while the test reads it.
    std::atomic_int detections{0};
    QSemaphore *gate = nullptr; // when set, the text "slow" waits for it
    WorkspaceCoordinator coordinator{WorkspaceCoordinator::Services{
        [this](const QString &text) {
            // Counted before the gate, so a test that sees the number rise knows the detector has
            // been entered, even if it is then held there.
            ++detections;
            if (gate && text == u"slow")
                gate->acquire();
            return text == u"slow" ? std::optional(detected(DetectedFormat::json, {ToolInput::JsonText{text}}))
                                   : detectSample(text);
        },
        inspectSample, &clock, &ai}};

    void detect(const QString &text, bool debounce = false, bool fromFile = false)
    {
        // Sets the input before asking for detection, as the tests that call the coordinator
        // directly also do.
        coordinator.setHomeInput(text);
        finish(coordinator.detectHomeInput(text, debounce, fromFile));
    }

    static void finish(QFuture<void> future)
    {
        QTRY_VERIFY(future.isFinished());
        // A finished future does not mean that events queued for this thread have been delivered,
        // so they are run before the test looks at the state.
        QCoreApplication::processEvents();
    }
};

} // namespace

class tst_WorkspaceCoordinator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registryAndStart();
    void navigationHistory();
    void goBackAndPalette();
    void shortcuts();
    void openTool_data();
    void openTool();
    void openToolPrefersMatchingDetection();
    void acceptStoresDrafts();
    void documentRecords();
    void detectionInspects();
    void blankTexts();
    void straightToTool_data();
    void straightToTool();
    void smallEditPausesBeforeTool();
    void debounceRunsOneDetection();
    void staleResultsDropped();
    void alreadyInspectedIsNotDetectedAgain();
    void openHomeFile();
    void loadHomeKind_data();
    void loadHomeKind();
    void openHandoff();
};

void tst_WorkspaceCoordinator::registryAndStart()
{
    const QList<ToolDescriptor> tools = ToolRegistry().tools;
    QCOMPARE(tools.size(), 17);
    QCOMPARE(tools.first().id, ToolKind::json);
    // Checks a few fixed positions as well as the count, so moving a tool in the registry can fail
    // here even when none is added or removed.
    QCOMPARE(tools[2].id, ToolKind::curl);
    QCOMPARE(tools[5].subtitle, u"Inspect PEM & DER certificates");
    QCOMPARE(tools.last().id, ToolKind::logs);

    // Built without services, which must be enough to give the starting state: Home is shown while
    // JSON is already the selected tool.
    WorkspaceCoordinator coordinator;
    QVERIFY(coordinator.isHomeSelected());
    QCOMPARE(coordinator.selectedTool(), ToolKind::json);
    QCOMPARE(coordinator.currentPage(), Page::of(Page::Kind::home));
}

void tst_WorkspaceCoordinator::navigationHistory()
{
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    // Navigating puts the page being left on the history, so the history never holds the page now
    // shown.
    c.navigate(Page::toolPage(ToolKind::json));
    QCOMPARE(c.navigationHistory(), QList{Page::of(Page::Kind::home)});

    // The page already shown changes nothing.
    c.navigate(Page::toolPage(ToolKind::json));
    QCOMPARE(c.navigationHistory().size(), 1);

    Fixture fresh;
    WorkspaceCoordinator &d = fresh.coordinator;
    // setPage changes the page without recording Home, so JSON becomes the first entry once About
    // is opened.
    d.setPage(Page::toolPage(ToolKind::json));
    d.navigate(Page::of(Page::Kind::about));
    QCOMPARE(d.navigationHistory(), QList{Page::toolPage(ToolKind::json)});
    // Found at position 0: everything from there goes.
    d.navigate(Page::toolPage(ToolKind::json));
    QVERIFY(d.navigationHistory().isEmpty());
    QCOMPARE(d.currentPage(), Page::toolPage(ToolKind::json));

    c.navigate(Page::of(Page::Kind::about));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(c.navigationHistory(), (QList{Page::of(Page::Kind::home), Page::toolPage(ToolKind::json)}));
    // JSON is at position 1 of Home, JSON, so that entry and everything after it go and only Home
    // remains. About, the page being left, is not added.
    c.navigate(Page::toolPage(ToolKind::json));
    QCOMPARE(c.navigationHistory(), QList{Page::of(Page::Kind::home)});

    c.navigate(Page::toolPage(ToolKind::jwt));
    c.navigate(Page::of(Page::Kind::settings));
    c.navigate(Page::of(Page::Kind::help));
    QCOMPARE(c.navigationHistory(), (QList{Page::of(Page::Kind::home), Page::toolPage(ToolKind::json),
                                           Page::toolPage(ToolKind::jwt), Page::of(Page::Kind::settings)}));
    // JWT is at position 2 of the four entries, so JWT and Settings are dropped and Home and JSON
    // remain.
    c.navigate(Page::toolPage(ToolKind::jwt));
    QCOMPARE(c.navigationHistory(), (QList{Page::of(Page::Kind::home), Page::toolPage(ToolKind::json)}));
}

void tst_WorkspaceCoordinator::goBackAndPalette()
{
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    c.navigate(Page::toolPage(ToolKind::diff));
    c.navigate(Page::of(Page::Kind::privacy));
    c.setCommandPalettePresented(true);
    // With the palette open, going back only closes it; the page and its history wait for the next
    // call.
    c.goBack();
    QVERIFY(!c.isCommandPalettePresented());
    QCOMPARE(c.currentPage(), Page::of(Page::Kind::privacy));
    c.goBack();
    QCOMPARE(c.currentPage(), Page::toolPage(ToolKind::diff));
    c.goBack();
    QCOMPARE(c.currentPage(), Page::of(Page::Kind::home));
    c.goBack(); // empty history: Home
    QCOMPARE(c.currentPage(), Page::of(Page::Kind::home));
}

void tst_WorkspaceCoordinator::shortcuts()
{
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    // The selected tool while Home is shown is not "already shown".
    c.selectTool(ToolKind::json);
    QCOMPARE(c.currentPage(), Page::toolPage(ToolKind::json));
    QVERIFY(c.selectionMeasurement().isRunning());
    // Ended by hand so that the next check can tell whether the second selectTool starts a new
    // measurement.
    c.selectionMeasurement().end();
    c.selectTool(ToolKind::json);
    QVERIFY(!c.selectionMeasurement().isRunning());
    QCOMPARE(c.navigationHistory().size(), 1);

    c.showAbout();
    QVERIFY(c.isAboutSelected());
    c.closeHelp(); // not shown: nothing
    QVERIFY(c.isAboutSelected());
    // Closing goes back to the page About was opened from, which is JSON here.
    c.closeAbout();
    QCOMPARE(c.currentPage(), Page::toolPage(ToolKind::json));

    c.showHelp();
    c.setCommandPalettePresented(true);
    c.showHome();
    QVERIFY(c.isHomeSelected() && !c.isHelpSelected());
    QVERIFY(!c.isCommandPalettePresented());
    QVERIFY(c.navigationHistory().isEmpty());
    // Going Home changes the page but not the selected tool.
    QCOMPARE(c.selectedTool(), ToolKind::json);

    c.showSettings();
    c.setCommandPalettePresented(true);
    c.startOver();
    QVERIFY(c.isHomeSelected() && !c.isSettingsSelected());
    QVERIFY(c.isCommandPalettePresented()); // startOver leaves the palette alone
}

void tst_WorkspaceCoordinator::openTool_data()
{
    QTest::addColumn<ToolKind>("kind");
    QTest::addColumn<ToolKind>("target");
    QTest::addColumn<QString>("draft");
    QTest::addColumn<QString>("secondary");
    // The values are wrapped in ToolKind because Qt Test compares the type of the data with the
    // type of its column, and the bare enumerator is a different type.
    QTest::newRow("json") << ToolKind(ToolKind::json) << ToolKind(ToolKind::json) << u"hello"_qs << QString();
    QTest::newRow("diff") << ToolKind(ToolKind::diff) << ToolKind(ToolKind::diff) << u"hello"_qs << QString();
    QTest::newRow("logs") << ToolKind(ToolKind::logs) << ToolKind(ToolKind::logs) << u"hello"_qs << QString();
    QTest::newRow("regex") << ToolKind(ToolKind::regex) << ToolKind(ToolKind::regex) << u"hello"_qs << QString();
    QTest::newRow("units") << ToolKind(ToolKind::units) << ToolKind(ToolKind::units) << u"hello"_qs << QString();
}

void tst_WorkspaceCoordinator::openTool()
{
    QFETCH(ToolKind, kind);
    QFETCH(ToolKind, target);
    QFETCH(QString, draft);
    QFETCH(QString, secondary);
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    // loadHome runs no detection, so openTool has only the raw text and must build an input that
    // suits the tool asked for.
    c.loadHome(u"hello"_qs);
    c.setCommandPalettePresented(true);
    c.openTool(kind);
    QVERIFY(!c.isCommandPalettePresented());
    QCOMPARE(c.currentPage(), Page::toolPage(target));
    QCOMPARE(c.draft(target), draft);
    QCOMPARE(c.secondaryDraft(target), secondary);
    // The revision rises once for an accepted input, which sets a real handoff apart from merely
    // selecting a tool.
    QCOMPARE(c.handoffRevision(), 1);
    QVERIFY(c.acceptedInput());
    QCOMPARE(c.acceptedInput()->tool(), target);

    // Generators take nothing: the tool is only selected.
    Fixture g;
    g.coordinator.loadHome(u"hello"_qs);
    g.coordinator.openTool(ToolKind::generators);
    QCOMPARE(g.coordinator.currentPage(), Page::toolPage(ToolKind::generators));
    // No input was accepted, so the revision stays at 0 and the Home text does not reach the
    // draft.
    QCOMPARE(g.coordinator.handoffRevision(), 0);
    QVERIFY(g.coordinator.draft(ToolKind::generators).isEmpty());
}

void tst_WorkspaceCoordinator::openToolPrefersMatchingDetection()
{
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    const QString token = u"eyJhbGciOiJIUzI1NiJ9.e30.sig"_qs;
    f.detect(token);
    QCOMPARE(c.detectedInput()->format, DetectedFormat::jwt);
    // The detected format is JWT, which does not match the tool asked for, so the same text is
    // wrapped as JSON instead. The tool the user chose wins over the detection.
    c.openTool(ToolKind::json);
    QVERIFY(std::holds_alternative<ToolInput::JsonText>(c.acceptedInput()->value));
    QCOMPARE(c.draft(ToolKind::json), token);

    // The Home text must survive the visit to the JSON tool, since the JWT tool is opened next
    // without entering it again.
    c.showHome();
    c.openTool(ToolKind::jwt);
    QVERIFY(std::holds_alternative<ToolInput::Jwt>(c.acceptedInput()->value));
    QCOMPARE(c.draft(ToolKind::jwt), token);
}

void tst_WorkspaceCoordinator::acceptStoresDrafts()
{
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    // An earlier output is put in place to show that accepting new input clears it.
    c.setOutput(u"old"_qs, ToolKind::generators);
    // The zone is one hour ahead of UTC, so 07:05:01 local time has to be stored as 06:05:01Z.
    c.accept({ToolInput::Timestamp{QDateTime(QDate(2024, 3, 9), QTime(7, 5, 1), QTimeZone(3600))}});
    QCOMPARE(c.draft(ToolKind::generators), u"2024-03-09T06:05:01Z");
    QCOMPARE(c.output(ToolKind::generators), QString());
    QCOMPARE(c.currentPage(), Page::toolPage(ToolKind::generators));

    c.accept({ToolInput::Diff{u"left"_qs, u"right"_qs}});
    QCOMPARE(c.draft(ToolKind::diff), u"left");
    QCOMPARE(c.secondaryDraft(ToolKind::diff), u"right");
    // The timestamp and the diff were accepted one after the other, and the two texts of a diff
    // count as one handoff.
    QCOMPARE(c.handoffRevision(), 2);

    c.handOff({ToolInput::Jwt{u"t"_qs}}, ToolKind::json); // not its tool: nothing
    QCOMPARE(c.handoffRevision(), 2);
    c.handOff({ToolInput::Jwt{u"t"_qs}}, ToolKind::jwt);
    QCOMPARE(c.handoffRevision(), 3);
    // The handoff named no source, and the session then records Paste.
    QCOMPARE(c.session(ToolKind::jwt)->source, AppContracts::DocumentSource{AppContracts::DocumentSource::Paste{}});
}

void tst_WorkspaceCoordinator::documentRecords()
{
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    // A tool has no session until something is written to it; the second input alone is enough to
    // create one.
    QVERIFY(!c.session(ToolKind::diff));
    c.setSecondaryDraft(u"right"_qs, ToolKind::diff);
    const auto first = c.session(ToolKind::diff);
    QVERIFY(first && first->isDirty);
    QCOMPARE(first->title, ToolKind(ToolKind::diff).title());
    QVERIFY(!first->id.value.isNull());

    // An empty draft is not dirty even beside a second input.
    c.setDraft(QString(), ToolKind::diff, {AppContracts::DocumentSource::File{u"a.txt"_qs}});
    QVERIFY(!c.session(ToolKind::diff)->isDirty);
    QCOMPARE(c.session(ToolKind::diff)->source,
             AppContracts::DocumentSource{AppContracts::DocumentSource::File{u"a.txt"_qs}});
    // Writing a draft updates the session in place: the source changes but the id stays.
    QCOMPARE(c.session(ToolKind::diff)->id, first->id);

    c.setDraft(u"left"_qs, ToolKind::diff, {AppContracts::DocumentSource::Paste{}});
    c.setSecondaryDraft(QString(), ToolKind::diff);
    QVERIFY(c.session(ToolKind::diff)->isDirty); // the draft still holds text

    c.setOutput(u"out"_qs, ToolKind::diff);
    // Resetting empties both inputs and the output but leaves a session, under a new id, so it
    // counts as a different document from the one before.
    c.resetTool(ToolKind::diff);
    QCOMPARE(c.draft(ToolKind::diff), QString());
    QCOMPARE(c.secondaryDraft(ToolKind::diff), QString());
    QCOMPARE(c.output(ToolKind::diff), QString());
    QVERIFY(!c.session(ToolKind::diff)->isDirty);
    QVERIFY(!(c.session(ToolKind::diff)->id == first->id));
}

void tst_WorkspaceCoordinator::detectionInspects()
{
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    QSignalSpy detecting(&c, &WorkspaceCoordinator::isDetectingChanged);
    f.detect(u"{\"a\": 1}"_qs);
    QCOMPARE(c.detectedInput()->format, DetectedFormat::json);
    QVERIFY(c.homeInspection());
    QCOMPARE(c.homeInspection()->title, u"JSON");
    QVERIFY(c.isInspectingHome());
    QVERIFY(!c.isDetecting());
    // Two changes are one switch on and one switch off, so the flag must not flicker during a
    // single detection.
    QCOMPARE(detecting.count(), 2);
    QVERIFY(c.isHomeSelected());

    // Nothing recognised: no inspection.
    f.detect(u"plain words"_qs);
    QVERIFY(!c.detectedInput());
    QVERIFY(!c.homeInspection());
    QVERIFY(!c.isDetecting());

    // Cron is inspected on Home, and openDetectedTool keeps plain-text formats on Home.
    f.detect(u"*/5 * * * *"_qs);
    QCOMPARE(c.homeInspection()->format, DetectedFormat::cron);
    // The text was recognised, yet nothing is handed off, so the page stays and the revision
    // remains 0.
    c.openDetectedTool();
    QVERIFY(c.isHomeSelected());
    QCOMPARE(c.handoffRevision(), 0);
}

void tst_WorkspaceCoordinator::blankTexts()
{
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    f.detect(u"{}"_qs);
    QVERIFY(c.homeInspection());
    // Reads the counter once, so the later check shows whether the blank text reached the
    // detector.
    const int before = f.detections;

    f.detect(u"   \n "_qs);
    QVERIFY(c.homeInspection()); // spaces only keep the earlier inspection
    QVERIFY(!c.isDetecting());
    QCOMPARE(f.detections.load(), before);

    // Unlike spaces, a truly empty text clears the inspection and leaves the inspecting state.
    f.detect(QString());
    QVERIFY(!c.homeInspection());
    QVERIFY(!c.isInspectingHome());
}

void tst_WorkspaceCoordinator::straightToTool_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<bool>("toTool");
    QTest::addColumn<ToolKind>("tool");
    QTest::newRow("curl") << u"curl https://example.com"_qs << false << true << ToolKind(ToolKind::curl);
    QTest::newRow("logs") << u"INFO started"_qs << false << true << ToolKind(ToolKind::logs);
    // The same OpenAPI text stays on Home when typed and goes to its tool when it comes from a
    // file; only the flag differs between this row and the next.
    QTest::newRow("openAPI typed") << u"openapi: 3.0.0"_qs << false << false << ToolKind(ToolKind::openAPI);
    QTest::newRow("openAPI file") << u"openapi: 3.0.0"_qs << true << true << ToolKind(ToolKind::openAPI);
}

void tst_WorkspaceCoordinator::straightToTool()
{
    QFETCH(QString, text);
    QFETCH(bool, fromFile);
    QFETCH(bool, toTool);
    QFETCH(ToolKind, tool);
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    f.detect(text, false, fromFile);
    QVERIFY(!c.isDetecting());
    QCOMPARE(c.currentPage() == Page::toolPage(tool), toTool);
    // The two outcomes exclude each other: text that goes to its tool leaves no inspection on
    // Home, and text that stays has one and leaves the draft empty.
    QCOMPARE(bool(c.homeInspection()), !toTool);
    QCOMPARE(c.draft(tool), toTool ? text : QString());
}

void tst_WorkspaceCoordinator::smallEditPausesBeforeTool()
{
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    // The first detection goes straight to the curl tool, so the test has to return Home before it
    // can make a small edit there.
    f.detect(u"curl https://a.example"_qs);
    c.showHome();
    QVERIFY(c.isHomeSelected());

    const QString edited = u"curl https://ab.example"_qs;
    c.setHomeInput(edited);
    QFuture<void> call = c.detectHomeInput(edited, true, false);
    // Polled because the detector runs on another thread first, and the pause is registered with
    // the clock only after it has answered.
    QTRY_COMPARE(f.clock.pendingCount(), 1); // the half-second pause
    QVERIFY(c.isHomeSelected());
    // Stops one millisecond short of the pause to show that the tool does not open early; the next
    // millisecond completes the 500.
    f.clock.advance(std::chrono::milliseconds(499));
    QVERIFY(c.isHomeSelected());
    f.clock.advance(std::chrono::milliseconds(1));
    Fixture::finish(call);
    QCOMPARE(c.currentPage(), Page::toolPage(ToolKind::curl));
    QCOMPARE(c.draft(ToolKind::curl), edited);
}

void tst_WorkspaceCoordinator::debounceRunsOneDetection()
{
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    f.clock.step = std::chrono::milliseconds(10); // each detection seems to take 10 ms
    // Run without debounce, just to record a cost. The following calls then count as expensive
    // enough to wait before detecting.
    f.detect(u"{\"a\": 1}"_qs);
    QVERIFY(c.detectionSchedule().lastCost >= std::chrono::milliseconds(8));
    const int before = f.detections;
    // Back to zero, so from here on time moves only when the test advances the clock.
    f.clock.step = {};

    c.setHomeInput(u"{\"a\": 12}"_qs);
    QFuture<void> first = c.detectHomeInput(u"{\"a\": 12}"_qs, true, false);
    // Checked without polling: the wait is already registered when detectHomeInput returns, before
    // any event has run.
    QCOMPARE(f.clock.pendingCount(), 1);
    QVERIFY(c.isDetecting());
    c.setHomeInput(u"{\"a\": 123}"_qs);
    QFuture<void> second = c.detectHomeInput(u"{\"a\": 123}"_qs, true, false);
    QVERIFY(first.isFinished()); // its wait was cancelled
    QVERIFY(c.isDetecting());
    // Still one wait, not two, so the second request replaced the first instead of queueing behind
    // it.
    QCOMPARE(f.clock.pendingCount(), 1);
    f.clock.advance(std::chrono::milliseconds(20));
    Fixture::finish(second);
    // Only the last text was detected; the replaced request never reached the detector.
    QCOMPARE(f.detections.load(), before + 1);
    QCOMPARE(c.homeInspection()->code, u"{\"a\": 123}");
}

void tst_WorkspaceCoordinator::staleResultsDropped()
{
    // Declared before the fixture so that it outlives the detector, which uses it through a plain
    // pointer.
    QSemaphore gate;
    Fixture f;
    f.gate = &gate;
    WorkspaceCoordinator &c = f.coordinator;
    c.setHomeInput(u"slow"_qs);
    QFuture<void> slow = c.detectHomeInput(u"slow"_qs, false, false);
    // Makes sure the slow detection has really entered the detector before the next one starts;
    // otherwise the test would not have two under way at once.
    QTRY_COMPARE(f.detections.load(), 1);
    f.detect(u"*/5 * * * *"_qs);
    // Lets the older detection finish last with a JSON result, which must not replace the newer
    // cron one.
    gate.release();
    Fixture::finish(slow);
    QCOMPARE(c.homeInspection()->format, DetectedFormat::cron);
    QCOMPARE(c.detectedInput()->format, DetectedFormat::cron);

    // A reset drops what was under way.
    c.setHomeInput(u"slow"_qs);
    slow = c.detectHomeInput(u"slow"_qs, false, false);
    // Two slow runs and the cron run between them make three.
    QTRY_COMPARE(f.detections.load(), 3);
    c.clearHome();
    // The release is still needed after the reset, since the detector is blocked until it gets a
    // permit and the future could not finish.
    gate.release();
    Fixture::finish(slow);
    QVERIFY(!c.detectedInput());
    QVERIFY(!c.homeInspection());
    QVERIFY(!c.isDetecting());
}

void tst_WorkspaceCoordinator::alreadyInspectedIsNotDetectedAgain()
{
    Fixture f;
    f.detect(u"{}"_qs);
    const int before = f.detections;
    // Calls the coordinator directly with the text already inspected. The future must still
    // finish, but the counter shows that the detector was not run again.
    Fixture::finish(f.coordinator.detectHomeInput(u"{}"_qs, false, false));
    QCOMPARE(f.detections.load(), before);
}

void tst_WorkspaceCoordinator::openHomeFile()
{
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    c.navigate(Page::toolPage(ToolKind::jwt));
    const QString text = u"caf\u00e9 notes"_qs;
    Fixture::finish(c.openHomeFile(text, u"notes.txt"_qs));
    QVERIFY(c.isHomeSelected());
    // JWT was shown before the file was opened, yet it is not kept as a page to go back to.
    QVERIFY(c.navigationHistory().isEmpty());
    QVERIFY(c.homeInspection());
    // Typed text that is not recognised gets no inspection, but an unrecognised file gets a plain
    // text one titled with its file name.
    QCOMPARE(c.homeInspection()->format, DetectedFormat::text);
    QCOMPARE(c.homeInspection()->title, u"notes.txt");
    // The size is in UTF-8 bytes, not characters: the text has 10 characters and the accented one
    // takes two bytes, which makes 11.
    QCOMPARE(c.homeInspection()->summary, u"11 B");
    QCOMPARE(c.homeInspection()->headline, u"Text");
    QCOMPARE(c.homeInspection()->code, text);
    QVERIFY(c.isInspectingHome());

    // A recognised file is inspected as what it is.
    Fixture::finish(c.openHomeFile(u"{\"b\": 2}"_qs, u"b.json"_qs));
    QCOMPARE(c.homeInspection()->title, u"JSON");
}

void tst_WorkspaceCoordinator::loadHomeKind_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("markdown");
    // The extension is matched without regard to case.
    QTest::newRow("upper-case MD") << u"/docs/README.MD"_qs << true;
    QTest::newRow("mkd") << u"notes.mkd"_qs << true;
    QTest::newRow("txt") << u"/docs/readme.txt"_qs << false;
    // Only the file name's own extension counts, so a folder ending in .md does not make its
    // content Markdown.
    QTest::newRow("md folder") << u"/docs.md/readme"_qs << false;
    QTest::newRow("none") << QString() << false;
}

void tst_WorkspaceCoordinator::loadHomeKind()
{
    QFETCH(QString, path);
    QFETCH(bool, markdown);
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    c.showAbout();
    // A null path in the data stands for no path at all and is passed as an empty optional.
    c.loadHome(u"# Title"_qs, path.isNull() ? std::nullopt : std::optional(path));
    QVERIFY(c.isHomeSelected());
    QCOMPARE(c.homeInput(), u"# Title");
    // Compared as a bool, so a row that expects false passes both for another kind and for no
    // kind.
    QCOMPARE(c.homeInputKind() == PasteKind::markdown, markdown);
    QCOMPARE(f.detections.load(), 0);
}

void tst_WorkspaceCoordinator::openHandoff()
{
    Fixture f;
    WorkspaceCoordinator &c = f.coordinator;
    InspectionAIHandoff handoff;
    handoff.source = u"INFO a\nERROR b"_qs;
    handoff.format = u"Logs \u00b7 2 entries"_qs;
    c.openHandoff(handoff);
    QCOMPARE(c.homeInput(), handoff.source);
    // The kind comes from the start of the handoff's format label, not from the detector, whose
    // counter is still 0 at the end.
    QCOMPARE(c.homeInputKind(), PasteKind::logs);
    // The handoff takes effect in two steps: the workspace is presented at once, and the launch
    // holding the source is checked after 400 ms on the manual clock, when the revision reaches 2.
    QCOMPARE(f.ai.revision(), 1);
    QVERIFY(f.ai.isPresented());
    f.clock.advance(std::chrono::milliseconds(400));
    QCOMPARE(f.ai.revision(), 2);
    QCOMPARE(f.ai.launch()->source, handoff.source);
    QCOMPARE(f.detections.load(), 0);

    handoff.format = u"Nothing known"_qs;
    c.openHandoff(handoff);
    // An unknown label must also remove the Logs kind left by the first handoff.
    QVERIFY(!c.homeInputKind());
}

// No widgets are used here, so a QCoreApplication is enough; it still provides the event loop that
// the futures and polled checks need.
QTEST_GUILESS_MAIN(tst_WorkspaceCoordinator)
#include "tst_workspacecoordinator.moc"
