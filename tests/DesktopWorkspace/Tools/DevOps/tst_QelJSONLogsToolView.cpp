#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelDataTable.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelStatus.h"
#include "DesktopWorkspace/Tools/DevOps/QelJSONLogsScreen.h"
#include "DesktopWorkspace/Tools/DevOps/QelJSONLogsToolView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelJSONLogsEngine;
using DesignSystem::CraftelColor;

Q_DECLARE_METATYPE(QelDevOpsStatus)

namespace {

constexpr ToolKind tool = ToolKind::jsonLogs;

QString logOf(int records, int errors, const QList<int> &skippedLines = {})
{
    QStringList lines;
    int written = 0;
    for (int line = 1; written < records; ++line) {
        if (skippedLines.contains(line)) {
            lines.append(QStringLiteral("not json %1").arg(line));
            continue;
        }
        lines.append(QStringLiteral(R"({"ts":"2024-05-01T12:00:%1Z","level":"%2","msg":"request %3","ms":%4})")
                         .arg(written % 60, 2, 10, QLatin1Char('0'))
                         .arg(written < errors ? QStringLiteral("error") : QStringLiteral("info"))
                         .arg(written)
                         .arg(written * 10));
        ++written;
    }
    return lines.join(u'\n');
}

void reset(QelDevOpsViewState &state)
{
    state.setLogQuery(QString());
    state.setLogHidden({});
    state.setLogSelected(std::nullopt);
}

QString paneValue(QWidget *inside)
{
    QelPaneState *pane = QelEnvironment::find<QelPaneStateKey>(inside);
    return pane && pane->value() ? *pane->value() : QString();
}

} // namespace

class TestQelJSONLogsToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { reset(QelDevOpsViewState::shared()); }
    void statuses_data();
    void statuses();
    void skippedSentences_data();
    void skippedSentences();
    void columnWidths_data();
    void columnWidths();
    void blankInput();
    void notJSONLines();
    void filterSelectHideAndCopy();
    void manyRecordsFilterOffTheMainThread();
};

void TestQelJSONLogsToolView::statuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QelDevOpsStatus>("status");

    QTest::newRow("not JSON Lines") << QStringLiteral("a\nb\nc") << QString()
                                    << QelDevOpsStatus{"Not JSON Lines", CraftelColor::danger, false, {"3 lines skipped"}, {}};
    QTest::newRow("invalid filter") << logOf(2, 0) << QStringLiteral("level =")
                                    << QelDevOpsStatus{"Invalid filter", CraftelColor::danger, false,
                                                       {"“level” needs a value after =."}, {}};
    QTest::newRow("filtered") << logOf(40, 3) << QStringLiteral("level = error")
                              << QelDevOpsStatus{"Showing 3 of 40", CraftelColor::tertiaryText, true, {"level"}, QelStatusTone::info};
    QTest::newRow("text search") << logOf(40, 3) << QStringLiteral("timeout")
                                 << QelDevOpsStatus{"Showing 0 of 40", CraftelColor::tertiaryText, true, {"text search"},
                                                    QelStatusTone::info};
    QTest::newRow("some skipped") << logOf(9, 0, {4}) << QString()
                                  << QelDevOpsStatus{"9 of 10 parsed", CraftelColor::tertiaryText, true, {"1 skipped"},
                                                     QelStatusTone::warning};
    QTest::newRow("all read") << logOf(1000, 0) << QString()
                              << QelDevOpsStatus{QLocale().toString(1000) + " lines", CraftelColor::success, true,
                                                 {"4 fields found", "JSON Lines"}, {}};
    QTest::newRow("one line") << logOf(1, 0) << QString()
                              << QelDevOpsStatus{"1 line", CraftelColor::success, true, {"4 fields found", "JSON Lines"}, {}};
}

void TestQelJSONLogsToolView::statuses()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(QelDevOpsStatus, status);
    const Parsed parsed = parse(text);
    const auto parsedQuery = parseQuery(query);
    const qsizetype shown =
        filteredPositions(parsed.records, parsedQuery ? *parsedQuery : std::nullopt).size();
    QCOMPARE(QelJSONLogsScreen::status(&parsed, parsedQuery, shown), status);
    QCOMPARE(QelJSONLogsScreen::status(nullptr, parsedQuery, 0).text, QString());
}

