/*
 * Checks that launching a handoff counts and signals on both calls even when the handoffs are
 * equal, while the presented state signals once, and that shared() hands out a single instance.
 */
#include "Engines/AI/Paste/InspectionAIWorkspace.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

class InspectionAIWorkspaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void equalLaunchesStillCount()
    {
        InspectionAIWorkspace workspace;
        QVERIFY(!workspace.isPresented());
        QVERIFY(!workspace.launch());
        QCOMPARE(workspace.revision(), 0);
        QSignalSpy launched(&workspace, &InspectionAIWorkspace::launchChanged);
        QSignalSpy presented(&workspace, &InspectionAIWorkspace::isPresentedChanged);
        const InspectionAIHandoff handoff{u"ERROR boom"_s, u"Logs"_s, {}, false, {}, false, {}, {}};
        // Two equal launches take revision from 0 to 2 and send launchChanged twice, but
        // isPresentedChanged comes once, since the first launch already turned presentation on.
        workspace.launch(handoff);
        workspace.launch(handoff);
        QCOMPARE(workspace.revision(), 2);
        QCOMPARE(workspace.launch(), std::optional(handoff));
        QCOMPARE(launched.size(), 2);
        QCOMPARE(presented.size(), 1);
        QVERIFY(workspace.isPresented());
    }

    void theSharedWorkspaceIsOne()
    {
        QCOMPARE(&InspectionAIWorkspace::shared(), &InspectionAIWorkspace::shared());
    }
};

QTEST_GUILESS_MAIN(InspectionAIWorkspaceTest)
#include "tst_inspectionaiworkspace.moc"
