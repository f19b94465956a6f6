#pragma once

#include "DesktopWorkspace/Tools/DevOps/QelDevOpsScreen.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsTask.h"

#include <QStringList>

#include <functional>

class QStackedWidget;

namespace DesktopWorkspace {

class QelEmptyState;
class QelSegmented;
class QelWorkbenchModel;

// What the Compose and Kubernetes screens share: the YAML input card on the left, its problem's
// line marked as an error and a selected check's lines as hits, with the problem's one-line
// message under the text; on the right a card whose header holds the view picker, over a stack
// of what the card shows. Main thread only.
class QelManifestToolView : public QelDevOpsScreen
{
    Q_OBJECT

public:
    struct Texts
    {
        QString inputTitle;
        QString placeholder;
        QStringList views;
        QStringList viewIcons;
        QString emptySymbol;
        QString emptyTitle;
        QString emptyDetail;
    };

    QelSegmented *viewPicker() const { return m_picker; }
    QStackedWidget *content() const { return m_content; }
    QelEmptyState *failure() const { return m_failure; }

protected:
    QelManifestToolView(ToolKind tool, QelWorkbenchModel &model, const Texts &texts, int view,
                        std::function<void(int)> pickView, QWidget *parent = nullptr);

    // With a problem: the failure state with its title and detail. Without a result: the paste
    // invitation for a blank draft, else nothing while the first check runs. True when either
    // was shown, with the card's copy value recorded.
    bool showMissing(const QelDevOpsProblem *problem, bool hasResult);
    // The marks never move the editor's scroll position.
    void setMarks(const std::optional<QelDevOpsProblem> &problem, const std::optional<std::pair<int, int>> &hitLines);
    // Shows the draft and `refresh`es now and on every edit, and checks it through `result` 80 ms
    // after the last one; `unchanged` runs when that pause ends on a text already checked.
    template<typename Checked>
    void checkDraft(QelDevOpsResult<QString, Checked> &result, std::function<void()> refresh,
                    std::function<void()> unchanged = {})
    {
        m_task = new QelDevOpsTask(80, [&result] { result.cancel(); }, [this, &result, unchanged] {
            const bool known = result.input() == draftText();
            result.update(draftText());
            if (known && unchanged)
                unchanged();
        }, this);
        followDraft([this, &result, refresh] {
            showDraft();
            if (result.input() != draftText())
                m_task->restart();
            refresh();
        });
    }

    QelSegmented *m_picker;
    QStackedWidget *m_content;
    QelEmptyState *m_empty;
    QWidget *m_running;
    QelEmptyState *m_failure = nullptr;
    std::optional<QelDevOpsProblem> m_failureShown;
    QelDevOpsTask *m_task = nullptr;

private:
    // Runs `textChanged` now and whenever the model changes.
    void followDraft(std::function<void()> textChanged);
};

} // namespace DesktopWorkspace
