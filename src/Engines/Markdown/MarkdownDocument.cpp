/*
 * Splits Markdown text into a flat list of blocks and, separately, judges whether a text reads as
 * Markdown at all. For the first job, the document's constructor runs a line parser: each step
 * takes the index of a line and returns the index of the next unread one, while plain lines gather
 * in a pending paragraph that must be written out before another block is appended. For the
 * second, one scan notes which character sequences occur, and then only the expressions that could
 * match are run. Apart from the table reader, the two jobs share no syntax rules, so a change to
 * one does not carry over to the other.
 */
#include "Engines/Markdown/MarkdownDocument.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"
#include "Engines/Text/InspectionText.h"
#include "Engines/Paste/PasteFormat.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace WorkspaceFeature {

using InspectionText::isHorizontalSpace;
using InspectionText::trimmedHorizontal;

namespace {

// Images are turned into text before the inline parser runs, so it works on the replaced string
// and not on the block's source.
MarkdownInlineText inlineRendering(QStringView text)
{
    return MarkdownInline::parse(MarkdownInline::withImagesAsText(text));
}

// Works for a single parse: the blocks are moved out at the end. The line and paragraph lists are
// views into the parser's own normalized copy of the text, so whatever goes into a block is copied
// to a QString first.
class BlockParser
{
public:
    explicit BlockParser(const QString &text)
        : m_normalized(InspectionText::normalizingCRLF(text))
        , m_lines(QStringView(m_normalized).split(u'\n'))
    {
    }

    QList<MarkdownDocument::Block> parse()
    {
        qsizetype i = 0;
        while (i < m_lines.size()) {
            // Cancelling leaves the loop but not the function: the pending paragraph is still
            // written, and the caller gets the blocks read so far.
            if (HostPlatform::isCancelled())
                break;
            i = step(i);
        }
        // A paragraph on the last lines has no blank line or other block after it to end it.
        flush();
        return std::move(m_blocks);
    }

private:
    void append(MarkdownDocument::Kind kind, QString source, QString text, MarkdownInlineText inlineText)
    {
        MarkdownDocument::Block block;
        // The id is the block's position in the list, from 0, so it follows document order as long
        // as blocks are only added at the end.
        block.id = m_blocks.size();
        block.kind = std::move(kind);
        block.source = std::move(source);
        block.text = std::move(text);
        block.inlineText = std::move(inlineText);
        m_blocks.append(std::move(block));
    }

    // Turns the gathered lines into one Paragraph block, keeping their line breaks and indents.
    // With nothing gathered it adds no block, so callers need not check first. A caller must flush
    // before its own append, or the paragraph would land after the block that follows it.
    void flush()
    {
        if (m_paragraph.isEmpty())
            return;
        QStringList lines;
        for (QStringView line : std::as_const(m_paragraph))
            lines.append(line.toString());
        const QString joined = lines.join(u'\n');
        m_paragraph.clear();
        append(MarkdownDocument::Paragraph{}, joined, joined, inlineRendering(joined));
    }

