/*
 * Turns interface text and shortcut symbols written for macOS into the words this desktop uses,
 * and words the notices about the tray icon and the local model. Phrases go through one table:
 * adapt() applies its entries in turn, and the named messages built on it hand in the original
 * wording. Messages that exist only for this desktop are written out directly, with paths and the
 * settings location filled in. Shortcut symbols take a separate path, where one routine serves
 * both the product's own shortcuts and recorded ones and differs only in how it treats ⌃. Nothing
 * is shared but constant tables built on first use.
 */
#include "HostPlatform/PlatformWords.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace HostPlatform {

namespace {

// Kept in the original wording because adapt() finds its phrases literally. Three table entries
// match inside it, and the words between them, such as "then quit and reopen Quillbox. Until
// then,", come through as they are. Rewording a matched part here without changing its entry would
// leave the macOS words on screen.
QString originalHiddenIconInformative()
{
    return QStringLiteral("macOS is hiding the Quillbox icon. Open System Settings → Menu Bar, turn on Quillbox, then "
                          "quit and reopen Quillbox. Until then, open Quillbox from your Applications folder.");
}

} // namespace

// The reference stays valid for the rest of the program, since the list it names is a
// function-local static that is never changed after it is built.
const QList<PlatformWords::Entry> &PlatformWords::table()
{
    // Built and sorted on the first call only; C++ makes other threads calling at that moment wait
    // until the list is complete. Being const, it can then be read from several threads without a
    // lock.
    static const QList<Entry> entries = [] {
        // Entries may stand in any order here, as the sort below decides which is tried first.
        // Matching is case-sensitive, hence the separate entries for "checked on this Mac." and
        // "Checked on this Mac.". Entries such as " KB; Apple Intelligence fits about " are the
        // fixed middle of a sentence with values around it, so their outer spaces are part of the
        // match. An original must not be empty: replaceWords() reads its first and last
        // characters.
        QList<Entry> list{
            {QStringLiteral("All on this Mac."), QStringLiteral("All on this computer.")},
            {QStringLiteral("Everything runs on this Mac"), QStringLiteral("Everything runs on this computer")},
            {QStringLiteral("macOS is hiding the Quillbox icon."),
             QStringLiteral("The desktop is hiding the Quillbox icon.")},
            {QStringLiteral("Open System Settings → Menu Bar, turn on Quillbox,"),
             QStringLiteral("Open your desktop's settings for tray icons, turn on Quillbox,")},
            {QStringLiteral("System Settings → Menu Bar"), QStringLiteral("your desktop's settings for tray icons")},
            {QStringLiteral("System Settings → Login Items"),
             QStringLiteral("your desktop's settings for startup applications")},
            {QStringLiteral("open Quillbox from your Applications folder."),
             QStringLiteral("open Quillbox from your applications menu.")},
            {QStringLiteral("menu bar icon"), QStringLiteral("tray icon")},
            // The startup switches: the menu-bar item is a tray icon here, and the Dock the
            // desktop's taskbar or window list.
            {QStringLiteral("Show in menu bar"), QStringLiteral("Show in the tray")},
            {QStringLiteral("Show in Dock"), QStringLiteral("Show in the taskbar")},
            {QStringLiteral("Dock"), QStringLiteral("Taskbar")},
            {QStringLiteral("Generated on this Mac"), QStringLiteral("Generated on this computer")},
            {QStringLiteral("Decoding runs on this Mac."), QStringLiteral("Decoding runs on this computer.")},
            {QStringLiteral("Invented on this Mac · "), QStringLiteral("Invented on this computer · ")},
            {QStringLiteral("Formatting runs on this Mac."), QStringLiteral("Formatting runs on this computer.")},
            {QStringLiteral("Converted on this Mac."), QStringLiteral("Converted on this computer.")},
            {QStringLiteral("It stays on this Mac"), QStringLiteral("It stays on this computer")},
            {QStringLiteral("Everything runs on your Mac."), QStringLiteral("Everything runs on your computer.")},
            {QStringLiteral("Everything stays on your Mac"), QStringLiteral("Everything stays on your computer")},
            {QStringLiteral("Nothing you copy leaves your Mac"),
             QStringLiteral("Nothing you copy leaves your computer")},
            {QStringLiteral("Nothing you paste leaves this Mac."),
             QStringLiteral("Nothing you paste leaves this computer.")},
            {QStringLiteral("processes your input on your Mac."),
             QStringLiteral("processes your input on your computer.")},
            {QStringLiteral("Ask AI uses Apple Intelligence on this Mac. Nothing is sent to a server."),
             QStringLiteral("Ask AI uses the local model on this computer. Nothing leaves this computer.")},
            {QStringLiteral("Runs on this Mac"), QStringLiteral("Runs on this computer")},
            // Here the AI is a model the user sets up, run by a worker over a model file or by a
            // server on loopback: the page says where the input goes and which of it is masked.
            {QStringLiteral("Ask AI uses Apple's on-device model. Your input is never sent to a server, and there is "
                            "no cloud fallback."),
             QStringLiteral("AI runs only once you set up a local model, and nothing leaves this computer: input goes "
                            "only to the worker running your model file or to the loopback server you chose, with no "
                            "cloud fallback. Ask AI and Explain with AI mask the secrets they find; Fix with AI sends "
                            "no text that holds one, typed or read from an image, though the image itself goes as "
                            "it is.")},
            {QStringLiteral("checked on this Mac."), QStringLiteral("checked on this computer.")},
            {QStringLiteral("Checked on this Mac."), QStringLiteral("Checked on this computer.")},
            {QStringLiteral("Recognition runs on this Mac."), QStringLiteral("Recognition runs on this computer.")},
            {QStringLiteral("On this Mac"), QStringLiteral("On this computer")},
            {QStringLiteral("Keys never leave this Mac"), QStringLiteral("Keys never leave this computer")},
            {QStringLiteral(" · read on this Mac"), QStringLiteral(" · read on this computer")},
            {QStringLiteral("it is read on this Mac and never uploaded."), QStringLiteral("it is read on this computer and never uploaded.")},
            {QStringLiteral("It is read on this Mac and never uploaded."),
             QStringLiteral("It is read on this computer and never uploaded.")},
            {QStringLiteral("Scanning runs on this Mac."), QStringLiteral("Scanning runs on this computer.")},
            {QStringLiteral("Encoding runs on this Mac."), QStringLiteral("Encoding runs on this computer.")},
            {QStringLiteral("stays on this Mac"), QStringLiteral("stays on this computer")},
            // Global shortcuts: the modifiers of this desktop's keyboards, and who may hold a shortcut.
            {QStringLiteral("Add ⌘, ⌥ or ⌃:"), QStringLiteral("Add Ctrl, Alt or Super:")},
            {QStringLiteral("Use ⌘, ⌥ or ⌃ with a key."), QStringLiteral("Use Ctrl, Alt or Super with a key.")},
            {QStringLiteral(" is already used by macOS or another app."),
             QStringLiteral(" is already used by the desktop or another app.")},
            {QStringLiteral("or press ⌘V to paste"), QStringLiteral("or press Ctrl+V to paste")},
            {QStringLiteral("Apple Intelligence could not fix this text."),
             QStringLiteral("The local model could not fix this text.")},
            {QStringLiteral("Apple Intelligence could not fix this text ("),
             QStringLiteral("The local model could not fix this text (")},
            {QStringLiteral("This text is too long for Apple Intelligence."),
             QStringLiteral("This text is too long for the local model.")},
            // The inspection's AI runs on the user's own local model, so its sentences name
            // that model, and the settings group that sets it up, in place of the system's.
            {QStringLiteral("Explain with AI requires macOS 26 or later."),
             QStringLiteral("Explain with AI requires Node.js 20 or later with the local model runtime installed.")},
            {QStringLiteral("Local AI requires macOS 27 or later."),
             QStringLiteral("Local AI requires Node.js 20 or later with the local model runtime installed.")},
            {QStringLiteral("Fix with AI requires macOS 27 or later."),
             QStringLiteral("Fix with AI requires Node.js 20 or later with the local model runtime installed.")},
            {QStringLiteral("This Mac does not support Apple Intelligence."),
             QStringLiteral("This computer does not have enough free memory for the local model.")},
            {QStringLiteral("Turn on Apple Intelligence in System Settings → Apple Intelligence & Siri."),
             QStringLiteral("Turn on the local model in Settings → General → Local model.")},
            {QStringLiteral("Apple Intelligence is downloading or preparing its model. Try again when it is ready."),
             QStringLiteral("The local model is loading. Try again when it is ready.")},
            {QStringLiteral("Apple Intelligence is currently unavailable. Try again later."),
             QStringLiteral("The local model is currently unavailable. Try again later.")},
            // Suggesting follow-up tasks: never shown, the fixed set takes its place.
            {QStringLiteral("Apple Intelligence is unavailable"), QStringLiteral("The local model is unavailable")},
            {QStringLiteral("Apple Intelligence could not fit this content into its context window. Try a smaller "
                            "excerpt."),
             QStringLiteral("The local model could not fit this content into its context window. Try a smaller "
                            "excerpt.")},
            // The workspace AI's availability sentences, for the local model that stands in
            // for the system's on-device one.
            {QStringLiteral("On-device AI requires macOS 27 or later. You can still preview and copy prompts."),
             QStringLiteral("On-device AI requires Node.js 20 or later with the local model runtime installed. You "
                            "can still preview and copy prompts.")},
            {QStringLiteral("This Mac does not support the on-device model. You can still preview and copy prompts."),
             QStringLiteral("This computer does not have enough free memory for the on-device model. You can still "
                            "preview and copy prompts.")},
            {QStringLiteral("Enable Apple Intelligence in System Settings to run actions on this Mac."),
             QStringLiteral("Turn on the local model in Settings → General → Local model to run actions on this "
                            "computer.")},
            {QStringLiteral("The on-device model is not ready. Try again after Apple Intelligence finishes preparing "
                            "it."),
             QStringLiteral("The on-device model is not ready. Try again after the local model finishes loading.")},
            // Explaining with the local model: its progress and failure sentences.
            {QStringLiteral("Apple Intelligence could not explain this content."),
             QStringLiteral("The local model could not explain this content.")},
            {QStringLiteral("Apple Intelligence did not produce a code example."),
             QStringLiteral("The local model did not produce a code example.")},
            {QStringLiteral("Apple Intelligence repeated the input instead of answering."),
             QStringLiteral("The local model repeated the input instead of answering.")},
            {QStringLiteral("Apple Intelligence returned an empty explanation."),
             QStringLiteral("The local model returned an empty explanation.")},
            {QStringLiteral("Apple Intelligence returned an empty summary."),
             QStringLiteral("The local model returned an empty summary.")},
            {QStringLiteral("Apple Intelligence could not condense this content enough."),
             QStringLiteral("The local model could not condense this content enough.")},
            {QStringLiteral("This is too long for Apple Intelligence."),
             QStringLiteral("This is too long for the local model.")},
            {QStringLiteral(" KB; Apple Intelligence fits about "), QStringLiteral(" KB; the local model fits about ")},
            {QStringLiteral("Adjusting content to fit Apple Intelligence…"),
             QStringLiteral("Adjusting content to fit the local model…")},
            {QStringLiteral(" on your Mac, in full."), QStringLiteral(" on your computer, in full.")},
        };
        // Length decides precedence: "Show in Dock" (12 units) is tried before "Dock" (4), giving
        // "Show in the taskbar"; the other way round, "Dock" would go first and leave "Show in
        // Taskbar", which the longer entry no longer matches. The sort is stable, so entries of
        // equal length keep the order they are written in above.
        std::stable_sort(list.begin(), list.end(),
                         [](const Entry &a, const Entry &b) { return a.original.size() > b.original.size(); });
        return list;
    }();
    return entries;
}

