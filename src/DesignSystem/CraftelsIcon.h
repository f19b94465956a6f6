#pragma once

#include <QWidget>

class QPainter;

namespace DesignSystem {

// The application's own icon at a given edge length.
struct CraftelsIcon {
    qreal size = 64;

    // Draws the application icon image stretched to the size × size square centred in `rect`;
    // without an application icon, the icon artwork.
    void paint(QPainter& painter, const QRectF& rect) const;

    friend bool operator==(const CraftelsIcon&, const CraftelsIcon&) = default;
};

// Shows a CraftelsIcon; its accessibility label is "Quillbox".
class CraftelsIconView : public QWidget {
    Q_OBJECT

public:
    explicit CraftelsIconView(const CraftelsIcon& icon, QWidget* parent = nullptr);

    const CraftelsIcon& icon() const { return m_icon; }
    void setIcon(const CraftelsIcon& icon);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CraftelsIcon m_icon;
};

} // namespace DesignSystem
