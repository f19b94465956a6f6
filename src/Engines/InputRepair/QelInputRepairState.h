#pragma once

#include "Engines/AI/QelAIInput.h"
#include "Engines/InputRepair/QelInputRepairEngine.h"
#include "Engines/InputRepair/QelInputRepairProposal.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace DesktopWorkspace {

// Where a repair of the page's input stands.
struct QelInputRepairState
{
    struct Fixed
    {
        QelInputRepairProposal proposal; // as applied; Undo writes its inverse
        friend bool operator==(const Fixed &, const Fixed &) = default;
    };
    struct Review
    {
        QelInputRepairProposal pending; // what is still to be approved
        QelInputRepairProposal offered; // the proposal as first offered
        friend bool operator==(const Review &, const Review &) = default;
    };
    struct Failed
    {
        QString message;
        friend bool operator==(const Failed &, const Failed &) = default;
    };
    struct Working
    {
        friend bool operator==(const Working &, const Working &) = default;
    };

    std::variant<Fixed, Review, Failed, Working> value;

    // Whether the state still belongs to the tool's current input: working always, a review
    // while the tool holds the pending proposal's input, a fix while it holds the repaired
    // input, a failure never.
    bool matches(const std::optional<QelAIInput> &current) const;

    friend bool operator==(const QelInputRepairState &, const QelInputRepairState &) = default;
};

// The banner's sentence for an error that ended a repair.
QString repairFailureMessage(const QelInputRepairError &error);

namespace QelInputRepairMessages {
inline const QString changedWhileFixing = QStringLiteral("The input changed while it was being fixed. Try again.");
inline const QString editedWhileWaiting = QStringLiteral("The input was edited while the fix was waiting. Try again.");
inline const QString editedAfterFix = QStringLiteral("The input was edited after the fix, so Undo was skipped.");
inline const QString stoppedOnLeaving =
    QStringLiteral("The fix was stopped when you left this tool. No input was changed; fix it again to retry.");
} // namespace QelInputRepairMessages

// What the repair banners show and do: the window's one repair state with its actions. The
// shell owns it and hands it down; present() is true exactly while a state exists. Main
// thread only.
class QelInputRepairDisplay : public QObject
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> undo;
        std::function<void()> dismiss;
        std::function<void()> approveAll;
        std::function<void(QelAISource::Role, int)> approveHunk;
    };

    explicit QelInputRepairDisplay(Actions actions, QObject *parent = nullptr);

    bool present() const { return m_state.has_value(); }
    const std::optional<QelInputRepairState> &state() const { return m_state; }
    // Notifies only when the state differs.
    void setState(std::optional<QelInputRepairState> state);

    void undo() const { m_actions.undo(); }
    void dismiss() const { m_actions.dismiss(); }
    void approveAll() const { m_actions.approveAll(); }
    void approveHunk(QelAISource::Role role, int hunk) const { m_actions.approveHunk(role, hunk); }

Q_SIGNALS:
    void stateChanged();

private:
    Actions m_actions;
    std::optional<QelInputRepairState> m_state;
};

} // namespace DesktopWorkspace