namespace {

// Decides what counts as the inside of a word for replaceWords(). Spaces, punctuation and
// apostrophes do not, so "Dock" in "Dock's" is still a whole word and is replaced.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// `original` replaced where it stands as whole words: "Dock" is replaced in "Show in Dock",
// not in "Docker".
void replaceWords(QString &text, const QString &original, const QString &here)
{
    // An end of the phrase is checked against its neighbour only if the phrase itself has a letter
    // or digit there. " is already used by macOS or another app." starts with a space and must
    // match straight after a key name: in "⌘K is already used…" the K before it would otherwise
    // rule the match out.
    const bool wordStart = isWordCharacter(original.front());
    const bool wordEnd = isWordCharacter(original.back());
    // Each round resumes from `at`, which both branches below move past the occurrence just
    // handled, so the loop ends even when a replacement contains its own original.
    for (qsizetype at = text.indexOf(original); at >= 0; at = text.indexOf(original, at)) {
        const qsizetype end = at + original.size();
        // The position tests come first because a match may touch either end of the text, where
        // there is no neighbour to read; an end of the text counts as a word boundary.
        if ((wordStart && at > 0 && isWordCharacter(text[at - 1]))
            || (wordEnd && end < text.size() && isWordCharacter(text[end]))) {
            // Refused as part of a longer word, so step over it whole. In "Docker Dock" the match
            // at 0 ends at 4, before "e", and is left; the next one, at 7, reaches the end of the
            // text and becomes "Taskbar".
            at = end;
            continue;
        }
        text.replace(at, original.size(), here);
        // Continue after the inserted words, whose length may differ from the original's; they are
        // not searched again for this entry, though later entries do see them.
        at += here.size();
    }
}

} // namespace

