#pragma once

#include "Engines/AI/QelAIInput.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// A repair of the AI input of the page in front: per repaired source the text before and
// after, with what was changed. Applied at once, reviewed hunk by hunk, or undone through
// its inverse; it reaches a tool only while the tool still holds `input`.
struct QelInputRepairProposal
{
    // One repaired source. A proposal holds at most one change per role.
    struct Change
    {
        QelAISource::Role role = QelAISource::Role::input; // the source's role in the input
        QString before;
        QString after;

        friend bool operator==(const Change &, const Change &) = default;
    };

    QelAIInput input; // exactly as it was when repaired
    QList<Change> changes; // in source order; unchanged sources have none
    QStringList notes;
    bool usedModel = false;   // the on-device model made the changes
    bool needsReview = false; // the edit check did not pass it: never applied unapproved
    QString reviewReason;     // the check's reason, such as "removes content"
    int edits = 0;            // separate edits the rules made; 0 when they were not counted

    // How many changes the banner counts: the rules' edits, else the runs of changed lines.
    int changeCount() const;

    // `input` with each source's text replaced by the after text of its role's change.
    QelAIInput repairedInput() const;
    // Undoes this proposal: made from the repaired input, before and after swapped.
    QelInputRepairProposal inverse() const;

    // Approving one hunk of a role's change: the proposal that writes that hunk alone,
    // and the one that remains, its change starting from the text with the hunk in.
    // Nothing when the role has no change or its change no hunk `hunkId`.
    struct Approval;
    std::optional<Approval> approvingHunk(QelAISource::Role role, int hunkId) const;

    friend bool operator==(const QelInputRepairProposal &, const QelInputRepairProposal &) = default;
};

struct QelInputRepairProposal::Approval
{
    QelInputRepairProposal applied;
    QelInputRepairProposal remaining;
};

} // namespace DesktopWorkspace
