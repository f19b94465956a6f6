/*
 * Builds an endpoint explorer from an OpenAPI text and works it as a user would: searching,
 * opening rows, copying and switching between example and schema. The fixture parses the document,
 * keeps its endpoints section and creates the explorer; its helpers then find rows by an id such
 * as "GET /pets". One row can be open at a time, and its detail widget comes and goes with it, so
 * tests fetch the detail again after each change. The last test renders the explorer in a window
 * in the light and the dark appearance.
 */
#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/LibraryButton.h"
#include "Engines/Paste/OpenAPIPasteReport.h"
#include "WorkspaceFeature/Paste/CodeBlock.h"
#include "WorkspaceFeature/Paste/EndpointBadges.h"
#include "WorkspaceFeature/Paste/EndpointExplorer.h"
#include "WorkspaceFeature/Paste/EndpointMediaView.h"
#include "WorkspaceFeature/Paste/EndpointRowList.h"
#include "WorkspaceFeature/Paste/PasteRowSelection.h"

#include <QApplication>
#include <QTextLayout>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace WorkspaceFeature;

namespace {

// A pet store of 75 operations: five on pets with parameters, bodies and responses, and 70
// store items.
QString petStore()
{
    // Each item starts with a comma because the whole string is put after the last path of the
    // fixed part. arg() fills in both %1 marks, so path and summary share a number.
    QString items;
    for (int i = 1; i <= 70; ++i)
        items += u",\"/store/item%1\":{\"get\":{\"summary\":\"Item %1\",\"tags\":[\"store\"],"
                 u"\"responses\":{\"200\":{\"description\":\"OK\"}}}}"_s.arg(i);
    // Some details matter to later checks: the server address ends in a slash, the example name
    // holds an apostrophe, and the responses of the POST have no content.
    return u"{\"openapi\":\"3.0.3\",\"info\":{\"title\":\"Pets\",\"version\":\"1.0\"},"
           u"      \"servers\":[{\"url\":\"https://petstore.test/v1/\"}],"
           u"      \"paths\":{"
           u"        \"/pets\":{"
           u"          \"get\":{\"summary\":\"List pets\",\"operationId\":\"listPets\",\"tags\":[\"pets\"],"
           u"            \"parameters\":[{\"name\":\"limit\",\"in\":\"query\",\"required\":true,\"schema\":{\"type\":\"integer\"},\"description\":\"How many\"}],"
           u"            \"responses\":{\"200\":{\"description\":\"A list\",\"content\":{\"application/json\":{\"example\":[{\"id\":1,\"name\":\"Rex\"}]}}}}},"
           u"          \"post\":{\"summary\":\"Create a pet\",\"operationId\":\"createPet\",\"tags\":[\"pets\"],"
           u"            \"parameters\":[{\"name\":\"X-Trace\",\"in\":\"header\",\"schema\":{\"type\":\"string\"},\"example\":\"abc\"}],"
           u"            \"requestBody\":{\"required\":true,\"content\":{\"application/json\":{"
           u"              \"schema\":{\"type\":\"object\",\"properties\":{\"name\":{\"type\":\"string\"}}},"
           u"              \"example\":{\"name\":\"Rex's friend\"}}}},"
           u"            \"responses\":{\"201\":{\"description\":\"Created\"},\"409\":{\"description\":\"Conflict\"}},"
           u"            \"security\":[{\"apiKey\":[]}]}},"
           u"        \"/pets/{petId}\":{"
           u"          \"get\":{\"summary\":\"Show a pet\",\"operationId\":\"showPetById\",\"tags\":[\"pets\"],"
           u"            \"parameters\":[{\"name\":\"petId\",\"in\":\"path\",\"required\":true,\"schema\":{\"type\":\"string\"}}],"
           u"            \"responses\":{\"200\":{\"description\":\"The pet\"},\"404\":{\"description\":\"Not found\"}}},"
           u"          \"put\":{\"summary\":\"Replace a pet\",\"deprecated\":true,\"responses\":{\"200\":{\"description\":\"OK\"}}},"
           u"          \"delete\":{\"summary\":\"Delete a pet\",\"responses\":{\"503\":{\"description\":\"Busy\"}}}}"
           u"        "_s
           + items + u"}}"_s;
}

// Owns the explorer and keeps its own copy of the endpoints section, since the report it came from
// ends with the constructor. rows() hands out a reference that is good only while the explorer is
// held here.
struct Fixture
{
    PasteSection::Endpoints endpoints;
    std::unique_ptr<EndpointExplorer> explorer;

