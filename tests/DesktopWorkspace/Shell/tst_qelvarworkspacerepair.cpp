/*
 * Drives a workspace without a window and checks that an approved input repair lands in the field
 * it was made from, or is refused and changes nothing. A test fills a tool, takes the page's input
 * with aiInput(), turns it into a proposal with repairOf() and hands that to applyAIInput(). The
 * proposal carries the input it was made from, so it applies as long as the page in front still
 * yields an equal input. The data-driven tests pass setup, edit and read steps as functions in
 * their rows, which lets one test body cover tools that keep their text in different models.
 */
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "HostPlatform/UserDefaults.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace DesktopWorkspace;

namespace {

using Setup = std::function<void(QelvarWorkspace &)>;
using Read = std::function<QString(QelvarWorkspace &)>;

// The repair of the page's current input that rewrites the source of `role`.
QelInputRepairProposal repairOf(const QelAIInput &input, QelAISource::Role role, const QString &after)
{
    // The change list starts empty and stays empty when no source has the role, so a caller that
    // depends on a change has to check the list's size.
    QelInputRepairProposal proposal{input, {}, {}, false, false};
    for (const QelAISource &source : input.sources) {
        // A change holds the source's current text beside the new one, taken from the same input
        // the proposal carries, so the two agree.
        if (source.role == role)
            proposal.changes.append({role, source.text, after});
    }
    return proposal;
}

// To most tools here these are just two different texts. The tests compare them character by
// character, so a field holding one can't be mistaken for a field holding the other.
const QString broken = u"{a: 'x', b: True,}"_qs;
const QString mended = u"{\"a\": \"x\", \"b\": true}"_qs;

} // namespace

class tst_QelvarWorkspaceRepair : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row, so no row sees text left by another.
    // Loops inside one test function do share a workspace.
    void init();
    void cleanup();
    void writesBack_data();
    void writesBack();
    void diffWritesBothSides();
    void refusedPages_data();
    void refusedPages();
    void jwtDecoderAgainstBuilder();
    void staleInput_data();
    void staleInput();
    void undo();
    void hunkByHunk();

private:
    QelvarWorkspace &w() { return *m_workspace; }
    // Declared in the order they depend on each other: the settings file lies in the directory,
    // and the workspace holds a plain pointer to the defaults. Implicit destruction runs the other
    // way round, which fits this too.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<QelvarWorkspace> m_workspace;
};

void tst_QelvarWorkspaceRepair::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The settings file lies in a fresh temporary directory, so a setting stored by one row can't
    // change the mode or format another row starts with.
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
    m_workspace = std::make_unique<QelvarWorkspace>(m_defaults.get());
}

void tst_QelvarWorkspaceRepair::cleanup()
{
    // The workspace goes first, while the defaults it points to still exist, and the directory
    // last, after the object that uses a file in it.
    m_workspace.reset();
    m_defaults.reset();
    m_dir.reset();
}

