#include "WorkspaceFeature/Paste/QuickTip.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelPasteEnvironment.h"

#include <QEvent>
#include <QLabel>

using DesignSystem::CraftelColor;

namespace WorkspaceFeature {

namespace {

// The tip on show. A control whose menu takes the pointer never hears it leave, so its tip
// would stay up beside the next control's: only one shows at a time.
QPointer<QuickTip> &shownTip()
{
    static QPointer<QuickTip> shown;
    return shown;
}

} // namespace

QuickTip *QuickTip::attach(QWidget *control, const QString &text, bool alwaysVisible)
{
    return new QuickTip(control, text, alwaysVisible);
}

QuickTip::QuickTip(QWidget *control, const QString &text, bool alwaysVisible)
    : QObject(control), m_control(control), m_text(text), m_alwaysVisible(alwaysVisible)
{
    control->installEventFilter(this);
    control->setAttribute(Qt::WA_Hover);
    refresh();
}

void QuickTip::setText(const QString &text)
{
    m_text = text;
    if (m_tip)
        m_tip->setText(text);
    refresh();
}

bool QuickTip::isShown() const
{
    return m_tip && m_tip->isVisible();
}

QRect QuickTip::tipGeometry() const
{
    if (!isShown())
        return {};
    return QRect(m_control->mapFrom(m_tip->parentWidget(), m_tip->pos()), m_tip->size());
}

bool QuickTip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
            m_hovering = true;
            refresh();
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
        case QEvent::Hide:
        // A press answers the control; a menu it opens is not to be covered by its tip.
        case QEvent::MouseButtonPress:
            m_hovering = false;
            refresh();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            refresh();
            break;
        case QEvent::ToolTip:
            // The control's own help would open a second tip over this one: one tip a control.
            if (isShown())
                return true;
            break;
        default:
            if (event->type() == DesktopWorkspace::QelPasteEnvironment::changedEventType())
                refresh();
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void QuickTip::refresh()
{
    const bool menuStyle = DesktopWorkspace::QelEnvironment::find<DesktopWorkspace::PasteMenuStyleKey>(m_control);
    QWidget *host = m_control->window();
    const bool shows = menuStyle && (m_hovering || m_alwaysVisible) && m_control->isVisible() && host != m_control;
    if (!shows) {
        if (m_tip)
            m_tip->hide();
        return;
    }
    if (m_hovering) {
        if (QuickTip *other = shownTip(); other && other != this && !other->m_alwaysVisible) {
            other->m_hovering = false;
            other->refresh();
        }
        shownTip() = this;
    }
    if (!m_tip || m_tip->parentWidget() != host) {
        delete m_tip;
        m_tip = new QLabel(m_text, host);
        m_tip->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_tip->setFont(DesignSystem::CraftelFont::system(11, QFont::Medium));
        m_tip->setAlignment(Qt::AlignCenter);
        m_tip->setFixedHeight(20);
        m_tip->setAccessibleName(QString());
    }
    m_tip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 5px; padding: 0 7px; }")
                             .arg(QColor(CraftelColor::surface).name(QColor::HexArgb),
                                  CraftelColor::primaryText.withOpacity(0.88).name(QColor::HexArgb)));
    m_tip->adjustSize();
    m_tip->setFixedHeight(20);
    // Centred under the control, 4 points below its bottom edge, whatever its own width.
    const QPoint below = m_control->mapTo(host, QPoint(m_control->width() / 2, m_control->height() + 4));
    m_tip->move(below.x() - m_tip->width() / 2, below.y());
    m_tip->show();
    m_tip->raise();
}

} // namespace WorkspaceFeature