    // Reads the block that starts at line i and returns the index after it, which has to be
    // greater than i or the loop in parse would not end. The tests run from the most to the least
    // specific, and several depend on that order; a line that none of them takes joins the
    // paragraph.
    qsizetype step(qsizetype i)
    {
        const QStringView raw = m_lines[i];
        const QStringView trimmed = trimmedHorizontal(raw);

        if (trimmed.isEmpty()) {
            flush();
            return i + 1;
        }
        // Tested before tables and headings, so that pipes and "#" inside a code block are
        // consumed as code.
        if (trimmed.startsWith(u"```") || trimmed.startsWith(u"~~~"))
            return fencedCode(i, trimmed);
        if (auto parsed = MarkdownTable::parse(m_lines, i)) {
            flush();
            QStringList tableLines;
            for (qsizetype k = i; k < parsed->nextIndex; ++k)
                tableLines.append(m_lines[k].toString());
            const QString joined = tableLines.join(u'\n');
            append(MarkdownDocument::Table{}, joined, joined, inlineRendering(joined));
            // The shared append knows nothing of tables, so the cells and alignments are filled in
            // on the block just added. The reference holds only until the next append.
            MarkdownDocument::Block &block = m_blocks.last();
            block.table = PasteValueTable(parsed->table.headers, parsed->table.rows, QString());
            block.tableAlignments = parsed->table.alignments;
            return parsed->nextIndex;
        }
        if (const int level = atxLevel(trimmed); level > 0) {
            flush();
            QStringView heading = trimmedHorizontal(trimmed.sliced(level));
            // A closing run of "#" after a blank is no part of the heading ("## Setup ##").
            qsizetype run = heading.size();
            while (run > 0 && heading[run - 1] == u'#')
                --run;
            // The run is dropped only after a blank or when it is the whole heading: "## Setup ##"
            // gives "Setup" and "## ##" an empty heading, while "# C#" keeps its "#" because a "C"
            // stands before it.
            if (run < heading.size() && (run == 0 || heading[run - 1] == u' ' || heading[run - 1] == u'\t'))
                heading = trimmedHorizontal(heading.first(run));
            const QString text = heading.toString();
            append(MarkdownDocument::Heading{level}, raw.toString(), text, inlineRendering(text));
            return i + 1;
        }
        // Only the line directly above the underline becomes the heading. For "a", "b", "---",
        // line "a" is already pending and is flushed as a paragraph, then "b" becomes a level 2
        // heading. This has to come before the rule test, or at "b" the line would join the
        // paragraph and "---" would become a rule.
        if (i + 1 < m_lines.size()) {
            static const HostPlatform::Regex underline(u"^(?:={3,}|-{3,})$");
            const QStringView next = m_lines[i + 1];
            if (underline.matchesWhole(trimmedHorizontal(next))) {
                flush();
                const QString text = trimmed.toString();
                // The underline is all "=" or all "-", so finding one "=" settles the level.
                append(MarkdownDocument::Heading{next.contains(u'=') ? 1 : 2},
                       raw.toString() + u'\n' + next.toString(), text, inlineRendering(text));
                return i + 2;
            }
        }
        // Must come before the list test: "* * *" is a rule, but it also starts with the list
        // marker "* ".
        if (isRule(trimmed)) {
            flush();
            append(MarkdownDocument::Rule{}, raw.toString(), QString(), MarkdownInlineText());
            return i + 1;
        }
        if (trimmed.startsWith(u'>')) {
            flush();
            // Each quoted line is a block of its own, and one ">" is taken off: ">> a" gives the
            // text "> a".
            const QString text = trimmedHorizontal(trimmed.sliced(1)).toString();
            append(MarkdownDocument::Quote{}, raw.toString(), text, inlineRendering(text));
            return i + 1;
        }
        static const HostPlatform::Regex listMarker(u"^(?:[-*+] |\\d+[.)] )");
        // The marker needs a blank after it and the line is already trimmed, so a lone "-" is not
        // a list item.
        if (const auto match = listMarker.firstMatch(trimmed); match && match->whole.start == 0) {
            flush();
            QString text = trimmed.sliced(match->whole.end).toString();
            QString marker = trimmedHorizontal(trimmed.first(match->whole.end)).toString();
            if (marker == u"-" || marker == u"*" || marker == u"+")
                marker = QStringLiteral("\u2022");
            // A task box takes the place of the bullet or number: "- [x] done" gets the checked
            // box as marker and "done" as text. The blank after the box is required, so "- [ ]"
            // with nothing behind it stays a bullet with the text "[ ]".
            if (text.startsWith(u"[ ] ")) {
                marker = QStringLiteral("\u2610");
                text.remove(0, 4);
            } else if (text.startsWith(u"[x] ") || text.startsWith(u"[X] ")) {
                marker = QStringLiteral("\u2611");
                text.remove(0, 4);
            }
            qsizetype indent = 0;
            while (indent < raw.size() && isHorizontalSpace(raw[indent]))
                ++indent;
            // Two leading blanks make one level, rounded down and capped at 8: three blanks give
            // level 1, forty give 8.
            const int level = int(qMin<qsizetype>(indent / 2, 8));
            append(MarkdownDocument::List{marker, level}, raw.toString(), text, inlineRendering(text));
            return i + 1;
        }
        m_paragraph.append(raw);
        return i + 1;
    }

