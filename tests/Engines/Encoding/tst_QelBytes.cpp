/*
 * Checks the byte helpers: lenient Base64 and hex decoding, hex output, random bytes, strings and
 * bounded numbers, and line start offsets. Decoders and random functions return an optional, and
 * the tests keep an empty value (success with no bytes) apart from no value (refused or failed).
 * Randomness comes through a source function that the tests can replace, which makes rejected
 * draws and failures repeatable. Decoding is also checked against encoders: Qt's for Base64, and
 * hexString for hex.
 */
#include "Engines/Encoding/QelBytes.h"

#include <QSet>
#include <QTest>

#include <cstring>
#include <memory>

using namespace DesktopWorkspace;

// Lets the tables hold an optional byte array in a column.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestQelBytes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void base64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QByteArray>>("expected");
        // No value means the input was refused. It differs from the empty byte array that the rows
        // for empty input expect.
        const std::optional<QByteArray> refused;
        QTest::addRow("padded") << "SGVsbG8=" << std::optional<QByteArray>("Hello");
        QTest::addRow("unpadded") << "SGVsbG8" << std::optional<QByteArray>("Hello");
        QTest::addRow("wrapped") << "SGVs\nbG8=" << std::optional<QByteArray>("Hello");
        // No alphabet is passed in, so both are accepted. The values 63, 62 and 60 give the bits
        // 11111111 11101111 and two spare zeros, hence ff ef.
        QTest::addRow("url-safe") << "_-8" << std::optional<QByteArray>(QByteArray::fromHex("ffef"));
        QTest::addRow("three =") << "SGVsbG8===" << refused;
        // The fifth character holds 6 bits, which can't make a byte.
        QTest::addRow("length 5") << "SGVsb" << refused;
        QTest::addRow("= inside") << "SGV=sbG8" << refused;
        QTest::addRow("non-ASCII letter") << "SGVsbG8é" << refused;
        QTest::addRow("empty") << "" << std::optional<QByteArray>(QByteArray());
        // The no-break space is outside ASCII, yet it is skipped as white space, while the
        // accented letter above is refused.
        QTest::addRow("no-break space") << u"SGVs\u00A0bG8="_qs << std::optional<QByteArray>("Hello");
        // White space may also split the padding itself; both equals signs still count as one run
        // at the end.
        QTest::addRow("spaced padding") << "SGVsbA= \n=" << std::optional<QByteArray>("Hell");
        QTest::addRow("letter after =") << "SGVsbA=x" << refused;
        // Padding with no data before it is accepted and gives no bytes.
        QTest::addRow("only padding") << "==" << std::optional<QByteArray>(QByteArray());
        QTest::addRow("standard alphabet") << "+/8=" << std::optional<QByteArray>(QByteArray::fromHex("fbff"));
    }

    // Every length and both alphabets, padded or not, against Qt's encoder.
    void base64RoundTrip()
    {
        QByteArray bytes;
        // At the top of each pass the array holds exactly n bytes, so lengths 0 to 69 cover each
        // remainder modulo 3, and with it each amount of padding.
        for (int n = 0; n < 70; ++n) {
            const QByteArray::Base64Options forms[] = {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding,
                                                       QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals};
            for (const auto options : forms) {
                const QString text = QString::fromLatin1(bytes.toBase64(options));
                QCOMPARE(decodeBase64Lenient(text), std::optional(bytes));
            }
            // Since 37 is odd, the 70 values differ from one another once cut to 8 bits. For n = 7
            // the sum is 270, which is stored as 14.
            bytes.append(char(n * 37 + 11));
        }
    }

    void base64()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QByteArray>, expected);
        QCOMPARE(decodeBase64Lenient(text), expected);
    }

    void hex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QByteArray>>("expected");
        const std::optional<QByteArray> refused;
        QTest::addRow("spaced mixed case") << "48 65 6c 6C 6f" << std::optional<QByteArray>("Hello");
        // Each byte takes two digits, so a digit left over refuses the whole text instead of being
        // dropped.
        QTest::addRow("odd") << "abc" << refused;
        QTest::addRow("not hex") << "zz" << refused;
        QTest::addRow("empty") << "" << std::optional<QByteArray>(QByteArray());
        QTest::addRow("two spaces") << "  " << std::optional<QByteArray>(QByteArray());
        // Full-width digits once decoded to 0 while reporting success.
        QTest::addRow("full-width digits") << "４８" << refused;
        // Unicode classes these as decimal digits too, so a general digit test would let them in.
        // Hex accepts the ASCII forms.
        QTest::addRow("arabic-indic digits") << "٤٨" << refused;
    }

    void hex()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QByteArray>, expected);
        QCOMPARE(decodeHex(text), expected);
    }

    void hexText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::addRow("compact") << QByteArray("\x89PNG") << "" << "89504e47";
        // The first byte is NUL, so the length has to be passed or the array would be empty.
        QTest::addRow("spaced") << QByteArray("\x00\xff\x0a", 3) << " " << "00 ff 0a";
        // The separator stands between bytes and not after the last one.
        QTest::addRow("longer separator") << QByteArray("ab") << ", " << "61, 62";
        QTest::addRow("no bytes") << QByteArray() << " " << "";
    }

    void hexText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        QCOMPARE(hexString(bytes, separator), expected);
        // A comma isn't a hex digit, so the separator is taken out before the text is decoded back
        // to the same bytes.
        QCOMPARE(decodeHex(QString(expected).remove(separator)), std::optional<QByteArray>(bytes));
    }

    void random()
    {
        QCOMPARE(randomBytes(0)->size(), 0);
        // A negative count is treated as zero and gives an empty array, not a failure.
        QCOMPARE(randomBytes(-3)->size(), 0);
        QCOMPARE(randomBytes(37)->size(), 37);
        // Two independent draws of 256 bits are equal with a chance of 1 in 2^256, so this doesn't
        // fail by accident.
        QVERIFY(randomBytes(32) != randomBytes(32));

        const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QCOMPARE(randomString(abc, 0), QString());
        // With no entries to pick from, the result is an empty string whatever length was asked
        // for.
        QCOMPARE(randomString({}, 10), QString());
        // Each letter is expected about 1000 times, with a standard deviation near 26. The limit
        // of 800 is more than seven deviations away, so a fair draw practically never misses it.
        const QString drawn = randomString(abc, 3000).value();
        QCOMPARE(drawn.size(), 3000);
        // Each letter appears, and nothing outside the alphabet does.
        for (const QString &letter : abc)
            QVERIFY(drawn.count(letter) > 800);
        QCOMPARE(drawn.count(u'a') + drawn.count(u'b') + drawn.count(u'c'), 3000);
        // Entries are whole characters, surrogate pairs included.
        const QString emoji = randomString({QStringLiteral("😀")}, 4).value();
        // The length counts entries, not UTF-16 units: four draws give four emoji, which are eight
        // units.
        QCOMPARE(emoji, QStringLiteral("😀😀😀😀"));
    }

    // A source that hands out the given 64-bit words in turn, then fails.
    static QelRandomSource words(QList<quint64> values, int *used = nullptr)
    {
        // The queue sits behind a shared pointer so that copies of the source go on from the same
        // place instead of replaying the words. It also lets the lambda change the list although
        // its captures are const.
        auto queue = std::make_shared<QList<quint64>>(std::move(values));
        return [queue, used](unsigned char *out, qsizetype count) {
            // Serves requests for exactly one 64-bit word. Any other size, or an empty queue,
            // counts as a failing source.
            if (count != 8 || queue->isEmpty())
                return false;
            const quint64 value = queue->takeFirst();
            // Copied in the machine's own byte order, so reading the 8 bytes back as a quint64
            // gives the listed word.
            std::memcpy(out, &value, 8);
            if (used)
                ++*used;
            return true;
        };
    }

    // The expected number is the upper 64 bits of draw * bound. In the first row the second draw,
    // 2^63, times 3 is 2^64 + 2^63, so the upper half is 1.
    void randomBelowRejects_data()
    {
        QTest::addColumn<quint64>("bound");
        QTest::addColumn<QList<quint64>>("draws");
        QTest::addColumn<quint64>("expected");
        QTest::addColumn<int>("drawsUsed");
        // 2^64 mod 3 is 1: r = 0 leaves a lower half of 0, below it, and is drawn again.
        QTest::addRow("rejected then taken") << quint64(3) << QList<quint64>{0, quint64(1) << 63} << quint64(1) << 2;
        // (2^64 - 1) * 3 is 3 * 2^64 - 3. The upper half is 2, and the lower half is far above the
        // limit of 1, so one draw is enough.
        QTest::addRow("first taken") << quint64(3) << QList<quint64>{~quint64(0)} << quint64(2) << 1;
        // A power of two never rejects: 0 is taken as it is.
        QTest::addRow("power of two") << quint64(64) << QList<quint64>{0} << quint64(0) << 1;
        // With bound 1 the product never reaches the upper half, so the result is 0, but a word is
        // still drawn.
        QTest::addRow("bound one") << quint64(1) << QList<quint64>{12345} << quint64(0) << 1;
    }

    void randomBelowRejects()
    {
        QFETCH(quint64, bound);
        QFETCH(QList<quint64>, draws);
        QFETCH(quint64, expected);
        QFETCH(int, drawsUsed);
        int used = 0;
        // Each row lists just as many words as it expects to be used. One draw too many meets the
        // empty queue and gives no value, and one too few shows in the counter.
        QCOMPARE(randomBelow(bound, words(draws, &used)), std::optional<quint64>(expected));
        QCOMPARE(used, drawsUsed);
    }

    void failingSourceGivesNothing()
    {
        // A failing source must leave no value at all, so that callers can't mistake a short or
        // empty result for random data.
        const QelRandomSource failing = [](unsigned char *, qsizetype) { return false; };
        QCOMPARE(randomBytes(16, failing), std::nullopt);
        QCOMPARE(randomBelow(10, failing), std::nullopt);
        QCOMPARE(randomString({QStringLiteral("a")}, 3, failing), std::nullopt);
    }

    void hexStrings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        QTest::addRow("empty") << QByteArray() << QString() << QString();
        // Each byte gives two lower-case digits, so the leading zeros of 00 and 0f must stay.
        QTest::addRow("no separator") << QByteArray("\x00\x0f\xab\xff", 4) << QString() << QStringLiteral("000fabff");
        QTest::addRow("spaced") << QByteArray("\x01\xfe", 2) << QStringLiteral(" ") << QStringLiteral("01 fe");
    }

    void hexStrings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        QCOMPARE(hexString(bytes, separator), expected);
    }

    // Offsets count UTF-16 units from the start of the text. The first line starts at 0 even when
    // the text is empty, so the list has at least one entry.
    void lineStarts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qsizetype>>("expected");
        QTest::addRow("empty") << "" << QList<qsizetype>{0};
        QTest::addRow("two lines") << "a\nb" << QList<qsizetype>{0, 2};
        // A final line feed opens one more, empty line whose offset equals the length of the text.
        QTest::addRow("final line feed") << "a\n" << QList<qsizetype>{0, 2};
        // The line feed alone ends a line. In CRLF the next line starts after both characters, and
        // a lone CR, as below, starts none.
        QTest::addRow("CRLF") << "a\r\nb" << QList<qsizetype>{0, 3};
        QTest::addRow("CR only") << "a\rb" << QList<qsizetype>{0};
    }

    void lineStarts()
    {
        QFETCH(QString, text);
        QFETCH(QList<qsizetype>, expected);
        QCOMPARE(lineStartOffsets(text), expected);
    }

    void lineStartsOfLongText()
    {
        QString text;
        for (int i = 0; i < 100'000; ++i)
            text += QStringLiteral("line\n");
        const auto offsets = lineStartOffsets(text);
        QCOMPARE(offsets.size(), 100'001);
        QCOMPARE(offsets.at(70'000), qsizetype(350'000));
    }
};

// These helpers are tested without any application object. The moc output is included because the
// Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestQelBytes)
#include "tst_QelBytes.moc"
