#pragma once

#include "DesktopWorkspace/Tools/DevOps/QelEnvEngine.h"

#include <QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace DesktopWorkspace {

class QelBarIcon;
class QelDataTable;
class QelDevOpsViewState;
class QelEmptyState;
class QelPaneCard;
class QelRevealButton;
class QelRevealPeriod;
class QelSegmented;
class QelShownOutput;
class QelStatus;
class QelTextArea;
class QelToolPage;
class QelWorkbenchModel;

// The .env tool: compares two files key by key ("Diff"), secret-looking values masked until
// revealed for 15 seconds, or checks one file line by line ("Validate"). The files are the
// envDiff draft's text and secondary; the mode, layout and selected problem live in the shared
// dev-ops view state. Every change reads both files again. Main thread only.
class QelEnvToolView : public QWidget
{
    Q_OBJECT

public:
    QelEnvToolView(QelWorkbenchModel &model, QelDevOpsViewState &state, QWidget *parent = nullptr);

    bool isRevealed() const;
    void toggleReveal();
    void swapFiles();
    QelRevealPeriod *revealPeriod() const { return m_reveal; }

    QelStatus *status() const { return m_status; }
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
    void refreshToolbar();
    void fitResult();
    QWidget *makeToolbar();
    QWidget *makeResult();
    QWidget *makeProblems();
    QelPaneCard *makeEditorCard(const QString &title, bool isInput, QelTextArea *editor);
    static QWidget *makeHeader(const QString &title, bool isInput);
    QelTextArea *makeEditor(const QString &identifier);

    QelWorkbenchModel &m_model;
    QelDevOpsViewState &m_state;
    QelRevealPeriod *m_reveal;
    QelShownOutput *m_shownOutput;
    QelEnvEngine::Diff m_diff;
    int m_laidOutMode = -1;
    int m_laidOutLayout = -1;

    QelToolPage *m_page;
    QelStatus *m_status;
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
    QelPaneCard *m_cardA;
    QelPaneCard *m_cardB;
    QelPaneCard *m_problemsCard;
    QStackedWidget *m_result;
    QelEmptyState *m_bothEmpty;
    QelEmptyState *m_needsB; // .env A holds text
    QelEmptyState *m_needsA;
    QWidget *m_matchAll;
    QWidget *m_compare;
    QWidget *m_keysMatch;
    QelDataTable *m_compareTable;
    QStackedWidget *m_problems;
    QelDataTable *m_problemsTable;
};

} // namespace DesktopWorkspace
