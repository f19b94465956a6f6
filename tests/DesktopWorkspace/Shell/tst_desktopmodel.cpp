/*
 * Exercises DesktopModel through its public calls and checks what ends up in the workspace, the
 * navigation state, the stored defaults and the shell widgets. init() gives every test function,
 * and every data row, a fresh defaults file, so each model starts from unset preferences unless
 * the test writes some first. The clipboard and the system appearance are replaced by fakes that
 * the tests set directly. The settings window and the notification center are reached through
 * shared(), so those two are not renewed along with the model.
 */
#include "DesktopWorkspace/Settings/WorkspaceSettingsView.h"
#include "AppContracts/ClipboardService.h"
#include "DesktopWorkspace/Shell/DesktopModel.h"
#include "DesktopWorkspace/Shell/DesktopShell.h"
#include "DesktopWorkspace/Shell/QelvarShellView.h"
#include "DesktopWorkspace/Shell/QelToolInfo.h"
#include "HostPlatform/NotificationCenter.h"
#include "HostPlatform/UserDefaults.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// Hands back whatever the test last put in its fields. An empty optional in text stands for a
// clipboard without text, which differs from one holding an empty string. writeString() stores
// into the same field that readString() returns.
class FakeClipboard : public AppContracts::ClipboardService
{
public:
    std::optional<QString> text;
    QImage image;
    QList<QUrl> files;
    std::optional<QString> readString() const override { return text; }
    void writeString(const QString &value) override { text = value; }
    QImage readImage() const override { return image; }
    QList<QUrl> readFileURLs() const override { return files; }
};

// Stands in for the system's light or dark setting. It never reports a change by itself: a test
// plays the system by calling the stored handler.
class FakeAppearance : public DesktopSystemAppearance
{
public:
    bool dark = false;
    // Counts registrations, so that a test can tell one subscription from two.
    int observers = 0;
    std::function<void(bool)> handler;
    bool isDark() const override { return dark; }
    QMetaObject::Connection observe(QObject *, std::function<void(bool)> h) override
    {
        ++observers;
        handler = std::move(h);
        // An empty connection, since no signal is involved. Disconnecting it has no effect, and
        // the handler stays callable until it is replaced.
        return {};
    }
};

// Gives a small image that is not null and can be saved as a PNG. The fill is needed because
// QImage leaves new pixels uninitialised. imageFilesShowTheImageTool() relies on the 8 by 8 size.
QImage sampleImage()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

class TestDesktopModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void indentIsClampedIntoTheFormattersRange_data();
    void indentIsClampedIntoTheFormattersRange();
    void inspectionLabelsPickTheirTarget_data();
    void inspectionLabelsPickTheirTarget();
    void inspectionRaisesTheAskAICounters();
    void inspectionReplacesTheSourceImage();
    void favouritesDropUnknownIdsAndRepeatsOnRead();
    void toolListPutsFavouritesFirst();
    void openToolNeedsAnExactId();
    void goHomeClearsTheImageAndReturnsToTheWorkspace();
    void pagesPushTheirOriginOnce();
    void settingsCommandShowsTheWindow();
    void filesByLocationOnlyOnMimeAndHashing();
    void fileContentsGoToHomeTheToolOrTheCertificateTool();
    void imageFilesShowTheImageTool();
    void pasteImageTakesFilesThenBitmapsButNotText();
    void pastedTextOpensWhereDetectionSendsIt();
    void wordWrapTogglePostsTheNotification();
    void savedOutputIsTheWorkspacesSaveOutput();
    void systemAppearanceIsObservedOnce();
    void shellSchemeFollowsTheTheme_data();
    void shellSchemeFollowsTheTheme();
    void placeholderNamesThePage();

private:
    // Declared before m_defaults so that it is destroyed after it: the defaults object goes first,
    // then the directory its file lives in.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
};

void TestDesktopModel::init()
{
    // The directory has to exist first, because the path of the defaults file is built from it.
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
}

