/*
 * Tests the table of file extensions and MIME types, and the sniffing that sets a file's name
 * against its leading bytes. lookup() finds table entries by extension, type, file name or
 * substring. sniff() takes bytes, a name, an optional size and a source label, and reports the
 * type by extension, the type by content, the evidence and a verdict on whether the two agree. The
 * short byte samples at the top are shared by several rows, and everything runs in memory without
 * opening a file.
 */
#include "Engines/Network/QelMIMEInspector.h"

#include <QTest>

using namespace DesktopWorkspace;
using namespace DesktopWorkspace::QelMIMEInspector;
using Verdict = FileReport::Verdict;

// Lets the verdict be stored in a QVariant, as addColumn and QFETCH need. The macro has to stand
// at global scope, hence the full name.
Q_DECLARE_METATYPE(DesktopWorkspace::QelMIMEInspector::FileReport::Verdict)

namespace {

// Sixteen bytes: the 8 byte signature, then the length and name of the first chunk. Being longer
// than 14, it also shows where the listed magic bytes stop.
const QByteArray png = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452");
const QByteArray zip = QByteArray::fromHex("504B0304140000000800");
const QByteArray webm = QByteArray::fromHex("1A45DFA39F4286810142F7");
// The first 8 bytes are a box size and the name ftyp, and the brand isom follows. The report's
// evidence for this sample covers just those 8.
const QByteArray mp4 = QByteArray::fromHex("0000001866747970") + "isom";

QStringList extensionsOf(const QList<Entry> &entries)
{
    QStringList found;
    for (const Entry &entry : entries)
        found.append(entry.ext);
    return found;
}

} // namespace

