/*
 * Corrects a chosen text character by character from other readings of the same place. align
 * describes each reading as edits of the base, mergeCharacters counts these per base index, and a
 * change goes in only if score does not fall. All indexes refer to the unedited base, which works
 * because substitutions keep the character count and insertions wait in separate slots until
 * interleave joins them. restoreCutValues is a separate pass that works on quoted words and not on
 * votes.
 */
#include "Engines/Recognition/OCRFusion.h"

#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>

#include <algorithm>

namespace WorkspaceFeature::OCRFusion {

namespace {

// Bounds the table in align, which grows with the product of both lengths: 601 × 601 cells at the
// most.
constexpr qsizetype mergeLimit = 600;

// Counts per text in the order they were first met, so that ties go to the first one met.
class Tally
{
public:
    void add(const QString &text)
    {
        const qsizetype at = m_texts.indexOf(text);
        if (at < 0) {
            m_texts.append(text);
            m_counts.append(1);
        } else {
            ++m_counts[at];
        }
    }
    bool isEmpty() const { return m_texts.isEmpty(); }
    // The text with the highest count and that count.
    std::pair<QString, int> top() const
    {
        qsizetype best = 0;
        for (qsizetype i = 1; i < m_counts.size(); ++i)
            if (m_counts[i] > m_counts[best])
                best = i;
        return {m_texts[best], m_counts[best]};
    }

private:
    QStringList m_texts;
    QList<int> m_counts;
};

bool isLetter(const QString &character)
{
    return character.size() == 1 && character[0].isLetter();
}

bool allLetters(const QString &text)
{
    return !text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c.isLetter(); });
}

} // namespace

// Cell (i, j) holds the fewest edits that turn the first i base characters into the first j of the
// other, and the walk back from the last cell recovers the steps. For "war" and "warn" it gives
// insert "n" at 3, then matches at 2, 1 and 0.
QList<Operation> align(const QStringList &base, const QStringList &other)
{
    const qsizetype n = base.size();
    const qsizetype m = other.size();
    QList<int> d((n + 1) * (m + 1));
    auto at = [&](qsizetype i, qsizetype j) -> int & { return d[i * (m + 1) + j]; };
    for (qsizetype i = 0; i <= n; ++i)
        at(i, 0) = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        at(0, j) = int(j);
    for (qsizetype i = 1; i <= n; ++i)
        for (qsizetype j = 1; j <= m; ++j)
            at(i, j) = std::min({at(i - 1, j) + 1, at(i - 1, j - 1) + (base[i - 1] == other[j - 1] ? 0 : 1),
                                 at(i, j - 1) + 1});

    QList<Operation> operations;
    QString pending;
    // Inserted characters are met backwards, hence the prepending, and are written out as one step
    // before the next base character is handled. The index names the base character they stand in
    // front of.
    auto flush = [&](qsizetype index) {
        if (!pending.isEmpty())
            operations.append({Operation::Kind::insert, index, pending});
        pending.clear();
    };
    qsizetype i = n;
    qsizetype j = m;
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0) {
            const bool same = base[i - 1] == other[j - 1];
            if (at(i, j) == at(i - 1, j - 1) + (same ? 0 : 1)) {
                flush(i);
                if (same)
                    operations.append({Operation::Kind::match, i - 1, {}});
                else
                    operations.append({Operation::Kind::substitute, i - 1, other[j - 1]});
                --i;
                --j;
                continue;
            }
        }
        if (j > 0 && (i == 0 || at(i, j) == at(i, j - 1) + 1)) {
            pending.prepend(other[j - 1]);
            --j;
            continue;
        }
        // Neither other step fits here, so a base character was dropped; i is above 0, since at 0
        // the insertion branch always applies.
        flush(i);
        operations.append({Operation::Kind::remove, i - 1, {}});
        --i;
    }
    flush(0);
    return operations;
}

QString interleave(const QStringList &characters, const QStringList &slots)
{
    QString result;
    for (qsizetype i = 0; i < characters.size(); ++i)
        result += slots.value(i) + characters[i];
    return result + slots.value(characters.size());
}

