#pragma once

#include "DesktopWorkspace/Contracts/ToolKind.h"
#include "DesktopWorkspace/Engines/QelPEMInspector.h"
#include "DesktopWorkspace/Kit/QelLineTint.h"
#include "DesktopWorkspace/Tools/Security/QelSecPage.h"

#include <QSet>

#include <expected>

namespace DesktopWorkspace {

class QelSegmented;
class QelShownOutput;
class QelTextArea;
class QelWorkbenchModel;

using QelPEMState = std::optional<std::expected<QList<QelPEMInspector::Block>, QelPEMInspector::Failure>>;

// The state of a text: nothing for blank text, else the blocks or the failure.
QelPEMState pemState(const QString &text);
// The status line for a state on a tab (0 Summary, 1 ASN.1).
QelJWTStatus pemStatus(const QelPEMState &state, int tab);

// The PEM inspector: PEM blocks or Base64 DER on the left; on the right a summary card per
// block, or the ASN.1 tree with collapsible constructed nodes. Values of private blocks are
// never drawn. The text lives in the tool's workbench draft.
class QelPEMView : public QelSecPage
{
    Q_OBJECT

public:
    QelPEMView(QelWorkbenchModel &model, ToolKind tool = ToolKind::pem, QWidget *parent = nullptr);

    QelTextArea *editor() const { return m_editor; }
    // The tab in view, 0 Summary or 1 ASN.1: the draft's `choice`, so that Copy Output reads it.
    int tab() const;
    void setTab(int tab);
    const QSet<QString> &collapsed() const { return m_collapsed; }
    void toggle(const QString &id);

private:
    void refresh();
    QWidget *makeSummaries(const QList<QelPEMInspector::Block> &blocks);
    QWidget *makeTree(const QList<QelPEMInspector::Block> &blocks);

    QelWorkbenchModel &m_model;
    ToolKind m_tool;
    QelTextArea *m_editor;
    QelSegmented *m_tabs;
    QSet<QString> m_collapsed;
    QelLineTints m_tints;
    QelShownOutput *m_shownOutput;
};

} // namespace DesktopWorkspace
