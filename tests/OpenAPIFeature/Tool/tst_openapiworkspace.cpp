/*
 * Drives an OpenAPI operation pane through its widgets and checks what it shows, stores and hands
 * on. The pane tests build a Pane, which parses a spec and opens a workspace for one operation on
 * a shared tool state. They type into fields or set values on the state, then read back widgets,
 * drafts, clipboard text or the curl commands collected from the Try button. Opening another
 * operation replaces the workspace but keeps the state, which is how lasting choices are tested.
 * Widget pointers taken before such a change must be fetched again afterwards.
 */
#include "ToolFixtures.h"

#include "Engines/OpenAPI/OpenAPIParser.h"
#include "OpenAPIFeature/Explorer/OpenAPIToolState.h"
#include "OpenAPIFeature/Tool/OpenAPIDisclosure.h"
#include "OpenAPIFeature/Tool/OpenAPIPanel.h"
#include "OpenAPIFeature/Tool/OpenAPIWorkspace.h"
#include "OpenAPIFeature/Tool/OpenAPIWorkspaceParts.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/LibraryButton.h"
#include "DesignSystem/LibraryLabel.h"
#include "NativeEditor/CodeEditor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace OpenAPIFeature;

namespace {

// Members are destroyed in reverse order, so the workspace, declared last, goes before the state,
// clipboard and spec it was built with. Keep that order when adding members.
struct Pane
{
    FakeFiles files;
    FakeClipboard clipboard;
    // The deleter does nothing because files is a member of this struct and must not be deleted
    // through the shared pointer. files must stay declared above state so that it outlives it.
    OpenAPIToolState state{std::shared_ptr<AppContracts::FileAccessService>(&files, [](auto *) {})};
    OpenAPISpec spec;
    // Curl texts handed to the Try callback, in the order of the clicks.
    QStringList tried;
    std::unique_ptr<OpenAPIWorkspace> workspace;

    explicit Pane(const QString &id, bool withTry = true, const QString &text = petStoreSpec())
    {
        auto parsed = OpenAPIParser::parse(text);
        [&] { QVERIFY(parsed.has_value()); }();
        spec = *parsed;
        open(id, withTry);
    }

    // Ids are a method, a space and a path, such as "GET /pets/{petId}". An id that matches no
    // endpoint leaves workspace null.
    void open(const QString &id, bool withTry = true)
    {
        // The old workspace goes first, so two of them never hang on the same state. The state is
        // left alone, so drafts and chosen tabs carry over to the next workspace.
        workspace.reset();
        for (const OpenAPISpec::Endpoint &endpoint : spec.endpoints)
            if (endpoint.id() == id) {
                // Without withTry a default-made TryRequest is passed on, and
                // noTryButtonWithoutAHost expects no Try button in that case.
                OpenAPIWorkspace::TryRequest onTry;
                if (withTry)
                    onTry = [this](const QString &curl) { tried.append(curl); };
                workspace = std::make_unique<OpenAPIWorkspace>(state, clipboard, spec, endpoint, id, onTry,
                                                               DesignSystem::CraftelColor::accent);
                workspace->resize(800, 900);
            }
    }

    // Joins title and symbol with a bar, as in "Headers|list.bullet.rectangle", so one list
    // comparison checks both, and the order of the sections too.
    QStringList sectionTitles() const
    {
        QStringList titles;
        for (const WorkspaceSection *section : workspace->tabBody()->findChildren<WorkspaceSection *>())
            titles.append(section->title() + u'|' + section->symbol());
        return titles;
    }
};

} // namespace

