/*
 * Checks how a QelAIContext is built from a kind, a list of sources and metadata, and what is then
 * derived from it. Construction settles the kind, joins the texts into content, finds signals such
 * as an HTTP error status, and orders the candidate actions by them. Later tests take such a
 * context, or one filled by hand, through rankedActions and promptPayload. Expected action lists
 * come from QelAIActionCatalog itself, so most of these tests check order and origin rather than
 * the catalog's entries.
 */
#include "Engines/AI/QelAIActionCatalog.h"
#include "Engines/AI/QelAIContext.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace DesktopWorkspace;
using Role = QelAISource::Role;

namespace {

// Gives the text the plain input role and passes no metadata, so the kind and the signals can come
// from nothing but the two arguments.
QelAIContext contextOf(const QString &kind, const QString &text)
{
    return QelAIContext(kind, {{Role::input, text}}, {});
}

// Reduces actions to their ids, so a comparison checks which actions there are and in what order,
// and ignores their other fields.
QStringList ids(const QList<QelAIAction> &actions)
{
    QStringList list;
    for (const QelAIAction &action : actions)
        list.append(action.id);
    return list;
}

// Builds an action whose fields follow from its id: "b" gets "B" as the second field and "task of
// b" as the task, the text promptPayload is later expected to write out.
QelAIAction action(const QString &id)
{
    return {id, id.toUpper(), u"reason"_qs, u"task of "_qs + id};
}

} // namespace

class TestQelAIContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no text there is nothing to detect, so the given kind stands and candidates and
    // toolActions are both the plain catalog list. A missing source also doesn't count as an
    // invalid one.
    void withoutSources()
    {
        const QelAIContext context(u"JSON"_qs, {}, {});
        QCOMPARE(context.kind, u"JSON"_qs);
        QVERIFY(context.content.isEmpty());
        QVERIFY(context.signals.isEmpty());
        QCOMPARE(context.candidates, QelAIActionCatalog::actions(u"JSON", {}));
        QCOMPARE(context.toolActions, context.candidates);
        QVERIFY(!context.hasInvalidSource());
        QVERIFY(!context.truncated);
    }

    void content()
    {
        // A single input text becomes the content as it is; two sides get a label from their role
        // and a blank line between them.
        QCOMPARE(contextOf(u"Text"_qs, u"hello"_qs).content, u"hello"_qs);
        const QelAIContext diff(u"Diff"_qs, {{Role::before, u"{\"a\":1}"_qs}, {Role::after, u"two"_qs}}, {});
        QCOMPARE(diff.content, u"Before:\n{\"a\":1}\n\nAfter:\ntwo"_qs);
        // The first side reads as JSON, yet the comparison stays a comparison.
        QCOMPARE(diff.sources.front().kind, u"JSON"_qs);
        QCOMPARE(diff.kind, u"Diff"_qs);
        QCOMPARE(ids(diff.candidates), ids(QelAIActionCatalog::actions(u"Diff", {})));
    }

    void detectedKindLeadsTheCandidates()
    {
        // The text changes the kind from "Text Tools" to "JSON", but toolActions keeps to the tool
        // that was opened. The candidates join both lists, those of the detected kind first.
        const QelAIContext context = contextOf(u"Text Tools"_qs, u"{\"a\": 1}"_qs);
        QCOMPARE(context.kind, u"JSON"_qs);
        QCOMPARE(ids(context.toolActions), ids(QelAIActionCatalog::actions(u"Text Tools", {})));
        QCOMPARE(ids(context.candidates),
                 ids(QelAIActionCatalog::actions(u"JSON", {})) + ids(QelAIActionCatalog::actions(u"Text Tools", {})));
    }

    // The expected lists are compared in order, so a row with two signals also fixes which comes
    // first.
    void signals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("oauth then status") << u"JSON"_qs << u"{\"error\": \"invalid_grant\", \"status\": 401}"_qs
                                           << QStringList{u"OAuth error: invalid_grant"_qs, u"HTTP error status: 401"_qs};
        QTest::addRow("unknown error code") << u"JSON"_qs << u"{\"error\": \"nope\"}"_qs << QStringList{};
        // A "status" key that is present ends the search even when its value is a string, so the
        // valid 500 under "statusCode" isn't reported.
        QTest::addRow("string status hides statusCode") << u"JSON"_qs << u"{\"status\": \"404\", \"statusCode\": 500}"_qs
                                                        << QStringList{};
        QTest::addRow("statusCode alone") << u"JSON"_qs << u"{\"statusCode\": 503}"_qs
                                          << QStringList{u"HTTP error status: 503"_qs};
        // 399 and 600 lie just outside the range of HTTP error codes, 400 to 599, and 404.5 is
        // refused because a status must be a whole number.
        QTest::addRow("399") << u"JSON"_qs << u"{\"status\": 399}"_qs << QStringList{};
        QTest::addRow("600") << u"JSON"_qs << u"{\"status\": 600}"_qs << QStringList{};
        QTest::addRow("fractional") << u"JSON"_qs << u"{\"status\": 404.5}"_qs << QStringList{};
        // Two nulls are too few and three are enough, counted through nested arrays and objects.
        QTest::addRow("two nulls") << u"JSON"_qs << u"{\"a\": null, \"b\": [null]}"_qs << QStringList{};
        QTest::addRow("three nested nulls") << u"JSON"_qs << u"{\"a\": null, \"b\": [null, {\"c\": null}]}"_qs
                                            << QStringList{u"Many null fields"_qs};
        // Four nulls would pass the count, but a document whose root is an array gives no signal.
        QTest::addRow("array of nulls") << u"JSON"_qs << u"[null, null, null, null]"_qs << QStringList{};
        QTest::addRow("timed out in capitals") << u"Logs"_qs << u"request TIMED OUT"_qs
                                               << QStringList{u"Timeout text present"_qs};
        QTest::addRow("fatal and timeout") << u"Logs"_qs << u"FATAL: timeout"_qs
                                           << QStringList{u"Error-level entries present"_qs, u"Timeout text present"_qs};
        QTest::addRow("string exp") << u"JWT"_qs << u"{\"claims\": {\"exp\": \"1\"}}"_qs << QStringList{};
        // The expiry is found under "claims", under "payload" or at the top level. 1 is one second
        // into 1970 and so past; 99999999999 lies thousands of years ahead. A string value, as in
        // the row above, isn't read as an expiry.
        QTest::addRow("payload exp") << u"JWT"_qs << u"{\"payload\": {\"exp\": 1}}"_qs
                                     << QStringList{u"JWT expiry claim present"_qs,
                                                    u"JWT expiry is in the past (signature not verified)"_qs};
        QTest::addRow("top-level exp") << u"JWT"_qs << u"{\"exp\": 99999999999}"_qs
                                       << QStringList{u"JWT expiry claim present"_qs,
                                                      u"JWT expiry is in the future (signature not verified)"_qs};
    }
    void signals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(contextOf(kind, text).signals, expected);
    }

    void signalsDriveTheCandidates()
    {
        // The OAuth error and the three nulls each add a signal, and the matching actions move to
        // the front of the candidates. toolActions is compared whole to show that signals leave it
        // alone.
        const QelAIContext context = contextOf(u"JSON"_qs, u"{\"error\": \"access_denied\", \"a\": null, \"b\": null, \"c\": null}"_qs);
        QCOMPARE(ids(context.candidates).first(4),
                 (QStringList{u"explain_oauth_error"_qs, u"suggest_auth_debugging"_qs, u"extract_error_details"_qs,
                              u"review_null_fields"_qs}));
        QCOMPARE(context.toolActions, QelAIActionCatalog::actions(u"JSON", {}));
    }

    void expiryAtThisSecondIsPast()
    {
        // Offset 0 is the edge case: a token expiring in the current second already counts as
        // past. The clock can move on before the context is built, which only makes exp older, so
        // the test doesn't depend on timing.
        for (const qint64 offset : {qint64(-1), qint64(0)}) {
            const qint64 exp = QDateTime::currentSecsSinceEpoch() + offset;
            const QelAIContext context = contextOf(u"JWT"_qs, u"{\"claims\": {\"exp\": %1}}"_qs.arg(exp));
            QCOMPARE(context.signals, (QStringList{u"JWT expiry claim present"_qs,
                                                   u"JWT expiry is in the past (signature not verified)"_qs}));
        }
    }

    void signalsSampleOnlyTheFirstShare()
    {
        // The error sits past 3,000 characters of the first of two texts.
        const QString logs = QString(3000, u'x') + u" error timeout"_qs + QString(7000 - 14, u'y');
        // Two texts get 3,000 characters each, so the first one's sample is all "x". The second
        // text is "error" in full and still gives no signal.
        const QelAIContext two(u"Logs"_qs, {{Role::input, logs}, {Role::input, u"error"_qs}}, {});
        QVERIFY(two.signals.isEmpty());
        QVERIFY(two.truncated);
        // The status stands at the very start, but the text is over 7,000 characters long and
        // loses its closing quote and brace when cut, so it no longer parses as JSON and yields no
        // status.
        const QString json = u"{\"status\": 500, \"pad\": \""_qs + QString(7000, u'p') + u"\"}"_qs;
        QVERIFY(contextOf(u"JSON"_qs, json).signals.isEmpty());
    }

    // The ranking decides the order, unknown ids and repeats drop out, and at most three actions
    // remain. In the first row b, x, b, a gives b, a; the list isn't filled up with c. If no
    // ranked id is known, the first three candidates are used.
    void rankedActions_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QStringList>("ranking");
        QTest::addColumn<QStringList>("expected");
        const QStringList abc{u"a"_qs, u"b"_qs, u"c"_qs};
        QTest::addRow("repeats and strangers") << abc << QStringList{u"b"_qs, u"x"_qs, u"b"_qs, u"a"_qs}
                                               << QStringList{u"b"_qs, u"a"_qs};
        QTest::addRow("none known") << abc << QStringList{u"x"_qs, u"y"_qs} << abc;
        QTest::addRow("empty ranking") << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs} << QStringList{} << abc;
        QTest::addRow("five known") << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs}
                                    << QStringList{u"e"_qs, u"d"_qs, u"c"_qs, u"b"_qs, u"a"_qs}
                                    << QStringList{u"e"_qs, u"d"_qs, u"c"_qs};
        QTest::addRow("no candidates") << QStringList{} << QStringList{u"a"_qs} << QStringList{};
    }
    void rankedActions()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QStringList, ranking);
        QFETCH(QStringList, expected);
        QelAIContext context;
        for (const QString &id : candidates)
            context.candidates.append(action(id));
        QCOMPARE(ids(context.rankedActions(ranking)), expected);
    }

    void promptPayload()
    {
        QelAIContext context;
        context.kind = u"JSON"_qs;
        // 1,499 letters plus an "e" with a combining accent make 1,500 characters but 1,501 UTF-16
        // units. A cut by units would part the accent from its letter; "tail" is what has to go.
        context.content = QString(1499, u'a') + u"e\u0301"_qs + u"tail"_qs;
        context.signals = {u"Many null fields"_qs};
        context.candidates = {action(u"b_action"_qs), action(u"a_action"_qs)};
        const QString payload = context.promptPayload();
        // The raw text is checked because QJsonObject sorts its keys, so a parsed object can't
        // show the order they were written in. b_action before a_action also shows that candidates
        // keep their order and aren't sorted by id.
        QVERIFY(payload.startsWith(u"{\"available_actions\":[{\"id\":\"b_action\",\"task\":\"task of b_action\"}"));
        const QJsonObject object = QJsonDocument::fromJson(payload.toUtf8()).object();
        QCOMPARE(object.keys(), (QStringList{u"available_actions"_qs, u"content_type"_qs, u"excerpt"_qs, u"facts"_qs}));
        QVERIFY(payload.indexOf(u"\"content_type\"") < payload.indexOf(u"\"excerpt\""));
        QCOMPARE(object.value(u"content_type"_qs).toString(), u"JSON"_qs);
        // 1,500 characters: the accented letter is one, kept whole.
        QCOMPARE(object.value(u"excerpt"_qs).toString(), QString(1499, u'a') + u"e\u0301"_qs);
        QCOMPARE(object.value(u"facts"_qs).toArray(), QJsonArray{u"Many null fields"_qs});
        QVERIFY(!payload.contains(u'\n'));

        const QelAIContext empty;
        // All four keys are written even when there is nothing to put in them, so a reader of the
        // payload needn't handle absent ones.
        QCOMPARE(empty.promptPayload(), u"{\"available_actions\":[],\"content_type\":\"\",\"excerpt\":\"\",\"facts\":[]}"_qs);
    }

    void invalidSource()
    {
        QVERIFY(contextOf(u"JSON"_qs, u"{oops"_qs).hasInvalidSource());
        QVERIFY(!contextOf(u"JSON"_qs, u"{}"_qs).hasInvalidSource());
        QVERIFY(!contextOf(u"JSON"_qs, QString()).hasInvalidSource()); // empty, not invalid
    }

    void fromAnInput()
    {
        const QelAIInput input{u"Regex"_qs, {{Role::pattern, u"a+"_qs}, {Role::sample, u"aaa"_qs}}, {{u"flags"_qs, u"g"_qs}}};
        const QelAIContext context(input);
        // Building from a QelAIInput must equal building from its three parts, so the other tests
        // hold for both constructors.
        QCOMPARE(context, QelAIContext(input.kind, input.sources, input.metadata));
        QCOMPARE(context.content, u"Pattern:\na+\n\nSample:\naaa"_qs);
        QCOMPARE(context.metadata, input.metadata);
        QCOMPARE(context.sources.size(), 2);
        QVERIFY(!context.privacy.redacted);
    }
};

QTEST_GUILESS_MAIN(TestQelAIContext)
#include "tst_QelAIContext.moc"
