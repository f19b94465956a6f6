#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace WorkspaceFeature {

// Inline-formatted text of one Markdown block: the visible text and the styled
// runs that cover it from start to end.
struct MarkdownInline
{
    enum Style : quint8 {
        Plain = 0,
        Emphasis = 0x1,
        Strong = 0x2,
        Code = 0x4,
        Strikethrough = 0x8,
    };

    struct Run
    {
        qsizetype start = 0;
        qsizetype length = 0;
        quint8 styles = Plain;
        QString link; // the destination when the run is link text

        bool operator==(const Run &) const = default;
    };

    QString text;
    QList<Run> runs;

    // Text without any formatting.
    static MarkdownInline plain(const QString &text);
    // Emphasis, strong emphasis, strikethrough, code spans, links and backslash
    // escapes inside one block; white space and line breaks are kept as written.
    static MarkdownInline render(QStringView markdown);

    bool operator==(const MarkdownInline &) const = default;
};

} // namespace WorkspaceFeature
