/*
 * Turns a text into lines with ids, each with a kind that decides its colouring, then a line into
 * coloured tokens and tokens into one styled string. A line is coloured on its own, so tokens()
 * carries no state from the line before. The hashes take in the same id, text and kind that the
 * colouring starts from.
 */
#include "DesktopWorkspace/Kit/QelCodeLine.h"

#include "DesktopWorkspace/Engines/QelHighlighting.h"
#include "DesktopWorkspace/Kit/QelColors.h"

namespace DesktopWorkspace {

QList<QelCodeLine> QelCodeLine::lines(const QString &text, const Kind &kind)
{
    QList<QelCodeLine> result;
    int id = 1;
    // Empty pieces are kept, so a text of two line breaks gives three empty lines with ids 1 to 3,
    // and an empty text gives one.
    for (const QStringView piece : QStringView(text).split(u'\n'))
        result.append({id++, piece.toString(), kind});
    return result;
}

QList<QelToken> QelCodeLine::tokens(const QelCodeLine &line)
{
    struct Visitor
    {
        const QString &text;
        QList<QelToken> operator()(Json) const { return jsonHighlightTokens(text); }
        QList<QelToken> operator()(Code) const { return codeHighlightTokens(text); }
        QList<QelToken> operator()(const Plain &plain) const { return {{text, plain.tone}}; }
        QList<QelToken> operator()(ExampleJson) const
        {
            // Only a comment at the very start of the line is dimmed; an indented one goes to the
            // JSON highlighter.
            if (text.startsWith(u"//"))
                return {{text, QelTone::Dim3}};
            return jsonHighlightTokens(text);
        }
        QList<QelToken> operator()(const Tokens &stored) const { return stored.tokens; }
    };
    return std::visit(Visitor{line.text}, line.kind);
}

size_t qHash(const QelCodeLine::Kind &kind, size_t seed) noexcept
{
    // The index keeps kinds without data, such as Json and Code, from feeding the same input to
    // the hash.
    seed = qHashMulti(seed, kind.index());
    if (const auto *plain = std::get_if<QelCodeLine::Plain>(&kind))
        return qHash(plain->tone, seed);
    if (const auto *stored = std::get_if<QelCodeLine::Tokens>(&kind)) {
        for (const QelToken &token : stored->tokens)
            seed = qHash(token, seed);
    }
    return seed;
}

size_t qHash(const QelCodeLine &line, size_t seed) noexcept
{
    return qHash(line.kind, qHashMulti(seed, line.id, line.text));
}

QelStyledText attributedTokens(const QList<QelToken> &tokens)
{
    QelStyledText styled;
    for (const QelToken &token : tokens) {
        if (token.text.isEmpty())
            continue;
        QTextLayout::FormatRange range;
        // Taken before the text is appended, so tokens of 3 and 2 units get the ranges 0 to 3 and
        // 3 to 5.
        range.start = int(styled.text.size());
        range.length = int(token.text.size());
        range.format.setForeground(cachedToneColor(token.color).resolve());
        styled.formats.append(range);
        styled.text.append(token.text);
    }
    return styled;
}

} // namespace DesktopWorkspace
