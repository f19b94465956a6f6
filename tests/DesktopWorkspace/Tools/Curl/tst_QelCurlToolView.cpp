#include "DesktopWorkspace/Kit/QelBarIcon.h"
#include "DesktopWorkspace/Kit/QelCardHeader.h"
#include "DesktopWorkspace/Kit/QelClipboard.h"
#include "DesktopWorkspace/Kit/QelEmptyState.h"
#include "DesktopWorkspace/Kit/QelEnvironment.h"
#include "DesktopWorkspace/Kit/QelStatus.h"
#include "DesktopWorkspace/Kit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlInspectionView.h"
#include "DesktopWorkspace/Tools/Curl/QelCurlToolView.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"

#include <QLabel>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;
using Tab = QelCurlModel::InspectionTab;
using Content = QelCurlInspectionView::Content;

class TestQelCurlToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editorTypingReachesTheModel()
    {
        QelCurlModel model;
        QelCurlToolView view(model);
        view.editor()->setText(u"curl https://example.com/a?x=1"_s);
        QCOMPARE(model.text(), u"curl https://example.com/a?x=1"_s);
        QCOMPARE(view.inspection()->shownContent(), Content::params);
    }
};

QTEST_MAIN(TestQelCurlToolView)
#include "tst_QelCurlToolView.moc"
