#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <variant>

namespace DesktopWorkspace {

// Where things stand in a YAML text, line by line: the YAML reader gives values but no
// positions, so the manifest checkers scan the text again to point at a service's or a
// container's line. Only indentation, list dashes and mapping keys are read.
struct QelYAMLLines
{
    struct Line
    {
        int indent = 0;    // leading spaces (a tab is content)
        int keyIndent = 0; // where the content starts behind the list dashes
        int dashes = 0;
        std::optional<QString> key;
        bool blank = false; // white space only, or a comment

        friend bool operator==(const Line &, const Line &) = default;
    };
    using Step = std::variant<QString, int>; // a mapping key or a list index

    QList<Line> lines; // index 0 is line 1

    static QelYAMLLines build(QStringView text);
    static Line scanLine(QStringView line);
    // The 1-based line of the node at `path` within lines [from, to), or of its deepest
    // ancestor found; none when not even the first step is found.
    std::optional<int> line(const QList<Step> &path, int from, int to) const;
    std::optional<int> line(const QList<Step> &path) const { return line(path, 0, int(lines.size())); }
    // The lines, from 1, of the node that starts on `line`: it and the deeper lines after it.
    std::pair<int, int> block(int line) const;

    class Index;
};

// Answers QelYAMLLines::line for many paths over one scan. A checker looks up a line for every
// service or container; walking the lines again for each would make a check quadratic, so the
// keys and list items of each range a lookup visits are gathered once and kept. Not thread-safe.
class QelYAMLLines::Index
{
public:
    explicit Index(const QelYAMLLines &scanned);
    ~Index();
    Index(const Index &) = delete;
    Index &operator=(const Index &) = delete;

    std::optional<int> line(const QList<Step> &path, int from, int to);
    std::optional<int> line(const QList<Step> &path) { return line(path, 0, int(m_lines.size())); }
    std::pair<int, int> block(int line) const { return m_scanned.block(line); }

private:
    struct Children;
    const Children &children(int from, int to, int level);
    int rangeEnd(int match, int to, int level, bool item);

    const QelYAMLLines &m_scanned;
    const QList<Line> &m_lines;
    struct Caches;
    std::unique_ptr<Caches> m_caches;
};

// The number after "line" or "Line" in a parser's message.
std::optional<qint64> errorLineNumber(const QString &message);
// Edit distance over user-perceived characters, ignoring case.
int levenshteinDistance(const QString &a, const QString &b);
// "1 key", "1,000 keys": the count in the user's locale and the noun.
QString pluralCount(qint64 count, const QString &singular, const QString &plural = {});
// "UTC", "UTC+5:30", "UTC−3": the zone's offset at `moment`.
QString zoneOffsetLabel(const QTimeZone &zone, const QDateTime &moment);

} // namespace DesktopWorkspace
