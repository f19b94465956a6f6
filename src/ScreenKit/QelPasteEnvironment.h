#pragma once

#include "ScreenKit/QelEnvironment.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QWidget>

#include <functional>

namespace WorkspaceFeature {
class PasteRowSelection;
}

namespace DesktopWorkspace {

// The values the paste card hands down to the views inside it. The card writes the three
// card-wide ones at its root; a row writes the hover state and the selection of its list for
// the controls inside it. Outside any writer each reads its default.

// Word wrap of result text.
struct PasteWrapsKey
{
    using Value = bool;
    static Value defaultValue() { return true; }
};
// The compact look of the card inside the Quick Paste panel.
struct PasteMenuStyleKey
{
    using Value = bool;
    static Value defaultValue() { return false; }
};
// Panels drawn without their card background.
struct PasteFlatCardsKey
{
    using Value = bool;
    static Value defaultValue() { return false; }
};
// The pointer is over the row holding the reader (its copy button shows only then).
struct PasteRowHoveredKey
{
    using Value = bool;
    static Value defaultValue() { return false; }
};
// The selection of the innermost result list around the reader; it is shared by every row of
// the list, and its changes are observed on the object.
struct PasteRowSelectionKey
{
    using Value = WorkspaceFeature::PasteRowSelection *;
    static Value defaultValue() { return nullptr; }
};
// The card's Escape handling, for views that have none of their own.
struct PasteEscapeKey
{
    using Value = std::function<void()>;
    static Value defaultValue() { return {}; }
};
// The card is shown inside the Quick Paste panel.
struct IsQuickSightKey
{
    using Value = bool;
    static Value defaultValue() { return false; }
};
// The Quick Paste panel's return of its moved panel to its place.
struct QuickPasteMoveResetKey
{
    using Value = std::function<void()>;
    static Value defaultValue() { return {}; }
};

// The Quick Paste panel's hand-off of its content to the main window: it hides the panel,
// then hands over the text, the report label, the identifier of the Home target the text
// detection named (empty when the user chose the kind) and the image the text was read from.
struct QuickPasteOpenAppKey
{
    using Value = std::function<void(const QString &source, const QString &format, const QString &target,
                                     const QImage &image)>;
    static Value defaultValue() { return {}; }
};

// The Quick Paste panel's way to Settings → General → Local model in the main window's
// process: it hides the panel, then has the settings shown there.
struct QuickPasteLocalModelSettingsKey
{
    using Value = std::function<void()>;
    static Value defaultValue() { return {}; }
};

namespace QelPasteEnvironment {

// Sent to a writer and everything below it after a paste value changed, so that readers that
// lay themselves out by a value (not only paint by it) read it again.
inline QEvent::Type changedEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Writes a truth value for `widget` and the views below it; when that changes what they read,
// they are told and repainted.
template<typename Key>
void write(QWidget *widget, bool value)
{
    const bool before = QelEnvironment::find<Key>(widget);
    QelEnvironment::set<Key>(widget, value);
    if (before == value)
        return;
    QEvent changed(changedEventType());
    QCoreApplication::sendEvent(widget, &changed);
    widget->update();
    for (QWidget *below : widget->findChildren<QWidget *>()) {
        QEvent event(changedEventType());
        QCoreApplication::sendEvent(below, &event);
        below->update();
    }
}

} // namespace QelPasteEnvironment

} // namespace DesktopWorkspace
