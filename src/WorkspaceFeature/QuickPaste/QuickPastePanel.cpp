/*
 * Sets up a frameless, translucent tool window and turns its two ways out, plain Escape and the
 * close shortcut, into calls of callbacks its owner sets. The panel does not hide itself in either
 * case.
 */
#include "WorkspaceFeature/QuickPaste/QuickPastePanel.h"

#include <QKeyEvent>
#include <QShortcut>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

QuickPastePanel::QuickPastePanel(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint)
{
    setObjectName(u"quickPaste.panel"_s);
    setWindowTitle(u"Quick Paste"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    resize(initialSize);
    connect(new QShortcut(QKeySequence::Close, this), &QShortcut::activated, this, [this] {
        if (onClose)
            onClose();
    });
}

void QuickPastePanel::keyPressEvent(QKeyEvent *event)
{
    // With onCancel unset or a modifier held, Escape goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && onCancel) {
        onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace WorkspaceFeature
