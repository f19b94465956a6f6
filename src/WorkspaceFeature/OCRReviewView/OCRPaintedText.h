#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QWidget>

#include <optional>

namespace WorkspaceFeature {

// One line of text of the review panel, drawn in a palette colour resolved when painted, so
// it follows the appearance; optionally cut to the width it gets, or underlined with dots.
class OCRPaintedText : public QWidget
{
    Q_OBJECT

public:
    OCRPaintedText(const QString &text, const QFont &font, DesignSystem::CraftelDynamicColor color,
                   QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    void setElided(bool elided);
    void setDottedUnderline(std::optional<DesignSystem::CraftelDynamicColor> color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    DesignSystem::CraftelDynamicColor m_color;
    std::optional<DesignSystem::CraftelDynamicColor> m_underline;
    bool m_elided = false;
};

} // namespace WorkspaceFeature
