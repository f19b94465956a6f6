#pragma once

#include "ScreenKit/QelDerivedTask.h"
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsScreen.h"
#include "DesktopWorkspace/Tools/DevOps/QelEnvScreen.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelBarIcon;
class QelDataTable;
class QelDevOpsViewState;
class QelEmptyState;
class QelLargeTextInput;
class QelPaneCard;
class QelRevealButton;
class QelRevealPeriod;
class QelSegmented;
class QelTextArea;
class QelWorkbenchModel;

// The .env tool: compares two files key by key ("Diff"), secret-looking values masked until
// revealed for 15 seconds, or checks one file line by line ("Validate"). The files are the
// envDiff draft's text and secondary; the mode, layout and selected problem live in the shared
// dev-ops view state. Every change reads both files again, large ones beside the main thread
// while the screen shows it is busy. Main thread only.
class QelEnvToolView : public QelDevOpsScreen
{
    Q_OBJECT

public:
    QelEnvToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent = nullptr);

    bool isRevealed() const;
    void toggleReveal();
    void swapFiles();
    QelRevealPeriod *revealPeriod() const { return m_reveal; }

    QelTextArea *editorA() const { return m_editorA; }
    QelTextArea *editorB() const { return m_editorB; }
    QelDataTable *compareTable() const { return m_compareTable; }
    QelDataTable *problemsTable() const { return m_problemsTable; }
    QStackedWidget *result() const { return m_result; }
    QStackedWidget *problems() const { return m_problems; }
    QelPaneCard *card() const { return m_card; }
    QWidget *toolbarRow() const { return m_toolbar; }

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();
    void refresh();
    void present(const QelEnvScreen::Reading &reading);
    void showBusy();
    void refreshToolbar();
    void fitResult();
    QWidget *makeToolbar();
    QWidget *makeResult();
    QWidget *makeProblems();
    QelPaneCard *makeEditorCard(const QString &title, bool isInput, QelTextArea *editor);
    static QWidget *makeHeader(const QString &title, bool isInput);
    // The editor of one file, `field` of the draft; a text too long to lay out shows as its
    // beginning.
    QelTextArea *makeEditor(const QString &identifier, QString QelWorkbenchDraft::*field, QelLargeTextInput **large);

    QelDevOpsViewState &m_state;
    QelRevealPeriod *m_reveal;
    QelDerivedTask<QelEnvScreen::Reading::Key, QelEnvScreen::Reading> m_task;
    // The reading on show, and the last one made beside the main thread.
    std::optional<QelEnvScreen::Reading> m_shown;
    std::optional<QelEnvScreen::Reading> m_latest;
    std::optional<QelEnvScreen::Reading::Key> m_key; // of large texts being read
    QString m_shownA; // the texts the editors were last given or gave
    QString m_shownB;
    int m_laidOutMode = -1;
    int m_laidOutLayout = -1;

    QelPaneCard *m_card;
    QWidget *m_toolbar;
    QelSegmented *m_modePicker;
    QWidget *m_layoutSeparator;
    QelSegmented *m_layoutPicker;
    QelRevealButton *m_revealButton;
    QelBarIcon *m_swap;
    QWidget *m_body;
    QelTextArea *m_editorA;
    QelTextArea *m_editorB;
    QelLargeTextInput *m_largeA = nullptr;
    QelLargeTextInput *m_largeB = nullptr;
    QelPaneCard *m_cardA;
    QelPaneCard *m_cardB;
    QelPaneCard *m_problemsCard;
    QStackedWidget *m_result;
    QelEmptyState *m_bothEmpty;
    QelEmptyState *m_needsB; // .env A holds text
    QelEmptyState *m_needsA;
    QWidget *m_busy;
    QWidget *m_matchAll;
    QWidget *m_compare;
    QWidget *m_keysMatch;
    QelDataTable *m_compareTable;
    QStackedWidget *m_problems;
    QWidget *m_problemsBusy;
    QelDataTable *m_problemsTable;
};

} // namespace DesktopWorkspace