    // Takes lines up to the closing fence, which must consist of the opening character alone and
    // be at least as long as the opening run. A block opened with four backticks can therefore
    // hold a line of three, and a line such as "```js" inside a block does not close it. Without a
    // closing fence the block runs to the end of the text.
    qsizetype fencedCode(qsizetype i, QStringView trimmed)
    {
        flush();
        const QChar fenceChar = trimmed.front();
        qsizetype fenceLength = 0;
        while (fenceLength < trimmed.size() && trimmed[fenceLength] == fenceChar)
            ++fenceLength;
        const QString language = trimmedHorizontal(trimmed.sliced(fenceLength)).toString();
        QStringList sourceLines{m_lines[i].toString()};
        QStringList codeLines;
        qsizetype k = i + 1;
        bool closed = false;
        for (; k < m_lines.size(); ++k) {
            const QStringView candidate = trimmedHorizontal(m_lines[k]);
            if (candidate.size() >= fenceLength
                && std::all_of(candidate.begin(), candidate.end(), [&](QChar c) { return c == fenceChar; })) {
                sourceLines.append(m_lines[k].toString());
                closed = true;
                break;
            }
            sourceLines.append(m_lines[k].toString());
            codeLines.append(m_lines[k].toString());
        }
        const QString code = codeLines.join(u'\n');
        // The code is its own inline text, with no spans, so asterisks and brackets in it stay
        // literal. The source keeps the fence lines; the text does not.
        append(MarkdownDocument::Code{language}, sourceLines.join(u'\n'), code, MarkdownInlineText{code, {}});
        return closed ? k + 1 : m_lines.size();
    }

    // Returns the heading level from 1 to 6, or 0 for no heading. A blank must follow the run, so
    // "#tag", seven "#" and a bare "##" all give 0.
    static int atxLevel(QStringView trimmed)
    {
        qsizetype n = 0;
        while (n < trimmed.size() && trimmed[n] == u'#')
            ++n;
        if (n < 1 || n > 6 || n >= trimmed.size() || !trimmed[n].isSpace())
            return 0;
        return int(n);
    }

    // Blanks between the characters do not count: "- - -" is compared as "---". At least three
    // characters are needed, all the same one of "-", "*" and "_".
    static bool isRule(QStringView trimmed)
    {
        QString compact;
        for (QChar c : trimmed) {
            if (!c.isSpace())
                compact.append(c);
        }
        if (compact.size() <= 2)
            return false;
        const QChar first = compact.front();
        if (first != u'-' && first != u'*' && first != u'_')
            return false;
        return std::all_of(compact.begin(), compact.end(), [&](QChar c) { return c == first; });
    }

    // Has to be declared before m_lines, which is initialized from it and points into it.
    QString m_normalized;
    QList<QStringView> m_lines;
    QList<QStringView> m_paragraph;
    QList<MarkdownDocument::Block> m_blocks;
};

// Searches through the shared expression cache; the patterns here always compile.
bool cueMatches(const QString &pattern, QStringView text)
{
    const auto regex = PasteFormat::regex(pattern, false);
    return regex && regex->containsMatch(text);
}

// A setext heading: a line that starts with a non-blank, then a line of "===" or "---".
// The underline follows a line feed, so the expression reads only the line before each
// one and the underline's own line, where over a whole stream of YAML documents it
// would try every line.
bool hasUnderlinedHeading(QStringView text)
{
    static const QString underlined = QStringLiteral("(?m)^\\S[^\\n]*\\n(?:={3,}|-{3,})\\s*(?:\\n|$)");
    // Where the expression's "^" may stand besides the start of a line: after a break
    // other than a line feed.
    const auto hasOtherBreak = [](QStringView line) {
        return std::any_of(line.begin(), line.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u < 0x20 && u != u'\t') || u == 0x85 || u == 0x2028 || u == 0x2029;
        });
    };
    for (qsizetype feed = text.indexOf(u'\n'); feed >= 0; feed = text.indexOf(u'\n', feed + 1)) {
        const QStringView after = text.sliced(feed + 1);
        if (!after.startsWith(u"---") && !after.startsWith(u"==="))
            continue;
        // A feed at index 0 is handled apart, because lastIndexOf reads a start of -1 as the last
        // character. In "Title\n---\nx" the feed is at 5, the line starts at 0 and the next feed
        // is at 9, so the expression sees just "Title\n---".
        const qsizetype start = feed > 0 ? text.lastIndexOf(u'\n', feed - 1) + 1 : 0;
        const QStringView line = text.sliced(start, feed - start);
        // The expression needs a non-blank at its "^", so an empty or indented line cannot match,
        // unless another kind of break inside it offers a second place to start.
        if (!hasOtherBreak(line) && (line.isEmpty() || line.front() == u' ' || line.front() == u'\t'))
            continue;
        const qsizetype end = text.indexOf(u'\n', feed + 1);
        if (cueMatches(underlined, text.sliced(start, (end < 0 ? text.size() : end) - start)))
            return true;
    }
    return false;
}