void TestDesktopModel::indentIsClampedIntoTheFormattersRange_data()
{
    // A QVariant rather than an int, so that an invalid value can stand for a key that was never
    // written.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("indent");
    QTest::addRow("absent") << QVariant() << 0;
    // Values outside the range move to its nearest end: 5 becomes 2 and -1 becomes 0, while 1 is
    // kept. An absent key gives 0.
    QTest::addRow("five") << QVariant(5) << 2;
    QTest::addRow("minus one") << QVariant(-1) << 0;
    QTest::addRow("one") << QVariant(1) << 1;
}

void TestDesktopModel::indentIsClampedIntoTheFormattersRange()
{
    QFETCH(QVariant, stored);
    QFETCH(int, indent);
    // The value is stored before the model is built, so the result does not depend on the model
    // noticing a later write.
    if (stored.isValid())
        m_defaults->setValue(u"kitbench.editor.indent"_qs, stored);
    DesktopModel model(m_defaults.get());
    QCOMPARE(model.workspace().json().indent(), indent);
}

void TestDesktopModel::inspectionLabelsPickTheirTarget_data()
{
    // The target follows from the part of the label before the first separator: "CSV · 3 columns ·
    // 10 rows" is looked up as "CSV". A label whose first part is empty or unknown falls back to
    // text, which is why " · JSON" does not open JSON.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("target");
    QTest::addRow("csv with detail") << u"CSV · 3 columns · 10 rows"_qs << u"csv"_qs;
    QTest::addRow("http request") << u"HTTP Request"_qs << u"http"_qs;
    QTest::addRow("http response") << u"HTTP Response · 200"_qs << u"http"_qs;
    QTest::addRow("css color") << u"CSS Color"_qs << u"color"_qs;
    QTest::addRow("uuid is identifiers") << u"UUID"_qs << u"identifiers"_qs;
    QTest::addRow("time") << u"Time"_qs << u"ts"_qs;
    QTest::addRow("logs by title") << u"Logs"_qs << u"log"_qs;
    QTest::addRow("json schema by title") << u"JSON Schema"_qs << u"jsonSchema"_qs;
    QTest::addRow("base64 by title") << u"Base64"_qs << u"b64"_qs;
    QTest::addRow("json by id") << u"JSON · 4 keys"_qs << u"json"_qs;
    QTest::addRow("empty") << QString() << u"text"_qs;
    QTest::addRow("leading separator") << u" · JSON"_qs << u"text"_qs;
    QTest::addRow("unknown") << u"Something else"_qs << u"text"_qs;
}

void TestDesktopModel::inspectionLabelsPickTheirTarget()
{
    QFETCH(QString, label);
    QFETCH(QString, target);
    QCOMPARE(DesktopModel::pasteTarget(label).rawValue(), target);

    DesktopModel model(m_defaults.get());
    // Starting on About makes the later check meaningful: openInspection() has to bring the
    // workspace back itself.
    model.navigation().setPage(WorkspaceCoordinator::Page::about);
    model.openInspection(u"  payload  "_qs, label, false, {});
    QCOMPARE(model.navigation().currentPage(), WorkspaceCoordinator::Page::workspace);
    // The optional is dereferenced without a check, so the target column must hold raw values that
    // fromRawValue() knows.
    const ToolKind tool = QelPasteTarget::fromRawValue(target)->tool();
    // The uuid tool has no page of its own here. It is expected on the generators page, as when
    // openTool() is given "uuid".
    QVERIFY(model.workspace().page().isTool(tool == ToolKind::uuid ? ToolKind(ToolKind::generators) : tool));
}

void TestDesktopModel::inspectionRaisesTheAskAICounters()
{
    DesktopModel model(m_defaults.get());
    // The third argument decides which counter moves: true raises askAIRevision, false raises
    // closeAIRevision. Opening the same text twice still counts twice, so the counters record
    // requests and not changes of state. After true, true, false they stand at 2 and 1.
    model.openInspection(u"{}"_qs, u"JSON"_qs, true, {});
    model.openInspection(u"{}"_qs, u"JSON"_qs, true, {});
    QCOMPARE(model.workspace().askAIRevision(), 2);
    QCOMPARE(model.workspace().closeAIRevision(), 0);
    model.openInspection(u"{}"_qs, u"JSON"_qs, false, {});
    QCOMPARE(model.workspace().askAIRevision(), 2);
    QCOMPARE(model.workspace().closeAIRevision(), 1);
}

