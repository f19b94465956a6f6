/*
 * Checks how a workbench view filters output rows, weighs its columns and refreshes through a
 * QelWorkbenchModel. The filter and weight tests run once per row of their _data table. The last
 * two give a model a counting inspector before the view is created, then change the draft and wait
 * on the event loop for the output.
 */
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchView.h"

#include <QTest>

#include <atomic>

using namespace DesktopWorkspace;

using Rows = QList<QStringList>;

class TestQelWorkbenchView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filter_data();
    void filter();
    void weights_data();
    void weights();
    void typingAFilterInspectsNothing();
    void burstOfEditsRefreshesOnce();
};

void TestQelWorkbenchView::filter_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("kept");
    const Rows rows{{"alpha", "beta"}, {"Gamma", "delta"}, {"alpha\tbe", "x"}};
    QTest::addRow("empty keeps all") << rows << "" << 3;
    QTest::addRow("any case") << rows << "GAMMA" << 1;
    // The cells of a row are searched as one text joined by a single space: "ha be" spans "alpha
    // beta". The third row holds a tab at that place, so only the next case finds it.
    QTest::addRow("across one space") << rows << "ha be" << 1;
    QTest::addRow("no other separator") << rows << "ha\tbe" << 1;
    Rows many;
    for (int i = 0; i < 5000; ++i)
        many.append({QString::number(i), QStringLiteral("row")});
    QTest::addRow("at most 2000") << many << "row" << 2000;
    // 499 occurs in 499, 1499, 2499, 3499 and 4499 and in 4990 to 4999, 15 rows in all. Thirteen
    // of them lie past the first 2000, so the filter must search before the limit cuts.
    QTest::addRow("narrowed") << many << "499" << 15;
}

void TestQelWorkbenchView::filter()
{
    QFETCH(Rows, rows);
    QFETCH(QString, search);
    QFETCH(int, kept);
    QCOMPARE(QelWorkbenchView::filteredRows(rows, QelWorkbenchView::searchTexts(rows), search).size(), kept);
}

void TestQelWorkbenchView::weights_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("inputShown");
    QTest::addColumn<QList<qreal>>("weights");
    QTest::addRow("csv") << int(ToolKind::csv) << true << QList<qreal>{0.8, 1.4};
    QTest::addRow("json query") << int(ToolKind::jsonQuery) << true << QList<qreal>{1.15, 1.0};
    QTest::addRow("other") << int(ToolKind::cidr) << true << QList<qreal>{1.0, 1.1};
    // With the input hidden a single column remains, so there is one weight and the kind no longer
    // matters.
    QTest::addRow("input hidden") << int(ToolKind::csv) << false << QList<qreal>{1.0};
}

void TestQelWorkbenchView::weights()
{
    QFETCH(int, kind);
    QFETCH(bool, inputShown);
    QFETCH(QList<qreal>, weights);
    QelWorkbenchModel model;
    QelWorkbenchView view(ToolKind::Value(kind), model);
    view.setInputShown(inputShown);
    QCOMPARE(view.columnWeights(), weights);
}

void TestQelWorkbenchView::typingAFilterInspectsNothing()
{
    QelWorkbenchModel model;
    std::atomic<int> calls = 0;
    model.setInspector([&](ToolKind, const QelWorkbenchDraft &) {
        ++calls;
        QelWorkbenchOutput output;
        output.columns = {QStringLiteral("Node")};
        output.rows = {{QStringLiteral("a")}, {QStringLiteral("b")}};
        return output;
    });
    model.setText(QStringLiteral("<r/>"), ToolKind::xml);
    QelWorkbenchView view(ToolKind::xml, model);
    QVERIFY(QTest::qWaitFor([&] { return view.shownRows().size() == 2; }, 5000));
    model.setField(ToolKind::xml, &QelWorkbenchDraft::search, QStringLiteral("b"));
    // Compared without waiting: the filter has to work on the rows already there. The extra
    // parentheses keep the macro from splitting the braces at commas.
    QCOMPARE(view.shownRows(), (Rows{{"b"}}));
    // Leaves time for a late second run, which the counter would show.
    QTest::qWait(250);
    QCOMPARE(calls.load(), 1);
}

void TestQelWorkbenchView::burstOfEditsRefreshesOnce()
{
    QelWorkbenchModel model;
    std::atomic<int> calls = 0;
    model.setInspector([&](ToolKind, const QelWorkbenchDraft &draft) {
        ++calls;
        QelWorkbenchOutput output;
        output.text = draft.text;
        return output;
    });
    QelWorkbenchView view(ToolKind::jsonQuery, model);
    // No events are processed between these edits, so one delayed refresh can cover all three. The
    // inspector echoes its draft, which proves that the run saw the last text.
    for (const QString &text : {QStringLiteral("{"), QStringLiteral("{}"), QStringLiteral("[]")})
        model.setText(text, ToolKind::jsonQuery);
    QVERIFY(QTest::qWaitFor([&] { return model.output(ToolKind::jsonQuery).text == u"[]"; }, 5000));
    QTest::qWait(150);
    QCOMPARE(calls.load(), 1);
}

QTEST_MAIN(TestQelWorkbenchView)
#include "tst_QelWorkbenchView.moc"
