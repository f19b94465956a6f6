#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QProgressBar;
class QStackedWidget;

namespace DesignSystem {
class ToolBadge;
class ToolPageLayout;
class ToolPrimaryAction;
class ToolSecondaryAction;
class ToolSegmented;
class ToolStatus;
}

namespace DiffFeature {

class DiffChangesView;
class DiffInputPane;
class DiffSplitView;
class DiffToolState;
class DiffUnifiedView;

// The diff screen: the A and B editors, "Compare", and the result in the chosen display mode
// with its counts; "Edit" brings the editors back. The host owns the state and both texts,
// bound through the left and right properties. A result that no longer matches the texts is
// dropped as soon as either text changes.
class DiffToolView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString left READ left WRITE setLeft NOTIFY leftChanged)
    Q_PROPERTY(QString right READ right WRITE setRight NOTIFY rightChanged)

public:
    DiffToolView(DiffToolState &state, const QString &left = {}, const QString &right = {}, QWidget *parent = nullptr);

    QString left() const { return m_left; }
    void setLeft(const QString &left);
    QString right() const { return m_right; }
    void setRight(const QString &right);

    // "Compare": compares the current texts.
    void compare();
    // "Edit": drops the result, keeping the texts.
    void edit();

    bool hasResult() const;
    QString addedBadgeText() const;   // empty without a result
    QString removedBadgeText() const; // empty without a result
    QString primaryTitle() const;
    // The content shown: the input row or one of the result views.
    QWidget *currentContent() const;

    DesignSystem::ToolPageLayout *page() const { return m_page; }
    DesignSystem::ToolBadge *addedBadge() const { return m_added; }
    DesignSystem::ToolBadge *removedBadge() const { return m_removed; }
    DesignSystem::ToolSegmented *displayPicker() const { return m_display; }
    QCheckBox *wrapToggle() const { return m_wrap; }
    DesignSystem::ToolSecondaryAction *editAction() const { return m_edit; }
    QProgressBar *progress() const { return m_progress; }
    DesignSystem::ToolPrimaryAction *compareAction() const { return m_compare; }
    DesignSystem::ToolStatus *errorStatus() const { return m_error; }
    DesignSystem::ToolStatus *largeInputStatus() const { return m_largeInput; }
    DiffInputPane *leftPane() const { return m_leftPane; }
    DiffInputPane *rightPane() const { return m_rightPane; }
    QWidget *inputRow() const { return m_inputRow; }
    DiffChangesView *changesView() const { return m_changes; }
    DiffSplitView *splitView() const { return m_split; }
    DiffUnifiedView *unifiedView() const { return m_unified; }

Q_SIGNALS:
    void leftChanged(const QString &left);
    void rightChanged(const QString &right);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildActions();
    QWidget *buildContent();
    // Resets the state when its sources are no longer the texts.
    void dropStaleResult();
    void refreshResult();
    void refreshMode();
    void refreshComparing();
    void refreshError();
    void refreshWrap();
    void applyEditorWrap();

    DiffToolState &m_state;
    QString m_left;
    QString m_right;

    DesignSystem::ToolPageLayout *m_page = nullptr;
    DesignSystem::ToolBadge *m_added = nullptr;
    DesignSystem::ToolBadge *m_removed = nullptr;
    DesignSystem::ToolSegmented *m_display = nullptr;
    QCheckBox *m_wrap = nullptr;
    DesignSystem::ToolSecondaryAction *m_edit = nullptr;
    QProgressBar *m_progress = nullptr;
    DesignSystem::ToolPrimaryAction *m_compare = nullptr;
    DesignSystem::ToolStatus *m_error = nullptr;
    DesignSystem::ToolStatus *m_largeInput = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_inputRow = nullptr;
    DiffInputPane *m_leftPane = nullptr;
    DiffInputPane *m_rightPane = nullptr;
    DiffChangesView *m_changes = nullptr;
    DiffSplitView *m_split = nullptr;
    DiffUnifiedView *m_unified = nullptr;
};

} // namespace DiffFeature
