#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// The two appearance names the workspace's stored theme name can take besides "system".
enum class QelTheme { light, dark };

inline std::optional<QelTheme> qelThemeFromRawValue(QStringView raw)
{
    if (raw == u"light")
        return QelTheme::light;
    if (raw == u"dark")
        return QelTheme::dark;
    return std::nullopt;
}

inline QString rawValue(QelTheme theme)
{
    return theme == QelTheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Dark for "system" while the system is dark, and for "dark"; light for everything else.
inline bool qelThemeIsDark(QStringView themeName, bool systemIsDark)
{
    if (themeName == u"system")
        return systemIsDark;
    return qelThemeFromRawValue(themeName) == QelTheme::dark;
}

} // namespace DesktopWorkspace
