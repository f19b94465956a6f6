#pragma once

#include "ScreenKit/QelCodeLine.h"
#include "ScreenKit/QelDerivedTask.h"
#include "ScreenKit/QelToolScreen.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLTool.h"

#include <QSet>
#include <QWidget>

#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelLargeTextInput;
class QelPaneCard;
class QelPopupChip;
class QelSegmented;
class QelShownOutput;
class QelStatus;
class QelTOMLTree;
class QelTextArea;
class QelToolPage;
class QelWorkbenchModel;

// The TOML tool: TOML (or JSON) in the input card, the formatted or converted text or the
// document's tree in the output card, the verdict in the status line. Direction, target, the
// writer's options and the text/tree choice live in the workbench model's toml draft; the last
// background result and the closed tree rows are the screen's own. Texts below 150,000 UTF-8
// bytes are converted at once, larger ones on the thread pool after a pause, the previous
// result staying on show meanwhile. Main thread only.
class QelTOMLView : public QelToolScreen
{
    Q_OBJECT

public:
    // One evaluation's result with what showing it needs, worked out where the result was.
    struct Shown
    {
        QelTOMLTool::Result result;
        QList<QelCodeLine> lines; // the output text's lines, coloured by its format
    };

    explicit QelTOMLView(QelWorkbenchModel &model, QWidget *parent = nullptr);

    // The result on show; none before a large text's first background run.
    const QelTOMLTool::Result *result() const { return m_shown ? &m_shown->result : nullptr; }
    const QSet<QString> &collapsed() const { return m_collapsed; }

    // The screen's actions, as its controls run them.
    void selectTarget(int position);
    void setTreeView(int index);
    void toggleOption(const QString &key, bool defaultValue);
    void toggleCollapsed(const QString &id);

    QelPopupChip *convertChip() const { return m_convert; }
    QelSegmented *viewPicker() const { return m_viewPicker; }
    QStackedWidget *output() const { return m_output; }
    QelTOMLTree *tree() const { return m_tree; }

    static Shown derive(const QelWorkbenchDraft &draft);

private:
    void evaluate();
    void present();
    void refreshEditor(const QelWorkbenchDraft &draft);
    void refreshOutput(const QelWorkbenchDraft &draft);
    void rebuildConvertMenu();
    QWidget *makeOutputHeader();

    QelWorkbenchModel &m_model;
    QSet<QString> m_collapsed;
    QelShownOutput *m_shownOutput;
    std::optional<Shown> m_cached;
    bool m_cachedCurrent = false; // m_cached is of m_key
    std::optional<Shown> m_shown;
    qsizetype m_size = 0;
    QelDerivedTask<QelWorkbenchDraft, Shown> m_task;

    std::optional<qint64> m_highlightMode;
    QelSegmented *m_viewPicker;
    QelPopupChip *m_convert;
    QStackedWidget *m_output;
    QWidget *m_emptyState;
    QWidget *m_progress;
    QWidget *m_failureHost;
    QWidget *m_failure = nullptr;
    QelTOMLTree *m_tree;
    QWidget *m_codeHost;
    QWidget *m_code = nullptr;
    QString m_codeText; // the text and format the code view was built for
    QelDataFormat m_codeFormat = QelDataFormat::toml;
    std::optional<QelWorkbenchDraft> m_key; // the draft last given to the task
    QString m_failureText; // the title and hint the failure state was built for
};

} // namespace DesktopWorkspace
