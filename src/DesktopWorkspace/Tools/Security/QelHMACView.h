#pragma once

#include "Engines/Contracts/ToolKind.h"
#include "Engines/Security/QelHMACSigner.h"
#include "ScreenKit/QelLatestWork.h"
#include "DesktopWorkspace/Tools/Security/QelSecPage.h"

namespace DesktopWorkspace {

class QelKitText;
class QelPopupChip;
class QelQueryField;
class QelSecretField;
class QelSegmented;
class QelTextArea;
class QelWorkbenchModel;
struct QelWorkbenchDraft;

// The HMAC tool's inputs as its draft holds them.
QelHMACRequest hmacRequest(const QelWorkbenchDraft &draft);
// The status line of one outcome: no input, no key, computed, matching or not.
QelJWTStatus hmacStatus(const QelHMACRequest &request, const QelHMACOutcome &outcome);

// The HMAC signer: the message on the left; on the right the secret key, the signature with
// its algorithm and format, and a field to compare a pasted signature. Everything lives in the
// tool's workbench draft. A message of 32,000 bytes or more is signed off the main thread.
class QelHMACView : public QelSecPage
{
    Q_OBJECT

public:
    static constexpr qsizetype backgroundThreshold = 32'000;

    QelHMACView(QelWorkbenchModel &model, ToolKind tool = ToolKind::hmac, QWidget *parent = nullptr);

    QelTextArea *editor() const { return m_editor; }
    QelSecretField *keyField() const { return m_key; }
    // Says that a key of hex digits is read as its characters; hidden for other keys.
    QelKitText *keyNote() const { return m_keyNote; }
    QelQueryField *compareField() const { return m_compare; }
    QelPopupChip *algorithmChip() const { return m_algorithm; }
    QelSegmented *formatPicker() const { return m_format; }
    const QelHMACOutcome &shown() const { return m_shown; }
    bool isWorking() const { return m_work.isWorking(); }

private:
    void draftChanged();
    void present(const QelHMACRequest &request, const QelHMACOutcome &outcome);
    void buildForm();
    void setHasInput(bool hasInput);

    QelWorkbenchModel &m_model;
    ToolKind m_tool;
    QelLatestWork<std::pair<QelHMACRequest, QelHMACOutcome>> m_work;
    QelHMACRequest m_request;
    QelHMACOutcome m_shown;
    bool m_hasShown = false;
    int m_hasInput = -1;
    QelTextArea *m_editor;
    QelPopupChip *m_algorithm = nullptr;
    QelSegmented *m_format = nullptr;
    QWidget *m_form = nullptr;
    QWidget *m_empty = nullptr;
    QelSecretField *m_key = nullptr;
    QelKitText *m_keyNote = nullptr;
    QWidget *m_caption = nullptr;
    QWidget *m_signature = nullptr;
    QelQueryField *m_compare = nullptr;
    QWidget *m_resultHost = nullptr;
};

} // namespace DesktopWorkspace
