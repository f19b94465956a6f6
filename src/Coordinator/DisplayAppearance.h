#pragma once

#include "DesignSystem/CraftelAppearance.h"

#include <QComboBox>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace HostPlatform {
class UserDefaults;
}

namespace WorkspaceFeature {

// The stored look of the small windows (welcome, tray window, Quick Paste): "system",
// "light" or "dark" under "quillbox.display.appearance"; the main window keeps it
// equal to its own theme.
class DisplayAppearance
{
public:
    enum Value : int { system, light, dark };

    static constexpr auto storageKey = "quillbox.display.appearance";

    constexpr DisplayAppearance() noexcept = default;
    constexpr DisplayAppearance(Value value) noexcept : m_value(value) {}
    constexpr operator Value() const noexcept { return m_value; }

    QString rawValue() const;
    // Exact, case-sensitive.
    static std::optional<DisplayAppearance> fromRawValue(QStringView raw);
    static QList<DisplayAppearance> allCases() { return {system, light, dark}; }
    QString title() const;
    // None for system: follow the desktop.
    std::optional<DesignSystem::CraftelAppearanceName> colorScheme() const;

    // The choice stored now; absent or unmatched is system.
    static DisplayAppearance stored(const HostPlatform::UserDefaults &defaults);
    static DisplayAppearance stored();

    // Makes the application's look follow the stored choice, now and whenever it is
    // written, and the desktop's light or dark setting while the choice is system.
    static void follow(HostPlatform::UserDefaults &defaults);

private:
    Value m_value = system;
};

inline size_t qHash(DisplayAppearance appearance, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(appearance), seed);
}

// "Display appearance": one option per case, bound to the stored choice.
class DisplayAppearancePicker : public QComboBox
{
    Q_OBJECT

public:
    explicit DisplayAppearancePicker(HostPlatform::UserDefaults &defaults, QWidget *parent = nullptr);

private:
    HostPlatform::UserDefaults &m_defaults;
};

} // namespace WorkspaceFeature
