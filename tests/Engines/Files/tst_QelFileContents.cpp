/*
 * Turns file bytes into contents and checks both what they were read as and where they are sent.
 * Each path starts at fromBytes, which yields PEM text for a DER certificate, text plus a byte
 * order mark flag for UTF-8, or nothing for bytes it can't read. The routing test passes that
 * result to openInWorkspace with a recording Workspace, whose current tool is set beforehand and
 * whose log is compared afterwards.
 */
#include "Engines/Files/QelFileContents.h"
#include "Engines/Files/QelFileHandoffTarget.h"

#include <QFile>
#include <QTest>

using namespace DesktopWorkspace;

// Lets the optional tool be a data column in routing_data and be fetched in routing. The macro
// specialises a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<DesktopWorkspace::ToolKind>)

namespace {

// A missing certificate ends the whole run here, so no test goes on with empty bytes in its place.
QByteArray certificateBytes()
{
    // QUILLBOX_TEST_DATA has to expand to a string literal, since it is joined to the file name at
    // compile time.
    QFile file(QStringLiteral(QUILLBOX_TEST_DATA "/test-certificate.der"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test certificate");
    return file.readAll();
}

// Records what the routing asked of the workspace.
class Workspace final : public QelFileHandoffTarget
{
public:
    std::optional<ToolKind> tool;
    // Entries are appended with no separator, so a second call to the workspace would make the
    // comparison in routing fail.
    QString log;

    std::optional<ToolKind> currentTool() const override { return tool; }
    void openToolWithInput(const QString &text, ToolKind kind) override
    {
        // Sixteen characters are enough to tell the inputs apart: "-----BEGIN CERTIFICATE-----" is
        // logged as "-----BEGIN CERTI", and two leading spaces push that back to "  -----BEGIN
        // CER". Pasted text is logged whole.
        log += QStringLiteral("open %1: %2").arg(kind.rawValue(), text.left(16));
        tool = kind;
    }
    void setPasteText(const QString &text) override { log += QStringLiteral("paste: ") + text; }
};

} // namespace

class TestQelFileContents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void derCertificateBecomesPEM()
    {
        const QByteArray der = certificateBytes();
        const auto contents = QelFileContents::fromBytes(der);
        QVERIFY(contents);
        QCOMPARE(contents->kind(), QelFileContents::Kind::derCertificate);
        const QStringList lines = contents->string().split(u'\n');
        QCOMPARE(lines.first(), QStringLiteral("-----BEGIN CERTIFICATE-----"));
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("-----END CERTIFICATE-----"));
        QCOMPARE(lines.last(), QString()); // a final line feed
        // Splitting leaves the BEGIN line, the body, the END line and an empty string after the
        // final line feed, so the body is all but three entries.
        const QStringList body = lines.mid(1, lines.size() - 3);
        for (qsizetype i = 0; i + 1 < body.size(); ++i)
            QCOMPARE(body[i].size(), 64);
        // The last line may be short but not empty, which rules out a blank line when the Base64
        // length is a multiple of 64.
        QVERIFY(body.last().size() <= 64 && !body.last().isEmpty());
        QCOMPARE(QByteArray::fromBase64(body.join(QString()).toLatin1()), der);
        // Base64 writes four characters for every three bytes begun, so 301 bytes give 303 / 3 * 4
        // = 404. The length is checked as well because fromBase64 skips invalid characters by
        // default and would hide stray ones.
        QCOMPARE(body.join(QString()).size(), (der.size() + 2) / 3 * 4);
    }

