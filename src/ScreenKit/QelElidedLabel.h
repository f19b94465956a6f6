#pragma once

#include <QLabel>
#include <QPainter>

namespace DesktopWorkspace {

// A label that draws its text on one line (line breaks as spaces), cut at the tail to the width it is given. It asks
// for its whole text's width and can be narrowed to nothing, so a long text never widens the
// row it sits in.
class QelElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }
    // One line's height, whatever line breaks the text holds.
    QSize sizeHint() const override
    {
        const QString line = oneLine(text());
        if (line == text())
            return QLabel::sizeHint();
        const QMargins margins = contentsMargins();
        return QSize(fontMetrics().horizontalAdvance(line) + margins.left() + margins.right(),
                     fontMetrics().height() + margins.top() + margins.bottom());
    }

    // The text with its line breaks as spaces: a message quoting the input may hold some.
    static QString oneLine(QString text)
    {
        for (QChar &c : text) {
            if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                c = u' ';
        }
        return text;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(oneLine(text()), Qt::ElideRight, width()));
    }
};

} // namespace DesktopWorkspace
