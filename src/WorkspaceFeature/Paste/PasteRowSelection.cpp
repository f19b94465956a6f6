/*
 * Keeps one run of rows selected and drives it from mouse and key events seen across the
 * application. The selection holds first, last and anchor positions, reads rows through a source
 * function, and sends every change through store(), which signals only when something differs. The
 * event filter remembers the row a press landed on, extends from it while the pointer moves, and
 * ends the drag at the release. Select-all and copy keys act while the last press was on a row.
 */
#include "WorkspaceFeature/Paste/PasteRowSelection.h"

#include "WorkspaceFeature/Paste/PasteRowCopyButton.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

// The first source answers an empty row, so row() can be called before a list is set.
PasteRowSelection::PasteRowSelection(QObject *parent)
    : QObject(parent)
    , m_source([](qsizetype) { return PasteSelectionRow{}; })
{
}

void PasteRowSelection::setRows(const QList<PasteSelectionRow> &rows)
{
    if (m_rows && *m_rows == rows)
        return;
    m_rows = rows;
    // Forgetting the identity makes a later setRowSource() count as a new list, even with the
    // identity used before.
    m_identity.reset();
    m_count = rows.size();
    // This source reads m_rows, so the two must be replaced together, as setRowSource() does.
    m_source = [this](qsizetype position) { return m_rows->at(position); };
    clear();
}

void PasteRowSelection::setRowSource(qsizetype count, RowSource source, quint64 identity)
{
    // With equal identity and count the source passed in is dropped and the one already held stays
    // in use.
    if (m_identity == identity && m_count == count)
        return;
    m_rows.reset();
    m_identity = identity;
    m_count = count;
    m_source = std::move(source);
    clear();
}

// Asks the source for row after row until the id matches, which is slow on a long list; callers
// that know positions should use selectPositions(). Gives -1 for an unknown id.
qsizetype PasteRowSelection::positionOf(const QString &id) const
{
    for (qsizetype i = 0; i < m_count; ++i)
        if (m_source(i).id == id)
            return i;
    return -1;
}

void PasteRowSelection::selectRows(const QString &from, const QString &to)
{
    const qsizetype a = positionOf(from);
    const qsizetype b = positionOf(to);
    if (a >= 0 && b >= 0)
        selectPositions(a, b);
}

void PasteRowSelection::selectPositions(qsizetype anchor, qsizetype to)
{
    if (anchor < 0 || to < 0 || anchor >= m_count || to >= m_count)
        return;
    // The anchor may be either end. From 5 to 2 stores first 2, last 5, anchor 5, so a later Shift
    // press on 7 selects 5 to 7.
    store(std::min(anchor, to), std::max(anchor, to), anchor);
}

void PasteRowSelection::selectAll()
{
    if (m_count == 0)
        store(-1, -1, -1);
    else
        store(0, m_count - 1, 0);
}

void PasteRowSelection::clear()
{
    store(-1, -1, -1);
}

void PasteRowSelection::store(qsizetype first, qsizetype last, qsizetype anchor)
{
    // The anchor is compared too: the same range with another anchor is a change, since the next
    // extension starts elsewhere.
    if (first == m_first && last == m_last && anchor == m_anchor)
        return;
    m_first = first;
    m_last = last;
    m_anchor = anchor;
    Q_EMIT changed();
}

QSet<QString> PasteRowSelection::selectedIDs() const
{
    QSet<QString> ids;
    // The test of m_first matters when nothing is selected: both ends are -1, so the range test
    // alone would pass and ask the source for row -1.
    for (qsizetype i = m_first; m_first >= 0 && i <= m_last; ++i)
        ids.insert(m_source(i).id);
    return ids;
}

std::optional<QString> PasteRowSelection::anchor() const
{
    if (m_anchor < 0)
        return std::nullopt;
    return m_source(m_anchor).id;
}

std::optional<qsizetype> PasteRowSelection::anchorPosition() const
{
    if (m_anchor < 0)
        return std::nullopt;
    return m_anchor;
}

QString PasteRowSelection::selectedText() const
{
    QStringList lines;
    for (qsizetype i = m_first; m_first >= 0 && i <= m_last; ++i)
        lines.append(m_source(i).text);
    return lines.join(u'\n');
}

// ---- Events --------------------------------------------------------------------------

namespace {

bool isEditableText(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *edit = qobject_cast<const QTextEdit *>(widget))
        return !edit->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    return false;
}

// Clicks into the card's selectable result text select text, never rows.
bool isInSelectableText(const QWidget *widget)
{
    for (const QWidget *at = widget; at; at = at->parentWidget())
        if (at->inherits("WorkspaceFeature::SelectableResultTextView"))
            return true;
    return false;
}

} // namespace

