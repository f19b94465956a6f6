/*
 * Builds a library button with an empty second string and sets its foreground to the label text
 * colour.
 */
#include "DesignSystem/ToolSecondaryAction.h"

#include "DesignSystem/CraftelColor.h"

namespace DesignSystem {

ToolSecondaryAction::ToolSecondaryAction(const QString& title, std::function<void()> action, QWidget* parent)
    : LibraryButton(title, QString(), std::move(action), parent)
{
    setForeground(CraftelColor::labelText);
}

} // namespace DesignSystem
