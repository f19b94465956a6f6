#include "DesktopWorkspace/Tools/Convert/QelConvertOutputText.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QTest>
#include <QTimeZone>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

// Every row of the convert tools' output text for the workspace's Copy and Save Output.
class tst_QelConvertOutputText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void rows()
    {
        QelUtilityModel utility;
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1774771200, QTimeZone::utc());

        // Not handled here: the workspace falls back to the page description.
        QVERIFY(!convertToolOutputText(ToolKind::url, utility, now));
        QVERIFY(!convertToolOutputText(ToolKind::sql, utility, now));
        QVERIFY(!convertToolOutputText(ToolKind::json, utility, now));

        // Date and time: cron mode is not handled; a stored format of 7 reads as Auto.
        utility.setInput(ToolKind::dateTime, u"0"_s);
        utility.textConvert()->setDateFormat(7);
        QVERIFY(convertToolOutputText(ToolKind::dateTime, utility, now)->contains(u"ISO 8601: 1970-01-01T00:00:00Z"_s));
        utility.setTimeMode(1);
        QVERIFY(!convertToolOutputText(ToolKind::dateTime, utility, now));
        utility.setTimeMode(0);
        utility.textConvert()->setDateDifference(true);
        utility.textConvert()->setDiffStart(u"0"_s);
        utility.textConvert()->setDiffEnd(u"3600"_s);
        QVERIFY(convertToolOutputText(ToolKind::dateTime, utility, now)->contains(u"ISO duration: PT1H"_s));

        // An unreadable colour is an empty answer, not a fallback.
        utility.setInput(ToolKind::color, u"nonsense"_s);
        QCOMPARE(*convertToolOutputText(ToolKind::color, utility, now), QString());
        utility.setInput(ToolKind::color, u"#0A7AFF"_s);
        QVERIFY(convertToolOutputText(ToolKind::color, utility, now)->startsWith(u"HEX: #0A7AFF\nRGB:"_s));

        utility.setInput(ToolKind::environment, u"PORT=8080"_s);
        utility.setEnvFormat(2);
        QCOMPARE(*convertToolOutputText(ToolKind::environment, utility, now), u"export PORT='8080'"_s);

        utility.setUnitValue(u"many"_s);
        QCOMPARE(*convertToolOutputText(ToolKind::units, utility, now), QString());

        // A target code that names nothing converts to YAML; a source of 0 detects.
        utility.setInput(ToolKind::convert, u"{\"a\": 1}"_s);
        utility.setConvertFromStored(0);
        utility.setConvertTo(999);
        QCOMPARE(*convertToolOutputText(ToolKind::convert, utility, now), u"a: 1"_s);

        utility.setInput(ToolKind::text, u"b\na"_s);
        utility.textConvert()->setTextSteps({QelTextStep::sort});
        QCOMPARE(*convertToolOutputText(ToolKind::text, utility, now), u"a\nb"_s);
        // The workspace's own output text asks here first.
        QCOMPARE(utility.outputText(ToolKind::text, now), u"a\nb"_s);
    }

    void markupPages()
    {
        QelUtilityModel utility;
        QelWorkbenchModel workbench;
        workbench.setText(u"# Title\n<script>x</script>"_s, ToolKind::markdown);
        QCOMPARE(*markupToolOutputText(ToolKind::markdown, workbench, utility),
                 u"<h1>Title</h1>\n<p>&lt;script&gt;x&lt;/script&gt;</p>"_s);
        workbench.setText(u"<div><p>Hi"_s, ToolKind::html);
        QCOMPARE(*markupToolOutputText(ToolKind::html, workbench, utility), u"<div>\n  <p>Hi</p>\n</div>"_s);
        workbench.setField(ToolKind::html, &QelWorkbenchDraft::mode, qint64(1));
        QCOMPARE(*markupToolOutputText(ToolKind::html, workbench, utility), u"<div><p>Hi</p></div>"_s);
        QVERIFY(!markupToolOutputText(ToolKind::json, workbench, utility));
    }
};

QTEST_GUILESS_MAIN(tst_QelConvertOutputText)
#include "tst_QelConvertOutputText.moc"
