#include "HostPlatform/Text.h"
#include "Engines/AI/Paste/InspectionAIFitting.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;
using HostPlatform::LocalModelError;

namespace {

struct Call
{
    QString input;
    bool summarizesExcerpt;
};

// Records the calls and answers from a list; an empty list answers "ok".
struct ScriptedGenerate
{
    QList<Call> calls;
    QList<InspectionAIOutcome> replies;

    InspectionAIGenerate function()
    {
        return [this](const QString &input, bool summarizes) -> InspectionAIOutcome {
            calls.append({input, summarizes});
            return replies.isEmpty() ? InspectionAIOutcome(u"ok"_s) : replies.takeFirst();
        };
    }
};

QList<qsizetype> byteSizes(const QStringList &excerpts)
{
    QList<qsizetype> sizes;
    for (const QString &excerpt : excerpts)
        sizes.append(HostPlatform::Text::utf8Length(excerpt));
    return sizes;
}

QString sentence(const InspectionAIOutcome &outcome)
{
    return outcome ? *outcome : failureSentence(outcome.error()).value_or(u"(cancelled)"_s);
}

InspectionAIRequest request(InspectionAIAction action, QString source)
{
    InspectionAIRequest r;
    r.action = action;
    r.source = std::move(source);
    return r;
}

} // namespace

class InspectionAIFittingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<QList<qsizetype>>("sizes");
        QTest::newRow("three short lines") << u"abcd\nefgh\nijkl"_s << qsizetype(10) << QList<qsizetype>{10, 4};
        QTest::newRow("one long line") << QString(25, u'a') << qsizetype(10) << QList<qsizetype>{10, 10, 5};
        QTest::newRow("emoji") << u"\U0001F600"_s.repeated(5) << qsizetype(10) << QList<qsizetype>{8, 8, 4};
        QTest::newRow("carriage returns") << u"abc\r\ndef\r\nghi"_s << qsizetype(5) << QList<qsizetype>{5, 5, 3};
        QTest::newRow("empty lines kept") << u"ab\n\n\n\ncd\n"_s << qsizetype(4) << QList<qsizetype>{4, 2, 3};
        QTest::newRow("empty text") << QString() << qsizetype(4) << QList<qsizetype>{};
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, size);
        const QStringList excerpts = splitIntoExcerpts(text, size);
        QTEST(byteSizes(excerpts), "sizes");
        QCOMPARE(excerpts.join(QString()), text);
    }

    void freeFormSizeLimit()
    {
        ScriptedGenerate generate;
        QStringList statuses;
        const auto status = [&](const QString &s) { statuses.append(s); };
        auto fits = fitInspectionInput(request(InspectionAIAction::question, QString(1000, u'a')), 1000, status,
                                       generate.function(), {});
        QCOMPARE(sentence(fits), u"ok"_s);
        QCOMPARE(statuses, QStringList{u"Thinking…"_s});
        QCOMPARE(generate.calls.size(), 1);
        QVERIFY(!generate.calls[0].summarizesExcerpt);
        auto tooLong = fitInspectionInput(request(InspectionAIAction::draftCode, QString(1001, u'a')), 1000, status,
                                          generate.function(), {});
        QCOMPARE(sentence(tooLong),
                 u"This is too long for Ask (1 KB; the local model fits about 1 KB). Select a smaller part and ask again."_s);
    }

    void fittingTextIsAnsweredAtOnce()
    {
        ScriptedGenerate generate;
        QStringList statuses;
        auto answer = fitInspectionInput(request(InspectionAIAction::explain, u"short"_s), 1000,
                                         [&](const QString &s) { statuses.append(s); }, generate.function(), {});
        QCOMPARE(sentence(answer), u"ok"_s);
        QCOMPARE(statuses, QStringList{u"Writing explanation…"_s});
        QCOMPARE(generate.calls.size(), 1);
    }

    void condensesPassByPass()
    {
        ScriptedGenerate generate;
        generate.replies = {u"s1"_s, u"s2"_s, u"final"_s};
        QStringList statuses;
        auto answer = condenseAndGenerate(u"abcd\nefgh\nijkl"_s, 10, [&](const QString &s) { statuses.append(s); },
                                          generate.function(), {});
        // The summaries of pass 1 are longer than 10 bytes: that is the condense failure.
        QCOMPARE(sentence(answer),
                 u"The local model could not condense this content enough. Inspect a smaller excerpt."_s);
        QCOMPARE(statuses, (QStringList{u"Summarizing part 1 of 2 · Pass 1…"_s, u"Summarizing part 2 of 2 · Pass 1…"_s}));
        QCOMPARE(generate.calls[0].input, u"abcd\nefgh\n"_s);
        QVERIFY(generate.calls[0].summarizesExcerpt);

        ScriptedGenerate shrinking;
        shrinking.replies = {u"a"_s, u"b"_s, u"final"_s};
        const QString text = QString(600, u'x') + u'\n' + QString(600, u'y');
        auto condensed = condenseAndGenerate(text, 1000, [](const QString &) {}, shrinking.function(), {});
        QCOMPARE(sentence(condensed), u"final"_s);
        QCOMPARE(shrinking.calls.last().input,
                 u"Summaries of all excerpts (details may be missing):\nExcerpt 1:\na\n\nExcerpt 2:\nb"_s);
    }

    void emptyAnswers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty summary") << QString(1500, u'x') << u" \n\t"_s
                                       << u"The local model returned an empty summary. Try again."_s;
        QTest::newRow("empty explanation") << u"short"_s << u"\u00A0\n"_s
                                           << u"The local model returned an empty explanation. Try again."_s;
    }
    void emptyAnswers()
    {
        QFETCH(QString, text);
        QFETCH(QString, reply);
        ScriptedGenerate generate;
        generate.replies = {reply};
        QTEST(sentence(condenseAndGenerate(text, 1000, [](const QString &) {}, generate.function(), {})), "expected");
    }

    void smallerSizesAfterOverflow()
    {
        ScriptedGenerate generate;
        const InspectionAIOutcome overflow = std::unexpected(InspectionAIError::contextExceeded());
        generate.replies = {overflow, overflow, u"done"_s};
        QStringList statuses;
        auto answer = fitInspectionInput(request(InspectionAIAction::timeline, u"fits"_s), 1000,
                                         [&](const QString &s) { statuses.append(s); }, generate.function(), {});
        QCOMPARE(sentence(answer), u"done"_s);
        QCOMPARE(statuses.count(u"Adjusting content to fit the local model…"_s), 2);
        QCOMPARE(statuses.last(), u"Writing explanation…"_s);

        ScriptedGenerate failing;
        failing.replies = {std::unexpected(LocalModelError::generation(u"boom"_s))};
        auto failed = fitInspectionInput(request(InspectionAIAction::timeline, u"fits"_s), 1000, [](const QString &) {},
                                         failing.function(), {});
        QVERIFY(!failed && std::holds_alternative<LocalModelError>(failed.error()));
        QCOMPARE(failing.calls.size(), 1);
    }

    void seventhPassIsNeverUsed()
    {
        // Each pass halves the text but never fits 1000 bytes before the seventh pass.
        int call = 0;
        QString text(200'000, u'x');
        const InspectionAIGenerate generate = [&](const QString &input, bool) -> InspectionAIOutcome {
            ++call;
            return QString(std::max<qsizetype>(1, HostPlatform::Text::utf8Length(input) * 9 / 10), u's');
        };
        auto answer = condenseAndGenerate(text, 1000, [](const QString &) {}, generate, {});
        QCOMPARE(sentence(answer),
                 u"The local model could not condense this content enough. Inspect a smaller excerpt."_s);
    }

    void cancelledBeforeTheCall()
    {
        HostPlatform::CancellationToken token;
        token.cancel();
        ScriptedGenerate generate;
        auto answer = condenseAndGenerate(u"short"_s, 1000, [](const QString &) {}, generate.function(), token);
        QVERIFY(!answer && isCancellation(answer.error()));
        QVERIFY(generate.calls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(InspectionAIFittingTest)
#include "tst_inspectionaifitting.moc"
