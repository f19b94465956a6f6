#pragma once

// The expressions that recognise where a log entry starts, and logfmt pairs. Hand-written
// scanners answer for the prefix expressions on ASCII text, and most lines are turned away
// by their first characters; the expressions themselves run only where a scanner needs
// Unicode rules. The logfmt pairs are read by hand for any text.

#include "HostPlatform/Regex.h"
#include "Engines/Log/LogScanners_p.h"

#include <QList>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <optional>

namespace LogFeature::LogPatterns {

const HostPlatform::Regex *braceLevelPattern();
const HostPlatform::Regex *dashLevelPattern();
const HostPlatform::Regex *logfmtPairPattern();
const HostPlatform::Regex *leadingTimestampPattern();
const HostPlatform::Regex *leadingLevelPattern();

// A match of one of these expressions, which match at the start: its range and groups,
// without the list a RegexMatch holds.
struct PrefixMatch
{
    HostPlatform::RegexMatch::Range whole;
    std::array<HostPlatform::RegexMatch::Range, 3> groups;
    int groupCount = 0;

    // The text of group `group` (from 1), empty when it took no part.
    QStringView captured(QStringView text, int group) const;
    bool hasGroup(int group) const;
};

// braceLevelPattern, then dashLevelPattern
std::optional<PrefixMatch> timestampLevelPrefix(QStringView text);
std::optional<PrefixMatch> leadingTimestamp(QStringView text);
std::optional<PrefixMatch> leadingLevel(QStringView text);

// Whether the three above match, without building the match.
bool hasTimestampLevelPrefix(QStringView text);
bool hasLeadingTimestamp(QStringView text);
bool hasLeadingLevel(QStringView text);

// The scanners behind them, one for each expression: its answer, or none where the text
// needs Unicode rules (never for ASCII text).
LogScanners::Outcome scanBraceLevel(QStringView text);
LogScanners::Outcome scanDashLevel(QStringView text);
LogScanners::Outcome scanLeadingTimestamp(QStringView text);
LogScanners::Outcome scanLeadingLevel(QStringView text);

struct Pair
{
    qsizetype start = 0; // the match, including the blank before the key
    qsizetype end = 0;
    qsizetype keyStart = 0;
    qsizetype keyEnd = 0;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
    // The value is a double-quoted text of printable ASCII with neither quotes nor
    // backslashes inside.
    bool plainQuoted = false;
};

// A line's pairs stay off the heap.
using Pairs = QVarLengthArray<Pair, 16>;

// The matches of logfmtPairPattern one at a time, in order: in the whole text, or with
// firstLineOf in its first line, whose end the reader finds on its way.
class PairReader
{
public:
    explicit PairReader(QStringView text) : PairReader(text, false) {}
    static PairReader firstLineOf(QStringView text) { return PairReader(text, true); }

    // The next match, if any.
    bool next(Pair &pair);
    // The length of the text read: with firstLineOf, of the first line.
    qsizetype textLength();

private:
    PairReader(QStringView text, bool firstLine);
    // Cuts the text at the end of its first line, which lies at `from` or after it.
    void findLineEnd(qsizetype from);
    void readValue(Pair &pair);

    QStringView m_text; // cut at the first line's end once it is found
    qsizetype m_from = 0;
    bool m_lineEndUnknown = false; // reading a first line whose end is not found yet
    bool m_done = false;
};

// All matches of logfmtPairPattern, in order (limit -1 for all).
Pairs logfmtPairs(QStringView text, qsizetype limit = -1);
bool logfmtPairAtStart(QStringView text);
bool containsLogfmtPair(QStringView text);

// The length of the leading run of printable ASCII other than the double quote and the
// backslash.
qsizetype plainInnerLength(QStringView text);

} // namespace LogFeature::LogPatterns
