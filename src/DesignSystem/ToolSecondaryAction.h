#pragma once

#include "DesignSystem/LibraryButton.h"

namespace DesignSystem {

// A quiet action: a library button whose title names its icon, tooltip and accessibility label,
// in the label text colour. Its accessibility identifier is its objectName, set by the caller.
class ToolSecondaryAction : public LibraryButton {
    Q_OBJECT

public:
    explicit ToolSecondaryAction(const QString& title, std::function<void()> action = {}, QWidget* parent = nullptr);
};

} // namespace DesignSystem
