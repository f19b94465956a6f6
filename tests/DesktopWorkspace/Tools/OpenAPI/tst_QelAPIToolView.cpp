/*
 * Drives the OpenAPI view with a real model and checks what reaches the screen: the status and its
 * facts, the list, tree, detail or empty state in the output, the pane's text and the editor's
 * highlights. A new model already holds a sample spec, which several tests use as it is. Specs are
 * read off the main thread, so a test changes the model or presses a row, calls settle, and only
 * then looks at the content. What kind of widget the content is tells which screen is shown.
 */
#include "DesignSystem/CraftelAppearance.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEmptyMessage.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelLatestWork.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPaneState.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEndpointDetail.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIEndpointRows.h"
#include "DesktopWorkspace/Tools/OpenAPI/QelAPIToolView.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

// Brings model and view to rest, and the order matters: the work must end first, then the event
// pass delivers what it queued, then refresh shows the result, and the last pass runs what refresh
// itself queued. A timeout in QTRY_VERIFY returns from this helper only; the failure is recorded
// but the calling test goes on.
void settle(QelAPIModel &model, QelAPIToolView &view)
{
    QTRY_VERIFY(!model.work().isWorking());
    QCoreApplication::processEvents();
    view.refresh();
    QCoreApplication::processEvents();
}

// With QEL_SCREENSHOTS set, the screen as drawn, for looking at.
void snap(QWidget &view, const QString &name)
{
    // Without the variable nothing is drawn or written, so ordinary runs leave no images behind.
    // The directory must exist already: save does not create it, and its result is ignored.
    const QString dir = qEnvironmentVariable("QEL_SCREENSHOTS");
    if (!dir.isEmpty())
        view.grab().save(dir + u'/' + name + u".png"_qs);
}

// Null when another kind of widget is shown, so verifying the pointer also checks which screen is
// up.
template<typename T>
T *contentAs(QelAPIToolView &view)
{
    return qobject_cast<T *>(view.content());
}

} // namespace

class tst_QelAPIToolView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The appearance is one object for the whole process, and the sample test ends in dark.
    // Resetting it before each test function keeps the tests independent of their order.
    void init() { DesignSystem::CraftelAppearance::instance().setChoice(DesignSystem::CraftelAppearanceChoice::light); }

    void sampleListDetailTree()
    {
        // The whole walk is repeated in each look with a new model and view; the expected values
        // are the same, only the image names differ.
        for (const bool dark : {false, true}) {
            DesignSystem::CraftelAppearance::instance().setChoice(dark ? DesignSystem::CraftelAppearanceChoice::dark
                                                                       : DesignSystem::CraftelAppearanceChoice::light);
            const QString look = dark ? u"dark"_qs : u"light"_qs;
            // The view works on this model, so the model is declared first and destroyed last.
            QelAPIModel model;
            QelAPIToolView view(model);
            view.resize(1280, 760);
            view.show();
            settle(model, view);
            QCOMPARE(view.status()->text(), u"OpenAPI 3.1.0"_qs);
            QCOMPARE(view.status()->facts(),
                     (QStringList{u"Quillbox Orders API 1.2.0"_qs, u"8 endpoints"_qs, u"3 tags"_qs}));
            auto *list = contentAs<QelAPIEndpointList>(view);
            QVERIFY(list);
            // Headers are rows too: three tags and eight endpoints make 11 rows, and indices
            // passed to press count both.
            QCOMPARE(list->rows().size(), 3 + 8);
            snap(view, u"list-"_qs + look);

            // GET /orders/{id} is the fourth row: header, two endpoints, then it.
            QCOMPARE(list->rows()[3].endpoint->id(), u"GET /orders/{id}"_qs);
            list->press(3);
            settle(model, view);
            auto *detail = contentAs<QelAPIEndpointDetail>(view);
            QVERIFY(detail);
            QCOMPARE(detail->endpoint().id(), u"GET /orders/{id}"_qs);
            // With an endpoint open, the facts about the whole spec give way to the endpoint's id
            // alone.
            QCOMPARE(view.status()->facts(), QStringList{u"GET /orders/{id}"_qs});
            QVERIFY(view.outputHeader()->findChild<QWidget *>(u"openapi.back"_qs));
            QVERIFY(view.findChild<QWidget *>(u"openapi.example"_qs));
            QVERIFY(!QelAPIToolView::lineTints(model).isEmpty());
            // The pane's text has to carry the same parts as the detail: title, parameters,
            // security and responses.
            QCOMPARE(view.outputCard()->pane()->value().value_or(QString()),
                     u"GET /orders/{id} \u2014 Retrieve an order\n\nParameters\n  id (path · string) required\n"
                     u"  expand (query · array<string>)\n\nSecurity\n  bearerAuth (Bearer JWT) · Authorization header\n\n"
                     u"Responses\n  200 The order\n  404 Order not found"_qs);
            snap(view, u"detail-"_qs + look);

            // List view 1 is the path tree. The detail is still open from the press above and has
            // to be closed for the tree to take its place.
            model.setListView(1);
            model.setShowingDetail(false);
            settle(model, view);
            auto *tree = contentAs<QelAPIPathTree>(view);
            QVERIFY(tree);
            // Five path rows and eight endpoints. Pressing the first path folds it, which hides
            // its two endpoints and leaves 13 - 2 = 11 rows; the path's own row stays.
            QCOMPARE(tree->rows().size(), 5 + 8);
            tree->press(0);
            settle(model, view);
            QCOMPARE(tree->rows().size(), 5 + 6);
            QVERIFY(tree->collapsed().contains(u"/orders"_qs));
            snap(view, u"tree-"_qs + look);

            model.replaceInput(u"openapi: 3.0.0\npaths:\n  /a:\n    summary: s\n  get:\n    summary: x\n"_qs);
            settle(model, view);
            QCOMPARE(view.status()->text(), u"Invalid spec"_qs);
            QCOMPARE(view.status()->facts(), QStringList{u"Line 5"_qs});
            QVERIFY(qobject_cast<QelEmptyState *>(view.content()));
            QVERIFY(view.inlineError());
            QCOMPARE(QelAPIToolView::lineTints(model), (QelLineTints{{4, QelLineTint::error}}));
            snap(view, u"error-"_qs + look);
        }
    }

    void swaggerJSONAndEmpty()
    {
        QelAPIModel model;
        QelAPIToolView view(model);
        view.resize(1200, 700);
        view.show();
        // The operation names no tag, yet the facts say "1 tag": endpoints without tags still form
        // a group. With no info object there is no title fact either.
        model.replaceInput(u"{\"swagger\": \"2.0\", \"host\": \"pets.test\", \"paths\": {\"/pets\": {\"get\": "
                           u"{\"parameters\": [{\"name\": \"limit\", \"in\": \"query\", \"type\": \"integer\"}]}}}}"_qs);
        settle(model, view);
        QCOMPARE(view.status()->text(), u"Swagger 2.0"_qs);
        QCOMPARE(view.status()->facts(), (QStringList{u"1 endpoint"_qs, u"1 tag"_qs}));
        // Text of spaces and line breaks counts as empty: no status text, the plain "Output" title
        // and the empty state, rather than an error.
        model.setSpecText(u"  \n"_qs);
        settle(model, view);
        QCOMPARE(view.status()->text(), QString());
        QCOMPARE(view.outputHeader()->title(), u"Output"_qs);
        QVERIFY(qobject_cast<QelEmptyState *>(view.content()));
        // A document that parses but has no paths is not an error: it reports zero of both and has
        // its own message, unlike the empty input above.
        model.setSpecText(u"info: {}"_qs);
        settle(model, view);
        QCOMPARE(view.status()->facts(), (QStringList{u"0 endpoints"_qs, u"0 tags"_qs}));
        QCOMPARE(qobject_cast<QelEmptyMessage *>(view.content())->text(), u"No paths in this spec"_qs);
    }

    // The detail shows what a request must carry: the body's facts (required, its oneOf and
    // discriminator, its other media types) and the security options with where each scheme
    // goes; the card's text says the same, and a webhook is counted apart from the tags.
    void detailShowsTheRequestBodyAndSecurity()
    {
        QelAPIModel model;
        QelAPIToolView view(model);
        view.resize(1200, 700);
        view.show();
        // The two entries in the security list are alternatives, which is why the text below joins
        // them with "or". Both media types use the same schema, so only the first is described and
        // the second is just named.
        model.replaceInput(
            u"openapi: 3.1.0\npaths:\n  /pets:\n    post:\n      tags: [Pets]\n      summary: Add a pet\n"
            u"      security: [{basic: []}, {key: []}]\n      requestBody:\n        required: true\n        content:\n"
            u"          application/json: {schema: {$ref: '#/components/schemas/Pet'}}\n"
            u"          application/xml: {schema: {$ref: '#/components/schemas/Pet'}}\n"
            u"webhooks:\n  newPet:\n    post: {summary: A pet was added}\n"
            u"components:\n  securitySchemes:\n    basic: {type: http, scheme: basic}\n"
            u"    key: {type: apiKey, in: header, name: X-API-Key}\n"
            u"  schemas:\n    Cat: {type: object}\n    Dog: {type: object}\n"
            u"    Pet:\n      oneOf: [{$ref: '#/components/schemas/Cat'}, {$ref: '#/components/schemas/Dog'}]\n"
            u"      discriminator: {propertyName: petType}\n"_qs);
        settle(model, view);
        QCOMPARE(view.status()->facts(), (QStringList{u"1 endpoint"_qs, u"1 tag"_qs, u"1 webhook"_qs}));
        // Opens the endpoint without a press on a row. The settle before it is needed because
        // endpoints is filled only by a finished reading, and front needs at least one entry.
        view.open(model.derived().endpoints.front());
        settle(model, view);
        auto *detail = contentAs<QelAPIEndpointDetail>(view);
        QVERIFY(detail);
        auto *facts = detail->findChild<QLabel *>(u"openapi.bodyFacts"_qs);
        QVERIFY(facts);
        // The facts keep a fixed order: required, the schema with its variants, the discriminator,
        // then the other media types.
        QCOMPARE(facts->text(), u"Required \u00B7 Pet: oneOf Cat | Dog \u00B7 discriminator petType \u00B7 also application/xml"_qs);
        auto *security = detail->findChild<QelAPITable *>(u"openapi.security"_qs);
        QVERIFY(security);
        QCOMPARE(security->count(), 2);
        // Second row, fourth column: the place where the key scheme is sent.
        QCOMPARE(security->cells()[1][3].text, u"header X-API-Key"_qs);
        QCOMPARE(view.outputCard()->pane()->value().value_or(QString()),
                 u"POST /pets \u2014 Add a pet\n\nRequest body \u00B7 application/json \u00B7 Required \u00B7 Pet: oneOf Cat | Dog"
                 u" \u00B7 discriminator petType \u00B7 also application/xml\n\nSecurity\n"
                 u"  basic (HTTP basic) \u00B7 Authorization header\n  or key (API key) \u00B7 header X-API-Key"_qs);
        // The command can use one option only: it takes the first and names the other in a comment
        // line.
        QVERIFY(model.curlCommand().startsWith(u"# Authenticates with basic; the operation also accepts key.\n"_qs));
    }

    void findBarSearches()
    {
        QelAPIModel model;
        QelAPIToolView view(model);
        view.show();
        settle(model, view);
        // The query is typed into the pane but has to arrive in the model, which narrows the
        // endpoints. The count is the number of endpoints left, two, and the pane's text lists
        // just those.
        view.outputCard()->pane()->setFindQuery(u"customers"_qs);
        settle(model, view);
        QCOMPARE(model.query(), u"customers"_qs);
        QCOMPARE(view.outputCard()->pane()->findCount(), 2);
        QCOMPARE(view.outputCard()->pane()->value().value_or(QString()),
                 u"GET /customers  List customers\nGET /customers/{id}  Retrieve a customer"_qs);
        // Clearing the query takes the count away altogether: nullopt means no search, while 0
        // would mean a search that found nothing.
        view.outputCard()->pane()->setFindQuery(QString());
        settle(model, view);
        QCOMPARE(view.outputCard()->pane()->findCount(), std::nullopt);
    }

    // The published open endpoint is read off the main thread: until the chosen one is read,
    // the list stays rather than another endpoint's detail.
    void openingShowsOnlyTheChosenEndpoint()
    {
        QelAPIModel model;
        QelAPIToolView view(model);
        view.show();
        settle(model, view);
        auto *list = contentAs<QelAPIEndpointList>(view);
        QVERIFY(list);
        // Header rows have no endpoint, so the pointer is tested before its id is read.
        const auto chosen = std::find_if(list->rows().cbegin(), list->rows().cend(), [](const QelAPIEndpointRows::Row &row) {
            return row.endpoint && row.endpoint->id() == u"GET /customers";
        });
        QVERIFY(chosen != list->rows().cend());
        list->press(chosen - list->rows().cbegin());
        // Collects each endpoint id that appears on the way, from the detail and from the status.
        // Calling settle here would show the final screen only and miss a wrong endpoint shown for
        // a moment.
        QStringList shown;
        QElapsedTimer clock;
        clock.start();
        // Events run in slices of about a millisecond, so the screen is looked at often between
        // updates. The loop needs both idle work and an open detail to end, and the five-second
        // cap keeps a detail that never opens from hanging the test.
        while ((model.work().isWorking() || !contentAs<QelAPIEndpointDetail>(view)) && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (auto *detail = contentAs<QelAPIEndpointDetail>(view); detail && !shown.contains(detail->endpoint().id()))
                shown.append(detail->endpoint().id());
            // A single fact stands for an open endpoint; the sample's list shows three, so its
            // facts are not collected.
            const QStringList facts = view.status()->facts();
            if (facts.size() == 1 && !shown.contains(facts.front()))
                shown.append(facts.front());
        }
        // The exact comparison fails if another endpoint was shown first and also if none was
        // shown.
        QCOMPARE(shown, QStringList{u"GET /customers"_qs});
        QVERIFY(view.outputHeader()->findChild<QWidget *>(u"openapi.back"_qs));
    }

    // A replaced list or tree lets its endpoints go on the pool, and lets them go for good.
    void replacedRowsReleaseTheirEndpoints()
    {
        QelAPIEndpoint endpoint;
        endpoint.method = u"GET"_qs;
        endpoint.path = u"/pets"_qs;
        QList<QelAPIGroup> groups{{u"pets"_qs, {endpoint}}};
        const QList<QelAPIPathNode> paths{{u"/pets"_qs, {{0, 0}}}};
        // Deleted at once, so the endpoints are let go while this test still holds its own copy of
        // the groups.
        delete new QelAPIEndpointList(groups, [](const QelAPIEndpoint &) {});
        delete new QelAPIPathTree(groups, paths, [](const QelAPIEndpoint &) {});
        // The release happens on the pool, so sharing can be judged only after its tasks are done;
        // waitForDone returns false if they take over five seconds.
        QVERIFY(QelLatestWorkBase::pool()->waitForDone(5000));
        // QList shares its data between copies, and isDetached is true only when this is the sole
        // owner. A copy kept by a widget or a task would make it false.
        QVERIFY(groups.isDetached());
        // The inner list is shared separately and needs its own check. Reading through as_const
        // avoids a non-const access, which could detach the outer list and change the sharing
        // being tested.
        QVERIFY(std::as_const(groups).front().endpoints.isDetached());
    }

    // Until a new document is read, the screen says so rather than showing the empty reading
    // as a valid spec without paths.
    void aDocumentBeingReadShowsNoVerdict()
    {
        QelAPIModel model;
        QelAPIToolView view(model);
        view.show();
        settle(model, view);
        model.replaceInput(u"openapi: 3.0.3\ninfo:\n  title: Pets\n  version: '1'\npaths:\n  /pets:\n    get:\n"
                           u"      summary: List pets\n"_qs);
        // Nothing is published before the event loop runs.
        view.refresh();
        // An ellipsis status, no facts and a progress bar together mean that no result is claimed
        // yet.
        QCOMPARE(view.status()->text(), u"Reading spec\u2026"_qs);
        QCOMPARE(view.status()->facts(), QStringList());
        QVERIFY(view.content()->findChild<QProgressBar *>());
        // The "?" tells a missing value from an empty one: the pane must have a value, and it must
        // be empty.
        QCOMPARE(view.outputCard()->pane()->value().value_or(u"?"_qs), QString());
        settle(model, view);
        QCOMPARE(view.status()->text(), u"OpenAPI 3.0.3"_qs);
        // Title and version are joined into one fact, so "Pets" and "1" give "Pets 1".
        QCOMPARE(view.status()->facts(), (QStringList{u"Pets 1"_qs, u"1 endpoint"_qs, u"1 tag"_qs}));
        QVERIFY(contentAs<QelAPIEndpointList>(view));
    }

    // A long summary is cut at its end: the detail stays as wide as the card.
    void aLongSummaryKeepsTheDetailInItsCard()
    {
        QelAPIModel model;
        QelAPIToolView view(model);
        view.resize(1000, 700);
        view.show();
        // Contains no ": " and no " #", so it can stand in the YAML without quotes and is read
        // back whole.
        const QString summary = u"Lists every order of the signed-in customer, newest first, with the lines, the "
                                u"payments, the refunds and the shipments of each, paged by a cursor"_qs;
        model.replaceInput(u"openapi: 3.0.3\npaths:\n  /orders:\n    get:\n      summary: "_qs + summary
                           + u"\n      responses:\n        '200':\n          description: The orders\n"_qs);
        settle(model, view);
        // Row 0 is the header of the group; row 1 is the only endpoint.
        contentAs<QelAPIEndpointList>(view)->press(1);
        settle(model, view);
        auto *detail = contentAs<QelAPIEndpointDetail>(view);
        QVERIFY(detail);
        auto *shown = detail->findChild<QLabel *>(u"openapi.detail.summary"_qs);
        QVERIFY(shown);
        // The label keeps the full summary; only its drawing is shortened.
        QCOMPARE(shown->text(), summary);
        // The minimum width has to fit as well as the current one, since a scroll area does not
        // shrink its widget below that minimum.
        QVERIFY(detail->widget()->minimumSizeHint().width() <= detail->viewport()->width());
        QVERIFY(detail->widget()->width() <= detail->viewport()->width());
    }

    // The beginning of a large spec is plain text; a spec that fits is coloured.
    void largeSpecPreviewIsPlain()
    {
        QelAPIModel model;
        QelAPIToolView view(model);
        view.show();
        settle(model, view);
        // Colouring is scheduled apart from the model's work, so settle alone does not guarantee
        // that the highlights are up to date.
        QTRY_VERIFY(!view.editor()->restyleScheduled());
        // Proves that the sample is coloured, without which the empty list further down would
        // prove nothing.
        QVERIFY(!view.editor()->lastHighlights().isEmpty());
        QString spec = u"openapi: 3.0.0\npaths:\n"_qs;
        // Adds whole paths until the text is longer than the threshold; the running number keeps
        // each path key unique.
        for (int n = 0; spec.size() <= QelLargeTextPreview::threshold; ++n)
            spec += u"  /r"_qs + QString::number(n) + u":\n    get:\n      summary: Read resource "_qs + QString::number(n) + u'\n';
        model.replaceInput(spec);
        settle(model, view);
        QTRY_VERIFY(!view.editor()->restyleScheduled());
        QVERIFY(view.editor()->lastHighlights().isEmpty());
        // Only the colouring is dropped: the large spec is still read in full and gets its version
        // status.
        QCOMPARE(view.status()->text(), u"OpenAPI 3.0.0"_qs);
    }

    // A cell too narrow for its text shows it cut and whole on hover; one that fits has no tip.
    void cutCellsShowTheirTextOnHover()
    {
        const QString limits = u"integer \u00B7 1\u201310000 \u00B7 enum<active|pending|archived>"_qs;
        QelAPITable table({{u"Name"_qs, 80}, {u"Type"_qs, 90}, {u"Notes"_qs, 0}},
                          {{{u"id"_qs, true}, {limits, true}, {u"short"_qs}}}, std::nullopt, {});
        // Only the width is set; the height stays what the table gave itself for its rows.
        table.resize(400, table.height());
        const int y = 28 + 15; // the first row, under the header
        // Columns start after a margin of 14 and are 10 apart: the second starts at 14 + 80 + 10 =
        // 104 and is probed at 124, the third at 104 + 90 + 10 = 204 and is probed at 224. Only
        // the second holds text wider than its 90.
        QCOMPARE(table.toolTipAt(QPoint(14 + 10, y)), QString());
        QCOMPARE(table.toolTipAt(QPoint(14 + 80 + 10 + 20, y)), limits);
        QCOMPARE(table.toolTipAt(QPoint(14 + 80 + 10 + 90 + 10 + 20, y)), QString());
        QCOMPARE(table.toolTipAt(QPoint(20, 10)), QString()); // the header
    }
};

// QTEST_MAIN creates the application object that the widgets need before any test runs.
QTEST_MAIN(tst_QelAPIToolView)
#include "tst_QelAPIToolView.moc"
