#pragma once

#include <QColor>
#include <QScrollBar>

namespace DesignSystem {

// A scroll bar painted flat in the palette's colours: a track in the view's base colour and a
// rounded thumb, all opaque. The standard style fills a bar's track and thumb with gradients;
// the raster engine spreads any blended fill taller than a few dozen rows over the thread pool
// and waits for every piece, so on a busy computer each scroll step of a long view stalled on
// those wake-ups. Opaque flat fills are written straight into the backing store instead.
//
// Geometry and mouse handling stay the style's (arrow buttons included), so clicks land where
// the thumb is drawn.
class FlatScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit FlatScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The colours the bar is painted in now, resolved for the appearance in effect.
    struct Colors {
        QColor track;
        QColor thumb;       // resting
        QColor activeThumb; // hovered or dragged
        QColor arrow;
    };
    Colors colors() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void followBase();
};

} // namespace DesignSystem
