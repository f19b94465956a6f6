/*
 * Runs the AI fix through the local model provider against a test server and checks both the
 * session's state and the server's log. A test calls serve first, which starts the server and
 * stores its address in the user defaults, then builds a ServerFixture, loads text as if read from
 * an image, and starts the fix. Answers arrive through the event loop, so results are looked at
 * only after a wait. The stored address is shared state and is removed after each test.
 */
#include "OCRSessionFixture.h"

#include "HostPlatform/LocalModel/LocalModel.h"
#include "HostPlatform/UserDefaults.h"

#include "../../../HostPlatform/LocalModel/LocalModelTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace WorkspaceFeature;
using namespace Qt::StringLiterals;

namespace {

const QString manifest = u"server:\n  host: example.org\n  port: 8443\n  tls: true\n  workers: 4\n"_s;

// A card's session over the user's local model, set to the test server.
struct ServerFixture : OCRSessionFixture
{
    // A second session beside the inherited one. It shares the fake clipboard, recogniser and
    // timers but takes the local provider in place of the fake one, so tests here must drive local
    // and not session.
    PasteSession local{QString(), {&clipboard, &recognizer, &PasteAIFixing::local(), &timers}};

    // The session holds `text` as read from an image.
    bool read(const QString &text)
    {
        local.recognizeImage(OCRImageSource::data("image"));
        OCRRecognition reading;
        reading.text = text;
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        reading.image = image;
        // The call just made is the last in the list, which is why recognizeImage must come first.
        recognizer.answer(int(recognizer.calls.size()) - 1, reading);
        return QTest::qWaitFor([&] { return local.isOCRResult() && local.input() == text; }, 5000);
    }
};

// A file that can't be opened reads as empty, so a test can poll before the server has written
// anything. Each call reads the file afresh and sees new lines.
QString logOf(const QString &file)
{
    QFile log(file);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// The scripted answer of a structured request: the fix's answer type, filled in.
QString answerFile(const QTemporaryDir &dir, const QString &fixedText)
{
    // The name is fixed, so a second answer in the same directory would overwrite the first. The
    // file is closed on return, before the path reaches the server.
    const QString path = dir.filePath(u"answer.json"_s);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(QJsonObject{{u"fixedText"_s, fixedText}, {u"changes"_s, QJsonArray()}}).toJson(QJsonDocument::Compact));
    return path;
}

} // namespace

// The AI fix of text read from an image, end to end over the loopback test server: what the
// check does not pass waits for review, Cancel and closing the card end the request at the
// server, and each failure says what the server did.
class TestPasteAIFixLocalServer : public QObject
{
    Q_OBJECT

private:
    // Starts the server and points the user's model at it; empty when node is missing.
    QString serve(LocalModelTesting::TestServer &server, const QString &mode, const QStringList &extra = {})
    {
        // The counter gives each server its own log, server-1.log and then server-2.log, so a test
        // never matches lines left by an earlier one.
        const QString log = m_dir.filePath(u"server-%1.log"_s.arg(++m_logs));
        if (!server.start(mode, {}, QStringList{u"--log"_s, log} + extra))
            return {};
        // Written to the standard user defaults, so the address outlives this call and the server;
        // cleanup() takes it out again.
        HostPlatform::UserDefaults::standard().setValue(QString::fromLatin1(HostPlatform::LocalModelSettings::serverURL),
                                                        server.url());
        LocalModelTesting::settledReason(HostPlatform::LocalModel::shared());
        return log;
    }

    QTemporaryDir m_dir;
    int m_logs = 0;

private Q_SLOTS:
    // Qt Test runs this after each data row, including failed and skipped ones, so a dead server's
    // address doesn't reach the next row.
    void cleanup()
    {
        HostPlatform::UserDefaults::standard().remove(QString::fromLatin1(HostPlatform::LocalModelSettings::serverURL));
    }

    void answersAreChecked_data()
    {
        QTest::addColumn<QString>("fixedText");
        QTest::addColumn<bool>("applied");
        // Applied says whether the answer goes straight into the input. The read text differs from
        // the manifest in one character of the port, so only the last row is a plain mend; the
        // others lose or add lines.
        QTest::addRow("one unrelated line") << u"status: ok"_s << false;
        QTest::addRow("two lines dropped") << u"server:\n  host: example.org\n  port: 8443"_s << false;
        QTest::addRow("a member added") << manifest + u"  debug: enabled"_s << false;
        QTest::addRow("a misread character mended") << manifest << true;
    }

