#include "Engines/AI/QelAISuggestions.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

using namespace DesktopWorkspace;
using HostPlatform::CancellationToken;
using Source = QelAISuggestions::Source;

namespace {

// A clock the test moves by hand; sleepers wake when it passes their instant.
class ManualClock final : public QelAIDeadlineClock
{
public:
    qint64 nowMilliseconds() const override { return m_now; }
    std::function<void()> sleepUntil(qint64 deadline, std::function<void()> wake) override
    {
        const int key = ++m_next;
        m_sleepers.emplace(key, std::pair{deadline, std::move(wake)});
        return [this, key] { m_sleepers.erase(key); };
    }
    void advance(qint64 milliseconds)
    {
        m_now += milliseconds;
        for (auto it = m_sleepers.begin(); it != m_sleepers.end();) {
            if (it->second.first <= m_now) {
                auto wake = std::move(it->second.second);
                it = m_sleepers.erase(it);
                wake();
            } else {
                ++it;
            }
        }
    }
    void moveWithoutWaking(qint64 milliseconds) { m_now += milliseconds; }
    qsizetype sleeping() const { return qsizetype(m_sleepers.size()); }

private:
    qint64 m_now = 1'000'000;
    int m_next = 0;
    std::map<int, std::pair<qint64, std::function<void()>>> m_sleepers;
};

// A request the test answers when it likes; it records every call and its token.
template <typename T>
struct PendingRequest
{
    struct Call
    {
        std::shared_ptr<QPromise<QelAIRequestResult<T>>> promise;
        CancellationToken token;
    };
    QList<Call> calls;

    std::function<QFuture<QelAIRequestResult<T>>(const QelAIContext &, CancellationToken)> closure()
    {
        return [this](const QelAIContext &, CancellationToken token) {
            auto promise = std::make_shared<QPromise<QelAIRequestResult<T>>>();
            promise->start();
            calls.append({promise, token});
            return promise->future();
        };
    }
    void answer(qsizetype call, QelAIRequestResult<T> result)
    {
        calls[call].promise->addResult(std::move(result));
        calls[call].promise->finish();
        QCoreApplication::processEvents();
    }
};

QelAIAction action(const QString &id)
{
    return {id, id.toUpper(), QStringLiteral("because ") + id, QStringLiteral("do ") + id};
}

QelAIContext contextWith(const QStringList &ids)
{
    QelAIContext context;
    context.kind = QStringLiteral("JSON");
    for (const QString &id : ids)
        context.candidates.append(action(id));
    return context;
}

QList<QelAIAction> actions(const QStringList &ids)
{
    QList<QelAIAction> list;
    for (const QString &id : ids)
        list.append(action(id));
    return list;
}

QList<QelAIAction> written(int count)
{
    QList<QelAIAction> list;
    for (int i = 0; i < count; ++i)
        list.append({QStringLiteral("written_%1").arg(i), QStringLiteral("Q%1").arg(i),
                     QStringLiteral("Written for this input"), QStringLiteral("task %1").arg(i)});
    return list;
}

const HostPlatform::LocalModelError failure = HostPlatform::LocalModelError::generation(QStringLiteral("boom"));

} // namespace

Q_DECLARE_METATYPE(QList<QelAIAction>)

class TestQelAISuggestions : public QObject
{
    Q_OBJECT

    ManualClock m_clock;
    PendingRequest<QStringList> m_rank;
    PendingRequest<QList<QelAIAction>> m_generate;
    std::unique_ptr<QelAISuggestions> m_model;