void TestQelJSONLogsToolView::skippedSentences_data()
{
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("one") << QList<int>{4} << QStringLiteral("1 line isn’t JSON and was skipped (line 4)");
    QTest::newRow("three") << QList<int>{2, 5, 9} << QStringLiteral("3 lines aren’t JSON and were skipped (lines 2, 5, 9)");
    QTest::newRow("five") << QList<int>{2, 5, 9, 11, 14}
                          << QStringLiteral("5 lines aren’t JSON and were skipped (lines 2, 5, 9, …)");
}

void TestQelJSONLogsToolView::skippedSentences()
{
    QFETCH(QList<int>, lines);
    QFETCH(QString, sentence);
    QList<Skipped> skipped;
    for (int line : lines)
        skipped.append({line, QStringLiteral("x")});
    QCOMPARE(QelJSONLogsScreen::skippedSentence(skipped), sentence);
}

void TestQelJSONLogsToolView::columnWidths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<qreal>("value");

    QTest::newRow("epoch ts") << QStringLiteral("{\"ts\":1714566896}") << "ts" << true << 110.0;
    QTest::newRow("level") << QStringLiteral("{\"severity\":\"info\"}") << "severity" << true << 70.0;
    QTest::newRow("message") << QStringLiteral("{\"msg\":\"x\"}") << "msg" << false << 3.0;
    QTest::newRow("short numeric") << QStringLiteral("{\"latency\":1}\n{\"latency\":2.5}") << "latency" << true << 70.0;
    QTest::newRow("long numeric") << QStringLiteral("{\"durationMilliseconds\":1}") << "durationMilliseconds" << true << 146.0;
    QTest::newRow("mixed") << QStringLiteral("{\"code\":1}\n{\"code\":\"E1\"}") << "code" << false << 1.0;
    QTest::newRow("absent early") << QStringLiteral("{\"a\":1}") << "b" << false << 1.0;
}

void TestQelJSONLogsToolView::columnWidths()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(bool, fixed);
    QFETCH(qreal, value);
    const QelGridRow::Column width = QelJSONLogsScreen::columnWidth(key, parse(text).records);
    QCOMPARE(width, fixed ? QelGridRow::Column::fixed(value) : QelGridRow::Column::fraction(value));
}

void TestQelJSONLogsToolView::blankInput()
{
    QelWorkbenchModel model;
    model.setText(QStringLiteral("  \n\t"), tool);
    QelJSONLogsToolView view(model, QelDevOpsViewState::shared());
    QTRY_VERIFY(!view.isWorking());
    QCOMPARE(view.content()->currentIndex(), 0);
    QCOMPARE(static_cast<QelEmptyState *>(view.content()->currentWidget())->titleLabel()->text(), QStringLiteral("Paste JSON logs"));
    QCOMPARE(view.status()->text(), QString());
    Q_EMIT view.columnsChip()->menu()->aboutToShow();
    QCOMPARE(view.columnsChip()->menu()->actions().size(), 1);
    QCOMPARE(view.columnsChip()->menu()->actions().first()->text(), QStringLiteral("No fields yet"));
}

void TestQelJSONLogsToolView::notJSONLines()
{
    QelWorkbenchModel model;
    model.setText(QStringLiteral("one\ntwo\nthree"), tool);
    QelJSONLogsToolView view(model, QelDevOpsViewState::shared());
    QTRY_VERIFY(!view.isWorking());
    auto *failure = qobject_cast<QelEmptyState *>(view.content()->currentWidget());
    QVERIFY(failure && failure->isError());
    QCOMPARE(failure->titleLabel()->text(), QStringLiteral("No JSON lines found"));
    QCOMPARE(view.status()->text(), QStringLiteral("Not JSON Lines"));
    QCOMPARE(view.status()->facts(), QStringList{"3 lines skipped"});
}