// Takes its own copy and edits it in place. Text in which no phrase occurs comes back unchanged,
// so a new or reworded sentence needs a matching table entry to be adapted.
QString PlatformWords::adapt(QString text)
{
    // Entries run in table order over the result of those before them. A replacement that
    // contained a shorter entry's original would therefore be rewritten again, which matters when
    // adding entries.
    for (const Entry &entry : table())
        replaceWords(text, entry.original, entry.here);
    return text;
}

namespace {

// How writtenCaps() treats ⌃: `mapped` moves it to another modifier when it is held with ⌘ or ⌥,
// `meta` keeps it and names it "Super".
enum class ControlKey { mapped, meta };

// The keys the caps draw as symbols, by the names Qt's native text gives them here.
std::optional<QString> symbolName(QStringView key)
{
    // The views point at string literals, which live as long as the program, so a static list may
    // hold them without owning their text.
    static const QList<std::pair<QStringView, QString>> names{
        {u"↩", QStringLiteral("Return")}, {u"⌫", QStringLiteral("Backspace")}, {u"⌦", QStringLiteral("Del")},
        {u"⇥", QStringLiteral("Tab")},    {u"⎋", QStringLiteral("Esc")},       {u"esc", QStringLiteral("Esc")},
        {u"←", QStringLiteral("Left")},   {u"→", QStringLiteral("Right")},     {u"↑", QStringLiteral("Up")},
        {u"↓", QStringLiteral("Down")},   {u"↖", QStringLiteral("Home")},      {u"↘", QStringLiteral("End")},
        {u"⇞", QStringLiteral("PgUp")},   {u"⇟", QStringLiteral("PgDown")},
    };
    // The whole text must equal an entry, including its case: "esc" is found, while "Esc" or "⌘↩"
    // is not.
    for (const auto &[symbol, name] : names) {
        if (key == symbol)
            return name;
    }
    // No value means "not a symbol", leaving the fallback to the caller: keyName() may raise a
    // letter to upper case, whereas writtenCaps() returns a text without modifiers as it is.
    return std::nullopt;
}

QString keyName(QStringView key)
{
    // Only a single character is raised to upper case, so "k" becomes "K" while a longer name such
    // as "F5" or "Space" keeps its spelling.
    return symbolName(key).value_or(key.size() == 1 ? key.toString().toUpper() : key.toString());
}

// Reads the leading modifier symbols, settles what ⌃ becomes, then writes modifiers and key in a
// fixed order. "⇧⌘⌫" is read as Shift and Ctrl with the key "⌫", and comes out as
// "Ctrl+Shift+Backspace".
QString writtenCaps(QStringView caps, ControlKey control)
{
    QStringList parts;
    // Declared outside the loop because its final value marks where the modifiers end and the key
    // begins.
    qsizetype index = 0;
    for (; index < caps.size(); ++index) {
        // Each of these symbols is a single UTF-16 unit, so testing one unit at a time is enough.
        // The `continue` in each case belongs to the for loop and moves on to the next symbol.
        switch (caps[index].unicode()) {
        case 0x2318: parts.append(QStringLiteral("Ctrl")); continue;  // ⌘
        case 0x2325: parts.append(QStringLiteral("Alt")); continue;   // ⌥
        case 0x2303: parts.append(QStringLiteral("Meta")); continue;  // ⌃
        case 0x21E7: parts.append(QStringLiteral("Shift")); continue; // ⇧
        default: break;
        }
        // Reached only from `default`, whose own `break` leaves just the switch; this one ends the
        // loop at the first unit that is not a modifier, with `index` still on it.
        break;
    }
    // A key on its own ("↩", "esc") is named; any other text is no key caps at all.
    if (parts.isEmpty())
        return symbolName(caps).value_or(caps.toString());
    // Only a combination changes: "⌃K" stays "Meta+K", and so does ⌃ with ⇧ alone.
    if (control == ControlKey::mapped && parts.contains(QStringLiteral("Meta"))) {
        // With ⌘ held, Ctrl is already taken, so ⌃ becomes Shift; with ⌥ alone Ctrl is free, so ⌃
        // becomes Ctrl. "⌃⌘1" turns [Meta, Ctrl] into [Shift, Ctrl], and "⌃⌥3" turns [Meta, Alt]
        // into [Ctrl, Alt]. When both ⌘ and ⌥ are held, ⌘ decides.
        const bool command = parts.contains(QStringLiteral("Ctrl"));
        if (command || parts.contains(QStringLiteral("Alt")))
            parts.replace(parts.indexOf(QStringLiteral("Meta")), command ? QStringLiteral("Shift") : QStringLiteral("Ctrl"));
    }
    // "⇧⌘ K": the space that sets the key apart from its modifiers is not part of it.
    const QString key = keyName(caps.mid(index).trimmed());
    // Qt's text writes the modifiers in this order, whatever order the caps came in.
    static const QStringList order{QStringLiteral("Meta"), QStringLiteral("Ctrl"), QStringLiteral("Alt"),
                                   QStringLiteral("Shift")};
    QStringList written;
    // Walking the fixed order rather than `parts` also drops repeats: if ⇧ was held and ⌃ has
    // become Shift as well, Shift is written once.
    for (const QString &modifier : order) {
        if (parts.contains(modifier))
            written.append(modifier);
    }
    // A key the user pressed is named as this desktop's keyboards name it: Meta is the Super key.
    if (control == ControlKey::meta && !written.isEmpty() && written.first() == QStringLiteral("Meta"))
        written.first() = QStringLiteral("Super");
    // The key goes last, after the renaming above, which relies on Meta being first in `written`
    // whenever it is there.
    written.append(key);
    return written.join(u'+');
}

} // namespace

