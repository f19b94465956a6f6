/*
 * Turns inline text with style spans into either format ranges for a text layout or an HTML
 * string. Both walk the same spans and test each style flag separately, so styles combine freely
 * within a span. A new style has to be handled in both functions to look alike in the two outputs.
 */
#include "DesignSystem/MarkdownInline.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>

namespace DesignSystem::MarkdownInline {

using WorkspaceFeature::MarkdownInlineText;
using Style = MarkdownInlineText::Style;

QList<QTextLayout::FormatRange> formats(const MarkdownInlineText& styled, const QFont& base, const QColor& linkColor)
{
    QList<QTextLayout::FormatRange> ranges;
    for (const MarkdownInlineText::Span& span : styled.spans) {
        QTextCharFormat format;
        if (span.styles & Style::emphasis)
            format.setFontItalic(true);
        if (span.styles & Style::strong)
            format.setFontWeight(QFont::Bold);
        if (span.styles & Style::code) {
            QFont code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            code.setPointSizeF(base.pointSizeF() > 0 ? base.pointSizeF() : 10);
            // Only the families and the pitch are copied, so italic or bold set above survives in
            // a code span.
            format.setFontFamilies(code.families());
            format.setFontFixedPitch(true);
        }
        if (span.styles & Style::strikethrough)
            format.setFontStrikeOut(true);
        if (span.styles & Style::link) {
            format.setFontUnderline(true);
            format.setForeground(linkColor);
            format.setAnchor(true);
            format.setAnchorHref(span.destination);
        }
        QTextLayout::FormatRange range;
        range.start = int(span.start);
        range.length = int(span.length);
        range.format = format;
        ranges.append(range);
    }
    return ranges;
}

// Expects spans in ascending order without overlap, since the text between them is copied from
// where the last one ended. For "a bold c" with a strong span at 2 of length 4, it emits "a ",
// then "bold" in b tags, then " c".
QString toHtml(const MarkdownInlineText& styled)
{
    // Works character by character in one pass, so the ampersand of an inserted entity is not
    // escaped again. Quotes are covered because link destinations go into a quoted attribute.
    auto escaped = [](QStringView piece) {
        QString out;
        for (const QChar c : piece) {
            switch (c.unicode()) {
            case u'&': out += QStringLiteral("&amp;"); break;
            case u'<': out += QStringLiteral("&lt;"); break;
            case u'>': out += QStringLiteral("&gt;"); break;
            case u'"': out += QStringLiteral("&quot;"); break;
            case u'\n': out += QStringLiteral("<br/>"); break;
            default: out += c;
            }
        }
        return out;
    };
    // pre-wrap keeps runs of spaces that HTML would otherwise collapse.
    QString html = QStringLiteral("<span style=\"white-space: pre-wrap;\">");
    qsizetype position = 0;
    for (const MarkdownInlineText::Span& span : styled.spans) {
        html += escaped(QStringView(styled.text).mid(position, span.start - position));
        // Opening tags are appended and closing tags prepended, which keeps the nesting valid: a
        // strong link opens a, b and closes b, a.
        QString open, close;
        if (span.styles & Style::link) {
            open += QStringLiteral("<a href=\"%1\">").arg(escaped(span.destination));
            close.prepend(QStringLiteral("</a>"));
        }
        if (span.styles & Style::strong) { open += QStringLiteral("<b>"); close.prepend(QStringLiteral("</b>")); }
        if (span.styles & Style::emphasis) { open += QStringLiteral("<i>"); close.prepend(QStringLiteral("</i>")); }
        if (span.styles & Style::strikethrough) { open += QStringLiteral("<s>"); close.prepend(QStringLiteral("</s>")); }
        if (span.styles & Style::code) { open += QStringLiteral("<code>"); close.prepend(QStringLiteral("</code>")); }
        html += open + escaped(QStringView(styled.text).mid(span.start, span.length)) + close;
        position = span.start + span.length;
    }
    // Text after the last span, or the whole text when there are no spans.
    html += escaped(QStringView(styled.text).mid(position));
    html += QStringLiteral("</span>");
    return html;
}

} // namespace DesignSystem::MarkdownInline
