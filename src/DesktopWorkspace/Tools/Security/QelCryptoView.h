#pragma once

#include "DesktopWorkspace/Tools/Crypto/QelCryptoModel.h"
#include "DesktopWorkspace/Tools/Security/QelSecPage.h"

namespace DesktopWorkspace {

class QelQueryField;
class QelSecretField;
class QelSegmented;
class QelTextArea;

// The status line of the crypto page for the model's state.
QelJWTStatus cryptoStatus(const QelCryptoModel &model);
// The checksum verdict under the digests: the matched algorithm, no match, or no digest at all.
std::pair<QString, bool> cryptoChecksumVerdict(const QelCryptoModel &model);

// The crypto tool: the digests of a text or a file with a checksum comparison, or AES-256-GCM
// encryption and decryption under a hex key and IV. Everything shown comes from the model's
// content; the key stays masked unless revealed, for 15 seconds at a time.
class QelCryptoView : public QelSecPage
{
    Q_OBJECT

public:
    explicit QelCryptoView(QelCryptoModel &model, QWidget *parent = nullptr);

    QelTextArea *editor() const { return m_editor; }
    QelSecretField *keyField() const { return m_key; }
    QelQueryField *ivField() const { return m_iv; }
    QelQueryField *checksumField() const { return m_expected; }
    // "New": a random key when there is none, and always a new IV.
    void newKeyAndIV();

private:
    void modelChanged();
    QWidget *makeHashBody();
    QWidget *makeCipherBody();
    QWidget *makeFileCard();

    QelCryptoModel &m_model;
    QelTextArea *m_editor;
    QWidget *m_textCard;
    QWidget *m_fileHost;
    QelSegmented *m_mode = nullptr;
    QelSegmented *m_format = nullptr;
    QelSecretField *m_key = nullptr;
    QelQueryField *m_iv = nullptr;
    QelQueryField *m_expected = nullptr;
    QWidget *m_cipherForm = nullptr;
    QWidget *m_cipherOutput = nullptr;
    QWidget *m_hashBody = nullptr;
    QWidget *m_hashResults = nullptr;
    int m_shownMode = -1;
    int m_shownFileState = -1;
};

} // namespace DesktopWorkspace
