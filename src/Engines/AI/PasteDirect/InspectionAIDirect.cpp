/*
 * Answers plain format requests without a model. The question is lower-cased, trimmed and matched
 * against precompiled patterns to find a target format. The source is then analyzed into a report,
 * whose label shows whether the content already has that format; if not, the report's conversions
 * are tried in the target's order. A missing target, report or usable output gives no answer, so
 * the caller can tell that the question was not served.
 */
#include "Engines/AI/PasteDirect/InspectionAIDirect.h"

#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "Engines/Paste/PasteAnalyzer.h"
#include "Engines/Paste/PasteConversion.h"

#include <QDateTime>

using namespace Qt::StringLiterals;
using HostPlatform::Regex;
namespace Text = HostPlatform::Text;

namespace WorkspaceFeature::InspectionAIDirect {

namespace {

// Puts a backslash before ASCII punctuation so a word matches literally inside a pattern: ".env"
// becomes "\.env", whose dot no longer matches any character. Spaces stay as they are for phrases
// such as "go struct".
QString escaped(const QString &word)
{
    QString result;
    for (const QChar c : word) {
        if (c.unicode() < 0x80 && !c.isLetterOrNumber() && c != u' ')
            result += u'\\';
        result += c;
    }
    return result;
}

// A target with the four patterns of each of its words, compiled once.
struct CompiledTarget
{
    Target target;
    QList<Regex> patterns;
};

const QList<CompiledTarget> &compiledTargets()
{
    static const QList<CompiledTarget> compiled = [] {
        QList<CompiledTarget> list;
        for (const Target &target : targets()) {
            CompiledTarget entry{target, {}};
            // The four patterns per word accept, in turn, "as yaml", "yaml please", "give me the
            // yaml" and the bare "yaml".
            for (const QString &word : target.words) {
                const QString w = escaped(word);
                entry.patterns.append(Regex(uR"(\b(to|into|as|in)\s+(an?\s+|the\s+)?)"_s + w + uR"(\b)"_s));
                entry.patterns.append(Regex(uR"((^|\s))"_s + w + uR"(\s+(only|format|please|output|version)\b)"_s));
                entry.patterns.append(
                    Regex(uR"(^(regen\w*|convert|export|output|give me|show me|show|make|generate|write|redo|again)\b.*(^|\s))"_s
                          + w + uR"(\b)"_s));
                entry.patterns.append(Regex(u"^"_s + w + u"$"_s));
            }
            list.append(std::move(entry));
        }
        return list;
    }();
    return compiled;
}

bool isTrimmed(QChar c)
{
    return Text::isWhitespaceOrNewline(c) || c.isPunct();
}

// Lower-cases the question because the patterns are written in lower case, then strips whitespace
// and punctuation at both ends: "As YAML?" becomes "as yaml". A bare ".env" loses its dot and is
// still found through the word "env".
QString trimmedQuestion(const QString &question)
{
    const QString lower = question.toLower();
    qsizetype start = 0;
    qsizetype end = lower.size();
    while (start < end && isTrimmed(lower.at(start)))
        ++start;
    while (end > start && isTrimmed(lower.at(end - 1)))
        --end;
    return lower.sliced(start, end - start);
}

} // namespace

const QList<Target> &targets()
{
    static const QList<Target> table{
        {{u"csv"_s}, {u"csv"_s}, {u"CSV"_s}, u"csv"_s},
        {{u"json"_s}, {u"json"_s, u"payload"_s}, {u"JSON"_s}, u"json"_s},
        {{u"yaml"_s, u"yml"_s}, {u"yaml"_s}, {u"YAML"_s}, u"yaml"_s},
        {{u"xml"_s}, {u"xml"_s}, {u"XML"_s}, u"xml"_s},
        {{u"markdown"_s, u"md"_s, u"markdown table"_s, u"table"_s}, {u"markdown"_s}, {u"Markdown"_s}, u"markdown"_s},
        {{u"typescript"_s, u"ts"_s, u"typescript types"_s}, {u"typescript"_s}, {}, u"typescript"_s},
        {{u"go struct"_s, u"go structs"_s, u"golang"_s, u"go"_s}, {u"go"_s}, {}, u"go"_s},
        {{u"swift"_s, u"codable"_s, u"swift codable"_s}, {u"swift"_s}, {}, u"swift"_s},
        {{u"python"_s, u"python requests"_s}, {u"python"_s}, {}, u"python"_s},
        {{u"httpie"_s}, {u"httpie"_s}, {}, u"bash"_s},
        {{u"fetch"_s, u"javascript"_s, u"js"_s}, {u"fetch"_s}, {}, u"javascript"_s},
        {{u".env"_s, u"env"_s, u"dotenv"_s}, {u"env"_s}, {u".env"_s}, u"dotenv"_s},
    };
    return table;
}

std::optional<Target> conversionTarget(const QString &question)
{
    const QString asked = trimmedQuestion(question);
    if (asked.isEmpty() || Text::graphemeCount(asked) > 120)
        return std::nullopt;
    static const Regex explanation(uR"(\b(why|how come|explain|what does|what is|meaning|fail\w*|error|wrong with|count|how many|which)\b)");
    static const Regex change(
        uR"(\b(re)?(order\w*|sort\w*|filter\w*|group\w*|remov\w*|delet\w*|drop\w*|add\w*|renam\w*|merg\w*|dedup\w*|unique|sum|total|average|split\w*|join\w*|replac\w*|chang\w*|updat\w*|swap\w*|mov\w*|keep\w*|where|by|theo|lọc|sắp|xếp|xoá|xóa|thêm|đổi|gộp)\b)");
    // Runs before the format search, since a question can name a format and still need more than a
    // conversion: "sort as csv" stops at "sort".
    if (explanation.containsMatch(asked) || change.containsMatch(asked))
        return std::nullopt;
    // The first target with a matching pattern wins. "json to yaml" passes over JSON, because none
    // of its patterns fit a leading "json" followed by "to", and matches YAML through "to yaml".
    for (const CompiledTarget &entry : compiledTargets()) {
        for (const Regex &pattern : entry.patterns) {
            if (pattern.containsMatch(asked))
                return entry.target;
        }
    }
    return std::nullopt;
}

std::optional<QString> answer(const QString &question, const QString &source)
{
    const std::optional<Target> target = conversionTarget(question);
    if (!target)
        return std::nullopt;
    const QString trimmed = Text::trimmedWhitespaceAndNewlines(source).toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    const std::optional<PasteReport> report =
        PasteAnalyzer::analyze(trimmed, std::nullopt, SQLDialect::automatic, QDateTime::currentDateTime());
    if (!report)
        return std::nullopt;
    // Only the part before the first " · " names the format, so a label such as "JSON · 3 keys"
    // gives "JSON".
    const QString head = report->label.section(u" · "_s, 0, 0);
    if (target->labels.contains(head)) {
        const QString shown = head == u"JSON" && report->formattedJSON ? *report->formattedJSON : trimmed;
        return u"Already "_s + head + u", shown in full.\n\n"_s + fenced(shown, target->fence);
    }
    const QList<PasteConversion> conversions = PasteConversion::conversions(*report, trimmed);
    for (const QString &id : target->ids) {
        const auto conversion =
            std::find_if(conversions.begin(), conversions.end(), [&](const PasteConversion &c) { return c.id == id; });
        // An absent conversion, one without a maker, or one with blank output moves on to the next
        // id, so JSON can fall back from "json" to "payload".
        if (conversion == conversions.end() || !conversion->make)
            continue;
        const PasteConversion::Result output = conversion->make();
        if (!output || Text::trimmedWhitespaceAndNewlines(*output).isEmpty())
            continue;
        return head + u" converted to "_s + conversion->title
               + HostPlatform::PlatformWords::adapt(u" on your Mac, in full.\n\n"_s) + fenced(*output, target->fence);
    }
    return std::nullopt;
}

QString fenced(const QString &text, const QString &language)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        // Counts consecutive backticks and resets at any other character. Runs under three are
        // ignored, as they cannot close a fence; a run of four leads to a fence of five.
        run = c == u'`' ? run + 1 : 0;
        if (run >= 3)
            longest = std::max(longest, run);
    }
    const QString fence(std::max<qsizetype>(3, longest + 1), u'`');
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && Text::isNewline(text.at(start)))
        ++start;
    while (end > start && Text::isNewline(text.at(end - 1)))
        --end;
    return fence + language + u'\n' + text.sliced(start, end - start) + u'\n' + fence;
}

} // namespace WorkspaceFeature::InspectionAIDirect