void tst_QelvarWorkspaceRepair::writesBack_data()
{
    QTest::addColumn<Setup>("setup"); // fills the tool with `broken` and shows its page
    QTest::addColumn<QString>("role");
    QTest::addColumn<Read>("written");   // where the repaired text must land
    // The result is compared with `broken`. A reader that returns `broken` joined to another
    // field's text therefore passes exactly when that other field is empty.
    QTest::addColumn<Read>("untouched"); // a field that must keep `broken`, or none

    const auto tool = [](ToolKind kind) {
        return Setup([kind](QelvarWorkspace &w) {
            w.selectTool(kind);
            w.openToolWithInput(broken, kind);
        });
    };
    // An empty std::function tests as false, and writesBack() then skips the check of the
    // untouched field.
    const Read none;
    // This reader and the next look up the tool kind when they are called, not when the row is
    // built, so one function serves several rows. They rely on the repair leaving the same page in
    // front.
    const Read utility = [](QelvarWorkspace &w) { return w.utility().input(w.page().toolKind()); };
    const Read draft = [](QelvarWorkspace &w) { return w.workbench().draft(w.page().toolKind()).text; };

    QTest::addRow("json") << tool(ToolKind::json) << u"input"_qs << Read([](QelvarWorkspace &w) { return w.json().text(); })
                          << none;
    // YAML and XML are formatter pages: their text is written, not a workbench draft.
    QTest::addRow("yaml") << tool(ToolKind::yaml) << u"input"_qs << Read([](QelvarWorkspace &w) { return w.yaml().text(); })
                          << Read([](QelvarWorkspace &w) { return broken + w.workbench().draft(ToolKind::yaml).text; });
    QTest::addRow("xml") << tool(ToolKind::xml) << u"input"_qs << Read([](QelvarWorkspace &w) { return w.xml().text(); })
                         << none;
    QTest::addRow("jwt builder")
        << Setup([](QelvarWorkspace &w) {
               w.selectTool(ToolKind::jwtBuilder);
               w.jwt().setClaims(broken);
           })
        << u"input"_qs << Read([](QelvarWorkspace &w) { return w.jwt().claims(); }) << none;
    QTest::addRow("openAPI") << tool(ToolKind::openAPI) << u"input"_qs
                             << Read([](QelvarWorkspace &w) { return w.api().editorText(); }) << none;
    QTest::addRow("curl") << tool(ToolKind::curl) << u"input"_qs << Read([](QelvarWorkspace &w) { return w.curl().text(); })
                          << none;
    QTest::addRow("logs") << tool(ToolKind::logs) << u"input"_qs << Read([](QelvarWorkspace &w) { return w.logs().text(); })
                          << none;
    // Pattern and sample start with the same text, so the role alone decides where the repair
    // goes. The next row swaps the two, and a write to the wrong field fails both checks.
    QTest::addRow("regex sample")
        << Setup([](QelvarWorkspace &w) {
               w.selectTool(ToolKind::regex);
               w.regex().setPattern(broken);
               w.regex().setText(broken);
           })
        << u"sample"_qs << Read([](QelvarWorkspace &w) { return w.regex().text(); })
        << Read([](QelvarWorkspace &w) { return w.regex().pattern(); });
    QTest::addRow("regex pattern")
        << Setup([](QelvarWorkspace &w) {
               w.selectTool(ToolKind::regex);
               w.regex().setPattern(broken);
               w.regex().setText(broken);
           })
        << u"pattern"_qs << Read([](QelvarWorkspace &w) { return w.regex().pattern(); })
        << Read([](QelvarWorkspace &w) { return w.regex().text(); });
    QTest::addRow("certificate") << tool(ToolKind::certificate) << u"input"_qs
                                 << Read([](QelvarWorkspace &w) { return w.certificate().text(); }) << none;
    QTest::addRow("base64 inspector") << tool(ToolKind::base64Inspector) << u"input"_qs
                                      << Read([](QelvarWorkspace &w) { return w.base64Inspector().input(); }) << none;
    for (ToolKind kind : {ToolKind::base64, ToolKind::url, ToolKind::color, ToolKind::environment, ToolKind::sql,
                          ToolKind::text})
        QTest::addRow("%s", qPrintable(kind.rawValue())) << tool(kind) << u"input"_qs << utility << none;
    // A chosen source format: a detected one would follow the repaired text.
    QTest::addRow("convert") << Setup([](QelvarWorkspace &w) {
        w.selectTool(ToolKind::convert);
        w.openToolWithInput(broken, ToolKind::convert);
        // Set after the text is in, so the chosen format is the state the proposal is made from.
        w.utility().setConvertFromStored(1);
    }) << u"input"_qs << utility << none;
    // The units page's text is the value of the category in front.
    QTest::addRow("units") << Setup([](QelvarWorkspace &w) {
        w.selectTool(ToolKind::units);
        w.utility().setUnitValue(broken);
    }) << u"input"_qs << Read([](QelvarWorkspace &w) { return w.utility().unitValue(); }) << none;
    // Opening the date tool must not fill the cron text: the second reader gives `broken` only
    // while the cron text is empty.
    QTest::addRow("date and time")
        << tool(ToolKind::dateTime) << u"input"_qs
        << Read([](QelvarWorkspace &w) { return w.utility().input(ToolKind::dateTime); })
        << Read([](QelvarWorkspace &w) { return w.utility().cronText() + broken; });
    QTest::addRow("cron in cron mode")
        << tool(ToolKind::cron) << u"input"_qs << Read([](QelvarWorkspace &w) { return w.utility().cronText(); })
        << none;
    // In timestamp mode the cron page is the date tool: its text goes there.
    QTest::addRow("cron in timestamp mode")
        << Setup([](QelvarWorkspace &w) {
               w.selectTool(ToolKind::cron);
               // Both fields get `broken`, so a repair written to the cron text would fail twice:
               // the date input would still be broken and the cron text would be mended.
               w.utility().setTimeMode(0);
               w.utility().setInput(ToolKind::dateTime, broken);
               w.utility().setCronText(broken);
           })
        << u"input"_qs << Read([](QelvarWorkspace &w) { return w.utility().input(ToolKind::dateTime); })
        << Read([](QelvarWorkspace &w) { return w.utility().cronText(); });
    QTest::addRow("workbench csv") << tool(ToolKind::csv) << u"input"_qs << draft << none;
    QTest::addRow("workbench graphql") << tool(ToolKind::graphql) << u"input"_qs << draft << none;
    // No tool is selected here. The pasted text stays on the paste page, which leads to the
    // revision check at the end of writesBack().
    QTest::addRow("home") << Setup([](QelvarWorkspace &w) { w.receivePaste(broken); }) << u"input"_qs
                          << Read([](QelvarWorkspace &w) { return w.paste().text(); }) << none;
}

