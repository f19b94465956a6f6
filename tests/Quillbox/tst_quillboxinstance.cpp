/*
 * Checks how one copy of the application claims a local socket and how later copies hand their
 * files to it. The tests put a channel on the main thread and let other channels or raw sockets
 * contact it from worker threads, so the main thread has to keep its event loop turning until they
 * finish. Before and after a test function the socket path in m_path is cleared, which lets the
 * next claim start without a leftover. The message format and the reading of command line
 * arguments are tested directly, without a connection.
 */
#include "Quillbox/QuillboxInstanceChannel.h"
#include "Quillbox/QuillboxLifecycle.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Quillbox;
using Claim = QuillboxInstanceChannel::Claim;

Q_DECLARE_METATYPE(Claim)
Q_DECLARE_METATYPE(QuillboxInstanceChannel::Request::Kind)

namespace {

// A later copy: its own channel on a thread of its own, since handing over blocks
// while the running copy answers on the main thread.
QFuture<Claim> laterCopy(const QString &path, const QStringList &files, int timeoutMs = 3000)
{
    // The captures are copies because the task may start after the caller's arguments are gone.
    // The channel is built inside the task, so it belongs to the worker thread that blocks in
    // claim().
    return QtConcurrent::run([path, files, timeoutMs] {
        QuillboxInstanceChannel channel(path);
        return channel.claim(files, timeoutMs);
    });
}

// Writes raw bytes to the socket from another thread, as a peer that is not a copy.
QFuture<void> rawPeer(const QString &path, const QByteArray &bytes)
{
    return QtConcurrent::run([path, bytes] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(2000))
            return;
        socket.write(bytes);
        socket.waitForBytesWritten(2000);
        // Holding the connection open leaves it to the running copy to close it. Destroying the
        // socket straight after the write would end the connection from this side instead.
        socket.waitForDisconnected(2000);
    });
}

// What a copy killed with SIGKILL leaves: a socket file nobody listens on.
bool leaveDeadSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The comparison is >= and not > because the path needs one more byte for its terminating
    // zero, which the zeroed address already supplies after the copy.
    if (fd < 0 || size_t(native.size()) >= sizeof address.sun_path)
        return false;
    memcpy(address.sun_path, native.constData(), native.size());
    // bind() creates the file, and close() does not remove it. As listen() is never called, a
    // connection attempt finds the file but is refused.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

} // namespace

class TestQuillboxInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void laterCopiesHandTheirFilesToTheRunningOne();
    void leftoversOfAnEndedCopyDoNotBlock_data();
    void leftoversOfAnEndedCopyDoNotBlock();
    void malformedMessagesAreDropped();
    void aHolderThatNeverAnswersIsReported();
    void messagesRoundTrip_data();
    void messagesRoundTrip();
    void argumentsNameFiles_data();
    void argumentsNameFiles();

private:
    QString m_path;
};

void TestQuillboxInstance::init()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QVERIFY(!runtime.isEmpty());
    // The process id keeps parallel runs apart, and the function name keeps the tests apart:
    // process 4242 gets quillbox-test-4242-messagesRoundTrip. Data rows of one function share a
    // path, so they depend on the removal between them.
    m_path = QuillboxInstanceChannel::socketPath(u"quillbox-test-%1-%2"_qs.arg(getpid()).arg(QTest::currentTestFunction()));
    QVERIFY(m_path.startsWith(runtime));
    QLocalServer::removeServer(m_path);
}

void TestQuillboxInstance::cleanup()
{
    QLocalServer::removeServer(m_path);
}

void TestQuillboxInstance::laterCopiesHandTheirFilesToTheRunningOne()
{
    QuillboxInstanceChannel running(m_path);
    QCOMPARE(running.claim({}), Claim::primary);
    QVERIFY(running.isListening());
    QSignalSpy requests(&running, &QuillboxInstanceChannel::runningCopyRequested);

    QFuture<Claim> second = laterCopy(m_path, {u"/work/a.json"_qs, u"/work/b c.png"_qs});
    QFuture<Claim> third = laterCopy(m_path, {});
    // Waiting must process events, since the running channel answers on this thread. Calling
    // result() here at once would block that answer until the later copies time out.
    QVERIFY(QTest::qWaitFor([&] { return second.isFinished() && third.isFinished(); }, 10000));
    QCOMPARE(second.result(), Claim::handedOver);
    QCOMPARE(third.result(), Claim::handedOver);
    QVERIFY(QTest::qWaitFor([&] { return requests.size() == 2; }, 2000));
    // The two threads may arrive in either order, so the lists are searched, not compared by
    // position. The copy without files still has to produce a request, with an empty list.
    QList<QStringList> received{requests.at(0).at(0).toStringList(), requests.at(1).at(0).toStringList()};
    QVERIFY(received.contains(QStringList{u"/work/a.json"_qs, u"/work/b c.png"_qs}));
    QVERIFY(received.contains(QStringList{}));
}

void TestQuillboxInstance::leftoversOfAnEndedCopyDoNotBlock_data()
{
    QTest::addColumn<bool>("socketFile");
    QTest::addRow("dead socket") << true;
    QTest::addRow("plain file") << false;
}