QString mergeCharacters(const QString &base, const QStringList &others, QSet<QString> &flaggedKeys)
{
    const QStringList characters = HostPlatform::Text::graphemes(base);
    const qsizetype n = characters.size();
    if (n > mergeLimit)
        return base;
    // The base votes for each of its own characters, so callers leave it out of the other
    // readings.
    QList<int> votes(n, 1);
    QHash<qsizetype, Tally> substitutions;
    QHash<qsizetype, Tally> insertions;
    for (const QString &other : others) {
        const QStringList theirs = HostPlatform::Text::graphemes(other);
        if (theirs.size() > mergeLimit)
            continue;
        const QList<Operation> operations = align(characters, theirs);
        qsizetype edits = 0;
        for (const Operation &operation : operations)
            if (operation.kind == Operation::Kind::insert)
                edits += HostPlatform::Text::graphemeCount(operation.text);
            else if (operation.kind != Operation::Kind::match)
                ++edits;
        // Readings too far from the base have no say: one edit is allowed below 10 characters, and
        // a tenth of the length from there on, so 4 edits pass at 40 characters and 5 do not.
        if (n < 10 ? edits > 1 : edits * 10 > n)
            continue;
        for (const Operation &operation : operations) {
            switch (operation.kind) {
            case Operation::Kind::match: ++votes[operation.index]; break;
            case Operation::Kind::substitute: substitutions[operation.index].add(operation.text); break;
            case Operation::Kind::insert: insertions[operation.index].add(operation.text); break;
            // A removal only withholds its vote; no base character is ever deleted.
            case Operation::Kind::remove: break;
            }
        }
    }

    QStringList result = characters;
    QList<qsizetype> substituted = substitutions.keys();
    // Each accepted change alters the text the next one is scored against, so the indexes are
    // sorted to avoid depending on the hash's order.
    std::ranges::sort(substituted);
    for (const qsizetype i : substituted) {
        const auto [replacement, count] = substitutions[i].top();
        // A replacement needs two votes and more than the base character has. Base plus one
        // agreeing reading make 2, so two dissenters lose and three win.
        if (count < 2 || votes[i] >= count)
            continue;
        QStringList changed = result;
        changed[i] = replacement;
        if (score(changed.join(QString())) >= score(result.join(QString())))
            result = std::move(changed);
    }

    QStringList slots(n + 1);
    QList<qsizetype> inserted = insertions.keys();
    std::ranges::sort(inserted);
    for (const qsizetype p : inserted) {
        const auto [text, count] = insertions[p].top();
        QStringList changed = slots;
        changed[p] = text;
        const int with = score(interleave(result, changed));
        const int without = score(interleave(result, slots));
        // Two votes suffice when the score holds, while a single vote must raise it.
        if ((count >= 2 && with >= without) || with > without) {
            slots = std::move(changed);
            continue;
        }
        // The insertion was refused, but it would have lengthened a word right before its closing
        // quote. For "war" with "n" refused at index 4, the search back finds the opening quote at
        // 0 and flags war.
        if (p < n && p > 0 && characters[p] == u"\"" && isLetter(characters[p - 1]) && allLetters(text)) {
            for (qsizetype q = p - 1; q >= 0; --q) {
                if (characters[q] == u"\"") {
                    flaggedKeys.insert(characters.mid(q + 1, p - q - 1).join(QString()));
                    break;
                }
            }
        }
    }
    return interleave(result, slots);
}

QString restoreCutValues(const QString &text, const QStringList &readings)
{
    static const HostPlatform::Regex cut(uR"("([A-Za-z][A-Za-z0-9 _\-]{1,40}?) ?,)");
    QList<HostPlatform::RegexMatch> matches = cut.allMatches(text);
    QString result = text;
    // Runs from the last match to the first, because the offsets belong to the original text and a
    // replacement shifts what follows it.
    for (auto match = matches.crbegin(); match != matches.crend(); ++match) {
        const QString word = match->captured(text, 1).toString();
        // The word holds only letters, digits, spaces, "_" and "-", none of which ends a quoted span.
        const HostPlatform::Regex ending(QStringLiteral("[\"']\\Q") + word + QStringLiteral("\\E([A-Za-z]{1,2})[\"']"));
        Tally letters;
        // Each reading votes once, by its first match. For war, a reading with "warn" votes "n",
        // and the cut word becomes "warn" followed by the comma, without any space that stood
        // before it.
        for (const QString &reading : readings)
            if (const std::optional<HostPlatform::RegexMatch> found = ending.firstMatch(reading))
                letters.add(found->captured(reading, 1).toString());
        if (letters.isEmpty())
            continue;
        result.replace(match->whole.start, match->whole.length(), QStringLiteral("\"") + word + letters.top().first + QStringLiteral("\","));
    }
    return result;
}

} // namespace WorkspaceFeature::OCRFusion
