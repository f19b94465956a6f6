/*
 * Turns a new revision into one signpost at the next layout request, resize or paint of an empty
 * widget. setRevision stores the revision with its signpost ID and posts a layout request; event()
 * lets QWidget handle it first, then calls layoutPass, which emits when m_revision differs from
 * m_recorded. Revisions that replace one another before a pass yield one event, for the last.
 */
#include "ScreenKit/QelLayoutProbe.h"

#include "ScreenKit/QelLatestWork.h"

#include <QCoreApplication>
#include <QEvent>

namespace DesktopWorkspace {

QelLayoutProbe::QelLayoutProbe(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void QelLayoutProbe::setRevision(quint64 revision, QelSignpostID signpostID)
{
    if (revision == m_revision)
        return;
    m_revision = revision;
    m_signpostID = signpostID;
    // The next layout pass of the event loop, not this call, records the revision.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    update();
}

void QelLayoutProbe::follow(const QelLatestWorkBase *work)
{
    if (!work)
        return;
    connect(work, &QelLatestWorkBase::completedRevisionChanged, this,
            [this, work] { setRevision(work->completedRevision(), work->signpostID()); });
    // The signal reports later changes, so a revision completed before this call is taken over
    // here.
    setRevision(work->completedRevision(), work->signpostID());
}

bool QelLayoutProbe::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::Resize:
    case QEvent::Paint:
        layoutPass();
        break;
    default:
        break;
    }
    return handled;
}

void QelLayoutProbe::layoutPass()
{
    if (m_revision == m_recorded)
        return;
    // Marked as recorded even while the signposter is disabled, so enabling it later does not emit
    // for a layout already past.
    m_recorded = m_revision;
    QelPipelineSignposter &signposter = QelPipelineSignposter::shared();
    if (signposter.isEnabled())
        signposter.emitEvent("First layout", m_signpostID, QStringLiteral("revision: %1").arg(m_revision));
}

} // namespace DesktopWorkspace
