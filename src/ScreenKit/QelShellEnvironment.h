#pragma once

#include "Engines/InputRepair/QelInputRepairState.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// Environment keys that the workspace shell (and the desktop shell around it) sets around the
// current tool page; the kit's controls read them. Outside the shell they hold their defaults,
// and the controls that need them show nothing or do nothing.
namespace DesktopWorkspace {

// A two-way binding to a Bool held elsewhere.
struct QelBoolBinding
{
    std::function<bool()> get;
    std::function<void(bool)> set;
};

// The current tool's input-pane open flag; none with no tool open.
struct QelInputOpenKey
{
    using Value = std::optional<QelBoolBinding>;
    static Value defaultValue() { return std::nullopt; }
};

// Pastes the clipboard's text into the current tool; none with no tool open.
struct QelPasteIntoToolKey
{
    using Value = std::function<void()>;
    static Value defaultValue() { return {}; }
};

// Runs the open panel and opens the chosen file in the current tool; none with no tool open.
struct QelOpenFileIntoToolKey
{
    using Value = std::function<void()>;
    static Value defaultValue() { return {}; }
};

// Makes the shell's action bar for a bar that asked for it; none outside the shell.
struct QelShellActionsKey
{
    using Value = std::function<QWidget *(QWidget *parent)>;
    static Value defaultValue() { return {}; }
};

// The window's repair display (its state and the undo, dismiss and approve actions), which the
// input card's banner shows while it is present; none outside the shell.
struct QelInputRepairDisplayKey
{
    using Value = QPointer<QelInputRepairDisplay>;
    static Value defaultValue() { return nullptr; }
};

// The image the current input text was recognised from; a null image when there is none.
struct QelDesktopSourceImageKey
{
    using Value = QImage;
    static Value defaultValue() { return {}; }
};

// Tries to take an image from the clipboard for text recognition; true when it did.
struct QelDesktopPasteImageKey
{
    using Value = std::function<bool()>;
    static Value defaultValue() { return {}; }
};

} // namespace DesktopWorkspace
