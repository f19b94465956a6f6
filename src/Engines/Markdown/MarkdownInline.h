#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringView>

namespace WorkspaceFeature {

// Styled text made from one run of inline Markdown: the characters to show and the styled
// spans over them.
struct MarkdownInlineText
{
    enum class Style {
        plain = 0x0,
        emphasis = 0x1,
        strong = 0x2,
        code = 0x4,
        strikethrough = 0x8,
        link = 0x10,
    };
    Q_DECLARE_FLAGS(Styles, Style)

    struct Span
    {
        qsizetype start = 0;
        qsizetype length = 0;
        Styles styles;
        QString destination; // of a link
        QString title;       // of a link, as its destination is followed by one
        friend bool operator==(const Span &, const Span &) = default;
    };

    QString text;
    QList<Span> spans; // in order, without overlaps, only styled stretches

    // The styles at a position of `text`.
    Styles stylesAt(qsizetype position) const;
    // Every stretch of `text` in order, the plain ones between the spans included.
    QList<Span> pieces() const;

    friend bool operator==(const MarkdownInlineText &, const MarkdownInlineText &) = default;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(MarkdownInlineText::Styles)

// The one reader of inline Markdown, for every place that styles a block, a line or a cell:
// backslash escapes, code spans of any backtick run, emphasis and strong emphasis with * and _
// (an underscore inside a word is text), strikethrough with ~ or ~~, links
// [text](destination "title") and autolinks <scheme:…>, and entity and numeric character
// references (&copy;, &#169;, &#xA9;) as the characters they stand for, read as CommonMark
// reads them. Block syntax is not read here, and line breaks stay as written. Delimiters that find no partner stay
// as text, so every input has a reading.
namespace MarkdownInline {

MarkdownInlineText parse(QStringView markdown);
// The text with each image "![alt](source)" written as "[<word>: alt]", for views that show no
// pictures.
QString withImagesAsText(QStringView markdown, QStringView word = u"Image");

} // namespace MarkdownInline

} // namespace WorkspaceFeature