    Fixture()
    {
        const auto report = openAPIPasteReport(petStore());
        // The endpoints are expected in the report's last section; std::get throws if that section
        // holds another kind of content.
        endpoints = std::get<PasteSection::Endpoints>(report->sections.last().content);
        explorer = std::make_unique<EndpointExplorer>(endpoints.endpoints, endpoints.server);
        explorer->resize(640, 400);
    }

    EndpointRowList &rows() const { return *explorer->rows(); }

    // Clicks the header of the shown row that has this id, away from its copy button.
    bool open(const QString &id) const
    {
        // Only shown rows are tried, so a row that is filtered out or cut off gives false. Wrap
        // calls in QVERIFY, or a missed click goes unnoticed.
        for (qsizetype row = 0; row < rows().shownCount(); ++row) {
            if (id == idAt(row)) {
                // Clicking an open row closes it, so the same call serves for both.
                QTest::mouseClick(&rows(), Qt::LeftButton, {}, rows().headerRect(row).center() - QPoint(100, 0));
                return true;
            }
        }
        return false;
    }

    QString idAt(qsizetype row) const
    {
        // The selection's text for a row has fields separated by tabs, and the first one is the
        // id.
        const QString text = rows().selection()->row(row).text;
        return text.section(u'\t', 0, 0);
    }
};

} // namespace

class tst_EndpointExplorer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void longListShowsSixtyUntilAskedForAll();
    void searchNarrowsAndCounts();
    void oneRowOpenAtATime();
    void copyAsCurl();
    void mediaSwitchesBetweenExampleAndSchema();
    void badges();
    void rendersInBothAppearances_data();
    void rendersInBothAppearances();
};

void tst_EndpointExplorer::longListShowsSixtyUntilAskedForAll()
{
    Fixture f;
    QCOMPARE(f.endpoints.endpoints.size(), 75);
    // The list is cut at 60 until all are asked for, while the count and the toggle's title give
    // the full 75.
    QCOMPARE(f.rows().shownCount(), 60);
    QCOMPARE(f.explorer->countLabel()->text(), u"75"_s);
    QCOMPARE(f.explorer->toggleTitle(), u"Show all 75"_s);
    QVERIFY(f.explorer->clearButton()->isHidden());
    QCOMPARE(f.rows().selection()->count(), 75); // the hidden rows can be selected too

    // Showing the explorer runs its layouts, so the children have their real sizes and places when
    // they are clicked.
    f.explorer->show();
    QTest::mouseClick(static_cast<QAbstractButton *>(f.explorer->toggleButton()), Qt::LeftButton);
    QCOMPARE(f.rows().shownCount(), 75);
    QCOMPARE(f.explorer->toggleTitle(), u"Show less"_s);
    QTest::mouseClick(static_cast<QAbstractButton *>(f.explorer->toggleButton()), Qt::LeftButton);
    QCOMPARE(f.rows().shownCount(), 60);
    // 60 rows of 36 pixels and the 59 gaps of 4 between them make 2160 + 236 = 2396, with no gap
    // after the last row.
    QCOMPARE(f.rows().sizeHint().height(), 60 * 36 + 59 * 4);
}

void tst_EndpointExplorer::searchNarrowsAndCounts()
{
    Fixture f;
    f.explorer->show();
    // The words are not next to each other in "POST /pets", where a slash stands between them, so
    // the query cannot be matched as one piece of text. Case is ignored as well.
    QTest::keyClicks(f.explorer->searchField(), u"post pets"_s);
    QCOMPARE(f.rows().shownCount(), 1);
    QCOMPARE(f.idAt(0), u"POST /pets"_s);
    QCOMPARE(f.explorer->countLabel()->text(), u"1/75"_s);
    QVERIFY(!f.explorer->clearButton()->isHidden());
    // The toggle has no title during a search: matches are never cut, so there is nothing more to
    // show.
    QVERIFY(f.explorer->toggleTitle().isEmpty());

    f.explorer->setQuery(u"STORE"_s);
    QCOMPARE(f.rows().shownCount(), 70); // no cut while searching

    f.explorer->setQuery(u"Zzz"_s);
    QVERIFY(!f.explorer->noMatchLabel()->isHidden());
    // The message quotes the query as it was typed, with its capital letter.
    QCOMPARE(f.explorer->noMatchLabel()->text(), u"No endpoints match \u201CZzz\u201D"_s);
    QCOMPARE(f.explorer->countLabel()->text(), u"0/75"_s);

    QTest::mouseClick(f.explorer->clearButton(), Qt::LeftButton);
    QCOMPARE(f.explorer->query(), QString());
    // Clearing the query brings the cut at 60 back, not the full list.
    QCOMPARE(f.rows().shownCount(), 60);
    QVERIFY(f.explorer->noMatchLabel()->isHidden());
}

