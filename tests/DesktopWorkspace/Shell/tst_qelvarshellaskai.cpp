/*
 * Exercises the shell's Ask AI panel inside a real view and checks what survives a change of tool
 * and how many completion requests reach a scripted loopback server. The two tests that open a
 * panel force Ask AI on first, build the view, then drive the workspace and wait with the QTRY
 * macros, because answers and suggestions arrive through the event loop. Server traffic is read
 * back from the log the server writes. The Ask AI override and the stored server URL outlive a
 * single view, so cleanup takes both back after each test.
 */
#include "DesktopWorkspace/AskAI/QelAskAIMessageList.h"
#include "DesktopWorkspace/AskAI/QelAskAIPanel.h"
#include "DesktopWorkspace/AskAI/QelAskAISplit.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "Engines/AI/QelAISuggestions.h"
#include "Engines/AI/QelAskAI.h"
#include "HostPlatform/LocalModel/LocalModel.h"
#include "HostPlatform/UserDefaults.h"
#include "Support/ShellFixture.h"

#include "HostPlatform/LocalModel/LocalModelTestSupport.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

namespace {

// The completions the test server was asked for so far.
int completions(const QString &log)
{
    // The count is cumulative since the server started, so callers compare it with an earlier
    // reading. A log that cannot be opened counts as 0, which lets a test poll before the first
    // line is written.
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(QString::fromUtf8(file.readAll()).count(u"request POST /v1/chat/completions"_s));
}

} // namespace

// The Ask AI panel of a page lives on while the user visits other pages: back on the page with
// the same input, its conversation and its unsent question are where they were, and no
// suggestion request goes out again; only a non-empty input that changed is asked about.
class TestQelvarShellAskAI : public QObject, private ShellFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init() { setUp(); }
    void cleanup()
    {
        // The view goes first, so no live panel sees the override and the server URL being taken
        // back.
        m_view.reset();
        setAskAIEnabledOverride(std::nullopt);
        HostPlatform::UserDefaults::standard().remove(QString::fromLatin1(HostPlatform::LocalModelSettings::serverURL));
        tearDown();
    }

    void theConversationAndTheDraftOutliveThreeToolSwitches()
    {
        setAskAIEnabledOverride(true);
        QelvarShellView &view = makeView();
        m_workspace->selectTool(ToolKind::json);
        m_workspace->json().setText(u"{\"a\": 1}"_s);
        m_workspace->requestAskAI();
        // A QPointer turns null if a page switch deletes the panel, where a plain pointer would
        // dangle.
        QPointer<QelAskAIPanel> panel = view.askAIPanel();
        QVERIFY(panel);
        QTRY_VERIFY(panel->isReady());
        panel->chat().setQuestion(u"What is a?"_s);
        panel->chat().send();
        QTRY_VERIFY(!panel->chat().isBusy());
        // Copied once the chat is idle; an answer still growing would make the later comparison
        // fail.
        const QList<QelAskAIChatMessage> conversation = panel->chat().messages();
        QVERIFY(!conversation.isEmpty());
        panel->chat().setQuestion(u"And b?"_s);

        m_workspace->openToolWithInput(u"name: quill\n"_s, ToolKind::yaml);
        QVERIFY(view.askAIPanel() && view.askAIPanel() != panel);
        m_workspace->openToolWithInput(u"a,b\n1,2\n"_s, ToolKind::csv);
        m_workspace->selectTool(ToolKind::yaml);
        QCOMPARE(view.askAIPanel()->contextName(), QelToolInfo::forTool(ToolKind::yaml).name);
        m_workspace->selectTool(ToolKind::json);

        QCOMPARE(view.askAIPanel(), panel.data());
        QCOMPARE(view.askAISplit()->panel(), panel.data());
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->chat().messages(), conversation);
        QCOMPARE(panel->chat().question(), u"And b?"_s);
        QCOMPARE(panel->contextName(), QelToolInfo::forTool(ToolKind::json).name);

        // A changed input is a new conversation, as on the page itself.
        m_workspace->json().setText(u"[1, 2]"_s);
        QTRY_VERIFY(panel->chat().messages().isEmpty());
    }

    // Open, switch and return: a request for each non-empty input that changed, none on the
    // way back and none for an empty tool.
    void suggestionsAreAskedForChangedTextOnly()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(u"server.log"_s);
        LocalModelTesting::TestServer server;
        if (!server.start(u"scripted"_s, {}, {u"--log"_s, log}))
            QSKIP("the loopback test server needs node");
        HostPlatform::UserDefaults::standard().setValue(QString::fromLatin1(HostPlatform::LocalModelSettings::serverURL),
                                                        server.url());
        QTRY_VERIFY_WITH_TIMEOUT(!HostPlatform::LocalModel::shared().unavailableReason(), 15'000);
        setAskAIEnabledOverride(true);
        QelvarShellView &view = makeView();
        // Looks the panel up on each call, since every page switch puts another panel on show.
        const auto settled = [&] {
            QelAskAIPanel *panel = view.askAIPanel();
            return panel && panel->isReady() && !panel->suggestions().isLoading();
        };

        m_workspace->selectTool(ToolKind::json);
        m_workspace->json().setText(u"{\"service\": \"orders\", \"replicas\": 3}"_s);
        m_workspace->requestAskAI();
        // The count is part of the condition because a panel that has not begun to load also looks
        // settled.
        QTRY_VERIFY_WITH_TIMEOUT(completions(log) >= 1 && settled(), 20'000);
        const int opened = completions(log);

        m_workspace->openToolWithInput(u"service: orders\nreplicas: 3\n"_s, ToolKind::yaml);
        QTRY_VERIFY_WITH_TIMEOUT(completions(log) > opened && settled(), 20'000);
        const int switched = completions(log);

        m_workspace->selectTool(ToolKind::json);
        QTRY_VERIFY(settled());
        // A request that must not happen cannot be waited for, so a late one gets 300 ms to reach
        // the log before the counts are compared.
        QTest::qWait(300);
        QCOMPARE(completions(log), switched);

        m_workspace->selectTool(ToolKind::environment);
        QVERIFY(!m_workspace->aiInputHasText());
        QTRY_VERIFY(settled());
        QTest::qWait(300);
        QCOMPARE(completions(log), switched);
    }

    void homesPanelIsAboutWhatWasPasted()
    {
        // With true the title speaks of the context, and Home's context name gets its own wording;
        // with false the context name does not appear.
        QCOMPARE(QelAskAIMessageList::emptyTitle(true, QelAskAIMessageList::homeContextName()),
                 u"Ask about what you pasted"_s);
        QCOMPARE(QelAskAIMessageList::emptyTitle(true, u"JSON Formatter"_s), u"Ask about your JSON Formatter input"_s);
        QCOMPARE(QelAskAIMessageList::emptyTitle(false, u"JSON Formatter"_s), u"Ask a developer question"_s);
    }
};

QTEST_MAIN(TestQelvarShellAskAI)
#include "tst_qelvarshellaskai.moc"
