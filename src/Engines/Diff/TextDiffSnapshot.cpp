/*
 * Builds the data of a comparison view in one pass: line diff, optional structural diff, leaf
 * count, then rows and highlights. The line diff has to be finished first, because rows hold
 * pointers into its list and highlights are keyed by its line ids. A cheap scan of the text keeps
 * plain prose away from the JSON reader.
 */
#include "Engines/Diff/TextDiffSnapshot.h"

#include "HostPlatform/Cancellation.h"
#include "HostPlatform/JsonSerialization.h"

#include <vector>

namespace DiffFeature {

using HostPlatform::JsonMember;
using HostPlatform::JsonValue;

namespace {

bool isJSONWhitespace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// False only for a text the JSON reader would refuse whatever follows: one that does not
// open an object or an array and holds more than one scalar. Large plain texts are told
// apart this way without encoding them for the reader.
bool mayBeJSON(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isJSONWhitespace(text[i]))
        ++i;
    // An empty or blank text also passes and is left to the reader to judge.
    if (i == text.size() || text[i] == u'{' || text[i] == u'[')
        return true;
    if (text[i] == u'"') {
        // A backslash skips the next unit, so an escaped quote does not end the string. An
        // unterminated string runs `i` past the end, the last loop does not run, and the text
        // passes.
        for (++i; i < text.size() && text[i] != u'"'; ++i) {
            if (text[i] == u'\\')
                ++i;
        }
        ++i;
    } else {
        while (i < text.size() && !isJSONWhitespace(text[i]))
            ++i;
    }
    // Anything but whitespace after the first scalar rules JSON out: `12 ` passes, `hello world`
    // does not.
    for (; i < text.size(); ++i) {
        if (!isJSONWhitespace(text[i]))
            return false;
    }
    return true;
}

} // namespace

qint64 countJSONLeaves(QStringView text)
{
    if (!mayBeJSON(text))
        return 0;
    const auto value = HostPlatform::JsonSerialization::read(QByteArrayView(text.toUtf8()),
                                                             HostPlatform::JsonReadingOption::fragmentsAllowed);
    if (!value)
        return 0;
    // An explicit stack replaces recursion, so deep nesting does not use up the call stack. Empty
    // containers add nothing: {"a":[1,2],"b":{}} has 2 leaves.
    qint64 leaves = 0;
    std::vector<const JsonValue *> pending{&*value};
    while (!pending.empty()) {
        const JsonValue *current = pending.back();
        pending.pop_back();
        if (current->isArray()) {
            for (const JsonValue &element : current->toArray())
                pending.push_back(&element);
        } else if (current->isObject()) {
            for (const JsonMember &member : current->toObject())
                pending.push_back(&member.value);
        } else {
            ++leaves;
        }
    }
    return leaves;
}

TextDiffSnapshot TextDiffSnapshot::make(const QString &oldText, const QString &newText)
{
    using HostPlatform::checkCancellation;
    TextDiffSnapshot snapshot;
    checkCancellation();
    snapshot.comparison = TextDiff(oldText, newText, false);
    checkCancellation();
    if (mayBeJSON(oldText) && mayBeJSON(newText)) {
        if (auto semantic = JSONSemanticDiff::make(oldText, newText))
            snapshot.semantic = std::move(*semantic);
    }
    snapshot.jsonLeafCount = countJSONLeaves(newText);
    snapshot.isDetailSimplified = snapshot.comparison.isSimplified;

    qint64 budget = highlightBudget;
    // A pair is skipped when the line diff was simplified, when it is too long, or when the budget
    // cannot cover it; 5,000 and 4,000 units together exceed the limit of 8,192. A skipped pair
    // costs nothing, so a shorter one later may still fit.
    auto highlightPair = [&](const TextDiff::Line &before, const TextDiff::Line &after) {
        const qint64 cost = before.text.size() + after.text.size();
        if (snapshot.comparison.isSimplified || cost > pairLengthLimit || budget < cost) {
            snapshot.isDetailSimplified = true;
            return;
        }
        LineHighlights ranges = lineHighlights(before.text, after.text);
        snapshot.highlights.insert(before.id, std::move(ranges.oldRanges));
        snapshot.highlights.insert(after.id, std::move(ranges.newRanges));
        budget -= cost;
        if (ranges.isSimplified)
            snapshot.isDetailSimplified = true;
    };

    // Rows keep addresses of these elements, so the list must not change from here on. Reading
    // through a const reference avoids a detach, and moving the snapshot keeps the list's buffer
    // in place.
    const QList<TextDiff::Line> &lines = snapshot.comparison.lines;
    snapshot.rows.reserve(lines.size());
    qsizetype index = 0;
    while (index < lines.size()) {
        checkCancellation();
        const TextDiff::Line &line = lines[index];
        if (line.kind == TextDiff::Kind::equal) {
            snapshot.rows.append(Row{qint64(snapshot.rows.size()), &line, &line});
            ++index;
            continue;
        }
        // Gathers the whole run of changed lines up to the next equal one and pairs the two sides
        // by position. Three removed and one added line give three rows: the first has both sides,
        // the others only the old one.
        std::vector<const TextDiff::Line *> removed;
        std::vector<const TextDiff::Line *> added;
        for (; index < lines.size() && lines[index].kind != TextDiff::Kind::equal; ++index)
            (lines[index].kind == TextDiff::Kind::removed ? removed : added).push_back(&lines[index]);
        const size_t count = std::max(removed.size(), added.size());
        for (size_t i = 0; i < count; ++i) {
            const Row row{qint64(snapshot.rows.size()), i < removed.size() ? removed[i] : nullptr,
                          i < added.size() ? added[i] : nullptr};
            if (row.oldLine && row.newLine)
                highlightPair(*row.oldLine, *row.newLine);
            snapshot.rows.append(row);
        }
    }
    return snapshot;
}

} // namespace DiffFeature
