/*
 * Lays out the paste card at the top centre of the panel and floats the drag handle over it,
 * outside the layout. A resize gives the card a new height limit and centres the handle again.
 * Moves and resizes of the card come back through the event filter, which then cuts the window's
 * mask anew or clears it.
 */
#include "WorkspaceFeature/QuickPaste/QuickPasteContent.h"

#include "WorkspaceFeature/QuickPaste/QuickPasteDragHandle.h"
#include "ScreenKit/QelPasteEnvironment.h"
#include "WorkspaceFeature/InspectionViews/InspectionSectionViews.h"
#include "WorkspaceFeature/Paste/PasteCard.h"

#include "ScreenKit/QelEnvironment.h"
#include "HostPlatform/Desktop/WindowStacking.h"
#include "HostPlatform/PlatformWords.h"

#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {
// With a padding of 40 the handle's top is at 10; being 24 high it ends at 34, 6 above the card.
constexpr int handleOffset = 30; // the handle's top above the card's top
constexpr qreal cardCornerRadius = 16;
}

QuickPasteContent::QuickPasteContent(PasteSession &session, AppContracts::ClipboardService &clipboard,
                                     std::function<void()> onDismiss, std::function<void()> onResetPosition,
                                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"quickPaste.content"_s);
    DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::IsQuickSightKey>(this, true);
    // This has to come before the handle takes the same function by move below.
    DesktopWorkspace::QelEnvironment::set<DesktopWorkspace::QuickPasteMoveResetKey>(this, onResetPosition);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    m_handle = new QuickPasteDragHandle(this);
    m_handle->setOnReset(std::move(onResetPosition));

    PasteCard::Options options;
    options.placeholder = u"Paste anything: text, JSON, logs, curl, a screenshot…  "_s
                        + HostPlatform::PlatformWords::keyCaps(u"⌘V");
    // Only a starting value from the height before layout; resizeEvent sets it again. A height of
    // 700 gives 500, and anything below 400 gives 200.
    options.maxResultHeight = maxResultHeight(height());
    options.showsScene = true;
    options.embedded = false;
    options.onDismiss = std::move(onDismiss);
    options.sectionViews = inspectionSectionViews();
    m_card = new PasteCard(session, clipboard, options, this);
    m_card->setFixedWidth(cardWidth);
    layout->addWidget(m_card, 0, Qt::AlignTop | Qt::AlignHCenter);
    layout->addStretch(1); // below the card the clear panel shows what lies behind it
    m_card->installEventFilter(this);
    // The card was created after the handle and would otherwise be stacked over it.
    m_handle->raise();
}

void QuickPasteContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_card->setMaxResultHeight(maxResultHeight(event->size().height()));
    placeHandle();
}

bool QuickPasteContent::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_card && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        updateMask();
    return QWidget::eventFilter(watched, event);
}

void QuickPasteContent::updateMask()
{
    // Without a compositor the clear panel would cover what lies behind it in black, so
    // only the card and the handle are shown.
    if (HostPlatform::WindowStacking::composites()) {
        window()->clearMask();
        return;
    }
    // A mask is in window coordinates, but both geometries are relative to this widget, so each is
    // shifted by the widget's place in the window.
    const QPoint offset = mapTo(window(), QPoint());
    const auto rounded = [offset](const QRect &area, qreal radius) {
        QPainterPath path;
        path.addRoundedRect(QRectF(area.translated(offset)), radius, radius);
        return QRegion(path.toFillPolygon().toPolygon());
    };
    window()->setMask(rounded(m_card->geometry(), cardCornerRadius)
                      + rounded(m_handle->geometry(), m_handle->height() / 2.0));
}

void QuickPasteContent::placeHandle()
{
    m_handle->move((width() - m_handle->width()) / 2, padding - handleOffset);
}

} // namespace WorkspaceFeature