void TestDesktopModel::inspectionReplacesTheSourceImage()
{
    DesktopModel model(m_defaults.get());
    model.openInspection(u"{\"a\":1}"_qs, u"JSON"_qs, false, sampleImage());
    QVERIFY(!model.workspace().sourceImage().isNull());
    QCOMPARE(model.workspace().sourceImageTool(), std::optional<ToolKind>(ToolKind::json));
    // An inspection without an image removes the previous one instead of keeping it, and the
    // recorded tool still moves on from json to csv.
    model.openInspection(u"a,b"_qs, u"CSV"_qs, false, {});
    QVERIFY(model.workspace().sourceImage().isNull());
    QCOMPARE(model.workspace().sourceImageTool(), std::optional<ToolKind>(ToolKind::csv));
}

void TestDesktopModel::favouritesDropUnknownIdsAndRepeatsOnRead()
{
    DesktopModel::setFavoriteTools({u"nope"_qs, u"json"_qs, u"json"_qs, u"curl"_qs}, *m_defaults);
    // The two clean-ups happen at different times. Writing drops the unknown "nope" but keeps the
    // repeated "json", so four ids become three in the store; reading then drops the repeat and
    // returns two.
    QCOMPARE(m_defaults->stringList(u"favoriteTools"_qs), std::optional<QStringList>({u"json"_qs, u"json"_qs, u"curl"_qs}));
    const QList<DesktopModel::Tool> favourites = DesktopModel::favoriteTools(*m_defaults);
    QCOMPARE(favourites.size(), 2);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(favourites.at(0), (DesktopModel::Tool{u"json"_qs, QelToolInfo::forTool(ToolKind::json).name}));
    QCOMPARE(favourites.at(1).id, u"curl"_qs);
}

void TestDesktopModel::toolListPutsFavouritesFirst()
{
    DesktopModel::setFavoriteTools({u"regex"_qs, u"uuid"_qs}, *m_defaults);
    const QList<DesktopModel::Tool> tools = DesktopModel::tools(*m_defaults);
    // Favourites are moved to the front and not copied there, so the total stays at the size of
    // the catalogue. The count of "regex" at the end checks the same thing for one id.
    QCOMPARE(tools.size(), 52);
    QCOMPARE(tools.at(0).id, u"regex"_qs);
    // `uuid` has no catalogue row of its own, so it is no favourite.
    QCOMPARE(DesktopModel::favoriteTools(*m_defaults).size(), 1);
    // After the single valid favourite comes the catalogue in its own order. If regex happened to
    // lead the catalogue, its second entry would be next.
    QCOMPARE(tools.at(1).id, QelToolInfo::ordered().first().id.rawValue() == u"regex" ? QelToolInfo::ordered().at(1).id.rawValue()
                                                                                      : QelToolInfo::ordered().first().id.rawValue());
    QStringList ids;
    for (const DesktopModel::Tool &tool : tools)
        ids.append(tool.id);
    QCOMPARE(ids.count(u"regex"_qs), 1);
}

void TestDesktopModel::openToolNeedsAnExactId()
{
    DesktopModel model(m_defaults.get());
    model.navigation().setPage(WorkspaceCoordinator::Page::help);
    // Ids are matched with their case, so "JSON" is unknown. A refused id leaves both the
    // workspace page and the navigation page as they were, hence the start on Help.
    model.openTool(u"JSON"_qs);
    QVERIFY(model.workspace().page().isPaste());
    QCOMPARE(model.navigation().currentPage(), WorkspaceCoordinator::Page::help);
    model.openTool(u"uuid"_qs);
    QVERIFY(model.workspace().page().isTool(ToolKind::generators));
    QCOMPARE(model.navigation().currentPage(), WorkspaceCoordinator::Page::workspace);
}

