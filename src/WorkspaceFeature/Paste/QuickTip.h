#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

namespace WorkspaceFeature {

// A small tip under a control while the pointer is over it, in the card's menu look only
// (outside it the control is left alone). It shows and hides at once, draws over the
// neighbouring controls, takes no clicks and is hidden from accessibility. While it shows, the
// control's own tool tip stays closed.
class QuickTip : public QObject
{
    Q_OBJECT

public:
    // Owned by `control`.
    static QuickTip *attach(QWidget *control, const QString &text, bool alwaysVisible = false);

    void setText(const QString &text);
    bool isShown() const;
    // The tip's rectangle in the control's coordinates, while shown.
    QRect tipGeometry() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QuickTip(QWidget *control, const QString &text, bool alwaysVisible);
    void refresh();

    QWidget *m_control;
    QString m_text;
    bool m_alwaysVisible;
    bool m_hovering = false;
    QPointer<QLabel> m_tip;
};

} // namespace WorkspaceFeature
