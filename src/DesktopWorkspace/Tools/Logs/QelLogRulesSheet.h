#pragma once

#include "Engines/Log/QelLogRule.h"
#include "DesktopWorkspace/Tools/Logs/QelLogRuleEditor.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QDialog>
#include <QListView>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

class QLabel;

namespace DesktopWorkspace {

class QelLogModel;
class QelLogRuleEditor;
class QelPushButton;

// The grip at the left of a rule row: six dots, drawn only; the list's own drag moves rows.
struct QelLogRuleDragHandle
{
    static constexpr QSize size{12, 16};
    static void paint(QPainter &painter, const QRectF &area);
};

// The Logs model's rules as rows of a list view, which moves them by dragging.
class QelLogRuleList : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int rowPitch = 36;
    static constexpr int maxHeight = 260;

    explicit QelLogRuleList(QelLogModel &model, QObject *parent = nullptr);

    const QelLogRule &rule(int row) const;
    int rowOf(const QUuid &id) const;
    // 36 × rules + 8, at most 260.
    static int listHeight(int rules);
    // Takes the rules at `offsets` out, keeping their order, and inserts them before the rule
    // that stood at `destination` (counted before the move), or at the end.
    static QList<QelLogRule> moved(const QList<QelLogRule> &rules, QList<int> offsets, int destination);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // The model's rules changed.
    void reload();

private:
    QelLogModel &m_model;
    QList<QelLogRule> m_rules;
};

// The sheet that manages the Logs tool's rules: the list in priority order with each rule's
// switch, sample and count, add, remove and edit, the coverage of the log, and Done. Every
// change is a change of the model's rule list, which the model saves and applies at once.
class QelLogRulesSheet : public QDialog
{
    Q_OBJECT

public:
    QelLogRulesSheet(QelLogModel &model, std::function<void()> done, QWidget *parent = nullptr);

    std::optional<QUuid> selection() const { return m_selection; }
    void setSelection(std::optional<QUuid> id);
    // The rule open in the editor, or none.
    std::optional<QelLogRule> editing() const { return m_editing; }
    QelLogRuleEditor *editor() const { return m_editor; }

    void addRule();
    void editSelectedRule();
    void removeSelectedRule();
    void moveRules(const QList<int> &offsets, int destination);
    void saveEditedRule(const QelLogRule &rule);
    void editRule(const QelLogRule &rule);

    // The rule add proposes: "Rule N" with N the count plus one, its sample the first line of
    // the selected entry, else of the first entry no rule recognised.
    static QelLogRule newRule(const QelLogModel &model);
    // "3 lines match no rule", "Every line matches a rule".
    static QString coverageText(int unruled);
    static QString emptyText();

    QListView *list() const { return m_list; }
    QelLogRuleList *rows() const { return m_rows; }
    QLabel *emptyLabel() const { return m_empty; }
    QLabel *coverageLabel() const { return m_coverage; }
    QAbstractButton *addButton() const { return m_add; }
    QAbstractButton *removeButton() const { return m_remove; }
    QelPushButton *editButton() const { return m_edit; }
    QelPushButton *doneButton() const { return m_doneButton; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void openEditor(const QelLogRule &rule);
    void closeEditor();

    QelLogModel &m_model;
    std::function<void()> m_done;
    std::optional<QUuid> m_selection;
    std::optional<QelLogRule> m_editing;
    QPointer<QelLogRuleEditor> m_editor;
    QelLogRuleList *m_rows;
    QWidget *m_listFrame;
    QListView *m_list;
    QLabel *m_empty;
    QLabel *m_coverage;
    QAbstractButton *m_add;
    QAbstractButton *m_remove;
    QelPushButton *m_edit;
    QelPushButton *m_doneButton;
    bool m_syncingSelection = false;
};

} // namespace DesktopWorkspace
