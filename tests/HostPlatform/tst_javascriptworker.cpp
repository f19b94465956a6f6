/*
 * Runs a worker client against a scripted fake whose mode argument decides whether it echoes,
 * hangs, exits or prints garbage. The tests send one-line JSON requests through call() and check
 * the answer or the kind of failure. Process ids in the answers and the client's start count show
 * when a process was kept and when it was replaced. The last table checks how the id is taken from
 * the beginning of an answer line.
 */
#include "HostPlatform/JavaScriptWorker.h"
#include "HostPlatform/JsonSerialization.h"

#include <QTest>
#include <QThread>

#include <future>

using namespace HostPlatform;
using namespace Qt::StringLiterals;

namespace {

JavaScriptWorkerSetup fake(const QString &mode)
{
    JavaScriptWorkerSetup setup;
    setup.script = QStringLiteral(QUILLBOX_TEST_DATA "/workers/fake-worker.mjs");
    setup.arguments = {mode};
    return setup;
}

// The writer escapes line feeds, so a request stays on one line whatever its text holds.
QByteArray ping(const QString &text)
{
    return *JsonSerialization::write(JsonValue(JsonValue::Object{{u"op"_s, u"ping"_s}, {u"text"_s, text}}));
}

// The answer line as JSON, or null for a failure.
JsonValue read(const std::expected<QByteArray, JavaScriptWorkerFailure> &answer)
{
    return answer ? JsonSerialization::read(QByteArrayView(*answer)).value_or(JsonValue()) : JsonValue();
}

} // namespace

class TestJavaScriptWorker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersCarryTheRequestBack();
    void failures_data();
    void failures();
    void nextRequestAfterAKillGetsAFreshProcess();
    void callersOnSeveralThreadsEachGetTheirOwnAnswer();
    void answerIds_data();
    void answerIds();
};

void TestJavaScriptWorker::answersCarryTheRequestBack()
{
    JavaScriptWorker worker(fake(u"echo"_s));
    // A line feed, U+2028, quotes and a surrogate pair are characters that could split or garble a
    // message sent as a line.
    const QString text = u"line one\nline two \u2028 \"quoted\" \U0001F600"_s;
    const auto answer = worker.call(ping(text), 5000);
    QVERIFY(answer.has_value());
    QCOMPARE(read(answer).value(u"echo").value(u"text").toString(), text);
    QCOMPARE(read(answer).value(u"echo").value(u"op").toString(), u"ping"_s);
    // The process lives on between requests.
    const auto again = worker.call(ping(u"two"_s), 5000);
    QVERIFY(again.has_value());
    // The same process id in both answers, together with a start count of 1, shows that no second
    // process was started.
    QCOMPARE(read(again).value(u"pid"), read(answer).value(u"pid"));
    QCOMPARE(worker.startCount(), 1);
}

void TestJavaScriptWorker::failures_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("failure");

    QTest::addRow("no node") << u"/nonexistent/node"_s << u"echo"_s << int(JavaScriptWorkerFailure::unavailable);
    QTest::addRow("hangs") << QString() << u"hang"_s << int(JavaScriptWorkerFailure::timedOut);
    QTest::addRow("exits") << QString() << u"exit"_s << int(JavaScriptWorkerFailure::ended);
    QTest::addRow("garbage") << QString() << u"garbage"_s << int(JavaScriptWorkerFailure::unreadable);
}

void TestJavaScriptWorker::failures()
{
    QFETCH(QString, program);
    QFETCH(QString, mode);
    QFETCH(int, failure);
    JavaScriptWorkerSetup setup = fake(mode);
    // An empty program column keeps the program that the setup comes with; just the "no node" row
    // replaces it.
    if (!program.isEmpty())
        setup.program = program;
    JavaScriptWorker worker(setup);
    // Only the hanging worker should run into the limit: on a busy machine starting node
    // alone can take longer than the hang's short one.
    const int limit = mode == u"hang" ? 300 : 10'000;
    const auto answer = worker.call(ping(u"x"_s), limit);
    QVERIFY(!answer.has_value());
    QCOMPARE(int(answer.error()), failure);
    // The client is still usable and answers the same way again.
    const auto again = worker.call(ping(u"y"_s), limit);
    QVERIFY(!again.has_value());
    QCOMPARE(int(again.error()), failure);
}

