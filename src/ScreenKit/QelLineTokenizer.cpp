/*
 * Splits lines into coloured runs with a regular expression and offers them in three forms. runs()
 * does the matching; tokens() fills the gaps between runs with Ink, lines() numbers the tokenized
 * lines, and highlights() shifts the runs to offsets in the whole text. The four built-in
 * tokenizers are created on first use and shared from then on.
 */
#include "ScreenKit/QelLineTokenizer.h"

namespace DesktopWorkspace {

// In the body, "tones" means the parameter, which has already been moved from; the member needs
// this->tones.
QelLineTokenizer::QelLineTokenizer(const QString &pattern, QList<QelTone> tones)
    : tones(std::move(tones))
{
    // A pattern that fails to compile leaves regex empty, and every line then comes out as plain
    // Ink.
    if (auto compiled = HostPlatform::Regex::compile(pattern))
        regex = std::move(*compiled);
}

const QelLineTokenizer &QelLineTokenizer::toml()
{
    // One tone per capturing group, in order, so inner groups must be non-capturing. In "port =
    // 80" group 4 takes "port" as Key and group 6 takes "80" as Number.
    static const QelLineTokenizer tokenizer(
        QStringLiteral(R"((#.*$)|("(?:\\.|[^"\\])*"|'[^']*')|(^\s*\[\[?[^\]]*\]\]?)|(^\s*[A-Za-z0-9_.\-"]+(?=\s*=))|\b(true|false|inf|nan)\b|(\b\d{4}-\d{2}-\d{2}(?:[T ]\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}:\d{2})?)?|(?<![\w.])[+-]?\d[\d_]*(?:\.\d+)?(?:[eE][+-]?\d+)?(?![\w.])))"),
        {QelTone::Dim3, QelTone::String, QelTone::Key, QelTone::Key, QelTone::Keyword, QelTone::Number});
    return tokenizer;
}

const QelLineTokenizer &QelLineTokenizer::yaml()
{
    static const QelLineTokenizer tokenizer(
        QStringLiteral(R"((#.*$)|("(?:\\.|[^"\\])*"|'[^']*')|((?:^|(?<=- ))\s*[^\s:#\-\[{"'][^:#]*?(?=:(?:\s|$)))|\b(true|false|null|yes|no|~)\b|((?<![\w.\-])-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?(?![\w.\-])))"),
        {QelTone::Dim3, QelTone::String, QelTone::Key, QelTone::Keyword, QelTone::Number});
    return tokenizer;
}

const QelLineTokenizer &QelLineTokenizer::xml()
{
    // A comment is coloured when it opens and closes on the same line, since each line is matched
    // alone.
    static const QelLineTokenizer tokenizer(
        QStringLiteral(R"((<!--.*?-->)|("[^"]*"|'[^']*')|(</?[A-Za-z_][\w:.\-]*|/?>)|([A-Za-z_][\w:.\-]*(?==)))"),
        {QelTone::Dim3, QelTone::String, QelTone::Key, QelTone::Number});
    return tokenizer;
}

const QelLineTokenizer &QelLineTokenizer::graphql()
{
    // The triple quote comes before the ordinary string, which would otherwise take its first two
    // quotes as an empty string.
    static const QelLineTokenizer tokenizer(
        QStringLiteral(R"((#.*$)|("""|"(?:\\.|[^"\\])*")|\b(query|mutation|subscription|fragment|on|type|interface|enum|input|scalar|union|schema|extend|implements|directive|repeatable)\b|(\$[A-Za-z_]\w*)|\b(true|false|null)\b|(-?\b\d+(?:\.\d+)?\b)|(\b[A-Z][A-Za-z0-9_]*\b))"),
        {QelTone::Dim3, QelTone::String, QelTone::Keyword, QelTone::Purple, QelTone::Keyword, QelTone::Number,
         QelTone::Key});
    return tokenizer;
}

QList<QelLineTokenizer::Run> QelLineTokenizer::runs(QStringView line) const
{
    if (!regex || line.isEmpty())
        return {};
    const auto matches = regex->allMatches(line, matchTimeLimitMs);
    if (!matches)
        return {};
    QList<Run> result;
    for (const HostPlatform::RegexMatch &match : *matches) {
        if (match.whole.length() == 0)
            continue;
        QelTone tone = QelTone::Ink;
        // Groups count from 1 and the first one that took part decides the tone. A match without a
        // group, or with one beyond the tone list, stays Ink.
        for (int group = 1; group <= match.groups.size(); ++group) {
            if (match.hasGroup(group)) {
                if (group <= tones.size())
                    tone = tones[group - 1];
                break;
            }
        }
        result.append({match.whole.start, match.whole.length(), tone});
    }
    return result;
}

QList<QelToken> QelLineTokenizer::tokens(const QString &line) const
{
    QList<QelToken> result;
    qsizetype cursor = 0;
    // Relies on runs in ascending order without overlap. For "port = 80" the tokens are "port", "
    // = " in Ink, and "80".
    for (const Run &run : runs(line)) {
        if (run.start > cursor)
            result.append({line.sliced(cursor, run.start - cursor), QelTone::Ink});
        result.append({line.sliced(run.start, run.length), run.tone});
        cursor = run.start + run.length;
    }
    // An empty line still yields one empty token, so the list is never empty.
    if (cursor < line.size() || result.isEmpty())
        result.append({line.sliced(cursor), QelTone::Ink});
    return result;
}

QList<QelCodeLine> QelLineTokenizer::lines(const QString &text) const
{
    QList<QelCodeLine> result;
    int id = 1;
    for (const QString &line : text.split(u'\n'))
        result.append(QelCodeLine{id++, line, QelCodeLine::Tokens{tokens(line)}});
    return result;
}

QList<QelHighlight> QelLineTokenizer::highlights(const QString &text, const QList<QelHighlight> &further) const
{
    if (text.size() > maximumColouredLength)
        return further;
    QList<QelHighlight> spans;
    qsizetype offset = 0;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        for (const Run &run : runs(line)) {
            if (!(run.tone == QelTone::Ink))
                spans.append(QelHighlight{offset + run.start, run.length, run.tone, std::nullopt, 1.0});
        }
        // The added 1 is the line break; empty lines count too. In "a = 1\nb = 2" the second line
        // starts at 6, so its "2" is at 10.
        offset += line.size() + 1;
    }
    return spans + further;
}

} // namespace DesktopWorkspace
