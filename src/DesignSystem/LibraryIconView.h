#pragma once

#include "DesignSystem/LibraryIcon.h"

#include <QWidget>

#include <optional>

namespace DesignSystem {

// Shows one library icon in a size × size square, centred. Fill parts take the foreground colour
// when one is set, otherwise the palette's foreground; the icon is hidden from accessibility, as
// the control around it carries the label.
class LibraryIconView : public QWidget {
    Q_OBJECT

public:
    explicit LibraryIconView(const LibraryIcon& icon = {}, QWidget* parent = nullptr);

    const LibraryIcon& icon() const { return m_icon; }
    void setIcon(const LibraryIcon& icon);

    void setForeground(std::optional<CraftelDynamicColor> color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LibraryIcon m_icon;
    std::optional<CraftelDynamicColor> m_foreground;
};

} // namespace DesignSystem