void TestJavaScriptWorker::nextRequestAfterAKillGetsAFreshProcess()
{
    JavaScriptWorker worker(fake(u"picky"_s));
    // In this mode the request text decides: "hang" gets no answer, other texts are echoed. The
    // start count of 2 below is the process that was stuck plus the one that answered "after".
    const auto stuck = worker.call(ping(u"hang"_s), 300);
    QVERIFY(!stuck.has_value());
    QCOMPARE(stuck.error(), JavaScriptWorkerFailure::timedOut);
    const auto after = worker.call(ping(u"after"_s), 5000);
    QVERIFY(after.has_value());
    QCOMPARE(worker.startCount(), 2);
    // A request waiting behind one that is killed goes to the fresh process, not lost with it.
    auto first = std::async(std::launch::async, [&worker] { return worker.call(ping(u"hang"_s), 300); });
    // The pause lets the hanging call reach the worker first, while its 300 ms limit is still
    // running. "behind" then has to wait, and its own 5000 ms leave room for the kill and a new
    // start.
    QThread::msleep(50);
    const auto behind = worker.call(ping(u"behind"_s), 5000);
    QCOMPARE(first.get().error(), JavaScriptWorkerFailure::timedOut);
    QVERIFY(behind.has_value());
    QCOMPARE(read(behind).value(u"echo").value(u"text").toString(), u"behind"_s);
    // "after" was answered by the process that then hung on the second "hang", so a different id
    // proves that "behind" went to the third process.
    QVERIFY(read(behind).value(u"pid") != read(after).value(u"pid"));
    QCOMPARE(worker.startCount(), 3);
}

void TestJavaScriptWorker::callersOnSeveralThreadsEachGetTheirOwnAnswer()
{
    JavaScriptWorker worker(fake(u"echo"_s));
    // Declared after the worker and so destroyed before it: the futures from std::async wait for
    // their threads, and no call can outlive the worker even when a check returns early.
    std::vector<std::future<std::expected<QByteArray, JavaScriptWorkerFailure>>> calls;
    for (int i = 0; i < 8; ++i)
        calls.push_back(std::async(std::launch::async, [&worker, i] { return worker.call(ping(QString::number(i)), 5000); }));
    for (int i = 0; i < 8; ++i) {
        // Answers may arrive in any order, but future i must hold the text i. Two answers handed
        // to the wrong callers would fail here.
        const auto answer = calls[i].get();
        QVERIFY(answer.has_value());
        QCOMPARE(read(answer).value(u"echo").value(u"text").toString(), QString::number(i));
    }
}

void TestJavaScriptWorker::answerIds_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qint64>("id");

    // An id counts only when the line begins with {"id": directly followed by digits and then a
    // comma or closing brace. So 42 is read from {"id":42,"m":[]}, while 42x, a missing terminator
    // or a space after the brace gives none. The last row has 22 digits, more than the 19 that a
    // qint64 can hold.
    QTest::addRow("with members") << QByteArray(R"({"id":42,"m":[]})") << qint64(42);
    QTest::addRow("alone") << QByteArray(R"({"id":7})") << qint64(7);
    QTest::addRow("id not first") << QByteArray(R"({"m":[],"id":42})") << qint64(-1);
    QTest::addRow("spaced") << QByteArray(R"({ "id":42})") << qint64(-1);
    QTest::addRow("no digits") << QByteArray(R"({"id":,"m":1})") << qint64(-1);
    QTest::addRow("digits run on") << QByteArray(R"({"id":42x})") << qint64(-1);
    QTest::addRow("cut short") << QByteArray(R"({"id":42)") << qint64(-1);
    QTest::addRow("garbage") << QByteArray("this is not JSON") << qint64(-1);
    QTest::addRow("too many digits") << QByteArray(R"({"id":1234567890123456789012,"m":1})") << qint64(-1);
}

void TestJavaScriptWorker::answerIds()
{
    QFETCH(QByteArray, line);
    QFETCH(qint64, id);
    // No id is mapped to -1, the value the table uses for lines that must be refused.
    QCOMPARE(JavaScriptWorker::answerId(line).value_or(-1), id);
}

QTEST_GUILESS_MAIN(TestJavaScriptWorker)
#include "tst_javascriptworker.moc"