    void bytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mark");
        QTest::addRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBFhi \xC3\xA9") << true << "hi é" << true;
        QTest::addRow("two BOMs keep the second") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << true << QString(QChar(0xfeff)) + QLatin1Char('x') << true;
        // 0x30 is the character "0" and also the tag that opens a DER certificate, so the first
        // byte alone can't decide the kind.
        QTest::addRow("starts with 0x30 but is text") << QByteArray("0,1,2") << true << "0,1,2" << false;
        QTest::addRow("empty") << QByteArray() << true << "" << false;
        QTest::addRow("Latin-1") << QByteArray("caf\xE9") << false << "" << false;
        // The length is given because the bytes contain zeros, and without it the array would end
        // at the first one.
        QTest::addRow("UTF-16") << QByteArray("\xFF\xFEh\0i\0", 6) << false << "" << false;
        // The certificate has to be longer than 300 bytes for this row to cut it.
        QTest::addRow("truncated certificate")
            << certificateBytes().left(300) << false << "" << false;
        // C0 AF spells "/" (2F) in two bytes, while UTF-8 allows only the shortest form.
        QTest::addRow("overlong encoding") << QByteArray("\xC0\xAF") << false << "" << false;
    }

    void bytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        QFETCH(QString, text);
        QFETCH(bool, mark);
        const auto contents = QelFileContents::fromBytes(bytes);
        QCOMPARE(contents.has_value(), readable);
        if (readable) {
            QCOMPARE(*contents, QelFileContents::text(text, mark));
            QCOMPARE(contents->hadByteOrderMark(), mark);
        }
    }

    void routing_data()
    {
        QTest::addColumn<bool>("certificate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<ToolKind>>("page");
        QTest::addColumn<QString>("expected");
        const QString pem = QStringLiteral("  -----BEGIN CERTIFICATE-----\nMIIB");
        // A DER certificate leaves the JSON tool for the certificate tool, whereas PEM text two
        // rows below stays in JSON. The text column is unused when the certificate flag is set.
        QTest::addRow("certificate from JSON tool") << true << "" << std::optional<ToolKind>(ToolKind::json)
                                                    << "open certificate: -----BEGIN CERTI";
        // An empty optional stands for Home. The PEM header is recognised behind its leading
        // spaces, which are passed on unchanged.
        QTest::addRow("PEM text on Home") << false << pem << std::optional<ToolKind>() << "open certificate:   -----BEGIN CER";
        QTest::addRow("PEM text in JSON tool") << false << pem << std::optional<ToolKind>(ToolKind::json)
                                               << "open json:   -----BEGIN CER";
        QTest::addRow("text on Home") << false << "a: 1" << std::optional<ToolKind>() << "paste: a: 1";
        QTest::addRow("text in a tool") << false << "a: 1" << std::optional<ToolKind>(ToolKind::yaml) << "open yaml: a: 1";
        // Only the CSV tool gets the file's mark back, which its table copy writes again.
        const QString mark(QChar(0xfeff));
        QTest::addRow("marked CSV in the CSV tool") << false << mark + u"id,memo\r\n1,a"_qs
                                                    << std::optional<ToolKind>(ToolKind::csv) << "open csv: " + mark + u"id,memo\r\n1,a"_qs;
        QTest::addRow("marked text in another tool") << false << mark + u"a: 1"_qs << std::optional<ToolKind>(ToolKind::yaml)
                                                     << "open yaml: a: 1";
        QTest::addRow("unmarked CSV in the CSV tool") << false << u"id\n1"_qs << std::optional<ToolKind>(ToolKind::csv)
                                                      << "open csv: id\n1";
    }

    void routing()
    {
        QFETCH(bool, certificate);
        QFETCH(QString, text);
        QFETCH(std::optional<ToolKind>, page);
        QFETCH(QString, expected);
        Workspace workspace;
        // Set before routing, because the same contents go to different places depending on the
        // tool on show.
        workspace.tool = page;
        // Text is read from its UTF-8 bytes, as an opened file is.
        const QelFileContents contents =
            *QelFileContents::fromBytes(certificate ? certificateBytes() : text.toUtf8());
        QelFileContents::openInWorkspace(contents, workspace);
        QCOMPARE(workspace.log, expected);
    }
};

QTEST_APPLESS_MAIN(TestQelFileContents)
#include "tst_QelFileContents.moc"
