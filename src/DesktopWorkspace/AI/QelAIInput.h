#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace DesktopWorkspace {

// One piece of a tool's input as the AI sees it.
struct QelAISource
{
    QString role; // what the piece is to the tool, e.g. "input"
    QString text;

    friend bool operator==(const QelAISource &, const QelAISource &) = default;
};

// A tool's input described for the AI; cards compare successive values.
struct QelAIInput
{
    QString kind; // the content kind
    QList<QelAISource> sources;
    QMap<QString, QString> metadata; // "input_format", "operation" and the like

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

} // namespace DesktopWorkspace
