#pragma once

#include "ScreenKit/QelToolScreen.h"
#include "DesignSystem/CraftelDynamicColor.h"
#include "DesignSystem/CraftelStatusGlyph.h"
#include "Engines/Network/QelWebhookVerifier.h"
#include "Engines/Text/QelStatusTone.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelInputOutputColumns;
class QelKVList;
class QelNetCard;
class QelNetCopyGlyph;
class QelNetRefresh;
class QelPaneCard;
class QelPopupChip;
class QelQueryField;
class QelSecretField;
class QelShownOutput;
class QelStatus;
class QelTextArea;
class QelWorkbenchModel;

// The webhook page: the payload in the input card; the event, the signing secret, the
// signature and its check, and the event's fields in the output card. The body, headers,
// Slack timestamp, provider choice and secret live in the workbench draft; the secret is
// shown only by its own masked field. Payloads of 32,000 UTF-8 bytes and more are checked in
// the background while the previous check stays. Main thread only.
class QelWebhookInspectorView : public QelToolScreen
{
    Q_OBJECT

public:
    // Everything the page derives from one draft.
    struct Check
    {
        QelWebhookVerifier::Headers headers;
        QelWebhookVerifier::Provider provider = QelWebhookVerifier::Provider::stripe;
        QelWebhookVerifier::Verdict verdict = QelWebhookVerifier::NoSignature{};
        std::optional<QelWebhookVerifier::Event> event; // none for an empty body
        std::optional<qint64> signedAt;
    };
    static Check check(const QelWorkbenchDraft &draft);

    struct Status
    {
        QString text;
        DesignSystem::CraftelDynamicColor color;
        bool canFixInput = true;
        QStringList facts;
        std::optional<QelStatusTone> tone;
    };
    static Status status(const Check &check, bool bodyEmpty);

    struct Card
    {
        DesignSystem::CraftelDynamicColor fill;
        DesignSystem::CraftelStatusGlyph::Kind glyph;
        QString title;
        QString detail;
    };
    // The result card; `now` is the reference of the relative signing time.
    static Card card(const Check &check, const QDateTime &now);
    // The signature field's text: the provider's signature once headers were read, else what
    // was typed.
    static QString signatureText(const Check &check, const QelWorkbenchDraft &draft);
    // What Copy Output takes: the result card's title and detail, the event's type and rows.
    static QString outputText(const Check &check, const Card &card);

    explicit QelWebhookInspectorView(QelWorkbenchModel &model, QWidget *parent = nullptr);

    const Check &shownCheck() const { return m_check; }
    bool isWorking() const { return m_work.isWorking(); }
    QelStatus *statusLine() const { return QelToolScreen::status(); }
    QelSecretField *secretField() const { return m_secret; }
    QelQueryField *signatureField() const { return m_signature; }
    QelQueryField *timestampField() const { return m_timestamp; }
    QelPopupChip *providerMenu() const { return m_provider; }
    QelNetCard *resultCard() const { return m_card; }
    QWidget *outputBody() const { return m_body; }

public Q_SLOTS:

private:
    void draftChanged();
    void present(const Check &check);
    void buildOutput();

    QelWorkbenchModel &m_model;
    QelNetRefresh *m_refresh;
    QelShownOutput *m_shownOutput;
    QelLatestWork<Check> m_work;
    Check m_check;

    QLabel *m_headerTitle = nullptr;
    QelPopupChip *m_provider = nullptr;
    bool m_headerIsEmpty = false;
    QWidget *m_empty = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_eventRow = nullptr;
    QWidget *m_eventHost = nullptr;
    QelSecretField *m_secret = nullptr;
    QelQueryField *m_signature = nullptr;
    QelNetCopyGlyph *m_copySignature = nullptr;
    QelQueryField *m_timestamp = nullptr;
    QelNetCard *m_card = nullptr;
    QWidget *m_cardContent = nullptr;
    QelKVList *m_rows = nullptr;
};

} // namespace DesktopWorkspace
