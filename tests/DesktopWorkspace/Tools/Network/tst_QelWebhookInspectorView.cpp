#include "NetworkFixtures.h"

#include "Engines/Network/QelWebhookVerifier.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSecretField.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"
#include "DesktopWorkspace/Tools/Network/QelWebhookInspectorView.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/PlatformWords.h"

#include <QMenu>
#include <QTest>

using namespace DesktopWorkspace;
namespace Webhook = QelWebhookVerifier;

Q_DECLARE_METATYPE(DesktopWorkspace::QelWorkbenchDraft)

namespace {

const QString secret = QStringLiteral("whsec_9f2c7d1e");
const QString body = QStringLiteral("{\"type\":\"invoice.paid\",\"created\":1700000000,\"data\":{\"object\":{\"amount_due\":1999,\"currency\":\"usd\"}}}");

QString stripeHeader(const QString &key, qint64 time = 1700000000)
{
    const QByteArray mac = Webhook::authenticationCode(QByteArray::number(time) + '.' + body.toUtf8(), key).toHex();
    return u"Stripe-Signature: t="_qs + QString::number(time) + u",v1="_qs + QString::fromLatin1(mac);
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

class TestQelWebhookInspectorView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusAndCard_data()
    {
        QTest::addColumn<QelWorkbenchDraft>("input");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("facts");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addRow("empty body") << draft(stripeHeader(secret), secret, 0, {}) << "" << QStringList{} << "" << "";
        QTest::addRow("nothing but a body") << draft({}, {}) << "No signature to check" << QStringList{"Stripe"}
                                            << "Paste the Stripe-Signature header" << "Copy it from the request that delivered this payload.";
        QTest::addRow("no secret") << draft(stripeHeader(secret), {}) << "Add the signing secret" << QStringList{"Stripe"}
            << "Add the signing secret" << HostPlatform::PlatformWords::adapt(u"It stays on this Mac and is never sent to AI."_qs);
        QTest::addRow("valid") << draft(stripeHeader(secret), secret) << "Signature valid" << QStringList{"Stripe", "HMAC-SHA256"}
                               << "Signature is valid" << "HMAC-SHA256 over t.payload";
        QTest::addRow("mismatch") << draft(stripeHeader(secret), u"wrong"_qs) << QString::fromUtf8("Signature doesn’t match")
                                  << QStringList{"Stripe"} << QString::fromUtf8("Signature doesn’t match")
                                  << QString::fromUtf8("The body or timestamp isn’t byte-for-byte what was signed, or the "
                                                       "secret is wrong. Check the signing secret for this endpoint.");
        QTest::addRow("unreadable") << draft(u"X-Hub-Signature-256: abc"_qs, secret) << QString::fromUtf8("Can’t read the signature")
                                    << QStringList{"GitHub"} << QString::fromUtf8("Can’t read the signature")
                                    << "GitHub signatures look like sha256=<hex>.";
    }
    void statusAndCard()
    {
        QFETCH(QelWorkbenchDraft, input);
        QFETCH(QString, status);
        QFETCH(QStringList, facts);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        const auto check = QelWebhookInspectorView::check(input);
        const auto line = QelWebhookInspectorView::status(check, input.text.isEmpty());
        QCOMPARE(line.text, status);
        QCOMPARE(line.facts, facts);
        if (title.isEmpty())
            return;
        const auto card = QelWebhookInspectorView::card(check, QDateTime::fromSecsSinceEpoch(1700000300, Qt::UTC));
        QCOMPARE(card.title, title);
        QVERIFY2(card.detail.startsWith(detail), qPrintable(card.detail));
    }

    void signedTimeFollowsAValidStripeCheck()
    {
        const auto check = QelWebhookInspectorView::check(draft(stripeHeader(secret), secret));
        const auto card = QelWebhookInspectorView::card(check, QDateTime::fromSecsSinceEpoch(1700000300, Qt::UTC));
        QVERIFY(card.detail.startsWith(u"HMAC-SHA256 over t.payload \u00b7 signed "_qs));
        QVERIFY(card.detail.endsWith(u", 5 minutes ago"_qs));
    }

    void signatureFieldShowsTheValue()
    {
        const QelWorkbenchDraft pasted = draft(stripeHeader(secret), secret);
        const auto check = QelWebhookInspectorView::check(pasted);
        QVERIFY(QelWebhookInspectorView::signatureText(check, pasted).startsWith(u"t=1700000000,v1="));
        const QelWorkbenchDraft loose = draft(u"sha256=ab"_qs, secret);
        QCOMPARE(QelWebhookInspectorView::signatureText(QelWebhookInspectorView::check(loose), loose), u"sha256=ab"_qs);
    }

    void pageKeepsTheSecretInItsField()
    {
        QelWorkbenchModel model;
        model.setDraft(draft(stripeHeader(secret), secret), ToolKind::webhook);
        QelWebhookInspectorView view(model);
        view.resize(1200, 800);
        view.show();
        QVERIFY(view.outputBody()->isVisible());
        QCOMPARE(view.secretField()->text(), secret);
        QVERIFY(!view.secretField()->isRevealed());
        QVERIFY(!anyContains(shownTexts(&view, view.secretField()), secret));
        QVERIFY(anyContains(shownTexts(view.resultCard()), u"Signature is valid"_qs));
        const QList<QelKV> rows = view.findChild<QelKVList *>(u"webhook.event"_qs)->items();
        QVERIFY(std::any_of(rows.begin(), rows.end(), [](const QelKV &kv) {
            const auto *row = std::get_if<QelKV::Row>(&kv.entry);
            return row && row->key == u"data.object.amount_due" && row->value == QString::fromUtf8("1999 · $19.99");
        }));
        QVERIFY(view.signatureField()->text().startsWith(u"t=1700000000"));
        QVERIFY(!view.timestampField()->isVisible());
        // The published output follows the page a moment later, without the secret.
        QTRY_COMPARE(model.output(ToolKind::webhook).status, u"Signature valid"_qs);
        QVERIFY(!model.output(ToolKind::webhook).text.contains(secret));
    }

    void largePayloadsAreCheckedInTheBackground()
    {
        QelWorkbenchModel model;
        QelWebhookInspectorView view(model);
        view.show();
        QString big = u"{\"type\":\"bulk\",\"items\":["_qs;
        while (big.size() < 40'000)
            big += u"1,"_qs;
        big += u"1]}"_qs;
        model.setText(big, ToolKind::webhook);
        QVERIFY(view.isWorking());
        QVERIFY(!view.shownCheck().event); // the previous check stays until the new one lands
        QTRY_VERIFY(view.shownCheck().event.has_value());
        QCOMPARE(view.shownCheck().event->type, u"bulk"_qs);
    }

    void providerChoiceShapesTheFields()
    {
        QelWorkbenchModel model;
        model.setDraft(draft({}, {}), ToolKind::webhook);
        QelWebhookInspectorView view(model);
        view.show();
        QCOMPARE(view.providerMenu()->title(), u"Stripe"_qs);
        model.setField(ToolKind::webhook, &QelWorkbenchDraft::mode, qint64(Webhook::Provider::custom));
        QCOMPARE(view.providerMenu()->title(), u"Custom HMAC"_qs);
        QCOMPARE(view.signatureField()->lineEdit()->placeholderText(), u"Signature: Hex or Base64 HMAC-SHA256"_qs);
        QVERIFY(!view.timestampField()->isVisible());
        model.setField(ToolKind::webhook, &QelWorkbenchDraft::mode, qint64(Webhook::Provider::slack));
        QVERIFY(view.timestampField()->isVisible());
        model.setField(ToolKind::webhook, &QelWorkbenchDraft::secondary, u"X-Slack-Request-Timestamp: 1"_qs);
        QVERIFY(!view.timestampField()->isVisible());
        model.setField(ToolKind::webhook, &QelWorkbenchDraft::text, QString());
        QVERIFY(!view.providerMenu());
        QVERIFY(!view.outputBody()->isVisible());
    }
};

QTEST_MAIN(TestQelWebhookInspectorView)
#include "tst_QelWebhookInspectorView.moc"
