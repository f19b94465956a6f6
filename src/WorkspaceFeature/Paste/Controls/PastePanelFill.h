#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace WorkspaceFeature {

// The rounded background of the card's panels: the surface colour, or nothing while the card
// draws its panels flat. The same in the menu look and outside it.
class PastePanelFill : public QWidget
{
    Q_OBJECT

public:
    explicit PastePanelFill(qreal cornerRadius, QWidget *parent = nullptr);
    qreal cornerRadius() const { return m_cornerRadius; }

    // The fill that `reader` gets where it stands; transparent when panels are flat.
    static QColor fillColor(const QWidget *reader);
    // Draws the fill, for views that draw their panel themselves.
    static void paint(QPainter &painter, const QRectF &rect, qreal cornerRadius, const QWidget *reader);
    // The card's panel look: the fill under `rect` and a 0.5-point panel stroke inside its edge.
    static void paintPanel(QPainter &painter, const QRectF &rect, const QWidget *reader);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_cornerRadius;
};

} // namespace WorkspaceFeature
