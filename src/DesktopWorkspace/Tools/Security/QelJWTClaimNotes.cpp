/*
 * Paints short notes at the right edge of a text view's lines, on an overlay kept at the size of
 * its frame. Each paint works the positions out afresh from the view's layout, all or none: one
 * note without room empties the whole list. When that answer changes, the paint reports it through
 * a queued call.
 */
#include "DesktopWorkspace/Tools/Security/QelJWTClaimNotes.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelTextArea.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace DesktopWorkspace {

namespace {
constexpr qreal trailingPadding = 12;
constexpr qreal gapAfterText = 8;

QFont noteFont()
{
    return DesignSystem::CraftelFont::system(11.5);
}
} // namespace

QelJWTClaimNotes::QelJWTClaimNotes(QelNSTextView *view, QWidget *frame)
    : QWidget(frame)
    , m_view(view)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(frame->rect());
    frame->installEventFilter(this);
}

void QelJWTClaimNotes::setNotes(const QMap<int, QString> &notes)
{
    m_notes = notes;
    raise();
    update();
}

QList<QelJWTClaimNotes::Placement> QelJWTClaimNotes::placements() const
{
    if (!m_view || m_notes.isEmpty())
        return {};
    const QList<qsizetype> &starts = m_view->lineStarts();
    const qsizetype length = m_view->text().size();
    const QPointF origin = m_view->viewport()->mapTo(parentWidget(), QPoint()) - pos();
    const QFontMetricsF metrics(noteFont());
    QList<Placement> placed;
    for (auto it = m_notes.cbegin(); it != m_notes.cend(); ++it) {
        const int line = it.key();
        // rectForLine counts lines from one, the notes from zero. A band above one and a half rows
        // means a wrapped line: with rows of 20, two rows make 40 against a limit of 30.
        const std::optional<QRectF> band = m_view->rectForLine(line + 1);
        if (line < 0 || line >= starts.size() || !band || band->height() > m_view->rowHeight() * 1.5)
            return {};
        const qsizetype end = line + 1 < starts.size() ? starts[line + 1] - 1 : length;
        const qreal textEnd = origin.x() + m_view->offsetRect(end).right();
        // At a width of 400, a note 60 wide starts at 400 - 12 - 60 = 328, so the text may reach
        // 320.
        const qreal noteLeft = width() - trailingPadding - metrics.horizontalAdvance(it.value());
        if (textEnd + gapAfterText > noteLeft)
            return {};
        placed.append({QRectF(noteLeft, origin.y() + band->top(), width() - trailingPadding - noteLeft, band->height()),
                       it.value()});
    }
    return placed;
}

bool QelJWTClaimNotes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void QelJWTClaimNotes::paintEvent(QPaintEvent *)
{
    const QList<Placement> placed = placements();
    // An empty list means failure only when there are notes to place.
    const bool fit = m_notes.isEmpty() || !placed.isEmpty();
    if (fit != m_reportedFit) {
        m_reportedFit = fit;
        // The page changes its layout in answer; not while this paints.
        QMetaObject::invokeMethod(this, [this, fit] {
            if (onFitChanged)
                onFitChanged(fit);
        }, Qt::QueuedConnection);
    }
    QPainter painter(this);
    painter.setFont(noteFont());
    painter.setPen(DesignSystem::CraftelColor::mutedText.resolve());
    for (const Placement &placement : placed)
        painter.drawText(placement.rect, Qt::AlignRight | Qt::AlignVCenter, placement.text);
}

} // namespace DesktopWorkspace
