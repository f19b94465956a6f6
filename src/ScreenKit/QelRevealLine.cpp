/*
 * Finds a text view by object name in the open windows, walks its text break by break to the
 * wanted line and puts an empty selection there.
 */
#include "ScreenKit/QelRevealLine.h"

#include "DesignSystem/NumberedTextView.h"
#include "HostPlatform/Text.h"

#include <QApplication>
#include <QWidget>

namespace DesktopWorkspace {

namespace {

// Searches depth first, testing the widget before its children; the first match wins if a name
// occurs twice.
DesignSystem::NumberedTextView *findTextView(QWidget *widget, const QString &identifier)
{
    if (auto *view = qobject_cast<DesignSystem::NumberedTextView *>(widget); view && view->objectName() == identifier)
        return view;
    for (QObject *child : widget->children()) {
        if (auto *childWidget = qobject_cast<QWidget *>(child))
            if (auto *found = findTextView(childWidget, identifier))
                return found;
    }
    return nullptr;
}

// The offset just past the line break of the line that holds `offset`; CR LF is one break.
qsizetype nextLineStart(QStringView text, qsizetype offset)
{
    while (offset < text.size() && !HostPlatform::Text::isLineBreak(text[offset].unicode()))
        ++offset;
    if (offset == text.size())
        return offset;
    // In "a\r\nb" the walk from 0 stops at 1 and returns 3, past both characters.
    if (text[offset] == u'\r' && offset + 1 < text.size() && text[offset + 1] == u'\n')
        return offset + 2;
    return offset + 1;
}

// The start of the line that holds `offset`.
qsizetype lineStart(QStringView text, qsizetype offset)
{
    while (offset > 0 && !HostPlatform::Text::isLineBreak(text[offset - 1].unicode()))
        --offset;
    return offset;
}

} // namespace

void revealLine(int line, const QString &identifier)
{
    DesignSystem::NumberedTextView *view = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && (view = findTextView(window, identifier)))
            break;
    }
    if (!view)
        return;
    const QString text = view->text();
    qsizetype offset = 0;
    for (int i = 1; i < line && offset < text.size(); ++i)
        offset = nextLineStart(text, offset);
    offset = lineStart(text, std::min(offset, text.size()));
    view->setFocus(Qt::OtherFocusReason);
    view->setSelectedRange(offset, 0);
    view->ensureCursorVisible();
}

} // namespace DesktopWorkspace
