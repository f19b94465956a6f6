/*
 * Ties a repair's state to the input it was made for, words the errors that end a repair, and
 * tells listeners when the state changes. Inputs are compared whole, so an edit to any compared
 * part ends the match of a review or a fix.
 */
#include "Engines/InputRepair/QelInputRepairState.h"

namespace DesktopWorkspace {

bool QelInputRepairState::matches(const std::optional<QelAIInput> &current) const
{
    if (std::holds_alternative<Working>(value))
        return true;
    if (const auto *review = std::get_if<Review>(&value))
        return current && *current == review->pending.input;
    if (const auto *fixed = std::get_if<Fixed>(&value))
        return current && *current == fixed->proposal.repairedInput();
    return false;
}

QString repairFailureMessage(const QelInputRepairError &error)
{
    if (const auto *ask = std::get_if<QelAskAIError>(&error))
        return ask->description();
    if (const auto *failure = std::get_if<QelJSONRepair::Failure>(&error))
        return failure->errorDescription();
    // What the model's server did is said in its own words: the status and its message, a
    // stall, an answer that was no stream, a connection cut.
    if (const auto *fault = std::get_if<QelRepairModelFault>(&error); fault && !fault->detail.trimmed().isEmpty()) {
        QString detail = fault->detail.trimmed();
        // "timed out" becomes "timed out.", while a detail already ending in a full stop or
        // ellipsis is left alone.
        if (!detail.endsWith(u'.') && !detail.endsWith(u'\u2026'))
            detail += u'.';
        return QStringLiteral("The local model could not fix this input: ") + detail
               + QStringLiteral(" No input was changed.");
    }
    // A QelJSONError lands here too, as does a model fault whose detail is blank.
    return QStringLiteral("Could not prepare a fix. No input was changed.");
}

QelInputRepairDisplay::QelInputRepairDisplay(Actions actions, QObject *parent)
    : QObject(parent)
    , m_actions(std::move(actions))
{
}

void QelInputRepairDisplay::setState(std::optional<QelInputRepairState> state)
{
    if (state == m_state)
        return;
    // Stored before the signal, so a slot that calls state() reads the new value.
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

} // namespace DesktopWorkspace
