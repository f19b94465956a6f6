#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTextLayout>

class QFont;

namespace DesignSystem {

// Styled text made from one run of inline Markdown: the characters to show and the styled
// spans over them.
struct MarkdownInlineText {
    enum class Style {
        plain = 0x0,
        emphasis = 0x1,
        strong = 0x2,
        code = 0x4,
        strikethrough = 0x8,
        link = 0x10,
    };
    Q_DECLARE_FLAGS(Styles, Style)

    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
        Styles styles;
        QString destination; // of a link
        friend bool operator==(const Span&, const Span&) = default;
    };

    QString text;
    QList<Span> spans; // in order, without overlaps, only styled stretches

    // The styles at a position of `text`.
    Styles stylesAt(qsizetype position) const;
    // Character formats for a layout of `text` over `base`: italic, bold, a fixed-pitch font for
    // code, strike-out, and links underlined in `linkColor`.
    QList<QTextLayout::FormatRange> formats(const QFont& base, const QColor& linkColor) const;
    // The same as HTML for a rich-text label, every character escaped and white space kept.
    QString toHtml() const;

    friend bool operator==(const MarkdownInlineText&, const MarkdownInlineText&) = default;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(MarkdownInlineText::Styles)

// A small reader of inline Markdown, for the places that style one line or one cell at a time
// (table cells, Markdown blocks of the kit): backslash escapes, code spans of any backtick run,
// emphasis and strong emphasis with * and _ (an underscore inside a word is text), strikethrough
// with ~ or ~~, links [text](destination "title") and autolinks <scheme:…>. Block syntax is not
// read here. Delimiters that find no partner stay as text, so every input has a reading.
namespace MarkdownInline {

MarkdownInlineText parse(QStringView markdown);

} // namespace MarkdownInline

} // namespace DesignSystem
