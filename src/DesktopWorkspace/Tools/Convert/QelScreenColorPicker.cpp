/*
 * Picks one colour from the screen and reports it through picked(). pick() asks the platform's
 * sampler first and otherwise lays a still of the primary screen over that screen, where a click
 * or Esc ends the pick. Both ways share one convention: an invalid QColor stands for no colour,
 * and it is dropped before the signal.
 */
#include "DesktopWorkspace/Tools/Convert/QelScreenColorPicker.h"

#include "HostPlatform/Desktop/ColorSampler.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace DesktopWorkspace {

namespace {

// The still of the screen, shown full screen at its own size; a click reads the pixel under it.
class StillOverlay final : public QWidget
{
public:
    StillOverlay(const QPixmap &still, std::function<void(const QColor &)> done)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
        , m_still(still)
        , m_image(still.toImage())
        , m_done(std::move(done))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setCursor(Qt::CrossCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(rect(), m_still);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Maps widget coordinates to pixels of the still, which may be denser: a 3840-pixel-wide
        // still on a 1920-wide overlay gives a ratio of 2, so a click at x 100.5 reads column 201.
        // The max() keeps a zero-sized widget from dividing by zero.
        const QPointF ratio(m_image.width() / qreal(std::max(1, width())), m_image.height() / qreal(std::max(1, height())));
        const QPoint at(int(event->position().x() * ratio.x()), int(event->position().y() * ratio.y()));
        finish(m_image.valid(at) ? m_image.pixelColor(at) : QColor());
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            finish(QColor());
    }

private:
    void finish(const QColor &color)
    {
        // The callback is moved to a local because close() also schedules the deletion of this
        // widget; the call then depends on no member.
        auto done = std::move(m_done);
        close();
        if (done)
            done(color);
    }

    QPixmap m_still;
    QImage m_image;
    std::function<void(const QColor &)> m_done;
};

bool canTakeStill()
{
    return QGuiApplication::platformName() == u"xcb" && QGuiApplication::primaryScreen();
}

} // namespace

QelScreenColorPicker::QelScreenColorPicker(QObject *parent)
    : QObject(parent)
    , m_sampler(new HostPlatform::ColorSampler(this))
{
    connect(m_sampler, &HostPlatform::ColorSampler::finished, this, [this](const QColor &color) {
        if (color.isValid())
            Q_EMIT picked(color);
    });
}

bool QelScreenColorPicker::isAvailable()
{
    return HostPlatform::ColorSampler::isAvailable() || canTakeStill();
}

void QelScreenColorPicker::pick()
{
    if (HostPlatform::ColorSampler::isAvailable())
        m_sampler->pick();
    else if (canTakeStill())
        pickFromStill();
}

void QelScreenColorPicker::pickFromStill()
{
    // The QPointer clears itself when the closed overlay is deleted, so a second pick is ignored
    // just while one is open.
    if (m_overlay)
        return;
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPixmap still = screen->grabWindow(0);
    if (still.isNull())
        return;
    // The overlay has no parent and can outlive the picker; the guarded pointer then turns its
    // late click into nothing.
    QPointer<QelScreenColorPicker> self(this);
    auto *overlay = new StillOverlay(still, [self](const QColor &color) {
        if (self && color.isValid())
            Q_EMIT self->picked(color);
    });
    overlay->setGeometry(screen->geometry());
    overlay->show();
    overlay->activateWindow();
    // Esc reaches keyPressEvent() through the keyboard focus.
    overlay->setFocus();
    m_overlay = overlay;
}

} // namespace DesktopWorkspace
