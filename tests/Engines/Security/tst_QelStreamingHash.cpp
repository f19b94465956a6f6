/*
 * Checks the streaming hashes, HMAC and the file hasher against fixed digests and Qt's
 * QCryptographicHash. An algorithm is an index from 0 to 6, and the same order must hold in
 * makeStreamingHash, qelHashAlgorithmName, the table in reference and the list that
 * QelFileHasher::digests returns. Small inputs go through oneShot or byte-wise updates, while the
 * file tests write real data to a temporary directory and hash it by path. A change to the order
 * of algorithms or to the chunk size of the file hasher shows up here as failed rows.
 */
#include "Engines/Security/QelFileHasher.h"
#include "Engines/Security/QelStreamingHash.h"
#include "HostPlatform/Cancellation.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

QByteArray oneShot(int algorithm, QByteArrayView bytes)
{
    auto hasher = makeStreamingHash(algorithm);
    hasher->update(bytes);
    return hasher->finalize();
}

// Computes the expected digest with Qt. The index is not checked against the table, so callers
// must pass 0 to 6; the test for out-of-range indexes passes 6 here itself.
QByteArray reference(int algorithm, QByteArrayView bytes)
{
    static const QCryptographicHash::Algorithm algorithms[] = {
        QCryptographicHash::Md5,    QCryptographicHash::Sha1,     QCryptographicHash::Sha256,
        QCryptographicHash::Sha384, QCryptographicHash::Sha512,   QCryptographicHash::Sha3_256,
        QCryptographicHash::Sha3_512,
    };
    return QCryptographicHash::hash(bytes, algorithms[algorithm]);
}

// The returned path is valid only while dir lives, as QTemporaryDir deletes its directory when
// destroyed. The QFile closes on return, so the bytes are flushed before a hasher opens the path.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    QFile file(path);
    // A short write counts as failure too; otherwise digests would later be compared for different
    // data.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("could not write test file");
    return path;
}

} // namespace

