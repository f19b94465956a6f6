#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// One text of a tool as the AI sees it.
struct QelAISource
{
    // What the text is to the tool. The raw value is what is stored and sent; the label heads
    // the text's block when a context holds several texts.
    enum class Role { input, before, after, pattern, sample, schema, variables, headers, response };

    Role role = Role::input;
    QString text; // as the tool holds it, unmasked

    static QString rawValue(Role role);
    static QString label(Role role); // "Input", "Before", …
    // None for anything but the nine raw values: there is no default role.
    static std::optional<Role> roleFromRaw(QStringView raw);

    friend bool operator==(const QelAISource &, const QelAISource &) = default;
};

size_t qHash(QelAISource::Role role, size_t seed = 0) noexcept;

// A tool's input described for the AI; the workspace compares successive values to notice that
// the current tool's input changed, and repair refuses to write over an input that did.
struct QelAIInput
{
    QString kind; // the content kind or the tool's title; the key of the action catalogue
    QList<QelAISource> sources; // in the order the tool lists them
    QMap<QString, QString> metadata; // settings the model may need: "flags", "mode", "format", …

    // The text of every source, joined as the pane toolbar copies it.
    QString joinedText() const
    {
        // One source is its own text, shared rather than copied (a tool's text may be 20 MB).
        if (sources.size() == 1)
            return sources.front().text;
        QStringList texts;
        for (const QelAISource &source : sources)
            texts.append(source.text);
        return texts.join(u'\n');
    }

    friend bool operator==(const QelAIInput &, const QelAIInput &) = default;
};

// One AI action: a catalogue action, or a suggestion the model wrote. Wherever lists of actions
// are merged, an action's identity is its id alone and the first with an id wins.
struct QelAIAction
{
    QString id; // lower-case words joined by underscores; "written_<n>" for the model's own
    QString title; // the chip's label
    QString reason; // what the action does and what it must not assume
    QString task; // the whole instruction the model receives

    friend bool operator==(const QelAIAction &, const QelAIAction &) = default;
};

} // namespace DesktopWorkspace
