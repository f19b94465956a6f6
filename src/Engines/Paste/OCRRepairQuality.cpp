/*
 * Gathers evidence of how well a text reads, without changing it. One function collects values
 * that seem to have lost their closing quote; the other runs the analyzer and condenses its report
 * into a rank and a field count.
 */
#include "Engines/Paste/OCRRepair.h"

#include "Engines/Paste/PasteAnalyzer.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QDateTime>

#include <array>
#include <variant>

namespace WorkspaceFeature::OCRRepair {

// From {"msg":"bad gateway ,"a":1} it collects "bad gateway". The set merges a value that several
// patterns or lines find.
QSet<QString> unclosedQuoteValues(QStringView text)
{
    // The closing quote read as a space, missing before the comma, or missing with the comma.
    static const std::array<HostPlatform::Regex, 3> patterns{
        HostPlatform::Regex(u":\\s*[\"']([^\"'\\n,{}:]{2,80}?)\\s+,"),
        HostPlatform::Regex(u":\\s*[\"']([^\"'\\n{}:]{2,80}?)\\s*,\\s*[\"'][A-Za-z_@]"),
        HostPlatform::Regex(u":\\s*\"([^\"\\n{}:]{2,80}?)\\s+\"[A-Za-z_@][\\w.\\-]*\"?\\s*:"),
    };
    QSet<QString> values;
    for (QStringView line : HostPlatform::Text::splitAtEachNewline(text)) {
        if (!HostPlatform::Text::trimmedSpacesAndTabs(line).startsWith(u'{'))
            continue;
        for (const HostPlatform::Regex &pattern : patterns) {
            for (const HostPlatform::RegexMatch &match : pattern.allMatches(line))
                values.insert(HostPlatform::Text::trimmedSpacesAndTabs(match.captured(line, 1)).toString());
        }
    }
    return values;
}

// The first number ranks the outcome: 0 for no report or plain text, 1 for a format found invalid,
// 2 for the rest. The second is filled at rank 2 only.
ParseQuality parseQuality(const QString &text)
{
    const std::optional<PasteReport> report =
        PasteAnalyzer::analyze(text, std::nullopt, SQLDialect::automatic, QDateTime::currentDateTime());
    if (!report || report->label == u"Text")
        return {0, 0};
    if (report->label.endsWith(u"invalid"))
        return {1, 0};
    if (report->label == u"JSON") {
        // Counts keys at every depth: {"a":1,"b":{"c":2}} gives 3.
        static const HostPlatform::Regex key(u"\"[^\"\\n]*\"\\s*:");
        return {2, key.allMatches(text).size()};
    }
    // Stays 0 for reports without a log section.
    qint64 fields = 0;
    for (const PasteSection &section : report->sections) {
        if (const auto *logs = std::get_if<PasteSection::Logs>(&section.content)) {
            for (const LogFeature::LogSummaryRow &entry : logs->entries)
                fields += entry.fields.size();
        }
    }
    return {2, fields};
}

} // namespace WorkspaceFeature::OCRRepair
