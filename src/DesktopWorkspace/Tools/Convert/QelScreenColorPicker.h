#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QWidget;

namespace HostPlatform {
class ColorSampler;
}

namespace DesktopWorkspace {

// The colour page's screen picker: the desktop portal's picker when the session has one,
// else on X11 a full-screen still of the screen to click in (Esc cancels). Main thread only.
class QelScreenColorPicker : public QObject
{
    Q_OBJECT

public:
    explicit QelScreenColorPicker(QObject *parent = nullptr);

    // False when neither way works here; the page then hides its picker button.
    static bool isAvailable();

    void pick();

Q_SIGNALS:
    // Only for a picked colour; a cancelled pick says nothing.
    void picked(const QColor &color);

private:
    void pickFromStill();

    HostPlatform::ColorSampler *m_sampler;
    QPointer<QWidget> m_overlay;
};

} // namespace DesktopWorkspace
