/*
 * Holds the published chip actions and works out which of them to show. suggest() fills the fields
 * from a context and announces it through changed(), while visibleActions() works purely from its
 * arguments, so a caller passes in the fields together with the used ids.
 */
#include "DesktopWorkspace/AskAI/QelAskAIChipList.h"

namespace DesktopWorkspace {

void QelAskAIChipList::reset()
{
    const bool wasEmpty = m_actions.isEmpty() && !m_loading && m_source == Source::none;
    m_actions.clear();
    m_loading = false;
    m_source = Source::none;
    if (!wasEmpty)
        Q_EMIT changed();
}

void QelAskAIChipList::suggest(const std::optional<QelAIContext> &context)
{
    // Resetting first drops the old chips even when the early return follows; replacing existing
    // chips therefore emits changed() twice.
    reset();
    if (!context || context->candidates.isEmpty())
        return;
    m_actions = context->candidates.first(std::min(fallbackCount, context->candidates.size()));
    m_source = Source::defaults;
    Q_EMIT changed();
}

QList<QelAIAction> QelAskAIChipList::visibleActions(bool isLoading, Source source, const QList<QelAIAction> &actions,
                                                    const std::optional<QelAIContext> &context,
                                                    const QSet<QString> &used)
{
    if (isLoading)
        return {};
    QList<QelAIAction> candidates;
    if (source == Source::localModel)
        candidates = actions;
    else if (context)
        candidates = context->candidates.first(std::min(fallbackCount, context->candidates.size()));
    QList<QelAIAction> distinct;
    QSet<QString> seen;
    for (const QelAIAction &action : candidates) {
        // The cap of five comes before used ids are taken out: with model actions a to f and a, b,
        // c used, d and e remain.
        if (distinct.size() == 5)
            break;
        if (!seen.contains(action.id)) {
            seen.insert(action.id);
            distinct.append(action);
        }
    }
    QList<QelAIAction> shown;
    for (const QelAIAction &action : distinct) {
        if (!used.contains(action.id) && shown.size() < 3)
            shown.append(action);
    }
    return shown;
}

} // namespace DesktopWorkspace