// ⌃ on its own stays "Meta" here, the name Qt's shortcut text uses, and not "Super", which is
// meant for display.
QString PlatformWords::keyCaps(QStringView caps)
{
    return writtenCaps(caps, ControlKey::mapped);
}

// No modifier is moved, so the text names the keys really held: "⌃⌘1" reads "Super+Ctrl+1" here,
// where keyCaps() gives "Ctrl+Shift+1".
QString PlatformWords::pressedKeyCaps(QStringView caps)
{
    return writtenCaps(caps, ControlKey::meta);
}

QString PlatformWords::welcomeTagline()
{
    // Only the second sentence is in the table; the tool count before it passes through untouched.
    return adapt(QStringLiteral("52 developer tools. All on this Mac."));
}

QString PlatformWords::privacyDetail()
{
    return adapt(QStringLiteral("Everything runs on this Mac"));
}

QString PlatformWords::hiddenIconMessage()
{
    // Matched through the short entry "menu bar icon", giving "Quillbox’s tray icon is hidden".
    return adapt(QStringLiteral("Quillbox’s menu bar icon is hidden"));
}

QString PlatformWords::hiddenIconInformative()
{
    // The longest entry goes first, turning "Open System Settings → Menu Bar, turn on Quillbox,"
    // into one instruction about tray icons. By then the shorter "System Settings → Menu Bar"
    // finds nothing left to replace.
    return adapt(originalHiddenIconInformative());
}

