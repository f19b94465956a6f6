#pragma once

#include <QObject>

#include <array>
#include <optional>
#include <QStringView>

class QPalette;

namespace DesignSystem {

// The light or dark look that every palette colour resolves against.
enum class CraftelAppearanceName { light, dark };

// The application's own appearance setting, which wins over the system's.
enum class CraftelAppearanceChoice { system, light, dark };

QStringView rawValue(CraftelAppearanceChoice choice);
std::optional<CraftelAppearanceChoice> craftelAppearanceChoiceFromRawValue(QStringView raw);
inline constexpr std::array<CraftelAppearanceChoice, 3> allCraftelAppearanceChoices{
    CraftelAppearanceChoice::system, CraftelAppearanceChoice::light, CraftelAppearanceChoice::dark};

// The appearance in effect for the whole application: the system's light or dark setting,
// unless the application's choice overrides it. Colours of the palette resolve against it
// whenever they are drawn, and a change repaints every open widget, so views need no code of
// their own to follow the appearance.
//
// The instance lives on the main thread; effective() may be read from any thread.
class CraftelAppearance : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)

public:
    // Created on first use; needs a QGuiApplication. The application creates it at start-up,
    // which also gives the standard widgets the palette's colours.
    static CraftelAppearance& instance();

    // The appearance colours resolve against now. Light until the instance exists.
    static CraftelAppearanceName effective();

    bool isDark() const { return effective() == CraftelAppearanceName::dark; }

    CraftelAppearanceChoice choice() const { return m_choice; }
    void setChoice(CraftelAppearanceChoice choice);

    bool systemIsDark() const { return m_systemDark; }
    // Fed from the host platform's appearance; exposed so that tests can act as the system.
    void setSystemDark(bool dark);

    // The standard widget palette built from the palette colours for an appearance.
    static QPalette palette(CraftelAppearanceName appearance);

Q_SIGNALS:
    void changed(bool dark);

private:
    CraftelAppearance();
    void apply();

    CraftelAppearanceChoice m_choice = CraftelAppearanceChoice::system;
    bool m_systemDark = false;
    bool m_applying = false;
};

} // namespace DesignSystem