class TestOpenAPIWorkspace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The height follows the line count between a floor of 180 and a ceiling of 420: one line gets
    // the floor, ten lines get 218, and 21 lines already reach the ceiling, so 400 lines are no
    // taller.
    void editorHeights_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("height");
        QTest::newRow("1") << 1 << 180;
        QTest::newRow("10") << 10 << 218;
        QTest::newRow("21") << 21 << 420;
        QTest::newRow("400") << 400 << 420;
    }
    void editorHeights()
    {
        QFETCH(int, lines);
        QFETCH(int, height);
        // Joining n copies of "x" with newlines gives exactly n lines, with no newline at the end
        // that could count as one more.
        QCOMPARE(OpenAPIWorkspace::editorHeight(QStringList(lines, u"x"_qs).join(u'\n')), height);
    }

    void requestSectionsAndReadiness()
    {
        Pane pane(u"GET /pets/{petId}"_qs);
        // The comparison is exact, so an extra section fails the test as well as a lost or moved
        // one.
        QCOMPARE(pane.sectionTitles(), (QStringList{u"Path parameters|slider.horizontal.3"_qs, u"Headers|list.bullet.rectangle"_qs,
                                                    u"Cookies|slider.horizontal.3"_qs}));
        // Fields come in section order: index 0 is petId, as the draft key below shows. Two of the
        // three parameters are optional, since just one required mark is found.
        const QList<QLineEdit *> fields = pane.workspace->parameterFields();
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields.at(0)->placeholderText(), u"string"_qs);
        QCOMPARE(fields.at(2)->placeholderText(), u"Value"_qs);
        QCOMPARE(pane.workspace->tabBody()->findChildren<QLabel *>(u"openapi.required"_qs).size(), 1);
        QCOMPARE(pane.workspace->serverField()->text(), u"https://api.example.com/v1"_qs);
        QCOMPARE(pane.workspace->serverField()->objectName(), u"openapi.server"_qs);

        // Not ready: the line names what is missing and Try is off, its help the same text.
        QVERIFY(!pane.workspace->readiness()->isHidden());
        QCOMPARE(pane.workspace->readiness()->title(), u"Fill required parameters: petId"_qs);
        QVERIFY(!pane.workspace->tryButton()->isEnabled());
        QCOMPARE(pane.workspace->tryButton()->toolTip(), pane.workspace->readiness()->title());
        // Showing an operation must not create a draft; the first one appears once something is
        // typed.
        QVERIFY(pane.state.drafts().isEmpty());

        // Typed keys raise textEdited as well as textChanged, while setText raises only the
        // latter, so typing stands for a real user edit whichever signal is listened to.
        QTest::keyClicks(fields.at(0), u"42"_qs);
        QVERIFY(pane.workspace->readiness()->isHidden());
        QVERIFY(pane.workspace->tryButton()->isEnabled());
        QCOMPARE(pane.workspace->tryButton()->toolTip(), u"Open in curl Converter"_qs);
        // Drafts are keyed by operation id, and the values inside by place and name, here
        // "path:petId".
        QCOMPARE(pane.state.drafts().value(u"GET /pets/{petId}"_qs).values.value(u"path:petId"_qs), u"42"_qs);
        pane.workspace->tryButton()->click();
        // The callback must get the same text as the preview. The typed 42 has taken the place of
        // {petId} in the URL.
        QCOMPARE(pane.tried, QStringList{pane.workspace->preview().curlCommand()});
        QVERIFY(pane.tried.front().contains(u"https://api.example.com/v1/pets/42"_qs));

        // An empty server is an issue of its own.
        pane.workspace->serverField()->clear();
        // clear() is not a user edit, the typed space is. The field then holds only a blank, which
        // counts as no server; petId is still filled, so the server is the one issue left to name.
        QTest::keyClicks(pane.workspace->serverField(), u" "_qs);
        QCOMPARE(pane.workspace->readiness()->title(), u"Enter a server URL to try this request."_qs);
    }

    void readinessWrapsInANarrowPane()
    {
        // A plain http server gives a long readiness line, which is what the wrapping needs.
        Pane pane(u"OPTIONS /health"_qs);
        pane.workspace->serverField()->clear();
        QTest::keyClicks(pane.workspace->serverField(), u"http://api.example.com"_qs);
        pane.workspace->resize(220, 900);
        pane.workspace->show();
        DesignSystem::LibraryLabel *readiness = pane.workspace->readiness();
        QCOMPARE(readiness->title(), u"Use an HTTPS server URL to run in curl Converter."_qs);
        // Layout happens only once the shown widget has handled its events, so sizes are awaited.
        // A width below the size hint means the text cannot stay on one line; the height must then
        // be the one for that width, and more than the hint's.
        QTRY_VERIFY(readiness->width() > 0 && readiness->width() < readiness->sizeHint().width());
        QTRY_COMPARE(readiness->height(), readiness->heightForWidth(readiness->width()));
        QVERIFY(readiness->height() > readiness->sizeHint().height());
    }

    void draftsOutliveThePane()
    {
        Pane pane(u"GET /pets/{petId}"_qs);
        QTest::keyClicks(pane.workspace->parameterFields().at(0), u"7"_qs);
        pane.open(u"GET /pets"_qs);
        pane.open(u"GET /pets/{petId}"_qs);
        // The field that took the 7 went away with its workspace, so the text can only have come
        // back from the draft in the state.
        QCOMPARE(pane.workspace->parameterFields().at(0)->text(), u"7"_qs);
    }

    void noTryButtonWithoutAHost()
    {
        Pane pane(u"GET /pets"_qs, false);
        QVERIFY(!pane.workspace->tryButton());
    }

    void nothingToFill()
    {
        Pane pane(u"PATCH /orders"_qs);
        QVERIFY(pane.sectionTitles().isEmpty());
        // The flag gathers over the labels, as the message may stand among others in the tab body.
        bool found = false;
        for (const DesignSystem::LibraryLabel *label : pane.workspace->tabBody()->findChildren<DesignSystem::LibraryLabel *>())
            found = found || label->title() == u"No parameters or body";
        QVERIFY(found);
    }

    void bodyEditorAndResetExample()
    {
        Pane pane(u"POST /pets"_qs);
        NativeEditor::CodeEditor *body = pane.workspace->bodyEditor();
        QVERIFY(body);
        QCOMPARE(body->objectName(), u"openapi.body"_qs);
        QCOMPARE(body->configuration().language, NativeEditor::EditorLanguage::json);
        const QString example = body->text();
        QVERIFY(example.contains(u"Rex"_qs));
        // The editor is sized by the same function that editorHeights() checks, applied to the
        // example text.
        QCOMPARE(body->height(), OpenAPIWorkspace::editorHeight(example));
        body->setText(u"{}"_qs);
        // The signal is raised by hand after setText, so the draft is updated whether or not
        // setText raises it.
        Q_EMIT body->textChanged(u"{}"_qs);
        QCOMPARE(pane.state.drafts().value(u"POST /pets"_qs).body, u"{}"_qs);
        QVERIFY(pane.workspace->resetButton());
        QCOMPARE(pane.workspace->resetButton()->toolTip(), u"Reset example"_qs);
        pane.workspace->resetButton()->click();
        // Reset writes the example into the draft as well as the editor, so a later workspace
        // would not bring the "{}" back.
        QCOMPARE(pane.state.drafts().value(u"POST /pets"_qs).body, example);
        QCOMPARE(body->text(), example);

        // The schema view, and its memory across an operation without a schema.
        pane.state.setBodyTab(u"Schema"_qs);
        pane.open(u"POST /pets"_qs);
        // The schema view has no editor. The body pointer from above belonged to the workspace
        // that open() replaced and must not be used from here on.
        QVERIFY(!pane.workspace->bodyEditor());
        QCOMPARE(pane.workspace->effectiveBodyTab(), u"Schema"_qs);
        pane.state.setBodyTab(u"Auto"_qs);
        // The stored tab and the one in effect can differ: with "Auto" stored, this operation
        // shows "Edit".
        QCOMPARE(pane.workspace->effectiveBodyTab(), u"Edit"_qs);
    }

    void unknownTabShowsRequest()
    {
        Pane pane(u"GET /pets"_qs);
        pane.state.setDetailTab(u"Whatever"_qs);
        // A stored name that is no tab falls back to the request view, known by its server field
        // and its single parameter field.
        QVERIFY(pane.workspace->serverField());
        QCOMPARE(pane.workspace->parameterFields().size(), 1);
    }

    void responsesKeepTheStoredStatus()
    {
        Pane pane(u"GET /pets/{petId}"_qs);
        // The status is stored before the tab is shown, so the picker has to take it from the
        // state and not from a click.
        pane.state.setResponseStatus(u"404"_qs);
        pane.state.setDetailTab(u"Responses"_qs);
        auto *tab = qobject_cast<OpenAPIResponsesTab *>(pane.workspace->tabBody());
        QVERIFY(tab);
        QCOMPARE(tab->statusPicker()->currentText(), u"404"_qs);
        QCOMPARE(tab->statusPicker()->count(), 2);
        pane.open(u"GET /pets"_qs);
        tab = qobject_cast<OpenAPIResponsesTab *>(pane.workspace->tabBody());
        // This operation shows 200 while the state keeps 404. The fallback must not be written
        // back, or returning to the first operation below could not show 404 again.
        QCOMPARE(tab->statusPicker()->currentText(), u"200"_qs);
        QCOMPARE(pane.state.responseStatus(), u"404"_qs);
        QVERIFY(tab->contentView());
        QVERIFY(tab->contentView()->text().contains(u"\"id\""_qs));
        QVERIFY(qobject_cast<WorkspaceCodeCard *>(tab->contentView()->parentWidget()));
        // An example but no schema.
        pane.state.setResponseTab(u"Schema"_qs);
        // Gives queued events a turn, because the same tab object is read again here and not
        // fetched anew as after open().
        QTest::qWait(0);
        QVERIFY(tab->emptyText());
        QCOMPARE(tab->emptyText()->text(), u"No schema"_qs);
        pane.open(u"GET /pets/{petId}"_qs);
        tab = qobject_cast<OpenAPIResponsesTab *>(pane.workspace->tabBody());
        QCOMPARE(tab->statusPicker()->currentText(), u"404"_qs);
        QCOMPARE(tab->emptyText()->text(), u"No schema"_qs);
        pane.open(u"OPTIONS /health"_qs);
        tab = qobject_cast<OpenAPIResponsesTab *>(pane.workspace->tabBody());
        // With no status to pick there is neither a picker nor a content switch, so both accessors
        // may return null and callers have to check.
        QVERIFY(!tab->statusPicker());
        QVERIFY(!tab->contentSwitch());
    }

    void docs()
    {
        Pane pane(u"GET /pets/{petId}"_qs);
        pane.state.setDetailTab(u"Docs"_qs);
        auto *tab = qobject_cast<OpenAPIDocsTab *>(pane.workspace->tabBody());
        QVERIFY(tab);
        QCOMPARE(tab->title(), u"Show one pet"_qs);
        QStringList labels;
        for (const QLabel *label : tab->findChildren<QLabel *>())
            labels.append(label->text());
        // List membership compares whole texts, so a label that merely contains the word would not
        // count.
        QVERIFY(labels.contains(u"pets"_qs));
        QVERIFY(!labels.contains(u"extra"_qs));
        QVERIFY(!tab->securityGroup());
        QVERIFY(tab->definitionGroup());
        QCOMPARE(tab->definitionGroup()->title(), u"Operation details"_qs);
        // The group is expanded before its content is measured; the 420 is the same ceiling that
        // editorHeight() has.
        tab->definitionGroup()->setExpanded(true);
        QCOMPARE(tab->definitionGroup()->content()->height(), 420);
        pane.open(u"PATCH /orders"_qs);
        QCOMPARE(qobject_cast<OpenAPIDocsTab *>(pane.workspace->tabBody())->title(), u"PATCH /orders"_qs);
    }

    void codeTab()
    {
        Pane pane(u"GET /pets"_qs);
        pane.state.setDetailTab(u"Code"_qs);
        auto *tab = qobject_cast<OpenAPICodeTab *>(pane.workspace->tabBody());
        QVERIFY(tab);
        QCOMPARE(tab->codeView()->text(), pane.workspace->preview().curlCommand());
        QCOMPARE(tab->codeView()->height(), 180);
        // The card drawn as a pane frames the code within its hairline, its corners clear.
        auto *card = qobject_cast<WorkspaceCodeCard *>(tab->codeView()->parentWidget());
        QVERIFY(card);
        pane.workspace->show();
        // The 182 are the 180 of the code view plus one pixel of frame above and below, which is
        // also why its geometry is the card's rectangle drawn in by one on each side.
        QTRY_COMPARE(card->height(), 182);
        QCOMPARE(tab->codeView()->geometry(), card->rect().adjusted(1, 1, -1, -1));
        const QRect editor = tab->codeView()->rect();
        // A widget paints only inside its mask, so leaving out the corner points keeps the code
        // view from covering the card's corners.
        QVERIFY(!tab->codeView()->mask().contains(editor.topRight()));
        QVERIFY(!tab->codeView()->mask().contains(editor.bottomLeft()));
        QVERIFY(tab->codeView()->mask().contains(editor.center()));
        pane.state.setLanguage(u"JavaScript"_qs);
        QCOMPARE(tab->codeView()->text(), pane.workspace->preview().fetchCode());
        QCOMPARE(tab->languagePicker()->currentText(), u"JavaScript"_qs);
        static_cast<QAbstractButton *>(tab->copyButton())->click();
        // The clipboard text is optional, and QCOMPARE wants one type on both sides, so the
        // expected code is wrapped. An empty optional would mean nothing was copied.
        QCOMPARE(pane.clipboard.text, std::optional(pane.workspace->preview().fetchCode()));
        pane.state.setLanguage(u"Other"_qs);
        // With the unknown name "Other" stored, the code is still the fetch form and does not go
        // back to curl.
        QCOMPARE(tab->codeText(), pane.workspace->preview().fetchCode());
    }

    // The kept heights are a plain selectable label's, for each width and after the text or the
    // font changed.
    void selectableLabelHeights()
    {
        const QString longText = u"/resources/{id}/attachments/{attachmentId}/versions/{version}/download"_qs;
        OpenAPISelectableLabel label(longText, QFont(u"Monospace"_qs, 15), DesignSystem::CraftelColor::primaryText, nullptr);
        // A plain QLabel with the same text, font and wrapping gives the expected heights, so the
        // test needs no pixel numbers that depend on the installed fonts.
        QLabel oracle(longText);
        oracle.setTextFormat(Qt::PlainText);
        oracle.setFont(label.font());
        oracle.setWordWrap(true);
        oracle.setTextInteractionFlags(Qt::TextSelectableByMouse);
        const auto same = [&] {
            // Widths 120 and 60 come up twice, with others in between, so a kept height is asked
            // for again and not just computed once.
            for (int width : {60, 120, 400, 120, 60, 2000})
                if (label.heightForWidth(width) != oracle.heightForWidth(width))
                    return false;
            return true;
        };
        // Makes sure the text really wraps at 60; if it did not, equal heights would prove little.
        QVERIFY(label.heightForWidth(60) > label.heightForWidth(2000));
        QVERIFY(same());
        // The same widths are asked again after the change, so a height kept from the longer text
        // would show up as a mismatch.
        label.setText(u"/pets"_qs);
        oracle.setText(u"/pets"_qs);
        QVERIFY(same());
        label.setFont(QFont(u"Monospace"_qs, 30));
        oracle.setFont(label.font());
        QVERIFY(same());
    }

    void copyPath()
    {
        Pane pane(u"GET /pets/{petId}"_qs);
        static_cast<QAbstractButton *>(pane.workspace->copyPathButton())->click();
        // The copied path is the template with {petId} in it, without the server in front.
        QCOMPARE(pane.clipboard.text, std::optional(u"/pets/{petId}"_qs));
    }
};

QTEST_MAIN(TestOpenAPIWorkspace)
#include "tst_openapiworkspace.moc"
