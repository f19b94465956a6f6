#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace DesktopWorkspace {

class QelInputIssue;

// The round accent button that runs the screen's fix-input action ("tool.fixInput"): "Fix with
// AI" while the local model can run, else "Fix syntax" (the rules alone). On screen it has the
// repair model warm a session up, so the first fix does not wait for one.
class QelFixWithAIButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit QelFixWithAIButton(std::function<void()> action, QWidget *parent = nullptr);

    // Whether the local model can run now; the title follows it.
    static bool modelCanRun();
    static QString title();
    // What warms the repair model up; the shell installs it (the model lives above the kit).
    static void setPrepareModel(std::function<void()> prepare);

    void setAction(std::function<void()> action) { m_action = std::move(action); }
    QSize sizeHint() const override { return QSize(28, 28); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool hitButton(const QPoint &point) const override;

private:
    // The title follows the model; shown, the model is warmed up for the first fix.
    void refreshTitle();

    std::function<void()> m_action;
};

// What an input card header shows of the card's input issue: the error text in red and the
// fix button while the issue holds a fixable error, the button only while the screen offers a
// fix-input action; nothing otherwise. The issue and the action come from the environment
// (QelInputIssueKey, QelFixInputKey).
class QelInputIssueBadge : public QWidget
{
    Q_OBJECT

public:
    explicit QelInputIssueBadge(QWidget *parent = nullptr);

    QelFixWithAIButton *fixButton() const { return m_fix; }
    QLabel *textLabel() const { return m_text; }

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_text;
    QelFixWithAIButton *m_fix;
    QPointer<QelInputIssue> m_issue;
};

} // namespace DesktopWorkspace
