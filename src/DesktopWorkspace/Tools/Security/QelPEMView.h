#pragma once

#include "Engines/Contracts/ToolKind.h"
#include "Engines/Security/QelPEMInspector.h"
#include "ScreenKit/QelDerivedTask.h"
#include "ScreenKit/QelLineTint.h"
#include "DesktopWorkspace/Tools/Security/QelSecPage.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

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
// never drawn. The text lives in the tool's workbench draft and is read once per change: at
// once below 150,000 UTF-8 bytes, in the background above, showing the newest finished
// reading meanwhile.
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
    // What one draft's text reads as: its state and, when it has blocks, the ASN.1 tab's
    // outline that Copy Output takes.
    struct Reading
    {
        QelWorkbenchDraft draft;
        QelPEMState state;
        QString outline;
    };
    static Reading read(ToolKind tool, const QelWorkbenchDraft &draft);

    void refresh();
    void present();
    QWidget *makeSummaries(const QList<QelPEMInspector::Block> &blocks);
    QWidget *makeTree(const QList<QelPEMInspector::Block> &blocks);

    QelWorkbenchModel &m_model;
    ToolKind m_tool;
    QelTextArea *m_editor;
    QelSegmented *m_tabs;
    QSet<QString> m_collapsed;
    QelLineTints m_tints;
    QelShownOutput *m_shownOutput;
    std::optional<QelWorkbenchDraft> m_key;
    qsizetype m_size = 0;
    Reading m_shown;
    std::optional<Reading> m_cached;
    QelDerivedTask<QelWorkbenchDraft, Reading> m_task;
};

} // namespace DesktopWorkspace
