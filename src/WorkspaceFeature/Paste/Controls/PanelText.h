#pragma once

#include "DesignSystem/CraftelDynamicColor.h"
#include "DesignSystem/PaintedText.h"

#include <optional>

namespace WorkspaceFeature {

// A text of the card's panels, drawn in a palette colour resolved when painted, so it follows
// the appearance: one line, optionally cut to the width it gets or underlined with dots, or
// wrapped to its width.
class PanelText : public DesignSystem::PaintedText
{
    Q_OBJECT

public:
    PanelText(const QString &text, const QFont &font, DesignSystem::CraftelDynamicColor color,
              QWidget *parent = nullptr);

    void setElided(bool elided);
    void setWraps(bool wraps);
    void setDottedUnderline(std::optional<DesignSystem::CraftelDynamicColor> color);
    void setColor(DesignSystem::CraftelDynamicColor color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wraps; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    DesignSystem::CraftelDynamicColor m_color;
    std::optional<DesignSystem::CraftelDynamicColor> m_underline;
    bool m_elided = false;
    bool m_wraps = false;
};

} // namespace WorkspaceFeature
