#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QFont>
#include <QWidget>

namespace DesktopWorkspace {

// One line of plain text in a palette colour, cut at the tail with an ellipsis when it is
// wider than the widget. Its natural width is the whole text; it may shrink to nothing.
class QelLineText : public QWidget
{
    Q_OBJECT

public:
    QelLineText(const QString &text, const QFont &font, const DesignSystem::CraftelDynamicColor &color,
                QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColor(const DesignSystem::CraftelDynamicColor &color);
    void setLineFont(const QFont &font);
    void setAlignment(Qt::Alignment alignment);
    // What is painted at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // A text cut short offers its whole self as its tooltip.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    DesignSystem::CraftelDynamicColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeading | Qt::AlignVCenter;
};

} // namespace DesktopWorkspace
