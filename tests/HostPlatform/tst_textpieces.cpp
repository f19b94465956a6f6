/*
 * Compares text conversions that may split their input over threads with the plain Qt or
 * one-thread versions of the same work. Each test builds a short input and one of just over nine
 * million units or bytes, then requires equal results. Invalid UTF-8 must be refused exactly where
 * Qt's decoder reports an error.
 */
#include "HostPlatform/Text.h"
#include "HostPlatform/TextPieces.h"

#include <QStringDecoder>
#include <QTest>

using namespace HostPlatform;

// Long texts are converted in pieces on several threads; the result must be the
// one-thread conversion's, also where a cut falls on a surrogate pair or next to an
// unpaired surrogate; bytes decoded in pieces are refused where the one-thread decoder
// finds a fault, wherever it lies.
class TestTextPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesTheOneThreadConversions_data();
    void matchesTheOneThreadConversions();
    void decodesAsTheOneThreadDecoder_data();
    void decodesAsTheOneThreadDecoder();
    void widensEveryByteAsLatin1();
};

void TestTextPieces::matchesTheOneThreadConversions_data()
{
    QTest::addColumn<QString>("unit"); // repeated to a text of several megabytes
    QTest::addRow("ascii") << QStringLiteral("abcdefg");
    // U+FEFF inside the text is an ordinary character and must survive, also where a piece happens
    // to begin with it.
    QTest::addRow("two and three bytes") << QStringLiteral(u"\u00e9\u20ac\uFEFFx");
    QTest::addRow("surrogate pairs") << QStringLiteral(u"\U0001F600");
    // Three units to a repeat, so pairs begin at odd as well as even offsets and an evenly placed
    // cut can land inside one.
    QTest::addRow("pairs at odd offsets") << QStringLiteral(u"a\U0001F600");
    // Repeated, these never form a pair: the low half follows a letter, and the last high half is
    // followed by another high half.
    const char16_t unpaired[] = {0xD800, u'a', 0xDC00, 0xDBFF};
    QTest::addRow("unpaired surrogates") << QString(reinterpret_cast<const QChar *>(unpaired), 4);
}

void TestTextPieces::matchesTheOneThreadConversions()
{
    QFETCH(QString, unit);
    for (const qsizetype size : {qsizetype(100), qsizetype(9 * 1024 * 1024 + 1)}) {
        QString text;
        text.reserve(size + unit.size());
        while (text.size() < size)
            text += unit;
        QCOMPARE(TextPieces::utf8Length(text), Text::utf8Length(text));
        QCOMPARE(TextPieces::toUtf8(text), text.toUtf8());
        // Starting at unit 1 makes the copy begin in the middle of a pair for the emoji text.
        QCOMPARE(TextPieces::copy(QStringView(text).sliced(1)), text.sliced(1));
    }
}

void TestTextPieces::decodesAsTheOneThreadDecoder_data()
{
    QTest::addColumn<QByteArray>("unit"); // repeated to several megabytes
    QTest::addColumn<QByteArray>("fault"); // placed at the start, at a cut and at the end
    const QByteArray mixed = QStringLiteral(u"ab\u00e9\u20ac\U0001F600c").toUtf8();
    QTest::addRow("well formed") << mixed << QByteArray();
    QTest::addRow("byte-order marks") << QByteArray("\xEF\xBB\xBFx") << QByteArray();
    QTest::addRow("four-byte characters") << QByteArray("\xF0\x9F\x98\x80") << QByteArray();
    QTest::addRow("stray continuation") << mixed << QByteArray("\x80");
    // Half of the 100 bytes is 50, two bytes into a character. The inserted bytes complete that
    // character and leave strays after it, so the fault appears later than the place where it was
    // put in.
    QTest::addRow("four continuations") << QByteArray("\xF0\x9F\x98\x80") << QByteArray("\x80\x80\x80\x80");
    QTest::addRow("overlong") << mixed << QByteArray("\xC0\x80");
    QTest::addRow("encoded surrogate") << mixed << QByteArray("\xED\xA0\x80");
    QTest::addRow("past the last character") << mixed << QByteArray("\xF4\x90\x80\x80");
    // At the very end the third byte never comes, which must count as a fault and not as text
    // still to be continued.
    QTest::addRow("cut short") << mixed << QByteArray("\xE2\x82");
}

void TestTextPieces::decodesAsTheOneThreadDecoder()
{
    QFETCH(QByteArray, unit);
    QFETCH(QByteArray, fault);
    for (const qsizetype size : {qsizetype(100), qsizetype(9 * 1024 * 1024 + 1)}) {
        QByteArray bytes;
        while (bytes.size() < size)
            bytes += unit;
        for (const qsizetype at : {qsizetype(0), bytes.size() / 2, bytes.size()}) {
            const QByteArray faulty = QByteArray(bytes).insert(at, fault);
            // A new decoder for each input, so no error carries over. Stateless makes an
            // unfinished last character an error, and ConvertInitialBom keeps a leading byte-order
            // mark as a character, which decodeUtf8 has to match.
            QStringDecoder decoder(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            const QString expected = decoder.decode(faulty);
            const std::optional<QString> decoded = TextPieces::decodeUtf8(faulty);
            QCOMPARE(decoded.has_value(), !decoder.hasError());
            if (decoded)
                QVERIFY(*decoded == expected);
        }
    }
}

void TestTextPieces::widensEveryByteAsLatin1()
{
    for (const qsizetype size : {qsizetype(100), qsizetype(9 * 1024 * 1024 + 1)}) {
        QByteArray bytes(size, Qt::Uninitialized);
        // Since 7 is odd, i * 7 runs through all 256 byte values in each stretch of 256. Adding i
        // / 256 shifts each stretch by one, so a piece copied to the wrong stretch would show.
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + i / 256);
        QVERIFY(TextPieces::fromLatin1(bytes) == QString::fromLatin1(bytes));
    }
}

QTEST_APPLESS_MAIN(TestTextPieces)
#include "tst_textpieces.moc"
