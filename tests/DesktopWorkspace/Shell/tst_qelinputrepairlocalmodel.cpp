#include "Engines/AI/QelAIContext.h"
#include "DesktopWorkspace/AskAI/QelRepairModel.h"
#include "DesktopWorkspace/Shell/QelInputRepairController.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"

#include "../../HostPlatform/LocalModel/LocalModelTestSupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;

// The repair on the generated random-weight model: its answers are noise, so what is checked is
// the structure only. No answer that fails a check reaches the tool, and the flow ends in one
// sentence with the input as it was.
class tst_QelInputRepairLocalModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        const QString file = LocalModelTesting::makeModel(m_folder.filePath(QStringLiteral("data")));
        if (file.isEmpty())
            QSKIP("the model generator needs node");
        m_setup = LocalModelTesting::makeSetup(m_folder.filePath(QStringLiteral("defaults.conf")),
                                               m_folder.filePath(QStringLiteral("data")));
        QCOMPARE(LocalModelTesting::settledReason(*m_setup.model), std::nullopt);
        m_repair = std::make_unique<QelRepairModel>(QelLocalChatModel::layer(*m_setup.model));
    }

    void cleanupTestCase()
    {
        m_repair.reset();
        m_setup = {};
    }

    void answerFailingAChecksNeverChangesTheInput()
    {
        QTemporaryDir dir;
        HostPlatform::UserDefaults defaults(dir.filePath(QStringLiteral("defaults.ini")));
        QelvarWorkspace workspace(&defaults);
        QelInputRepairController controller(workspace);
        QelInputRepairOptions options{true, QelInputRepairController::modelCall(*m_repair)};
        controller.setEngine([options](const QelAIInput &input) { return proposeInputRepair(input, options); });

        const QString broken = QStringLiteral("name: quill\nitems: [a, b");
        workspace.selectTool(ToolKind::yaml);
        workspace.openToolWithInput(broken, ToolKind::yaml);
        const QelAIInput before = *workspace.aiInput();
        controller.startInputRepair();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isWorking(), 600'000);

        const QelInputRepairState &state = *controller.state();
        if (const auto *failed = std::get_if<QelInputRepairState::Failed>(&state.value)) {
            QVERIFY(!failed->message.isEmpty());
            QCOMPARE(*workspace.aiInput(), before);
            return;
        }
        // Whatever was offered or written parses as the page's kind.
        const QelInputRepairProposal *proposal = nullptr;
        if (const auto *review = std::get_if<QelInputRepairState::Review>(&state.value))
            proposal = &review->pending;
        else if (const auto *fixed = std::get_if<QelInputRepairState::Fixed>(&state.value))
            proposal = &fixed->proposal;
        QVERIFY(proposal);
        QVERIFY(proposal->usedModel);
        for (const QelInputRepairProposal::Change &change : proposal->changes)
            QVERIFY(!QelAIContext(QStringLiteral("YAML"), {{change.role, change.after}}, {}).hasInvalidSource());
        if (std::holds_alternative<QelInputRepairState::Review>(state.value))
            QCOMPARE(*workspace.aiInput(), before);
    }

private:
    QTemporaryDir m_folder;
    LocalModelTesting::ModelSetup m_setup;
    std::unique_ptr<QelRepairModel> m_repair;
};

QTEST_GUILESS_MAIN(tst_QelInputRepairLocalModel)
#include "tst_qelinputrepairlocalmodel.moc"
