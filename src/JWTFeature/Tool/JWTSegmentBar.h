#pragma once

#include <QColor>
#include <QWidget>

#include <array>

namespace JWTFeature {

// Three bars of equal width in the header, payload and signature colours, shown while the
// token has three segments, whether or not they decode.
class JWTSegmentBar : public QWidget
{
    Q_OBJECT

public:
    explicit JWTSegmentBar(QWidget *parent = nullptr);

    // The same in light and dark.
    static const std::array<QColor, 3> &colors();

    QSize sizeHint() const override { return {200, barHeight + padding}; }

    static constexpr int barHeight = 8;
    static constexpr int padding = 20; // left, right and below
    static constexpr int spacing = 6;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace JWTFeature
