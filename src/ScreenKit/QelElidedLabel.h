#pragma once

#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>

namespace DesktopWorkspace {

// A label that draws its text on one line (line breaks as spaces), cut at the tail to the width
// it is given, the whole text then shown on hover. It asks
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

    // Whether the text is cut at the width the label has.
    bool isElided() const
    {
        const QString line = oneLine(text());
        return fontMetrics().horizontalAdvance(line) > width();
    }

protected:
    // A cut text is a hover away, unless the label was given help of its own.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
            auto *help = static_cast<QHelpEvent *>(event);
            if (isElided())
                QToolTip::showText(help->globalPos(), text(), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QLabel::event(event);
    }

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