class TestQelStreamingHash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sha3KnownAnswers()
    {
        // No input bytes at all, so the digest comes from padding alone.
        QCOMPARE(oneShot(5, {}).toHex(), QByteArray("a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a"));
        QCOMPARE(oneShot(6, "abc").toHex(),
                 QByteArray("b751850b1a57168a5693cd924b6b096e08f621827444f70d884f5d0240d2712e10e116e9192af3c91a7ec5764"
                            "7e3934057340b4cf408d5a56592f8274eec53f0"));
        QelSHA3 sha256(QelSHA3::Variant::sha3_256);
        QelSHA3 sha512(QelSHA3::Variant::sha3_512);
        // SHA-3 has a state of 200 bytes, and the rate is what remains after twice the output
        // length: 200 - 2 * 32 = 136 and 200 - 2 * 64 = 72.
        QCOMPARE(sha256.rate(), 136);
        QCOMPARE(sha256.outputLength(), 32);
        QCOMPARE(sha512.rate(), 72);
        QCOMPARE(sha512.outputLength(), 64);
    }

    void incrementalEqualsOneShot_data()
    {
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<int>("length");
        for (int algorithm = 0; algorithm < 7; ++algorithm) {
            // The lengths lie just below, on and just above the two SHA-3 rates, 72 and 136, where
            // a block fills up and padding may need another one. 1000 spans several blocks.
            for (int length : {0, 71, 72, 73, 135, 136, 137, 1000})
                QTest::addRow("%s/%d", qPrintable(qelHashAlgorithmName(algorithm)), length) << algorithm << length;
        }
    }

    void incrementalEqualsOneShot()
    {
        QFETCH(int, algorithm);
        QFETCH(int, length);
        QByteArray message(length, Qt::Uninitialized);
        // Fills every byte of the uninitialized array. As 7 is odd, the values repeat only after
        // 256 bytes, so lost or swapped bytes within a block change the digest.
        for (int i = 0; i < length; ++i)
            message[i] = char(i * 7 + 3);
        // Single-byte updates force the hasher to carry partial blocks between calls. For length 0
        // update is never called, and finalize must still give the digest of empty input.
        auto byteByByte = makeStreamingHash(algorithm);
        for (char c : message)
            byteByByte->update(QByteArrayView(&c, 1));
        const QByteArray expected = reference(algorithm, message);
        QCOMPARE(byteByByte->finalize(), expected);
        QCOMPARE(oneShot(algorithm, message), expected);
    }

    // Indexes on either side of the range fall back to the last algorithm instead of failing.
    void outOfRangeIndexIsSha3_512()
    {
        QCOMPARE(oneShot(9, "x"), reference(6, "x"));
        QCOMPARE(oneShot(-1, "x"), reference(6, "x"));
    }

    void hmac()
    {
        // RFC 4231 test case 2.
        const QByteArray key = "Jefe";
        const QByteArray message = "what do ya want for nothing?";
        const QByteArray sha256 = "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843";
        QCOMPARE(hmacBytes(u"SHA-256", key, message).toHex(), sha256);
        // Algorithm names are matched without regard to case.
        QCOMPARE(hmacBytes(u"sha-256", key, message).toHex(), sha256);
        QCOMPARE(hmacBytes(u"", key, message).toHex(), sha256);
        // MD5 gets no HMAC of its own: the result is the SHA-256 one, with no error to tell the
        // caller.
        QCOMPARE(hmacBytes(u"MD5", key, message).toHex(), sha256);
        QCOMPARE(hmacBytes(u"SHA-384", key, message).size(), 48);
        QCOMPARE(hmacBytes(u"SHA-512", key, message).toHex(),
                 QByteArray("164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737"));
        // Empty key and message are valid HMAC inputs.
        QCOMPARE(hmacBytes(u"SHA-256", {}, {}).toHex(),
                 QByteArray("b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"));
    }

    // Progress is reported once per chunk of 1 MiB, as the fraction done so far.
    void fileDigests_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<double>>("progress");
        // An empty file reports no progress but still has seven digests.
        QTest::addRow("empty") << qint64(0) << QList<double>{};
        QTest::addRow("under one chunk") << qint64((1 << 20) - 1) << QList<double>{1.0};
        QTest::addRow("exactly one chunk") << qint64(1 << 20) << QList<double>{1.0};
        // 5 << 19 is 2.5 MiB, so the chunks end at 1 / 2.5 = 0.4, 2 / 2.5 = 0.8 and, with the half
        // chunk, 1.0.
        QTest::addRow("two and a half chunks") << qint64(5 << 19) << QList<double>{0.4, 0.8, 1.0};
    }

    void fileDigests()
    {
        QFETCH(qint64, size);
        QFETCH(QList<double>, progress);
        QByteArray bytes(size, Qt::Uninitialized);
        // i * 31 alone would repeat every 256 bytes; the shifted term moves the pattern by one
        // every 2048 bytes, so neighbouring stretches differ.
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char(i * 31 + (i >> 11));
        QTemporaryDir dir;
        const QString path = writeFile(dir, bytes);

        // Guards the list in case the callback runs on another thread. It is read without the lock
        // below, after digests has returned.
        QMutex mutex;
        QList<double> reported;
        const auto digests = QelFileHasher::digests(path, [&](double fraction) {
            QMutexLocker lock(&mutex);
            reported.append(fraction);
        });
        // QVERIFY leaves the slot on failure, so the result is not dereferenced when hashing
        // failed.
        QVERIFY(digests);
        QCOMPARE(digests->size(), 7);
        for (int algorithm = 0; algorithm < 7; ++algorithm) {
            QCOMPARE(digests->at(algorithm).name, qelHashAlgorithmName(algorithm));
            QCOMPARE(digests->at(algorithm).bytes, reference(algorithm, bytes));
        }
        QCOMPARE(reported, progress);
        // Bytes in memory, on the calling thread below one chunk and in parallel from it.
        const QList<QelFileHasher::Digest> inMemory = QelFileHasher::digests(QByteArrayView(bytes));
        QCOMPARE(inMemory, *digests);
    }

    // Failure to read is told by an empty result, not an exception. A directory exists but cannot
    // be read as a file, so it counts as failure too.
    void missingFileFails()
    {
        QTemporaryDir dir;
        QVERIFY(!QelFileHasher::digests(dir.filePath(QStringLiteral("missing"))));
        QVERIFY(!QelFileHasher::digests(dir.path()));
    }

    void cancellationStopsTheChildren()
    {
        QTemporaryDir dir;
        // 8 MiB make eight chunks, so work is still left when the first progress report cancels.
        const QString path = writeFile(dir, QByteArray(8 << 20, 'x'));
        HostPlatform::CancellationToken token;
        // digests takes no token as an argument; the scope is what makes this one current.
        // Declared after the token, it is destroyed before it.
        HostPlatform::CancellationScope scope(token);
        // Without the flag, a call that ignored the cancellation and returned normally would pass.
        bool thrown = false;
        try {
            // Cancel from the progress callback, i.e. while the children run.
            (void)QelFileHasher::digests(path, [&](double) { token.cancel(); });
        } catch (const HostPlatform::Cancelled &) {
            thrown = true;
        }
        QVERIFY(thrown);
    }
};

QTEST_GUILESS_MAIN(TestQelStreamingHash)
#include "tst_QelStreamingHash.moc"