void tst_QelvarWorkspaceRepair::writesBack()
{
    QFETCH(Setup, setup);
    QFETCH(QString, role);
    QFETCH(Read, written);
    QFETCH(Read, untouched);
    setup(w());
    const std::optional<QelAIInput> input = w().aiInput();
    QVERIFY(input);
    // The optional is dereferenced unchecked, so a row has to give a role name that roleFromRaw()
    // knows.
    const QelInputRepairProposal proposal = repairOf(*input, *QelAISource::roleFromRaw(role), mended);
    // Exactly one source may carry the role. With none, the proposal would change nothing and the
    // checks below would say little about where a repair lands.
    QCOMPARE(proposal.changes.size(), 1);
    // Read after the setup and before the repair, so the difference counts the repair's own write.
    const quint64 detections = w().paste().revision();

    QVERIFY(w().applyAIInput(proposal));
    QCOMPARE(written(w()), mended);
    if (untouched)
        QCOMPARE(untouched(w()), broken);
    // Afterwards the page holds exactly the repaired input.
    QCOMPARE(w().aiInput(), proposal.repairedInput());
    if (w().page().isPaste())
        QCOMPARE(w().paste().revision(), detections + 1); // detection runs again
}

void tst_QelvarWorkspaceRepair::diffWritesBothSides()
{
    // Both kinds work on the same diff model, and init() doesn't run between the passes. The
    // second pass therefore has to set both sides again, as the first left `mended` on the right.
    for (ToolKind kind : {ToolKind::diff, ToolKind::structuredDiff}) {
        w().selectTool(kind);
        w().diff().setOriginal(u"left"_qs);
        w().diff().setModified(broken);
        // Taken after both setters, so their comparisons aren't counted. If it reads 5 here, it
        // must read 7 after the repair.
        const quint64 comparisons = w().diff().work().revision();
        const QelInputRepairProposal proposal = repairOf(*w().aiInput(), QelAISource::Role::after, mended);
        QVERIFY(w().applyAIInput(proposal));
        QCOMPARE(w().diff().original(), u"left"_qs);
        QCOMPARE(w().diff().modified(), mended);
        // The unchanged left side is written again, and each write compares anew.
        QCOMPARE(w().diff().work().revision(), comparisons + 2);
    }
}

void tst_QelvarWorkspaceRepair::refusedPages_data()
{
    QTest::addColumn<ToolKind>("kind");
    for (ToolKind kind : {ToolKind::crypto, ToolKind::generators, ToolKind::uuid, ToolKind::mime,
                          ToolKind::secretScanner, ToolKind::pem, ToolKind::hmac, ToolKind::identifiers, ToolKind::ocr})
        QTest::addRow("%s", qPrintable(kind.rawValue())) << kind;
}

