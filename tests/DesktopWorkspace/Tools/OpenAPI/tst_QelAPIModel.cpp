#include "DesktopWorkspace/Tools/OpenAPI/QelAPIModel.h"

#include "Support/EchoServer.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

void settle(QelAPIModel &model)
{
    if (model.work().needsSubmission())
        model.refresh();
    QTRY_VERIFY(!model.work().isWorking());
}

QStringList ids(const QelAPIDerived &d)
{
    QStringList out;
    for (const QelAPIGroup &g : d.groups)
        for (const QelAPIEndpoint &e : g.endpoints)
            out.append(e.id());
    return out;
}

const QelAPIEndpoint &endpoint(const QelAPIDerived &d, const QString &id)
{
    for (const QelAPIEndpoint &e : d.endpoints)
        if (e.id() == id)
            return e;
    qFatal("no endpoint");
}

} // namespace

class tst_QelAPIModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sample()
    {
        QelAPIModel model;
        settle(model);
        const QelAPIDerived &d = model.derived();
        QCOMPARE(d.error, std::nullopt);
        QCOMPARE(d.endpoints.size(), 8);
        QCOMPARE(d.tags, (QStringList{u"All"_qs, u"Orders"_qs, u"Customers"_qs, u"Auth"_qs}));
        QCOMPARE(d.current->id(), u"GET /orders/{id}"_qs);
        QCOMPARE(d.specVersion, u"OpenAPI 3.1.0"_qs);
        QCOMPARE(d.titleVersion, u"Quillbox Orders API 1.2.0"_qs);
        for (const QelAPIEndpoint &e : d.endpoints) {
            const bool open = e.id() == u"POST /auth/token";
            QCOMPARE(e.auth, !open);
            if (!open)
                QCOMPARE(e.authLabel, u"Bearer JWT"_qs);
        }
        const QelAPIEndpoint &create = endpoint(d, u"POST /orders"_qs);
        QStringList fields;
        for (const QelAPIField &f : *create.body)
            fields.append(f.name + u':' + f.type + (f.required ? u"!"_qs : QString()));
        QCOMPARE(fields, (QStringList{u"customer_id:string!"_qs, u"items:array<LineItem>!"_qs, u"items[].sku:string"_qs,
                                      u"items[].qty:integer"_qs, u"items[].price:number"_qs, u"coupon:string | null"_qs}));
        QCOMPARE(endpoint(d, u"GET /orders"_qs).parameters[0].type, u"enum<paid|open|refunded>"_qs);
        QCOMPARE(endpoint(d, u"GET /orders"_qs).parameters[1].type, u"integer · 1\u2013100"_qs);
        QCOMPARE(endpoint(d, u"DELETE /orders/{id}"_qs).responses[0].example, std::nullopt);
        QVERIFY(d.operationLines.contains(u"GET /orders/{id}"_qs));
    }

    void curl_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("command");
        QTest::addRow("get") << u"GET /orders/{id}"_qs
                             << u"curl -X GET 'https://api.example.com/v1/orders/:id?expand=:expand' \\\n"
                                u"  -H \"Authorization: Bearer $TOKEN\""_qs;
        QTest::addRow("query parameters") << u"GET /orders"_qs
                                          << u"curl -X GET 'https://api.example.com/v1/orders?status=:status&limit=:limit"
                                             u"&cursor=:cursor' \\\n  -H \"Authorization: Bearer $TOKEN\""_qs;
        QTest::addRow("post") << u"POST /orders"_qs
                              << u"curl -X POST 'https://api.example.com/v1/orders' \\\n  -H \"Authorization: Bearer $TOKEN\" \\\n"
                                 u"  -H 'Content-Type: application/json' \\\n  --data-raw '{\"customer_id\":\"\u2026\",\"items\":\"\u2026\"}'"_qs;
        QTest::addRow("no auth") << u"POST /auth/token"_qs
                                 << u"curl -X POST 'https://api.example.com/v1/auth/token' \\\n"
                                    u"  -H 'Content-Type: application/json' \\\n  --data-raw '{\"client_id\":\"\u2026\",\"client_secret\":\"\u2026\"}'"_qs;
        QTest::addRow("no required fields") << u"PATCH /orders/{id}"_qs
                                            << u"curl -X PATCH 'https://api.example.com/v1/orders/:id' \\\n  -H \"Authorization: Bearer $TOKEN\" \\\n"
                                               u"  -H 'Content-Type: application/json' \\\n  --data-raw '{}'"_qs;
    }
    void curl()
    {
        QFETCH(QString, selected);
        QFETCH(QString, command);
        QelAPIModel model;
        model.setSelected(selected);
        settle(model);
        QCOMPARE(model.curlCommand(), command);
    }

    // The copied command, run by bash as a user pastes it, sends curl's request to the address
    // the detail shows with every query parameter it lists, each with its placeholder.
    void curlSendsTheParametersShown_data()
    {
        QTest::addColumn<QString>("spec"); // ORIGIN stands for the echo server
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");          // the Content-Type received
        QTest::addColumn<QByteArray>("authorization"); // with TOKEN=abc in the shell
        const QString query = u"    get:\n      parameters:\n"
                              u"        - {name: status, in: query, schema: {type: string, enum: [paid, open]}}\n"
                              u"        - {name: limit, in: query, required: true, schema: {type: integer}}\n"_qs;
        QTest::addRow("query") << u"servers:\n  - url: ORIGIN/v1\npaths:\n  /orders:\n"_qs + query << u"GET /orders"_qs
                               << QByteArray("/v1/orders?status=:status&limit=:limit") << QByteArray() << QByteArray()
                               << QByteArray();
        QTest::addRow("brackets and a path value")
            << u"servers:\n  - url: ORIGIN\npaths:\n  /items/{id}:\n    get:\n      parameters:\n"
               u"        - {name: id, in: path, required: true, schema: {type: string}}\n"
               u"        - {name: \"filter[kind]\", in: query, schema: {type: string}}\n"
               u"        - {name: X-Trace, in: header, schema: {type: string}}\n"_qs
            << u"GET /items/{id}"_qs << QByteArray("/items/:id?filter%5Bkind%5D=:filter%5Bkind%5D") << QByteArray()
            << QByteArray() << QByteArray();
        QTest::addRow("query beside a body")
            << u"servers:\n  - url: ORIGIN\npaths:\n  /orders:\n    post:\n      parameters:\n"
               u"        - {name: dry_run, in: query, schema: {type: boolean}}\n      requestBody:\n        content:\n"
               u"          application/json:\n            schema:\n              required: [customer_id]\n"
               u"              properties:\n                customer_id: {type: string}\n"_qs
            << u"POST /orders"_qs << QByteArray("/orders?dry_run=:dry_run") << QByteArray("{\"customer_id\":\"\u2026\"}")
            << QByteArray("application/json") << QByteArray();
        // The shell puts the token in; a default is the value sent; a form goes as a form, from
        // the document's example; a JSON body is the example given.
        const QString secured = u"components:\n  securitySchemes:\n    bearer: {type: http, scheme: bearer}\n"
                                u"security:\n  - bearer: []\n"_qs;
        QTest::addRow("token and a default")
            << u"servers:\n  - url: ORIGIN\n"_qs + secured
                   + u"paths:\n  /orders:\n    get:\n      parameters:\n"
                     u"        - {name: limit, in: query, schema: {type: integer, default: 20}}\n"
                     u"        - {name: q, in: query, example: \"it's $HOME\", schema: {type: string}}\n"_qs
            << u"GET /orders"_qs << QByteArray("/orders?limit=20&q=it's%20$HOME") << QByteArray() << QByteArray()
            << QByteArray("Bearer abc");
        QTest::addRow("form")
            << u"servers:\n  - url: ORIGIN\npaths:\n  /orders:\n    post:\n      requestBody:\n        content:\n"
               u"          application/x-www-form-urlencoded:\n            schema:\n              required: [sku, note]\n"
               u"              properties:\n                sku: {type: string}\n                note: {type: string}\n"
               u"            example: {sku: \"A&B 1\", note: \"it's = $x\"}\n"_qs
            << u"POST /orders"_qs << QByteArray("/orders") << QByteArray("sku=A%26B+1&note=it%27s+%3D+%24x")
            << QByteArray("application/x-www-form-urlencoded") << QByteArray();
        QTest::addRow("json example")
            << u"servers:\n  - url: ORIGIN\npaths:\n  /orders:\n    post:\n      requestBody:\n        content:\n"
               u"          application/json:\n            schema:\n              required: [sku]\n"
               u"              properties:\n                sku: {type: string}\n"
               u"            examples:\n              one: {value: {sku: \"it's\", qty: 2}}\n"_qs
            << u"POST /orders"_qs << QByteArray("/orders") << QByteArray("{\"sku\":\"it's\",\"qty\":2}")
            << QByteArray("application/json") << QByteArray();
        QTest::addRow("text example")
            << u"servers:\n  - url: ORIGIN\npaths:\n  /notes:\n    post:\n      requestBody:\n        content:\n"
               u"          application/xml:\n            schema: {type: string}\n            example: \"<a>it's</a>\"\n"_qs
            << u"POST /notes"_qs << QByteArray("/notes") << QByteArray("<a>it's</a>") << QByteArray("application/xml")
            << QByteArray();
        // A multipart body is compared by the part it holds; curl gives it its boundary.
        QTest::addRow("multipart")
            << u"servers:\n  - url: ORIGIN\npaths:\n  /files:\n    post:\n      requestBody:\n        content:\n"
               u"          multipart/form-data:\n            schema:\n              properties:\n"
               u"                title: {type: string}\n            example: {title: \"@not-a-file <x>\"}\n"_qs
            << u"POST /files"_qs << QByteArray("/files")
            << QByteArray("Content-Disposition: form-data; name=\"title\"\r\n\r\n@not-a-file <x>\r\n")
            << QByteArray("multipart/form-data") << QByteArray();
        QTest::addRow("schema example")
            << u"servers:\n  - url: ORIGIN\npaths:\n  /orders:\n    post:\n      requestBody:\n        content:\n"
               u"          application/json:\n            schema:\n              $ref: '#/components/schemas/Order'\n"
               u"components:\n  schemas:\n    Order:\n      type: object\n      example: {sku: S1}\n"_qs
            << u"POST /orders"_qs << QByteArray("/orders") << QByteArray("{\"sku\":\"S1\"}") << QByteArray("application/json")
            << QByteArray();
    }
    void curlSendsTheParametersShown()
    {
        QFETCH(QString, spec);
        QFETCH(QString, selected);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, authorization);
        if (QStandardPaths::findExecutable(u"curl"_qs).isEmpty())
            QSKIP("curl is not installed");
        EchoServing::EchoServer server;
        QVERIFY(server.listen());
        QelAPIModel model;
        model.replaceInput(spec.replace(u"ORIGIN"_qs, server.origin()));
        model.setSelected(selected);
        settle(model);
        const QString command = model.curlCommand();
        QVERIFY(!command.isEmpty());
        QTemporaryDir folder;
        const auto received = EchoServing::receivedFrom(
            server, u"bash"_qs, {u"-c"_qs, u"TOKEN=abc\n"_qs + command + u" -s -o /dev/null"_qs}, folder.path());
        QVERIFY2(received, qPrintable(command));
        QCOMPARE(received->method, model.derived().current->method.toLatin1());
        QCOMPARE(received->target, target);
        if (type.startsWith("multipart/")) {
            QVERIFY2(received->body.contains(body), received->body.constData());
            QVERIFY(received->header("content-type").startsWith(type + "; boundary="));
        } else {
            QCOMPARE(received->body, body);
            if (!type.isEmpty())
                QCOMPARE(received->header("content-type"), type);
        }
        QCOMPARE(received->header("authorization"), authorization);
    }

    // Nothing taken from the document leaves the single quotes.
    void curlQuotesEverything()
    {
        QelAPIModel model;
        model.replaceInput(u"servers:\n  - url: \"https://x.test/$(id)'\"\npaths:\n  \"/it's/{a-b}\":\n    post:\n"
                           u"      requestBody:\n        content:\n          application/json:\n            schema:\n"
                           u"              required: [\"o'k\"]\n              properties:\n                \"o'k\": {type: string}\n"_qs);
        settle(model);
        QCOMPARE(model.curlCommand(),
                 u"curl -X POST 'https://x.test/$(id)'\\''/it'\\''s/:a-b' \\\n  -H 'Content-Type: application/json' \\\n"
                 u"  --data-raw '{\"o'\\''k\":\"\u2026\"}'"_qs);
    }

    void filter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("shown");
        QTest::addRow("case and spaces") << u"  ORDERS "_qs << u"All"_qs
                                         << QStringList{u"GET /orders"_qs, u"POST /orders"_qs, u"GET /orders/{id}"_qs,
                                                        u"PATCH /orders/{id}"_qs, u"DELETE /orders/{id}"_qs};
        QTest::addRow("one substring") << u"get /orders"_qs << u"All"_qs
                                       << QStringList{u"GET /orders"_qs, u"GET /orders/{id}"_qs};
        QTest::addRow("not split into words") << u"orders get"_qs << u"All"_qs << QStringList{};
        QTest::addRow("tag") << u""_qs << u"Customers"_qs << QStringList{u"GET /customers"_qs, u"GET /customers/{id}"_qs};
        QTest::addRow("unknown tag is all") << u"token"_qs << u"Nope"_qs << QStringList{u"POST /auth/token"_qs};
    }
    void filter()
    {
        QFETCH(QString, query);
        QFETCH(QString, tag);
        QFETCH(QStringList, shown);
        QelAPIModel model;
        model.setQuery(query);
        model.setTag(tag);
        settle(model);
        QCOMPARE(ids(model.derived()), shown);
        QCOMPARE(model.derived().shownCount, shown.size());
        QCOMPARE(model.activeTag(), model.derived().tags.contains(tag) ? tag : u"All"_qs);
        // The open endpoint stays open while the filter hides it.
        QCOMPARE(model.derived().current->id(), u"GET /orders/{id}"_qs);
        if (shown.isEmpty())
            QCOMPARE(model.emptyMessage(), u"No endpoints match"_qs);
    }

    void shownTextFollowsTheNewestFilter()
    {
        QelAPIModel model;
        settle(model);
        model.setQuery(u"orders"_qs);
        model.setQuery(u"customer"_qs);
        settle(model);
        QCOMPARE(model.derived().shownText, u"GET /customers  List customers\nGET /customers/{id}  Retrieve a customer"_qs);
        model.setQuery(u"get /orders"_qs);
        model.setTag(u"Customers"_qs);
        settle(model);
        QCOMPARE(model.derived().shownText, QString());
        model.setTag(u"All"_qs);
        settle(model);
        QCOMPARE(model.derived().shownText, u"GET /orders  List orders\nGET /orders/{id}  Retrieve an order"_qs);
    }

    void paths_data()
    {
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("nodes");
        QTest::addRow("sample") << QString() << QString()
                                << QStringList{u"/orders 2"_qs, u"/orders/{id} 3"_qs, u"/customers 1"_qs,
                                               u"/customers/{id} 1"_qs, u"/auth/token 1"_qs};
        QTest::addRow("filtered") << QString() << u"get /"_qs
                                  << QStringList{u"/orders 1"_qs, u"/orders/{id} 1"_qs, u"/customers 1"_qs,
                                                 u"/customers/{id} 1"_qs};
        QTest::addRow("one path across tags, first shown first")
            << u"paths:\n  /a:\n    get: {tags: [T]}\n  /b:\n    get: {tags: [U]}\n    post: {tags: [T]}"_qs << QString()
            << QStringList{u"/a 1"_qs, u"/b 2"_qs};
    }
    void paths()
    {
        QFETCH(QString, spec);
        QFETCH(QString, query);
        QFETCH(QStringList, nodes);
        QelAPIModel model;
        if (!spec.isEmpty())
            model.replaceInput(spec);
        model.setQuery(query);
        settle(model);
        const QelAPIDerived &d = model.derived();
        QStringList shown;
        for (const QelAPIPathNode &node : d.paths) {
            shown.append(node.path + u' ' + QString::number(node.endpoints.size()));
            for (const auto &[group, position] : node.endpoints)
                QCOMPARE(d.groups.at(group).endpoints.at(position).path, node.path);
        }
        QCOMPARE(shown, nodes);
    }

    void replaceInput()
    {
        QelAPIModel model;
        model.setQuery(u"orders"_qs);
        model.setResponseIndex(3);
        model.setShowingDetail(true);
        model.replaceInput(u"paths:\n  /b:\n    get: {}\n  /c:\n    post: {}"_qs);
        settle(model);
        QCOMPARE(model.derived().current->id(), u"GET /b"_qs);
        QCOMPARE(model.tag(), u"All"_qs);
        QCOMPARE(model.query(), QString());
        QCOMPARE(model.responseIndex(), 0);
        QVERIFY(!model.showingDetail());
        QCOMPARE(model.emptyMessage(), u"No endpoints match"_qs);
        model.replaceInput(QString());
        settle(model);
        QCOMPARE(model.emptyMessage(), u"Paste a spec to get started"_qs);
        model.replaceInput(u"info: {}"_qs);
        settle(model);
        QCOMPARE(model.emptyMessage(), u"No paths in this spec"_qs);
        model.replaceInput(u"{"_qs);
        settle(model);
        QCOMPARE(model.emptyMessage(), u"Fix the spec to see endpoints"_qs);
        QCOMPARE(model.curlCommand(), QString());
    }

    void sameTextReadsAgain()
    {
        QelAPIModel model;
        model.setSpecText(u"paths: {}"_qs);
        const quint64 revision = model.sourceRevision();
        model.setSpecText(u"paths: {}"_qs);
        QCOMPARE(model.sourceRevision(), revision + 1);
        settle(model);
        const quint64 done = model.work().revision();
        model.setListView(1);
        model.setResponseIndex(2);
        QCOMPARE(model.work().revision(), done);
    }

    void shownResponseIndex()
    {
        QelAPIModel model;
        model.setResponseIndex(5);
        settle(model);
        QCOMPARE(model.shownResponseIndex(), 1);
        model.replaceInput(u"info: {}"_qs);
        model.setResponseIndex(5);
        settle(model);
        QCOMPARE(model.shownResponseIndex(), 0);
    }
};

QTEST_MAIN(tst_QelAPIModel)
#include "tst_QelAPIModel.moc"
