#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

class tst_QelSchemaInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inspect_data();
    void inspect();
};

void tst_QelSchemaInspector::inspect_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("secondary");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("isError");

    QTest::newRow("one finding") << uR"({"a": 1})"_s << uR"({"required": ["b"]})"_s << u"1 validation errors"_s
                                 << u"1 validation errors\n$: Missing required property \u201cb\u201d."_s << true;
    QTest::newRow("only warnings") << u"\"x\""_s << uR"({"format": "email"})"_s
                                   << u"No core errors \u00b7 review unsupported constraints"_s
                                   << u"No core errors \u00b7 review unsupported constraints\nformat is treated as an annotation, not an assertion."_s
                                   << false;
    QTest::newRow("valid") << u"1"_s << uR"({"type": "number"})"_s << u"Valid against supplied schema"_s
                           << u"Valid against supplied schema"_s << false;
    QTest::newRow("blank schema") << u"1"_s << u"  \n"_s << u"Invalid input"_s << u"Paste a JSON Schema in the second input."_s << true;
    QTest::newRow("items array") << u"[1]"_s << uR"({"items": [{}]})"_s << u"Invalid input"_s
                                 << u"A schema must be an object or boolean."_s << true;
}

void tst_QelSchemaInspector::inspect()
{
    QFETCH(QString, text);
    QFETCH(QString, secondary);
    QFETCH(QString, status);
    QFETCH(QString, output);
    QFETCH(bool, isError);
    QelWorkbenchDraft draft;
    draft.text = text;
    draft.secondary = secondary;
    const QelWorkbenchOutput result = QelWorkbenchModel::inspect(ToolKind::jsonSchema, draft);
    QCOMPARE(result.status, status);
    QCOMPARE(result.text, output);
    QCOMPARE(result.isError, isError);
    if (!result.rows.isEmpty())
        QCOMPARE(result.columns, (QStringList{u"Instance path"_s, u"Error"_s}));
}

QTEST_GUILESS_MAIN(tst_QelSchemaInspector)
#include "tst_QelSchemaInspector.moc"
