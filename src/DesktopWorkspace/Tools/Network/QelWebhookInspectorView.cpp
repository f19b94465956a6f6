/*
 * Checks a pasted webhook payload against its signature and shows the verdict, the event and its
 * fields. Edits travel one way: each input writes into the workbench draft, the model's change
 * signal leads to draftChanged, and check turns the draft into one Check value that present
 * paints. Smaller payloads are checked on the spot; large ones go through m_work, whose finished
 * value reaches the same present. The static helpers touch no widget or member, so check can run
 * on a worker with a copied draft. The widgets made by buildOutput must exist before the first
 * draftChanged.
 */
#include "DesktopWorkspace/Tools/Network/QelWebhookInspectorView.h"

#include "DesignSystem/CraftelFont.h"
#include "Engines/Time/QelDates.h"
#include "ScreenKit/QelCardHeader.h"
#include "ScreenKit/QelCodeView.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEmptyState.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelKVList.h"
#include "ScreenKit/QelLayout.h"
#include "ScreenKit/QelPaneCard.h"
#include "ScreenKit/QelPopupChip.h"
#include "ScreenKit/QelQueryField.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelShellEnvironment.h"
#include "ScreenKit/QelStatus.h"
#include "ScreenKit/QelTextArea.h"
#include "ScreenKit/QelToolPage.h"
#include "DesktopWorkspace/Tools/Network/QelNetworkKitViews.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

namespace {

constexpr ToolKind tool = ToolKind::webhook;
namespace Webhook = QelWebhookVerifier;
using Glyph = DesignSystem::CraftelStatusGlyph::Kind;

// The pattern is fixed and only its words follow the locale: in English, a Tuesday, 4 March at
// 15:07 local time reads "Tue, Mar 4, 3:07 PM".
QString eventTime(const QDateTime &time)
{
    return QLocale().toString(time.toLocalTime(), u"ddd, MMM d, h:mm AP"_s);
}

QString timeOfDay(const QDateTime &time)
{
    // The locale's long format carries a time zone mark, which is cut out: "h:mm:ss AP t" becomes
    // "h:mm:ss AP". The pair " t" goes first so that its space goes with it; a t without a space
    // before it, and any outer space, are removed after that.
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(u" t"_s).remove(u't');
    return QLocale().toString(time.toLocalTime().time(), format.trimmed());
}

} // namespace

// The steps depend on each other: detection needs the headers split from the body, and both the
// verdict and the signing time need the provider.
QelWebhookInspectorView::Check QelWebhookInspectorView::check(const QelWorkbenchDraft &draft)
{
    Check result;
    Webhook::Input input = Webhook::readInput(draft.text, draft.secondary);
    result.headers = std::move(input.headers);
    // Refers into input, which lives until the return; moving the headers out leaves the body
    // untouched.
    const QString &body = input.body;
    // A provider picked in the menu wins over the detected one. The argument of value_or is
    // evaluated first, so detection runs in both cases.
    result.provider = Webhook::chosenProvider(draft.mode).value_or(Webhook::detectProvider(result.headers, body));
    result.verdict = Webhook::verify(body, result.headers, draft.secret, result.provider, draft.extra);
    if (!draft.text.isEmpty())
        result.event = Webhook::event(body, result.headers);
    result.signedAt = Webhook::signedTimestamp(result.headers, result.provider, draft.extra);
    return result;
}

// The empty input is handled first because its check still holds a verdict, which would otherwise
// appear as a status on a blank page. Of the verdicts, only a mismatch clears canFixInput.
QelWebhookInspectorView::Status QelWebhookInspectorView::status(const Check &check, bool bodyEmpty)
{
    const QString provider = Webhook::title(check.provider);
    const auto dim = QelNetColors::secondaryText;
    if (bodyEmpty)
        return {QString(), dim, true, {}, std::nullopt};
    if (std::holds_alternative<Webhook::Valid>(check.verdict))
        return {u"Signature valid"_s, QelNetColors::statusGreen, true, {provider, u"HMAC-SHA256"_s}, std::nullopt};
    if (std::holds_alternative<Webhook::Mismatch>(check.verdict))
        return {u"Signature doesn\u2019t match"_s, QelNetColors::statusRed, false, {provider}, std::nullopt};
    if (std::holds_alternative<Webhook::Unreadable>(check.verdict))
        return {u"Can\u2019t read the signature"_s, dim, true, {provider}, QelStatusTone::warning};
    if (std::holds_alternative<Webhook::NoSignature>(check.verdict))
        return {u"No signature to check"_s, dim, true, {provider}, QelStatusTone::info};
    // Reached when the verdict is none of those tested above, which leaves the missing secret;
    // card ends the same way.
    return {u"Add the signing secret"_s, dim, true, {provider}, QelStatusTone::info};
}

