/*
 * Drives the input repair controller against a real workspace, with small hand-written engines
 * standing in for a model. A test puts text into the JSON tool, sets an engine, starts a repair
 * and then compares two things: the controller's state and the text left in the tool. Engines run
 * off the test's thread, so results are waited for with the QTRY macros, and engines that must be
 * held or cancelled talk to the test through atomics. Workspace, settings and controller are built
 * anew for every test function and data row, so no state carries over.
 */
#include "DesktopWorkspace/Shell/QelInputRepairController.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/UserDefaults.h"

#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace DesktopWorkspace;
using State = QelInputRepairState;
using Engine = QelInputRepairController::Engine;

namespace {

// One input with several faults at once: bare keys, single quotes, Python's True and None, NaN and
// a trailing comma. The rules can mend all of it without a model.
const QString broken = u"{a: 'x', b: True, c: None, d: NaN,}"_qs;

// The engine's answer for any input: the rules' own proposal, or one built by `make`.
Engine rules()
{
    return [](const QelAIInput &input) { return ruleBasedInputRepair(input); };
}

// The error is captured by value, so the engine does not depend on the caller's variable once it
// is stored in the controller.
Engine failing(QelInputRepairError error)
{
    return [error](const QelAIInput &) -> std::expected<QelInputRepairProposal, QelInputRepairError> {
        return std::unexpected(error);
    };
}

// A model-made fix that drops the last of three lines: it waits for review.
Engine droppingLine()
{
    return [](const QelAIInput &input) -> std::expected<QelInputRepairProposal, QelInputRepairError> {
        QelInputRepairProposal proposal{input, {}, {}, true, true};
        const QString before = input.sources.front().text;
        // The input "[1,\n2,\n3]" splits into three lines and comes back as "[1,\n2,". The result
        // is not valid JSON, which does not matter here: the tests need a loss of content, not a
        // good fix.
        QStringList lines = before.split(u'\n');
        lines.removeLast();
        proposal.changes.append({QelAISource::Role::input, before, lines.join(u'\n')});
        return proposal;
    };
}

// Gives nothing both when there is no state and when the state is some other case, so comparing
// the result with a message also proves that the repair failed.
std::optional<QString> failure(const std::optional<State> &state)
{
    if (!state)
        return std::nullopt;
    if (const auto *failed = std::get_if<State::Failed>(&state->value))
        return failed->message;
    return std::nullopt;
}

// An empty state counts as a mismatch, so callers need not check for one first.
template<typename Case>
bool is(const std::optional<State> &state)
{
    return state && std::holds_alternative<Case>(state->value);
}

} // namespace

class tst_QelInputRepairController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rulesFixAppliedAndUndone();
    void typingClearsFixedButNotWorking();
    void reviewApprovedAll();
    void onlyHunkApprovedGivesOffered();
    void staleWrites_data();
    void staleWrites();
    void failureMessages_data();
    void failureMessages();
    void offeredPages_data();
    void offeredPages();
    void newerRepairCancelsOlder();
    void dismissClears();
    void dismissOrLeavingThePageCancelsAWorkingRepair_data();
    void dismissOrLeavingThePageCancelsAWorkingRepair();

private:
    void showJSON(const QString &text);
    void fix();
    QString text() { return m_workspace->json().text(); }

    // Declared in order of dependency: the settings file lies in the directory, the workspace
    // holds a pointer to the settings, and the controller refers to the workspace. Keep this
    // order, since members are destroyed in reverse.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<QelvarWorkspace> m_workspace;
    std::unique_ptr<QelInputRepairController> m_repair;
};

// Qt Test calls this before each test function and each data row. The rules are the default
// engine; tests that need another one replace it before starting a repair.
void tst_QelInputRepairController::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
    m_workspace = std::make_unique<QelvarWorkspace>(m_defaults.get());
    m_repair = std::make_unique<QelInputRepairController>(*m_workspace);
    m_repair->setEngine(rules());
}

// Takes things down from the user to the used, so the controller never outlives the workspace it
// refers to, nor the workspace its settings.
void tst_QelInputRepairController::cleanup()
{
    m_repair.reset();
    m_workspace.reset();
    m_defaults.reset();
    m_dir.reset();
}

void tst_QelInputRepairController::showJSON(const QString &text)
{
    m_workspace->selectTool(ToolKind::json);
    m_workspace->openToolWithInput(text, ToolKind::json);
}

