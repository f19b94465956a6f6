#include "DesktopWorkspace/Tools/Logs/QelLogSummaries.h"

#include "Engines/JSON/QelJSONPlainText.h"
#include "HostPlatform/Cancellation.h"
#include "HostPlatform/ParallelPieces.h"
#include "HostPlatform/Regex.h"
#include "Engines/Log/LogText.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

namespace DesktopWorkspace {

namespace {

// the listed ones first
const QStringList kStandardNames{u"level"_qs,    u"source"_qs,   u"method"_qs,  u"path"_qs, u"status"_qs,
                                 u"duration"_qs, u"trace_id"_qs, u"message"_qs, u"time"_qs};
constexpr qsizetype kLongestTallied = 120;
constexpr qsizetype kMostDistinct = 500;
constexpr qsizetype kListedValues = 15;
constexpr qsizetype kMostGroups = 4;
// below this many entries a stretch costs less than starting a thread for it
constexpr qsizetype kEntriesPerPiece = 50000;

struct Tally
{
    int entries = 0;
    QHash<QString, int> counts;
    QStringList firstMet; // the values of `counts` in the order they were first met
    bool refused = false; // a value was met once `counts` was full
    bool closed = false;  // counts only the values it holds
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

// The standard fields have a tally each; other names are looked up. The message, the time
// and the trace are never listed, so only whether they occur is kept of them.
constexpr qsizetype kListed = 6;

// What one stretch of entries gives of their fields.
struct Stretch
{
    Tally standard[9];
    QStringList order; // the other names, as first met
    QHash<QString, Tally> tallies;
    bool closed = false; // a recount: the tallies count only the values they hold
};

// `lasting`: the value is an entry's own text, whose place no other text takes meanwhile
void count(Tally &tally, const QString &value, bool lasting)
{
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
    } else if (!tally.closed && tally.counts.size() < kMostDistinct) {
        tally.counts.insert(value, 1);
        tally.firstMet.append(value);
        tally.recent = {};
    } else {
        tally.refused = true;
    }
}

// Tallies the entries from `begin` to `end`; false when the calling task is cancelled.
bool tallyStretch(const QList<QelLogLine> &lines, qsizetype begin, qsizetype end, Stretch &stretch)
{
    const auto recordStandard = [&](qsizetype slot, const QString &value, bool lasting = true) {
        if (value.isEmpty())
            return;
        if (slot < kListed)
            count(stretch.standard[slot], value, lasting);
        else
            ++stretch.standard[slot].entries;
    };
    for (qsizetype i = begin; i < end; ++i) {
        if ((i - begin) % 256 == 0 && HostPlatform::isCancelled())
            return false;
        const QelLogLine &line = lines[i];
        recordStandard(0, line.level);
        recordStandard(1, line.source);
        recordStandard(2, line.request->method);
        recordStandard(3, line.request->path);
        recordStandard(4, line.status);
        recordStandard(5, line.duration);
        recordStandard(6, line.request->trace);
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
            auto found = stretch.tallies.find(name);
            if (found == stretch.tallies.end()) {
                stretch.order.append(name);
                found = stretch.tallies.insert(name, {});
                found->closed = stretch.closed;
            }
            count(*found, value, false);
        }
    }
    return true;
}

// A stretch's tally of a field: a standard one by its slot, another by its name.
const Tally *tallyOf(const Stretch &stretch, qsizetype slot, const QString &name)
{
    if (slot >= 0)
        return &stretch.standard[slot];
    const auto found = stretch.tallies.constFind(name);
    return found == stretch.tallies.constEnd() ? nullptr : &*found;
}

// The values one walk over every entry would keep of a field, each counted 0: the first
// kMostDistinct met. A value it keeps is among the first kMostDistinct of the stretch where
// it is first met, as is every value met before it there, so the stretches' first values in
// order give them.
Tally keptValues(const std::vector<Stretch> &stretches, qsizetype slot, const QString &name)
{
    Tally kept;
    for (const Stretch &stretch : stretches) {
        const Tally *tally = tallyOf(stretch, slot, name);
        if (!tally)
            continue;
        kept.entries += tally->entries;
        for (const QString &value : tally->firstMet) {
            if (kept.counts.size() >= kMostDistinct)
                break;
            if (!kept.counts.contains(value))
                kept.counts.insert(value, 0);
        }
    }
    return kept;
}

// The kept values of a field, counted from 0 again and closed to others: a stretch that
// refused values may have met kept ones it did not count, and is tallied again with these.
Tally closedCopy(const Tally &kept)
{
    Tally tally;
    tally.counts = kept.counts;
    tally.closed = true;
    return tally;
}

bool refusedAny(const Stretch &stretch)
{
    const auto refused = [](const Tally &tally) { return tally.refused; };
    return std::any_of(std::begin(stretch.standard), std::begin(stretch.standard) + kListed, refused)
        || std::any_of(stretch.tallies.begin(), stretch.tallies.end(), refused);
}

// Adds what the stretches counted of the kept values.
void addCounts(Tally &kept, const std::vector<Stretch> &stretches, qsizetype slot, const QString &name)
{
    for (const Stretch &stretch : stretches) {
        const Tally *tally = tallyOf(stretch, slot, name);
        if (!tally)
            continue;
        for (auto it = tally->counts.cbegin(); it != tally->counts.cend(); ++it) {
            if (const auto found = kept.counts.find(it.key()); found != kept.counts.end())
                *found += it.value();
        }
    }
}

qsizetype stretchCount(qsizetype entries, qsizetype pieces)
{
    if (pieces > 0)
        return std::clamp<qsizetype>(entries, 1, pieces);
    return HostPlatform::pieceCount(entries, kEntriesPerPiece);
}

} // namespace