    void makeModel(bool withRank = true, bool withGenerate = true)
    {
        m_model = std::make_unique<QelAISuggestions>(std::chrono::milliseconds(10'000),
                                                     withRank ? m_rank.closure() : QelAISuggestions::Rank(),
                                                     withGenerate ? m_generate.closure() : QelAISuggestions::Generate(),
                                                     m_clock);
    }
    void expectShown(const QList<QelAIAction> &shown, Source source, bool loading = false)
    {
        QCOMPARE(m_model->actions(), shown);
        QCOMPARE(m_model->source(), source);
        QCOMPARE(m_model->isLoading(), loading);
    }

private Q_SLOTS:
    void init()
    {
        m_rank.calls.clear();
        m_generate.calls.clear();
        makeModel();
    }
    void cleanup() { m_model.reset(); }

    void nothingToSuggestShowsNothing_data()
    {
        QTest::addColumn<std::optional<QelAIContext>>("context");
        QTest::addRow("no context") << std::optional<QelAIContext>();
        QTest::addRow("no candidates") << std::optional(contextWith({}));
    }
    void nothingToSuggestShowsNothing()
    {
        QFETCH(std::optional<QelAIContext>, context);
        m_model->refresh(context);
        expectShown({}, Source::none);
        QVERIFY(m_generate.calls.isEmpty() && m_rank.calls.isEmpty());
        QCOMPARE(m_clock.sleeping(), 0);
    }

    void withoutRequestsTheDefaultsShowAtOnce_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QStringList>("shown");
        QTest::addRow("five") << QStringList{"a", "b", "c", "d", "e"} << QStringList{"a", "b", "c"};
        QTest::addRow("two") << QStringList{"a", "b"} << QStringList{"a", "b"};
    }
    void withoutRequestsTheDefaultsShowAtOnce()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QStringList, shown);
        makeModel(false, false);
        QSignalSpy loading(m_model.get(), &QelAISuggestions::isLoadingChanged);
        m_model->refresh(contextWith(candidates));
        expectShown(actions(shown), Source::defaults);
        QCOMPARE(loading.count(), 0);
    }

    void writtenQuestionsBeforeTheDeadlineWinWithoutRanking()
    {
        m_model->refresh(contextWith({"a", "b", "c", "d"}));
        expectShown({}, Source::none, true);
        QCOMPARE(m_generate.calls.size(), 1);
        m_clock.advance(9'999);
        m_generate.answer(0, written(5));
        expectShown(written(5), Source::localModel);
        QVERIFY(m_rank.calls.isEmpty());
        QCOMPARE(m_clock.sleeping(), 0); // the deadline's wait ended with the result
    }

    void writtenQuestionsAreCutToFive()
    {
        m_model->refresh(contextWith({"a"}));
        m_generate.answer(0, written(7));
        expectShown(written(5), Source::localModel);
    }

    void rankingAfterNoWrittenQuestions_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QStringList>("ranking");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<Source>("source");
        const QStringList abcd{"a", "b", "c", "d"};
        QTest::addRow("known, unknown, repeated") << abcd << QStringList{"b", "z", "b"} << QStringList{"b", "a", "c"}
                                                  << Source::localModel;
        QTest::addRow("three ranked") << abcd << QStringList{"d", "c", "b"} << QStringList{"d", "c", "b"}
                                      << Source::localModel;
        QTest::addRow("a fourth candidate fills") << abcd << QStringList{"b", "c", "a"} << QStringList{"b", "c", "a"}
                                                  << Source::localModel;
        QTest::addRow("only unknown ids") << abcd << QStringList{"x", "y"} << QStringList{"a", "b", "c"}
                                          << Source::defaults;
        QTest::addRow("nothing ranked") << abcd << QStringList{} << QStringList{"a", "b", "c"} << Source::defaults;
    }
    void rankingAfterNoWrittenQuestions()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QStringList, ranking);
        QFETCH(QStringList, shown);
        QFETCH(Source, source);
        m_model->refresh(contextWith(candidates));
        m_generate.answer(0, QList<QelAIAction>());
        QCOMPARE(m_rank.calls.size(), 1);
        QVERIFY(m_model->isLoading());
        m_rank.answer(0, ranking);
        expectShown(actions(shown), source);
    }

    void withoutWritingTheRankingIsAskedAtOnce()
    {
        makeModel(true, false);
        m_model->refresh(contextWith({"a", "b", "c", "d"}));
        QCOMPARE(m_rank.calls.size(), 1);
        m_rank.answer(0, QStringList{"d"});
        expectShown(actions({"d", "a", "b"}), Source::localModel);
    }

    void failuresShowTheDefaults()
    {
        m_model->refresh(contextWith({"a", "b", "c", "d"}));
        m_generate.answer(0, std::unexpected(QelAIRequestError(QelAIUnavailable{})));
        expectShown(actions({"a", "b", "c"}), Source::defaults);
        QVERIFY(m_rank.calls.isEmpty()); // a failed written request is not followed by a ranking

        m_model->refresh(contextWith({"a", "b", "c", "d"}));
        m_generate.answer(1, QList<QelAIAction>());
        m_rank.answer(0, std::unexpected(QelAIRequestError(failure)));
        expectShown(actions({"a", "b", "c"}), Source::defaults);
    }

    void theDeadlineWinsOverALateAnswer()
    {
        m_model->refresh(contextWith({"a", "b", "c", "d"}));
        QSignalSpy changed(m_model.get(), &QelAISuggestions::actionsChanged);
        m_clock.advance(9'999);
        QVERIFY(m_model->isLoading());
        m_clock.advance(1);
        expectShown(actions({"a", "b", "c"}), Source::defaults);
        QVERIFY(m_generate.calls[0].token.isCancelled()); // the model's request is stopped with it
        m_generate.answer(0, written(5));
        expectShown(actions({"a", "b", "c"}), Source::defaults);
        QCOMPARE(changed.count(), 1);
    }

    void writtenQuestionsPastTheDeadlineGoOnToRankingAndTheDefaults()
    {
        // The machine wakes from a suspend past the deadline and the answer comes in before
        // the timer has had its turn: the late questions are not shown, nor a late ranking.
        m_model->refresh(contextWith({"a", "b", "c", "d"}));
        m_clock.moveWithoutWaking(10'000);
        m_generate.answer(0, written(5));
        QCOMPARE(m_rank.calls.size(), 1);
        m_rank.answer(0, QStringList{"d"});
        expectShown(actions({"a", "b", "c"}), Source::defaults);
    }

    void rankingThatArrivesAtTheDeadlineLoses()
    {
        // A model that never answers on time leaves the defaults, at exactly the deadline.
        m_model->refresh(contextWith({"a", "b", "c", "d"}));
        m_generate.answer(0, QList<QelAIAction>());
        m_clock.advance(10'000);
        expectShown(actions({"a", "b", "c"}), Source::defaults);
        QVERIFY(m_rank.calls[0].token.isCancelled());
        m_rank.answer(0, QStringList{"d"});
        expectShown(actions({"a", "b", "c"}), Source::defaults);
    }

    void resetWhileLoadingDropsTheAnswers()
    {
        m_model->refresh(contextWith({"a", "b"}));
        m_model->reset();
        expectShown({}, Source::none);
        QVERIFY(m_generate.calls[0].token.isCancelled());
        QCOMPARE(m_clock.sleeping(), 0);
        m_generate.answer(0, written(2));
        m_clock.advance(20'000);
        expectShown({}, Source::none);
    }

    void onlyTheSecondOfTwoRefreshesCanShow()
    {
        m_model->refresh(contextWith({"a", "b"}));
        m_model->refresh(contextWith({"c", "d"}));
        QCOMPARE(m_generate.calls.size(), 2);
        QVERIFY(m_generate.calls[0].token.isCancelled());
        QVERIFY(!m_generate.calls[1].token.isCancelled());
        QCOMPARE(m_clock.sleeping(), 1);
        m_generate.answer(0, written(3));
        expectShown({}, Source::none, true);
        m_generate.answer(1, written(1));
        expectShown(written(1), Source::localModel);
    }

    void observersHearOnlyOfChanges()
    {
        makeModel(false, false);
        QSignalSpy actionsSpy(m_model.get(), &QelAISuggestions::actionsChanged);
        QSignalSpy sourceSpy(m_model.get(), &QelAISuggestions::sourceChanged);
        m_model->refresh(contextWith({"a", "b"}));
        m_model->refresh(contextWith({"a", "b"}));
        // Each refresh passes through the empty state, then shows the same two again.
        QCOMPARE(actionsSpy.count(), 3);
        QCOMPARE(sourceSpy.count(), 3);
        m_model->reset();
        m_model->reset();
        QCOMPARE(actionsSpy.count(), 4);
    }

    void releasingTheModelLeavesItsRequestsHarmless()
    {
        m_model->refresh(contextWith({"a"}));
        m_model.reset();
        QCOMPARE(m_clock.sleeping(), 0);
        m_generate.answer(0, written(1)); // must find nobody and do nothing
        QVERIFY(!m_generate.calls[0].token.isCancelled());
    }

    void theContinuousClockWakesAtItsDeadline()
    {
        QelAIDeadlineClock &clock = QelAIDeadlineClock::continuous();
        const qint64 deadline = clock.nowMilliseconds() + 30;
        bool woke = false;
        clock.sleepUntil(deadline, [&] { woke = true; });
        QTRY_VERIFY_WITH_TIMEOUT(woke, 5000);
        QVERIFY(clock.nowMilliseconds() >= deadline);

        bool stopped = false;
        const auto stop = clock.sleepUntil(clock.nowMilliseconds() + 20, [&] { stopped = true; });
        stop();
        QTest::qWait(60);
        QVERIFY(!stopped);
    }
};

QTEST_GUILESS_MAIN(TestQelAISuggestions)
#include "tst_QelAISuggestions.moc"
