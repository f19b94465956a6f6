/*
 * Drives a QelvarWorkspace without a GUI and checks where text, files and clipboard contents end
 * up: which page opens and which tool model holds the input. The tests act through the workspace's
 * entry points, such as selectTool, openPasteTarget, receivePaste and openFileURL, then read back
 * the page and the models. Each test gets a fresh workspace whose settings file lies in a
 * temporary directory. The input notice is shared by the whole process, so it has to be cleared
 * between tests. Detection of pasted text may finish after the call returns, so those tests wait
 * on the event loop.
 */
#include "AppContracts/ClipboardService.h"
#include "Engines/Files/QelFileContents.h"
#include "Engines/InputRepair/QelInputNotice.h"
#include "DesktopWorkspace/Shell/QelToolRows.h"
#include "DesktopWorkspace/Shell/QelvarWorkspace.h"
#include "HostPlatform/UserDefaults.h"
#include "Support/FakeClipboard.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;

class TestQelvarWorkspace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void tokenIsTrimmedAndPageSetsMode();
    void homeHandOverStripsBearer();
    void handOverKeepsAMessagesEnds_data();
    void handOverKeepsAMessagesEnds();
    void selectToolAdjustments();
    void pasteGuardRefusesOverTheLimit();
    void pasteFromClipboardTakesTheText();
    void detectedPasteOpensItsTool();
    void fileURLsGoToMimeOrCrypto();
    void openedCertificateReachesTheCertificateToolAsPEM();
    void copyOutputGivesTheCryptoAndCertificatePageRows();
    void clearInputClearsBothSidesOfDiff();
    void suggestedFileNames();
    void recentToolsAreRememberedMostRecentFirst();
    void themeFollowsTheSystemOnlyForSystem();

private:
    // Members are destroyed in reverse order, so the workspace goes before the defaults it was
    // given, and the defaults before the directory holding their file. Keep this order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
    std::unique_ptr<QelvarWorkspace> m_workspace;
};

// Qt Test runs this before each test function and before each data row, so no row sees the page,
// drafts or settings of the row before it.
void TestQelvarWorkspace::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
    m_workspace = std::make_unique<QelvarWorkspace>(m_defaults.get());
    // A message left by the paste limit test would otherwise still be there for the next test,
    // because the notice does not belong to the workspace.
    QelInputNotice::shared().setMessage(std::nullopt);
}

void TestQelvarWorkspace::cleanup()
{
    // The workspace was handed a bare pointer to the defaults, so it must go first. The directory
    // goes last because the defaults file is inside it.
    m_workspace.reset();
    m_defaults.reset();
    m_dir.reset();
}

void TestQelvarWorkspace::tokenIsTrimmedAndPageSetsMode()
{
    QelvarWorkspace &w = *m_workspace;
    w.selectTool(ToolKind::jwtBuilder);
    // The decoder and the builder share one model and differ in its mode: choosing the builder
    // sets 1, and opening the decoder below has to set it back to 0.
    QCOMPARE(w.jwt().mode(), 1);
    w.openToolWithInput(u"  eyJa.eyJb.c2ln  "_qs, ToolKind::jwt);
    QCOMPARE(w.jwt().token(), u"eyJa.eyJb.c2ln");
    QCOMPARE(w.page(), QelPage::tool(ToolKind::jwt));
    QCOMPARE(w.jwt().mode(), 0);
}

void TestQelvarWorkspace::homeHandOverStripsBearer()
{
    // Besides the prefix, the line feed and the space inside the token go, so a token wrapped over
    // two lines arrives as one.
    m_workspace->openPasteTarget(QelPasteTarget::jwt, u"Bearer eyJa.\n eyJb.c2ln"_qs);
    QCOMPARE(m_workspace->jwt().token(), u"eyJa.eyJb.c2ln");
    m_workspace->openPasteTarget(QelPasteTarget::hash, u" secret "_qs);
    QCOMPARE(m_workspace->crypto().input(), u"secret");
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::crypto));
}

