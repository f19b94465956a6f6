/*
 * Checks how an index over one document or over a folder of documents sorts endpoints into named
 * groups and narrows them by a search text. Small builders make the documents, an index is built
 * from each, and its groups are flattened to strings so that one list comparison covers group
 * order, ids, names and endpoint order. Each test slot runs once per row of the slot with the same
 * name plus _data. The tests share no state, so a row can be added or moved freely.
 */
#include "OpenAPIFeature/Explorer/OpenAPIFolder.h"
#include "OpenAPIFeature/Explorer/OpenAPINavigatorIndex.h"

#include <QTest>

using namespace OpenAPIFeature;

namespace {

OpenAPISpec::Endpoint endpoint(const QString &method, const QString &path, const QString &summary,
                               const QStringList &tags = {})
{
    OpenAPISpec::Endpoint e;
    e.method = method;
    e.path = path;
    e.summary = summary;
    e.tags = tags;
    return e;
}

// Only the name of a declared tag is filled in; its second field stays empty. A tag used by an
// endpoint but absent from declared is still valid input and forms an extra group.
OpenAPISpec spec(const QStringList &declared, const QList<OpenAPISpec::Endpoint> &endpoints)
{
    OpenAPISpec s;
    for (const QString &name : declared)
        s.tags.append({name, {}});
    s.endpoints = endpoints;
    return s;
}

// "name: GET /a, POST /b" per group.
QStringList shape(const QList<EndpointGroup> &groups)
{
    QStringList lines;
    for (const EndpointGroup &group : groups) {
        QStringList ids;
        for (const auto &e : group.endpoints)
            ids.append(e.id());
        // Id and name are both written, since they can differ: a file group reads
        // "file:orders/list.yaml|Orders: GET /orders", while a tag group repeats its name, as in
        // "pets|pets: GET /pets".
        lines.append(group.id + u'|' + group.name + u": "_qs + ids.join(u", "_qs));
    }
    return lines;
}

// Tags pets and store declared; endpoints tagged pets, admin, Billing, both, and none.
OpenAPISpec petStore()
{
    // PUT /pets/{id} carries two tags and so belongs to two groups, while store is declared but
    // used by no endpoint. The expected rows below depend on both facts and on the order of this
    // list.
    return spec({u"pets"_qs, u"store"_qs},
                {endpoint(u"GET"_qs, u"/pets"_qs, u"List pets"_qs, {u"pets"_qs}),
                 endpoint(u"POST"_qs, u"/admin"_qs, u"Reset"_qs, {u"admin"_qs}),
                 endpoint(u"GET"_qs, u"/invoices"_qs, u"Invoices"_qs, {u"Billing"_qs}),
                 endpoint(u"GET"_qs, u"/health"_qs, u"Health"_qs),
                 endpoint(u"PUT"_qs, u"/pets/{id}"_qs, u"Sell a pet"_qs, {u"pets"_qs, u"Billing"_qs})});
}

} // namespace

class TestOpenAPINavigatorIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tagGroups_data()
    {
        QTest::addColumn<OpenAPISpec>("document");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("groups");
        const OpenAPISpec untagged = spec({}, {endpoint(u"GET"_qs, u"/a"_qs, {}), endpoint(u"GET"_qs, u"/b"_qs, {})});
        QTest::newRow("untagged only") << untagged << QString() << QStringList{u"Endpoints|Endpoints: GET /a, GET /b"_qs};
        // Declared tags come first in declared order, here pets alone because store is empty. The
        // rest are sorted by code point, with the untagged group Endpoints among them: B (0x42), E
        // (0x45), a (0x61).
        QTest::newRow("declared, then extra by code point")
            << petStore() << QString()
            << QStringList{u"pets|pets: GET /pets, PUT /pets/{id}"_qs, u"Billing|Billing: GET /invoices, PUT /pets/{id}"_qs,
                           u"Endpoints|Endpoints: GET /health"_qs, u"admin|admin: POST /admin"_qs};
        // The group pets matches by name and keeps both endpoints. Billing does not match by name,
        // so it is filtered by endpoint: PUT /pets/{id} contains the text and GET /invoices does
        // not.
        QTest::newRow("upper-case query") << petStore() << u"PETS"_qs
                                          << QStringList{u"pets|pets: GET /pets, PUT /pets/{id}"_qs,
                                                         u"Billing|Billing: PUT /pets/{id}"_qs};
        // PUT /pets/{id} drops out because its text has "put /pets" where the query has "get
        // /pets".
        QTest::newRow("method and path") << petStore() << u"get /pets"_qs
                                         << QStringList{u"pets|pets: GET /pets"_qs};
        // The query is not split into words. GET /pets has "pets", a line feed, then "List", so
        // "pets list" with a space is found nowhere.
        QTest::newRow("words are one piece") << petStore() << u"pets list"_qs << QStringList{};
        // No endpoint text contains "bill"; the match is on the name Billing alone, which then
        // brings in both of its endpoints.
        QTest::newRow("group name gives all its endpoints")
            << petStore() << u"bill"_qs
            << QStringList{u"Billing|Billing: GET /invoices, PUT /pets/{id}"_qs};
        QTest::newRow("empty declared group never listed") << petStore() << u"store"_qs << QStringList{};
        // Method and path are joined by a space, so a lone space is found in the text of each
        // endpoint.
        QTest::newRow("single space lists every endpoint")
            << petStore() << u" "_qs
            << QStringList{u"pets|pets: GET /pets, PUT /pets/{id}"_qs, u"Billing|Billing: GET /invoices, PUT /pets/{id}"_qs,
                           u"Endpoints|Endpoints: GET /health"_qs, u"admin|admin: POST /admin"_qs};
        QTest::newRow("summary after a line feed") << petStore() << u"sell"_qs
                                                   << QStringList{u"pets|pets: PUT /pets/{id}"_qs,
                                                                  u"Billing|Billing: PUT /pets/{id}"_qs};
        // A line feed joins the path to the summary, so this query runs from the method of GET
        // /pets into "List pets".
        QTest::newRow("across method, path and summary") << petStore() << u"get /pets\nlist"_qs
                                                         << QStringList{u"pets|pets: GET /pets"_qs};
        // In the pets group "List pets" is directly followed by PUT /pets/{id}, so a match could
        // only come from running over the border between them. The length 8 is passed because the
        // text holds a zero character, which would otherwise end it after "pets".
        QTest::newRow("never across two endpoints") << petStore() << QString::fromUtf16(u"pets\0put", 8)
                                                    << QStringList{};
        QTest::newRow("end of one endpoint, start of the next") << petStore() << u"pets put"_qs << QStringList{};
        // Untagged endpoints join a declared tag of the name Endpoints instead of forming a second
        // group, and the group keeps its declared place after x.
        QTest::newRow("declared Endpoints takes untagged")
            << spec({u"x"_qs, u"Endpoints"_qs},
                    {endpoint(u"GET"_qs, u"/a"_qs, {}, {u"Endpoints"_qs}), endpoint(u"GET"_qs, u"/b"_qs, {}),
                     endpoint(u"GET"_qs, u"/c"_qs, {}, {u"x"_qs})})
            << QString() << QStringList{u"x|x: GET /c"_qs, u"Endpoints|Endpoints: GET /a, GET /b"_qs};
        QTest::newRow("tag declared twice is one group")
            << spec({u"pets"_qs, u"pets"_qs}, {endpoint(u"GET"_qs, u"/a"_qs, {}, {u"pets"_qs})}) << QString()
            << QStringList{u"pets|pets: GET /a"_qs};
        // The order is case-sensitive: Z (0x5A) comes before a (0x61), although the endpoints
        // arrive the other way round.
        QTest::newRow("Zeta before alpha")
            << spec({}, {endpoint(u"GET"_qs, u"/a"_qs, {}, {u"alpha"_qs}), endpoint(u"GET"_qs, u"/z"_qs, {}, {u"Zeta"_qs})})
            << QString() << QStringList{u"Zeta|Zeta: GET /z"_qs, u"alpha|alpha: GET /a"_qs};
    }

    void tagGroups()
    {
        QFETCH(OpenAPISpec, document);
        QFETCH(QString, search);
        QFETCH(QStringList, groups);
        QCOMPARE(shape(OpenAPINavigatorIndex(document).groups(search)), groups);
    }

    void fileGroups_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("groups");
        // With an empty search a file without endpoints is still listed, unlike an empty declared
        // tag.
        QTest::newRow("all, empty file kept") << QString()
                                               << QStringList{u"file:orders/list.yaml|Orders: GET /orders"_qs,
                                                              u"file:blank.yaml|blank.yaml: "_qs};
        // Only the file id orders/list.yaml contains "orders/"; the path /orders has no slash
        // after it.
        QTest::newRow("file id matches") << u"ORDERS/"_qs
                                         << QStringList{u"file:orders/list.yaml|Orders: GET /orders"_qs};
        // Once there is a search text, a group without endpoints is dropped even when its own name
        // matches.
        QTest::newRow("empty file gone for its own name") << u"blank"_qs << QStringList{};
        QTest::newRow("untrimmed title in haystack") << u"\n  "_qs << QStringList{};
    }

    void fileGroups()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, groups);
        OpenAPIFolder folder{.name = u"Specs"_qs};
        OpenAPISpec orders = spec({}, {endpoint(u"GET"_qs, u"/orders"_qs, {})});
        // The blanks around this title are trimmed for the group name, giving "Orders". The title
        // below is nothing but blanks, so that group is named by its file id, blank.yaml.
        orders.title = u" Orders\n"_qs;
        OpenAPISpec blank;
        blank.title = u"  "_qs;
        folder.files = {{u"orders/list.yaml"_qs, {}, orders}, {u"blank.yaml"_qs, {}, blank}};
        const QList<EndpointGroup> found = OpenAPINavigatorIndex(folder).groups(search);
        QCOMPARE(shape(found), groups);
        // A group with no fileID would give just "file:" here and fail, so this also proves that
        // the id is set for each file group.
        for (const EndpointGroup &group : found)
            QCOMPARE(u"file:"_qs + group.fileID.value_or(QString()), group.id);
    }
};

QTEST_GUILESS_MAIN(TestOpenAPINavigatorIndex)
#include "tst_openapinavigatorindex.moc"
