/*
 * Checks the models behind the Base64 inspector and the escape tool without any view: settings go
 * in through setters or load, and the text to be copied comes out of outputText. For Base64, mode
 * 0 decodes and mode 1 encodes; for escaping, mode 0 escapes and mode 1 reverses it. The Base64
 * cases also look at the decoded result itself, which holds the detected kind and, for a readable
 * image, its size in pixels.
 */
#include "DesktopWorkspace/Tools/Encoding/QelBase64InspectorModel.h"
#include "DesktopWorkspace/Tools/Encoding/QelEscapeModel.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// Builds a real PNG in memory, so the size read back can be compared with known numbers.
QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; filling it makes the bytes the same in each run.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, since a buffer has no file suffix to derive it from.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestQelEncodingModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "before" is the URL-safe switch ahead of loading and "after" the one expected from the text.
    // The characters - and _ exist only in the URL-safe alphabet, + and / only in the standard
    // one; a text with none of them leaves the switch alone.
    void loadChoosesTheAlphabet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::addRow("URL-safe") << u"aGk_Pg"_qs << false << true;
        QTest::addRow("standard") << u"aGk/Pg=="_qs << true << false;
        QTest::addRow("neither keeps it") << u"aGVsbG8="_qs << true << true;
        QTest::addRow("data prefix slash ignored") << u"data:image/png;base64,aGVsbG8="_qs << true << true;
        // Long payloads, so the deciding character lies past the first blocks of units.
        const QString plain(4099, u'A');
        QTest::addRow("URL-safe at the start") << u'_' + plain << false << true;
        QTest::addRow("URL-safe at the end") << plain + u'-' << false << true;
        QTest::addRow("standard at the start") << u'/' + plain << true << false;
        QTest::addRow("standard at the end") << plain + u'+' << true << false;
        // With characters of both alphabets the URL-safe one wins, whichever comes first, so a +
        // or / found early cannot settle the matter before the end is read.
        QTest::addRow("standard first, URL-safe at the end") << u'+' + plain + u'_' << false << true;
        QTest::addRow("URL-safe first, standard at the end") << u'-' + plain + u'/' << false << true;
        QTest::addRow("none in a long payload") << plain << true << true;
    }
    void loadChoosesTheAlphabet()
    {
        QFETCH(QString, text);
        QFETCH(bool, before);
        QFETCH(bool, after);
        QelBase64InspectorModel model;
        // Starts in encode mode, so that the check for mode 0 shows load switching back to
        // decoding.
        model.setMode(1);
        model.setUrlSafe(before);
        model.load(text);
        QCOMPARE(model.input(), text);
        QCOMPARE(model.mode(), 0);
        QCOMPARE(model.urlSafe(), after);
    }

    void base64Output_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("urlSafe");
        QTest::addColumn<QString>("expected");
        QTest::addRow("empty decode") << QString() << 0 << false << QString();
        QTest::addRow("empty encode") << QString() << 1 << false << QString();
        QTest::addRow("text") << u"aGVsbG8="_qs << 0 << false << u"hello"_qs;
        // The decoded bytes as base64 -d gives them, not the JSON laid out anew.
        QTest::addRow("json") << QString::fromLatin1(QByteArray(R"({"a":[1]})").toBase64()) << 0 << false
                              << u"{\"a\":[1]}"_qs;
        // Parsing and writing this again would lose data: 12345678901234567890 is beyond the
        // integers a double holds exactly, and 1.50 would become 1.5.
        QTest::addRow("json as written") << u"eyAiaWQiIDogMTIzNDU2Nzg5MDEyMzQ1Njc4OTAsCgkiYiI6IFsxLjUwXSB9"_qs << 0 << false
                                         << u"{ \"id\" : 12345678901234567890,\n\t\"b\": [1.50] }"_qs;
        // The hyphen is not in the standard alphabet, and the switch is off, so the input is
        // invalid and the output stays empty.
        QTest::addRow("invalid") << u"ab-c"_qs << 0 << false << QString();
        // The standard form of these four bytes is aGk/Pg==. The URL-safe one writes _ for / and
        // leaves out the padding.
        QTest::addRow("encode URL-safe") << u"hi?>"_qs << 1 << true << u"aGk_Pg"_qs;
        // As hexdump -C prints it; a PDF opens with "%PDF-" and its version.
        QTest::addRow("pdf dumps hex") << QString::fromLatin1(QByteArray("%PDF-1.7").toBase64()) << 0 << false
                                       << u"00000000  25 50 44 46 2d 31 2e 37"_qs + QString(24, u' ') + u"  |%PDF-1.7|"_qs;
    }
    void base64Output()
    {
        QFETCH(QString, input);
        QFETCH(int, mode);
        QFETCH(bool, urlSafe);
        QFETCH(QString, expected);
        QelBase64InspectorModel model;
        model.setInput(input);
        model.setMode(mode);
        model.setUrlSafe(urlSafe);
        QCOMPARE(model.outputText(), expected);
    }

    void readablePngGivesItsStandardDataURL()
    {
        const QByteArray png = pngBytes(4, 2);
        QelBase64InspectorModel model;
        // Loaded in the URL-safe form without padding, yet the data URL must come out in the
        // standard, padded alphabet, so it is encoded anew from the decoded bytes.
        model.load(QString::fromLatin1(png.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)));
        QCOMPARE(model.outputText(), u"data:image/png;base64,"_qs + QString::fromLatin1(png.toBase64()));
        const auto decoded = base64Decode(model.input(), true);
        QCOMPARE(std::get<QelBase64Inspection::Result>(decoded).pixels, std::optional(QSize(4, 2)));
    }

    void outputOfALongPasteUsesTheAlphabetBeingRead()
    {
        // Three 0xfb bytes encode as "-_v7", so the text cannot be decoded with the standard
        // alphabet. 40,000 bytes make 53,336 characters.
        const QByteArray bytes(40'000, '\xfb');
        QelBase64InspectorModel model;
        model.load(QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding)));
        // The search for the alphabet is still running and the switch has not moved yet. The
        // output must already use the alphabet the text needs, not the one the switch shows.
        QVERIFY(model.readsAlphabet());
        QVERIFY(!model.urlSafe());
        QCOMPARE(model.outputText(), QelBase64Inspection::hexDump(bytes));
    }

    void unreadableImageKeepsItsKindWithoutPixels()
    {
        // The signature alone tells the kind. The size fields that follow it are incomplete, so
        // there are no pixels to report and no image to draw.
        const auto decoded = base64Decode(QString::fromLatin1(QByteArray("GIF89a\x01\x00").toBase64()), false);
        const auto &result = std::get<QelBase64Inspection::Result>(decoded);
        QCOMPARE(result.kind, QelBase64Inspection::Kind::gif);
        QVERIFY(!result.pixels);
        QVERIFY(base64DecodedImage(result).isNull());
    }

    void settersNotifyOnlyOnChange()
    {
        QelEscapeModel model;
        QSignalSpy spy(&model, &QelModel::changed);
        // Mode 0 and no format are the initial values, so setting them again is no change and must
        // stay silent.
        model.setMode(0);
        model.setFormat(std::nullopt);
        QCOMPARE(spy.count(), 0);
        model.setFormat(QelEscape::Kind::shell);
        model.setFormat(QelEscape::Kind::shell);
        QCOMPARE(spy.count(), 1);
    }

    void escapeOutput()
    {
        QelEscapeModel model;
        QCOMPARE(model.outputText(QString()), QString());
        // Without a chosen format each form is listed under its label. HTML and shell keep the
        // line break as it is, so splitting at line breaks turns six forms into eight entries: an
        // empty one after HTML and a lone closing quote after shell.
        QCOMPARE(model.outputText(u"a'b\n"_qs).split(u'\n'),
                 (QStringList{u"HTML: a&#39;b"_qs, QString(), u"JSON string: \"a'b\\n\""_qs, u"JavaScript: 'a\\'b\\n'"_qs,
                              u"URL: a'b%0A"_qs, u"Unicode: a\\u0027b\\u000A"_qs, u"Shell: 'a'\\''b"_qs, u"'"_qs}));
        // In reverse with no format chosen, the model finds the format from the text. "%zz" is no
        // valid percent escape and gives nothing.
        model.setMode(1);
        QCOMPARE(model.outputText(u"a%20b"_qs), u"a b"_qs);
        QCOMPARE(model.outputText(u"%zz"_qs), QString());
        // A chosen format switches the detection off: %20 stays as text and only the HTML entity
        // is resolved.
        model.setFormat(QelEscape::Kind::html);
        QCOMPARE(model.outputText(u"a%20b &amp;"_qs), u"a%20b &"_qs);
    }
};

QTEST_MAIN(TestQelEncodingModels)
#include "tst_QelEncodingModels.moc"
