#pragma once

#include <QAbstractButton>
#include <QPointer>

#include <functional>

namespace DesktopWorkspace {

class QelHoverBackground;

// An on/off chip: a glyph alone (28 wide) when the label names a library glyph and there is no
// leading widget, otherwise the optional leading widget followed by the label as text. On shows
// as the accent on the accent wash. Clicking reports (`action`, `clicked`); the owner sets `on`.
class QelToggleChip : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(bool on READ isOn WRITE setOn NOTIFY onChanged)

public:
    QelToggleChip(const QString &label, bool isOn, qreal horizontalPadding, std::function<void()> action,
                  QWidget *leading = nullptr, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    bool isOn() const { return m_on; }
    void setOn(bool on);
    bool isGlyphOnly() const;
    qreal horizontalPadding() const { return m_horizontalPadding; }
    QelHoverBackground *hoverBackground() const { return m_background; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void onChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool hitButton(const QPoint &) const override { return true; }
    void nextCheckState() override {} // the owner decides what on means

private:
    void refreshColors();

    QString m_label;
    bool m_on;
    qreal m_horizontalPadding;
    std::function<void()> m_action;
    QPointer<QWidget> m_leading;
    QelHoverBackground *m_background;
};

} // namespace DesktopWorkspace
