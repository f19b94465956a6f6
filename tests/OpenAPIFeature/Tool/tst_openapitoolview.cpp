/*
 * Exercises the whole tool screen: the state, the view with its sidebar and detail pane, the
 * editor sheet, and the text the host keeps. Input arrives as it would in use, through drops,
 * pasted text, the open panel, the sheet or a text set by the host, and loading finishes later, so
 * tests wait for the state before they look at the view. The detail pane is identified by its
 * type, which tells whether the welcome target, a folder, an overview or an endpoint is showing. A
 * second path runs back from the view: specificationChanged updates the host text, and the try
 * action hands over a curl command.
 */
#include "ToolFixtures.h"

#include "OpenAPIFeature/Explorer/OpenAPIToolState.h"
#include "OpenAPIFeature/Tool/OpenAPIDocumentation.h"
#include "OpenAPIFeature/Tool/OpenAPIEditorSheet.h"
#include "OpenAPIFeature/Tool/OpenAPIFolderOverview.h"
#include "OpenAPIFeature/Tool/OpenAPIImportTarget.h"
#include "OpenAPIFeature/Tool/OpenAPINavigatorList.h"
#include "OpenAPIFeature/Tool/OpenAPISidebar.h"
#include "OpenAPIFeature/Tool/OpenAPIToolView.h"
#include "OpenAPIFeature/Tool/OpenAPIWorkspace.h"

#include "DesignSystem/EmptyState.h"
#include "DesignSystem/ToolBadge.h"
#include "DesignSystem/ToolPrimaryAction.h"
#include "DesignSystem/ToolSecondaryAction.h"
#include "DesignSystem/ToolStatus.h"
#include "NativeEditor/EditorCard.h"
#include "HostPlatform/PlatformWords.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace OpenAPIFeature;

namespace {

// Creates the missing parent folders and replaces an existing file. The data is on disk when this
// returns, because QFile closes and flushes as it goes out of scope. A failed open ends this
// helper but not the test that called it.
void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A small valid specification whose only operation is GET /pets. The title is inserted into the
// YAML as it stands, and tests use it to tell which text was loaded.
QByteArray oneEndpoint(const QByteArray &title)
{
    return "openapi: 3.0.3\ninfo:\n  title: " + title
           + "\n  version: '1'\npaths:\n  /pets:\n    get:\n      summary: List\n      responses:\n        '200':\n          description: ok\n";
}

// One screen over its own state, services and host text.
struct Screen
{
    FakeFiles files;
    FakeClipboard clipboard;
    // The files object is a member, so the shared pointer must not delete it.
    OpenAPIToolState state{std::shared_ptr<AppContracts::FileAccessService>(&files, [](auto *) {})};
    QString hostText;
    QStringList tried;
    // Declared last and so destroyed first, while the state, files and clipboard it was built with
    // still exist.
    std::unique_ptr<OpenAPIToolView> view;

    // The text plays two parts: it is what the host holds at the start and what the view is
    // created with. Later the host copy changes only through the signal connected here.
    explicit Screen(const QString &text = {})
        : hostText(text)
    {
        // Commands to try are collected and not run, so a test can count them and read their text.
        view = std::make_unique<OpenAPIToolView>(state, files, clipboard, text,
                                                 [this](const QString &curl) { tried.append(curl); });
        QObject::connect(view.get(), &OpenAPIToolView::specificationChanged, view.get(),
                         [this](const QString &changed) { hostText = changed; });
    }

    // Sends an enter event and then the drop, the order in which a real drag arrives. sendEvent
    // delivers at once, so the mime data and both events may live on the stack, but loading what
    // was dropped can still be going on when this returns.
    void drop(const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &drop);
    }
};

} // namespace

