/*
 * Prepares markup for display and measures it: HTML is repaired and then laid out or minified,
 * Markdown is counted, and lines are tinted. For the repair, compute passes along a character
 * absent from the input, prints the tree, reads the changed lines off the printed text by that
 * character and strips it again. Nothing here keeps state between calls.
 */
#include "DesktopWorkspace/Tools/Convert/QelMarkupOutput.h"

#include "ScreenKit/QelMarkdown.h"
#include "DesktopWorkspace/Tools/Convert/QelTxSyntax.h"
#include "HostPlatform/TextPieces.h"

#include <cstdio>

namespace DesktopWorkspace {

namespace {

// A character the text does not hold, to find the closing tags the repair adds. The
// invisible separator comes first; a text that holds it gets another invisible character.
QChar repairMarker(QStringView text)
{
    for (char16_t candidate : {u'\u2063', u'\u2064', u'\u2062', u'\u2061', u'\uFEFF'}) {
        if (!text.contains(QChar(candidate)))
            return QChar(candidate);
    }
    // Next come private use characters, each searched for in the whole text. Only a text that
    // holds all of these and the five above gets the noncharacter 0xFFFF.
    for (char16_t candidate = 0xE000; candidate < 0xF8FF; ++candidate) {
        if (!text.contains(QChar(candidate)))
            return QChar(candidate);
    }
    return QChar(0xFFFF);
}

QList<QelToken> markupTokens(QStringView line, int)
{
    // A line of 4000 or more UTF-16 units comes back as one plain token, so a long minified line
    // is not tokenized.
    if (line.size() > 3999)
        return {QelToken{line.toString(), QelTone::Ink}};
    return tokenizeMarkupLine(line);
}

} // namespace

QList<QelCodeLine> markupLines(const QString &html)
{
    return QelCodeLine::lines(html, QelCodeLine::Tinted{&markupTokens, 0});
}

QelHTMLOutput QelHTMLOutput::compute(const QString &input, bool minify)
{
    // Chosen from the input before the repair, so that a marker found in the printed text can only
    // stem from the repair.
    const QChar marker = repairMarker(input);
    const QelHTMLFormatter::Scan scan = QelHTMLFormatter::unclosedElements(input);
    const QelHTMLFormatter::Tree repaired = QelHTMLFormatter::closeUnclosed(QelHTMLFormatter::parse(input), QStringView(&marker, 1));
    QString text;
    if (minify) {
        text = QelHTMLFormatter::minify(repaired.nodes(), true);
    } else {
        QelHTMLFormatter::appendPretty(repaired.nodes(), 0, u"  ", text);
    }
    QelHTMLOutput output;
    if (text.contains(marker)) {
        QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(marker)) {
                output.fixedLines.insert(int(i) + 1);
                lines[i].remove(marker);
            }
        }
        text = lines.join(u'\n');
    }
    output.text = std::move(text);
    output.unclosed = scan.unclosed;
    output.elements = scan.elements;
    if (const auto &unrepaired = repaired.unrepaired())
        output.unrepaired = std::pair{int(QStringView(input).first(unrepaired->offset).count(u'\n')) + 1, unrepaired->what};
    return output;
}

// Adds one to words for each piece between whitespace that holds a letter or number: "- a1 **b**"
// adds 2, as "-" holds neither. The caller's total is never reset, so calls can be summed.
void QelMarkdownStats::countWords(QStringView text, qint64 &words)
{
    bool inPiece = false;
    bool counted = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            inPiece = false;
            continue;
        }
        if (!inPiece) {
            inPiece = true;
            counted = false;
        }
        if (!counted && c.isLetterOrNumber()) {
            ++words;
            counted = true;
        }
    }
}

QelMarkdownStats QelMarkdownStats::of(const QString &markdown)
{
    using Kind = QelMarkdownBlocks::Block::Kind;
    QelMarkdownStats stats;
    for (const QelMarkdownBlocks::Block &block : QelMarkdownBlocks::parse(markdown)) {
        switch (block.kind) {
        case Kind::heading:
        case Kind::bullet:
        case Kind::numbered:
        case Kind::quote:
        case Kind::paragraph:
            countWords(block.text, stats.words);
            break;
        case Kind::table:
            ++stats.tables;
            // Headers and cells are counted one by one, so the texts of neighbouring cells never
            // run together into one word.
            for (const QString &header : block.table.headers)
                countWords(header, stats.words);
            for (const QStringList &row : block.table.rows) {
                for (const QString &cell : row)
                    countWords(cell, stats.words);
            }
            break;
        // Code adds nothing, so a draft that is just one code block reports 0 words.
        case Kind::code:
        case Kind::rule:
        case Kind::gap:
            break;
        }
    }
    return stats;
}

QString markupSizeText(const QString &text)
{
    const qsizetype bytes = HostPlatform::TextPieces::utf8Length(text);
    // The size is in UTF-8 bytes, not characters: 1023 gives "1023 B" and 1536 gives "1.5 KB". KB
    // is the largest unit, so 2097152 gives "2048.0 KB".
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f KB", bytes / 1024.0);
    return QString::fromLatin1(buffer);
}

} // namespace DesktopWorkspace