// Runs one whole repair and returns when it has ended, whatever the outcome. It goes through the
// offered action, as a user would, so the current page must offer a fix.
void tst_QelInputRepairController::fix()
{
    const auto action = m_repair->fixInputAction();
    QVERIFY(action);
    action();
    // Must hold even for an engine that answers at once: the action only starts the repair, and
    // the result is taken up later, while the QTRY wait below runs the event loop.
    QVERIFY(m_repair->isWorking());
    QVERIFY(!m_repair->fixInputAction()); // not offered while working
    QTRY_VERIFY(!m_repair->isWorking());
}

void tst_QelInputRepairController::rulesFixAppliedAndUndone()
{
    showJSON(broken);
    fix();
    QVERIFY(is<State::Fixed>(m_repair->state()));
    const auto &fixed = std::get<State::Fixed>(m_repair->state()->value);
    QCOMPARE(fixed.proposal.usedModel, false);
    // Several faults were mended, yet there is one change: a change covers the whole text of a
    // source, before and after, not a single correction.
    QCOMPARE(fixed.proposal.changes.size(), 1);
    // None and NaN both become null, since JSON has no way to write NaN.
    QCOMPARE(text(), u"{\"a\": \"x\", \"b\": true, \"c\": null, \"d\": null}"_qs);
    QVERIFY(m_repair->display()->present());
    m_repair->undoRepair();
    QCOMPARE(text(), broken);
    // Undo leaves no state behind, so the banner goes away together with the fix.
    QVERIFY(!m_repair->state());
    QVERIFY(!m_repair->display()->present());
}

void tst_QelInputRepairController::typingClearsFixedButNotWorking()
{
    showJSON(broken);
    fix();
    QVERIFY(is<State::Fixed>(m_repair->state()));
    // One added space is enough: any edit makes the fixed banner, and the undo it offers, out of
    // date.
    m_workspace->json().setText(text() + u" "_qs);
    QVERIFY(!m_repair->state());

    // While working, an edit leaves the state alone.
    std::atomic_bool release = false;
    // Holds the engine until the test lets go, so the edit below is certain to fall within the
    // repair. The flag is atomic because the engine reads it from another thread, and it is
    // captured by reference, so the test has to wait for the end of the repair before it returns.
    m_repair->setEngine([&release](const QelAIInput &input) {
        while (!release)
            QThread::msleep(2);
        return ruleBasedInputRepair(input);
    });
    showJSON(broken);
    m_repair->fixInputAction()();
    m_workspace->json().setText(broken + u" "_qs);
    QVERIFY(m_repair->isWorking());
    release = true;
    QTRY_VERIFY(!m_repair->isWorking());
    // The proposal was made from the input before the edit.
    QCOMPARE(failure(m_repair->state()), QelInputRepairMessages::changedWhileFixing);
    // The user's edit wins: the late proposal is refused and not written over it.
    QCOMPARE(text(), broken + u" "_qs);
}

void tst_QelInputRepairController::reviewApprovedAll()
{
    m_repair->setEngine(droppingLine());
    const QString original = u"[1,\n2,\n3]"_qs;
    showJSON(original);
    fix();
    QVERIFY(is<State::Review>(m_repair->state()));
    QCOMPARE(text(), original); // nothing written before approval
    m_repair->approveAllRepair();
    QVERIFY(is<State::Fixed>(m_repair->state()));
    // Approving writes the proposal as it stands, without the third line.
    QCOMPARE(text(), u"[1,\n2,"_qs);
    m_repair->undoRepair();
    QCOMPARE(text(), original);
    QVERIFY(!m_repair->state());
}

// The proposal has one hunk, so approving hunk 0 leaves nothing open and has to end in the same
// place as approving everything.
void tst_QelInputRepairController::onlyHunkApprovedGivesOffered()
{
    m_repair->setEngine(droppingLine());
    showJSON(u"[1,\n2,\n3]"_qs);
    fix();
    // Taken as a copy, because the approvals below replace the state it comes from.
    const State::Review review = std::get<State::Review>(m_repair->state()->value);
    m_repair->approveRepairHunk(QelAISource::Role::input, 7); // no such hunk: nothing happens
    QCOMPARE(m_repair->state(), std::optional(State{review}));
    m_repair->approveRepairHunk(QelAISource::Role::input, 0);
    QVERIFY(is<State::Fixed>(m_repair->state()));
    // With all hunks approved, the proposal recorded as fixed equals the one first offered, not a
    // version rebuilt with differences.
    QCOMPARE(std::get<State::Fixed>(m_repair->state()->value).proposal, review.offered);
}

