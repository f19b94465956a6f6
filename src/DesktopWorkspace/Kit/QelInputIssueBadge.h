#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace DesktopWorkspace {

class QelInputIssue;

// The plain glyph button that runs the screen's fix-input action ("tool.fixInput"). Without an
// on-device model on this platform it offers the rule-based repair: "Fix syntax".
class QelFixWithAIButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit QelFixWithAIButton(std::function<void()> action, QWidget *parent = nullptr);

    static QString title();
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    QSize sizeHint() const override { return QSize(28, 26); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &) const override { return true; }

private:
    std::function<void()> m_action;
};

// What an input card header shows of the card's input issue: the fix button while the issue
// holds a fixable error and the screen offers a fix-input action; nothing otherwise. The issue
// and the action come from the environment (QelInputIssueKey, QelFixInputKey).
class QelInputIssueBadge : public QWidget
{
    Q_OBJECT

public:
    explicit QelInputIssueBadge(QWidget *parent = nullptr);

    QelFixWithAIButton *fixButton() const { return m_fix; }

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QelFixWithAIButton *m_fix;
    QPointer<QelInputIssue> m_issue;
};

} // namespace DesktopWorkspace
