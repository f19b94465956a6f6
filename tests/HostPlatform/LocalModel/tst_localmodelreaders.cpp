#include "HostPlatform/LocalModel/ServerEventReader.h"
#include "HostPlatform/LocalModel/WorkerLineReader.h"

#include <QTest>

using namespace HostPlatform;

class LocalModelReadersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void workerLinesSplitAnywhere_data()
    {
        QTest::addColumn<int>("pieceSize");
        for (int size : {1, 3, 7, 1000})
            QTest::addRow("pieces of %d", size) << size;
    }

    void workerLinesSplitAnywhere()
    {
        QFETCH(int, pieceSize);
        const QByteArray stream = R"({"event":"heartbeat"})"
                                  "\nnot json at all\n"
                                  R"({"id":1,"chunk":"a\nb"})"
                                  "\n[1,2]\n"
                                  R"({"id":1,"done":true})"
                                  "\n{\"half\":";
        WorkerLineReader reader;
        QList<JsonValue> messages;
        for (qsizetype at = 0; at < stream.size(); at += pieceSize)
            messages += reader.feed(QByteArrayView(stream).sliced(at, qMin<qsizetype>(pieceSize, stream.size() - at)));
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[1].value(u"chunk").toString(), QStringLiteral("a\nb"));
        QCOMPARE(reader.garbageLines(), 2); // the text line and the array; the half line waits
    }

    void overlongWorkerLineIsSkippedWhole()
    {
        WorkerLineReader reader;
        QByteArray huge(WorkerLineReader::maximumLineBytes + 10, 'x');
        QVERIFY(reader.feed(huge).isEmpty());
        QVERIFY(reader.feed("yyyy").isEmpty());
        const QList<JsonValue> after = reader.feed("\n{\"id\":2}\n");
        QCOMPARE(after.size(), 1);
        QCOMPARE(reader.garbageLines(), 1);
    }

    void serverEvents_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<QByteArray>>("events");
        QTest::addRow("lf") << QByteArray("data: {\"a\":1}\n\ndata: [DONE]\n\n") << QList<QByteArray>{"{\"a\":1}", "[DONE]"};
        QTest::addRow("crlf") << QByteArray("data: x\r\n\r\ndata: y\r\n\r\n") << QList<QByteArray>{"x", "y"};
        QTest::addRow("cr") << QByteArray("data: x\r\rdata: y\r\r") << QList<QByteArray>{"x", "y"};
        QTest::addRow("multi-line data") << QByteArray("data: a\ndata:b\n\n") << QList<QByteArray>{"a\nb"};
        QTest::addRow("comments and fields") << QByteArray(": ping\nevent: message\nid: 4\ndata: z\n\n") << QList<QByteArray>{"z"};
        QTest::addRow("event without data") << QByteArray("event: x\n\n") << QList<QByteArray>{};
        QTest::addRow("unfinished event") << QByteArray("data: late") << QList<QByteArray>{};
    }

    void serverEvents()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QList<QByteArray>, events);
        for (int size : {1, 2, int(stream.size())}) {
            ServerEventReader reader;
            QList<QByteArray> read;
            for (qsizetype at = 0; at < stream.size(); at += size)
                read += reader.feed(QByteArrayView(stream).sliced(at, qMin<qsizetype>(size, stream.size() - at)));
            QCOMPARE(read, events);
        }
    }
};

QTEST_GUILESS_MAIN(LocalModelReadersTest)
#include "tst_localmodelreaders.moc"