// A patch's last line feed and an HTTP message's blank line are part of them: Home's hand-over
// keeps them, where a one-value tool's input is trimmed.
void TestQelvarWorkspace::handOverKeepsAMessagesEnds_data()
{
    QTest::addColumn<QelPasteTarget>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("received");
    // The last line of the patch is a single space, an empty context line. The hunk header counts
    // two lines on each side, x and the empty one against y and the empty one, so trimming the end
    // would leave the hunk one line short.
    const QString patch = u"diff --git a/a b/a\n--- a/a\n+++ b/a\n@@ -1,2 +1,2 @@\n-x\n+y\n \n"_qs;
    QTest::addRow("patch") << QelPasteTarget(QelPasteTarget::gitPatch) << patch << patch;
    QTest::addRow("patch after blank lines") << QelPasteTarget(QelPasteTarget::gitPatch) << u"\n"_qs + patch
                                             << u"\n"_qs + patch;
    // Content-Length 3 counts "ab" and its line feed. Without that line feed the body would be one
    // byte shorter than its header says.
    const QString message = u"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nab\n"_qs;
    QTest::addRow("http message") << QelPasteTarget(QelPasteTarget::http) << message << message;
    QTest::addRow("hash input") << QelPasteTarget(QelPasteTarget::hash) << u" secret \n"_qs << u"secret"_qs;
}

void TestQelvarWorkspace::handOverKeepsAMessagesEnds()
{
    QFETCH(QelPasteTarget, target);
    QFETCH(QString, text);
    QFETCH(QString, received);
    // Opened in the tool itself, every text keeps every byte.
    m_workspace->openToolWithInput(text, target.tool());
    QCOMPARE(QelToolRows::input(*m_workspace, target.tool()), text);
    // The tool is emptied first, so the second comparison cannot pass on the text left over from
    // the first.
    QelToolRows::setInput(*m_workspace, target.tool(), QString());
    m_workspace->openPasteTarget(target, text);
    QCOMPARE(QelToolRows::input(*m_workspace, target.tool()), received);
}

void TestQelvarWorkspace::selectToolAdjustments()
{
    QelvarWorkspace &w = *m_workspace;
    // The UUID kind has no page of its own here: choosing it opens the generators page with that
    // generator selected. Cron, below, keeps its own page and only switches the shared time mode
    // to 1.
    w.selectTool(ToolKind::uuid);
    QCOMPARE(w.page(), QelPage::tool(ToolKind::generators));
    QCOMPARE(w.generators().type(), QelGeneratorModel::Kind::uuid);
    w.selectTool(ToolKind::cron);
    QCOMPARE(w.utility().timeMode(), 1);
    QCOMPARE(w.page(), QelPage::tool(ToolKind::cron));
}

void TestQelvarWorkspace::pasteGuardRefusesOverTheLimit()
{
    QelvarWorkspace &w = *m_workspace;
    w.selectTool(ToolKind::json);
    // An earlier text and a page other than Home are set up so that a refused paste can be seen to
    // change neither.
    w.paste().setText(u"before"_qs);
    // One character over the limit. Each character is also one byte in UTF-8, so the size in the
    // message, rounded to 20 MB, is the same by either count.
    w.receivePaste(QString(20'000'001, u'a'));
    QCOMPARE(w.paste().text(), u"before");
    QCOMPARE(w.page(), QelPage::tool(ToolKind::json));
    QCOMPARE(QelInputNotice::shared().message().value_or(QString()),
             u"The clipboard holds 20 MB of text. Pastes are limited to 20 MB; open larger files with File ▸ Open… "
             u"(up to 50 MB).");

    // Cleared so that the last check speaks only of the paste that follows. Exactly 20,000,000
    // characters must be accepted without a notice.
    QelInputNotice::shared().setMessage(std::nullopt);
    w.receivePaste(QString(20'000'000, u'a'));
    QCOMPARE(w.paste().text().size(), 20'000'000);
    QCOMPARE(w.page(), QelPage::paste());
    QVERIFY(!QelInputNotice::shared().message());
}

