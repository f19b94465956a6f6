/*
 * Derives texts, counts and follow-up proposals from a repair proposal, leaving the proposal
 * itself unchanged. Changes are matched to sources by role. Both the inverse and the remainder
 * after approving one hunk are built on a repaired input, so each result carries the very input it
 * has to be applied to.
 */
#include "Engines/InputRepair/QelInputRepairProposal.h"

#include "Engines/InputRepair/QelRepairHunks.h"

#include <algorithm>

namespace DesktopWorkspace {

namespace {

const QelInputRepairProposal::Change *changeOf(const QList<QelInputRepairProposal::Change> &changes,
                                               QelAISource::Role role)
{
    const auto found = std::ranges::find(changes, role, &QelInputRepairProposal::Change::role);
    return found == changes.end() ? nullptr : &*found;
}

} // namespace

QelAIInput QelInputRepairProposal::repairedInput() const
{
    QelAIInput repaired = input;
    for (QelAISource &source : repaired.sources) {
        if (const Change *change = changeOf(changes, source.role))
            source.text = change->after;
    }
    return repaired;
}

int QelInputRepairProposal::changeCount() const
{
    if (edits > 0)
        return edits;
    qsizetype hunks = 0;
    for (const Change &change : changes)
        hunks += QelRepairHunks::hunks(change.before, change.after).size();
    // Every change counts at least once, even if its hunk list comes back empty.
    return int(std::max<qsizetype>(hunks, changes.size()));
}

QelInputRepairProposal QelInputRepairProposal::inverse() const
{
    // The fields are filled by position and so depend on the struct's member order. Keeping
    // `edits` makes the undo report the same count.
    QelInputRepairProposal undo{repairedInput(), {}, {}, usedModel, false, {}, edits};
    undo.changes.reserve(changes.size());
    for (const Change &change : changes)
        undo.changes.append({change.role, change.after, change.before});
    return undo;
}

std::optional<QelInputRepairProposal::Approval> QelInputRepairProposal::approvingHunk(QelAISource::Role role,
                                                                                     int hunkId) const
{
    const Change *change = changeOf(changes, role);
    if (!change)
        return std::nullopt;
    const QList<QelRepairHunks::Hunk> hunks = QelRepairHunks::hunks(change->before, change->after);
    if (!std::ranges::any_of(hunks, [&](const QelRepairHunks::Hunk &hunk) { return hunk.id == hunkId; }))
        return std::nullopt;
    const QString applied = QelRepairHunks::apply({hunkId}, hunks, change->before);

    Approval approval;
    approval.applied = {input, {{role, change->before, applied}}, {}, usedModel, false, {}, 0};
    // `edits` is 0 in both halves, so changeCount() falls back to counting hunks.
    approval.remaining = {approval.applied.repairedInput(), {}, notes, usedModel, true, reviewReason, 0};
    for (const Change &other : changes) {
        // Other roles' changes are carried over as they are. The approved role's change restarts
        // from `applied` and drops out once that equals the final text.
        if (other.role != role)
            approval.remaining.changes.append(other);
        else if (applied != other.after)
            approval.remaining.changes.append({role, applied, other.after});
    }
    return approval;
}

} // namespace DesktopWorkspace
