#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace DesktopWorkspace {

class QelInputIssue;

// The strip under the page: the input issue's newest status ("No input" while there is none)
// in its tone, then its short facts.
class QelShellStatusBar : public QWidget
{
    Q_OBJECT

public:
    explicit QelShellStatusBar(QelInputIssue &issue, QWidget *parent = nullptr);

    QString statusText() const;
    QString factsText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<QelInputIssue> m_issue;
    QLabel *m_status;
    QLabel *m_facts;
};

} // namespace DesktopWorkspace