QelWebhookInspectorView::Card QelWebhookInspectorView::card(const Check &check, const QDateTime &now)
{
    if (const auto *valid = std::get_if<Webhook::Valid>(&check.verdict)) {
        QString detail = valid->signedForm;
        if (check.signedAt) {
            const QDateTime signedAt = QDateTime::fromSecsSinceEpoch(*check.signedAt, Qt::UTC);
            // A number of seconds beyond what QDateTime can hold gives an invalid time; the detail
            // is then the signed form alone.
            if (signedAt.isValid())
                detail += u" \u00b7 signed "_s + timeOfDay(signedAt) + u", "_s + relativeTime(signedAt, now);
        }
        return {QelNetColors::successTint, Glyph::ok, u"Signature is valid"_s, detail};
    }
    if (const auto *mismatch = std::get_if<Webhook::Mismatch>(&check.verdict))
        return {QelNetColors::errorTint, Glyph::error, u"Signature doesn\u2019t match"_s, mismatch->advice};
    if (const auto *unreadable = std::get_if<Webhook::Unreadable>(&check.verdict))
        return {QelNetColors::cautionFill, Glyph::warning, u"Can\u2019t read the signature"_s, unreadable->expected};
    if (std::holds_alternative<Webhook::NoSignature>(check.verdict))
        return {QelNetColors::cardFill, Glyph::info, u"Paste the "_s + Webhook::headerName(check.provider) + u" header"_s,
                u"Copy it from the request that delivered this payload."_s};
    return {QelNetColors::cardFill, Glyph::info, u"Add the signing secret"_s,
            HostPlatform::PlatformWords::adapt(u"It stays on this Mac and is never sent to AI."_s)};
}

QString QelWebhookInspectorView::signatureText(const Check &check, const QelWorkbenchDraft &draft)
{
    // Once headers were read their value is used even if it is empty; the typed text is no
    // fallback then.
    if (!check.headers.fields.isEmpty())
        return Webhook::signatureValue(check.headers, check.provider);
    return draft.secondary;
}

QelWebhookInspectorView::QelWebhookInspectorView(QelWorkbenchModel &model, QWidget *parent)
    : QelToolScreen(u"webhook.page"_s, {1.0, 1.1}, parent)
    , m_model(model)
    , m_refresh(new QelNetRefresh(model, tool, this))
    , m_shownOutput(new QelShownOutput(model, tool, this))
{
    InputSpec input;
    input.title = u"Payload"_s;
    input.editor.placeholder = u"Paste a webhook payload\u2026"_s;
    input.editor.accessibilityIdentifier = u"webhook.input"_s;
    input.largePreview = false;
    // Text the draft already holds is not written again, so setting the editor from draftChanged
    // cannot start another round through the model. The shared-buffer test comes first because it
    // costs nothing, while comparing two long texts does.
    makeInput(input, [this](const QString &text) {
        const QString current = m_model.draft(tool).text;
        if (!text.isSharedWith(current) && text != current)
            m_model.setText(text, tool);
    });
    editor()->setObjectName(u"webhook.input"_s);
    // Above 200,000 UTF-16 units the payload stays uncoloured, which spares a scan of the whole
    // text.
    editor()->setHighlight([](const QString &text) {
        return text.size() > 200'000 ? QList<QelHighlight>() : toneRanges(text, QelCodeLine::Json{});
    });

    buildOutput();
    // A background result is shown only while the current draft is still large enough for the
    // background. If the text has shrunk since, draftChanged has already presented a newer check,
    // which a late result must not replace.
    connect(&m_work, &QelLatestWorkBase::valueChanged, this, [this] {
        if (qelNetRunsInBackground(m_refresh->draft().text))
            present(m_work.value());
    });

    // The signal reports later changes only, so one direct call takes up the draft the model
    // already holds. It comes last because present uses the widgets built above.
    connect(&m_model, &QelModel::changed, this, &QelWebhookInspectorView::draftChanged);
    draftChanged();
}

