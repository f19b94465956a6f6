#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMenu;

namespace DesktopWorkspace {

class QelLogModel;
class QelPaneState;
class QelPanelToggle;
class QelPopupChip;
class QelSegmented;

// The leading controls of the Logs output card's header: the input toggle while the input is
// closed, the level chips, and the "Rules" chip whose menu gathers the rules, the order, the
// Show only and Hide filters by field value, the top problems, the active filters and Add
// Files…. The menu is built when it opens, from the newest projection.
class QelLogOutputControls : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> showRules;
        std::function<void()> chooseFiles;
    };

    // `pane` is the output card's, or none.
    QelLogOutputControls(QelLogModel &model, QelPaneState *pane, Actions actions, QWidget *parent = nullptr);

    static const QStringList &levels();     // "All", "Error", "Warn", "Info", "Debug"
    static const QStringList &levelIcons(); // "select_all", "error", "warning", "info", "bug_report"
    static const QStringList &orderTitles(); // "As written", "Oldest first", "Newest first"
    // The segment of `level`; "All" for a level that is none of the five.
    static int levelIndex(const QString &level);
    // "Rules", or "Rules · 2" with two enabled rules.
    static QString rulesTitle(int enabledRules);

    QelSegmented *levelPicker() const { return m_levels; }
    QelPopupChip *rulesChip() const { return m_rules; }
    QelPanelToggle *inputToggle() const { return m_inputToggle; }
    // Fills the Rules menu as it is about to open.
    void fillRulesMenu(QMenu *menu);

private:
    void refresh();

    QelLogModel &m_model;
    QPointer<QelPaneState> m_pane;
    Actions m_actions;
    QelPanelToggle *m_inputToggle;
    QWidget *m_inputSeparator;
    QelSegmented *m_levels;
    QelPopupChip *m_rules;
};

} // namespace DesktopWorkspace