// Tests build their own Screen, whose view is never shown as a window. Visibility is therefore
// checked with isHidden() or isVisibleTo(), as isVisible() would be false throughout.
class TestOpenAPIToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void welcomeWhileNothingIsLoaded()
    {
        Screen screen;
        auto *target = qobject_cast<OpenAPIImportTarget *>(screen.view->detail());
        QVERIFY(target);
        QCOMPARE(target->objectName(), u"openapi.importTarget"_qs);
        QCOMPARE(target->emptyState()->title(), u"Explore your API"_qs);
        // The expected text goes through the same adaptation as the one on screen, so the wording
        // of the shortcut can differ by platform. The check after it makes sure that no command
        // sign is left over.
        QCOMPARE(target->emptyState()->message(),
                 HostPlatform::PlatformWords::adapt(u"Drop a JSON or YAML file or a folder of specs here, or press ⌘V to paste a file or OpenAPI specification."_qs));
        QVERIFY(!target->emptyState()->message().contains(u"⌘"));
        QCOMPARE(target->openButton()->title(), u"Open specification"_qs);
        QVERIFY(screen.view->badge()->isHidden());
        QCOMPARE(screen.view->editButton()->title(), u"Paste spec"_qs);
        QCOMPARE(screen.view->sidebar()->overviewTitle(), u"API Explorer"_qs);
        QCOMPARE(screen.view->sidebar()->list()->emptyText(), u"No endpoints"_qs);
    }

    void badgeAndEditButtonForASpecification()
    {
        Screen screen;
        screen.view->setSpecification(petStoreSpec());
        QVERIFY(settle([&] { return screen.state.loaded().has_value(); }));
        QCOMPARE(screen.view->badgeText(), u"OpenAPI 3.0.3 · 5 endpoints"_qs);
        QCOMPARE(screen.view->editButton()->title(), u"Edit spec"_qs);
        QVERIFY(qobject_cast<OpenAPIOverview *>(screen.view->detail()));
        QCOMPARE(screen.view->sidebar()->overviewTitle(), u"Pet Store"_qs);
        // "Edit spec" only opens the sheet.
        screen.clipboard.text = u"openapi: 3.0.3\npaths: {}\n"_qs;
        // The clipboard holds a different specification by now. It must not be taken, so the text
        // checked at the end is still the pet store one.
        screen.view->editOrPaste();
        QVERIFY(screen.state.isEditorPresented());
        QVERIFY(screen.view->sheet());
        QCOMPARE(screen.view->specification(), petStoreSpec());
    }

    // The break is inclusive: 1099 still gives the narrow column of 220, and 1100 is the first
    // width to give 250.
    void columnWidthAtTheBreak_data()
    {
        QTest::addColumn<int>("content");
        QTest::addColumn<int>("column");
        QTest::newRow("1099") << 1099 << 220;
        QTest::newRow("1100") << 1100 << 250;
    }
    void columnWidthAtTheBreak()
    {
        QFETCH(int, content);
        QFETCH(int, column);
        QCOMPARE(OpenAPIToolView::columnWidth(content), column);
    }

    void detailPaneFollowsTheSelection()
    {
        Screen screen;
        screen.view->setSpecification(petStoreSpec());
        QVERIFY(settle([&] { return screen.state.loaded().has_value(); }));
        screen.state.setSelectedID(u"GET /pets/{petId}"_qs);
        QVERIFY(qobject_cast<OpenAPIWorkspace *>(screen.view->detail()));
        // An id that matches no endpoint is treated like no selection: the overview returns and no
        // empty workspace is left.
        screen.state.setSelectedID(u"GET /nowhere"_qs);
        QVERIFY(qobject_cast<OpenAPIOverview *>(screen.view->detail()));
        // The overview button empties both selections.
        screen.state.setSelectedID(u"GET /pets"_qs);
        QTest::mouseClick(screen.view->sidebar()->overviewButton(), Qt::LeftButton);
        QCOMPARE(screen.state.selectedID(), QString());
        QVERIFY(qobject_cast<OpenAPIOverview *>(screen.view->detail()));
    }

    // Selecting another endpoint fills the same pane in again; nothing of the last one may stay.
    void anotherEndpointKeepsThePaneAndShowsOnlyItsOwnParts()
    {
        Screen screen;
        screen.view->setSpecification(petStoreSpec());
        QVERIFY(settle([&] { return screen.state.loaded().has_value(); }));
        // Collects the labels above the tabs in the order findChildren gives them. Hidden ones are
        // skipped, since a reused pane may keep a label that the new endpoint has no text for. The
        // pane is looked up on every call, so a workspace must be showing.
        const auto headerTexts = [&] {
            QStringList texts;
            auto *workspace = qobject_cast<OpenAPIWorkspace *>(screen.view->detail());
            for (const QLabel *label : workspace->findChildren<QLabel *>())
                if (!workspace->tabBody()->isAncestorOf(label) && label->isVisibleTo(workspace))
                    texts.append(label->text());
            return texts;
        };
        screen.state.setSelectedID(u"GET /pets/{petId}"_qs);
        // The guarded pointer turns null when the pane is deleted. This lets the test compare
        // panes while one is kept and notice its end when another document arrives.
        QPointer<OpenAPIWorkspace> pane = qobject_cast<OpenAPIWorkspace *>(screen.view->detail());
        QVERIFY(pane);
        QCOMPARE(headerTexts(), (QStringList{u"/pets/{petId}"_qs, u"pets · extra"_qs, u"Show one pet"_qs}));
        // value() gives null for an empty list, which the check below reports; at() would stop the
        // program.
        QLineEdit *petID = pane->parameterFields().value(0);
        QVERIFY(petID);
        petID->setText(u"7"_qs);
        // QLineEdit sends textEdited for typing but not for setText(), so the signal is sent by
        // hand to make the 7 count as user input.
        Q_EMIT petID->textEdited(petID->text());

        screen.state.setSelectedID(u"PATCH /orders"_qs);
        QCOMPARE(screen.view->detail(), pane.data());
        // This endpoint has no summary, so two texts are expected where the previous one had
        // three. A third would be left over from GET /pets/{petId}.
        QCOMPARE(headerTexts(), (QStringList{u"/orders"_qs, u"store"_qs}));
        QVERIFY(pane->parameterFields().isEmpty());
        QVERIFY(pane->tryButton()->isEnabled());
        // The command must come from the endpoint now showing. A button still bound to the
        // previous one would produce a GET for a pet.
        pane->tryButton()->click();
        QCOMPARE(screen.tried.size(), 1);
        QVERIFY2(screen.tried.front().contains(u"-X PATCH"_qs) && screen.tried.front().contains(u"/orders"_qs),
                 qPrintable(screen.tried.front()));

        screen.state.setSelectedID(u"GET /pets/{petId}"_qs);
        QCOMPARE(screen.view->detail(), pane.data());
        QCOMPARE(headerTexts(), (QStringList{u"/pets/{petId}"_qs, u"pets · extra"_qs, u"Show one pet"_qs}));
        // The typed value comes back although the fields were gone in between, so it is kept per
        // endpoint and not in the line edit.
        QCOMPARE(pane->parameterFields().value(0)->text(), u"7"_qs);

        // Another document builds its pane anew.
        screen.view->setSpecification(petStoreSpec() + u"\n"_qs);
        // One added line break is enough to make it another document. The old pane is deleted with
        // some delay, hence the wait.
        QVERIFY(settle([&] { return !pane; }));
        // The selection outlives the new text: the endpoint still exists in it, so a workspace
        // appears and not the overview.
        QVERIFY(qobject_cast<OpenAPIWorkspace *>(screen.view->detail()));
    }

    void folderBadgeRowsAndFileOverview()
    {
        QTemporaryDir dir;
        writeFile(dir.path() + u"/specs/a.yaml"_qs, oneEndpoint("Alpha"));
        Screen screen;
        screen.drop({QUrl::fromLocalFile(dir.path() + u"/specs"_qs)});
        // Waits for a file and not just for the folder, which can be set while its list is still
        // empty.
        QVERIFY(settle([&] { return screen.state.folder() && !screen.state.folder()->files.isEmpty(); }));
        // The badge uses the plural whatever the number, so a single file reads "1 files".
        QCOMPARE(screen.view->badgeText(), u"1 files · 1 endpoints"_qs);
        QCOMPARE(screen.view->editButton()->title(), u"Paste spec"_qs);
        QCOMPARE(screen.view->sidebar()->overviewTitle(), u"specs"_qs);
        auto *overview = qobject_cast<OpenAPIFolderOverview *>(screen.view->detail());
        QVERIFY(overview);
        // Rows in the folder overview carry the file id in their object name, which is how the
        // test finds the one for a.yaml.
        QWidget *row = overview->findChild<QWidget *>(u"openapi.folder.a.yaml"_qs);
        QVERIFY(row);
        QTest::mouseClick(row, Qt::LeftButton);
        QCOMPARE(screen.state.selectedFileID(), u"a.yaml"_qs);
        // A file without an endpoint shows the overview of that file; adding an endpoint id below
        // leads to its workspace.
        QVERIFY(qobject_cast<OpenAPIOverview *>(screen.view->detail()));
        screen.state.setSelectedID(u"GET /pets"_qs);
        QVERIFY(qobject_cast<OpenAPIWorkspace *>(screen.view->detail()));
        // With a folder shown the third action pastes instead of editing.
        screen.clipboard.text = oneEndpoint("Pasted");
        screen.view->editOrPaste();
        // The title tells the pasted text from the folder's Alpha. loaded() is tested first
        // because it is empty until the load is done.
        QVERIFY(settle([&] { return screen.state.loaded() && screen.state.loaded()->title == u"Pasted"; }));
        QVERIFY(!screen.state.folder());
        QVERIFY(!screen.state.isEditorPresented());
    }

    void emptyingTheTextClearsAFolder()
    {
        QTemporaryDir dir;
        writeFile(dir.path() + u"/specs/a.yaml"_qs, oneEndpoint("Alpha"));
        // Starts with some text, so that the empty one set later differs from what the view was
        // created with.
        Screen screen(u"x"_qs);
        screen.view->importURL(QUrl::fromLocalFile(dir.path() + u"/specs"_qs));
        QVERIFY(settle([&] { return screen.state.folder() && !screen.state.folder()->files.isEmpty(); }));
        screen.view->setSpecification(QString());
        // Checked without waiting: the folder has to be gone by the time setSpecification returns.
        QVERIFY(!screen.state.folder());
        auto *target = qobject_cast<OpenAPIImportTarget *>(screen.view->detail());
        QVERIFY(target);
        QCOMPARE(target->emptyState()->title(), u"Explore your API"_qs);
    }

    void drops()
    {
        QTemporaryDir dir;
        writeFile(dir.path() + u"/one.yaml"_qs, oneEndpoint("Dropped"));
        writeFile(dir.path() + u"/two.yaml"_qs, oneEndpoint("Other"));
        Screen screen;
        // Two files at once are refused as a whole; the first is not picked out. Both are valid,
        // so a load of either would show up in the checks.
        screen.drop({QUrl::fromLocalFile(dir.path() + u"/one.yaml"_qs), QUrl::fromLocalFile(dir.path() + u"/two.yaml"_qs)});
        // Nothing signals a refused drop, so the test gives an unwanted load some time to appear
        // before it checks that there is none.
        QTest::qWait(50);
        QVERIFY(!screen.state.loaded());
        QCOMPARE(screen.hostText, QString());
        // A web address is not a local file and must not be loaded either. The highlight raised by
        // the enter event has to be gone after this drop too.
        screen.drop({QUrl(u"https://example.com/spec.yaml"_qs)});
        QTest::qWait(50);
        QVERIFY(!screen.state.loaded());
        QVERIFY(screen.view->dropHighlight()->isHidden());

        screen.drop({QUrl::fromLocalFile(dir.path() + u"/one.yaml"_qs)});
        QVERIFY(settle([&] { return screen.state.loaded().has_value(); }));
        QCOMPARE(screen.state.loaded()->title, u"Dropped"_qs);
        // The host receives the text of the file unchanged, and the view reports the same text as
        // its specification.
        QCOMPARE(screen.hostText, QString::fromUtf8(oneEndpoint("Dropped")));
        QCOMPARE(screen.view->specification(), screen.hostText);
    }

    void dropHighlightPassesTheMouseThrough()
    {
        Screen screen;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(u"/tmp/x.yaml"_qs)});
        // Only the enter event is sent, which keeps the drag open, so the highlight can be
        // examined before the leave event ends it.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(screen.view.get(), &enter);
        QVERIFY(!screen.view->dropHighlight()->isHidden());
        // The highlight lies over the screen during a drag. With this attribute, mouse events go
        // to the widgets beneath it and not to the highlight.
        QVERIFY(screen.view->dropHighlight()->testAttribute(Qt::WA_TransparentForMouseEvents));
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(screen.view.get(), &leave);
        QVERIFY(screen.view->dropHighlight()->isHidden());
    }

    void failedFileReadShowsTheError()
    {
        Screen screen;
        // The path does not exist, so reading fails before there is any text to parse.
        screen.view->importURL(QUrl::fromLocalFile(u"/nonexistent/spec.yaml"_qs));
        QVERIFY(settle([&] { return screen.state.errorMessage().has_value(); }));
        auto *target = qobject_cast<OpenAPIImportTarget *>(screen.view->detail());
        QVERIFY(target);
        QCOMPARE(target->emptyState()->title(), u"Unable to load specification"_qs);
        // The message may be dereferenced here because a failed wait above would have ended the
        // test.
        QCOMPARE(target->emptyState()->message(), *screen.state.errorMessage());
        QCOMPARE(target->emptyState()->symbol(), u"exclamationmark.doc"_qs);
        screen.view->setSpecification(petStoreSpec());
        QVERIFY(settle([&] { return screen.state.loaded().has_value(); }));
        // A successful load has to clear the earlier error, or the state would hold a document and
        // a failure together.
        QVERIFY(!screen.state.errorMessage());
    }

    void openPanelsAskForTheRightKind()
    {
        QTemporaryDir dir;
        writeFile(dir.path() + u"/chosen.json"_qs, R"({"openapi":"3.0.0","info":{"title":"Chosen","version":"1"},"paths":{}})");
        Screen screen;
        // Sets the answer of the fake panel, so the click on the open button leads directly to
        // this file.
        screen.files.chosen = QUrl::fromLocalFile(dir.path() + u"/chosen.json"_qs);
        target(screen)->openButton()->click();
        QVERIFY(settle([&] { return screen.state.loaded().has_value(); }));
        QVERIFY(!screen.files.askedForFolder);
        // The order of the hints is compared as well: JSON, YAML, then plain text.
        QCOMPARE(screen.files.askedHints, (QList{AppContracts::FileTypeHint::json, AppContracts::FileTypeHint::yaml,
                                                 AppContracts::FileTypeHint::text}));
        QVERIFY(!screen.state.isFilePresented());
    }

    void imageOnlyClipboardOpensTheSheet()
    {
        Screen screen;
        screen.clipboard.image = QImage(4, 4, QImage::Format_RGB32);
        // Qt reports the Command key as ControlModifier on macOS, so this one key press stands for
        // the paste shortcut on every platform.
        QTest::keyClick(target(screen), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(settle([&] { return screen.state.isEditorPresented(); }));
        QVERIFY(screen.view->sheet());
        // An image has no text to load, so the sheet opens for typing and the host text stays
        // empty.
        QCOMPARE(screen.hostText, QString());
    }

    void pasteLoadsCopiedText()
    {
        Screen screen;
        screen.clipboard.text = petStoreSpec();
        QTest::keyClick(target(screen), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(settle([&] { return screen.state.loaded().has_value(); }));
        // Pasting reaches both sides: the host gets the copied text, and the state remembers it as
        // the source of what it loaded.
        QCOMPARE(screen.hostText, petStoreSpec());
        QCOMPARE(screen.state.loadedSource(), std::optional(petStoreSpec()));
    }

    void sheetLoadsOnlyOnItsButton()
    {
        Screen screen;
        screen.state.setEditorPresented(true);
        OpenAPIEditorSheet *sheet = screen.view->sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->size(), QSize(700, 600));
        QCOMPARE(sheet->windowModality(), Qt::WindowModal);
        QVERIFY(!sheet->loadButton()->isEnabled());
        // The sheet's own setText is followed by a textChanged sent by hand, so the test does not
        // depend on whether setText sends one itself.
        sheet->editor()->setText(u"  \n\t\n"_qs);
        Q_EMIT sheet->editor()->textChanged(u"  \n\t\n"_qs);
        // Spaces, tabs and line breaks count as no text, so the button stays off.
        QVERIFY(!sheet->loadButton()->isEnabled());
        // Valid YAML without paths. The button is enabled for it all the same, because it asks for
        // text that is not blank and not for a correct specification. The fault comes out when the
        // load is tried.
        const QString broken = u"openapi: 3.0.3\ninfo: {title: x}\n"_qs;
        sheet->editor()->setText(broken);
        Q_EMIT sheet->editor()->textChanged(broken);
        QVERIFY(sheet->loadButton()->isEnabled());
        // Edits reach the host as they are made, before the load button is pressed.
        QCOMPARE(screen.hostText, broken);
        // Leaves time for a load that typing might have started; neither a document nor an error
        // may turn up.
        QTest::qWait(50);
        QVERIFY(!screen.state.loaded());
        QVERIFY(!screen.state.errorMessage());

        // A failed load keeps the sheet open with the message.
        sheet->loadButton()->click();
        QVERIFY(settle([&] { return screen.state.errorMessage().has_value(); }));
        QVERIFY(screen.state.isEditorPresented());
        QVERIFY(!sheet->status()->isHidden());
        QCOMPARE(sheet->status()->text(), *screen.state.errorMessage());

        // A good text closes it.
        sheet->editor()->setText(petStoreSpec());
        Q_EMIT sheet->editor()->textChanged(petStoreSpec());
        sheet->loadButton()->click();
        // The state drops the sheet once the load has succeeded. The view lets go of its sheet
        // object later, which is why that gets a wait of its own below.
        QVERIFY(settle([&] { return !screen.state.isEditorPresented(); }));
        QVERIFY(screen.state.loaded());
        QVERIFY(settle([&] { return !screen.view->sheet(); }));
    }

    void sheetEscapeKeepsTheText()
    {
        Screen screen;
        screen.state.setEditorPresented(true);
        OpenAPIEditorSheet *sheet = screen.view->sheet();
        sheet->editor()->setText(u"typed"_qs);
        Q_EMIT sheet->editor()->textChanged(u"typed"_qs);
        // Escape closes the sheet in the state at once. The host keeps what was typed, but it is
        // not loaded, so even this invalid text gives no error.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(!screen.state.isEditorPresented());
        QCOMPARE(screen.hostText, u"typed"_qs);
        QTest::qWait(30);
        QVERIFY(!screen.state.loaded());
        QVERIFY(!screen.state.errorMessage());
    }

    void sheetPasteTakesOnlyPlainText()
    {
        Screen screen(u"kept"_qs);
        screen.state.setEditorPresented(true);
        OpenAPIEditorSheet *sheet = screen.view->sheet();
        // The clipboard has an image and no text, so the first paste must leave the text alone.
        // The second finds text and replaces the whole content instead of adding to it.
        screen.clipboard.image = QImage(2, 2, QImage::Format_RGB32);
        static_cast<QAbstractButton *>(sheet->pasteButton())->click();
        QCOMPARE(sheet->text(), u"kept"_qs);
        screen.clipboard.text = u"replaced"_qs;
        static_cast<QAbstractButton *>(sheet->pasteButton())->click();
        QCOMPARE(sheet->text(), u"replaced"_qs);
        // Pasting in the sheet counts as an edit and reaches the host, while the sheet stays open
        // because nothing is loaded by it.
        QCOMPARE(screen.hostText, u"replaced"_qs);
        QVERIFY(screen.state.isEditorPresented());
    }

private:
    // Fits while the welcome or error pane is showing; with other panes the cast gives null.
    static OpenAPIImportTarget *target(Screen &screen)
    {
        auto *found = qobject_cast<OpenAPIImportTarget *>(screen.view->detail());
        // QVERIFY contains a return without a value, which does not compile in a function that
        // returns a pointer. The lambda takes that return, so a failure is recorded and the
        // function goes on to hand back the null pointer.
        [&] { QVERIFY(found); }();
        return found;
    }
};

// The tests create widgets, so they need the application object that this macro sets up in main().
QTEST_MAIN(TestOpenAPIToolView)
#include "tst_openapitoolview.moc"
