/*
 * Turns a multi-line text view into a field one row high that hands its keys and pastes to
 * callbacks. Typed edits flow out through modelEdited to onEdit, while the card's own text comes
 * in through syncText; m_shown follows both, so that an edit can report the text it replaced. Look
 * and expansion both pass through restyle, which sets font, row height and ink together. Each
 * callback in Actions may be absent and is checked before use.
 */
#include "WorkspaceFeature/Paste/PasteBarField.h"
#include "WorkspaceFeature/Paste/PasteToneColor.h"

#include "DesignSystem/CraftelAppearance.h"
#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

PasteBarField::PasteBarField(QWidget *parent) : NumberedTextView(parent)
{
    setShowsLineNumbers(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    setDocumentMargin(0);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(fieldHeight);
    setAcceptDrops(false);
    fillBaseWith(this, DesignSystem::CraftelColor::surface);
    connect(this, &NumberedTextView::modelTextChanged, this, [this] {
        if (m_expanded)
            fitHeight();
    });
    // By the time this runs text() is already the new text, so the old one comes from m_shown:
    // typing c after "ab" stores "abc" and reports "ab".
    connect(this, &NumberedTextView::modelEdited, this, [this] {
        const QString previous = std::exchange(m_shown, text());
        if (m_actions.onEdit)
            m_actions.onEdit(previous);
    });
    connect(&DesignSystem::CraftelAppearance::instance(), &DesignSystem::CraftelAppearance::changed, this,
            [this] { restyle(); });
    restyle();
}

void PasteBarField::syncText(const QString &value)
{
    // A missing syncsText counts as permission; only a callback that returns false keeps the
    // field's text.
    if (m_actions.syncsText && !m_actions.syncsText())
        return;
    if (text() == value)
        return;
    // m_shown moves along with the text, so the next edit reports this value as the one before it.
    m_shown = value;
    setText(value); // the caret goes to 0 and the view to the start
    horizontalScrollBar()->setValue(0);
    restyle();
}

// The constructor's restyle has already set m_lightText to false, so a first call with (true,
// false) matches the defaults and returns at once.
void PasteBarField::setLook(bool monospaced, bool lightText)
{
    if (m_monospaced == monospaced && m_lightText == lightText)
        return;
    m_monospaced = monospaced;
    m_lightText = lightText;
    restyle();
}

void PasteBarField::restyle()
{
    ++m_restyles;
    const QFont font = m_monospaced ? DesignSystem::CraftelFont::monospaced(16) : DesignSystem::CraftelFont::system(24);
    // The font is set only when it differs, which spares a long text a needless new layout.
    if (this->font() != font)
        setFont(font);
    // One row of the field's height with the text centred in it; rows of the font's own
    // spacing while it shows many lines.
    setMinimumRowHeight(m_expanded ? 0 : fieldHeight);
    QPalette shown = palette();
    const QColor ink = m_lightText.value_or(false) ? QColor(Qt::white) : QColor(DesignSystem::CraftelColor::primaryText);
    shown.setColor(QPalette::Text, ink);
    shown.setColor(QPalette::WindowText, ink);
    setPalette(shown);
    if (!m_lightText)
        m_lightText = false;
}

// restyle comes before fitHeight because the height is counted in rows, and the row height depends
// on the minimum that restyle sets for the new state.
void PasteBarField::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    setVerticalScrollBarPolicy(expanded ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(expanded ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    restyle();
    fitHeight();
    if (!expanded) {
        // Back at one row, a view left scrolled would show some middle part of the text, so it
        // returns to the start.
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    }
}

void PasteBarField::fitHeight()
{
    if (!m_expanded) {
        setFixedHeight(fieldHeight);
        return;
    }
    // An empty text still counts as one row and 30 lines count as 14. Room for the horizontal
    // scroll bar is added whether or not it shows, and the result never falls below fieldHeight.
    const int rows = std::clamp(lineCount(), 1, expandedRows);
    const int scrollBar = horizontalScrollBar()->sizeHint().height();
    setFixedHeight(std::max(fieldHeight, int(std::ceil(rows * rowHeight())) + scrollBar));
}

// Any revision other than the last one counts, not just a higher one. The same revision is acted
// on only when the window has no focus widget.
void PasteBarField::setFocusRevision(int revision)
{
    QWidget *focused = window() ? window()->focusWidget() : nullptr;
    if (m_focusRevision == revision && focused)
        return;
    m_focusRevision = revision;
    requestFocus();
}

void PasteBarField::requestFocus()
{
    // Deferred to the event loop, so that showing and layout under way finish first; with this as
    // the context, the call is dropped if the field is destroyed before then.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            setFocus(Qt::OtherFocusReason);
    });
}

void PasteBarField::showEvent(QShowEvent *event)
{
    NumberedTextView::showEvent(event);
    requestFocus();
}

void PasteBarField::keyPressEvent(QKeyEvent *event)
{
    // Enter on the number pad carries KeypadModifier; with it masked out, that key submits like
    // Return.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Plain Return is consumed even without onSubmit, so it never breaks the line; with a
        // modifier such as Shift it goes on to the base class.
        if (modifiers == Qt::NoModifier) {
            if (m_actions.onSubmit)
                m_actions.onSubmit();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (m_actions.onEscape) {
            m_actions.onEscape();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (modifiers == Qt::NoModifier && m_actions.onMove && m_actions.onMove(event->key() == Qt::Key_Up ? -1 : 1))
            return;
        break;
    case Qt::Key_V:
        // Consumed here in any case, so the base class never pastes for this key.
        if (modifiers == Qt::ControlModifier) {
            if (m_actions.onPaste)
                m_actions.onPaste();
            return;
        }
        break;
    default:
        break;
    }
    // Other paste keys reach paste(), which hands them to the card as well.
    NumberedTextView::keyPressEvent(event);
}

void PasteBarField::mousePressEvent(QMouseEvent *event)
{
    // The middle button's selection paste never inserts text here.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    NumberedTextView::mousePressEvent(event);
}

void PasteBarField::dragEnterEvent(QDragEnterEvent *event)
{
    // Ignoring the event lets Qt offer the drag to a parent widget that accepts drops.
    event->ignore();
}

void PasteBarField::dragMoveEvent(QDragMoveEvent *event)
{
    event->ignore();
}

void PasteBarField::dropEvent(QDropEvent *event)
{
    event->ignore();
}

// The offered data is not looked at: the card decides by canPaste. The text edit asks this to
// learn whether its Paste command can be used.
bool PasteBarField::canInsertFromMimeData(const QMimeData *) const
{
    return m_actions.canPaste && m_actions.canPaste();
}

// Reached only through the Paste command (the menu's or a paste key): the card reads the
// clipboard itself.
void PasteBarField::insertFromMimeData(const QMimeData *)
{
    if (m_actions.onPaste)
        m_actions.onPaste();
}

} // namespace WorkspaceFeature
