#pragma once

#include "Engines/HTML/QelHTMLFormatter.h"
#include "ScreenKit/QelCodeLine.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace DesktopWorkspace {

// The HTML page's output: the input formatted or minified with every element left open
// closed, the lines holding a closing tag that was added, and what was left open.
struct QelHTMLOutput
{
    QString text;
    QSet<int> fixedLines; // from 1
    QList<QelHTMLFormatter::Unclosed> unclosed;
    int elements = 0;
    // Markup the formatter does not follow (QelHTMLFormatter::Unrepaired): its line, from 1,
    // and what it is. The text is then formatted as written, with nothing fixed.
    std::optional<std::pair<int, QString>> unrepaired;

    friend bool operator==(const QelHTMLOutput &, const QelHTMLOutput &) = default;

    // Pure; the memoised work runs it off the main thread for a large input.
    static QelHTMLOutput compute(const QString &input, bool minify);
};

// Words and tables of a Markdown text, for the Markdown page's status line.
struct QelMarkdownStats
{
    qint64 words = 0;
    qint64 tables = 0;

    friend bool operator==(const QelMarkdownStats &, const QelMarkdownStats &) = default;

    static QelMarkdownStats of(const QString &markdown);
    // Adds the pieces between white space that hold a letter or a digit.
    static void countWords(QStringView text, qint64 &words);
};

// "1023 B", "1.5 KB": a markup text's size in UTF-8 bytes.
QString markupSizeText(const QString &text);

// The numbered lines of HTML for a code view, each coloured as markup when drawn; a line of
// 4,000 units or more stays plain ink.
QList<QelCodeLine> markupLines(const QString &html);

} // namespace DesktopWorkspace