void tst_EndpointExplorer::oneRowOpenAtATime()
{
    Fixture f;
    f.explorer->show();
    QVERIFY(f.open(u"GET /pets"_s));
    QCOMPARE(f.rows().expandedID(), u"GET /pets"_s);
    QVERIFY(f.rows().detail());
    const int openHeight = f.rows().sizeHint().height();
    // 2396 pixels is the height with every row closed, so more than that means the detail takes up
    // room in the list.
    QVERIFY(openHeight > 60 * 36 + 59 * 4);

    // Opening a second row closes the first without a click on it, since there is only one
    // expanded id.
    QVERIFY(f.open(u"POST /pets"_s));
    QCOMPARE(f.rows().expandedID(), u"POST /pets"_s);
    QVERIFY(f.open(u"POST /pets"_s));
    QCOMPARE(f.rows().expandedID(), std::nullopt);
    // Deferred deletes wait for the event loop, which is not running here, so they are carried out
    // by hand before checking that no detail is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!f.rows().detail());

    // A row filtered out keeps its place as the open one and opens again when it returns.
    QVERIFY(f.open(u"GET /pets/{petId}"_s));
    f.explorer->setQuery(u"store"_s);
    // Either result is allowed while the row is filtered out: the detail may be gone or only
    // hidden. What counts is that it returns with the row.
    QVERIFY(!f.rows().detail() || f.rows().detail()->isHidden());
    f.explorer->setQuery(QString());
    QVERIFY(f.rows().detail());
    QCOMPARE(f.rows().expandedID(), u"GET /pets/{petId}"_s);
}

void tst_EndpointExplorer::copyAsCurl()
{
    Fixture f;
    f.explorer->show();
    QVERIFY(f.open(u"POST /pets"_s));
    EndpointRowDetail *detail = f.rows().detail();
    QVERIFY(detail);
    QTest::mouseClick(detail->curlButton(), Qt::LeftButton);
    // The server's trailing slash and the path's leading one become a single slash. The header
    // takes its example value, and the content type comes from the request body. In a
    // single-quoted shell string an apostrophe has to be written as '\'', which closes the string,
    // adds the quote and opens it again.
    QCOMPARE(QApplication::clipboard()->text(),
             u"curl -X POST 'https://petstore.test/v1/pets' \\\n  -H 'X-Trace: abc' \\\n"
             u"  -H 'Content-Type: application/json' \\\n  --data-raw '{\"name\":\"Rex'\\''s friend\"}'"_s);
    QCOMPARE(detail->curlButton()->title(), u"Copied"_s);
    QTest::mouseClick(detail->pathButton(), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), u"/pets"_s);
    // Only the latest copy is marked: copying the path returns the curl button to its normal
    // title.
    QCOMPARE(detail->curlButton()->title(), u"Copy as curl"_s);
    QCOMPARE(detail->pathButton()->title(), u"Copied"_s);

    // The mark stays with the row across closing and opening it.
    QVERIFY(f.open(u"POST /pets"_s));
    QVERIFY(f.open(u"POST /pets"_s));
    // The detail is fetched again because closing the row let the old widget go, so the mark
    // cannot live in the button itself.
    QCOMPARE(f.rows().detail()->pathButton()->title(), u"Copied"_s);

    // The header's copy button copies the method and path instead of opening the row.
    const QRect copy = f.rows().copyButtonRect(0);
    QTest::mouseClick(&f.rows(), Qt::LeftButton, {}, copy.center());
    // Row 0 is "GET /pets", while the open row is "POST /pets", so the copied text must come from
    // the header that was clicked.
    QCOMPARE(QApplication::clipboard()->text(), f.idAt(0));
}

