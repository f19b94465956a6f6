/*
 * Declares a fixed-size icon button that paints itself and gives callers access to its hover
 * background.
 */
#pragma once

#include <QAbstractButton>

#include <functional>

namespace DesktopWorkspace {

class QelHoverBackground;

// A glyph-only action button, 28 × 26, with a hover background.
class QelActionChip : public QAbstractButton
{
    Q_OBJECT

public:
    QelActionChip(const QString &label, std::function<void()> action, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    // Hides the free function of the same name, so the constructor calls that one through its
    // namespace.
    QelHoverBackground *hoverBackground() const { return m_background; }
    QSize sizeHint() const override { return QSize(28, 26); }
    // Keeps a layout from squeezing the chip.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &) const override { return true; }

private:
    QString m_label;
    QelHoverBackground *m_background;
};

} // namespace DesktopWorkspace
