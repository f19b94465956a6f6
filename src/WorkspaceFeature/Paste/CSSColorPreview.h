#pragma once

#include "WorkspaceFeature/Paste/CSSColorPicker.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPainter;
class QSlider;

namespace WorkspaceFeature {

// The colour panel of a CSS colour report: a saturation and brightness square beside a
// swatch, hue and opacity sliders, and the colour as hex (editable), rgb and hsl, each with
// a copy button. Every colour the user makes goes to `onChange`.
class CSSColorPreview : public QWidget
{
    Q_OBJECT

public:
    using OnChange = std::function<void(const CSSColorValue &)>;

    CSSColorPreview(const CSSColorValue &initial, OnChange onChange, QWidget *parent = nullptr);

    const CSSColorPicker &picker() const { return m_picker; }

    // A checkerboard of 10-point squares, white where row and column add up to an odd number.
    static void drawCheckerboard(QPainter &painter, const QSizeF &size);

    class Square;
    class Swatch;

private:
    void applyHex();
    void pick(const std::function<void(CSSColorPicker &)> &change);
    void refresh();

    CSSColorPicker m_picker;
    OnChange m_onChange;
    Square *m_square = nullptr;
    Swatch *m_swatch = nullptr;
    QSlider *m_hue = nullptr;
    QSlider *m_opacity = nullptr;
    QLabel *m_opacityText = nullptr;
    QLineEdit *m_hex = nullptr;
    QLabel *m_rgb = nullptr;
    QLabel *m_hsl = nullptr;
    QLabel *m_message = nullptr;
};

} // namespace WorkspaceFeature
