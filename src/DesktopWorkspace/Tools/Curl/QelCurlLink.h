#pragma once

#include <QAbstractButton>

namespace DesktopWorkspace {

// A plain text button of the curl tabs: its title in the accent colour, nothing around it.
class QelCurlLink : public QAbstractButton
{
    Q_OBJECT

public:
    QelCurlLink(const QString &title, qreal pointSize, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &) const override { return true; }
};

} // namespace DesktopWorkspace