// The parts of text the Markdown cues are made of, each found by its first unit in one
// pass over the text.
struct CueParts
{
    bool fence = false;        // "```" or "~~~"
    bool quote = false;        // ">"
    bool numberedMark = false; // a digit, then "." or ")", then a blank
    bool taskBox = false;      // "[ ]", "[x]" or "[X]"
    bool dashes = false;       // "---"
    bool pipe = false;         // "|"
    bool equals = false;       // "==="
    bool link = false;         // "](http"
    bool emphasis = false;     // "**" or "__"
    bool hash = false;         // "#"

    // A long text is read in pieces that each begin after a line feed, which a part can
    // only end with.
    static CueParts of(QStringView text)
    {
        const std::vector<qsizetype> starts =
            HostPlatform::lineAlignedPieces(text, HostPlatform::pieceCount(text.size(), kUnitsPerPiece));
        // The list of starts also holds the end of the last piece, hence one piece fewer than
        // entries. Each run writes only its own element, so the pieces need no lock.
        std::vector<CueParts> pieces(starts.size() - 1);
        HostPlatform::runPieces(qsizetype(pieces.size()), [&](qsizetype k) {
            pieces[size_t(k)] = ofPiece(text.sliced(starts[size_t(k)], starts[size_t(k) + 1] - starts[size_t(k)]));
        });
        CueParts parts;
        for (const CueParts &piece : pieces) {
            parts.fence = parts.fence || piece.fence;
            parts.quote = parts.quote || piece.quote;
            parts.numberedMark = parts.numberedMark || piece.numberedMark;
            parts.taskBox = parts.taskBox || piece.taskBox;
            parts.dashes = parts.dashes || piece.dashes;
            parts.pipe = parts.pipe || piece.pipe;
            parts.equals = parts.equals || piece.equals;
            parts.link = parts.link || piece.link;
            parts.emphasis = parts.emphasis || piece.emphasis;
            parts.hash = parts.hash || piece.hash;
        }
        return parts;
    }

private:
    static constexpr qsizetype kUnitsPerPiece = 1'000'000;

    static CueParts ofPiece(QStringView text)
    {
        // The characters the switch below handles. A new case also needs its character here, or
        // the check before the switch skips it.
        static constexpr auto starts = [] {
            std::array<bool, 128> table{};
            for (const char c : {'`', '~', '>', '.', ')', '[', '-', '|', '=', ']', '*', '_', '#'})
                table[size_t(c)] = true;
            return table;
        }();
        CueParts parts;
        const qsizetype n = text.size();
        const auto at = [text, n](qsizetype i, QStringView part) {
            return n - i >= part.size() && text.sliced(i, part.size()) == part;
        };
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = text[i].unicode();
            if (c >= 128 || !starts[c])
                continue;
            switch (c) {
            case u'`':
                parts.fence = parts.fence || at(i, u"```");
                break;
            case u'~':
                parts.fence = parts.fence || at(i, u"~~~");
                break;
            case u'>':
                parts.quote = true;
                break;
            case u'.':
            case u')':
                // A digit written beyond the BMP ends in a low surrogate.
                parts.numberedMark = parts.numberedMark
                    || (i > 0 && (text[i - 1].isDigit() || text[i - 1].isLowSurrogate()) && i + 1 < n
                        && text[i + 1].isSpace());
                break;
            case u'[':
                parts.taskBox = parts.taskBox || at(i, u"[ ]") || at(i, u"[x]") || at(i, u"[X]");
                break;
            case u'-':
                parts.dashes = parts.dashes || at(i, u"---");
                break;
            case u'|':
                parts.pipe = true;
                break;
            case u'=':
                parts.equals = parts.equals || at(i, u"===");
                break;
            case u']':
                parts.link = parts.link || at(i, u"](http");
                break;
            case u'*':
                parts.emphasis = parts.emphasis || at(i, u"**");
                break;
            case u'_':
                parts.emphasis = parts.emphasis || at(i, u"__");
                break;
            case u'#':
                parts.hash = true;
                break;
            }
        }
        return parts;
    }
};

} // namespace