// Builds the lasting widgets once; present fills them and shows either m_empty or m_body. The
// secret, signature and timestamp fields write to the draft's secret, secondary and extra, and do
// not start a check themselves.
void QelWebhookInspectorView::buildOutput()
{
    auto *output = new QWidget;
    auto *column = new QVBoxLayout(output);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_empty = new QelEmptyState(u"webhook"_s, u"Paste a webhook to check it"_s, u"Stripe, GitHub, Slack, Shopify or a custom HMAC."_s);
    m_empty->setObjectName(u"webhook.empty"_s);
    column->addWidget(m_empty, 1);

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(10);
    m_eventHost = new QWidget;
    m_eventRow = new QVBoxLayout(m_eventHost);
    m_eventRow->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_eventHost);
    layout->addWidget(new QelNetSection(u"Signature"_s));
    m_secret = new QelSecretField(u"Signing secret \u00b7 never sent to AI"_s, u"key"_s, std::nullopt, 15);
    m_secret->setObjectName(u"webhook.secret"_s);
    connect(m_secret, &QelSecretField::textEdited, this,
            [this](const QString &text) { m_model.setField(tool, &QelWorkbenchDraft::secret, text); });
    layout->addWidget(m_secret);
    m_signature = new QelQueryField(QString(), QString(), 28);
    m_signature->setObjectName(u"webhook.signature"_s);
    m_signature->setMono(true);
    m_copySignature = new QelNetCopyGlyph(QString(), u"Copy signature"_s);
    m_signature->setTrailing(m_copySignature);
    connect(m_signature, &QelQueryField::textEdited, this,
            [this](const QString &text) { m_model.setField(tool, &QelWorkbenchDraft::secondary, text); });
    layout->addWidget(m_signature);
    m_timestamp = new QelQueryField(u"X-Slack-Request-Timestamp"_s, u"clock"_s, 28);
    m_timestamp->setObjectName(u"webhook.timestamp"_s);
    m_timestamp->setMono(true);
    connect(m_timestamp, &QelQueryField::textEdited, this,
            [this](const QString &text) { m_model.setField(tool, &QelWorkbenchDraft::extra, text); });
    layout->addWidget(m_timestamp);
    // This first layout only holds the place: present deletes it and lays the card out anew for
    // each check.
    m_cardContent = new QWidget;
    auto *cardRow = new QHBoxLayout(m_cardContent);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(10);
    m_card = new QelNetCard(QelNetColors::cardFill, m_cardContent);
    m_card->setObjectName(u"webhook.result"_s);
    layout->addWidget(m_card);
    layout->addWidget(new QelNetSection(u"Event"_s));
    m_rows = new QelKVList({}, 140, false);
    m_rows->setObjectName(u"webhook.event"_s);
    layout->addWidget(m_rows);
    layout->addStretch(1);
    m_body = qelVerticalScroll(body);
    m_body->setObjectName(u"webhook.body"_s);
    column->addWidget(m_body, 1);
    makeOutput(nullptr, output);
}

void QelWebhookInspectorView::draftChanged()
{
    // Copied before follow, which can bring in a new draft. The copy also keeps the old buffer
    // alive, so comparing buffers below stays meaningful.
    const QString previousText = m_refresh->draft().text;
    if (!m_refresh->follow())
        return;
    const QelWorkbenchDraft &draft = m_refresh->draft();
    // A different buffer may still hold equal text, so this is only a quick first test; the full
    // comparison below is skipped when just the secret or another field changed.
    const bool textChanged = !draft.text.isSharedWith(previousText);
    if (textChanged && editor()->text() != draft.text)
        editor()->setText(draft.text);
    // Written only when different, so the field being typed in is not overwritten with its own
    // text. The signature field is missing here because its text depends on the finished check;
    // present sets it.
    if (m_secret->text() != draft.secret)
        m_secret->setText(draft.secret);
    if (m_timestamp->text() != draft.extra)
        m_timestamp->setText(draft.extra);
    if (qelNetRunsInBackground(draft.text)) {
        // The worker gets its own copy of the draft, since the one in m_refresh may change
        // meanwhile. Returning without present leaves the previous check on the page, and unsettle
        // marks the reported output as not final.
        m_work.submit(true, [draft] { return check(draft); });
        m_shownOutput->unsettle();
        return;
    }
    m_work.clear();
    present(check(draft));
}

