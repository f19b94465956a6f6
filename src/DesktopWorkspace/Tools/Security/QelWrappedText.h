#pragma once

#include "DesignSystem/CraftelDynamicColor.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace DesktopWorkspace {

// Read-only monospaced text wrapped at the widget's width and as tall as it needs, for the
// long results of the encoding pages. With one advance per character, wrapping is counted
// rather than laid out, and only the lines in view are drawn, so a long value costs little
// to show or resize.
class QelWrappedText : public QWidget
{
    Q_OBJECT

public:
    QelWrappedText(const QString &text, qreal fontSize, const DesignSystem::CraftelDynamicColor &color,
                   QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    // Characters per row at a width.
    int columns(int width) const;
    // Rows the text takes at a width.
    qsizetype rowCount(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    DesignSystem::CraftelDynamicColor m_color;
    QList<qsizetype> m_lineStarts; // UTF-16 offset of each line, then the end
    qreal m_advance;
    int m_lineHeight;
};

} // namespace DesktopWorkspace
