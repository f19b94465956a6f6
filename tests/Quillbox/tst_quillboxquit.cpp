#include "DesktopWorkspace/Shell/DesktopModel.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "HostPlatform/UserDefaults.h"
#include "Quillbox/QuillboxLifecycle.h"
#include "Quillbox/QuillboxRouter.h"
#include "Quillbox/QuillboxWindowController.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Quillbox;
using namespace Qt::StringLiterals;

// The application started as a user starts it, every tool opened once with its sample, then
// quit: what the tools leave behind (fonts, pixmaps, background work) is let go before the
// application object and the libraries' own state, so the process ends without a fault. Under
// AddressSanitizer (make sanitize) a use after free at exit fails it.
class TestQuillboxQuit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyToolOpensAndTheApplicationQuits();

private:
    QTemporaryDir m_home;
};

void TestQuillboxQuit::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Before anything reads the standard defaults; the welcome was seen before.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(u"config"_s).toLocal8Bit());
    HostPlatform::UserDefaults::standard().setValue(u"quillbox.firstRunDone"_s, true);
}

void TestQuillboxQuit::everyToolOpensAndTheApplicationQuits()
{
    QuillboxLifecycle lifecycle(m_home.filePath(u"quit.socket"_s));
    QCOMPARE(lifecycle.handOverToRunningCopy({}), std::nullopt);
    lifecycle.didFinishLaunching({});
    QTRY_VERIFY(QuillboxRouter::shared().mainWindow().window());
    DesktopWorkspace::QelvarWorkspace &workspace = QuillboxRouter::shared().desktop().model().workspace();
    for (const DesktopWorkspace::QelToolInfo &tool : DesktopWorkspace::QelToolInfo::ordered()) {
        QuillboxRouter::shared().desktop().openTool(tool.id.rawValue());
        QTRY_COMPARE(workspace.currentTool(), std::optional(tool.id));
        workspace.loadSample();
        // What the sample starts off the main thread is done before the next tool opens.
        const QFuture<QString> output = workspace.outputForSaving();
        QTRY_VERIFY_WITH_TIMEOUT(output.isFinished(), 20000);
    }
    QuillboxRouter::shared().mainWindow().window()->close();
    QTRY_VERIFY(!QuillboxRouter::shared().mainWindow().window());
    // The application object goes when the test ends, and the process with it.
}

QTEST_MAIN(TestQuillboxQuit)
#include "tst_quillboxquit.moc"
