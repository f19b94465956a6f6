#include "DesktopWorkspace/Tools/Logs/QelLogSummaries.h"

#include "DesktopWorkspace/Engines/QelJSONPlainText.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/Regex.h"
#include "LogFeature/Engine/LogText.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace DesktopWorkspace {

namespace {

// the listed ones first
const QStringList kStandardNames{u"level"_qs,    u"source"_qs,   u"method"_qs,  u"path"_qs, u"status"_qs,
                                 u"duration"_qs, u"trace_id"_qs, u"message"_qs, u"time"_qs};
constexpr qsizetype kLongestTallied = 120;
constexpr qsizetype kMostDistinct = 500;
constexpr qsizetype kListedValues = 15;
constexpr qsizetype kMostGroups = 4;

struct Tally
{
    int entries = 0;
    QHash<QString, int> counts;
    // The counts of values met lately, by where their text lies: most entries share a
    // value's text with entries before them (the level words, the usual status codes), and
    // a text found there needs no hashing. An insertion may move the counts, and clears it.
    struct Recent
    {
        const QChar *data = nullptr;
        qsizetype size = 0;
        int *count = nullptr;
    };
    std::array<Recent, 8> recent;
};

bool isProblemLevel(const QString &level)
{
    return level == u"ERROR" || level == u"WARN" || level == u"FATAL" || level == u"CRITICAL" || level == u"WARNING";
}

bool isErrorLevel(const QString &level)
{
    return level == u"ERROR" || level == u"FATAL" || level == u"CRITICAL";
}

} // namespace

QelLogFieldSummary::Summaries QelLogFieldSummary::summarize(const QList<QelLogLine> &lines)
{
    // The standard fields have a tally each; other names are looked up. The message, the
    // time and the trace are never listed, so only whether they occur is kept of them.
    constexpr qsizetype kListed = 6;
    Tally standard[9];
    QStringList order;
    QHash<QString, Tally> tallies;
    // `lasting`: the value is an entry's own text, whose place no other text takes meanwhile
    const auto count = [](Tally &tally, const QString &value, bool lasting) {
        ++tally.entries;
        if (value.size() > kLongestTallied)
            return;
        Tally::Recent &recent = tally.recent[(quintptr(value.constData()) / sizeof(QChar)) % tally.recent.size()];
        if (lasting && recent.count && recent.data == value.constData() && recent.size == value.size()) {
            ++*recent.count;
            return;
        }
        auto found = tally.counts.find(value);
        if (found != tally.counts.end()) {
            ++*found;
            if (lasting)
                recent = {value.constData(), value.size(), &*found};
        } else if (tally.counts.size() < kMostDistinct) {
            tally.counts.insert(value, 1);
            tally.recent = {};
        }
    };
    const auto recordStandard = [&](qsizetype slot, const QString &value, bool lasting = true) {
        if (value.isEmpty())
            return;
        if (slot < kListed)
            count(standard[slot], value, lasting);
        else
            ++standard[slot].entries;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i % 256 == 0 && HostPlatform::isCancelled())
            return {};
        const QelLogLine &line = lines[i];
        recordStandard(0, line.level);
        recordStandard(1, line.source);
        recordStandard(2, line.method);
        recordStandard(3, line.path);
        recordStandard(4, line.status);
        recordStandard(5, line.duration);
        recordStandard(6, line.trace);
        recordStandard(7, line.message);
        recordStandard(8, line.timestamp);
        for (const QelJSON::Member &member : line.extra) {
            const QString value = member.value.isArray() || member.value.isObject() ? member.value.toJSONText()
                                                                                   : jsonPlainText(member.value);
            if (value.isEmpty())
                continue;
            const QString name = member.key.toString();
            const qsizetype slot = kStandardNames.indexOf(name);
            if (slot >= 0) {
                recordStandard(slot, value, false);
                continue;
            }
            auto found = tallies.find(name);
            if (found == tallies.end()) {
                order.append(name);
                found = tallies.insert(name, {});
            }
            count(*found, value, false);
        }
    }
    Summaries result;
    for (const QString &name : order)
        result.knownNames.insert(name.toLower());
    for (const QString &name : kStandardNames)
        result.knownNames.insert(name);
    const auto add = [&](const QString &name, const Tally &tally) {
        if (tally.counts.isEmpty())
            return;
        QList<Value> values;
        values.reserve(tally.counts.size());
        for (auto it = tally.counts.begin(); it != tally.counts.end(); ++it)
            values.append({it.key(), it.value()});
        std::sort(values.begin(), values.end(), [](const Value &a, const Value &b) {
            return a.count != b.count ? a.count > b.count : a.text < b.text;
        });
        const int distinct = int(values.size());
        values.resize(std::min<qsizetype>(values.size(), kListedValues));
        result.fields.append({name, tally.entries, values, distinct - int(values.size())});
    };
    for (qsizetype slot = 0; slot < kListed; ++slot)
        add(kStandardNames[slot], standard[slot]);
    for (const QString &name : order)
        add(name, tallies[name]);
    return result;
}

QString QelLogInsights::mask(const QString &text)
{
    using HostPlatform::Regex;
    // the 22 characters after the second group of a UUID (so that a UUID matches whole)
    static const Regex uuid(u"[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F-]{22}");
    static const Regex hexWord(u"\\b[0-9a-f]{6,}\\b");
    static const Regex quoted(u"'[^']*'|\"[^\"]*\"");
    static const Regex number(u"\\d+(\\.\\d+)?");
    QString masked = uuid.replaceAll(text, u"<uuid>");
    masked = hexWord.replaceAll(masked, u"<id>");
    masked = quoted.replaceAll(masked, u"<str>");
    masked = number.replaceAll(masked, u"#");
    return LogFeature::LogText::trimBlanks(masked).toString();
}

QelLogInsights QelLogInsights::make(const QList<QelLogLine> &lines)
{
    QList<Group> groups;
    QHash<QString, qsizetype> byPattern;
    // recurring messages are masked once
    QHash<QString, QString> masked;
    for (const QelLogLine &line : lines) {
        if (!isProblemLevel(line.level))
            continue;
        const QString &text = line.message.isEmpty() ? line.raw : line.message;
        auto known = masked.find(text);
        if (known == masked.end())
            known = masked.insert(text, mask(text));
        const QString &pattern = *known;
        auto found = byPattern.find(pattern);
        if (found == byPattern.end()) {
            found = byPattern.insert(pattern, groups.size());
            groups.append({pattern, text, line.level, 0});
        }
        ++groups[*found].count;
    }
    std::stable_sort(groups.begin(), groups.end(), [&](const Group &a, const Group &b) {
        const bool aError = isErrorLevel(a.level);
        const bool bError = isErrorLevel(b.level);
        if (aError != bError)
            return aError;
        return a.count > b.count;
    });
    groups.resize(std::min<qsizetype>(groups.size(), kMostGroups));
    return {groups};
}

} // namespace DesktopWorkspace