QString PlatformWords::noTrayMessage()
{
    // Written for this desktop from the start, so it does not pass through adapt().
    return QStringLiteral("Quillbox can’t show its tray icon here");
}

QString PlatformWords::noTrayInformative()
{
    return QStringLiteral("This desktop shows no tray icons, so Quillbox stays in the window list. Open Quillbox "
                          "from your applications menu to bring its window back.");
}

QString PlatformWords::loginItemsApproval()
{
    // Becomes "Allow Quillbox in your desktop's settings for startup applications"; the words
    // before the matched phrase must still read well in front of its replacement.
    return adapt(QStringLiteral("Allow Quillbox in System Settings → Login Items"));
}

QString PlatformWords::localModelSettingsPlace()
{
    // The leading space is part of the text: the messages below put their marker right after a
    // word, as in "file%1,", so that this reads on from it.
    return QStringLiteral(" in Settings \u2192 General \u2192 Local model");
}

QString PlatformWords::localModelNotInstalled(const QString &dataFolder)
{
    // Both values go in with one arg() call, which fills all markers in a single pass. Chained
    // calls would search the text already inserted, and a folder name containing "%2" would then
    // be taken for a marker.
    return QStringLiteral("No local model is set up. Choose a GGUF model file%1, or put one in the data folder (%2).")
        .arg(localModelSettingsPlace(), QDir::toNativeSeparators(dataFolder));
}