void TestDesktopModel::goHomeClearsTheImageAndReturnsToTheWorkspace()
{
    DesktopModel model(m_defaults.get());
    model.workspace().setSourceImage(sampleImage(), ToolKind::json);
    model.showHelp();
    QSignalSpy pageChanges(&model.workspace(), &QelvarWorkspace::pageChanged);
    model.goHome();
    QVERIFY(model.workspace().sourceImage().isNull());
    QVERIFY(model.workspace().page().isPaste());
    QCOMPARE(model.navigation().currentPage(), WorkspaceCoordinator::Page::workspace);
    // showHelp() had pushed the workspace onto the history, and goHome() empties it as well as
    // switching the page.
    QVERIFY(model.navigation().history().isEmpty());

    model.openTool(u"json"_qs);
    model.goHome();
    QVERIFY(model.workspace().page().isPaste());
    // One change for opening json and one for going home again. The first goHome() found the
    // workspace already on the paste page, so it adds none.
    QCOMPARE(pageChanges.size(), 2);
}

void TestDesktopModel::pagesPushTheirOriginOnce()
{
    using Page = WorkspaceCoordinator::Page;
    DesktopModel model(m_defaults.get());
    QVERIFY(!model.isShowingPage());
    model.showHelp();
    // Showing the current page again must not push it, or the history would hold a page as its own
    // origin.
    model.showHelp();
    QCOMPARE(model.navigation().history(), QList<Page>{Page::workspace});
    QVERIFY(model.isShowingPage());
    model.showAbout();
    // Going from Help to About pushes Help on top of the workspace, oldest first.
    QCOMPARE(model.navigation().history(), (QList<Page>{Page::workspace, Page::help}));
    QCOMPARE(model.navigation().currentPage(), Page::about);
    QVERIFY(model.navigation().isAboutSelected() && !model.navigation().isHelpSelected());
}

void TestDesktopModel::settingsCommandShowsTheWindow()
{
    DesktopModel model(m_defaults.get());
    model.openSettings();
    model.openSettings();
    QWidget *window = QelSettingsWindow::shared().window();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->objectName(), u"kitbench.settings"_qs);
    // The window is separate: the main window stays on the workspace.
    QCOMPARE(model.navigation().currentPage(), WorkspaceCoordinator::Page::workspace);
    // The window comes from the shared settings object and not from this model, so the test
    // removes it itself instead of leaving it open for later tests.
    delete window;
}

void TestDesktopModel::filesByLocationOnlyOnMimeAndHashing()
{
    DesktopModel model(m_defaults.get());
    QVERIFY(!model.acceptsFileURL());
    model.openTool(u"mime"_qs);
    QVERIFY(model.acceptsFileURL());
    model.openTool(u"crypto"_qs);
    QVERIFY(model.acceptsFileURL());
    // The tool stays the same and only its mode changes, which shows that acceptance depends on
    // the mode too.
    model.workspace().crypto().setMode(1);
    QVERIFY(!model.acceptsFileURL());

    model.showHelp();
    const QUrl file = QUrl::fromLocalFile(m_dir->filePath(u"any.bin"_qs));
    // Back to the mode that takes files, otherwise openFileURL() would have no place for the URL.
    // Help is still showing, so the call must also return to the workspace.
    model.workspace().crypto().setMode(0);
    model.openFileURL(file);
    QCOMPARE(model.navigation().currentPage(), WorkspaceCoordinator::Page::workspace);
    QCOMPARE(model.workspace().crypto().hashedFile(), file);
}

void TestDesktopModel::fileContentsGoToHomeTheToolOrTheCertificateTool()
{
    DesktopModel model(m_defaults.get());
    model.workspace().setSourceImage(sampleImage(), ToolKind::ocr);
    // The first three bytes are a UTF-8 byte order mark, which must not reach the editor. With
    // Home showing, the text goes to the paste page, and the image left by an earlier tool is
    // cleared.
    QVERIFY(model.openFileContents("\xEF\xBB\xBF{\"a\": 1}"));
    QVERIFY(model.workspace().page().isPaste());
    QCOMPARE(model.workspace().paste().text(), u"{\"a\": 1}"_qs);
    QVERIFY(model.workspace().sourceImage().isNull());

    // Certificate text is recognised despite the blank space before its first line, and goes to
    // the certificate tool even though Home is showing.
    QVERIFY(model.openFileContents("  \n-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n"));
    QVERIFY(model.workspace().page().isTool(ToolKind::certificate));

    model.openTool(u"json"_qs);
    QVERIFY(model.openFileContents("[1, 2]"));
    QVERIFY(model.workspace().page().isTool(ToolKind::json));
    QCOMPARE(model.workspace().json().text(), u"[1, 2]"_qs);

    model.openTool(u"regex"_qs);
    // The byte 0xFF never occurs in UTF-8, so the contents are refused and the open tool stays
    // where it is.
    QVERIFY(!model.openFileContents("\xFF\xFE\x00garbage\xC3"));
    QVERIFY(model.workspace().page().isTool(ToolKind::regex));
}

