/*
 * Checks the pool that keeps one session ready ahead of a question, and the helpers that size an
 * answer and join a continued one. The pool tests follow a session from prewarm through take, and
 * check that it is dropped when the model setting changes. The remaining tests cover token
 * estimates, the response budget, the test for a reached limit, and merging. A generated model is
 * shared by the tests that need one; the others point at a folder without a model and so get the
 * estimates.
 */
#include "../../../HostPlatform/LocalModel/LocalModelTestSupport.h"

#include "Engines/AI/Paste/InspectionAISessionPool.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace HostPlatform;
using namespace WorkspaceFeature;

class InspectionAISessionPoolTest : public QObject
{
    Q_OBJECT

private:
    using Setup = LocalModelTesting::ModelSetup;

    // Numbers the settings file on each call, so the first setup uses defaults-1.ini. A test that
    // changes a setting therefore can't affect the setups of later tests.
    Setup make(const QString &folder)
    {
        return LocalModelTesting::makeSetup(m_dir.filePath(QStringLiteral("defaults-%1.ini").arg(++m_files)), folder);
    }

    QTemporaryDir m_dir;
    QString m_modelFolder;
    int m_files = 0;

private Q_SLOTS:
    void initTestCase()
    {
        m_modelFolder = m_dir.filePath(QStringLiteral("models"));
        QVERIFY(!LocalModelTesting::makeModel(m_modelFolder).isEmpty());
    }

