/*
 * Turns shortcuts between their stored text, the names shown to the user and the chord to
 * register. Stored or recorded input is narrowed through fromRawValue and fromKey, which hand back
 * a preset wherever one matches, and the results then feed glyphText, displayText and chord. The
 * key code and modifier bits stay in the stored form throughout; Qt modifiers and xkb codes appear
 * just at the edges, in modifiersFrom, qtModifiers, keyName and chord.
 */
#include "WorkspaceFeature/QuickPaste/QuickPasteShortcut.h"

#include "WorkspaceFeature/QuickPaste/QuickPasteKeyTable.h"

#include "HostPlatform/Desktop/KeyboardLayout.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/UserDefaults.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

// These names do not depend on the keyboard layout, so keyName looks here before it asks the
// layout.
const QHash<int, QString> &fixedNames()
{
    static const QHash<int, QString> names{
        {49, u"Space"_s}, {36, u"↩"_s},  {48, u"⇥"_s},   {51, u"⌫"_s},   {117, u"⌦"_s},  {53, u"⎋"_s},
        {123, u"←"_s},    {124, u"→"_s}, {126, u"↑"_s},  {125, u"↓"_s},  {115, u"↖"_s},  {119, u"↘"_s},
        {116, u"⇞"_s},    {121, u"⇟"_s}, {122, u"F1"_s}, {120, u"F2"_s}, {99, u"F3"_s},  {118, u"F4"_s},
        {96, u"F5"_s},    {97, u"F6"_s}, {98, u"F7"_s},  {100, u"F8"_s}, {101, u"F9"_s}, {109, u"F10"_s},
        {103, u"F11"_s},  {111, u"F12"_s},
    };
    return names;
}

std::optional<int> decimal(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// A missing or unreadable setting gives the fallback. The fallback is dereferenced without a test,
// so it must be a raw value that fromRawValue accepts, as both default presets are.
QuickPasteShortcut stored(const HostPlatform::UserDefaults &defaults, const char *key, const char *fallback)
{
    if (const std::optional<QString> raw = defaults.stringValue(QString::fromLatin1(key))) {
        if (std::optional<QuickPasteShortcut> shortcut = QuickPasteShortcut::fromRawValue(*raw))
            return *shortcut;
    }
    return *QuickPasteShortcut::fromRawValue(QString::fromLatin1(fallback));
}

} // namespace

// off() takes the first entry, so "off" must stay at the front. Having no key code, it cannot
// match in fromKey.
const QList<QuickPasteShortcut> &QuickPasteShortcut::all()
{
    static const QList<QuickPasteShortcut> presets{
        {u"off"_s, std::nullopt, 0},
        {u"optionSpace"_s, 49, option},
        {u"optionX"_s, 7, option},
        {u"controlSpace"_s, 49, control},
        {u"optionCommandV"_s, 9, option | command},
    };
    return presets;
}

std::optional<QuickPasteShortcut> QuickPasteShortcut::fromKey(int keyCode, int modifiers)
{
    if ((modifiers & required) == 0)
        return std::nullopt;
    // Equality compares raw values, so one combination must have one raw value: key 49 with option
    // gives "optionSpace", not "custom:49:2048".
    for (const QuickPasteShortcut &preset : all()) {
        if (preset.keyCode == keyCode && preset.modifiers == modifiers)
            return preset;
    }
    return QuickPasteShortcut{u"custom:%1:%2"_s.arg(keyCode).arg(modifiers), keyCode, modifiers};
}

std::optional<QuickPasteShortcut> QuickPasteShortcut::fromRawValue(QStringView rawValue)
{
    for (const QuickPasteShortcut &preset : all()) {
        if (preset.rawValue == rawValue)
            return preset;
    }
    const QList<QStringView> pieces = rawValue.split(u':', Qt::SkipEmptyParts);
    if (pieces.size() != 3 || pieces[0] != u"custom")
        return std::nullopt;
    const std::optional<int> keyCode = decimal(pieces[1]);
    const std::optional<int> modifiers = decimal(pieces[2]);
    if (!keyCode || !modifiers)
        return std::nullopt;
    // Going through fromKey applies the same rules as recording: "custom:49:2048" comes back as
    // the preset "optionSpace", and "custom:40:512", with Shift alone, gives none.
    return fromKey(*keyCode, *modifiers);
}

