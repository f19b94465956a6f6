/*
 * Checks the lenient Base64 decoder, the hex decoder and encoder, the random generators and the
 * search for line starts. Most tests come in pairs: the slot ending in _data fills a table, and Qt
 * Test runs the slot of the same name once per row. Both decoders return an optional, where no
 * value means the text was refused and an empty array means valid input that holds no bytes. Round
 * trips against Qt's encoder and between the two hex functions back up the fixed rows.
 */
#include "DesktopWorkspace/Engines/QelBytes.h"

#include <QSet>
#include <QTest>

using namespace DesktopWorkspace;

// Makes the optional known to Qt's meta type system, so that it can serve as a column type and be
// read back with QFETCH.
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestQelBytes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void base64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QByteArray>>("expected");
        const std::optional<QByteArray> refused;
        QTest::addRow("padded") << "SGVsbG8=" << std::optional<QByteArray>("Hello");
        QTest::addRow("unpadded") << "SGVsbG8" << std::optional<QByteArray>("Hello");
        QTest::addRow("wrapped") << "SGVs\nbG8=" << std::optional<QByteArray>("Hello");
        // The values are 63, 62 and 60, or 111111 111110 111100 in bits. The first sixteen bits
        // give ff ef and the two left over are zero.
        QTest::addRow("url-safe") << "_-8" << std::optional<QByteArray>(QByteArray::fromHex("ffef"));
        QTest::addRow("three =") << "SGVsbG8===" << refused;
        // Four characters make three bytes, and the fifth carries six bits, too few for another
        // byte.
        QTest::addRow("length 5") << "SGVsb" << refused;
        QTest::addRow("= inside") << "SGV=sbG8" << refused;
        QTest::addRow("non-ASCII letter") << "SGVsbG8é" << refused;
        QTest::addRow("empty") << "" << std::optional<QByteArray>(QByteArray());
        // Blanks outside ASCII are skipped too, unlike the non-ASCII letter above, which makes the
        // text invalid.
        QTest::addRow("no-break space") << u"SGVs\u00A0bG8="_qs << std::optional<QByteArray>("Hello");
        // Blanks may stand between the padding signs, but once padding has begun a further letter
        // is refused, as the next row shows.
        QTest::addRow("spaced padding") << "SGVsbA= \n=" << std::optional<QByteArray>("Hell");
        QTest::addRow("letter after =") << "SGVsbA=x" << refused;
        QTest::addRow("only padding") << "==" << std::optional<QByteArray>(QByteArray());
        QTest::addRow("standard alphabet") << "+/8=" << std::optional<QByteArray>(QByteArray::fromHex("fbff"));
    }

    // Every length and both alphabets, padded or not, against Qt's encoder.
    void base64RoundTrip()
    {
        QByteArray bytes;
        // The array gains one byte at the end of a pass, so n is also its length: 0 to 69, which
        // covers the three possible remainders modulo 3 and with them each amount of padding.
        for (int n = 0; n < 70; ++n) {
            const QByteArray::Base64Options forms[] = {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding,
                                                       QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals};
            for (const auto options : forms) {
                const QString text = QString::fromLatin1(bytes.toBase64(options));
                QCOMPARE(decodeBase64Lenient(text), std::optional(bytes));
            }
            // Narrowing to char keeps the value modulo 256. As 37 is odd, the 70 bytes all differ,
            // and from n = 4 (159) on many have the top bit set.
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
        QTest::addRow("odd") << "abc" << refused;
        QTest::addRow("not hex") << "zz" << refused;
        QTest::addRow("empty") << "" << std::optional<QByteArray>(QByteArray());
        // Blanks alone count as no digits and give empty bytes, not a refusal.
        QTest::addRow("two spaces") << "  " << std::optional<QByteArray>(QByteArray());
        // Full-width digits once decoded to 0 while reporting success.
        QTest::addRow("full-width digits") << "４８" << refused;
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
        // The length is given because the first byte is zero; without it the constructor would
        // stop there and yield an empty array.
        QTest::addRow("spaced") << QByteArray("\x00\xff\x0a", 3) << " " << "00 ff 0a";
        QTest::addRow("longer separator") << QByteArray("ab") << ", " << "61, 62";
        QTest::addRow("no bytes") << QByteArray() << " " << "";
    }

    void hexText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        QCOMPARE(hexString(bytes, separator), expected);
        // Taking the separators out and decoding must lead back to the bytes. The text is copied
        // first, as remove() changes the string it is called on.
        QCOMPARE(decodeHex(QString(expected).remove(separator)), std::optional<QByteArray>(bytes));
    }

    void random()
    {
        QCOMPARE(randomBytes(0).size(), 0);
        // A negative count is treated like zero.
        QCOMPARE(randomBytes(-3).size(), 0);
        QCOMPARE(randomBytes(37).size(), 37);
        // Two equal draws of 32 bytes have a chance of 1 in 2^256, so this does not fail by
        // accident.
        QVERIFY(randomBytes(32) != randomBytes(32));

        const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        QCOMPARE(randomString(abc, 0), QString());
        QCOMPARE(randomString({}, 10), QString());
        // With three letters, 3000 draws give about 1000 of each, with a standard deviation near
        // 26. The bound of 800 used below lies more than seven deviations away, so a fair
        // generator practically never misses it.
        const QString drawn = randomString(abc, 3000);
        QCOMPARE(drawn.size(), 3000);
        // Each letter appears, and nothing outside the alphabet does.
        for (const QString &letter : abc)
            QVERIFY(drawn.count(letter) > 800);
        QCOMPARE(drawn.count(u'a') + drawn.count(u'b') + drawn.count(u'c'), 3000);
        // Entries are whole characters, surrogate pairs included.
        const QString emoji = randomString({QStringLiteral("😀")}, 4);
        // The count means entries, not UTF-16 units: four draws give eight units here.
        QCOMPARE(emoji, QStringLiteral("😀😀😀😀"));
    }

    void lineStarts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qsizetype>>("expected");
        QTest::addRow("empty") << "" << QList<qsizetype>{0};
        QTest::addRow("two lines") << "a\nb" << QList<qsizetype>{0, 2};
        // A final line feed opens one more, empty line, whose offset 2 equals the length of the
        // text.
        QTest::addRow("final line feed") << "a\n" << QList<qsizetype>{0, 2};
        // The line starts after the line feed of the pair, at 3. A carriage return alone, as in
        // the next row, starts none.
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

QTEST_APPLESS_MAIN(TestQelBytes)
#include "tst_QelBytes.moc"
