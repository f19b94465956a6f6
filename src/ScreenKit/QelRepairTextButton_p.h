#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QAbstractButton>
#include <QFont>

#include <functional>
#include <optional>

namespace DesktopWorkspace {

// The plain text buttons of the repair banner and review: a title in a font and colour,
// optionally after a library icon, optionally on a 28-point capsule.
class QelRepairTextButton : public QAbstractButton
{
    Q_OBJECT

public:
    QelRepairTextButton(const QString &title, const QFont &font, const DesignSystem::CraftelDynamicColor &color,
                        std::function<void()> action, QWidget *parent = nullptr);

    void setIconName(const QString &icon);
    // Fills a capsule 28 points high behind the title.
    void setCapsule(const DesignSystem::CraftelDynamicColor &fill);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont m_font;
    DesignSystem::CraftelDynamicColor m_color;
    QString m_icon;
    std::optional<DesignSystem::CraftelDynamicColor> m_capsule;
};

} // namespace DesktopWorkspace