PasteSelectionEvents::PasteSelectionEvents(PasteRowSelection &selection, QWidget *view, RowAt rowAt)
    : QObject(view)
    , m_selection(selection)
    , m_view(view)
    , m_rowAt(std::move(rowAt))
{
    // Watching the application rather than the view lets a press on another control in the window
    // clear this selection.
    qApp->installEventFilter(this);
}

PasteSelectionEvents::~PasteSelectionEvents()
{
    qApp->removeEventFilter(this);
}

std::optional<qsizetype> PasteSelectionEvents::rowUnder(QPoint global) const
{
    if (!m_view || !m_view->isVisible())
        return std::nullopt;
    const QPoint local = m_view->mapFromGlobal(global);
    if (!m_view->rect().contains(local))
        return std::nullopt;
    return m_rowAt(local);
}

bool PasteSelectionEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_view || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    // Events in other windows leave the selection as it is.
    if (target->window() != m_view->window())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const std::pair<quint64, QPoint> press{mouse->timestamp(), mouse->globalPosition().toPoint()};
        // A parent's copy would also be judged by another target: a press inside result text, once
        // it reached a widget above that text, would count as a press on a row.
        if (m_lastPress == press)
            return false;
        m_lastPress = press;
        return mousePress(target, press.second, mouse->modifiers());
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_start.reset();
        const bool dragged = m_dragging;
        m_dragging = false;
        return dragged; // the release that ends a drag selection does not reach the rows
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        return mouseMove(mouse->globalPosition().toPoint());
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        return keyPress(static_cast<QKeyEvent *>(event), event->type() == QEvent::ShortcutOverride);
    default:
        return false;
    }
}

bool PasteSelectionEvents::mousePress(QWidget *target, QPoint global, Qt::KeyboardModifiers modifiers)
{
    m_start = rowUnder(global);
    m_active = m_start.has_value();
    if (isInSelectableText(target)) {
        m_active = false;
        m_start.reset();
    }
    m_dragging = false;
    // Extends from the anchor: anchor 3 and a press on 6 select 3 to 6. With no anchor the pressed
    // row serves as both ends. The press is consumed, so the row's own controls do not react to
    // it.
    if (m_start && (modifiers & Qt::ShiftModifier)) {
        m_selection.selectPositions(m_selection.anchorPosition().value_or(*m_start), *m_start);
        return true;
    }
    // A plain press only clears. It is passed on so buttons work, and rows get selected once the
    // pointer drags to another row.
    m_selection.clear();
    return false;
}

bool PasteSelectionEvents::mouseMove(QPoint global)
{
    if (!m_start)
        return false;
    const std::optional<qsizetype> row = rowUnder(global);
    if (!row)
        return false;
    // Small movements within the first row are not a drag. After the pointer has reached another
    // row, coming back shrinks the selection to the first row alone.
    if (*row == *m_start && !m_dragging)
        return false;
    m_dragging = true;
    m_selection.selectPositions(*m_start, *row);
    // Drops any text selection in the focused read-only text, so text and rows are not highlighted
    // together.
    if (auto *focused = qobject_cast<QTextEdit *>(QApplication::focusWidget()); focused && focused->isReadOnly()) {
        QTextCursor cursor = focused->textCursor();
        cursor.clearSelection();
        focused->setTextCursor(cursor);
    }
    // Dragging past the edge scrolls the list along.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(m_view.data())) {
        const QPoint local = area->viewport()->mapFromGlobal(global);
        QScrollBar *bar = area->verticalScrollBar();
        if (local.y() < 0)
            bar->setValue(bar->value() + local.y());
        else if (local.y() > area->viewport()->height())
            bar->setValue(bar->value() + local.y() - area->viewport()->height());
    }
    return true;
}

bool PasteSelectionEvents::keyPress(QKeyEvent *event, bool overrideOnly)
{
    if (!m_active)
        return false;
    // The keypad flag is ignored, but any other extra modifier, such as Shift, leaves the key
    // alone.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (held != Qt::ControlModifier)
        return false;
    // An editable field with focus keeps its own select-all and copy.
    if (isEditableText(QApplication::focusWidget()))
        return false;
    const bool all = event->key() == Qt::Key_A;
    // With no rows selected the copy key passes through to whoever else handles it.
    const bool copy = event->key() == Qt::Key_C && m_selection.hasSelection();
    if (!all && !copy)
        return false;
    // Qt sends the override before the key press. Only the second does the work, so the action
    // runs once.
    if (overrideOnly) {
        event->accept(); // the key press comes to us rather than to a shortcut
        return true;
    }
    if (all)
        m_selection.selectAll();
    else
        PasteRowCopyButton::copyText(m_selection.selectedText());
    return true;
}

} // namespace WorkspaceFeature
