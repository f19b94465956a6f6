#pragma once

#include "DesktopWorkspace/Contracts/ToolKind.h"
#include "DesktopWorkspace/Kit/QelPaneCard.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsState.h"

#include <optional>
#include <utility>

namespace DesktopWorkspace {

class QelTextArea;
class QelWorkbenchModel;

// The YAML input card of the manifest checkers: an editor on the tool's draft text that marks
// the problem's line as an error and a selected check's lines as hits, and shows the problem's
// one-line message over the bottom of the text. The marks never move the scroll position.
class QelYAMLInputPane : public QelPaneCard
{
    Q_OBJECT

public:
    QelYAMLInputPane(const QString &title, ToolKind tool, QelWorkbenchModel &model, const QString &placeholder,
                     QWidget *parent = nullptr);

    void setMarks(const std::optional<QelDevOpsProblem> &problem, const std::optional<std::pair<int, int>> &hitLines);
    QelTextArea *editor() const { return m_editor; }
    // The inline message shown, if any.
    QWidget *inlineMessage() const { return m_inline; }

private:
    void draftChanged();

    ToolKind m_tool;
    QelWorkbenchModel &m_model;
    QelTextArea *m_editor;
    QWidget *m_body;
    QWidget *m_inline = nullptr;
    std::optional<QString> m_inlineText;
};

} // namespace DesktopWorkspace
