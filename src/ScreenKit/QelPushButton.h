#pragma once

#include <QAbstractButton>

#include <functional>

namespace DesktopWorkspace {

// The workspace's push button, 24 high: white on the accent when primary (which wins over
// destructive), red text when destructive, else primary text on the pane colour with a hairline.
class QelPushButton : public QAbstractButton
{
    Q_OBJECT

public:
    QelPushButton(const QString &title, bool isPrimary, bool isDestructive, std::function<void()> action,
                  QWidget *parent = nullptr);

    QString title() const { return text(); }
    bool isPrimary() const { return m_primary; }
    bool isDestructive() const { return m_destructive; }
    QColor titleColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &) const override { return true; }

private:
    bool m_primary;
    bool m_destructive;
};

} // namespace DesktopWorkspace
