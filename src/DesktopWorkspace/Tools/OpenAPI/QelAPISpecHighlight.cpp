/*
 * Turns document text into highlight ranges, given as offsets into the whole text. The first
 * character that is not white space decides the path: an opening brace hands the text to
 * toneRanges, anything else is cut at line feeds and passed line by line through yamlLineTokens. A
 * line's tokens join up to that line again, so adding their lengths yields the offsets. Nothing is
 * remembered from one line to the next.
 */
#include "DesktopWorkspace/Tools/OpenAPI/QelAPISpecHighlight.h"

#include "ScreenKit/QelCodeView.h"

#include <QRegularExpression>

namespace DesktopWorkspace {

namespace {

constexpr qsizetype colouringLimit = 200'000;

} // namespace

QList<QelToken> QelAPISpecHighlight::yamlLineTokens(QStringView line)
{
    QList<QelToken> tokens;
    QStringView rest = line;
    auto take = [&](qsizetype n, QelTone tone) {
        tokens.append({rest.first(n).toString(), tone});
        rest = rest.sliced(n);
    };
    qsizetype indent = 0;
    while (indent < rest.size() && (rest[indent] == u' ' || rest[indent] == u'\t'))
        ++indent;
    if (indent > 0)
        take(indent, QelTone::Ink);
    if (rest.startsWith(u"- "))
        take(2, QelTone::Dim3);
    if (rest.startsWith(u'#')) {
        take(rest.size(), QelTone::Dim3);
        return tokens;
    }
    if (!rest.startsWith(u'{') && !rest.startsWith(u'[')) {
        static const QRegularExpression keyEnd(u":(?=\\s|$)"_qs);
        const QRegularExpressionMatch match = keyEnd.match(rest);
        if (match.hasMatch()) {
            take(match.capturedStart(), QelTone::Key);
            take(1, QelTone::Dim3);
            qsizetype gap = 0;
            while (gap < rest.size() && rest[gap] == u' ')
                ++gap;
            if (gap > 0)
                take(gap, QelTone::Ink);
        }
    }
    // Only a value that begins with # is dimmed; in "a: b # c" the rest, "b # c", stays one String
    // run.
    if (!rest.isEmpty())
        take(rest.size(), rest.startsWith(u'#') ? QelTone::Dim3 : QelTone::String);
    return tokens;
}

QList<QelHighlight> QelAPISpecHighlight::specHighlights(const QString &text)
{
    const auto first = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
    if (first != text.cend() && *first == u'{')
        return toneRanges(text, QelCodeLine::Json{});
    // JSON has already returned, so this limit, in UTF-16 units, holds for other text only.
    if (text.size() > colouringLimit)
        return {};
    QList<QelHighlight> highlights;
    qsizetype position = 0;
    for (QStringView line : QStringView(text).tokenize(u'\n', Qt::KeepEmptyParts)) {
        for (const QelToken &token : yamlLineTokens(line)) {
            const qsizetype n = token.text.size();
            // Ink runs get no range, but their length still moves the position.
            if (token.color != QelTone(QelTone::Ink))
                highlights.append({position, n, token.color, std::nullopt, 1.0});
            position += n;
        }
        // Counts the line feed that tokenize took away; without it ranges would slip one character
        // left with each line.
        position += 1;
    }
    return highlights;
}

} // namespace DesktopWorkspace
