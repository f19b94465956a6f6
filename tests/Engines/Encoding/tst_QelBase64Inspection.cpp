/*
 * Checks decoding, type sniffing, encoding and hex dumping in QelBase64Inspection by comparing
 * results with fixed tables. A decode gives a variant, a result or a failure, and the tests look
 * into it through two small pointer helpers before they compare fields. Failures are checked down
 * to wording, column and line. Sniffing takes an image size reader as a function, so the tests
 * pass stubs and need no real image files.
 */
#include "Engines/Encoding/QelBase64Inspection.h"

#include <QTest>

using namespace DesktopWorkspace;
namespace B = DesktopWorkspace::QelBase64Inspection;

// Test data columns travel through Qt's meta-type system, which is how addColumn and QFETCH can
// carry these types.
Q_DECLARE_METATYPE(B::Kind)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<QSize>)

namespace {

// Gives null when the variant holds a failure, so each test verifies the pointer before it reads
// through it. The pointer leads into the caller's variant, which is why the tests keep the decoded
// value in a named local.
const B::Result *success(const B::Decoded &decoded)
{
    return std::get_if<B::Result>(&decoded);
}

const B::Failure *failure(const B::Decoded &decoded)
{
    return std::get_if<B::Failure>(&decoded);
}

// Qt's own encoder, standard alphabet with padding, serves as an independent reference. Its output
// is plain ASCII, so the Latin-1 conversion loses nothing.
QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Builds the first 24 bytes of a PNG: signature, IHDR chunk length, chunk name, width and height.
// Nothing follows, so this is enough to read a size from but not an image that could be decoded.
QByteArray pngHeader(quint32 width, quint32 height)
{
    // The length must be given because the literal has NUL bytes, at which a plain C string would
    // end. It is 8 signature bytes, 4 length bytes and 4 for IHDR.
    QByteArray bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // PNG stores numbers with the high byte first, so a width of 640 (0x280) is appended as 00 00
    // 02 80.
    for (quint32 v : {width, height})
        for (int shift : {24, 16, 8, 0})
            bytes.append(char((v >> shift) & 0xFF));
    return bytes;
}

// Turns down all input. A size that still shows up in a result must then have been read from the
// bytes by sniff itself.
std::optional<QSize> rejectingReader(QByteArrayView)
{
    return std::nullopt;
}

// Returns a size that the test bytes don't contain, so finding 3 by 2 in a result proves that the
// reader was asked.
std::optional<QSize> fixedReader(QByteArrayView)
{
    return QSize(3, 2);
}

} // namespace