// Even an unchanged input is refused, and nothing lands anywhere, the workbench included.
void tst_QelvarWorkspaceRepair::refusedPages()
{
    QFETCH(ToolKind, kind);
    w().selectTool(kind);
    w().openToolWithInput(broken, kind);
    // A page that offers no input gets one made up from the tool's name and text, so
    // applyAIInput() is still put to the test there.
    const QelAIInput input = w().aiInput().value_or(QelAIInput{kind.rawValue(), {{QelAISource::Role::input, broken}}, {}});
    const QelInputRepairProposal proposal = repairOf(input, input.sources.value(0).role, mended);
    const QelWorkbenchDraft draft = w().workbench().draft(kind);
    QVERIFY(!w().applyAIInput(proposal));
    // With no input before and none after, the fallback makes both sides equal; an input that
    // appears or changes through the refused call fails.
    QCOMPARE(w().aiInput().value_or(input), input);
    QCOMPARE(w().workbench().draft(kind), draft);
}

void tst_QelvarWorkspaceRepair::jwtDecoderAgainstBuilder()
{
    w().selectTool(ToolKind::jwtBuilder);
    w().jwt().setClaims(broken);
    // Made while the builder is in front and kept, to be tried on both pages below.
    const QelInputRepairProposal proposal = repairOf(*w().aiInput(), QelAISource::Role::input, mended);

    w().selectTool(ToolKind::jwt); // the decoder, on the same model
    w().jwt().setToken(broken);
    const QelInputRepairProposal decoded = repairOf(*w().aiInput(), QelAISource::Role::input, mended);
    // This proposal is up to date, so the refusal is about the decoder page and not about a stale
    // input.
    QVERIFY(!w().applyAIInput(decoded));
    // Both proposals use the input role, so the role can't tell the pages apart. The builder's
    // repair must not reach the token, nor the claims behind the page in front.
    QVERIFY(!w().applyAIInput(proposal));
    QCOMPARE(w().jwt().claims(), broken);
    QCOMPARE(w().jwt().token(), broken);

    w().selectTool(ToolKind::jwtBuilder);
    // The same proposal applies once the builder is back, because its claims are as they were. The
    // token set in between doesn't make it stale.
    QVERIFY(w().applyAIInput(proposal));
    QCOMPARE(w().jwt().claims(), mended);
    QCOMPARE(w().jwt().token(), broken);
}

void tst_QelvarWorkspaceRepair::staleInput_data()
{
    QTest::addColumn<ToolKind>("kind");
    QTest::addColumn<Setup>("edit"); // what the user does while the repair is made
    QTest::addColumn<Read>("kept");  // the tool's text, which must stay as the user left it

    const Read json = [](QelvarWorkspace &w) { return w.json().text(); };
    QTest::addRow("one more character typed")
        << ToolKind(ToolKind::json) << Setup([](QelvarWorkspace &w) { w.json().setText(broken + u' '); }) << json;
    QTest::addRow("another page") << ToolKind(ToolKind::json) << Setup([](QelvarWorkspace &w) { w.selectTool(ToolKind::curl); })
                                  << json;
    // A setting is part of the input: the same text in another mode is another input.
    QTest::addRow("date mode switched")
        << ToolKind(ToolKind::dateTime)
        << Setup([](QelvarWorkspace &w) {
               // The cron text is given the same text as the date input, so after the switch the
               // mode is what differs, not the text.
               w.utility().setCronText(broken);
               w.utility().setTimeMode(1);
           })
        << Read([](QelvarWorkspace &w) { return w.utility().input(ToolKind::dateTime); });
    QTest::addRow("converter target switched")
        << ToolKind(ToolKind::convert) << Setup([](QelvarWorkspace &w) { w.utility().setConvertTo(0); })
        << Read([](QelvarWorkspace &w) { return w.utility().input(ToolKind::convert); });
    // The reader watches the text while the edit touches the pattern: a change to one source makes
    // a repair of another source stale too.
    QTest::addRow("regex pattern edited")
        << ToolKind(ToolKind::regex) << Setup([](QelvarWorkspace &w) { w.regex().setPattern(u"\\d+"_qs); })
        << Read([](QelvarWorkspace &w) { return w.regex().text(); });
}

