#pragma once

#include "ScreenKit/QelDerivedTask.h"
#include "ScreenKit/QelSecretField.h"
#include "ScreenKit/QelTextArea.h"
#include "DesktopWorkspace/Tools/Security/QelJWTPageKit.h"
#include "DesktopWorkspace/Tools/JWT/QelJWTModel.h"
#include "DesktopWorkspace/Tools/Security/QelSecPage.h"

#include <QCheckBox>
#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace DesktopWorkspace {

class QelBarIcon;
class QelJWTClaimNotes;
class QelKitText;
class QelPopupChip;
class QelSecMeta;

// The "Add a claim" menu's entries, top to bottom, for the claims named in `present`: labels
// with "✓ " before a claim the payload has.
QStringList jwtClaimMenuLabels(const QSet<QString> &present);
// The masked preview of a private key: its first begin line, three lines of bullets, its last
// end line.
QStringList jwtMaskedKeyLines(QStringView key);

// The JWT builder: header and claims editors, the claim menu and templates, and the signing
// card (one of twelve algorithms, an HMAC secret or a PEM private key that hides itself) in the
// input column; the signed token in its three colours in the output card, handed to the
// decoder on request. Everything is the shared token model's; the page keeps only the key's
// reveal and the last token built. A payload of 150,000 UTF-8 bytes or more is signed in the
// background while "Working…" shows, the editors following the model meanwhile.
class QelJWTEncoderView : public QelSecPage
{
    Q_OBJECT

public:
    QelJWTEncoderView(QelJWTModel &model, std::function<void()> openDecoder, QWidget *parent = nullptr);

    QelPageTimeline &timeline() { return m_timeline; }

    QelTextArea *headerEditor() const { return m_headerEditor; }
    QelTextArea *claimsEditor() const { return m_claimsEditor; }
    QelJWTClaimNotes *claimNotes() const { return m_annotations; }
    QelKitText *claimSummary() const { return m_summary; }
    QelTextArea *privateKeyEditor() const { return m_keyEditor; }
    QelSecretField *secretField() const { return m_secretField; }
    QWidget *maskedKeyPreview() const { return m_keyPreview; }
    QelRevealPeriod *keyReveal() const { return m_keyReveal; }
    QelTokenText *tokenText() const { return m_tokenText; }
    QWidget *templateRow() const { return m_templateRow; }
    QelPopupChip *claimMenu() const { return m_claimMenu; }
    const std::optional<QString> &lastToken() const { return m_lastToken; }
    bool keyRevealed() const;
    // The reveal button's action.
    void toggleKeyReveal();
    // "Open in JWT Decoder".
    void openInDecoder();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void modelChanged();
    // Whether the current inputs are being signed in the background; starts that for new ones.
    bool awaitsSigning();
    void tick();
    void refreshInputs();
    void refreshSummary();
    void refreshSigningCard();
    void refreshOutput();
    QWidget *makeTemplateRow();
    QWidget *makeSigningCard();
    QWidget *makeKeyArea();
    void fillClaimMenu();

    QelJWTModel &m_model;
    std::function<void()> m_openDecoder;
    QelPageTimeline m_timeline;
    QTimer m_rebuild; // swaps of the signing card run after the event that asked for them
    QelRevealPeriod *m_keyReveal;
    std::optional<QString> m_lastToken;
    QString m_previousKey;

    QWidget *m_templateRow = nullptr;
    QelTextArea *m_headerEditor = nullptr;
    bool m_headerEmptied = false; // the user's last edit of the header left it empty
    QelFieldFrame *m_headerFrame = nullptr;
    QelTextArea *m_claimsEditor = nullptr;
    QelFieldFrame *m_claimsFrame = nullptr;
    QelJWTClaimNotes *m_annotations = nullptr;
    QelKitText *m_summary = nullptr;
    QelSecMeta *m_payloadMeta = nullptr;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_signingCard;
    QString m_signingShape;
    QPointer<QelSecretField> m_secretField;
    QPointer<QelFieldFrame> m_secretFrame;
    QPointer<QCheckBox> m_base64;
    QPointer<QelPopupChip> m_algorithmChip;
    QPointer<QelTextArea> m_keyEditor;
    QPointer<QelFieldFrame> m_keyFrame;
    QPointer<QWidget> m_keyPreview;
    QPointer<QelRevealButton> m_revealButton;
    QelPopupChip *m_claimMenu = nullptr;
    QelBarIcon *m_openButton = nullptr;
    QelTokenText *m_tokenText = nullptr;
    bool m_showsEmpty = false;
    bool m_outputBuilt = false;
    std::optional<QelJWTModel::SigningInputs> m_signingInputs;
    QelDerivedTask<QelJWTModel::SigningInputs, QelJWTModel::Signing> m_signing;
};

} // namespace DesktopWorkspace
