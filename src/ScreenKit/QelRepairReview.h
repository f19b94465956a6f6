#pragma once

#include "Engines/InputRepair/QelInputRepairProposal.h"

#include <QScrollArea>

#include <functional>

namespace DesktopWorkspace {

// The hunks of a proposal under review, removed lines in red with a minus, added lines in
// green with a plus, each hunk with its own Approve ("tool.fixInput.approveHunk"). Keeps no
// state: the hunks are cut from the proposal when it is built.
class QelRepairReview : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int heightLimit = 240;

    using Approve = std::function<void(QelAISource::Role, int)>;

    QelRepairReview(const QelInputRepairProposal &proposal, Approve onApprove, QWidget *parent = nullptr);

    QSize sizeHint() const override;
};

} // namespace DesktopWorkspace
