#pragma once

// The expressions that recognise where a log entry starts, each behind a cheap
// necessary test so that most lines never reach the regular-expression engine.

#include "HostPlatform/Regex.h"

#include <QList>
#include <QStringView>

#include <optional>

namespace LogFeature::LogPatterns {

const HostPlatform::Regex *braceLevelPattern();
const HostPlatform::Regex *dashLevelPattern();
const HostPlatform::Regex *logfmtPairPattern();
const HostPlatform::Regex *leadingTimestampPattern();
const HostPlatform::Regex *leadingLevelPattern();

// braceLevelPattern, then dashLevelPattern
std::optional<HostPlatform::RegexMatch> timestampLevelPrefix(QStringView text);
std::optional<HostPlatform::RegexMatch> leadingTimestamp(QStringView text);
std::optional<HostPlatform::RegexMatch> leadingLevel(QStringView text);

struct Pair
{
    qsizetype start = 0; // the match, including the blank before the key
    qsizetype end = 0;
    qsizetype keyStart = 0;
    qsizetype keyEnd = 0;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
};

// All matches of logfmtPairPattern, in order (limit -1 for all).
QList<Pair> logfmtPairs(QStringView text, qsizetype limit = -1);
bool logfmtPairAtStart(QStringView text);
bool containsLogfmtPair(QStringView text);

} // namespace LogFeature::LogPatterns
