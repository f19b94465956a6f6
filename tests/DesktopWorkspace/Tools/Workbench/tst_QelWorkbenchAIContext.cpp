#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace DesktopWorkspace;

namespace {

using Sources = QList<QelAISource>;
using Metadata = QMap<QString, QString>;

QelWorkbenchDraft draftOf(const QString &text, qint64 mode = 0)
{
    QelWorkbenchDraft draft;
    draft.text = text;
    draft.mode = mode;
    return draft;
}

} // namespace

class TestQelWorkbenchAIContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void context_data();
    void context();
    void secretsNeverReachTheContext();
    void mimeSendsOnlyACurrentResult();
};

void TestQelWorkbenchAIContext::context_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QelWorkbenchDraft>("draft");
    QTest::addColumn<QString>("word");
    QTest::addColumn<Sources>("sources");
    QTest::addColumn<Metadata>("metadata");
    QelWorkbenchDraft schema = draftOf("{}");
    QTest::addRow("json schema with an empty schema") << int(ToolKind::jsonSchema) << schema << "JSON Schema Validator"
        << Sources{{QelAISource::Role::input, "{}"}, {QelAISource::Role::schema, ""}} << Metadata{{"operation", "Inspect"}, {"query", ""}};
    QelWorkbenchDraft graphqlSchema = draftOf("{ a }", 1);
    graphqlSchema.secondary = "{}";
    graphqlSchema.extra = "type Query { a: Int }";
    QTest::addRow("graphql schema") << int(ToolKind::graphql) << graphqlSchema << "GraphQL Inspector"
        << Sources{{QelAISource::Role::input, "{ a }"}, {QelAISource::Role::variables, "{}"}, {QelAISource::Role::schema, "type Query { a: Int }"}}
        << Metadata{{"operation", "Schema"}, {"query", ""}};
    QelWorkbenchDraft graphqlResponse = graphqlSchema;
    graphqlResponse.mode = 2;
    QTest::addRow("graphql response") << int(ToolKind::graphql) << graphqlResponse << "GraphQL Inspector"
        << Sources{{QelAISource::Role::input, "{ a }"}, {QelAISource::Role::variables, "{}"}, {QelAISource::Role::response, "type Query { a: Int }"}}
        << Metadata{{"operation", "Response"}, {"query", ""}};
    QelWorkbenchDraft graphqlBare = draftOf("{ a }");
    QTest::addRow("graphql without extra") << int(ToolKind::graphql) << graphqlBare << "GraphQL Inspector"
        << Sources{{QelAISource::Role::input, "{ a }"}, {QelAISource::Role::variables, ""}} << Metadata{{"operation", "Query + variables"}, {"query", ""}};
    QTest::addRow("xml from json") << int(ToolKind::xml) << draftOf("{}", 3) << "XML"
        << Sources{{QelAISource::Role::input, "{}"}} << Metadata{{"operation", "From JSON"}, {"query", ""}, {"input_format", "JSON"}};
    QTest::addRow("yaml from json") << int(ToolKind::yaml) << draftOf("{}", 2) << "YAML"
        << Sources{{QelAISource::Role::input, "{}"}} << Metadata{{"operation", "From JSON"}, {"query", ""}, {"input_format", "JSON"}};
    QTest::addRow("csv to json") << int(ToolKind::csv) << draftOf("a", 2) << "CSV"
        << Sources{{QelAISource::Role::input, "a"}} << Metadata{{"operation", "To JSON"}, {"query", ""}};
    QTest::addRow("mode past the labels") << int(ToolKind::cidr) << draftOf("10.0.0.0/8", 9) << "IP & CIDR Calculator"
        << Sources{{QelAISource::Role::input, "10.0.0.0/8"}} << Metadata{{"operation", "Inspect"}, {"query", ""}};
    QelWorkbenchDraft inspect = draftOf("01ARZ3NDEKTSV4RRFFQ69G5FAV");
    inspect.query = "q";
    QTest::addRow("identifiers inspect") << int(ToolKind::identifiers) << inspect << "UUID / ULID Inspector"
        << Sources{{QelAISource::Role::input, "01ARZ3NDEKTSV4RRFFQ69G5FAV"}} << Metadata{{"operation", "Inspect"}, {"query", "q"}};
    QTest::addRow("identifiers pending") << int(ToolKind::identifiers) << draftOf("", 3) << "UUID / ULID Inspector"
        << Sources{{QelAISource::Role::input, "Identifier generation is pending."}} << Metadata{{"operation", "ULID"}};
    QTest::addRow("logs") << int(ToolKind::jsonLogs) << draftOf("{}") << "Logs"
        << Sources{{QelAISource::Role::input, "{}"}} << Metadata{{"operation", "Records"}, {"query", ""}};
}

void TestQelWorkbenchAIContext::context()
{
    QFETCH(int, kind);
    QFETCH(QelWorkbenchDraft, draft);
    QFETCH(QString, word);
    QFETCH(Sources, sources);
    QFETCH(Metadata, metadata);
    QelWorkbenchModel model;
    model.setDraft(draft, ToolKind::Value(kind));
    const QelAIInput input = model.aiContext(ToolKind::Value(kind));
    QCOMPARE(input.kind, word);
    QCOMPARE(input.sources, sources);
    QCOMPARE(input.metadata, metadata);
}