QuickPasteShortcut QuickPasteShortcut::current(const HostPlatform::UserDefaults &defaults)
{
    return stored(defaults, shortcutKey, defaultShortcut);
}

QuickPasteShortcut QuickPasteShortcut::currentEmpty(const HostPlatform::UserDefaults &defaults)
{
    return stored(defaults, emptyShortcutKey, defaultEmptyShortcut);
}

QString QuickPasteShortcut::glyphText() const
{
    if (!keyCode)
        return u"Off"_s;
    QString text;
    if (modifiers & control)
        text += u'⌃';
    if (modifiers & option)
        text += u'⌥';
    if (modifiers & shift)
        text += u'⇧';
    if (modifiers & command)
        text += u'⌘';
    return text + u' ' + keyName(*keyCode);
}

QString QuickPasteShortcut::displayText() const
{
    return HostPlatform::PlatformWords::pressedKeyCaps(glyphText());
}

// The layout is asked on each call, so the same stored code can show another letter after a layout
// change while its raw value stays the same. A key the layout shows nothing for falls back to its
// US name, then to its number.
QString QuickPasteShortcut::keyName(int keyCode)
{
    if (const auto fixed = fixedNames().constFind(keyCode); fixed != fixedNames().cend())
        return *fixed;
    if (const std::optional<quint32> key = QuickPasteKeyTable::xkbKeycode(keyCode)) {
        const QString shown = HostPlatform::KeyboardLayout::character(*key);
        if (!shown.isEmpty())
            return shown.toUpper();
        if (const QString us = QuickPasteKeyTable::usName(keyCode); !us.isEmpty())
            return us;
    }
    return u"Key "_s + QString::number(keyCode);
}

// Other Qt modifiers, such as the keypad flag, are dropped, so they never reach a raw value or
// keep a preset from matching.
int QuickPasteShortcut::modifiersFrom(Qt::KeyboardModifiers modifiers)
{
    int bits = 0;
    if (modifiers & Qt::ControlModifier)
        bits |= command;
    if (modifiers & Qt::AltModifier)
        bits |= option;
    if (modifiers & Qt::MetaModifier)
        bits |= control;
    if (modifiers & Qt::ShiftModifier)
        bits |= shift;
    return bits;
}

Qt::KeyboardModifiers QuickPasteShortcut::qtModifiers(int modifiers)
{
    Qt::KeyboardModifiers qt;
    if (modifiers & command)
        qt |= Qt::ControlModifier;
    if (modifiers & option)
        qt |= Qt::AltModifier;
    if (modifiers & control)
        qt |= Qt::MetaModifier;
    if (modifiers & shift)
        qt |= Qt::ShiftModifier;
    return qt;
}

// Describes the combination twice, as key code with Qt modifiers and as trigger text. Bits 0x300
// give Ctrl and Shift in the first and "CTRL+SHIFT+" before the symbol name in the second, so a
// change to one mapping must be made in both.
std::optional<HostPlatform::GlobalKeyChord> QuickPasteShortcut::chord() const
{
    if (!keyCode)
        return std::nullopt;
    const std::optional<quint32> key = QuickPasteKeyTable::xkbKeycode(*keyCode);
    if (!key)
        return std::nullopt;
    // The portal's trigger form: modifier names, then the key's symbol name.
    QString trigger;
    if (modifiers & command)
        trigger += u"CTRL+"_s;
    if (modifiers & option)
        trigger += u"ALT+"_s;
    if (modifiers & shift)
        trigger += u"SHIFT+"_s;
    if (modifiers & control)
        trigger += u"LOGO+"_s;
    trigger += QuickPasteKeyTable::symbolName(*keyCode);
    return HostPlatform::GlobalKeyChord{*key, qtModifiers(modifiers), trigger};
}

QList<QuickPasteShortcut> QuickPasteShortcut::options(QStringView including)
{
    // This is a copy, so appending leaves the shared presets alone. Custom text that matches a
    // preset adds no second entry, because fromRawValue has already returned the preset.
    QList<QuickPasteShortcut> list = all();
    if (const std::optional<QuickPasteShortcut> chosen = fromRawValue(including); chosen && chosen->isCustom())
        list.append(*chosen);
    return list;
}

} // namespace WorkspaceFeature
