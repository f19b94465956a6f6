/*
 * Stacks a header over a content widget and lays two overlay children on top: a cover for a
 * cleared pane and, with the standard frame, the hairlines. The pane state drives the cover
 * through its change signals, and its wrap setting is flipped by a broadcast notification.
 * Resizes, header or content swaps and pane signals all end in placeOverlays(), which restores
 * geometry and stacking order. A changed AI input lifts the cleared mark, which in turn hides the
 * cover.
 */
#include "ScreenKit/QelPaneCard.h"

#include "ScreenKit/QelBandedPaint.h"
#include "ScreenKit/QelColors.h"
#include "ScreenKit/QelEnvironment.h"
#include "ScreenKit/QelPaneContext.h"
#include "ScreenKit/QelPaneState.h"
#include "HostPlatform/NotificationCenter.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace DesktopWorkspace {

namespace {
// Covers the card's body while its pane is cleared.
class BlankCover final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qel::surface.resolve()); }
};

// The standard frame's trailing and bottom hairlines, drawn over the content.
class Hairlines final : public QWidget
{
public:
    explicit Hairlines(QWidget *parent)
        : QWidget(parent)
    {
        // This widget spans the whole card above the content, so without this it would take the
        // clicks meant for the widgets below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor line = Qel::hairline.resolve();
        // Half a point, but never thinner than a device pixel.
        const qreal thickness = std::max(0.5, 1 / devicePixelRatioF());
        const QRectF trailing(width() - thickness, 0, thickness, height());
        // The band area is widened to whole pixels: at width 200 and thickness 0.5 the line starts
        // at 199.5 and the area covers x 199 to 200.
        qelPaintInBands(painter, trailing.toAlignedRect(), [&] { painter.fillRect(trailing, line); });
        painter.fillRect(QRectF(0, height() - thickness, width(), thickness), line);
    }
};
} // namespace

QelPaneCard::QelPaneCard(QWidget *parent, Frame frame)
    : QWidget(parent)
    , m_frame(frame)
    , m_pane(new QelPaneState(this))
{
    QelEnvironment::set<QelPaneStateKey>(this, m_pane);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_blank = new BlankCover(this);
    m_blank->hide();
    if (m_frame == Frame::standard)
        m_hairlines = new Hairlines(this);

    connect(m_pane, &QelPaneState::clearedChanged, this, &QelPaneCard::placeOverlays);
    connect(m_pane, &QelPaneState::headerHeightChanged, this, &QelPaneCard::placeOverlays);
    HostPlatform::NotificationCenter::shared().addObserver(toggleWrapName(), this, [this](const QVariant &) {
        // Only cards on screen follow the command; a card shown later starts from the setting.
        if (isVisible())
            flipWrap();
    });
    placeOverlays();
}

QString QelPaneCard::toggleWrapName()
{
    static const QString name = QStringLiteral("kitbench.pane.toggleWrap");
    return name;
}

void QelPaneCard::setHeader(QWidget *header)
{
    if (m_header == header)
        return;
    // Deleting the old widget also takes it out of the layout; on the first call the pointer is
    // null and this does nothing.
    delete m_header;
    m_header = header;
    if (header) {
        // Index 0 keeps the header on top even when the content was set first.
        m_layout->insertWidget(0, header);
    }
    placeOverlays();
}

void QelPaneCard::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (content)
        m_layout->addWidget(content, 1);
    // A newly added child stacks above its siblings, so the overlays must be raised again.
    placeOverlays();
}

QRect QelPaneCard::blankArea() const
{
    if (!m_pane->cleared())
        return {};
    const int top = qRound(m_pane->headerHeight());
    // With a height of 300 and a header of 40.4, top is 40 and the cover is 260 high; a header
    // taller than the card gives height 0, not a negative one.
    return QRect(0, top, width(), std::max(0, height() - top));
}

void QelPaneCard::flipWrap()
{
    m_pane->setWraps(!m_pane->wraps());
}

void QelPaneCard::sourceMayHaveChanged()
{
    const std::optional<QelPaneContext> context = QelEnvironment::find<QelPaneContextKey>(this);
    if (context && context->sourceRevision) {
        const quint64 revision = context->sourceRevision();
        // The first revision seen is only recorded. For revisions 7, 7, 8, only the third call
        // drops the cleared mark.
        const bool changed = m_lastRevision && *m_lastRevision != revision;
        m_lastRevision = revision;
        if (changed)
            m_pane->setCleared(false);
        return;
    }
    std::optional<QelAIInput> source = context ? context->sourceValue() : std::nullopt;
    // The outer optional separates "nothing seen yet" from "seen, but there was no input", so
    // going from no input to some counts as a change.
    if (!m_lastSource) {
        m_lastSource = std::move(source);
        return;
    }
    if (*m_lastSource == source)
        return;
    m_lastSource = std::move(source);
    m_pane->setCleared(false);
}

void QelPaneCard::paintEvent(QPaintEvent *)
{
    if (m_frame == Frame::standard)
        QPainter(this).fillRect(rect(), Qel::surface.resolve());
}

void QelPaneCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void QelPaneCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    sourceMayHaveChanged();
}

void QelPaneCard::placeOverlays()
{
    const QRect blank = blankArea();
    m_blank->setVisible(!blank.isNull());
    if (!blank.isNull()) {
        m_blank->setGeometry(blank);
        m_blank->raise();
    }
    // Raised after the cover, so the hairlines stay visible while the pane is blanked.
    if (m_hairlines) {
        m_hairlines->setGeometry(rect());
        m_hairlines->raise();
    }
}

} // namespace DesktopWorkspace
