#pragma once

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelPopupChip.h"

#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

namespace DesktopWorkspace {

struct QelAPIMethodColors
{
    DesignSystem::CraftelDynamicColor background;
    DesignSystem::CraftelDynamicColor text;
};

QelAPIMethodColors methodBadgeColors(const QString &method);
QelBadge::Kind statusBadgeKind(const QString &code);

// The method of an endpoint on its tint, 54 by 18 points; the list rows paint it directly.
class QelAPIMethodBadge : public QWidget
{
    Q_OBJECT

public:
    explicit QelAPIMethodBadge(const QString &method, QWidget *parent = nullptr);
    static void paint(QPainter &painter, const QRectF &area, const QString &method);
    QString method() const { return m_method; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_method;
};

// "All Endpoints": leaves the endpoint detail.
class QelAPIBackButton : public QWidget
{
    Q_OBJECT

public:
    explicit QelAPIBackButton(std::function<void()> action, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_action;
};

} // namespace DesktopWorkspace