void tst_QelInputRepairController::staleWrites_data()
{
    QTest::addColumn<int>("step"); // 0 approve all, 1 approve hunk, 2 undo
    QTest::addColumn<QString>("message");
    QTest::addRow("approve all") << 0 << QelInputRepairMessages::editedWhileWaiting;
    QTest::addRow("approve hunk") << 1 << QelInputRepairMessages::editedWhileWaiting;
    QTest::addRow("undo") << 2 << QelInputRepairMessages::editedAfterFix;
}

// Each way of writing to the tool must compare the current text with the one it was made for,
// rather than rely on having been told of an edit.
void tst_QelInputRepairController::staleWrites()
{
    QFETCH(int, step);
    QFETCH(QString, message);
    // Undo needs a fix that is already applied, which the rules give at once. The two approvals
    // need one that is still waiting for review.
    m_repair->setEngine(step == 2 ? rules() : droppingLine());
    showJSON(step == 2 ? broken : u"[1,\n2,\n3]"_qs);
    fix();
    // An edit the watcher has not heard of yet.
    const QString edited = u"[9]"_qs;
    {
        // With the workspace's signals blocked, the edit does not clear the state as typing
        // normally would. The block ends with the scope, before the step under test runs.
        const QSignalBlocker quiet(m_workspace.get());
        m_workspace->json().setText(edited);
    }
    if (step == 0)
        m_repair->approveAllRepair();
    else if (step == 1)
        m_repair->approveRepairHunk(QelAISource::Role::input, 0);
    else
        m_repair->undoRepair();
    QCOMPARE(failure(m_repair->state()), message);
    // The refused step must leave the newer text alone, not just report a message.
    QCOMPARE(text(), edited);
}

// One row for each kind of error, paired with the exact sentence the user reads.
void tst_QelInputRepairController::failureMessages_data()
{
    QTest::addColumn<QelInputRepairError>("error");
    QTest::addColumn<QString>("message");
    QTest::addRow("unavailable") << QelInputRepairError(QelAskAIError::unavailable(u"Fix with AI requires macOS 27 or later."_qs))
                                 << u"Fix with AI requires macOS 27 or later."_qs;
    QTest::addRow("invalid response") << QelInputRepairError(QelAskAIError::invalidResponse())
                                      << u"The on-device model did not return a usable answer."_qs;
    QTest::addRow("too large") << QelInputRepairError(QelAskAIError::responseTooLarge())
                               << u"The on-device model's answer exceeded the size limit."_qs;
    QTest::addRow("rules") << QelInputRepairError(QelJSONRepair::Failure::of(QelJSONRepair::Failure::Case::unsupported))
                           << u"This input needs a manual correction. No values were changed."_qs;
    // The detail is put into the sentence with its own full stop, so "Unclear." gives "did not
    // return a fix: Unclear. No values were changed."
    QTest::addRow("no fix with detail") << QelInputRepairError(QelJSONRepair::Failure::noFix(u"Unclear."_qs))
                                        << u"The AI did not return a fix: Unclear. No values were changed."_qs;
    // The parser's own words are not passed on; the general sentence is shown instead.
    QTest::addRow("parser") << QelInputRepairError(QelJSONError{u"Unexpected token"_qs})
                            << u"Could not prepare a fix. No input was changed."_qs;
    // What the model's server did is said in its words.
    QTest::addRow("layer") << QelInputRepairError(QelRepairModelFault{u"the server answered 500: out of memory"_qs})
                           << u"The local model could not fix this input: the server answered 500: out of memory. No input was changed."_qs;
    // A fault without words must not leave a gap after a colon, so it falls back to the general
    // sentence.
    QTest::addRow("layer without words") << QelInputRepairError(QelRepairModelFault{})
                                         << u"Could not prepare a fix. No input was changed."_qs;
}

void tst_QelInputRepairController::failureMessages()
{
    QFETCH(QelInputRepairError, error);
    QFETCH(QString, message);
    m_repair->setEngine(failing(error));
    showJSON(broken);
    fix();
    QCOMPARE(failure(m_repair->state()), message);
    QCOMPARE(text(), broken);
    // A failure lasts until the next edit.
    m_workspace->json().setText(broken + u" "_qs);
    QVERIFY(!m_repair->state());
}