// Runs for both direct and background checks, and must cope with being called again at any time:
// what it builds per check is removed first, what lasts is only updated.
void QelWebhookInspectorView::present(const Check &shown)
{
    m_check = shown;
    const QelWorkbenchDraft &draft = m_refresh->draft();
    const bool empty = draft.text.isEmpty();
    const Status line = status(shown, empty);
    statusLine()->setCanFixInput(line.canFixInput);
    statusLine()->setStatus(line.text, line.color, line.facts, line.tone);

    // The header is made again only when the menu comes or goes, never from the menu's own choice.
    if (!outputCard()->header() || m_headerIsEmpty != empty) {
        m_headerIsEmpty = empty;
        auto *trailing = new QWidget;
        auto *trailingRow = new QHBoxLayout(trailing);
        trailingRow->setContentsMargins(0, 0, 0, 0);
        trailingRow->setSpacing(6);
        // An empty page gets no menu, so the pointer must be null for the title update further
        // down to be skipped.
        m_provider = nullptr;
        if (!empty) {
            m_provider = new QelPopupChip(Webhook::title(shown.provider), u"hub"_s, false);
            m_provider->setObjectName(u"webhook.provider"_s);
            // Mode 0 stands for detection; the other entries store the provider's enum value,
            // which check reads back through chosenProvider.
            m_provider->menu()->addAction(u"Detect automatically"_s, this,
                                          [this] { m_model.setField(tool, &QelWorkbenchDraft::mode, qint64(0)); });
            m_provider->menu()->addSeparator();
            for (const Webhook::Provider provider : Webhook::allProviders) {
                m_provider->menu()->addAction(Webhook::title(provider), this,
                                              [this, provider] { m_model.setField(tool, &QelWorkbenchDraft::mode, qint64(provider)); });
            }
            trailingRow->addWidget(m_provider);
        }
        trailingRow->addWidget(new QelShellActionsSlot);
        auto *header = new QelCardHeader(empty ? u"Output"_s : u"Event"_s, 9, trailing);
        header->setRibbon(true);
        outputCard()->setHeader(header);
    }
    // Updated in place, so with automatic detection the chip names the provider found for the
    // current text.
    if (m_provider)
        m_provider->setTitle(Webhook::title(shown.provider));

    m_empty->setVisible(empty);
    m_body->setVisible(!empty);
    // Nothing below runs for an empty input: the hidden widgets keep their last content and the
    // reported output becomes empty.
    if (empty) {
        m_shownOutput->report(QString());
        return;
    }

    // Deleting a layout item, even a nested layout, does not delete the widgets it arranged, so
    // those are deleted separately. Only direct children are listed because each takes its own
    // descendants with it; a recursive list would delete some twice.
    while (QLayoutItem *item = m_eventRow->takeAt(0))
        delete item;
    qDeleteAll(m_eventHost->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    auto *eventRow = new QHBoxLayout;
    eventRow->setSpacing(10);
    if (shown.event && !shown.event->type.isEmpty())
        eventRow->addWidget(new QelBadge(shown.event->type, QelBadge::Kind::info));
    eventRow->addStretch(1);
    if (shown.event && shown.event->time)
        eventRow->addWidget(new QelNetSmall(eventTime(*shown.event->time)));
    m_eventRow->addLayout(eventRow);

    const QString signature = signatureText(shown, draft);
    if (m_signature->text() != signature)
        m_signature->setText(signature);
    m_signature->lineEdit()->setPlaceholderText(Webhook::headerName(shown.provider) + u": "_s
                                                + Webhook::signaturePlaceholder(shown.provider));
    m_copySignature->setValue(Webhook::signatureValue(shown.headers, shown.provider));
    m_copySignature->setVisible(!draft.secondary.isEmpty());
    // Slack's timestamp is asked for by hand only when the headers do not bring it; the lookup
    // uses the lower-case name.
    m_timestamp->setVisible(shown.provider == Webhook::Provider::slack
                            && !shown.headers.fields.contains(u"x-slack-request-timestamp"_s));

    // The card is made once, so the page and the copied text show the same relative time.
    const Card result = card(shown, QDateTime::currentDateTimeUtc());
    m_card->setFill(result.fill);
    // A widget accepts no second layout while it has one, so the old one must go before the new
    // one is created.
    delete m_cardContent->layout();
    qDeleteAll(m_cardContent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    auto *cardRow = new QHBoxLayout(m_cardContent);
    cardRow->setContentsMargins(4, 6, 4, 6);
    cardRow->setSpacing(10);
    cardRow->addWidget(new DesignSystem::CraftelStatusGlyph(result.glyph, 24));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(qelNetLabel(result.title, DesignSystem::CraftelFont::system(13.5, QFont::DemiBold), Qel::primaryText));
    auto *detail = qelNetLabel(result.detail, DesignSystem::CraftelFont::system(12), Qel::mutedText);
    detail->setWordWrap(true);
    texts->addWidget(detail);
    cardRow->addLayout(texts, 1);
    m_card->setAccessibleName(result.title + u". "_s + result.detail);

    // Without an event the list stays empty, which clears the rows of the check before.
    QList<QelKV> rows;
    if (shown.event) {
        for (const auto &[label, value] : shown.event->rows)
            rows.append(QelKV::row(label, value, true));
    }
    m_rows->setItems(rows);
    m_shownOutput->report(outputText(shown, result));
}

QString QelWebhookInspectorView::outputText(const Check &check, const Card &card)
{
    // Reads the check and the card, not the draft's secret field. A push event with one row gives
    // four lines: title, detail, "Event: push" and "label: value". An event without a type just
    // loses its line.
    QStringList lines{card.title, card.detail};
    if (check.event) {
        if (!check.event->type.isEmpty())
            lines.append(u"Event: "_s + check.event->type);
        for (const auto &[label, value] : check.event->rows)
            lines.append(label + u": "_s + value);
    }
    return lines.join(u'\n');
}

} // namespace DesktopWorkspace
