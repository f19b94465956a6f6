/*
 * Shows a hidden private key as a few fixed text lines inside a focusable frame and turns a paste
 * into a replacement of the whole key. A bare Escape and the paste shortcut are handled here;
 * other keys go on to the base frame. The pasted text is handed to the callback given at
 * construction, and the widget keeps no copy of it.
 */
#include "DesktopWorkspace/Tools/Security/QelJWTMaskedKey.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "ScreenKit/QelClipboard.h"
#include "DesktopWorkspace/Tools/Security/QelSecurityKit.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;
using DesignSystem::CraftelFont;

namespace {

const DesignSystem::CraftelDynamicColor border = DesignSystem::craftelOverlay(0.22f, 0.24f);

QWidget *linesOf(const QStringList &lines)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    for (const QString &line : lines)
        column->addWidget(new QelKitText(line, CraftelFont::monospaced(11.5), CraftelColor::tertiaryText));
    return box;
}

} // namespace

QelJWTMaskedKey::QelJWTMaskedKey(const QStringList &lines, std::function<void(const QString &)> replace,
                                 QWidget *parent)
    : QelFieldFrame(linesOf(lines), 7, parent)
    , m_replace(std::move(replace))
{
    // A plain QWidget takes no keyboard focus by default, and without focus no paste would reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setStroke(border, 0.5);
    setAccessibleName(QStringLiteral("Private key, hidden"));
}

void QelJWTMaskedKey::keyPressEvent(QKeyEvent *event)
{
    // Escape in a key box keeps the page, as it does in every text field of a tool.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    // The paste counts as handled even when the clipboard has no text or an empty one: the key
    // then stays as it is, and the shortcut does not travel on to a parent widget.
    if (event->matches(QKeySequence::Paste)) {
        const std::optional<QString> text = qelClipboard(this).readString();
        if (text && !text->isEmpty() && m_replace)
            m_replace(*text);
        event->accept();
        return;
    }
    QelFieldFrame::keyPressEvent(event);
}

void QelJWTMaskedKey::focusInEvent(QFocusEvent *event)
{
    QelFieldFrame::focusInEvent(event);
    setStroke(CraftelColor::accent, 1);
}

void QelJWTMaskedKey::focusOutEvent(QFocusEvent *event)
{
    QelFieldFrame::focusOutEvent(event);
    setStroke(border, 0.5);
}

} // namespace DesktopWorkspace