void TestDesktopModel::imageFilesShowTheImageTool()
{
    DesktopModel model(m_defaults.get());
    QVERIFY(!model.openImageFile(QUrl(u"https://example.com/a.png"_qs)));
    // The image tool is shown even when the file cannot be opened, so the return value alone tells
    // success from failure.
    QVERIFY(model.workspace().page().isTool(ToolKind::ocr));

    model.goHome();
    const QString path = m_dir->filePath(u"Shot.png"_qs);
    QVERIFY(sampleImage().save(path));
    QVERIFY(model.openImageFile(QUrl::fromLocalFile(path)));
    QVERIFY(model.workspace().page().isTool(ToolKind::ocr));
    QCOMPARE(model.workspace().ocr().name(), u"Shot.png"_qs);
    QCOMPARE(model.workspace().ocr().image().size(), QSize(8, 8));

    const QString broken = m_dir->filePath(u"broken.png"_qs);
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    // Closing flushes the bytes to disk before the model reads the file. The .png suffix does not
    // help: the contents decide.
    file.close();
    QVERIFY(!model.openImageFile(QUrl::fromLocalFile(broken)));
}

void TestDesktopModel::pasteImageTakesFilesThenBitmapsButNotText()
{
    DesktopModel model(m_defaults.get());
    FakeClipboard clipboard;
    clipboard.text = u"hello"_qs;
    clipboard.image = sampleImage();
    // Text without files wins over a bitmap, so the call declines and the page does not move.
    QVERIFY(!model.pasteImage(clipboard));
    QVERIFY(model.workspace().page().isPaste());

    clipboard.text.reset();
    QVERIFY(model.pasteImage(clipboard));
    QVERIFY(model.workspace().page().isTool(ToolKind::ocr));
    QCOMPARE(model.workspace().ocr().name(), u"Pasted image"_qs);

    const QString path = m_dir->filePath(u"Copied.png"_qs);
    QVERIFY(sampleImage().save(path));
    clipboard.text = u"/tmp/Copied.png"_qs; // file managers put the path beside the URL
    // The bitmap from before is still set, so this also shows that a copied file comes ahead of
    // both text and bitmap. The name is taken from the file, where a bare bitmap gets "Pasted
    // image".
    clipboard.files = {QUrl::fromLocalFile(path)};
    model.goHome();
    QVERIFY(model.pasteImage(clipboard));
    QCOMPARE(model.workspace().ocr().name(), u"Copied.png"_qs);
}

void TestDesktopModel::pastedTextOpensWhereDetectionSendsIt()
{
    DesktopModel model(m_defaults.get());
    model.showAbout();
    QFuture<void> done = model.receivePastedText(u"{\"name\": \"quillbox\", \"tools\": 52}"_qs, sampleImage());
    // Detection finishes asynchronously. qWaitFor() keeps processing events while it waits, which
    // a blocking wait on the future would not do.
    QVERIFY(QTest::qWaitFor([&] { return done.isFinished(); }, 5000));
    QCOMPARE(model.navigation().currentPage(), WorkspaceCoordinator::Page::workspace);
    QVERIFY(model.workspace().page().isTool(ToolKind::json));
    QVERIFY(!model.workspace().sourceImage().isNull());
    QCOMPARE(model.workspace().sourceImageTool(), std::optional<ToolKind>(ToolKind::json));
}