class TestQelBase64Inspection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("urlSafe");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("padded");
        QTest::addRow("padded") << u"aGVsbG8="_qs << false << QByteArray("hello") << true;
        QTest::addRow("unpadded") << u"aGVsbG8"_qs << false << QByteArray("hello") << false;
        QTest::addRow("data URI") << u"data:image/png;base64,aGVsbG8="_qs << false << QByteArray("hello") << true;
        QTest::addRow("data URI after spaces") << u"  data:text/plain;base64,aGk="_qs << false << QByteArray("hi") << true;
        // White space is dropped wherever it stands, even between the last letter and the equals
        // sign.
        QTest::addRow("white space anywhere") << u"aG\nVs\r\n bG8 ="_qs << false << QByteArray("hello") << true;
        // Six characters give four bytes: the first four make three, and the last two make one.
        // The underscore stands for value 63, which the standard alphabet writes as a slash.
        QTest::addRow("URL-safe") << u"aGk_Pg"_qs << true << QByteArray("hi?>") << false;
        // No characters is a success with no bytes, not a failure, and counts as padded because
        // nothing is left over from a group of four.
        QTest::addRow("empty") << QString() << false << QByteArray() << true;
        QTest::addRow("only white space") << u" \n\t"_qs << false << QByteArray() << true;
    }
    void decodes()
    {
        QFETCH(QString, text);
        QFETCH(bool, urlSafe);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, padded);
        const B::Decoded decoded = B::decode(text, urlSafe);
        // QVERIFY leaves the test function when it fails, so the lines below never read through a
        // null pointer.
        QVERIFY(success(decoded));
        QCOMPARE(success(decoded)->bytes, bytes);
        QCOMPARE(success(decoded)->padded, padded);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("urlSafe");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<std::optional<int>>("column");
        QTest::addColumn<std::optional<int>>("line");
        const std::optional<int> none;
        const QString padding = u"The length or padding is wrong: Base64 comes in groups of four characters."_qs;
        // Columns and lines start at 1, so the hyphen at index 2 is in column 3. The hint about
        // the other mode comes with characters that belong to the other alphabet; the exclamation
        // mark below gets none.
        QTest::addRow("hyphen, standard")
            << u"ab-c"_qs << false << u"Invalid character"_qs
            << u"\u201c-\u201d isn\u2019t in the Base64 alphabet. Try URL-safe mode if it has - or _."_qs
            << std::optional(3) << std::optional(1);
        QTest::addRow("plus, URL-safe")
            << u"ab+c"_qs << true << u"Invalid character"_qs
            << u"\u201c+\u201d isn\u2019t in the URL-safe alphabet. Try Standard mode if it has + or /."_qs
            << std::optional(3) << std::optional(1);
        // The second line is a space, c and then the exclamation mark, which gives column 3.
        // Skipped white space still counts towards the position.
        QTest::addRow("column restarts per line")
            << u"ab\n c!d"_qs << false << u"Invalid character"_qs
            << u"\u201c!\u201d isn\u2019t in the Base64 alphabet."_qs << std::optional(3) << std::optional(2);
        QTest::addRow("non-ASCII letter")
            << u"ab\u00e9c"_qs << false << u"Invalid character"_qs
            << u"\u201c\u00e9\u201d isn\u2019t in the Base64 alphabet."_qs << std::optional(3) << std::optional(1);
        // The emoji is a surrogate pair of two UTF-16 units. The message has to quote both, since
        // half a pair is not printable text.
        QTest::addRow("emoji names the whole character")
            << u"a\U0001F600"_qs << false << u"Invalid character"_qs
            << u"\u201c\U0001F600\u201d isn\u2019t in the Base64 alphabet."_qs << std::optional(2) << std::optional(1);
        // The prefix is matched in lower case. Here DATA is read as four valid Base64 letters, and
        // the colon in column 5 is the first bad character.
        QTest::addRow("capital DATA prefix fails at the colon")
            << u"DATA:image/png;base64,aGk="_qs << false << u"Invalid character"_qs
            << u"\u201c:\u201d isn\u2019t in the Base64 alphabet."_qs << std::optional(5) << std::optional(1);
        QTest::addRow("line counts the stripped prefix")
            << u"data:x\n,aGk\nab-c"_qs << false << u"Invalid character"_qs
            << u"\u201c-\u201d isn\u2019t in the Base64 alphabet. Try URL-safe mode if it has - or _."_qs
            << std::optional(3) << std::optional(3);
        // Padding errors concern the text as a whole, so these rows expect neither a column nor a
        // line.
        QTest::addRow("three =") << u"aGVsbG8==="_qs << false << u"Bad padding"_qs << padding << none << none;
        // Eight characters is a valid length; the row fails because data follows the equals sign.
        QTest::addRow("= inside") << u"aG=VsbG8"_qs << false << u"Bad padding"_qs << padding << none << none;
        // One character beyond a full group carries 6 bits, too few for a byte, so no padding
        // could complete it.
        QTest::addRow("five characters") << u"aGVsb"_qs << false << u"Bad padding"_qs << padding << none << none;
    }
    void failures()
    {
        QFETCH(QString, text);
        QFETCH(bool, urlSafe);
        QFETCH(QString, status);
        QFETCH(QString, detail);
        QFETCH(std::optional<int>, column);
        QFETCH(std::optional<int>, line);
        const B::Decoded decoded = B::decode(text, urlSafe);
        QVERIFY(failure(decoded));
        QCOMPARE(failure(decoded)->title, u"Not valid Base64"_qs);
        QCOMPARE(failure(decoded)->status, status);
        QCOMPARE(failure(decoded)->detail, detail);
        QCOMPARE(failure(decoded)->column, column);
        QCOMPARE(failure(decoded)->line, line);
    }

    void sniffs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<B::Kind>("kind");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<std::optional<QSize>>("pixels");
        const std::optional<QSize> none;
        // The reader used in this test rejects everything, so 640 by 480 has to come from the
        // header bytes.
        QTest::addRow("png") << pngHeader(640, 480) << B::Kind::png << std::optional<QString>() << std::optional(QSize(640, 480));
        // Six bytes are enough to name the kind, but they end before the width and height.
        QTest::addRow("short png") << QByteArray("\x89PNG\r\n") << B::Kind::png << std::optional<QString>() << none;
        QTest::addRow("jpeg the decoder rejects") << QByteArray("\xFF\xD8\xFF\xE0") << B::Kind::jpeg << std::optional<QString>() << none;
        QTest::addRow("gif") << QByteArray("GIF89a") << B::Kind::gif << std::optional<QString>() << none;
        // The four NUL bytes are the RIFF size field, so the length is passed: 4 + 4 + 4 + 3 = 15.
        QTest::addRow("webp") << QByteArray("RIFF\0\0\0\0WEBPVP8", 15) << B::Kind::webp << std::optional<QString>() << none;
        QTest::addRow("short RIFF is text") << QByteArray("RIFFxxxxWEBP") << B::Kind::text << std::optional(u"RIFFxxxxWEBP"_qs) << none;
        QTest::addRow("pdf") << QByteArray("%PDF-1.7") << B::Kind::pdf << std::optional<QString>() << none;
        // C3 opens a two-byte UTF-8 sequence, but 28 can't continue one, so the bytes are not
        // text.
        QTest::addRow("binary") << QByteArray("\xC3\x28") << B::Kind::binary << std::optional<QString>() << none;
        // JSON comes back indented by two spaces, with the outer white space and any final line
        // feed gone.
        QTest::addRow("json array") << QByteArray(" [1,2] ") << B::Kind::json << std::optional(u"[\n  1,\n  2\n]"_qs) << none;
        QTest::addRow("json object") << QByteArray("{\"a\":{}}") << B::Kind::json << std::optional(u"{\n  \"a\": {}\n}"_qs) << none;
        QTest::addRow("broken json is text") << QByteArray("{nope") << B::Kind::text << std::optional(u"{nope"_qs) << none;
        // A bare number is valid JSON too, but it is expected as text, unlike the array and the
        // object above.
        QTest::addRow("scalar is text") << QByteArray("42") << B::Kind::text << std::optional(u"42"_qs) << none;
        QTest::addRow("text untrimmed") << QByteArray(" hi\n") << B::Kind::text << std::optional(u" hi\n"_qs) << none;
    }
    void sniffs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(B::Kind, kind);
        QFETCH(std::optional<QString>, text);
        QFETCH(std::optional<QSize>, pixels);
        const B::Result result = B::sniff(bytes, true, rejectingReader);
        QCOMPARE(result.kind, kind);
        QCOMPARE(result.text, text);
        QCOMPARE(result.pixels, pixels);
        // The bytes must come back as given, even for JSON, where the text is a reformatted copy.
        QCOMPARE(result.bytes, bytes);
    }

    void imagePixelsComeFromTheDecoder()
    {
        // The six signature bytes carry no size. The first call gets one from the stub, and the
        // second, with the default reader, gets none.
        QCOMPARE(B::sniff("GIF89a", true, fixedReader).pixels, std::optional(QSize(3, 2)));
        QCOMPARE(B::sniff("GIF89a", true).pixels, std::optional<QSize>());
    }

    void kinds()
    {
        QCOMPARE(B::rawValue(B::Kind::webp), u"WEBP"_qs);
        QCOMPARE(B::kindFromRawValue(u"PDF"), std::optional(B::Kind::pdf));
        QCOMPARE(B::mimeType(B::Kind::binary), u"application/octet-stream"_qs);
        QVERIFY(B::isImage(B::Kind::gif) && !B::isImage(B::Kind::pdf));
    }

    void encodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("urlSafe");
        QTest::addColumn<QString>("expected");
        QTest::addRow("standard") << u"hi?>"_qs << false << u"aGk/Pg=="_qs;
        QTest::addRow("URL-safe") << u"hi?>"_qs << true << u"aGk_Pg"_qs;
        QTest::addRow("UTF-8") << u"\u00e9"_qs << false << u"w6k="_qs;
    }
    void encodes()
    {
        QFETCH(QString, text);
        QFETCH(bool, urlSafe);
        QFETCH(QString, expected);
        QCOMPARE(B::encode(text, urlSafe), expected);
        const B::Decoded back = B::decode(expected, urlSafe);
        QVERIFY(success(back));
        QCOMPARE(success(back)->bytes, text.toUtf8());
    }

    void payloadDropsPrefixAndSpace()
    {
        // Cuts the prefix and white space but leaves the Base64 itself alone: existing padding
        // stays, and the second call shows that missing padding isn't added.
        QCOMPARE(B::payload(u" data:image/png;base64,aG k/\nPg=="), u"aGk/Pg=="_qs);
        QCOMPARE(B::payload(u"aG k"), u"aGk"_qs);
    }

    void dataURLIsStandardBase64()
    {
        // The input is 24 bytes, a multiple of three, so its Base64 is 32 characters without
        // padding. The image/png in the expected prefix follows from the PNG signature.
        const B::Decoded decoded = B::decode(base64(pngHeader(1, 1)).replace(u'+', u'-').replace(u'/', u'_'), true);
        QVERIFY(success(decoded));
        QCOMPARE(B::dataURL(*success(decoded)), u"data:image/png;base64,"_qs + base64(pngHeader(1, 1)));
    }

    void hexDumpOfALine()
    {
        const QString dump = B::hexDump("Hello, World!\n");
        // Fourteen bytes take 41 columns, while a full row of sixteen takes 16 * 3 - 1 = 47.
        // Padding to 47 keeps the text column aligned; the line feed shows there as a dot.
        const QString hex = u"48 65 6c 6c 6f 2c 20 57 6f 72 6c 64 21 0a"_qs;
        QCOMPARE(dump, u"00000000  "_qs + hex.leftJustified(47, u' ') + u"  |Hello, World!.|"_qs);
        QCOMPARE(B::hexDump({}), QString());
    }

    void hexDumpCap_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("last");
        // 65536 bytes at 16 a row fill 4096 lines, and the last starts at offset 0xfff0. One byte
        // more adds a closing line that counts what was left out, not another row.
        QTest::addRow("exactly the cap") << 65536 << 4096 << QString();
        QTest::addRow("one more") << 65537 << 4097 << u"\u2026 1 more bytes"_qs;
        QTest::addRow("many more") << 1065536 << 4097 << u"\u2026 1,000,000 more bytes"_qs;
    }
    void hexDumpCap()
    {
        QFETCH(int, size);
        QFETCH(int, lines);
        QFETCH(QString, last);
        // Splitting would yield an extra empty entry if the dump ended in a line feed, so the line
        // count also checks that it doesn't.
        const QStringList dump = B::hexDump(QByteArray(size, 'x')).split(u'\n');
        QCOMPARE(dump.size(), lines);
        QVERIFY(dump.constFirst().startsWith(u"00000000  78 78"));
        if (!last.isEmpty())
            QCOMPARE(dump.constLast(), last);
        else
            QVERIFY(dump.constLast().startsWith(u"0000fff0  "));
    }
};

// Runs on a QCoreApplication, without a GUI. The class with Q_OBJECT is defined in this source
// file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestQelBase64Inspection)
#include "tst_QelBase64Inspection.moc"