void tst_QelvarWorkspaceRepair::staleInput()
{
    QFETCH(ToolKind, kind);
    QFETCH(Setup, edit);
    QFETCH(Read, kept);
    w().selectTool(kind);
    w().openToolWithInput(broken, kind);
    const QelAIInput input = *w().aiInput();
    // The last source is the one repaired, which gives a role for tools with one source and for
    // those with several.
    const QelAISource::Role role = input.sources.back().role;
    const QelInputRepairProposal proposal = repairOf(input, role, mended);
    edit(w());
    // Taken after the edit, because a refusal must leave the user's newer state, not bring back
    // the one the proposal was made from.
    const std::optional<QelAIInput> edited = w().aiInput();
    QVERIFY(!w().applyAIInput(proposal));
    QCOMPARE(w().aiInput(), edited);
    // Compared with `mended` and not with `broken`, since a row may have edited this very text,
    // such as by adding a space.
    QVERIFY(kept(w()) != mended);
}

void tst_QelvarWorkspaceRepair::undo()
{
    w().selectTool(ToolKind::json);
    w().json().setText(broken);
    QelInputRepairProposal proposal = repairOf(*w().aiInput(), QelAISource::Role::input, mended);
    // Metadata takes part in the comparison: the same text with another setting is stale.
    QelInputRepairProposal otherSetting = proposal;
    otherSetting.input.metadata.insert(u"flags"_qs, u"g"_qs);
    QVERIFY(!w().applyAIInput(otherSetting));

    QVERIFY(w().applyAIInput(proposal));
    // The inverse is made from the repaired input, so it applies while the page still holds
    // exactly that.
    QVERIFY(w().applyAIInput(proposal.inverse()));
    QCOMPARE(w().json().text(), broken);

    // Applying again works because the undo restored an input equal to the original one, settings
    // included.
    QVERIFY(w().applyAIInput(proposal));
    // One added line break is enough to make the undo stale, so it can't overwrite what was typed
    // after the repair.
    w().json().setText(mended + u'\n');
    QVERIFY(!w().applyAIInput(proposal.inverse()));
    QCOMPARE(w().json().text(), mended + u'\n');
}

// Each approval writes one hunk; the applied part keeps the input it was made from.
void tst_QelvarWorkspaceRepair::hunkByHunk()
{
    // Lines one, two and four differ between the two texts, while the "b" line and the closing
    // brace are equal. The equal "b" line separates the changes into two hunks: the comment with
    // the first key, and the last key with its comma.
    const QString before = u"// c\n{a: 1,\n \"b\": 2,\n c: 3,\n}"_qs;
    const QString after = u"\n{\"a\": 1,\n \"b\": 2,\n \"c\": 3\n}"_qs;
    w().selectTool(ToolKind::json);
    w().json().setText(before);
    QelInputRepairProposal proposal = repairOf(*w().aiInput(), QelAISource::Role::input, after);
    int approvals = 0;
    while (!proposal.changes.isEmpty()) {
        // Index 0 is right in each round, because the remaining proposal no longer holds the
        // approved hunk and the next one moves to the front.
        const auto approval = proposal.approvingHunk(QelAISource::Role::input, 0);
        // A failed check returns from the test, so a missing approval ends the loop and can't make
        // it spin.
        QVERIFY(approval);
        QVERIFY(w().applyAIInput(approval->applied));
        // The remaining part has to be based on the text just written. If it kept the first input,
        // the second round would be refused as stale.
        proposal = approval->remaining;
        ++approvals;
    }
    QCOMPARE(approvals, 2);
    QCOMPARE(w().json().text(), after);
}

// Starts a QCoreApplication without a GUI, so code reached from these tests must not create
// widgets.
QTEST_GUILESS_MAIN(tst_QelvarWorkspaceRepair)
#include "tst_qelvarworkspacerepair.moc"