void tst_QelInputRepairController::offeredPages_data()
{
    QTest::addColumn<ToolKind>("kind");
    QTest::addColumn<bool>("offered");
    // Pages without the offer. Note that jwt is here while jwtBuilder is among the pages below
    // that have it.
    for (ToolKind kind : {ToolKind::crypto, ToolKind::generators, ToolKind::uuid, ToolKind::mime, ToolKind::secretScanner,
                          ToolKind::pem, ToolKind::hmac, ToolKind::identifiers, ToolKind::ocr, ToolKind::jwt})
        QTest::addRow("%s", qPrintable(kind.rawValue())) << kind << false;
    for (ToolKind kind : {ToolKind::json, ToolKind::yaml, ToolKind::jwtBuilder, ToolKind::diff, ToolKind::logs})
        QTest::addRow("%s", qPrintable(kind.rawValue())) << kind << true;
}

void tst_QelInputRepairController::offeredPages()
{
    QFETCH(ToolKind, kind);
    QFETCH(bool, offered);
    m_workspace->selectTool(kind);
    // The builder row is checked with the JWT tool in mode 1; the plain jwt row keeps the mode the
    // tool opens with.
    if (kind == ToolKind::jwtBuilder)
        m_workspace->jwt().setMode(1);
    QCOMPARE(bool(m_repair->fixInputAction()), offered);
}

void tst_QelInputRepairController::newerRepairCancelsOlder()
{
    std::atomic_int started = 0;
    std::atomic_bool firstCancelled = false;
    m_repair->setEngine([&](const QelAIInput &input) -> std::expected<QelInputRepairProposal, QelInputRepairError> {
        // The counter tells the runs apart: the first sees 0 and waits to be cancelled, the second
        // sees 1 and answers from the rules.
        if (started++ == 0) {
            while (!HostPlatform::isCancelled())
                QThread::msleep(2);
            // Set before checkCancellation, so the flag is recorded however that call ends the
            // run.
            firstCancelled = true;
            HostPlatform::checkCancellation();
        }
        return ruleBasedInputRepair(input);
    });
    showJSON(broken);
    m_repair->startInputRepair();
    // The first engine must really be running before the second start, or there might be nothing
    // to cancel and the second run would take the waiting branch.
    QTRY_COMPARE(started.load(), 1);
    m_repair->startInputRepair();
    QTRY_VERIFY(!m_repair->isWorking());
    QVERIFY(firstCancelled);
    // The state comes from the second run; the cancelled one leaves no trace.
    QVERIFY(is<State::Fixed>(m_repair->state()));
}

void tst_QelInputRepairController::dismissClears()
{
    m_repair->setEngine(droppingLine());
    showJSON(u"[1,\n2,\n3]"_qs);
    fix();
    // Dismissing a review throws the proposal away without writing any of it.
    m_repair->dismissRepair();
    QVERIFY(!m_repair->state());
    QCOMPARE(text(), u"[1,\n2,\n3]"_qs);
}

void tst_QelInputRepairController::dismissOrLeavingThePageCancelsAWorkingRepair_data()
{
    QTest::addColumn<bool>("leave");
    QTest::addRow("Cancel") << false;
    QTest::addRow("another tool") << true;
}

// A repair waiting on a model that never answers ends at once, its request cancelled, and
// leaves no banner for the next tool.
void tst_QelInputRepairController::dismissOrLeavingThePageCancelsAWorkingRepair()
{
    QFETCH(bool, leave);
    std::atomic_bool started = false;
    std::atomic_bool cancelled = false;
    m_repair->setEngine([&](const QelAIInput &input) -> std::expected<QelInputRepairProposal, QelInputRepairError> {
        started = true;
        while (!HostPlatform::isCancelled())
            QThread::msleep(2);
        cancelled = true;
        HostPlatform::checkCancellation();
        return ruleBasedInputRepair(input);
    });
    showJSON(broken);
    m_repair->startInputRepair();
    QTRY_VERIFY(started.load());
    if (leave)
        m_workspace->selectTool(ToolKind::yaml);
    else
        m_repair->display()->dismiss();
    // Checked without running the event loop: the state has to go at once, not when the engine
    // notices the cancel.
    QVERIFY(!m_repair->state());
    QTRY_VERIFY_WITH_TIMEOUT(cancelled.load(), 2000);
    // After Cancel the same page must offer a fix again. The row that changes tool passes either
    // way, as it is now on another page.
    QVERIFY(m_repair->fixInputAction() || leave);
    // Gives a late result from the cancelled run time to arrive, so that the next check shows it
    // is ignored.
    QTest::qWait(50);
    QVERIFY(!m_repair->state());
    // The text is read from the JSON tool, so this also holds for the row that has moved on to
    // YAML.
    QCOMPARE(text(), broken);
}

QTEST_GUILESS_MAIN(tst_QelInputRepairController)
#include "tst_qelinputrepaircontroller.moc"
