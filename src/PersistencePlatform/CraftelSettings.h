/*
 * Each constant ties a stored name to the value type read under it and a default, so readers and
 * writers of a setting share one definition. Changing a key string leaves values already saved
 * under the old name unread.
 */
#pragma once

#include "AppContracts/SettingsKey.h"

#include <QString>

#include <optional>

namespace PersistencePlatform {

// The typed settings keys of the shared modules, with their defaults.
struct CraftelSettings
{
    static inline const AppContracts::SettingsKey<QString> appearance{QStringLiteral("app.appearance"),
                                                                      QStringLiteral("dark")};
    // The optional type lets "no tool selected" differ from an empty string.
    static inline const AppContracts::SettingsKey<std::optional<QString>> lastSelectedTool{
        QStringLiteral("app.lastSelectedTool"), std::nullopt};
    static inline const AppContracts::SettingsKey<double> editorFontSize{QStringLiteral("editor.fontSize"), 13.0};
    static inline const AppContracts::SettingsKey<bool> editorWrapLines{QStringLiteral("editor.wrapLines"), false};
    static inline const AppContracts::SettingsKey<bool> editorShowLineNumbers{QStringLiteral("editor.showLineNumbers"),
                                                                              true};
};

} // namespace PersistencePlatform