void tst_EndpointExplorer::mediaSwitchesBetweenExampleAndSchema()
{
    Fixture f;
    f.explorer->show();
    QVERIFY(f.open(u"POST /pets"_s));
    const QList<EndpointMediaView *> media = f.rows().detail()->findChildren<EndpointMediaView *>();
    QCOMPARE(media.size(), 1); // the responses have no bodies
    QVERIFY(media[0]->hasSwitch());
    QVERIFY(media[0]->codeBlock()->value().text.contains(u"Rex's friend"_s));
    // Colours fall on their own units below the first line too.
    const QString second = media[0]->codeBlock()->value().text.section(u'\n', 1, 1);
    const QList<QTextLayout::FormatRange> formats = media[0]->codeBlock()->textView()->lineFormats(1);
    const auto key = std::find_if(formats.begin(), formats.end(), [](const QTextLayout::FormatRange &range) {
        return range.format.foreground().color() == QColor(DesignSystem::CraftelColor::syntaxKey);
    });
    QVERIFY(key != formats.end());
    // The coloured unit includes its quotation marks. Offsets counted from the start of the whole
    // text would cut out the wrong piece.
    QCOMPARE(second.mid(key->start, key->length), u"\"name\""_s);
    // The switch replaces the text in the same code block, and the schema must still be marked as
    // JSON to keep its colours.
    media[0]->showSchema(true);
    QVERIFY(media[0]->codeBlock()->value().text.contains(u"\"properties\""_s));
    QVERIFY(media[0]->codeBlock()->value().json);

    // The choice lasts while the row keeps its state.
    QVERIFY(f.open(u"POST /pets"_s));
    QVERIFY(f.open(u"POST /pets"_s));
    const auto reopened = f.rows().detail()->findChildren<EndpointMediaView *>();
    // value(0) gives null for an empty list, so a missing view fails the check instead of reading
    // past the end.
    QVERIFY(reopened.value(0) && reopened[0]->codeBlock()->value().text.contains(u"\"properties\""_s));
}

void tst_EndpointExplorer::badges()
{
    // Takes ownership of the new badge and frees it on return. The tone is reduced to a number,
    // with -1 for a badge that has none, as with OPTIONS.
    const auto text = [](EndpointBadge *badge) {
        std::unique_ptr<EndpointBadge> owned(badge);
        return badge->tone() ? int(*badge->tone()) : -1;
    };
    QCOMPARE(text(EndpointBadge::method(u"PATCH"_s)), int(PasteTone::warn));
    QCOMPARE(text(EndpointBadge::method(u"OPTIONS"_s)), -1);
    QCOMPARE(text(EndpointBadge::status(u"default"_s)), int(PasteTone::info));
    QCOMPARE(EndpointBadge::size(EndpointBadge::Kind::method, u"DELETE"_s), QSize(58, 20));
    QCOMPARE(EndpointBadge::size(EndpointBadge::Kind::chip, u"x"_s).height(), 18);
}

void tst_EndpointExplorer::rendersInBothAppearances_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addRow("light") << false;
    QTest::addRow("dark") << true;
}

void tst_EndpointExplorer::rendersInBothAppearances()
{
    QFETCH(bool, dark);
    using DesignSystem::CraftelAppearanceChoice;
    // The appearance is one setting shared by the whole process. It is set before any widget is
    // made, because the palette colours below are resolved once, at that moment, and it goes back
    // to the system choice at the end.
    DesignSystem::CraftelAppearance::instance().setChoice(dark ? CraftelAppearanceChoice::dark
                                                                : CraftelAppearanceChoice::light);
    Fixture f;
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, DesignSystem::CraftelColor::surface.resolve());
    palette.setColor(QPalette::Base, DesignSystem::CraftelColor::surface.resolve());
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&window);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // setWidget() takes ownership, so the fixture has to release the explorer or it would be
    // deleted twice. From here on f.rows() must not be used, and the explorer is reached through
    // the scroll area instead.
    scroll->setWidget(f.explorer.release());
    layout->addWidget(scroll);
    window.resize(720, 760);
    window.show();
    // The window must really be on screen before rows are clicked and the picture is taken.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *explorer = static_cast<EndpointExplorer *>(scroll->widget());
    explorer->setQuery(u"pets"_s);
    EndpointRowList &rows = *explorer->rows();
    QTest::mouseClick(&rows, Qt::LeftButton, {}, rows.headerRect(1).center() - QPoint(100, 0));
    QVERIFY(rows.detail());
    // The pointer rests on the first row while the second is open, so the picture can show both
    // states; the short wait lets the repaint happen.
    QTest::mouseMove(&rows, rows.headerRect(0).center());
    QTest::qWait(50);
    const QImage image = window.grab().toImage();
    QVERIFY(!image.isNull());
    // The picture is saved only when the environment variable names a folder. Otherwise the test
    // just makes sure that rendering gave an image.
    if (const QByteArray folder = qgetenv("QUILLBOX_SCREENSHOTS"); !folder.isEmpty())
        image.save(QString::fromLocal8Bit(folder) + (dark ? u"/endpoints-dark.png"_s : u"/endpoints-light.png"_s));
    DesignSystem::CraftelAppearance::instance().setChoice(CraftelAppearanceChoice::system);
}

QTEST_MAIN(tst_EndpointExplorer)
#include "tst_EndpointExplorer.moc"