// The source keeps the text as given, while the blocks come from the copy with normalized line
// ends. The parser is a temporary, which is why blocks must own their strings.
MarkdownDocument::MarkdownDocument(const QString &text)
    : source(text)
    , blocks(BlockParser(text).parse())
{
}

// True when at least half of the lines that count look like code: 1 of 2 passes, 1 of 3 does not.
// Blank lines and lines starting with "#" are left out, as the latter may be comments or headings;
// a text of nothing else gives false.
bool looksLikeCodeLines(QStringView text)
{
    static const QString codePattern = QStringLiteral(
        "[=;{}()]|^(?:import|from|def|class|const|let|var|function|return|if|for|while|export|npm|npx|pip|"
        "yarn|pnpm|brew|cd|echo|set|sudo|docker|git|curl|make|go|cargo|python3?|node)\\b");
    const auto regex = PasteFormat::regex(codePattern, false);
    qsizetype meaningful = 0;
    qsizetype code = 0;
    for (QStringView piece : InspectionText::splitLines(text)) {
        const QStringView line = trimmedHorizontal(piece);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        ++meaningful;
        if (regex && regex->containsMatch(line))
            ++code;
    }
    return meaningful > 0 && code * 2 >= meaningful;
}

// Most cues decide on their own, whatever the other lines hold. A "#" heading comes last and is
// the exception: scripts use the same sign for comments, so "# Setup" above "npm install" is
// turned down as code.
bool looksLikeMarkdown(QStringView text)
{
    if (text.startsWith(u"#!"))
        return false;
    if (MarkdownTable::containsTable(text))
        return true;
    // Each cue comes with the parts any text it matches must contain, so a long paste of
    // another kind skips the expressions it cannot match.
    const CueParts parts = CueParts::of(text);
    static const QString fence = QStringLiteral("(?m)^ {0,3}(?:`{3,}|~{3,})");
    static const QString quote = QStringLiteral("(?m)^>\\s+\\S");
    static const QString numbered = QStringLiteral("(?m)^ {0,3}\\d+[.)]\\s+\\S");
    // Indents are spaces and tabs: a run of any blanks from each line start would read on
    // through every blank line after it.
    static const QString task = QStringLiteral("(?m)^[ \\t]*[-*+]\\s+\\[[ xX]\\]\\s+");
    // A table's delimiter row. No two quantifiers here can take the same blanks, so a
    // deeply indented text is read once: two optional runs of blanks side by side
    // would try every split of every indent.
    static const QString delimiterRow = QStringLiteral("(?m)^[ \\t]*+(?:\\|[ \\t]*+)?:?-{3,}+:?\\s*+\\|\\s*+:?-{3,}");
    static const QString link = QStringLiteral("\\[[^\\]\\n]+\\]\\(https?://[^\\s)]+\\)");
    static const QString strong = QStringLiteral("\\*\\*[^*\\n]+\\*\\*|__[^_\\n]+__");
    // The pairs refer to the static patterns without copying them. A flag may be true where its
    // pattern fails, which costs one search, but it must not be false where the pattern could
    // match, or the cue would be missed.
    const std::pair<bool, const QString &> cues[] = {
        {parts.fence, fence},
        {parts.quote, quote},
        {parts.numberedMark, numbered},
        {parts.taskBox, task},
        {parts.dashes && parts.pipe, delimiterRow},
        {parts.link, link},
        {parts.emphasis, strong},
    };
    for (const auto &[mayMatch, pattern] : cues) {
        if (mayMatch && cueMatches(pattern, text))
            return true;
    }
    if ((parts.equals || parts.dashes) && hasUnderlinedHeading(text))
        return true;
    if (parts.hash && cueMatches(QStringLiteral("(?m)^ {0,3}#{1,6}\\s+\\S"), text))
        return !looksLikeCodeLines(text);
    return false;
}

} // namespace WorkspaceFeature
