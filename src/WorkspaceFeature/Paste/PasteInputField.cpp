/*
 * Keeps text set by the program apart from the user's edits, and offers certain keys to the card's
 * handlers before the editor sees them.
 */
#include "WorkspaceFeature/Paste/PasteInputField.h"

#include "DesignSystem/CraftelFont.h"

#include <QKeyEvent>

namespace WorkspaceFeature {

PasteInputField::PasteInputField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setFont(DesignSystem::CraftelFont::monospaced(15));
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            Q_EMIT edited(toPlainText());
    });
}

void PasteInputField::showText(const QString &text)
{
    // Setting equal text again would move the cursor and drop the undo history.
    if (toPlainText() == text)
        return;
    // textChanged fires inside setPlainText, so the flag must be raised before that call and
    // lowered after it.
    m_showing = true;
    setPlainText(text);
    moveCursor(QTextCursor::End);
    m_showing = false;
}

void PasteInputField::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        // The key is consumed even without a handler, so the editor never inserts the clipboard by
        // it.
        if (m_keys.paste)
            m_keys.paste();
        return;
    }
    // Shift+Return is not plain and reaches the editor as a line break; the keypad's Enter still
    // counts as plain.
    const bool plain = !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain && m_keys.commit) {
        m_keys.commit();
        return;
    }
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && plain && m_keys.move
        && m_keys.move(event->key() == Qt::Key_Up ? -1 : 1))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace WorkspaceFeature
