/*
 * Draws the framed fields and the coloured token text of the token pages, and supplies their
 * clock, a layout swap and an editor factory. A frame paints halo and fill beneath its content and
 * leaves the stroke to a child overlay kept on top. The token view holds either a token or an
 * error and builds its HTML again when they or the palette change. The timeline stores one instant
 * per tick, so readers between two ticks work with the same time.
 */
#include "DesktopWorkspace/Tools/Security/QelJWTPageKit.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelLargeTextPreview.h"
#include "ScreenKit/QelTextArea.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelDynamicColor;

namespace {

constexpr CraftelDynamicColor fieldFill = DesignSystem::craftelDynamic(0xFFFFFF, 0x1C1C1E);

QPainterPath rounded(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

// Parts count from 0, and the default case covers part 2 as well as numbers outside the three
// parts.
CraftelDynamicColor qelJWTPartColor(int part)
{
    switch (part) {
    case 0:
        return DesignSystem::craftelDynamic(0xC4366B, 0xC4366B);
    case 1:
        return DesignSystem::craftelDynamic(0x7A3FC2, 0x7A3FC2);
    default:
        return DesignSystem::craftelDynamic(0x0A7AFF, 0x0A7AFF);
    }
}

// Child widgets paint after their parent, and a raised one after its siblings, which is what puts
// the stroke over the content. Colour, width and radius are read from the frame at paint time, so
// setStroke only has to ask for an update.
class QelFieldFrame::Overlay : public QWidget
{
public:
    explicit Overlay(QelFieldFrame *frame)
        : QWidget(frame)
        , m_frame(frame)
    {
        // The overlay covers the whole frame and would otherwise take the clicks meant for the
        // content.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_frame->m_stroke)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal w = m_frame->m_strokeWidth;
        painter.setPen(QPen(m_frame->m_stroke->resolve(), w));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the path moves in by half the width to stay inside the
        // widget: with width 1 in a 100 px wide frame it runs from 0.5 to 99.5.
        painter.drawPath(rounded(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), m_frame->m_radius));
    }

private:
    QelFieldFrame *m_frame;
};

QelFieldFrame::QelFieldFrame(QWidget *content, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_radius(radius)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // The overlay stays out of the layout, so it gets its size from resizeEvent.
    m_overlay = new Overlay(this);
    m_overlay->raise();
}

void QelFieldFrame::setStroke(std::optional<CraftelDynamicColor> color, qreal width)
{
    m_stroke = color;
    m_strokeWidth = width;
    m_overlay->update();
}

void QelFieldFrame::setHalo(std::optional<CraftelDynamicColor> color)
{
    m_halo = color;
    update();
}

void QelFieldFrame::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

void QelFieldFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1 px inset leaves room for the halo: its 2 px pen, centred on this path, ends exactly at
    // the widget's edge. The fill is painted afterwards and covers the inner half of the halo.
    const QPainterPath shape = rounded(QRectF(rect()).adjusted(1, 1, -1, -1), m_radius);
    if (m_halo) {
        QColor halo = m_halo->resolve();
        painter.setPen(QPen(halo, 2));
        painter.drawPath(shape);
    }
    if (m_filled)
        painter.fillPath(shape, fieldFill.resolve());
}

void QelFieldFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
    m_overlay->raise();
}

QelTokenText::QelTokenText(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // A token has no spaces to break at.
    setWordWrapMode(QTextOption::WrapAnywhere);
    setFont(DesignSystem::CraftelFont::monospaced(12.5));
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void QelTokenText::setToken(const QString &token, qreal opacity, bool unsignedPreview)
{
    m_token = token;
    m_error.clear();
    m_opacity = opacity;
    m_unsigned = unsignedPreview;
    render();
}

void QelTokenText::setError(const QString &error)
{
    m_token.clear();
    m_error = error;
    render();
}

void QelTokenText::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    // The HTML carries colours already resolved to fixed values, so they follow a new palette only
    // through another render.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        render();
}

void QelTokenText::render()
{
    const auto css = [this](const CraftelDynamicColor &color) {
        QColor c = color.resolve();
        // The opacity multiplies the colour's own alpha: an opaque colour at 0.5 ends up half
        // transparent.
        c.setAlphaF(c.alphaF() * m_opacity);
        return c.name(QColor::HexArgb);
    };
    const auto span = [&](const QString &text, const CraftelDynamicColor &color) {
        return u"<span style=\"color:%1\">%2</span>"_s.arg(css(color), text.toHtmlEscaped());
    };
    QString html;
    if (!m_error.isEmpty()) {
        html = span(m_error, CraftelColor::dangerText);
    } else {
        // A token of megabytes is not laid out whole, which would hold the main thread for
        // seconds: its beginning is shown with a note, and copying still gives all of it.
        const bool cut = QelLargeTextPreview::isLarge(m_token);
        // Empty pieces are kept, so "a.b." splits into "a", "b" and "" and its last dot is still
        // drawn. Pieces from the fourth on belong to no token part and take the plain text colour.
        const QStringList pieces = (cut ? m_token.left(QelLargeTextPreview::length) : m_token).split(u'.');
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                html += span(u"."_s, CraftelColor::mutedText);
            html += span(pieces[i], i < 3 ? qelJWTPartColor(int(i)) : CraftelColor::primaryText);
        }
        // A cut token gets the note and no placeholder signature, since the end that signature
        // would follow is not on show.
        if (cut)
            html += u"<br>"_s + span(QelLargeTextPreview::note(m_token), CraftelColor::mutedText);
        else if (m_unsigned)
            html += span(u"."_s, CraftelColor::mutedText) + span(u"signature"_s, CraftelColor::faintText);
    }
    setHtml(u"<div style=\"line-height:150%\">"_s + html + u"</div>"_s);
}

// m_now is initialised by calling m_clock, so the class must declare the clock first: members are
// initialised in declaration order.
QelPageTimeline::QelPageTimeline(QObject *parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_now(m_clock())
{
    m_timer.setInterval(30'000);
    connect(&m_timer, &QTimer::timeout, this, &QelPageTimeline::tick);
    m_timer.start();
}

void QelPageTimeline::setClock(Clock clock)
{
    m_clock = std::move(clock);
    tick();
}

void QelPageTimeline::tick()
{
    // The new time is stored before the signal goes out, so that slots calling now() already get
    // it.
    m_now = m_clock();
    Q_EMIT ticked();
}

void qelReplaceInLayout(QBoxLayout *layout, QPointer<QWidget> &current, QWidget *replacement)
{
    // Without a current widget in this layout the replacement goes before the last item: with
    // three items at index 2, ahead of a closing stretch, for instance. In an empty layout the
    // index is -1, which Qt takes as the end.
    const int at = current ? layout->indexOf(current) : -1;
    layout->insertWidget(at < 0 ? layout->count() - 1 : at, replacement);
    if (current) {
        layout->removeWidget(current);
        // Deletion waits for the event loop, and a widget taken out of its layout stays visible
        // until then unless it is hidden.
        current->hide();
        current->deleteLater();
    }
    current = replacement;
}

QelTextArea *qelJWTEditor(const QString &placeholder, qreal fontSize, qreal lineHeight, qreal horizontalInset,
                          qreal verticalInset, const QString &identifier)
{
    QelTextArea::Options options;
    options.placeholder = placeholder;
    options.fontSize = fontSize;
    options.lineHeight = lineHeight;
    options.horizontalInset = horizontalInset;
    options.verticalInset = verticalInset;
    options.showsLineNumbers = false;
    options.accessibilityIdentifier = identifier;
    return new QelTextArea(options);
}

} // namespace DesktopWorkspace
