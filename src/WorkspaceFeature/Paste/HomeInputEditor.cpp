/*
 * Sets up the numbered text view as a wrapping, monospaced input without line numbers, and adds
 * its own handling of Escape and of focus.
 */
#include "WorkspaceFeature/Paste/HomeInputEditor.h"

#include "DesignSystem/CraftelFont.h"
#include "HostPlatform/Cancellation.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace WorkspaceFeature {

HomeInputEditor::HomeInputEditor(QWidget *parent)
    : NumberedTextView(parent)
{
    HostPlatform::assertMainThread();
    setObjectName(u"home.input"_qs);
    setFont(DesignSystem::CraftelFont::monospaced(13));
    setShowsLineNumbers(false);
    setDocumentMargin(inset);
    setWraps(true);
}

void HomeInputEditor::setWraps(bool wraps)
{
    HostPlatform::assertMainThread();
    setLineWrapMode(wraps ? LineWrapMode::WidgetWidth : LineWrapMode::NoWrap);
    setHorizontalScrollBarPolicy(wraps ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void HomeInputEditor::keyPressEvent(QKeyEvent *event)
{
    HostPlatform::assertMainThread();
    // Escape with a modifier held goes to the base view like any other key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_onExit)
            m_onExit();
        // Accepted even when no exit action is set, so Escape neither reaches the base view nor
        // travels on to the parent widget.
        event->accept();
        return;
    }
    NumberedTextView::keyPressEvent(event);
}

void HomeInputEditor::showEvent(QShowEvent *event)
{
    HostPlatform::assertMainThread();
    NumberedTextView::showEvent(event);
    // The base class handles the event first; focus is asked for only when the window itself is
    // visible.
    if (window()->isVisible())
        setFocus(Qt::OtherFocusReason);
}

} // namespace WorkspaceFeature