QString PlatformWords::localModelMissing(const QString &path, const QString &dataFolder)
{
    // Here %1 is the file's path, which moves the settings place to %2 and the data folder to %3;
    // the argument order has to follow the markers.
    return QStringLiteral("The local model file %1 is not there any more. Choose it again%2, or put a GGUF model in "
                          "the data folder (%3).")
        .arg(QDir::toNativeSeparators(path), localModelSettingsPlace(), QDir::toNativeSeparators(dataFolder));
}

QString PlatformWords::localModelIsFolder(const QString &path, const QString &dataFolder)
{
    return QStringLiteral("The local model %1 is a folder, not a GGUF model file. Choose the .gguf file%2, or put one "
                          "in the data folder (%3).")
        .arg(QDir::toNativeSeparators(path), localModelSettingsPlace(), QDir::toNativeSeparators(dataFolder));
}

QString PlatformWords::localModelInvalid(const QString &dataFolder)
{
    return QStringLiteral("The local model file is not a GGUF model that can be loaded. Choose another%1, or put one "
                          "in the data folder (%2).")
        .arg(localModelSettingsPlace(), QDir::toNativeSeparators(dataFolder));
}

QString PlatformWords::localModelServerUnreachable(const QString &dataFolder)
{
    return QStringLiteral("The local model server does not answer. Check its URL%1, or clear it to use a model file in "
                          "the data folder (%2).")
        .arg(localModelSettingsPlace(), QDir::toNativeSeparators(dataFolder));
}

// `detail` continues the sentence "The local model server …", so it must start with a verb:
// "answered 500: busy" gives "The local model server answered 500: busy. Check the server, …".
QString PlatformWords::localModelServerFailed(const QString &detail, const QString &dataFolder)
{
    QString said = detail;
    // Another sentence follows directly, so the detail gets a full stop unless it already ends in
    // one or in an ellipsis, as a shortened message may.
    if (!said.endsWith(u'.') && !said.endsWith(u'\u2026'))
        said += u'.';
    return QStringLiteral("The local model server %1 Check the server, or its URL%2, or clear the URL to use a model "
                          "file in the data folder (%3).")
        .arg(said, localModelSettingsPlace(), QDir::toNativeSeparators(dataFolder));
}

} // namespace HostPlatform