void TestQelvarWorkspace::pasteFromClipboardTakesTheText()
{
    FakeClipboard clipboard;
    m_workspace->setClipboard(&clipboard);
    m_workspace->selectTool(ToolKind::xml);
    // Nothing has been put on the clipboard yet: the page still changes to Home, and its text
    // stays empty.
    m_workspace->pasteFromClipboard();
    QCOMPARE(m_workspace->page(), QelPage::paste());
    QVERIFY(m_workspace->paste().text().isEmpty());
    clipboard.text = u"{\"a\":1}"_qs;
    m_workspace->pasteFromClipboard();
    QCOMPARE(m_workspace->paste().text(), u"{\"a\":1}");
}

void TestQelvarWorkspace::detectedPasteOpensItsTool()
{
    QelvarWorkspace &w = *m_workspace;
    w.receivePaste(u"curl https://example.com"_qs);
    w.openDetectedPaste(); // waits for detection
    // receivePaste has put the workspace on Home, so the page becomes a tool only once the
    // detected one has opened. qWaitFor keeps the event loop running meanwhile.
    QVERIFY(QTest::qWaitFor([&] { return w.page().isTool(); }));
    QCOMPARE(w.page(), QelPage::tool(ToolKind::curl));
    QCOMPARE(w.curl().text(), u"curl https://example.com");

    // Detection sees through the prefix that opening the JWT tool strips.
    const QString token = u"eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln"_qs;
    w.receivePaste(u"Bearer "_qs + token);
    w.openDetectedPaste();
    QVERIFY(QTest::qWaitFor([&] { return w.page() == QelPage::tool(ToolKind::jwt); }));
    QCOMPARE(w.jwt().token(), token);

    w.receivePaste(u"{\"a\": 1}"_qs);
    // A picked target outranks detection: the text is JSON, yet it opens in the YAML tool. Opening
    // it also closes the picker.
    w.paste().setTarget(QelPasteTarget::yaml);
    w.paste().setPickerOpen(true);
    w.openDetectedPaste();
    QVERIFY(QTest::qWaitFor([&] { return w.page().isTool(); }));
    QCOMPARE(w.page(), QelPage::tool(ToolKind::yaml));
    QVERIFY(!w.paste().pickerOpen());

    // The pick was for that text: an address pasted after a picked Timestamp opens the
    // address tool, as the card does, and so does one opened from a file.
    w.receivePaste(u"1714557600"_qs);
    w.paste().setTarget(QelPasteTarget::timestamp);
    w.receivePaste(u"10.0.0.0/8"_qs);
    QVERIFY(!w.paste().target());
    w.openDetectedPaste();
    QVERIFY(QTest::qWaitFor([&] { return w.page().isTool(); }));
    QCOMPARE(w.page().toolKind(), QelPasteTarget(QelPasteTarget::cidr).tool());
    w.receivePaste(u"1714557600"_qs);
    w.paste().setTarget(QelPasteTarget::timestamp);
    w.setPasteText(u"10.0.0.0/8"_qs);
    QVERIFY(!w.paste().target());
}

