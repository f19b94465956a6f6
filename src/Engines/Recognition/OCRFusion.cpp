/*
 * Turns several readings of one image into one line per place. fuse spreads each observation into
 * candidates, files them under the first group whose anchor box matches, has chooseCandidate
 * settle one text per group, and hands the picks to withoutDuplicates. When a group looks like
 * JSON, chooseCandidate ranks by score and then lets mergeCharacters and restoreCutValues edit the
 * winner. The set of flagged keys is only passed through here; mergeCharacters fills it.
 */
#include "Engines/Recognition/OCRFusion.h"

#include "Engines/Recognition/VisionImageOCRPaths.h"

#include "HostPlatform/Text.h"

#include <algorithm>
#include <cmath>

namespace WorkspaceFeature::OCRFusion {

namespace {

using VisionImageOCR::midY;

bool meets(const QRectF &a, const QRectF &b, QRectF &intersection)
{
    // Boxes that merely touch share no width or no height, so they do not meet.
    intersection = a.intersected(b);
    return intersection.width() > 0 && intersection.height() > 0;
}

// The grouping rule: the boxes overlap in most of the smaller height, sit on one middle and
// share most of the narrower width.
bool samePlace(const QRectF &anchor, const QRectF &box)
{
    QRectF common;
    if (!meets(anchor, box, common))
        return false;
    // For heights 0.04 and 0.03 the shared height must exceed 0.015 and the middles must lie less
    // than 0.015 apart.
    const double lower = std::min(anchor.height(), box.height());
    return common.height() > 0.5 * lower && std::abs(midY(anchor) - midY(box)) < 0.5 * lower
           && common.width() > 0.6 * std::min(anchor.width(), box.width());
}

// Admits only boxes of nearly the best one's width to the character vote. For a best width of
// 0.40, a box of 0.30 is too narrow, and one of 0.48 can share at most 0.40 where 0.408 is needed.
bool agreesWithBest(const QRectF &best, const QRectF &box)
{
    QRectF common;
    if (!meets(best, box, common))
        return false;
    return common.height() > 0.5 * std::min(best.height(), box.height()) && common.width() >= 0.85 * box.width()
           && box.width() >= 0.85 * best.width();
}

// Whether line `other` makes line `line` go: a wider line of the row holding it, or a duplicate
// of similar width that reads better or comes later.
bool removes(const VisionImageOCR::Line &other, qsizetype otherIndex, const VisionImageOCR::Line &line,
             qsizetype lineIndex, const QList<int> &scores)
{
    const QRectF &s = line.bounds;
    const QRectF &i = other.bounds;
    const double lower = std::min(s.height(), i.height());
    // Heights more than 1.6 times apart, or middles at least half the smaller height apart, mean
    // different rows, where neither line removes the other.
    if (lower * 1.6 < std::max(s.height(), i.height()) || std::abs(midY(s) - midY(i)) >= 0.5 * lower)
        return false;
    QRectF common;
    const bool overlap = meets(s, i, common);
    if (i.width() > 1.2 * s.width())
        return overlap && common.height() > 0.5 * lower && common.width() >= 0.85 * s.width();
    if (s.width() > 1.2 * i.width())
        return false;
    if (!overlap || common.width() < 0.85 * std::min(s.width(), i.width()))
        return false;
    // Score and then index give a strict order, so two duplicates never remove each other; of
    // equally scored ones the last stays.
    return scores[otherIndex] > scores[lineIndex] || (scores[otherIndex] == scores[lineIndex] && otherIndex > lineIndex);
}

// Tests each line against the whole input, including lines that go themselves, so the outcome does
// not hang on the order of removal.
QList<VisionImageOCR::Line> withoutDuplicates(const QList<VisionImageOCR::Line> &lines)
{
    QList<int> scores;
    scores.reserve(lines.size());
    for (const VisionImageOCR::Line &line : lines)
        scores.append(score(line.text));
    QList<VisionImageOCR::Line> kept;
    for (qsizetype s = 0; s < lines.size(); ++s) {
        bool removed = false;
        for (qsizetype i = 0; i < lines.size() && !removed; ++i)
            removed = i != s && removes(lines[i], i, lines[s], s, scores);
        if (!removed)
            kept.append(lines[s]);
    }
    return kept;
}

} // namespace

QString nonASCIIScalars(const QString &text)
{
    QString result;
    for (const char32_t scalar : text.toUcs4())
        if (scalar >= 128)
            result.append(QString::fromUcs4(&scalar, 1));
    return result;
}

QList<VisionImageOCR::Line> fuse(QList<OCRPipeline::Reading> readings, QSet<QString> &flaggedKeys)
{
    // The order decides the anchors: a group is measured by its first candidate's box alone, so it
    // cannot drift along a row as more boxes join.
    OCRPipeline::sortByPriority(readings);
    QList<QList<Candidate>> groups;
    for (const OCRPipeline::Reading &reading : readings) {
        for (const OCRPipeline::Observation &observation : reading.observations) {
            if (HostPlatform::Text::trimmedSpacesAndTabs(observation.text).isEmpty())
                continue;
            QStringList texts{observation.text};
            texts += observation.alternatives;
            for (qsizetype rank = 0; rank < texts.size(); ++rank) {
                // A reading of priority 3 gives its third text 28, still above the 20 of the first
                // text of a reading of priority 2.
                const Candidate candidate{texts[rank], observation.bounds, 10 * reading.priority - int(rank),
                                          observation.confidence * (rank == 0 ? 1.0f : 0.8f)};
                auto group = std::ranges::find_if(groups, [&](const QList<Candidate> &g) {
                    return samePlace(g.first().bounds, observation.bounds);
                });
                // Only an observation's main text opens a group. An empty box meets nothing, so
                // its main text stands alone and its alternatives are dropped.
                if (group != groups.end())
                    group->append(candidate);
                else if (rank == 0)
                    groups.append({candidate});
            }
        }
    }
    QList<VisionImageOCR::Line> chosen;
    chosen.reserve(groups.size());
    for (const QList<Candidate> &group : groups)
        chosen.append(chooseCandidate(group, flaggedKeys));
    return withoutDuplicates(chosen);
}

// Needs a non-empty group. The tests run in order: score and fewer non-ASCII characters for
// JSON-like groups, then width, then priority; on a full tie the earlier candidate stays.
VisionImageOCR::Line chooseCandidate(const QList<Candidate> &group, QSet<QString> &flaggedKeys)
{
    const bool jsonLike = std::ranges::any_of(group, [](const Candidate &c) { return VisionImageOCR::jsonLikeness(c.text) > 0; });
    qsizetype best = 0;
    int bestScore = jsonLike ? score(group[0].text) : 0;
    for (qsizetype c = 1; c < group.size(); ++c) {
        const Candidate &b = group[best];
        const Candidate &candidate = group[c];
        if (jsonLike) {
            const int candidateScore = score(candidate.text);
            if (candidateScore != bestScore) {
                if (candidateScore > bestScore) {
                    best = c;
                    bestScore = candidateScore;
                }
                continue;
            }
            const qsizetype ours = nonASCIIScalars(candidate.text).size();
            const qsizetype theirs = nonASCIIScalars(b.text).size();
            if (ours != theirs) {
                if (ours < theirs)
                    best = c;
                continue;
            }
        }
        // Widths within 0.02 count as equal: 0.53 beats 0.50 whatever the priorities, while 0.515
        // against 0.50 is left to priority.
        if (std::abs(b.bounds.width() - candidate.bounds.width()) > 0.02) {
            if (candidate.bounds.width() > b.bounds.width()) {
                best = c;
                bestScore = jsonLike ? score(candidate.text) : 0;
            }
            continue;
        }
        if (candidate.priority > b.priority) {
            best = c;
            bestScore = jsonLike ? score(candidate.text) : 0;
        }
    }

    const Candidate &chosen = group[best];
    if (!jsonLike)
        return {chosen.text, chosen.bounds};
    // Readings identical to the chosen one vote for every character it has: left out, two
    // readings sharing one misread letter would outvote two that read the line right.
    QStringList others;
    // Holds the whole group, even boxes too narrow or too wide to vote, since restoreCutValues
    // needs only the end of one word from them.
    QStringList texts;
    bool anyDiffers = false;
    for (qsizetype c = 0; c < group.size(); ++c) {
        texts.append(group[c].text);
        if (c != best && agreesWithBest(chosen.bounds, group[c].bounds)) {
            others.append(group[c].text);
            anyDiffers = anyDiffers || group[c].text != chosen.text;
        }
    }
    if (!anyDiffers)
        return {chosen.text, chosen.bounds};
    return {restoreCutValues(mergeCharacters(chosen.text, others, flaggedKeys), texts), chosen.bounds};
}

} // namespace WorkspaceFeature::OCRFusion
