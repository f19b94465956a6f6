/*
 * Asks the model to repair the text on screen and settles its answer: shown as an error, dropped
 * because the content moved on, held as a proposal, or applied. fixWithAI() notes the load and
 * input revisions it started from, and an answer counts only while both still match. Applying and
 * undoing both go through replaceContent(), which wipes the recognition and fix state, so what
 * must survive is copied before the call and written back after it.
 */
#include "WorkspaceFeature/Paste/Session/PasteSession.h"

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

bool PasteSession::offersFixWithAI() const
{
    if (!m_services.aiFixing->isOffered())
        return false;
    // A refused report offers no fix, whatever its tone, unless the text came from an image or an
    // earlier fix.
    if (!m_isOCRResult && !m_aiFix && m_report && m_report->refusal)
        return false;
    return m_isOCRResult || m_aiFix || (m_report && m_report->label.endsWith(u"· invalid"))
           || (m_report && m_report->tone == PasteTone::bad && hasContent());
}

std::optional<QString> PasteSession::aiFixUnavailableReason() const
{
    return m_services.aiFixing->unavailableReason();
}

// Asking the model looks for its file on disk: only a result it could fix asks, so a refresh
// of a valid report reads nothing from disk on the main thread.
bool PasteSession::canFixWithAI() const
{
    return offersFixWithAI() && !m_services.aiFixing->unavailableReason();
}

void PasteSession::fixWithAI()
{
    if (!offersFixWithAI() || m_isFixingWithAI)
        return;
    if (!canFixWithAI()) {
        update(m_aiFixWaitsForModel, true);
        return;
    }
    update(m_aiFixWaitsForModel, false);
    const bool fromImage = m_isOCRResult;
    // A repeated fix keeps the first original: A fixed to B and then to C still undoes to A.
    const QString original = m_aiFix ? m_aiFix->original : m_input;
    const QImage image = m_ocrImage;
    QString format = m_report ? m_report->label : u"Text"_s;
    // For example, "JSON · invalid" is sent as "JSON".
    format.remove(u" · from image"_s);
    format.remove(u" · invalid"_s);
    const int load = m_loadRevision;
    const int inputRevision = m_inputRevision;
    const QString sent = m_input;
    const HostPlatform::CancellationToken token;
    m_aiFixToken = token;

    update(m_aiFixProposal, std::nullopt);
    update(m_aiFixComparesImage, fromImage && m_services.aiFixing->sendsImage(image, !fromImage));
    update(m_isFixingWithAI, true);
    update(m_aiFixError, std::nullopt);
    m_services.aiFixing->fix(sent, image, format, !fromImage, token)
        .then(this, [=, this](PasteAIFixing::Result result) {
            // Cancelled by the user, by new content or by the panel closing: nothing to say.
            if (token.isCancelled())
                return;
            // The request is over, so its token goes first; the cancelAIFix() inside
            // replaceContent() then has nothing to cancel.
            m_aiFixToken.reset();
            if (!result) {
                update(m_aiFixError, result.error().fromModel ? result.error().message : aiFailureMessage());
                update(m_isFixingWithAI, false);
                return;
            }
            // New content, or edits made while the model worked, win over the fix: applying
            // it would replace them beyond undo.
            if (m_loadRevision != load || m_inputRevision != inputRevision) {
                update(m_isFixingWithAI, false);
                return;
            }
            // Comes before the review check, so a refused answer is not offered as a proposal.
            if (OCRAIFix::breaksValidInput(m_input, result->text)) {
                update(m_aiFixError, aiRefusalMessage());
                update(m_isFixingWithAI, false);
                return;
            }
            // An answer the edit check did not pass waits for the user; nothing is replaced.
            if (result->needsReview()) {
                update(m_aiFixProposal, AIFix{original, *result});
                update(m_isFixingWithAI, false);
                return;
            }
            applyAIFix(AIFix{original, *result});
        });
}

void PasteSession::applyAIFix(const AIFix &fix)
{
    const bool fromImage = m_isOCRResult;
    const QImage image = m_ocrImage;
    const QList<OCRNote> notes = m_ocrNotes;
    const std::optional<OCRImageHint> hint = m_ocrHint;
    replaceContent(fix.result.text, std::nullopt);
    if (fromImage) {
        update(m_isOCRResult, true);
        m_ocrImage = image;
        update(m_ocrNotes, notes);
        update(m_ocrHint, hint);
    }
    // Set only now, because replaceContent() resets m_aiFix; without it undo would have nothing to
    // return to.
    m_aiFix = fix;
    notify();
    update(m_isFixingWithAI, false);
}

void PasteSession::cancelAIFix()
{
    if (m_aiFixToken)
        std::exchange(m_aiFixToken, std::nullopt)->cancel();
    // The answer's continuation returns early on a cancelled token, so the running flag has to be
    // cleared here.
    update(m_isFixingWithAI, false);
}

void PasteSession::approveAIFixProposal()
{
    if (!m_aiFixProposal)
        return;
    // Taken out first, since replaceContent() clears the proposal while applyAIFix() still needs
    // its contents.
    const AIFix proposal = *std::exchange(m_aiFixProposal, std::nullopt);
    notify();
    applyAIFix(proposal);
}

void PasteSession::dismissAIFixProposal()
{
    update(m_aiFixProposal, std::nullopt);
}

void PasteSession::undoAIFix()
{
    if (!m_aiFix)
        return;
    // A copy, because replaceContent() resets m_aiFix before it has finished reading the text.
    // m_aiFix stays empty afterwards, so an undo cannot itself be undone.
    const QString original = m_aiFix->original;
    const bool fromImage = m_isOCRResult;
    const QImage image = m_ocrImage;
    const QList<OCRNote> notes = m_ocrNotes;
    const std::optional<OCRImageHint> hint = m_ocrHint;
    replaceContent(original, std::nullopt);
    if (fromImage) {
        update(m_isOCRResult, true);
        m_ocrImage = image;
        update(m_ocrNotes, notes);
        update(m_ocrHint, hint);
    }
}

} // namespace WorkspaceFeature