class TestQelMIMEInspector : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void table()
    {
        QCOMPARE(entries().size(), 112);
        QCOMPARE(entries().first(), (Entry{u".json"_qs, u"application/json"_qs, true}));
        QCOMPARE(entries().last(), (Entry{u".plist"_qs, u"application/x-plist"_qs, true}));
    }

    // An extension also brings the others that share its type, in table order: yml gives .yaml
    // before .yml. Dots, blanks and capitals in the query don't matter, and a file name is
    // searched by its last extension.
    void lookup_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("extensions");
        QTest::addRow("extension with its twin") << "jpg" << QStringList{".jpg", ".jpeg"};
        QTest::addRow("dotted, blanks, capitals") << " .YML \n" << QStringList{".yaml", ".yml"};
        // An exact hit ends the search. As a substring, xml would also be found in types such as
        // image/svg+xml.
        QTest::addRow("exact beats substring") << "xml" << QStringList{".xml"};
        QTest::addRow("type") << "application/vnd.ms-excel" << QStringList{".xls"};
        QTest::addRow("type of several extensions") << "text/plain" << QStringList{".txt", ".ini", ".env", ".log"};
        QTest::addRow("file name") << "Photo.JPG" << QStringList{".jpg", ".jpeg"};
        QTest::addRow("last extension of a file name") << "archive.tar.gz" << QStringList{".gz", ".tgz"};
        QTest::addRow("nothing") << "zzz" << QStringList{};
        QTest::addRow("one") << "svg" << QStringList{".svg"};
    }
    void lookup()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, extensions);
        QCOMPARE(extensionsOf(QelMIMEInspector::lookup(query)), extensions);
    }

    void lookupBySubstring()
    {
        const QList<Entry> images = QelMIMEInspector::lookup(u"image");
        // The count matters because all_of is true for an empty list, so the next check alone
        // would pass if nothing were found.
        QVERIFY(images.size() > 10);
        QVERIFY(std::all_of(images.begin(), images.end(), [](const Entry &e) { return e.mime.contains(u"image"); }));
        // An empty query returns the whole table.
        QCOMPARE(QelMIMEInspector::lookup(u"").size(), 112);
    }

    // Each row gives the bytes and a name, then the expected report. The verdict isn't plain
    // equality of the two types: a container or a general format can fit a more specific
    // extension. The matched column counts signature bytes and is 0 where the content was
    // recognised by parsing or by its text.
    void verdicts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("byExtension");
        QTest::addColumn<QString>("byContent");
        QTest::addColumn<QString>("evidence");
        QTest::addColumn<Verdict>("verdict");
        QTest::addColumn<int>("matched");
        QTest::addRow("png as png") << png << "logo.png" << "image/png" << "image/png" << "starts with 89 50 4E 47 0D 0A 1A 0A"
                                    << Verdict::match << 8;
        QTest::addRow("png as jpg") << png << "logo.jpg" << "image/jpeg" << "image/png" << "starts with 89 50 4E 47 0D 0A 1A 0A"
                                    << Verdict::mismatch << 8;
        // Without an extension, or with one the table lacks, there is nothing to compare the
        // content with, so the verdict is unknown rather than mismatch.
        QTest::addRow("no extension") << png << "logo" << "no extension" << "image/png" << "starts with 89 50 4E 47 0D 0A 1A 0A"
                                      << Verdict::unknown << 8;
        QTest::addRow("unlisted extension") << png << "logo.xyz" << "unknown .xyz" << "image/png"
                                            << "starts with 89 50 4E 47 0D 0A 1A 0A" << Verdict::unknown << 8;
        // A .docx is a zip container, so zip bytes are a match although the types differ. The
        // webm, mp4, JSON and plain text rows follow the same idea for .mkv, .mov, .geojson and
        // .csv.
        QTest::addRow("zip container") << zip << "a.docx" << "application/vnd.openxmlformats-officedocument.wordprocessingml.document"
                                       << "application/zip" << "starts with 50 4B 03 04" << Verdict::match << 4;
        QTest::addRow("zip") << zip << "a.zip" << "application/zip" << "application/zip" << "starts with 50 4B 03 04" << Verdict::match << 4;
        // The signatures are the ones the Base64 reports read: bzip2 and xz are among them.
        QTest::addRow("bzip2") << QByteArray("BZh91AY&SY\xA1\xB2", 12) << "a.bz2" << "application/x-bzip2" << "application/x-bzip2"
                               << "starts with 42 5A 68" << Verdict::match << 3;
        // The literal is split because a hex escape takes every hex digit after it, so the 7 would
        // become part of it. The explicit length keeps the bytes after the first NUL.
        QTest::addRow("xz") << QByteArray("\xFD" "7zXZ\0\0\x04\xE6", 9) << "a.xz" << "application/x-xz" << "application/x-xz"
                            << "starts with FD 37 7A 58 5A 00" << Verdict::match << 6;
        // Six of the eight signature bytes are enough when the data ends there, and both the
        // evidence and the count cover just those six.
        QTest::addRow("png head cut short") << QByteArray("\x89PNG\r\n") << "a.png" << "image/png" << "image/png"
                                            << "starts with 89 50 4E 47 0D 0A" << Verdict::match << 6;
        QTest::addRow("webm as mkv") << webm << "a.mkv" << "video/x-matroska" << "video/webm" << "starts with 1A 45 DF A3"
                                     << Verdict::match << 4;
        QTest::addRow("iso media container") << mp4 << "a.mov" << "video/quicktime" << "video/mp4"
                                             << "starts with 00 00 00 18 66 74 79 70" << Verdict::match << 8;
        QTest::addRow("json") << QByteArray("{\"a\": 1}") << "a.json" << "application/json" << "application/json" << "parses as JSON"
                              << Verdict::match << 0;
        QTest::addRow("json as geojson") << QByteArray("[1]") << "a.geojson" << "application/geo+json" << "application/json"
                                         << "parses as JSON" << Verdict::match << 0;
        QTest::addRow("text as csv") << QByteArray("a,b\n1,2\n") << "a.csv" << "text/csv" << "text/plain" << "UTF-8 text"
                                     << Verdict::match << 0;
        QTest::addRow("xml plist") << QByteArray("<?xml version=\"1.0\"?><plist/>") << "a.plist" << "application/x-plist"
                                   << "application/xml" << "starts with <?xml" << Verdict::mismatch << 0;
        QTest::addRow("binary plist") << QByteArray("bplist00\x01\x02", 10) << "a.plist" << "application/x-plist"
                                      << "application/x-plist" << "starts with bplist00" << Verdict::match << 8;
        // No bytes at all count as valid UTF-8 text, which fits a .txt name.
        QTest::addRow("empty") << QByteArray() << "empty.txt" << "text/plain" << "text/plain" << "UTF-8 text" << Verdict::match << 0;
        // C3 opens a two-byte character and must be followed by a continuation byte, which another
        // C3 is not. Unrecognised bytes give unknown, not mismatch.
        QTest::addRow("not UTF-8") << QByteArray(100, '\xC3') << "a.txt" << "text/plain" << "application/octet-stream"
                                   << "unknown bytes" << Verdict::unknown << 0;
        // A NUL is valid UTF-8, yet it is enough to keep the data from being taken for text.
        QTest::addRow("NUL") << QByteArray("ab\0cd", 5) << "a.txt" << "text/plain" << "application/octet-stream" << "unknown bytes"
                             << Verdict::unknown << 0;
        // RIFF and WEBP are the fixed parts, with four free bytes between them, so all 12 bytes
        // are needed. One byte less, as in the next row, and the data falls through to plain text,
        // unlike the shortened PNG head.
        QTest::addRow("webp") << QByteArray("RIFFabcdWEBP") << "a.webp" << "image/webp" << "image/webp"
                              << "starts with 52 49 46 46 61 62 63 64 57 45 42 50" << Verdict::match << 12;
        QTest::addRow("webp cut short is text") << QByteArray("RIFFabcdWEB") << "a.webp" << "image/webp" << "text/plain" << "UTF-8 text"
                                                << Verdict::mismatch << 0;
        // The evidence shows the version too, but only the 5 bytes of %PDF- count as matched. The
        // GIF row differs likewise: six characters shown, four matched.
        QTest::addRow("pdf version") << QByteArray("%PDF-1.7\n%\xE2\xE3") << "a.pdf" << "application/pdf" << "application/pdf"
                                     << "starts with %PDF-1.7" << Verdict::match << 5;
        QTest::addRow("pdf header alone") << QByteArray("%PDF-") << "a.pdf" << "application/pdf" << "application/pdf"
                                          << "starts with %PDF-" << Verdict::match << 5;
        QTest::addRow("gif") << QByteArray("GIF89a\x01\x00") << "a.gif" << "image/gif" << "image/gif" << "starts with GIF89a"
                             << Verdict::match << 4;
        // Blanks before the tag are skipped.
        QTest::addRow("html") << QByteArray("  <!DOCTYPE html><p>") << "a.htm" << "text/html" << "text/html"
                              << "starts with an HTML tag" << Verdict::match << 0;
        QTest::addRow("svg") << QByteArray("<svg/>") << "a.svg" << "image/svg+xml" << "image/svg+xml" << "starts with <svg"
                             << Verdict::match << 0;
    }
    void verdicts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, byExtension);
        QFETCH(QString, byContent);
        QFETCH(QString, evidence);
        QFETCH(Verdict, verdict);
        QFETCH(int, matched);
        const FileReport report = sniff(bytes, name, std::nullopt, u"dropped file"_qs);
        QCOMPARE(report.name, name);
        QCOMPARE(report.byExtension, byExtension);
        QCOMPARE(report.byContent, byContent);
        QCOMPARE(report.evidence, evidence);
        QCOMPARE(report.verdict, verdict);
        QCOMPARE(report.matched, matched);
        // At most 14 leading bytes are listed, and fewer when the data is shorter, down to none
        // for the empty file.
        QCOMPARE(report.magic.size(), std::min<qsizetype>(14, bytes.size()));
    }

    // A size passed in wins over the number of bytes at hand: 1500 is shown as 1.5 KB, so a KB is
    // 1000 bytes. Without one, the 16 bytes of the sample are counted.
    void sizeAndMagic()
    {
        const FileReport report = sniff(png, u"logo.png"_qs, 1500, u"dropped file"_qs);
        QCOMPARE(report.sizeText, QString::fromUtf8("1.5 KB · dropped file"));
        QCOMPARE(report.magic, (QStringList{"89", "50", "4E", "47", "0D", "0A", "1A", "0A", "00", "00", "00", "0D", "49", "48"}));
        QCOMPARE(report.contentName, u"PNG"_qs);
        QCOMPARE(sniff(png, u"x"_qs, std::nullopt, u"pasted text"_qs).sizeText, QString::fromUtf8("16 B · pasted text"));
    }

    void cutHead_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("byContent");
        // A head cut inside a character: at the limit it is still text, below it a bad byte is binary.
        QTest::addRow("exactly the limit") << int(headBytes) << "text/plain";
        // The ten extra bytes lie beyond the head. If they were read, the letter after the broken
        // character would make the text invalid.
        QTest::addRow("past the limit") << int(headBytes) + 10 << "text/plain";
        QTest::addRow("below the limit") << int(headBytes) - 1 << "application/octet-stream";
    }
    void cutHead()
    {
        QFETCH(int, size);
        QFETCH(QString, byContent);
        QByteArray bytes(size, 'a');
        // A three-byte character cut by the end of the head.
        bytes[qsizetype(std::min<int>(size, int(headBytes))) - 1] = '\xE2';
        QCOMPARE(sniff(bytes, u"a.txt"_qs, std::nullopt, u"dropped file"_qs).byContent, byContent);
    }

    // The result has no dot and keeps its case, so a.PNG gives PNG. A leading dot, a trailing dot
    // and a dot in a directory name don't start an extension; a file called just .env has none,
    // although the table lists .env.
    void pathExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addRow("plain") << "a.PNG" << "PNG";
        QTest::addRow("last dot") << "a.tar.gz" << "gz";
        QTest::addRow("hidden file") << ".env" << "";
        QTest::addRow("trailing dot") << "a." << "";
        QTest::addRow("directory dot") << "dir.d/file" << "";
    }
    void pathExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(QelMIMEInspector::pathExtension(name), extension);
    }
};

// No application object is created, which is enough for tests that need neither an event loop nor
// a GUI.
QTEST_APPLESS_MAIN(TestQelMIMEInspector)
#include "tst_QelMIMEInspector.moc"