void TestQuillboxInstance::leftoversOfAnEndedCopyDoNotBlock()
{
    QFETCH(bool, socketFile);
    if (socketFile) {
        QVERIFY(leaveDeadSocket(m_path));
    } else {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QuillboxInstanceChannel restarted(m_path);
    QCOMPARE(restarted.claim({}), Claim::primary);
    QSignalSpy requests(&restarted, &QuillboxInstanceChannel::runningCopyRequested);
    // Being primary is not enough: a later copy must also reach the new listener through the same
    // path, which shows that the leftover was really replaced.
    QFuture<Claim> later = laterCopy(m_path, {u"/x"_qs});
    QVERIFY(QTest::qWaitFor([&] { return later.isFinished(); }, 10000));
    QCOMPARE(later.result(), Claim::handedOver);
    QVERIFY(QTest::qWaitFor([&] { return requests.size() == 1; }, 2000));
}

void TestQuillboxInstance::malformedMessagesAreDropped()
{
    QuillboxInstanceChannel running(m_path);
    QCOMPARE(running.claim({}), Claim::primary);
    QSignalSpy requests(&running, &QuillboxInstanceChannel::runningCopyRequested);

    QByteArray oversized = QuillboxInstanceChannel::encode({});
    oversized[4] = '\x7F'; // a length of some two gigabytes
    QByteArray unterminated = QuillboxInstanceChannel::encode(QStringList{u"/a"_qs});
    unterminated.chop(1);
    // Bytes 4 to 7 hold the payload length, highest byte first. Lowering the last one by one
    // matches the byte chopped off, so the message is complete by its own count and only the
    // missing terminator can get it dropped. With the old length the channel would merely be short
    // of a byte.
    unterminated[7] = char(unterminated[7] - 1);
    const QList<QByteArray> peers{QByteArray("hello there, running copy"), oversized, unterminated};
    for (const QByteArray &bytes : peers) {
        QFuture<void> peer = rawPeer(m_path, bytes);
        QVERIFY(QTest::qWaitFor([&] { return peer.isFinished(); }, 5000));
    }
    // Gives events still queued after the last peer a chance to run, so that a late request would
    // be counted.
    QTest::qWait(50);
    QCOMPARE(requests.size(), 0);

    // A proper handover afterwards shows that dropping bad messages did not stop the listener.
    QFuture<Claim> later = laterCopy(m_path, {u"/still/works"_qs});
    QVERIFY(QTest::qWaitFor([&] { return later.isFinished(); }, 10000));
    QCOMPARE(later.result(), Claim::handedOver);
}

void TestQuillboxInstance::aHolderThatNeverAnswersIsReported()
{
    QLocalServer silent;
    QVERIFY(silent.listen(m_path));
    // The server accepts connections but nothing reads or replies, so the short limit of 300 ms
    // runs out. The result must differ from primary, because the socket still has a live owner.
    QFuture<Claim> later = laterCopy(m_path, {u"/x"_qs}, 300);
    QVERIFY(QTest::qWaitFor([&] { return later.isFinished(); }, 10000));
    QCOMPARE(later.result(), Claim::unanswered);
}

void TestQuillboxInstance::messagesRoundTrip_data()
{
    using Kind = QuillboxInstanceChannel::Request::Kind;
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("token");
    QTest::addRow("none") << QStringList() << Kind::open << QString();
    QTest::addRow("several") << QStringList{u"/a/b.json"_qs, u"/with space/ü.txt"_qs} << Kind::open << QString();
    QTest::addRow("quick paste") << QStringList() << Kind::quickPaste << u"launcher-42_TIME1"_qs;
    QTest::addRow("empty panel") << QStringList() << Kind::quickPasteEmpty << QString();
}

void TestQuillboxInstance::messagesRoundTrip()
{
    using Request = QuillboxInstanceChannel::Request;
    QFETCH(QStringList, files);
    QFETCH(Request::Kind, kind);
    QFETCH(QString, token);
    Request request(kind, token);
    request.files = files;
    const QByteArray message = QuillboxInstanceChannel::encode(request);
    // The first 8 bytes are the header, which decode() does not take; it expects the payload
    // alone.
    QCOMPARE(QuillboxInstanceChannel::decode(QByteArrayView(message).sliced(8)), std::optional<Request>(request));
    QVERIFY(!QuillboxInstanceChannel::decode("no terminator"));
    // The explicit length is needed because a view made from a literal ends at its first zero
    // byte. Here the second zero closes an empty entry, which is refused.
    QVERIFY(!QuillboxInstanceChannel::decode(QByteArrayView("a\0\0", 3)));
    // Two request words, or a word this copy does not know, make no request.
    QVERIFY(!QuillboxInstanceChannel::decode(QByteArrayView("quick-paste\0quick-paste-empty\0", 30)));
    QVERIFY(!QuillboxInstanceChannel::decode(QByteArrayView("open-everything\0", 16)));
}

void TestQuillboxInstance::argumentsNameFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files");
    QTest::addRow("relative and absolute") << QStringList{u"a.json"_qs, u"../b.txt"_qs, u"/etc/hosts"_qs}
                                           << QStringList{u"/home/me/a.json"_qs, u"/home/b.txt"_qs, u"/etc/hosts"_qs};
    QTest::addRow("options skipped") << QStringList{u"--verbose"_qs, u"-x"_qs, u"c.log"_qs}
                                     << QStringList{u"/home/me/c.log"_qs};
    // The double dash is no file itself, but it makes the following name count as one despite its
    // leading dash.
    QTest::addRow("after double dash") << QStringList{u"--"_qs, u"-dash.txt"_qs} << QStringList{u"/home/me/-dash.txt"_qs};
    QTest::addRow("file URL") << QStringList{u"file:///tmp/x%20y.png"_qs} << QStringList{u"/tmp/x y.png"_qs};
    // A URL that is not a local file is left out; it must not turn into a path below /home/me.
    QTest::addRow("other URL") << QStringList{u"https://example.com/a.json"_qs} << QStringList();
}

void TestQuillboxInstance::argumentsNameFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QCOMPARE(QuillboxLifecycle::filesFromArguments(arguments, u"/home/me"_qs), files);
}

QTEST_MAIN(TestQuillboxInstance)
#include "tst_quillboxinstance.moc"