void TestQelWorkbenchAIContext::secretsNeverReachTheContext()
{
    const QString secret = QStringLiteral("s3cr3t-key");
    const QString message = QStringLiteral("message body");
    QelWorkbenchModel model;
    for (ToolKind kind : {ToolKind::hmac, ToolKind::webhook}) {
        QelWorkbenchDraft draft = draftOf(message);
        draft.secret = secret;
        draft.secondary = kind == ToolKind::hmac ? QStringLiteral("abcdef") : QStringLiteral("X-Signature: sha256=1");
        model.setDraft(draft, kind);
        const QelAIInput input = model.aiContext(kind);
        for (const QelAISource &source : input.sources)
            QVERIFY(!source.text.contains(secret));
        for (const QString &value : input.metadata)
            QVERIFY(!value.contains(secret));
    }
    const QelAIInput hmac = model.aiContext(ToolKind::hmac);
    QCOMPARE(hmac.sources, (Sources{{QelAISource::Role::input, "Algorithm: HMAC-SHA256\nKey provided: true\nMessage and signatures omitted."}}));
    model.setField(ToolKind::hmac, &QelWorkbenchDraft::secret, QString());
    QCOMPARE(model.aiContext(ToolKind::hmac).sources.value(0).text,
             QStringLiteral("Algorithm: HMAC-SHA256\nKey provided: false\nMessage and signatures omitted."));
    const QelAIInput webhook = model.aiContext(ToolKind::webhook);
    QCOMPARE(webhook.kind, QStringLiteral("Webhook Inspector"));
    QCOMPARE(webhook.sources, (Sources{{QelAISource::Role::input, message}, {QelAISource::Role::headers, "X-Signature: sha256=1"}}));

    // The secret scanner sends the inspection of its text as the finder masks it, the OAuth
    // tool its text through the AI masker, the .env comparison only variable names.
    const QString key = QStringLiteral("AKIAABCDEFGHIJKLMNOP");
    model.setDraft(draftOf(QStringLiteral("id ") + key + QStringLiteral(" from a@b.co")), ToolKind::secretScanner);
    QCOMPARE(model.aiContext(ToolKind::secretScanner).sources, (Sources{{QelAISource::Role::input, "id [REDACTED] from [EMAIL]"}}));
    model.setDraft(draftOf(QStringLiteral("{\"access_token\": \"") + key + QStringLiteral("\"}")), ToolKind::oauth);
    QCOMPARE(model.aiContext(ToolKind::oauth).sources, (Sources{{QelAISource::Role::input, "{\"access_token\":\"[REDACTED]\"}"}}));
    model.setDraft(draftOf(QStringLiteral("https://id.example/cb?code=") + key + QStringLiteral("&scope=openid")),
                   ToolKind::oauth);
    QCOMPARE(model.aiContext(ToolKind::oauth).sources,
             (Sources{{QelAISource::Role::input, "https://id.example/cb?code=[REDACTED]&scope=openid"}}));
    QelWorkbenchDraft env = draftOf(QStringLiteral("# keys\nexport AWS_KEY=") + key);
    env.secondary = QStringLiteral("AWS_KEY=") + key + QStringLiteral("\nDEBUG=1");
    model.setDraft(env, ToolKind::envDiff);
    QCOMPARE(model.aiContext(ToolKind::envDiff).sources,
             (Sources{{QelAISource::Role::before, "AWS_KEY=[REDACTED]"}, {QelAISource::Role::after, "AWS_KEY=[REDACTED]\nDEBUG=[REDACTED]"}}));

    // PEM sends its block labels and sizes, never the bytes.
    model.setDraft(draftOf(key), ToolKind::pem);
    QCOMPARE(model.aiContext(ToolKind::pem).sources, (Sources{{QelAISource::Role::input, "DER: 15 DER bytes; private values omitted"}}));
}

void TestQelWorkbenchAIContext::mimeSendsOnlyACurrentResult()
{
    QelWorkbenchModel model;
    model.setInspector([](ToolKind, const QelWorkbenchDraft &) {
        QelWorkbenchOutput output;
        output.text = QStringLiteral("image/png");
        return output;
    });
    QSignalSpy ended(&model, &QelWorkbenchModel::refreshEnded);
    model.setText(QStringLiteral("89504e47"), ToolKind::mime);
    const QString stale = QStringLiteral("No current file type inspection results supplied. Original bytes are omitted.");
    QCOMPARE(model.aiContext(ToolKind::mime).sources.value(0).text, stale);
    model.refresh(ToolKind::mime);
    QVERIFY(QTest::qWaitFor([&] { return ended.size() == 1; }, 5000));
    QCOMPARE(model.aiContext(ToolKind::mime).sources.value(0).text, QStringLiteral("image/png"));
    model.setField(ToolKind::mime, &QelWorkbenchDraft::search, QStringLiteral("png"));
    QCOMPARE(model.aiContext(ToolKind::mime).sources.value(0).text, QStringLiteral("image/png"));
    model.setText(QStringLiteral("ffd8"), ToolKind::mime);
    QCOMPARE(model.aiContext(ToolKind::mime).sources.value(0).text, stale);
    QVERIFY(model.aiContext(ToolKind::mime).metadata.isEmpty());
}

QTEST_GUILESS_MAIN(TestQelWorkbenchAIContext)
#include "tst_QelWorkbenchAIContext.moc"
