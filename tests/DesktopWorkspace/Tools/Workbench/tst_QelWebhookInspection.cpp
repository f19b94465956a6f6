#include "Engines/Network/QelWebhookVerifier.h"
#include "DesktopWorkspace/Tools/Workbench/QelNetworkInspectors.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include <QTest>

using namespace DesktopWorkspace;

using Rows = QList<QStringList>;

Q_DECLARE_METATYPE(DesktopWorkspace::QelWorkbenchDraft)

namespace {

const QString body = QStringLiteral("{\"type\":\"push\",\"ref\":\"main\"}");
const QString secret = QStringLiteral("s3cr3t-webhook-key");

QString githubSignature(const QString &key)
{
    return QStringLiteral("sha256=")
        + QString::fromLatin1(QelWebhookVerifier::authenticationCode(body.toUtf8(), key).toHex());
}

QelWorkbenchDraft draft(const QString &headers, const QString &key, qint64 mode = 0, const QString &payload = body)
{
    QelWorkbenchDraft d;
    d.text = payload;
    d.secondary = headers;
    d.secret = key;
    d.mode = mode;
    return d;
}

} // namespace

class TestQelWebhookInspection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void verdicts_data()
    {
        QTest::addColumn<QelWorkbenchDraft>("input");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("verdictRow"); // "" for none
        QTest::addRow("nothing to check") << draft({}, {}) << "No signature to check" << "";
        QTest::addRow("signature without secret") << draft(githubSignature(secret), {}) << "Add the signing secret" << "";
        QTest::addRow("valid") << draft("X-Hub-Signature-256: " + githubSignature(secret), secret) << "Signature valid"
                               << "Matches supplied key";
        QTest::addRow("wrong secret") << draft("X-Hub-Signature-256: " + githubSignature(secret), "other")
                                      << QString::fromUtf8("Signature doesn’t match") << "Does not match supplied key";
        QTest::addRow("slack without timestamp") << draft("X-Slack-Signature: v0=00", secret)
            << QString::fromUtf8("Can’t read the signature")
            << "Slack also signs X-Slack-Request-Timestamp. Paste that header or enter the timestamp.";
    }
    void verdicts()
    {
        QFETCH(QelWorkbenchDraft, input);
        QFETCH(QString, status);
        QFETCH(QString, verdictRow);
        const QelWorkbenchOutput output = QelWorkbenchModel::inspect(ToolKind::webhook, input);
        QCOMPARE(output.status, status);
        QVERIFY(!output.isError);
        QCOMPARE(output.columns, (QStringList{"Field", "Value"}));
        QCOMPARE(output.notes, (QStringList{"HMAC covers the exact UTF-8 payload shown; copied text may differ from the original wire bytes."}));
        const auto verdict = std::find_if(output.rows.begin(), output.rows.end(),
                                          [](const QStringList &row) { return row.first() == u"Body signature"; });
        QCOMPARE(verdict == output.rows.end() ? QString() : verdict->last(), verdictRow);
        // The secret never reaches the output that is copied, saved and handed to the AI.
        if (!input.secret.isEmpty()) {
            QVERIFY(!output.text.contains(input.secret));
            for (const QStringList &row : output.rows)
                QVERIFY(!row.join(u' ').contains(input.secret));
        }
    }

    void rows()
    {
        const QelWorkbenchOutput output = inspectWebhook(
            draft("x-zeta: 1\nX-Hub-Signature-256: sha256=00\nX-Alpha: a\nx-alpha: b", secret, 0));
        QCOMPARE(output.rows, (Rows{{"x-alpha", "b"},
                                    {"x-hub-signature-256", "sha256=00"},
                                    {"x-zeta", "1"},
                                    {"Event", "push"},
                                    {QString::fromUtf8("Payload · ref"), "main"},
                                    {"Provider", "GitHub"},
                                    {"Body signature", "Does not match supplied key"}}));
        QCOMPARE(output.text.section(u'\n', 0, 0), u"x-alpha: b"_qs);
    }

    void bodiesThatAreNotObjects_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<Rows>("rows");
        QTest::addRow("not JSON") << "plain text" << Rows{{QString::fromUtf8("Payload · Body"), "10 bytes, not JSON"}, {"Provider", "Stripe"}};
        QTest::addRow("array") << "[1,2]" << Rows{{QString::fromUtf8("Payload · "), "2 items"}, {"Provider", "Stripe"}};
    }
    void bodiesThatAreNotObjects()
    {
        QFETCH(QString, payload);
        QFETCH(Rows, rows);
        QCOMPARE(inspectWebhook(draft({}, {}, 0, payload)).rows, rows);
    }

    void fourteenPayloadRows()
    {
        QStringList members;
        for (int i = 0; i < 30; ++i)
            members.append(u"\"k%1\":%1"_qs.arg(i));
        const QelWorkbenchOutput output = inspectWebhook(draft({}, {}, 1, u'{' + members.join(u',') + u'}'));
        const auto payloadRows = std::count_if(output.rows.begin(), output.rows.end(),
                                               [](const QStringList &row) { return row.first().startsWith(QString::fromUtf8("Payload · ")); });
        QCOMPARE(payloadRows, 14);
    }
};

QTEST_GUILESS_MAIN(TestQelWebhookInspection)
#include "tst_QelWebhookInspection.moc"
