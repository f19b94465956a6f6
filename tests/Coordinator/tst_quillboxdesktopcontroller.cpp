/*
 * Drives the desktop controller and its view with a temporary defaults file and checks what
 * reaches the workspace, the stored appearance and the shared settings window. A controller takes
 * the defaults at construction; install then applies a stored theme and connects the settings
 * window, while opening files and handing over content also work without install. The view adds
 * the other half: once shown it takes the stored theme and writes later theme changes back.
 * QelSettingsWindow::shared() lives on between tests, so its hooks must bear the end of their
 * controller.
 */
#include "DesktopWorkspace/Settings/WorkspaceSettingsView.h"
#include "HostPlatform/UserDefaults.h"
#include "Coordinator/QuillboxDesktopController.h"
#include "Coordinator/QuillboxDesktopView.h"
#include "Coordinator/WorkspaceCoordinator.h"

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace WorkspaceFeature;
using DesktopWorkspace::ToolKind;

class TestQuillboxDesktopController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void imageFilesAreRecognisedByExtension_data();
    void imageFilesAreRecognisedByExtension();
    void installRestoresOnlyAStoredTheme();
    void settingsAppearanceChoiceIsStoredTwice();
    void installHandsTheSettingsWindowItsHooks();
    void shownViewRestoresTheThemeAndFollowsChanges();
    void rootNeverShrinksBelowTheMinimum();
    void handoffsOpenTheirTargetWithOrWithoutTheAIPanel();

private:
    // Declared first so that the folder is removed only after the settings object is gone.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HostPlatform::UserDefaults> m_defaults;
};

// A new, empty defaults file for each test; "never stored" in the theme tests depends on it.
void TestQuillboxDesktopController::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_defaults = std::make_unique<HostPlatform::UserDefaults>(m_dir->filePath(u"defaults.ini"_qs));
}

void TestQuillboxDesktopController::imageFilesAreRecognisedByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("image");
    QTest::addRow("png") << u"a.png"_qs << true;
    QTest::addRow("capital JPG") << u"Photo.JPG"_qs << true;
    QTest::addRow("avif") << u"x.avif"_qs << true;
    QTest::addRow("pdf") << u"doc.pdf"_qs << false;
    // The whole name is "png" without a dot, so it has no suffix and is no image.
    QTest::addRow("no extension") << u"png"_qs << false;
}

