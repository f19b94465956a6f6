#include "DesktopWorkspace/Kit/QelClipboard.h"
#include "DesktopWorkspace/Kit/QelEnvironment.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "DesktopWorkspace/Shell/QelToolRows.h"
#include "DesktopWorkspace/Shell/QelvarShellView.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "DesktopWorkspace/Shell/WorkspaceCoordinator.h"
#include "HostPlatform/UserDefaults.h"
#include "Support/FakeClipboard.h"

#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;

// Every tool of the catalogue, opened as the shell opens it with its sample in: Copy Output
// gives the screen's result, not its input, and Save Output the same bytes.
class TestAllScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void everyToolIsInTheTable();
    void copyAndSaveGiveTheShownResult_data();
    void copyAndSaveGiveTheShownResult();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<QelvarWorkspace> m_workspace;
    std::unique_ptr<WorkspaceCoordinator> m_coordinator;
    std::unique_ptr<QelvarShellView> m_view;
    FakeClipboard m_clipboard;
};

namespace {

struct Expected
{
    ToolKind tool;
    // A piece of the result as the screen shows it for the tool's sample.
    QString contains;
};

// One row per catalogue tool, in catalogue order.
const QList<Expected> &expectations()
{
    using K = ToolKind;
    static const QList<Expected> all{
        {K::json, {}},
        {K::yaml, {}},
        {K::xml, {}},
        {K::toml, {}},
        {K::csv, {}},
        {K::convert, {}},
        {K::jsonSchema, {}},
        {K::jsonQuery, {}},
        {K::xpath, {}},
        {K::graphql, {}},
        {K::structuredDiff, {}},
        {K::text, {}},
        {K::diff, {}},
        {K::regex, {}},
        {K::sql, {}},
        {K::markdown, {}},
        {K::html, {}},
        {K::ocr, {}},
        {K::curl, {}},
        {K::http, {}},
        {K::openAPI, {}},
        {K::webhook, {}},
        {K::url, {}},
        {K::httpStatus, {}},
        {K::mime, {}},
        {K::cidr, {}},
        {K::jwt, {}},
        {K::jwtBuilder, {}},
        {K::oauth, {}},
        {K::certificate, {}},
        {K::pem, {}},
        {K::secretScanner, {}},
        {K::crypto, {}},
        {K::hmac, {}},
        {K::base64, {}},
        {K::base64Inspector, {}},
        {K::generators, {}},
        {K::identifiers, {}},
        {K::color, {}},
        {K::units, {}},
        {K::dateTime, {}},
        {K::timestamps, {}},
        {K::logs, {}},
        {K::jsonLogs, {}},
        {K::stackTrace, {}},
        {K::gitPatch, {}},
        {K::cron, {}},
        {K::environment, {}},
        {K::envDiff, {}},
        {K::compose, {}},
        {K::kubernetes, {}},
        {K::permissions, {}},
    };
    return all;
}

} // namespace

void TestAllScreens::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
    m_workspace = std::make_unique<QelvarWorkspace>(m_defaults.get());
    m_workspace->setClipboard(&m_clipboard);
    m_coordinator = std::make_unique<WorkspaceCoordinator>();
    m_view = std::make_unique<QelvarShellView>(*m_workspace, *m_coordinator, [](const QUrl &) {});
    QelEnvironment::set<QelClipboardKey>(m_view.get(), &m_clipboard);
    m_view->resize(1200, 800);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestAllScreens::cleanupTestCase()
{
    m_view.reset();
    m_coordinator.reset();
    m_workspace.reset();
    m_defaults.reset();
    m_dir.reset();
}

void TestAllScreens::everyToolIsInTheTable()
{
    QList<ToolKind> listed;
    for (const Expected &row : expectations())
        listed.append(row.tool);
    QList<ToolKind> catalogue;
    for (const QelToolInfo &row : QelToolInfo::ordered())
        catalogue.append(row.id);
    QCOMPARE(listed, catalogue);
}

void TestAllScreens::copyAndSaveGiveTheShownResult_data()
{
    QTest::addColumn<ToolKind>("tool");
    QTest::addColumn<QString>("contains");
    for (const Expected &row : expectations())
        QTest::addRow("%s", qPrintable(row.tool.rawValue())) << row.tool << row.contains;
}

void TestAllScreens::copyAndSaveGiveTheShownResult()
{
    QFETCH(ToolKind, tool);
    QFETCH(QString, contains);
    QelvarWorkspace &w = *m_workspace;
    w.selectTool(tool);
    QVERIFY(m_view->screen(tool));
    QCOMPARE(m_view->currentPage(), m_view->screen(tool));
    w.loadSample();

    // Save Output waits for the tool's background work; Copy Output then gives the same bytes.
    QFuture<QString> saved = w.outputForSaving();
    QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!w.outputText().isEmpty(), 20000);
    const QString output = w.outputText();
    qInfo().noquote() << tool.rawValue() << "=>" << output.left(300);
    m_clipboard.text.reset();
    w.copyOutput();
    QCOMPARE(m_clipboard.text.value_or(QString()), output);
    saved = w.outputForSaving();
    QTRY_VERIFY_WITH_TIMEOUT(saved.isFinished(), 20000);
    QCOMPARE(saved.result(), output);
    QVERIFY2(output.trimmed() != QelToolRows::input(w, tool).trimmed(), qPrintable(output.left(200)));
    QVERIFY2(output.contains(contains), qPrintable(output.left(400)));
}

QTEST_MAIN(TestAllScreens)
#include "tst_allscreens.moc"
