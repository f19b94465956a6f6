#pragma once

#include "HostPlatform/Desktop/GlobalHotKey.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <Qt>

#include <optional>

namespace HostPlatform {
class UserDefaults;
}

namespace WorkspaceFeature {

// One Quick Paste shortcut in its stored form: a preset name, or "custom:" with the key's
// position code and the modifier bits in decimal ("custom:40:768" is Ctrl+Shift+K). The
// codes keep the form the settings were first written in; the key table maps them to
// this desktop's keys. Equal raw values are equal shortcuts.
struct QuickPasteShortcut
{
    // Modifier bits of the stored form.
    static constexpr int command = 0x100; // Ctrl here
    static constexpr int shift = 0x200;
    static constexpr int option = 0x800;  // Alt
    static constexpr int control = 0x1000; // Meta
    static constexpr int required = command | option | control;

    static constexpr auto shortcutKey = "quillbox.quickPaste.shortcut";
    static constexpr auto emptyShortcutKey = "quillbox.quickPaste.emptyShortcut";
    static constexpr auto defaultShortcut = "optionSpace";
    static constexpr auto defaultEmptyShortcut = "optionX";

    QString rawValue;
    std::optional<int> keyCode; // none only for "off"
    int modifiers = 0;

    bool operator==(const QuickPasteShortcut &other) const { return rawValue == other.rawValue; }

    // "off", "optionSpace", "optionX", "controlSpace", "optionCommandV", in this order.
    static const QList<QuickPasteShortcut> &all();
    static QuickPasteShortcut off() { return all().front(); }

    // A preset when one matches, else a custom shortcut; none without Ctrl, Alt or Meta.
    static std::optional<QuickPasteShortcut> fromKey(int keyCode, int modifiers);
    static std::optional<QuickPasteShortcut> fromRawValue(QStringView rawValue);

    // The stored shortcut of hot key 1 and of hot key 2, else the key's default preset.
    static QuickPasteShortcut current(const HostPlatform::UserDefaults &defaults);
    static QuickPasteShortcut currentEmpty(const HostPlatform::UserDefaults &defaults);

    bool isCustom() const { return rawValue.startsWith(u"custom:"); }

    // The modifier glyphs, a space and the key's name ("⇧⌘ K"), or "Off".
    QString glyphText() const;
    // As shown on this desktop: "Ctrl+Shift+K", "Alt+Space", "Off".
    QString displayText() const;
    // The name of one key code: the fixed names, else what the keyboard layout shows, else
    // "Key <n>".
    static QString keyName(int keyCode);

    // The stored bits of Qt's modifiers (Ctrl ⌘, Alt ⌥, Meta ⌃, Shift).
    static int modifiersFrom(Qt::KeyboardModifiers modifiers);
    // Qt's modifiers of the stored bits.
    static Qt::KeyboardModifiers qtModifiers(int modifiers);

    // The chord to register on this desktop; none for "off" or a key this keyboard lacks.
    std::optional<HostPlatform::GlobalKeyChord> chord() const;

    // What the picker offers for `rawValue`: the presets, and the custom shortcut it names.
    static QList<QuickPasteShortcut> options(QStringView including);
};

} // namespace WorkspaceFeature
