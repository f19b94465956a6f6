/*
 * Drives a formatter model through its setters and checks the state it derives from them. Results
 * arrive later through the event loop, so the tests wait with the QTRY macros where a result must
 * be there, and compare directly where an effect must be immediate. A new text parses again, an
 * option change formats the kept parse again, and pure page state such as the selected path starts
 * no work. Each test builds its own model, so none depends on another.
 */
#include "DesktopWorkspace/Tools/Formatter/QelJSONModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace DesktopWorkspace;

class tst_QelJSONModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot once per row of the slot with the same name plus `_data`.
    void startingTarget_data();
    void startingTarget();
    void effectiveView_data();
    void effectiveView();
    void textChangeClearsAndParsesAgain();
    void optionChangeKeepsTheResult();
    void xpathOnlyForXML();
    void toggleSort();
    void selectTreeRow();
    void savedExtensionFollowsTheTarget();
};

void tst_QelJSONModel::startingTarget_data()
{
    // The enums travel as int and are cast back in the test, so the table needs no metatype for
    // them.
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addRow("json") << int(QelDataFormat::json) << int(QelFormatterTarget::json);
    // The YAML Formatter formats YAML; JSON is one of its conversions.
    QTest::addRow("yaml") << int(QelDataFormat::yaml) << int(QelFormatterTarget::yaml);
    QTest::addRow("xml") << int(QelDataFormat::xml) << int(QelFormatterTarget::xml);
    QTest::addRow("toml") << int(QelDataFormat::toml) << int(QelFormatterTarget::toml);
}

void tst_QelJSONModel::startingTarget()
{
    QFETCH(int, source);
    QFETCH(int, target);
    QelJSONModel model{QelDataFormat::Value(source)};
    QCOMPARE(int(model.target()), target);
    QVERIFY(model.work().needsSubmission()); // nothing derived yet
}

void tst_QelJSONModel::effectiveView_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("effective");
    // The requested view is a wish that the target can refuse, and 0 is the fallback: the table
    // (2) holds for CSV but not for TOML, the tree (1) holds for XML but not for CSV or Go.
    QTest::addRow("table on toml") << 2 << int(QelFormatterTarget::toml) << 0;
    QTest::addRow("tree on csv") << 1 << int(QelFormatterTarget::csv) << 0;
    QTest::addRow("table on csv") << 2 << int(QelFormatterTarget::csv) << 2;
    QTest::addRow("tree on xml") << 1 << int(QelFormatterTarget::xml) << 1;
    QTest::addRow("tree on go") << 1 << int(QelFormatterTarget::go) << 0;
}

void tst_QelJSONModel::effectiveView()
{
    QFETCH(int, view);
    QFETCH(int, target);
    QFETCH(int, effective);
    QelJSONModel model{QelDataFormat::json};
    // The view is set while the target is still the starting one, so the fallback has to follow a
    // later change of target.
    model.setView(view);
    model.setTarget(QelFormatterTarget::Value(target));
    QCOMPARE(model.effectiveView(), effective);
    QCOMPARE(model.snapshot().view, effective);
}

void tst_QelJSONModel::textChangeClearsAndParsesAgain()
{
    QelJSONModel model{QelDataFormat::json};
    model.setText(u"[1]"_qs);
    QTRY_COMPARE(model.outputText(), u"[\n  1\n]"_qs);
    model.setText(u"[1]"_qs);
    // Setting an equal text counts as a change too: two calls give revision 2 and, below, two
    // parses.
    QCOMPARE(model.sourceRevision(), 2u);
    // No event has been processed since `setText`, so the clearing has to happen inside that call.
    QCOMPARE(model.outputText(), QString()); // cleared at once
    QTRY_COMPARE(model.outputText(), u"[\n  1\n]"_qs);
    QCOMPARE(model.parseCount(), 2);
}