void TestQelvarWorkspace::fileURLsGoToMimeOrCrypto()
{
    QelvarWorkspace &w = *m_workspace;
    // The starting page takes no file, and the crypto page takes one only until it is switched to
    // mode 1, so the answer depends on both the page and the mode.
    QVERIFY(!w.acceptsFileURL());
    w.selectTool(ToolKind::mime);
    QVERIFY(w.acceptsFileURL());
    w.selectTool(ToolKind::crypto);
    QVERIFY(w.acceptsFileURL());
    w.crypto().setMode(1);
    QVERIFY(!w.acceptsFileURL());
    // On the MIME tool a file lands in its draft as its header: hex bytes, name and size.
    w.selectTool(ToolKind::mime);
    QFile png(m_dir->filePath(u"photo.jpg"_qs));
    QVERIFY(png.open(QIODevice::WriteOnly));
    // The file has 8 + 20,000 = 20,008 bytes, more than the 16,384 that are read. The draft
    // therefore holds 2 × 16,384 = 32,768 hex digits, while its size field still gives the full
    // 20008.
    png.write(QByteArray::fromHex("89504E470D0A1A0A") + QByteArray(20'000, '\0'));
    png.close();
    w.openFileURL(QUrl::fromLocalFile(png.fileName()));
    const QelWorkbenchDraft header = w.workbench().draft(ToolKind::mime);
    QCOMPARE(header.text.size(), 2 * 16'384);
    QVERIFY(header.text.startsWith(u"89504e470d0a1a0a"));
    QCOMPARE(header.extra, u"photo.jpg"_qs);
    QCOMPARE(header.secondary, u"20008"_qs);
    QCOMPARE(header.mode, 1);
    QCOMPARE(w.page(), QelPage::tool(ToolKind::mime));

    w.selectTool(ToolKind::json);
    // From a page that takes no files, the file goes to the crypto tool, and the page follows. The
    // test does not create this file; only the URL passed on is compared.
    const QUrl file = QUrl::fromLocalFile(u"/tmp/a.bin"_qs);
    w.openFileURL(file);
    QCOMPARE(w.crypto().hashedFile(), file);
    QCOMPARE(w.page(), QelPage::tool(ToolKind::crypto));
}

void TestQelvarWorkspace::openedCertificateReachesTheCertificateToolAsPEM()
{
    QFile der(QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/Engines/Files/data/test-certificate.der"));
    QVERIFY(der.open(QIODevice::ReadOnly));
    const auto contents = QelFileContents::fromBytes(der.readAll());
    QVERIFY(contents);
    // The bytes read are binary DER, but the tool's text field receives PEM. The certificate page
    // opens from the starting page, with no tool chosen beforehand.
    m_workspace->openFileContents(*contents);
    QCOMPARE(m_workspace->page(), QelPage::tool(ToolKind::certificate));
    QVERIFY(m_workspace->certificate().text().startsWith(u"-----BEGIN CERTIFICATE-----"));

    // Plain text, unlike a certificate, follows the current page: on Home it becomes the pasted
    // text, and on the YAML tool it becomes that tool's text.
    m_workspace->setPage(QelPage::paste());
    m_workspace->openFileContents(QelFileContents::text(u"a: 1"_qs));
    QCOMPARE(m_workspace->paste().text(), u"a: 1");
    m_workspace->selectTool(ToolKind::yaml);
    m_workspace->openFileContents(QelFileContents::text(u"b: 2"_qs));
    QCOMPARE(m_workspace->yaml().text(), u"b: 2");
}

void TestQelvarWorkspace::copyOutputGivesTheCryptoAndCertificatePageRows()
{
    QelvarWorkspace &w = *m_workspace;
    w.selectTool(ToolKind::crypto);
    w.crypto().setInput(u"abc"_qs);
    const QStringList lines = w.outputText().split(u'\n');
    QCOMPARE(lines.size(), 7);
    // The third row, index 2, must be the SHA-256 row with the well-known digest of "abc". A
    // change in the order of the rows fails here too.
    QCOMPARE(lines[2], u"SHA-256: ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_qs);

    QFile pem(QStringLiteral(QUILLBOX_SOURCE_DIR "/tests/Engines/Security/data/certificates/rsa2048.pem"));
    QVERIFY(pem.open(QIODevice::ReadOnly));
    w.selectTool(ToolKind::certificate);
    w.certificate().setText(QString::fromUtf8(pem.readAll()));
    QVERIFY(w.outputText().startsWith(u"Subject: "));
    // The line feed in the search ties the match to the start of a row, so the label counts only
    // as a row of its own, and it must occur once.
    QCOMPARE(w.outputText().count(u"\nValidity: "), 1);
}

void TestQelvarWorkspace::clearInputClearsBothSidesOfDiff()
{
    QelvarWorkspace &w = *m_workspace;
    // Both sides are filled before the page is chosen, because clearInput() works on whichever
    // page is open. The same call later empties a workbench draft for CSV and the pasted text on
    // Home.
    w.diff().setLeft(u"a"_qs);
    w.diff().setRight(u"b"_qs);
    w.selectTool(ToolKind::diff);
    w.clearInput();
    QVERIFY(w.diff().left().isEmpty() && w.diff().right().isEmpty());
    w.openToolWithInput(u"name,age"_qs, ToolKind::csv);
    QCOMPARE(w.workbench().draft(ToolKind::csv).text, u"name,age");
    w.clearInput();
    QVERIFY(w.workbench().draft(ToolKind::csv).text.isEmpty());
    w.receivePaste(u"hello"_qs);
    w.clearInput();
    QVERIFY(w.paste().text().isEmpty());
}

void TestQelvarWorkspace::suggestedFileNames()
{
    QelvarWorkspace &w = *m_workspace;
    // No input is set in this test, so the names follow from the page alone, starting with Home.
    QCOMPARE(w.suggestedOutputFileName(), u"Paste.txt");
    w.selectTool(ToolKind::diff);
    QCOMPARE(w.suggestedOutputFileName(), u"Changes.patch");
    w.selectTool(ToolKind::crypto);
    QCOMPARE(w.suggestedOutputFileName(), u"Hash and Encryption.txt");
    w.selectTool(ToolKind::csv);
    QCOMPARE(w.suggestedOutputFileName(), u"CSV - TSV Viewer.csv");
    w.selectTool(ToolKind::json);
    QCOMPARE(w.suggestedOutputFileName(), u"Formatted.json");
    w.selectTool(ToolKind::jwtBuilder);
    QCOMPARE(w.suggestedOutputFileName(), u"Token.txt");
}

void TestQelvarWorkspace::recentToolsAreRememberedMostRecentFirst()
{
    // JSON is chosen twice and must move to the front instead of being listed twice. That leaves
    // seven different tools for a list of six, and XML, by then the oldest, drops out.
    for (ToolKind kind : {ToolKind::json, ToolKind::xml, ToolKind::json, ToolKind::cron, ToolKind::csv,
                          ToolKind::sql, ToolKind::toml, ToolKind::url})
        m_workspace->selectTool(kind);
    const QList<ToolKind> expected{ToolKind::url, ToolKind::toml, ToolKind::sql, ToolKind::csv, ToolKind::cron,
                                   ToolKind::json};
    QCOMPARE(m_workspace->recentTools(), expected);
    // The first workspace is gone before the second one starts on the same defaults, so the list
    // can only have come back through the stored settings.
    m_workspace.reset();
    QelvarWorkspace reopened(m_defaults.get());
    QCOMPARE(reopened.recentTools(), expected);
}

void TestQelvarWorkspace::themeFollowsTheSystemOnlyForSystem()
{
    QelvarWorkspace &w = *m_workspace;
    QCOMPARE(w.themeName(), u"system");
    w.setSystemIsDark(true);
    QVERIFY(w.isDark());
    w.setThemeName(u"light"_qs);
    QVERIFY(!w.isDark());
    // The system is still dark at this point. If an unknown name acted like "system", isDark()
    // would turn true.
    w.setThemeName(u"foo"_qs);
    QVERIFY(!w.isDark());
    w.setThemeName(u"dark"_qs);
    w.setSystemIsDark(false);
    QVERIFY(w.isDark());
    QSignalSpy changed(&w, &QelModel::changed);
    // Setting the theme that is already in force must not emit changed().
    w.setThemeName(u"dark"_qs);
    QCOMPARE(changed.size(), 0);
}

// Starts a QCoreApplication only, so tests added here must not need fonts, windows or anything
// else that requires a GUI application.
QTEST_GUILESS_MAIN(TestQelvarWorkspace)
#include "tst_qelvarworkspace.moc"
