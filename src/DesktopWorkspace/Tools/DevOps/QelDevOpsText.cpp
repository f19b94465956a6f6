/*
 * Finds places in YAML text by indentation alone, without parsing it, and holds small text helpers
 * for error lines, spelling distance, counts and time zones. build() turns each line into its
 * columns, dashes and key; Index then follows a path of keys and list positions, narrowing a line
 * range at each step. children() says where a step can land and rangeEnd() where the node found
 * there stops, both remembered per range so that paths with a common start share the work.
 */
#include "DesktopWorkspace/Tools/DevOps/QelDevOpsText.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <vector>

namespace DesktopWorkspace {

// Both columns matter later: "  - name: web" has indent 2, one dash, keyIndent 4 and key "name",
// so it can serve as a list item at column 2 and as a mapping key at column 4.
QelYAMLLines::Line QelYAMLLines::scanLine(QStringView line)
{
    Line scanned;
    while (scanned.indent < line.size() && line[scanned.indent] == u' ')
        ++scanned.indent;
    QStringView rest = line.sliced(scanned.indent);
    // Comment lines count as blank, so their indentation never ends a range or sets a level.
    scanned.blank = HostPlatform::Text::trimmedSpacesAndTabs(rest).isEmpty() || rest.startsWith(u'#');
    scanned.keyIndent = scanned.indent;
    while (rest.startsWith(u"- ") || rest == u"-") {
        ++scanned.dashes;
        // A lone "-" is one character long, so the cut is limited to what is there.
        rest = rest.sliced(std::min<qsizetype>(2, rest.size()));
        scanned.keyIndent += 2;
        qsizetype spaces = 0;
        while (spaces < rest.size() && rest[spaces] == u' ')
            ++spaces;
        rest = rest.sliced(spaces);
        scanned.keyIndent += int(spaces);
    }
    const qsizetype colon = rest.indexOf(u':');
    if (colon >= 0 && (colon + 1 == rest.size() || rest[colon + 1] == u' ')) {
        QStringView key = rest.first(colon);
        const auto trims = [](QChar c) { return c == u'"' || c == u'\'' || c == u' '; };
        while (!key.isEmpty() && trims(key.front()))
            key = key.sliced(1);
        while (!key.isEmpty() && trims(key.back()))
            key.chop(1);
        scanned.key = key.toString();
    }
    return scanned;
}

QelYAMLLines QelYAMLLines::build(QStringView text)
{
    QelYAMLLines scanned;
    for (QStringView line : text.tokenize(u'\n'))
        scanned.lines.append(scanLine(line));
    return scanned;
}

std::optional<int> QelYAMLLines::line(const QList<Step> &path, int from, int to) const
{
    // The index and its caches last for this one lookup; several paths over the same text are
    // cheaper through one kept Index.
    return Index(*this).line(path, from, to);
}

// The lines of a range that a step may land on, summed up: the mapping keys at the shallowest
// key column, and the list items at the shallowest dash column.
struct QelYAMLLines::Index::Children
{
    int keyLevel = -1;
    QHash<QString, int> firstKey; // line position of the first line with that key at keyLevel
    int itemLevel = -1;
    std::vector<int> items; // positions of the list items at itemLevel, in order
};

namespace {

// Level and kind belong to the key because the same lines give another answer under another parent
// column, and a key's range ends by another rule than an item's.
struct RangeKey
{
    int from = 0;
    int to = 0;
    int level = 0;
    bool item = false;

    friend bool operator==(const RangeKey &, const RangeKey &) = default;
};

size_t qHash(const RangeKey &key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.from, key.to, key.level, key.item);
}

} // namespace

struct QelYAMLLines::Index::Caches
{
    QHash<RangeKey, Children> children;
    QHash<RangeKey, int> ends;
};

QelYAMLLines::Index::Index(const QelYAMLLines &scanned)
    : m_scanned(scanned)
    , m_lines(scanned.lines)
    , m_caches(std::make_unique<Caches>())
{
}

// Defined here, where Caches is complete, as deleting the owned caches requires.
QelYAMLLines::Index::~Index() = default;

const QelYAMLLines::Index::Children &QelYAMLLines::Index::children(int from, int to, int level)
{
    const RangeKey key{from, to, level, false};
    if (const auto found = m_caches->children.constFind(key); found != m_caches->children.cend())
        return *found;
    Children summary;
    for (int i = from; i < to; ++i) {
        const Line &line = m_lines[i];
        if (line.blank || !(line.keyIndent > level || (line.dashes > 0 && line.indent >= level)))
            continue;
        // A shallower line restarts the summary, since keys gathered so far were nested deeper. A
        // line without a key can set the column too.
        if (summary.keyLevel < 0 || line.keyIndent < summary.keyLevel) {
            summary.keyLevel = line.keyIndent;
            summary.firstKey.clear();
        }
        // Of duplicate keys the first line wins.
        if (line.keyIndent == summary.keyLevel && line.key && !summary.firstKey.contains(*line.key))
            summary.firstKey.insert(*line.key, i);
        if (line.dashes > 0) {
            if (summary.itemLevel < 0 || line.indent < summary.itemLevel) {
                summary.itemLevel = line.indent;
                summary.items.clear();
            }
            if (line.indent == summary.itemLevel)
                summary.items.push_back(i);
        }
    }
    // The reference points into the hash and may not outlive the next insertion. line() takes a
    // new one at each step, and rangeEnd() fills the other hash.
    return *m_caches->children.insert(key, std::move(summary));
}