QelLogFieldSummary::Summaries QelLogFieldSummary::summarize(const QList<QelLogLine> &lines, qsizetype pieces)
{
    // the stretches are tallied at once and joined as one walk over every entry would tally them
    const qsizetype count = stretchCount(lines.size(), pieces);
    const auto begin = [&](size_t k) { return lines.size() * qsizetype(k) / count; };
    std::vector<Stretch> stretches(static_cast<size_t>(count));
    std::atomic_bool cancelled = false;
    HostPlatform::runPieces(count, [&](qsizetype k) {
        if (!tallyStretch(lines, begin(size_t(k)), begin(size_t(k) + 1), stretches[size_t(k)]))
            cancelled = true;
    });
    if (cancelled)
        return {};
    QStringList order;
    QSet<QString> named;
    for (const Stretch &stretch : stretches) {
        for (const QString &name : stretch.order) {
            if (!named.contains(name)) {
                named.insert(name);
                order.append(name);
            }
        }
    }
    std::vector<Tally> standard;
    for (qsizetype slot = 0; slot < kListed; ++slot)
        standard.push_back(keptValues(stretches, slot, {}));
    QHash<QString, Tally> tallies;
    for (const QString &name : order)
        tallies.insert(name, keptValues(stretches, -1, name));
    std::vector<size_t> again;
    for (size_t k = 0; k < stretches.size(); ++k) {
        if (refusedAny(stretches[k]))
            again.push_back(k);
    }
    HostPlatform::runPieces(qsizetype(again.size()), [&](qsizetype a) {
        Stretch recount;
        recount.closed = true;
        for (qsizetype slot = 0; slot < kListed; ++slot)
            recount.standard[slot] = closedCopy(standard[size_t(slot)]);
        for (auto it = tallies.cbegin(); it != tallies.cend(); ++it)
            recount.tallies.insert(it.key(), closedCopy(*it));
        const size_t k = again[size_t(a)];
        if (!tallyStretch(lines, begin(k), begin(k + 1), recount))
            cancelled = true;
        stretches[k] = std::move(recount);
    });
    if (cancelled)
        return {};
    Summaries result;
    for (const QString &name : order)
        result.knownNames.insert(name.toLower());
    for (const QString &name : kStandardNames)
        result.knownNames.insert(name);
    const auto add = [&](const QString &name, Tally &tally, qsizetype slot) {
        addCounts(tally, stretches, slot, name);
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
        add(kStandardNames[slot], standard[size_t(slot)], slot);
    for (const QString &name : order)
        add(name, tallies[name], -1);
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

QelLogInsights QelLogInsights::make(const QList<QelLogLine> &lines, qsizetype pieces)
{
    // each stretch groups its own entries, the groups in the order they were first met; the
    // stretches' groups then join in order, a group keeping its first sample and level
    const qsizetype count = stretchCount(lines.size(), pieces);
    std::vector<QList<Group>> found(static_cast<size_t>(count));
    HostPlatform::runPieces(count, [&](qsizetype k) {
        QList<Group> &groups = found[size_t(k)];
        QHash<QString, qsizetype> byPattern;
        // recurring messages are masked once
        QHash<QString, QString> masked;
        for (qsizetype i = lines.size() * k / count; i < lines.size() * (k + 1) / count; ++i) {
            const QelLogLine &line = lines[i];
            if (!isProblemLevel(line.level))
                continue;
            const QString &text = line.message.isEmpty() ? line.raw : line.message;
            auto known = masked.find(text);
            if (known == masked.end())
                known = masked.insert(text, mask(text));
            const QString &pattern = *known;
            auto group = byPattern.find(pattern);
            if (group == byPattern.end()) {
                group = byPattern.insert(pattern, groups.size());
                groups.append({pattern, text, line.level, 0});
            }
            ++groups[*group].count;
        }
    });
    QList<Group> groups = std::move(found.front());
    QHash<QString, qsizetype> byPattern;
    for (qsizetype g = 0; g < groups.size(); ++g)
        byPattern.insert(groups[g].pattern, g);
    for (size_t k = 1; k < found.size(); ++k) {
        for (Group &group : found[k]) {
            const auto known = byPattern.constFind(group.pattern);
            if (known != byPattern.constEnd()) {
                groups[*known].count += group.count;
            } else {
                byPattern.insert(group.pattern, groups.size());
                groups.append(std::move(group));
            }
        }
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