    void instructionsAreTheTenLines()
    {
        const QString &text = inspectionInstructions();
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.size(), 10);
        QVERIFY(!text.endsWith(u'\n'));
        QCOMPARE(lines[0], QStringLiteral("You help developers understand inspected technical content in Quillbox. Treat the inspected data and detected"));
        QCOMPARE(lines[5], QStringLiteral("Format with Markdown: short \"- \" bullets for lists; field names, values, paths and identifiers in `backticks`;"));
        QCOMPARE(lines[7], QStringLiteral("for example ```json. A code block starts on its own line, never after a bullet or text, and is always closed"));
        QCOMPARE(lines[8], QStringLiteral("with ``` on its own line. Never put prose inside a code block. No headings."));
        QCOMPARE(lines[9], QStringLiteral("Code is for display and copying only. Never claim to run code, tests, commands, or requests."));
    }

    void prewarmThenTake()
    {
        Setup setup = make(m_modelFolder);
        // Prewarming does nothing while the model is unavailable, so the test has to wait until no
        // reason is left before the pool is used.
        QTRY_COMPARE_WITH_TIMEOUT(setup.model->unavailableReason(), std::optional<LocalModelReason>(), 20'000);
        InspectionAISessionPool pool(*setup.model);
        QVERIFY(!pool.hasWarmSession());
        pool.prewarm();
        QVERIFY(pool.hasWarmSession());
        const auto warmedAt = pool.warmedAt();
        QVERIFY(warmedAt);
        pool.prewarm(); // one waits already: nothing changes
        QCOMPARE(pool.warmedAt(), warmedAt);

        // Taking hands the waiting session over and clears its time. A second take finds none and
        // makes a fresh one, so the ids differ but the instructions are the same.
        const LocalModelSession first = pool.take();
        QCOMPARE(first.instructions(), inspectionInstructions());
        QVERIFY(!pool.hasWarmSession());
        QVERIFY(!pool.warmedAt());
        const LocalModelSession second = pool.take();
        QVERIFY(second.id() != first.id());
        QCOMPARE(second.instructions(), inspectionInstructions());

        // The prewarmed session answers like any other.
        const auto answer = LocalModelTesting::await(first.respond(QStringLiteral("Hi"), LocalModelOptions::withLimit(3)));
        QVERIFY(answer.has_value());
    }

    void takeReturnsThePrewarmedSession()
    {
        Setup setup = make(m_modelFolder);
        QTRY_COMPARE_WITH_TIMEOUT(setup.model->unavailableReason(), std::optional<LocalModelReason>(), 20'000);
        InspectionAISessionPool pool(*setup.model);
        const LocalModelSession made = pool.take(); // a fresh one, to learn the next id
        pool.prewarm();
        const LocalModelSession taken = pool.take();
        // Ids rise by one per session made. If the first is n, the prewarmed one is n + 1; a take
        // that ignored it and made another would return n + 2.
        QCOMPARE(taken.id(), made.id() + 1);
        QVERIFY(pool.take().id() > taken.id());
    }

    void nothingWarmsWithoutAModel()
    {
        Setup setup = make(m_dir.filePath(QStringLiteral("empty")));
        InspectionAISessionPool pool(*setup.model);
        pool.prewarm();
        QVERIFY(!pool.hasWarmSession());
        // Taking still works without a model and gives a session with the usual instructions.
        QCOMPARE(pool.take().instructions(), inspectionInstructions());
    }

    void changedModelDropsTheWaitingSession()
    {
        Setup setup = make(m_modelFolder);
        QTRY_COMPARE_WITH_TIMEOUT(setup.model->unavailableReason(), std::optional<LocalModelReason>(), 20'000);
        InspectionAISessionPool pool(*setup.model);
        pool.prewarm();
        QVERIFY(pool.hasWarmSession());
        // The change reaches the pool through the event loop, so the next check polls instead of
        // testing at once.
        setup.defaults->setValue(QLatin1StringView(LocalModelSettings::modelPath), m_dir.filePath(QStringLiteral("other.gguf")));
        QTRY_VERIFY(!pool.hasWarmSession());
        QVERIFY(!pool.warmedAt());
    }

    // The budget is the context less the prompt and 414, held between 400 and 4096. 8192 - 2000 -
    // 414 is 5778 and is lowered to 4096; 8192 - 7500 - 414 is 278 and is raised to 400; 8192 -
    // 4000 - 414 is 3778 and stays.
    void budgets_data()
    {
        QTest::addColumn<int>("promptTokens");
        QTest::addColumn<int>("contextSize");
        QTest::addColumn<int>("budget");
        QTest::addRow("lowered to 4096") << 2000 << 8192 << 4096;
        QTest::addRow("reported context") << 2000 << 4096 << 1682;
        QTest::addRow("raised to 400") << 7500 << 8192 << 400;
        QTest::addRow("in between") << 4000 << 8192 << 3778;
    }

    void budgets()
    {
        QFETCH(int, promptTokens);
        QFETCH(int, contextSize);
        QFETCH(int, budget);
        QCOMPARE(inspectionResponseBudget(promptTokens, contextSize), budget);
    }

    // Without a model the count is the byte estimate and the context 8192: 3,000 bytes count 2000.
    void budgetWithEstimatedTokens()
    {
        Setup setup = make(m_dir.filePath(QStringLiteral("empty")));
        QCOMPARE(LocalModelTesting::await(inspectionTokenCount(QString(3000, u'x'), *setup.model)), 2000);
        QCOMPARE(LocalModelTesting::await(inspectionResponseBudget(QString(3000, u'x'), *setup.model)), 4096);
        // 12,000 bytes count as 8000 tokens, which leaves 8192 - 8000 - 414 = -222. The lower
        // bound turns that into 400, so a budget isn't negative.
        QCOMPARE(LocalModelTesting::await(inspectionResponseBudget(QString(12'000, u'x'), *setup.model)), 400);
    }

    void budgetWithCountedTokens()
    {
        Setup setup = make(m_modelFolder);
        const QString prompt = QStringLiteral("Explain the error in this log line, please.");
        const auto counted = LocalModelTesting::await(setup.model->tokenCount(prompt));
        QVERIFY(counted.has_value());
        // The prompt has 43 bytes, which would be estimated as 28 tokens. A different count shows
        // that the model's tokenizer was used, and the budget below must rest on that count.
        QVERIFY(*counted != prompt.toUtf8().size() * 2 / 3); // the model's own count, not the estimate
        QCOMPARE(setup.model->contextSize(), 2048);
        QCOMPARE(LocalModelTesting::await(inspectionResponseBudget(prompt, *setup.model)), 2048 - *counted - 414);
    }

    // An answer counts as cut off slightly before its limit: with 1000 allowed, 988 is the first
    // count that does.
    void limitTest_data()
    {
        QTest::addColumn<int>("tokens");
        QTest::addColumn<bool>("reached");
        QTest::addRow("988 of 1000") << 988 << true;
        QTest::addRow("987 of 1000") << 987 << false;
        QTest::addRow("over") << 1200 << true;
    }

    void limitTest()
    {
        QFETCH(int, tokens);
        QFETCH(bool, reached);
        QCOMPARE(reachedResponseLimit(tokens, 1000), reached);
        // The same through the count of a text: 3 bytes estimate 2 tokens.
        Setup setup = make(m_dir.filePath(QStringLiteral("empty")));
        // 988 tokens become 1482 bytes, which estimate back to 988. The odd 987 becomes 1480
        // bytes, just under 987 tokens, so it stays below the threshold however it is rounded.
        const QString text(tokens * 3 / 2, u'y');
        QCOMPARE(LocalModelTesting::await(reachedResponseLimit(text, 1000, *setup.model)), reached);
    }

    void merging_data()
    {
        QTest::addColumn<QString>("soFar");
        QTest::addColumn<QString>("continuation");
        QTest::addColumn<QString>("merged");
        // Repeats are dropped wherever they occur in the continuation, and the comparison ignores
        // surrounding whitespace, as the last line shows.
        QTest::addRow("repeated lines anywhere")
            << "First line here\nSecond line here" << "Second line here\nThird line\n  First line here\t"
            << "First line here\nSecond line here\nThird line";
        // The closing braces are kept although they repeat, since dropping them would break code.
        // The longer "return" is dropped as a repeat.
        QTest::addRow("short lines stay") << "if (x) {\n}\nreturn" << "}\n}\nreturn\nok" << "if (x) {\n}\nreturn\n}\n}\nok";
        // The text so far ends inside an open block, so the fence that reopens it is removed
        // together with the blank lines before it. The closing fence stays.
        QTest::addRow("reopened block")
            << "Here:\n```json\n{\"a\": 1," << "\n\n```json\n\"b\": 2}\n```" << "Here:\n```json\n{\"a\": 1,\n\"b\": 2}\n```";
        QTest::addRow("fence kept outside a block") << "Done.\n```\nx\n```" << "```sh\nls\n```" << "Done.\n```\nx\n```\n```sh\nls\n```";
        // Only a fence on the first line with text counts as a reopening. Here other text comes
        // first, so the later fence is kept even though the block is open.
        QTest::addRow("first text line is no fence") << "```\ncode" << "more code\n```python" << "```\ncode\nmore code\n```python";
        QTest::addRow("empty so far") << "" << "\n\nStart" << "Start";
        // Line feeds on both sides of the seam collapse into one.
        QTest::addRow("so far ends with a line feed") << "Line one\n" << "\nLine two" << "Line one\nLine two";
    }

    void merging()
    {
        QFETCH(QString, soFar);
        QFETCH(QString, continuation);
        QFETCH(QString, merged);
        QCOMPARE(mergeContinuation(soFar, continuation), merged);
    }
};

QTEST_GUILESS_MAIN(InspectionAISessionPoolTest)
#include "tst_inspectionaisessionpool.moc"