void TestQuillboxDesktopController::imageFilesAreRecognisedByExtension()
{
    QFETCH(QString, name);
    QFETCH(bool, image);
    // Judged by the name alone: the file has not been written at this point.
    QCOMPARE(QuillboxDesktopController::hasImageExtension(QUrl::fromLocalFile(m_dir->filePath(name))), image);

    QuillboxDesktopController controller(nullptr, m_defaults.get());
    const QString path = m_dir->filePath(name);
    // Every row gets real PNG data, so a refused doc.pdf is refused for its name and not for
    // unreadable content, and x.avif shows that the data need not match the suffix.
    QImage bitmap(4, 4, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
    bitmap.save(path, "PNG"); // whatever the extension says
    const bool opened = controller.openImageFile(QUrl::fromLocalFile(path));
    QCOMPARE(opened, image);
    // Other file types leave the workspace alone.
    QCOMPARE(controller.model().workspace().page().isTool(ToolKind::ocr), image);
}

void TestQuillboxDesktopController::installRestoresOnlyAStoredTheme()
{
    QuillboxDesktopController fresh(nullptr, m_defaults.get());
    fresh.model().setThemeName(u"light"_qs);
    // Nothing is stored, so install leaves the model's theme alone and does not reset it to a
    // default.
    fresh.install(nullptr, {});
    QCOMPARE(fresh.model().themeName(), u"light"_qs);

    m_defaults->setValue(u"quillbox.desktop.appearance"_qs, u"dark"_qs);
    QuillboxDesktopController stored(nullptr, m_defaults.get());
    int shown = 0;
    // The callback is kept for later. The count of 1 below shows that install itself does not call
    // it.
    stored.install(nullptr, [&] { ++shown; });
    QCOMPARE(stored.model().themeName(), u"dark"_qs);
    stored.showMainWindow();
    QCOMPARE(shown, 1);
}

// The choice goes to the desktop key and to the display key, which have to stay equal. The model
// keeps "system", because this call only stores and no view is there to apply it.
void TestQuillboxDesktopController::settingsAppearanceChoiceIsStoredTwice()
{
    QuillboxDesktopController controller(nullptr, m_defaults.get());
    controller.chooseAppearance(u"dark"_qs);
    QCOMPARE(m_defaults->stringValue(u"quillbox.desktop.appearance"_qs), std::optional<QString>(u"dark"_qs));
    QCOMPARE(m_defaults->stringValue(u"quillbox.display.appearance"_qs), std::optional<QString>(u"dark"_qs));
    QCOMPARE(controller.model().themeName(), u"system"_qs);
}

void TestQuillboxDesktopController::installHandsTheSettingsWindowItsHooks()
{
    // One window for the whole process, so the hooks set here can still be called after the block
    // below has destroyed the controller.
    DesktopWorkspace::QelSettingsWindow &settings = DesktopWorkspace::QelSettingsWindow::shared();
    {
        QuillboxDesktopController controller(nullptr, m_defaults.get());
        int shown = 0;
        controller.install(nullptr, [&] { ++shown; });
        // Without a configured updater there are no update rows anywhere.
        QVERIFY(settings.rows.quillBoxStartupSettings && settings.rows.quillBoxGlobalShortcuts);
        QVERIFY(!settings.rows.quillBoxUpdateSettings);
        // Calls the hook as the window would; it has to store both keys just as chooseAppearance
        // does.
        settings.onAppearance(u"light"_qs);
        QCOMPARE(m_defaults->stringValue(u"quillbox.desktop.appearance"_qs), std::optional<QString>(u"light"_qs));
        QCOMPARE(m_defaults->stringValue(u"quillbox.display.appearance"_qs), std::optional<QString>(u"light"_qs));
        settings.showMainWindow();
        QCOMPARE(shown, 1);
    }
    // The hooks outlive the controller harmlessly.
    settings.onAppearance(u"dark"_qs);
    settings.showMainWindow();
    // The "dark" sent after the controller's end was dropped: the store still holds the last
    // choice made while it lived.
    QCOMPARE(m_defaults->stringValue(u"quillbox.desktop.appearance"_qs), std::optional<QString>(u"light"_qs));
}

void TestQuillboxDesktopController::shownViewRestoresTheThemeAndFollowsChanges()
{
    QuillboxDesktopController controller(nullptr, m_defaults.get());
    // Set to something other than the system theme so that the reset on showing can be seen.
    controller.model().setThemeName(u"light"_qs);
    WorkspaceCoordinator workspace;
    QuillboxDesktopView view(controller, workspace, {});
    QSignalSpy writes(m_defaults.get(), &HostPlatform::UserDefaults::changed);
    view.show();
    // Never stored: the view shows the system theme, and that change is written back.
    QCOMPARE(controller.model().themeName(), u"system"_qs);

    writes.clear();
    // Hidden first, because show() on a visible widget would not run the restoring again.
    view.hide();
    m_defaults->setValue(u"quillbox.desktop.appearance"_qs, u"system"_qs);
    // The line above counts as a change too and must not be taken for a write by the view.
    writes.clear();
    view.show();
    QCOMPARE(writes.size(), 0); // the stored name equals the shown one: nothing to write

    // Once shown, the view follows the model, and a change made there ends up in both keys.
    controller.model().setThemeName(u"dark"_qs);
    QCOMPARE(m_defaults->stringValue(u"quillbox.desktop.appearance"_qs), std::optional<QString>(u"dark"_qs));
    QCOMPARE(m_defaults->stringValue(u"quillbox.display.appearance"_qs), std::optional<QString>(u"dark"_qs));
}

void TestQuillboxDesktopController::rootNeverShrinksBelowTheMinimum()
{
    QuillboxDesktopController controller(nullptr, m_defaults.get());
    WorkspaceCoordinator workspace;
    QuillboxDesktopView view(controller, workspace, {});
    // Well below the minimum in both directions: 400 by 300 has to grow to at least 1100 by 700.
    view.resize(400, 300);
    view.show();
    QVERIFY(view.width() >= 1100);
    QVERIFY(view.height() >= 700);
}

// An app handoff opens the tool and closes the AI panel; an AI handoff opens the tool and asks.
// The revisions are counters, so the same request can be noticed again. All handoffs go to one
// controller, so each check also shows that the state left by the one before is replaced.
void TestQuillboxDesktopController::handoffsOpenTheirTargetWithOrWithoutTheAIPanel()
{
    QuillboxDesktopController controller(nullptr, m_defaults.get());
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    // The fields are the text, the label of the card, the detected target and the source image.
    controller.openAppHandoff({u"a,b\n1,2"_qs, u"CSV · 2 columns"_qs, u"csv"_qs, image});
    QVERIFY(controller.model().workspace().page().isTool(ToolKind::csv));
    QVERIFY(!controller.model().workspace().sourceImage().isNull());
    QCOMPARE(controller.model().workspace().closeAIRevision(), 1);
    // The target the detection named wins over what the card's label would open.
    controller.openAppHandoff({u"0 3 * * *"_qs, u"Text"_qs, u"cron"_qs, {}});
    QVERIFY(controller.model().workspace().page().isTool(ToolKind::cron));
    // A kind the user chose has no detected target: its label decides.
    controller.openAppHandoff({u"{}"_qs, u"JSON · invalid"_qs, {}, {}});
    // The label opens the JSON tool even with "invalid" after the name, and although the text is
    // the bare "{}".
    QVERIFY(controller.model().workspace().page().isTool(ToolKind::json));

    InspectionAIHandoff ai;
    ai.source = u"{}"_qs;
    ai.format = u"JSON"_qs;
    ai.question = u"What is this?"_qs;
    controller.openAIHandoff(ai);
    QVERIFY(controller.model().workspace().page().isTool(ToolKind::json));
    // This handoff brings no image, so the one from the CSV handoff must not be left behind.
    QVERIFY(controller.model().workspace().sourceImage().isNull());
    // One after four handoffs: the three app handoffs did not raise it.
    QCOMPARE(controller.model().workspace().askAIRevision(), 1);
}

// The class is declared in this source file, so the moc output has to be included below for its
// slots to be found.
QTEST_MAIN(TestQuillboxDesktopController)
#include "tst_quillboxdesktopcontroller.moc"