void TestDesktopModel::savedOutputIsTheWorkspacesSaveOutput()
{
    DesktopModel model(m_defaults.get());
    // Home has nothing to save and yields an empty string through the future, not an error.
    QCOMPARE(model.outputForSaving().result(), QString());
    model.openTool(u"identifiers"_qs);
    model.workspace().identifiers().setGenerating(true);
    model.workspace().identifiers().setIds({u"a"_qs, u"b"_qs});
    QCOMPARE(model.outputForSaving().result(), u"a\nb");
    QCOMPARE(model.suggestedOutputFileName(), u"UUID - ULID Inspector.txt");
}

void TestDesktopModel::wordWrapTogglePostsTheNotification()
{
    DesktopModel model(m_defaults.get());
    int posts = 0;
    // Starts out valid, so the check at the end proves that the observer ran and received an empty
    // payload.
    QVariant payload = 1;
    HostPlatform::NotificationCenter::shared().addObserver(u"kitbench.pane.toggleWrap"_qs, this,
                                                            [&](const QVariant &p) {
                                                                ++posts;
                                                                payload = p;
                                                            });
    model.toggleWordWrap();
    QCOMPARE(posts, 1);
    QVERIFY(!payload.isValid());
}

void TestDesktopModel::systemAppearanceIsObservedOnce()
{
    DesktopModel model(m_defaults.get());
    FakeAppearance appearance;
    appearance.dark = true;
    model.setSystemAppearance(&appearance);
    model.observeSystemAppearance();
    model.observeSystemAppearance();
    QCOMPARE(appearance.observers, 1);
    // The handler has not been called yet, so the dark state must have been read when observing
    // began.
    QVERIFY(model.workspace().systemIsDark());
    appearance.handler(false);
    QVERIFY(!model.workspace().systemIsDark());
}

void TestDesktopModel::shellSchemeFollowsTheTheme_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("systemDark");
    QTest::addColumn<bool>("dark");
    QTest::addRow("dark") << u"dark"_qs << false << true;
    QTest::addRow("light on a dark system") << u"light"_qs << true << false;
    QTest::addRow("system dark") << u"system"_qs << true << true;
    QTest::addRow("system light") << u"system"_qs << false << false;
    // Theme names are matched with their case. On a dark system "Dark" still gives the light
    // scheme, so an unknown name neither counts as dark nor follows the system.
    QTest::addRow("capitalised") << u"Dark"_qs << true << false;
}

void TestDesktopModel::shellSchemeFollowsTheTheme()
{
    QFETCH(QString, theme);
    QFETCH(bool, systemDark);
    QFETCH(bool, dark);
    DesktopModel model(m_defaults.get());
    // The shell is built before the theme changes, so it has to follow the model rather than read
    // it once.
    DesktopShell shell(model, {}, [] { return true; });
    QSignalSpy themes(&model, &DesktopModel::themeNameChanged);
    model.workspace().setSystemIsDark(systemDark);
    model.setThemeName(theme);
    QCOMPARE(shell.usesDarkScheme(), dark);
    // An unset theme already is "system", so choosing it again emits nothing.
    QCOMPARE(themes.size(), theme == u"system" ? 0 : 1);

    QWidget *child = shell.findChild<QelvarShellView *>();
    QVERIFY(child);
    const DesktopShell::PasteImageAction action = DesktopShell::pasteImageAction(child);
    QVERIFY(action && action());
    QWidget outside;
    // The action is found through the shell that contains the widget; a widget outside any shell
    // gets an empty one.
    QVERIFY(!DesktopShell::pasteImageAction(&outside));
}

void TestDesktopModel::placeholderNamesThePage()
{
    DesktopModel model(m_defaults.get());
    QUrl dropped;
    DesktopShell shell(model, [&](const QUrl &url) { dropped = url; }, {});
    auto *view = shell.findChild<QelvarShellView *>();
    QCOMPARE(view->pageTitle(), u"Home"_qs);
    model.openTool(u"crypto"_qs);
    QCOMPARE(view->pageTitle(), QelToolInfo::forTool(ToolKind::crypto).name);
    model.showHelp();
    // The crypto tool is still open underneath, so the page title takes precedence over the tool's
    // name.
    QCOMPARE(view->pageTitle(), u"Help"_qs);
}

QTEST_MAIN(TestDesktopModel)
#include "tst_desktopmodel.moc"