// Where the node found at `match` ends: a key's range stops at the next line back at or above
// its column (a list item at its own column belongs to it), an item's at the next line at or
// above its dash.
int QelYAMLLines::Index::rangeEnd(int match, int to, int level, bool item)
{
    const RangeKey key{match, to, level, item};
    if (const auto found = m_caches->ends.constFind(key); found != m_caches->ends.cend())
        return *found;
    int end = to;
    for (int i = match + 1; i < to; ++i) {
        const Line &line = m_lines[i];
        if (line.blank)
            continue;
        // For a key at column 0, "- 80" at column 0 continues the range while "name: x" there ends
        // it.
        if (item ? line.indent <= level : (line.indent < level || (line.indent == level && line.dashes == 0))) {
            end = i;
            break;
        }
    }
    m_caches->ends.insert(key, end);
    return end;
}

std::optional<int> QelYAMLLines::Index::line(const QList<QelYAMLLines::Step> &path, int from, int to)
{
    // The range is half-open and counts from 0, while the result counts from 1. Clamping lets
    // callers pass bounds beyond the text.
    from = std::max(from, 0);
    to = std::min(to, int(m_lines.size()));
    // Level -1 lies left of every column, so the first step can land on unindented lines.
    int level = -1;
    std::optional<int> found;
    for (const QelYAMLLines::Step &step : path) {
        const Children &range = children(from, to, level);
        int match = -1;
        if (const QString *key = std::get_if<QString>(&step)) {
            // A step that cannot be followed ends the walk but keeps the line found so far: if
            // "image" is missing under "web", the line of "web" is returned. A failing first step
            // gives none.
            if (range.keyLevel < 0)
                break;
            level = range.keyLevel;
            match = range.firstKey.value(*key, -1);
            if (match < 0)
                break;
            to = rangeEnd(match, to, level, false);
            from = match + 1;
        } else {
            const int position = std::get<int>(step);
            if (range.items.empty())
                break;
            level = range.itemLevel;
            if (position < 0 || size_t(position) >= range.items.size())
                break;
            match = range.items[size_t(position)];
            to = rangeEnd(match, to, level, true);
            // The item's own line stays in the range, because "- name: web" carries the item's
            // first key; a key step starts one line further on.
            from = match;
        }
        found = match + 1;
    }
    return found;
}

std::pair<int, int> QelYAMLLines::block(int line) const
{
    if (line < 1 || line > lines.size())
        return {line, line};
    const int indent = lines[line - 1].indent;
    int last = line;
    for (int i = line; i < lines.size(); ++i) {
        if (lines[i].blank)
            continue;
        if (lines[i].indent <= indent)
            break;
        last = i + 1;
    }
    return {line, last};
}

std::optional<qint64> errorLineNumber(const QString &message)
{
    static const HostPlatform::Regex pattern(u"[Ll]ine (\\d+)");
    const auto match = pattern.firstMatch(message);
    if (!match)
        return std::nullopt;
    QString digits;
    for (QChar c : match->captured(message))
        if (c.isDigit())
            digits.append(c);
    return HostPlatform::Text::readDecimalInteger(digits);
}

// Compares lowercased user-perceived characters, so case is free and a letter with its combining
// accent counts as one. Swapped neighbours cost two: "Prot" and "port" are 2 apart.
int levenshteinDistance(const QString &a, const QString &b)
{
    const auto characters = [](const QString &text) {
        const QString lower = text.toLower();
        const QList<qsizetype> bounds = HostPlatform::Text::graphemeBoundaries(lower);
        QStringList result;
        for (qsizetype i = 0; i + 1 < bounds.size(); ++i)
            result.append(lower.sliced(bounds[i], bounds[i + 1] - bounds[i]));
        return result;
    };
    const QStringList first = characters(a);
    const QStringList second = characters(b);
    if (first.isEmpty())
        return int(second.size());
    if (second.isEmpty())
        return int(first.size());
    // One row is enough: row[j] is the distance from the characters of `first` taken so far to the
    // first j of `second`, starting at j insertions from nothing.
    std::vector<int> row(second.size() + 1);
    for (qsizetype j = 0; j <= second.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 0; i < first.size(); ++i) {
        std::vector<int> next(row.size());
        next[0] = int(i + 1);
        for (qsizetype j = 0; j < second.size(); ++j)
            next[j + 1] = std::min({row[j + 1] + 1, next[j] + 1, row[j] + (first[i] == second[j] ? 0 : 1)});
        row.swap(next);
    }
    return row.back();
}

QString pluralCount(qint64 count, const QString &singular, const QString &plural)
{
    // Only exactly 1 takes the singular, so 0 gives "0 lines"; an empty plural means adding "s".
    const QString noun = count == 1 ? singular : (plural.isEmpty() ? singular + u's' : plural);
    return QLocale().toString(count) + u' ' + noun;
}

QString zoneOffsetLabel(const QTimeZone &zone, const QDateTime &moment)
{
    const int offset = zone.offsetFromUtc(moment);
    if (offset == 0)
        return QStringLiteral("UTC");
    // The sign is written apart, so hours and minutes are split from a positive number: 20700
    // seconds gives "UTC+5:45", and whole hours omit the minutes.
    const int magnitude = std::abs(offset);
    QString label = QStringLiteral("UTC") + (offset > 0 ? u'+' : u'\u2212') + QString::number(magnitude / 3600);
    if (const int minutes = magnitude % 3600 / 60; minutes > 0)
        label += QStringLiteral(":%1").arg(minutes, 2, 10, QLatin1Char('0'));
    return label;
}

} // namespace DesktopWorkspace
