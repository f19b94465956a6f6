#pragma once

#include "DesktopWorkspace/Contracts/ToolKind.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QStackedWidget;

namespace DesktopWorkspace {

class QelEmptyState;
class QelSegmented;
class QelShownOutput;
class QelStatus;
class QelWorkbenchModel;
class QelYAMLInputPane;

// The frame the Compose and Kubernetes screens share: the status line, the YAML input card on
// the left and on the right a card whose header holds the view picker, over a stack of what
// the card shows. Main thread only.
class QelManifestToolView : public QWidget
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

    QelStatus *status() const { return m_status; }
    QelYAMLInputPane *input() const { return m_input; }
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
    QString draftText() const;
    // Records the copy value of what the card shows, which is also the screen's shown output;
    // `settled` tells whether it is the result of the current draft.
    void recordCopyText(const QString &text, bool settled = true);

    ToolKind m_tool;
    QelWorkbenchModel &m_model;
    QelStatus *m_status;
    QelYAMLInputPane *m_input;
    QelSegmented *m_picker;
    QStackedWidget *m_content;
    QelEmptyState *m_empty;
    QWidget *m_running;
    QelEmptyState *m_failure = nullptr;
    std::optional<QelDevOpsProblem> m_failureShown;
    QelShownOutput *m_shown;
};

} // namespace DesktopWorkspace