    void answersAreChecked()
    {
        QFETCH(QString, fixedText);
        QFETCH(bool, applied);
        QTemporaryDir dir;
        LocalModelTesting::TestServer server;
        const QString log = serve(server, u"scripted"_s, {u"--answer"_s, answerFile(dir, fixedText)});
        if (log.isEmpty())
            QSKIP("the loopback test server needs node");
        ServerFixture f;
        // replace works in place, so the constant is copied first. The session then holds "port:
        // 844B".
        const QString read = QString(manifest).replace(u"8443"_s, u"844B"_s);
        QVERIFY(f.read(read));
        f.local.fixWithAI();
        QVERIFY(QTest::qWaitFor([&] { return !f.local.isFixingWithAI(); }, 20'000));
        // An answer held back for review is not an error, so this must hold in both cases.
        QVERIFY2(!f.local.aiFixError(), qPrintable(f.local.aiFixError().value_or(QString())));
        // The answer ends up in exactly one place: as an applied fix that changes the input, or as
        // a proposal that leaves the read text as it was.
        QCOMPARE(bool(f.local.aiFix()), applied);
        QCOMPARE(bool(f.local.aiFixProposal()), !applied);
        QCOMPARE(f.local.input(), applied ? fixedText : read);
    }

    // Cancel, and the card closing, end the request at the server.
    void cancelClosesTheConnection_data()
    {
        QTest::addColumn<bool>("closesTheCard");
        QTest::addRow("Cancel") << false;
        QTest::addRow("the card closes") << true;
    }

    void cancelClosesTheConnection()
    {
        QFETCH(bool, closesTheCard);
        LocalModelTesting::TestServer server;
        const QString log = serve(server, u"stall"_s);
        if (log.isEmpty())
            QSKIP("the loopback test server needs node");
        ServerFixture f;
        QVERIFY(f.read(manifest));
        f.local.fixWithAI();
        // Waits until the server has the request; cancelling earlier could leave no connection to
        // close.
        QTRY_VERIFY_WITH_TIMEOUT(logOf(log).contains(u"request POST /v1/chat/completions"_s), 20'000);
        QVERIFY(f.local.isFixingWithAI());
        QElapsedTimer clock;
        clock.start();
        if (closesTheCard)
            f.local.clear();
        else
            f.local.cancelAIFix();
        // Checked without turning the event loop, so the session must leave the fixing state
        // within the call itself.
        QVERIFY(!f.local.isFixingWithAI());
        QTRY_VERIFY_WITH_TIMEOUT(logOf(log).contains(u"closed by client"_s), 2000);
        // The clock started before the cancel, so the limit covers the call as well as the wait
        // for the log line.
        QVERIFY2(clock.elapsed() <= 2000, qPrintable(QString::number(clock.elapsed())));
        // Ending the request on purpose must not surface as a failure.
        QVERIFY(!f.local.aiFixError());
    }

    void failuresSayWhatTheServerDid_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("said");
        QTest::addRow("500 with a message") << u"completion500"_s
                                            << u"the server answered 500: model runner crashed: out of memory while loading tensors"_s;
        QTest::addRow("garbage") << u"garbage"_s << u"the server's answer could not be read as an OpenAI-compatible stream"_s;
        QTest::addRow("cut mid-stream") << u"cut"_s << u"the server closed the connection"_s;
    }

    void failuresSayWhatTheServerDid()
    {
        QFETCH(QString, mode);
        // Only a fragment of the message, matched with contains, so the wording around it is free
        // to change.
        QFETCH(QString, said);
        LocalModelTesting::TestServer server;
        if (serve(server, mode).isEmpty())
            QSKIP("the loopback test server needs node");
        ServerFixture f;
        QVERIFY(f.read(manifest));
        f.local.fixWithAI();
        QVERIFY(QTest::qWaitFor([&] { return !f.local.isFixingWithAI(); }, 20'000));
        QVERIFY(f.local.aiFixError());
        QVERIFY2(f.local.aiFixError()->contains(said), qPrintable(*f.local.aiFixError()));
        // A failed fix leaves the input exactly as it was read.
        QCOMPARE(f.local.input(), manifest);
    }

    // The screenshot goes with the text to a model that reads images, and the panel says so
    // by what it shows; a text-only model gets the text alone.
    void theImageGoesWhereItIsRead_data()
    {
        // One flag sets up the server and is also the expected value of all three image checks.
        QTest::addColumn<bool>("vision");
        QTest::addRow("reads images") << true;
        QTest::addRow("text only") << false;
    }

    void theImageGoesWhereItIsRead()
    {
        QFETCH(bool, vision);
        QTemporaryDir dir;
        LocalModelTesting::TestServer server;
        // The answer equals the text that was read, so nothing holds it back for review and
        // aiFix() is set in both rows.
        QStringList options{u"--answer"_s, answerFile(dir, manifest)};
        if (vision)
            options.append(u"--vision"_s);
        const QString log = serve(server, u"scripted"_s, options);
        if (log.isEmpty())
            QSKIP("the loopback test server needs node");
        ServerFixture f;
        QVERIFY(f.read(manifest));
        f.local.fixWithAI();
        // Asked right after the start, while the request is still running, since the panel needs
        // it at that point.
        QCOMPARE(f.local.aiFixComparesImage(), vision);
        QVERIFY(QTest::qWaitFor([&] { return !f.local.isFixingWithAI(); }, 20'000));
        QVERIFY(f.local.aiFix());
        QCOMPARE(f.local.aiFix()->result.comparedWithImage, vision);
        // The log shows what was really sent, independent of what the session reports about
        // itself.
        QCOMPARE(logOf(log).contains(u"\"type\":\"image_url\""_s), vision);
    }
};

QTEST_MAIN(TestPasteAIFixLocalServer)
#include "tst_PasteAIFixLocalServer.moc"
