#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace DesktopWorkspace {

// How well an entry answers what was typed; the palette lists the better first.
struct QelPaletteMatch
{
    bool byWords = true;    // every word typed found in the title or keywords; else the letters in order
    int score = 0;          // higher first
    int wordsLeftOver = 0;  // words of the title the query did not name; fewer first

    // True when this match lists above `other`.
    bool ranksAbove(const QelPaletteMatch &other) const;
};

// The palette's reading of a query. Each word typed must begin a word of the entry's title
// or keywords, or stand inside its title ("ormat"); "to" and "→" only join two formats, and
// their order counts ("yaml to json" lists YAML → JSON first). A query whose words do not all
// match is tried as letters in order across the title's words ("jsnfmt": JSON Formatter).
class QelPaletteSearch
{
public:
    explicit QelPaletteSearch(QStringView query);

    bool isEmpty() const { return m_query.isEmpty(); }
    std::optional<QelPaletteMatch> match(QStringView title, const QStringList &keywords = {}) const;

private:
    std::optional<QelPaletteMatch> byWords(const QString &title, const QStringList &keywords) const;
    std::optional<QelPaletteMatch> byLetters(QStringView title) const;

    QString m_query;      // lower case, trimmed
    QStringList m_words;  // the words to find, without the joining words
    QString m_letters;    // the letters and digits typed, for the match in order
};

} // namespace DesktopWorkspace
