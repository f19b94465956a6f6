#pragma once

#include "Engines/AI/QelAIInput.h"

#include <QString>

#include <functional>
#include <optional>

namespace DesktopWorkspace {

// The tool-level actions a card needs but cannot perform itself. The workspace shell builds
// one for the current tool page and sets it on the page (QelPaneContextKey); every card on the
// page sees the same one. Each action is called on the main thread only; an unset action
// counts as nothing to give (no input, empty output) or nothing to do.
struct QelPaneContext
{
    std::function<std::optional<QelAIInput>()> source; // the tool's input as AI input
    std::function<QString()> output;                   // the tool's output text
    std::function<void()> clearInput;                  // clears the tool's input
    std::function<void(const QelAIInput &)> askAI;     // opens Ask AI on an input
    // Rises when `source` would give another input; cheaper than `source`, which may scan and
    // redact the whole input. Unset: the cards compare `source` itself.
    std::function<quint64()> sourceRevision;

    std::optional<QelAIInput> sourceValue() const { return source ? source() : std::nullopt; }
    QString outputValue() const { return output ? output() : QString(); }
};

// Environment key: the tool page's pane context; nothing outside the workspace shell.
struct QelPaneContextKey
{
    using Value = std::optional<QelPaneContext>;
    static Value defaultValue() { return std::nullopt; }
};

} // namespace DesktopWorkspace