void TestQelJSONLogsToolView::filterSelectHideAndCopy()
{
    QelDevOpsViewState &state = QelDevOpsViewState::shared();
    QelWorkbenchModel model;
    model.setText(logOf(9, 2, {4}), tool);
    QelJSONLogsToolView view(model, state);
    view.resize(900, 600);
    QTRY_VERIFY(!view.isWorking());
    QCOMPARE(view.shownKeys(), (QStringList{"ts", "level", "msg", "ms"}));
    QCOMPARE(view.table()->rowCount(), 9);
    QCOMPARE(view.skippedSentence()->text(), QStringLiteral("1 line isn’t JSON and was skipped (line 4)"));
    QVERIFY(!view.skippedStrip()->isHidden());
    QCOMPARE(view.table()->cellAt(0, 0).text, QStringLiteral("12:00:00"));
    QCOMPARE(view.table()->cellAt(0, 1).text, QStringLiteral("ERROR"));
    QCOMPARE(view.table()->cellAt(0, 1).badge, std::optional(QelBadge::Kind::err));
    QVERIFY(view.table()->rowBackground(0).has_value());
    QCOMPARE(view.table()->cellAt(3, 1).badge, std::optional(QelBadge::Kind::info));

    state.setLogQuery(QStringLiteral("level = error"));
    QCOMPARE(view.filterField()->text(), QStringLiteral("level = error"));
    QCOMPARE(view.table()->rowCount(), 2);
    QCOMPARE(view.status()->text(), QStringLiteral("Showing 2 of 9"));
    QCOMPARE(paneValue(view.content()), logOf(2, 2));

    state.setLogQuery(QStringLiteral("level ="));
    QVERIFY(view.filterField()->isError());
    QCOMPARE(view.table()->rowCount(), 9);
    QCOMPARE(view.status()->text(), QStringLiteral("Invalid filter"));

    // Selecting line 2 shows the record; filtering it away hides the pane, and it comes back.
    state.setLogQuery(QString());
    state.setLogSelected(2);
    QVERIFY(!view.detail()->parentWidget()->isHidden());
    QVERIFY(view.detail()->text().contains(QStringLiteral("\"msg\": \"request 1\"")));
    state.setLogQuery(QStringLiteral("ms > 100"));
    QVERIFY(view.detail()->parentWidget()->isHidden());
    QCOMPARE(state.logSelected(), std::optional(2));
    state.setLogQuery(QString());
    QVERIFY(!view.detail()->parentWidget()->isHidden());

    Q_EMIT view.columnsChip()->menu()->aboutToShow();
    view.columnsChip()->menu()->actions().at(0)->trigger(); // the ts switch, off
    QCOMPARE(state.logHidden(), QSet<QString>{"ts"});
    state.setLogHidden({QStringLiteral("ts"), QStringLiteral("msg")});
    QCOMPARE(view.shownKeys(), (QStringList{"level", "ms"}));
    Q_EMIT view.columnsChip()->menu()->aboutToShow();
    const QList<QAction *> actions = view.columnsChip()->menu()->actions();
    QCOMPARE(actions.last()->text(), QStringLiteral("Show All Columns"));
    actions.last()->trigger();
    QCOMPARE(view.shownKeys().size(), 4);
}

void TestQelJSONLogsToolView::manyRecordsFilterOffTheMainThread()
{
    QelDevOpsViewState &state = QelDevOpsViewState::shared();
    QelWorkbenchModel model;
    const int records = int(QelJSONLogsToolView::backgroundFilterRecords) + 5'000;
    model.setText(logOf(records, 7), tool);
    QelJSONLogsToolView view(model, state);
    QTRY_VERIFY_WITH_TIMEOUT(!view.isWorking(), 20'000);
    QCOMPARE(view.table()->rowCount(), records);
    state.setLogQuery(QStringLiteral("level = error or ms < 30"));
    QTRY_VERIFY_WITH_TIMEOUT(!view.isWorking(), 20'000);
    QCOMPARE(view.table()->rowCount(), 7);
    QCOMPARE(view.status()->text(), QStringLiteral("Showing 7 of ") + QLocale().toString(records));
}

QTEST_MAIN(TestQelJSONLogsToolView)
#include "tst_QelJSONLogsToolView.moc"
