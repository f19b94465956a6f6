#pragma once

#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Security/QelJWTPageKit.h"
#include "DesktopWorkspace/Tools/Security/QelSecPage.h"

#include <QDateTime>
#include <QPointer>
#include <QCheckBox>
#include <QTimer>

#include <functional>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelFieldFrame;
class QelJWTModel;
class QelKitText;
class QelPopupChip;

// Whether the decoder's key text is a PEM block or a JWK (Set), which the public-key editor may
// show as it is; anything else typed there (an HMAC secret kept from an HS token) stays masked.
bool isPEMKeyText(QStringView text);

// The JWT decoder: a pasted token in its three colours in the input card; its header and
// payload as annotated JSON or claims, and the signature check by HMAC secret or PEM key, in
// the output card; the verdict in the status line. A 30-second timeline keeps the relative
// times and the expiry verdict current. Everything is read from the shared token model.
class QelJWTDecoderView : public QelSecPage
{
    Q_OBJECT

public:
    explicit QelJWTDecoderView(QelJWTModel &model, QWidget *parent = nullptr);

    QelPageTimeline &timeline() { return m_timeline; }

    QelTextArea *tokenEditor() const { return m_tokenEditor; }
    int headerView() const { return m_headerView; }
    int payloadView() const { return m_payloadView; }
    void setSectionView(bool payload, int view);
    // The signature section's inputs, as now shown; null when absent.
    QelSecretField *secretField() const { return m_secretField; }
    QelTextArea *publicKeyEditor() const { return m_publicKeyEditor; }
    QelSecretField *maskedKeyField() const { return m_maskedKeyField; }
    QWidget *verificationBadge() const { return m_badge; }
    // Why the signature has no verdict, as the line under the inputs shows it; empty while
    // the line is hidden.
    QString verificationReason() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void modelChanged();
    void tick();
    void rebuildBody();
    QWidget *makeSection(bool payload);
    QWidget *makeSignature();
    void updateSignatureState();

    QelJWTModel &m_model;
    QelPageTimeline m_timeline;
    // Rebuilds run after the event that asked for them: a control of the body may be the one
    // whose signal changed the model.
    QTimer m_rebuild;
    QelTextArea *m_tokenEditor;
    int m_headerView = 0;
    int m_payloadView = 0;
    // What the body was built for, so that typing a secret never rebuilds its own field.
    QString m_builtToken;
    QString m_builtSignatureShape;
    bool m_built = false;
    QVBoxLayout *m_sections = nullptr;
    QPointer<QWidget> m_headerSection;
    QPointer<QWidget> m_payloadSection;
    QPointer<QWidget> m_signatureSection;
    QPointer<QelSecretField> m_secretField;
    QPointer<QelTextArea> m_publicKeyEditor;
    QPointer<QelSecretField> m_maskedKeyField;
    QPointer<QelFieldFrame> m_keyFrame;
    QPointer<QCheckBox> m_base64;
    QPointer<QWidget> m_badge;
    QPointer<QWidget> m_reason;
};

} // namespace DesktopWorkspace
