/*
 * Lets screen readers and similar tools read and steer a NumberedTextView through Qt's
 * accessibility interfaces. install() registers a factory that wraps each such view when Qt asks
 * for its interface. The wrapper keeps no text or selection of its own: queries read the view at
 * that moment, and changes go through its setSelectedRange(), which clamps offsets to the text.
 */
#include "DesignSystem/NumberedTextAccessible.h"

#include "DesignSystem/NumberedTextView.h"

#include <algorithm>

namespace DesignSystem {

namespace {

QAccessibleInterface* numberedTextFactory(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<NumberedTextView*>(object))
        return new NumberedTextAccessible(view);
    // Null tells Qt that this factory does not know the object, so others can be tried.
    return nullptr;
}

} // namespace

NumberedTextAccessible::NumberedTextAccessible(NumberedTextView* view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

void NumberedTextAccessible::install()
{
    // Each view's constructor calls install(); the static's initializer runs only the first time,
    // so one factory is registered.
    static const bool installed = [] {
        QAccessible::installFactory(numberedTextFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

NumberedTextView* NumberedTextAccessible::view() const
{
    // The cast holds because the constructor accepts nothing but a NumberedTextView.
    return static_cast<NumberedTextView*>(widget());
}

void* NumberedTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast to the text interface matters: with two base classes its part of the object has its
    // own address, and a plain `this` turned into void* would point to the wrong one.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State NumberedTextAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !view()->isReadOnly();
    state.readOnly = view()->isReadOnly();
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString NumberedTextAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return view()->text();
    return QAccessibleWidget::text(kind);
}

void NumberedTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    const NumberedTextView::Range range = view()->selectedRange();
    // The view has a single selection, index 0. A range at 5 of length 3 is reported as 5 to 8;
    // another index or an empty selection gives 0 and 0.
    const bool selected = selectionIndex == 0 && range.length > 0;
    *startOffset = selected ? int(range.start) : 0;
    *endOffset = selected ? int(range.start + range.length) : 0;
}

int NumberedTextAccessible::selectionCount() const
{
    return view()->selectedRange().length > 0 ? 1 : 0;
}

void NumberedTextAccessible::addSelection(int startOffset, int endOffset)
{
    // With room for one selection only, adding replaces the current one.
    setSelection(0, startOffset, endOffset);
}

void NumberedTextAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        view()->setSelectedRange(view()->cursorPosition(), 0);
}

void NumberedTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    // The offsets may come in either order: 9 and 4 select five units from 4, with the cursor at
    // 9.
    const int from = std::min(startOffset, endOffset);
    view()->setSelectedRange(from, std::max(startOffset, endOffset) - from);
}

int NumberedTextAccessible::cursorPosition() const
{
    return int(view()->cursorPosition());
}

void NumberedTextAccessible::setCursorPosition(int position)
{
    view()->setSelectedRange(position, 0);
}

QString NumberedTextAccessible::text(int startOffset, int endOffset) const
{
    const QString& text = view()->text();
    const qsizetype from = std::clamp<qsizetype>(startOffset, 0, text.size());
    // A negative end means the end of the text, and an end before the start gives an empty string:
    // on ten units, 4 and -1 return the last six, 8 and 3 return nothing.
    const qsizetype to = endOffset < 0 ? text.size() : std::clamp<qsizetype>(endOffset, from, text.size());
    return text.mid(from, to - from);
}

int NumberedTextAccessible::characterCount() const
{
    return int(view()->text().size());
}

// From the caret before the character to the caret after it, when both are on one row.
QRect NumberedTextAccessible::characterRect(int offset) const
{
    QRect rect = view()->offsetRect(offset);
    const QRect next = view()->offsetRect(offset + 1);
    // QRect's right edge is inclusive, hence the - 1: carets at 20 and 27 give a width of 7. At
    // the end of a row the caret's own narrow rectangle is kept.
    if (next.top() == rect.top() && next.left() > rect.left())
        rect.setRight(next.left() - 1);
    return QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

// The character under the point: a click lands between characters, this asks for one.
int NumberedTextAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    const qsizetype offset = view()->offsetAt(local);
    const QRect caret = view()->offsetRect(offset);
    // A point on the right half of a character lands on the caret after it, so one is taken off.
    // The check on y leaves the offset alone when that caret is on another row.
    const bool beforeCaret = offset > 0 && caret.top() <= local.y() && local.y() <= caret.bottom()
                             && local.x() < caret.left();
    return int(beforeCaret ? offset - 1 : offset);
}

void NumberedTextAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // Scrolling works through the cursor, so this also changes the user's selection, and it is the
    // end of the range that is brought into view.
    setSelection(0, startIndex, endIndex);
    view()->ensureCursorVisible();
}

QString NumberedTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

} // namespace DesignSystem
