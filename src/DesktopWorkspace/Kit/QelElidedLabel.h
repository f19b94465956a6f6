#pragma once

#include <QLabel>
#include <QPainter>

namespace DesktopWorkspace {

// A label that draws its text on one line, cut at the tail to the width it is given. It asks
// for its whole text's width and can be narrowed to nothing, so a long text never widens the
// row it sits in.
class QelElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

} // namespace DesktopWorkspace