void tst_QelJSONModel::optionChangeKeepsTheResult()
{
    QelJSONModel model{QelDataFormat::json};
    model.setText(u"{\"a\":1}"_qs);
    // `first` must hold a finished result, so the work has to end before it is read.
    QTRY_VERIFY(!model.work().isWorking());
    const QString first = model.outputText();
    model.setIndent(model.indent()); // the same value still derives
    QVERIFY(model.work().isWorking());
    QCOMPARE(model.outputText(), first);
    QTRY_VERIFY(!model.work().isWorking());
    // The repeated indent started work, yet the count stays at 1: the earlier formatting is
    // reused.
    QCOMPARE(model.formatCount(), 1);
    model.setMinify(true);
    QTRY_COMPARE(model.outputText(), u"{\"a\":1}"_qs);
    QCOMPARE(model.parseCount(), 1);

    // The spy starts while the work is idle, so it counts just what the two setters below cause.
    QSignalSpy spy(&model.work(), &QelLatestWorkBase::isWorkingChanged);
    model.setInputOpen(false);
    model.setSelectedPath(u"$.a"_qs);
    QCOMPARE(spy.count(), 0);
    QVERIFY(!model.work().isWorking());
}

void tst_QelJSONModel::xpathOnlyForXML()
{
    QelJSONModel json{QelDataFormat::json};
    json.setXpath(u"//a"_qs);
    // The model keeps XPath out of the snapshot unless it was built for XML.
    QCOMPARE(json.snapshot().xpath, QString());
    QelJSONModel xml{QelDataFormat::xml};
    xml.setXpath(u"//a"_qs);
    QCOMPARE(xml.snapshot().xpath, u"//a"_qs);
}

void tst_QelJSONModel::toggleSort()
{
    QelJSONModel model{QelDataFormat::json};
    // Repeated calls on one column cycle through flag true, flag false and no sort.
    model.toggleSort(u"a"_qs);
    QCOMPARE(model.tableSort(), (QelJSONModel::Sort{u"a"_qs, true}));
    model.toggleSort(u"a"_qs);
    QCOMPARE(model.tableSort(), (QelJSONModel::Sort{u"a"_qs, false}));
    model.toggleSort(u"a"_qs);
    QCOMPARE(model.tableSort(), std::nullopt);
    // Column a is sorted first, so b has to replace a running sort and start again at true.
    model.toggleSort(u"a"_qs);
    model.toggleSort(u"b"_qs);
    QCOMPARE(model.tableSort(), (QelJSONModel::Sort{u"b"_qs, true}));
}

void tst_QelJSONModel::selectTreeRow()
{
    QelJSONModel model{QelDataFormat::json};
    QelJSONModel::TreeRow leaf;
    leaf.path = u"$.a"_qs;
    model.selectTreeRow(leaf);
    QCOMPARE(model.selectedPath(), u"$.a"_qs);
    // A leaf just moves the selection; a branch, below, also toggles its path in the collapsed
    // set, which starts work.
    QVERIFY(!model.work().isWorking());
    QelJSONModel::TreeRow branch;
    branch.path = u"$.b"_qs;
    branch.isBranch = true;
    model.selectTreeRow(branch);
    QCOMPARE(model.collapsed(), QSet<QString>{u"$.b"_qs});
    QVERIFY(model.work().isWorking());
    model.selectTreeRow(branch);
    QVERIFY(model.collapsed().isEmpty());
}

void tst_QelJSONModel::savedExtensionFollowsTheTarget()
{
    QelJSONModel model{QelDataFormat::yaml};
    QCOMPARE(model.outputExtension(), u"yaml"_qs);
    // The source stays YAML here, so the extension can come from the target alone.
    model.setTarget(QelFormatterTarget::python);
    QCOMPARE(model.outputExtension(), u"py"_qs);
}

// The QTRY waits need an event loop but no window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_QelJSONModel)
#include "tst_QelJSONModel.moc"
