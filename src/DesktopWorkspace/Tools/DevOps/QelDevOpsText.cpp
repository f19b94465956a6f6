#include "DesktopWorkspace/Tools/DevOps/QelDevOpsText.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QLocale>

#include <algorithm>
#include <vector>

namespace DesktopWorkspace {

QelYAMLLines::Line QelYAMLLines::scanLine(QStringView line)
{
    Line scanned;
    while (scanned.indent < line.size() && line[scanned.indent] == u' ')
        ++scanned.indent;
    QStringView rest = line.sliced(scanned.indent);
    scanned.blank = HostPlatform::Text::trimmedSpacesAndTabs(rest).isEmpty() || rest.startsWith(u'#');
    scanned.keyIndent = scanned.indent;
    while (rest.startsWith(u"- ") || rest == u"-") {
        ++scanned.dashes;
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
    from = std::max(from, 0);
    to = std::min(to, int(lines.size()));
    int level = -1;
    std::optional<int> found;
    for (const Step &step : path) {
        std::vector<int> candidates;
        for (int i = from; i < to; ++i) {
            const Line &line = lines[i];
            if (!line.blank && (line.keyIndent > level || (line.dashes > 0 && line.indent >= level)))
                candidates.push_back(i);
        }
        int match = -1;
        int end = to;
        if (const QString *key = std::get_if<QString>(&step)) {
            if (candidates.empty())
                break;
            level = lines[candidates.front()].keyIndent;
            for (int i : candidates)
                level = std::min(level, lines[i].keyIndent);
            for (int i : candidates) {
                if (lines[i].keyIndent == level && lines[i].key == *key) {
                    match = i;
                    break;
                }
            }
            if (match < 0)
                break;
            for (int i = match + 1; i < to; ++i) {
                const Line &line = lines[i];
                if (!line.blank && (line.indent < level || (line.indent == level && line.dashes == 0))) {
                    end = i;
                    break;
                }
            }
            from = match + 1;
        } else {
            const int position = std::get<int>(step);
            std::erase_if(candidates, [&](int i) { return lines[i].dashes == 0; });
            if (candidates.empty())
                break;
            level = lines[candidates.front()].indent;
            for (int i : candidates)
                level = std::min(level, lines[i].indent);
            int seen = 0;
            for (int i : candidates) {
                if (lines[i].indent == level && seen++ == position) {
                    match = i;
                    break;
                }
            }
            if (match < 0)
                break;
            for (int i = match + 1; i < to; ++i) {
                if (!lines[i].blank && lines[i].indent <= level) {
                    end = i;
                    break;
                }
            }
            from = match;
        }
        to = end;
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
    const QString noun = count == 1 ? singular : (plural.isEmpty() ? singular + u's' : plural);
    return QLocale().toString(count) + u' ' + noun;
}

QString zoneOffsetLabel(const QTimeZone &zone, const QDateTime &moment)
{
    const int offset = zone.offsetFromUtc(moment);
    if (offset == 0)
        return QStringLiteral("UTC");
    const int magnitude = std::abs(offset);
    QString label = QStringLiteral("UTC") + (offset > 0 ? u'+' : u'\u2212') + QString::number(magnitude / 3600);
    if (const int minutes = magnitude % 3600 / 60; minutes > 0)
        label += QStringLiteral(":%1").arg(minutes, 2, 10, QLatin1Char('0'));
    return label;
}

} // namespace DesktopWorkspace
