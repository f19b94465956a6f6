// What the dev-ops screens show agrees with what a peer gives on the same input. The peers'
// answers are written in the tables: python3 reading a .env file line by line (partition at
// "=", str.isidentifier for the key) and yq counting the documents and kinds of a manifest set
// (yq -s 'map(select(. != null)) | length', yq '.kind').

#include "DesktopWorkspace/Kit/QelDataTable.h"
#include "DesktopWorkspace/Kit/QelStatus.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsViews.h"
#include "DesktopWorkspace/Tools/DevOps/QelEnvScreen.h"
#include "DesktopWorkspace/Tools/DevOps/QelEnvToolView.h"
#include "DesktopWorkspace/Tools/DevOps/QelKubernetesToolView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "DesktopWorkspace/Kit/QelBarIcon.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

const QString manifests = QStringLiteral(R"(apiVersion: apps/v1
kind: Deployment
metadata:
  name: web
spec:
  template:
    metadata:
      labels: {app: web}
    spec:
      containers:
        - name: app
          image: nginx:1.25
          readinessProbe: {}
          resources:
            limits: {memory: 64Mi}
---
apiVersion: v1
kind: Service
metadata:
  name: front
spec:
  selector: {app: web}
  ports:
    - port: 80
      targetPort: 8080
)");

// The set again and again, a "---" apart, until it is at least `size` long.
QString repeated(qsizetype size)
{
    QString text;
    while (text.size() < size)
        text += manifests + QStringLiteral("\n---\n");
    return text;
}

} // namespace

class TestQelDevOpsPeers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void envValidateCopiesWhatPythonFinds_data();
    void envValidateCopiesWhatPythonFinds();
    void kubernetesCountsWhatYqCounts_data();
    void kubernetesCountsWhatYqCounts();
};

void TestQelDevOpsPeers::envValidateCopiesWhatPythonFinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("lines"); // with a problem, as python3 finds them

    QTest::addRow("duplicate and bad key") << u"APP_ENV=staging\nAPP_ENV=production\nbad key=1\nPORT=8080\n"_qs
                                           << QList<int>{2, 3};
    QTest::addRow("clean") << u"APP_ENV=staging\nPORT=8080\n"_qs << QList<int>{};
}

// Validate mode's toolbar Copy takes the problems on show, one line each after the header.
void TestQelDevOpsPeers::envValidateCopiesWhatPythonFinds()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, lines);
    QelDevOpsViewState &state = QelDevOpsViewState::shared();
    state.setEnvMode(QelEnvScreen::validateMode);
    QelWorkbenchModel model;
    QelEnvToolView view(model, state);
    view.resize(1000, 700);
    view.show();
    model.setText(text, ToolKind::envDiff);
    auto *bar = view.toolbarRow()->findChild<QelDevOpsBarIcons *>();
    QVERIFY(bar);
    QCOMPARE(bar->copyButton()->isDimmed(), lines.isEmpty());
    QGuiApplication::clipboard()->setText(u"before"_qs);
    bar->copy();
    QList<int> copied;
    const QStringList rows = QGuiApplication::clipboard()->text().split(u'\n');
    for (const QString &row : rows.mid(1))
        copied.append(row.section(u'\t', 1, 1).toInt());
    QCOMPARE(copied, lines);
    if (!lines.isEmpty())
        QCOMPARE(model.shownOutput(ToolKind::envDiff), QGuiApplication::clipboard()->text());
    state.setEnvMode(QelEnvScreen::diffMode);
}

void TestQelDevOpsPeers::kubernetesCountsWhatYqCounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("deployments");

    QTest::addRow("one set") << manifests << 2 << 1;
    // Long enough to be checked while the screen shows it is busy.
    QTest::addRow("600,000 characters") << repeated(600'000) << 2892 << 1446;
}

void TestQelDevOpsPeers::kubernetesCountsWhatYqCounts()
{
    QFETCH(QString, text);
    QFETCH(int, documents);
    QFETCH(int, deployments);
    QelDevOpsViewState &state = QelDevOpsViewState::shared();
    state.setKubeView(0);
    QelWorkbenchModel model;
    model.setText(u"kind: Pod\n"_qs, ToolKind::kubernetes);
    QelKubernetesToolView view(model, state);
    QTRY_VERIFY(!view.isWorking());
    model.setText(text, ToolKind::kubernetes);
    QTRY_VERIFY_WITH_TIMEOUT(!view.isWorking(), 30'000);
    QVERIFY(view.resourcesTable());
    QCOMPARE(view.resourcesTable()->rowCount(), documents);
    int shownDeployments = 0;
    for (int row = 0; row < view.resourcesTable()->rowCount(); ++row)
        shownDeployments += view.resourcesTable()->cellAt(row, 0).text == u"DEPLOYMENT";
    QCOMPARE(shownDeployments, deployments);
    QCOMPARE(view.status()->facts(), QStringList{QLocale().toString(documents) + (documents == 1 ? u" document"_qs : u" documents"_qs)});
}

QTEST_MAIN(TestQelDevOpsPeers)
#include "tst_QelDevOpsPeers.moc"
