#pragma once

#include <QWidget>

#include <functional>

class QPainter;

namespace WorkspaceFeature {

// Makes a widget a hover region: the copy buttons inside it show while the pointer is over
// it. With nested regions a button follows the innermost one around it.
class PasteCopyHover : public QObject
{
    Q_OBJECT

public:
    static void install(QWidget *region);
    // Whether the innermost region around `widget` is hovered; false outside every region.
    static bool isHovered(const QWidget *widget);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PasteCopyHover(QWidget *region);
    void setHovering(bool hovering);

    QWidget *m_region;
    bool m_hovering = false;
};

// The copy button of a row: invisible, and taking no click, until its hover region is
// hovered. The text is asked for at the press, so it is always the current one.
class PasteRowCopyButton : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 22;

    PasteRowCopyButton(const QString &help, std::function<QString()> value, QWidget *parent = nullptr);

    bool isHovering() const { return PasteCopyHover::isHovered(this); }
    // Puts the value on the clipboard as plain text, replacing whatever was there.
    void copyValue() const;
    static void copyText(const QString &text);

    // The glyph as painted views draw it for their hovered row.
    static void paint(QPainter &painter, const QRect &rect);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<QString()> m_value;
};

} // namespace WorkspaceFeature
