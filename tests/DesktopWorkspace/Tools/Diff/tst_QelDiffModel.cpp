/*
 * Writes pairs of texts and settings to a QelDiffModel without a window and checks the status,
 * change positions, scroll targets and unified output it derives from them. A write that matters
 * drops the published result and starts a comparison in the background, so most tests write, call
 * settle() and then read. Some checks sit before settle() on purpose, because they cover what the
 * model says while it is still working. The status cases are a table in status_data() that
 * status() runs row by row.
 */
#include "DesktopWorkspace/Tools/Diff/QelDiffModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// Waits for the runner to publish the newest comparison.
bool settle(QelDiffModel &model)
{
    // This relies on the model counting as working from the moment of the write; otherwise it
    // would return at once with the old result. The event loop runs during the wait, and after ten
    // seconds the answer is false.
    return QTest::qWaitFor([&] { return !model.work().isWorking(); }, 10'000);
}

QString threeChanges()
{
    return QStringLiteral("a\nx\nb\nx\nc\nx\nd");
}

} // namespace

class TestQelDiffModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshModel()
    {
        QelDiffModel model;
        QCOMPARE(model.status().text, QStringLiteral("Paste text on both sides"));
        QCOMPARE(model.status().tone, QelStatusTone::none);
        QCOMPARE(model.viewMode(), 0);
        QCOMPARE(model.changePositionText(), QStringLiteral("No changes"));
        // With nothing to compare, the unified text is its two header lines without a hunk.
        QCOMPARE(model.outputText(), QStringLiteral("--- a/original\n+++ b/original\n"));
    }

    // Text without a chosen side goes to the original, then to the modified side, and with both
    // filled it replaces the original. A pending side overrides this for one text and is then
    // cleared.
    void receiveTextFillsTheSides()
    {
        QelDiffModel model;
        model.receiveText(QStringLiteral("one"));
        QCOMPARE(model.original(), QStringLiteral("one"));
        model.receiveText(QStringLiteral("two"));
        QCOMPARE(model.modified(), QStringLiteral("two"));
        model.receiveText(QStringLiteral("three"));
        QCOMPARE(model.original(), QStringLiteral("three"));
        model.setPendingSide(1);
        model.receiveText(QStringLiteral("four"));
        QCOMPARE(model.modified(), QStringLiteral("four"));
        QVERIFY(!model.pendingSide());
        QCOMPARE(model.left(), model.original());
        QCOMPARE(model.right(), model.modified());
    }

    void writesThatRecompute()
    {
        QelDiffModel model;
        model.setOriginal(QStringLiteral("a"));
        model.setModified(QStringLiteral("b"));
        QVERIFY(settle(model));
        QVERIFY(model.result().isPublished());

        // An equal ignore-case write still drops the result and recomputes.
        model.setIgnoreCase(false);
        QVERIFY(!model.result().isPublished());
        QVERIFY(model.work().isWorking());
        QCOMPARE(model.status().text, QStringLiteral("Comparing…"));
        QVERIFY(settle(model));

        // The revision moves when a comparison starts, so it tells which writes recompute. The
        // next two leave it alone here, and the change to characters raises it by exactly one.
        const quint64 revision = model.work().revision();
        model.setGranularity(QelDiffGranularity::word);
        model.setIgnoreKeyOrder(false);
        QCOMPARE(model.work().revision(), revision);
        model.setGranularity(QelDiffGranularity::character);
        QCOMPARE(model.work().revision(), revision + 1);
        QVERIFY(settle(model));
    }

    // Mode 2 compares as data and keeps a data format already chosen, here CSV. Mode 1 sets the
    // unified layout and goes back to text, so the next switch to mode 2 has no format to keep and
    // falls to automatic.
    void viewModes()
    {
        QelDiffModel model;
        model.setCompareAs(QelDiffCompare::csv);
        model.setViewMode(2);
        QCOMPARE(model.compareAs(), QelDiffCompare::csv);
        model.setViewMode(1);
        QCOMPARE(model.layout(), 1);
        QCOMPARE(model.compareAs(), QelDiffCompare::text);
        model.setViewMode(2);
        QCOMPARE(model.compareAs(), QelDiffCompare::automatic);
        // The title stays general until a side has text to detect a format from; "a: 1" then makes
        // it YAML, without waiting for a comparison.
        QCOMPARE(model.compareTitle(), QStringLiteral("Data"));
        model.setOriginal(QStringLiteral("a: 1\n"));
        QCOMPARE(model.compareTitle(), QStringLiteral("YAML"));
    }

    void navigation()
    {
        QelDiffModel model;
        model.setOriginal(threeChanges());
        model.setModified(QStringLiteral("a\ny\nb\ny\nc\ny\nd"));
        QVERIFY(settle(model));
        QCOMPARE(model.changeRanges().size(), 3);
        QCOMPARE(model.changePositionText(), QStringLiteral("Change 1 of 3"));
        // The views follow this counter, not just the target, so a repeated jump to the same row
        // still counts. The three moves below add 3, and resetNavigation() adds nothing.
        const int request = model.scrollRequest();
        // Moving wraps round at both ends: a step back from the start lands on the last change,
        // index 2, and a step on from there returns to 0.
        model.moveChange(-1);
        QCOMPARE(model.change(), 2);
        QCOMPARE(model.changePositionText(), QStringLiteral("Change 3 of 3"));
        // Side by side, a changed line takes one row. Counted from zero, the rows are a, x, b, x,
        // c, x, d, so the third change is row 5.
        QCOMPARE(model.scrollTarget(), 5);
        model.moveChange(+1);
        QCOMPARE(model.change(), 0);
        QCOMPARE(model.scrollTarget(), 1);
        model.resetNavigation();
        QVERIFY(!model.change());
        model.moveChange(+1);
        QCOMPARE(model.change(), 0);
        QCOMPARE(model.scrollRequest(), request + 3);
        // Unified rows: each change is a removed and an added row.
        model.setLayout(1);
        model.setChange(2);
        // Unified, the rows before the third change are a, -x, +y, b, -x, +y and c, which puts its
        // removed line at row 7.
        QCOMPARE(model.scrollTarget(), 7);
    }

    void status_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("modified");
        // This is the raw value of the compare mode, 0 for text and 1 for JSON, which status()
        // turns back into the enum.
        QTest::addColumn<int>("compare");
        // An empty text marks the invalid JSON case, where status() checks the start of the
        // message and not the whole of it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QelStatusTone>("tone");
        QTest::addColumn<QStringList>("facts");
        QTest::addRow("identical lines") << "a\nb\nc" << "a\nb\nc" << 0 << "Identical" << QelStatusTone::ok
                                         << QStringList{"3 lines"};
        QTest::addRow("identical line") << "a" << "a" << 0 << "Identical" << QelStatusTone::ok << QStringList{"1 line"};
        // diff -u finds every line changed; the comparison reads the lines alike and says where
        // the copies differ.
        QTest::addRow("CRLF against LF") << "a\r\nb\r\n" << "a\nb\n" << 0 << "Identical" << QelStatusTone::ok
                                         << QStringList{"3 lines", "Line ends differ: CRLF and LF"};
        QTest::addRow("text changes") << "a\nb" << "a\nc\nd" << 0 << "Text" << QelStatusTone::info
                                      << QStringList{"1 changed", "+1 added", "\u22120 removed"};
        // The members are matched by key: a has a new value, b is gone and c is new.
        QTest::addRow("json changes") << "{\"a\":1,\"b\":2}" << "{\"a\":2,\"c\":3}" << 1
                                      << "Both valid JSON · key order ignored" << QelStatusTone::ok
                                      << QStringList{"1 changed", "+1 added", "\u22121 removed"};
        // Invalid input gives the error tone and no counts.
        QTest::addRow("json invalid") << "{\"a\":1}" << "not json" << 1 << "" << QelStatusTone::error << QStringList{};
        // Two nginx configs detected as YAML but not valid YAML are compared as text, as diff -u does
        // (2 changed, 1 added), and the status calls them text, with no verdict on YAML.
        QTest::addRow("detected format not valid")
            << "server {\n    listen 80;\n    root /var/www;\n}" << "server {\n    listen 8080;\n    root /srv/www;\n    index index.html;\n}"
            << int(QelDiffCompare::automatic) << "Text" << QelStatusTone::info
            << QStringList{"2 changed", "+1 added", "\u22120 removed"};
        // A Dockerfile indented by a tab on one side and spaces on the other.
        QTest::addRow("Dockerfile, tabs against spaces")
            << "FROM node:20\nRUN apt-get update && \\\n\tapt-get install -y git\nCMD [\"node\"]"
            << "FROM node:20\nRUN apt-get update && \\\n    apt-get install -y git\nCMD [\"node\"]"
            << int(QelDiffCompare::automatic) << "Text" << QelStatusTone::info
            << QStringList{"1 changed", "+0 added", "\u22120 removed"};
    }

    // A side that opens like JSON but breaks is reported with JSON's own message and its place,
    // not as the YAML flow collection the detection took it for.
    void brokenJSONSideNamesJSON()
    {
        QelDiffModel model;
        model.setCompareAs(QelDiffCompare::automatic);
        model.setOriginal(QStringLiteral("{\"a\": 1}"));
        model.setModified(QStringLiteral("{\"a\": 1,\n \"b\": }"));
        // The side's title asks before the comparison is in, and after it names JSON as the
        // message does.
        QVERIFY(model.detectedFormat(1));
        QVERIFY(settle(model));
        const std::optional<QString> error = model.result().structuredError;
        QVERIFY(error);
        // The second line is a blank, then "b" in quotes, a colon, a blank and the brace, so the
        // brace where a value should be is at column 7.
        QVERIFY2(error->startsWith(QStringLiteral("Changed isn’t valid JSON: ")) && error->contains(QStringLiteral("Line 2, column 7")),
                 qPrintable(*error));
        QVERIFY(model.detectedFormat(1) == QelDataFormat::json);
    }

    void status()
    {
        QFETCH(QString, original);
        QFETCH(QString, modified);
        QFETCH(int, compare);
        QFETCH(QString, text);
        QFETCH(QelStatusTone, tone);
        QFETCH(QStringList, facts);
        QelDiffModel model;
        // The optional is read without a check, so a row in status_data() must hold a valid raw
        // value.
        model.setCompareAs(*qelDiffCompareFromRaw(compare));
        model.setOriginal(original);
        model.setModified(modified);
        QVERIFY(settle(model));
        const QelDiffModel::Status status = model.status();
        if (text.isEmpty()) {
            QVERIFY2(status.text.startsWith(QStringLiteral("Changed isn’t valid JSON: ")), qPrintable(status.text));
            // The lines are still paired when the JSON cannot be read, so there is something to
            // show in the panes.
            QVERIFY(!model.result().pairs.isEmpty());
        } else {
            QCOMPARE(status.text, text);
        }
        QCOMPARE(status.tone, tone);
        QCOMPARE(status.facts, facts);
        // The automatic rows are those where the comparison falls back to text, and the title has
        // to agree with the status.
        if (compare == int(QelDiffCompare::automatic)) {
            QVERIFY(!model.comparesData());
            QCOMPARE(model.compareTitle(), QStringLiteral("Text"));
            // The first of these rows reports two changed lines and one added, yet the three lie
            // next to each other and make a single stop for navigation.
            QCOMPARE(model.changePositionText(), QStringLiteral("Change 1 of 1")); // one run of lines
        }
    }

    void structuredNavigation()
    {
        QelDiffModel model;
        model.setCompareAs(QelDiffCompare::json);
        model.setOriginal(QStringLiteral("{\n  \"a\": 1,\n  \"b\": 2\n}"));
        model.setModified(QStringLiteral("{\n  \"a\": 1,\n  \"b\": 3\n}"));
        QVERIFY(settle(model));
        QCOMPARE(model.structuredChanges().size(), 1);
        QCOMPARE(model.changePositionText(), QStringLiteral("Change 1 of 1"));
        model.moveChange(+1);
        // In a data comparison a move selects an entry of structuredChanges(), and the scroll
        // target is the row where that entry stands in the text.
        QCOMPARE(model.selection(), 0);
        QCOMPARE(model.scrollTarget(), 2); // pair of line 3
        model.setCompareAs(QelDiffCompare::yaml);
        // The selection is an index into the old list of changes, so a new format has to clear it
        // at once and not when the next result arrives.
        QVERIFY(!model.selection());
        QVERIFY(settle(model));
    }

    void swapLeavesTheNewestResult()
    {
        QelDiffModel model;
        model.setOriginal(QStringLiteral("A"));
        model.setModified(QStringLiteral("B"));
        // Both texts are copied first: once the original is overwritten with B, the A could no
        // longer be read from the model.
        const QString a = model.original();
        const QString b = model.modified();
        model.setOriginal(b);
        model.setModified(a);
        // Four writes came without a wait between them, and the result that stays must belong to
        // the last pair.
        QVERIFY(settle(model));
        QCOMPARE(model.result().sourceOriginal, QStringLiteral("B"));
        // A hunk of one line leaves out its count, hence "-1 +1". Neither text ends in a line
        // break, so both lines carry the marker.
        QCOMPARE(model.outputText(), QStringLiteral("--- a/original\n+++ b/original\n@@ -1 +1 @@\n-B\n"
                                                    "\\ No newline at end of file\n+A\n\\ No newline at end of file\n"));
    }

    // A pane edits a text that nobody else holds in place; a comparison still waiting out its
    // settle time must not keep a replaced long text alive.
    void replacedLongTextIsReleasedAtOnce()
    {
        QelDiffModel model;
        model.setOriginal(QString(30'000, u'a'));
        QString typed(30'000, u'b');
        // QString shares its buffer when copied, so the model and typed now hold the same one.
        model.setModified(typed);
        QTest::qWait(20); // the job has started and is waiting
        QVERIFY(model.work().isWorking());
        // Not detached means that someone else still holds the buffer; this makes the check after
        // the next write meaningful.
        QVERIFY(!typed.isDetached());
        model.setModified(typed + u'c');
        // There is no wait before this check, so setModified() itself has to let go of the old
        // text in the model and in the waiting job. A copy left in either would make the next edit
        // of typed copy the whole text.
        QVERIFY(typed.isDetached());
        QVERIFY(settle(model));
        // Both sides are a single line, so the count is one line each way whatever its length.
        QCOMPARE(model.result().added, 1);
        QCOMPARE(model.result().removed, 1);
    }
};

// The model needs an event loop but no window, so a QCoreApplication is enough and the test runs
// without a display.
QTEST_GUILESS_MAIN(TestQelDiffModel)
#include "tst_QelDiffModel.moc"
