#pragma once

#include "Engines/Diff/QelDiffResult.h"

#include <QHash>
#include <QList>
#include <QStringView>

#include <optional>
#include <utility>

namespace DesktopWorkspace {

// Inside one change block: which removed line stands beside which added line, and which pieces
// of a pair differ. Lines are compared exactly as typed; the ignore options only decide which
// lines match.
namespace QelDiffRefinement {

// (removed index, added index) into the block's lists; at least one is present.
using PairingEntry = std::pair<std::optional<qsizetype>, std::optional<qsizetype>>;
using TokenBag = QHash<QStringView, int>;

// Above this many removed × added lines the block is paired by position.
constexpr qsizetype similarityCellLimit = 2'500;
// Above this many cells between the common ends, tokens are all marked.
constexpr qsizetype tokenCellLimit = 250'000;

QList<PairingEntry> pairChangedLines(const QList<QStringView> &removed, const QList<QStringView> &added);
// Shared tokens over the larger total, plus 0.05; 0.05 for two empty bags.
double lineSimilarity(const TokenBag &removed, const TokenBag &added);
// Runs of whitespace, runs of other characters and each of , ; : ( ) [ ] { } < > = alone.
QList<QStringView> wordTokens(QStringView line);
// The line's characters (extended grapheme clusters), one token each.
QList<QStringView> characterTokens(QStringView line);
// The same into lists the caller keeps, so a comparison reuses their storage.
void wordTokensInto(QStringView line, QList<QStringView> &tokens);
void characterTokensInto(QStringView line, QList<QStringView> &tokens);
// One mark list per side: true for a changed token.
std::pair<QList<bool>, QList<bool>> tokenLCS(const QList<QStringView> &x, const QList<QStringView> &y);
void markTokens(const QList<QStringView> &x, const QList<QStringView> &y, QList<bool> &marksX, QList<bool> &marksY);
// Marks an unmarked whitespace token between two marked ones.
void widenWhitespaceMarks(QList<bool> &marks, const QList<QStringView> &tokens);
// The `owner` arguments below are the texts the lines are views into, if any: parts cut from
// them share their buffer instead of copying it (a comparison makes thousands of parts).
QList<QelDiffResult::Part> partsFromTokens(const QList<QStringView> &tokens, const QList<bool> &marks,
                                           quint32 highlight, const QString &owner = QString());
// Left and right parts of a pair with a line on both sides.
std::pair<QList<QelDiffResult::Part>, QList<QelDiffResult::Part>> refinePair(
    QStringView removed, QStringView added, QelDiffGranularity granularity,
    const QString &removedOwner = QString(), const QString &addedOwner = QString());
// The parts of a line without a partner.
QList<QelDiffResult::Part> singleLineParts(QStringView line, QelDiffGranularity granularity, quint32 highlight,
                                           const QString &owner = QString());

} // namespace QelDiffRefinement

} // namespace DesktopWorkspace
