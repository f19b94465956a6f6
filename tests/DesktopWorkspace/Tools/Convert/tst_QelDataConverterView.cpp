/*
 * Drives a converter view through a utility model and checks what the view then displays: status,
 * facts, source and target chips, output body and editor. The tests store input in the model
 * before building the view, so the first result must come from construction alone; later steps go
 * through the view's choose calls or the model's setters. Large inputs are awaited by polling the
 * status until it leaves the working text. Model and view are locals, and the view is declared
 * second so that it is destroyed before the model it was built from.
 */
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/Convert/QelDataConverterView.h"
#include "DesktopWorkspace/Tools/Convert/QelTextConvertPage.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QLabel>
#include <QLocale>
#include <QTest>

using namespace DesktopWorkspace;
using namespace Qt::StringLiterals;

class tst_QelDataConverterView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected texts are in English, so the default locale is fixed before the first test and
    // the machine's own locale has no say.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void states_data();
    void states();
    void storedCodesThatNameNothing();
    void largeInputWorksInTheBackground();
    void longTextShowsItsBeginning();
    void routerBuildsTheConverter();
};

void tst_QelDataConverterView::states_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("facts");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("detail"); // the empty state's detail, or the start of it
    QTest::addRow("empty") << QString() << QString() << QStringList() << u"Auto"_s
                           << u"JSON, YAML, TOML, XML, CSV, TSV, query strings, JSON Lines and logfmt."_s;
    // One line break makes "2 lines". The empty detail tells states() that the output body must
    // not be an empty state.
    QTest::addRow("csv") << u"a,b\n1,2"_s << u"CSV \u2192 YAML"_s << QStringList{u"2 lines"_s} << u"Auto \u00b7 CSV"_s
                         << QString();
    QTest::addRow("yaml error") << u"a: [1, 2\nb: c"_s << u"Can\u2019t read YAML"_s << QStringList{u"Detected YAML"_s}
                                << u"Auto \u00b7 YAML"_s << u"Read as YAML. "_s;
}

void tst_QelDataConverterView::states()
{
    QFETCH(QString, input);
    QFETCH(QString, detail);
    QelUtilityModel utility;
    utility.setInput(ToolKind::convert, input);
    QelDataConverterView view(utility);
    QTEST(view.status()->text(), "status");
    QTEST(view.state().status().facts, "facts");
    QTEST(view.sourceChip()->title(), "chip");
    QCOMPARE(view.targetChip()->title(), u"YAML"_s);
    auto *empty = qobject_cast<QelEmptyState *>(view.outputBody());
    // Both sides must agree: a row with a detail needs an empty state, a row without one needs
    // some other body. A mismatch leaves the test here.
    QCOMPARE(empty != nullptr, !detail.isEmpty());
    if (empty)
        QVERIFY2(empty->detailLabel()->text().startsWith(detail), qPrintable(empty->detailLabel()->text()));
}

void tst_QelDataConverterView::storedCodesThatNameNothing()
{
    QelUtilityModel utility;
    utility.setInput(ToolKind::convert, u"{\"a\":1}"_s);
    // 42 matches no target, and the chip must then show YAML. The steps below pin the stored
    // numbers: TOML as source is 3, PHP array as target is 103 and automatic detection is 0.
    utility.setConvertTo(42);
    QelDataConverterView view(utility);
    QCOMPARE(view.targetChip()->title(), u"YAML"_s);
    QCOMPARE(view.sourceChip()->title(), u"Auto \u00b7 JSON"_s);
    view.chooseSource(ConverterFormat::toml);
    QCOMPARE(utility.convertFrom(), 3);
    QCOMPARE(view.sourceChip()->title(), u"TOML"_s);
    view.chooseTarget(ConverterFormat::phpArray);
    QCOMPARE(utility.convertTo(), 103);
    view.chooseAutoSource();
    QCOMPARE(utility.convertFrom(), 0);
    // Returning to automatic detection finds JSON again and keeps the chosen target. The status is
    // read without waiting, so input this small must convert at once.
    QCOMPARE(view.status()->text(), u"JSON \u2192 PHP array"_s);
}

void tst_QelDataConverterView::largeInputWorksInTheBackground()
{
    QelUtilityModel utility;
    QString csv = u"id,name\n"_s;
    for (int i = 0; csv.size() < 40000; ++i)
        csv += QString::number(i) + u",item\n"_s;
    utility.setInput(ToolKind::convert, csv);
    QelDataConverterView view(utility);
    QCOMPARE(view.status()->text(), u"Working\u2026"_s);
    // qWaitFor runs the event loop, which lets a background result arrive, and returns false if
    // its timeout passes first.
    QVERIFY(QTest::qWaitFor([&] { return view.status()->text() != u"Working\u2026"_s; }));
    QCOMPARE(view.status()->text(), u"CSV \u2192 YAML"_s);
}

void tst_QelDataConverterView::longTextShowsItsBeginning()
{
    QelUtilityModel utility;
    QString csv = u"id,name\n"_s;
    // The comparison includes equality, so the text ends up strictly longer than the threshold, by
    // at most one row of 11 characters.
    while (csv.size() <= QelLargeTextPreview::threshold)
        csv += u"12345,item\n"_s;
    utility.setInput(ToolKind::convert, csv);
    QelDataConverterView view(utility);
    // The editor holds a preview and not the stored text, so it must refuse edits.
    QVERIFY(view.editor()->textView()->isReadOnly());
    QCOMPARE(view.editor()->text(), QelLargeTextPreview::preview(csv));
    QVERIFY(view.editor()->lastHighlights().isEmpty());
    // The model keeps the whole text, and it is the whole text that converts.
    QCOMPARE(utility.input(ToolKind::convert), csv);
    QVERIFY(QTest::qWaitFor([&] { return view.status()->text() != u"Working\u2026"_s; }));
    QCOMPARE(view.status()->text(), u"CSV \u2192 YAML"_s);
    // Short input set while the view is open must make the editor writable again, with no wait in
    // between.
    utility.setInput(ToolKind::convert, u"a,b\n1,2"_s);
    QVERIFY(!view.editor()->textView()->isReadOnly());
}

void tst_QelDataConverterView::routerBuildsTheConverter()
{
    QelUtilityModel utility;
    QelWorkbenchModel workbench;
    // The caller owns the page. It is declared after both models, so it is deleted before them.
    std::unique_ptr<QWidget> page(QelTextConvertPage::make(ToolKind::convert, utility, workbench));
    QVERIFY(qobject_cast<QelDataConverterView *>(page.get()));
    std::unique_ptr<QWidget> other(QelTextConvertPage::make(ToolKind::json, utility, workbench));
    QVERIFY(other && other->children().isEmpty());
}

QTEST_MAIN(tst_QelDataConverterView)
#include "tst_QelDataConverterView.moc"
