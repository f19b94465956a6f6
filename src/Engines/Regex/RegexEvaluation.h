#pragma once

#include "Engines/Text/UtilityFailure.h"

#include <QList>
#include <QString>

#include <expected>
#include <optional>

namespace WorkspaceFeature {

// One ICU regular expression over one text: the identity of the testers' evaluations.
struct RegexRequest
{
    QString pattern;
    QString text;
    QString replacement; // empty when the caller has none
    bool insensitive = false;
    bool multiline = false;          // ^ and $ also at line breaks
    bool dotMatchesNewlines = false;

    friend bool operator==(const RegexRequest &, const RegexRequest &) = default;
};

struct RegexEvaluation
{
    struct Match
    {
        int id = 0;            // position in `matches`
        qsizetype location = 0; // UTF-16
        qsizetype length = 0;   // UTF-16; 0 for an empty match
        QString value;
        QList<std::optional<QString>> groups; // groups 1, 2, … (at most 64); none when one took no part
        int captureGroupCount = 0;            // may exceed groups.size()

        friend bool operator==(const Match &, const Match &) = default;
    };

    QList<Match> matches;
    std::optional<QString> replacement; // the replaced text; none when the matches were truncated
    bool truncated = false;

    friend bool operator==(const RegexEvaluation &, const RegexEvaluation &) = default;
};

inline constexpr qsizetype maximumRegexGroups = 64;

// Runs `request` with at most `limit` matches and `budgetSeconds` for the whole search; the
// ambient task's cancellation also stops it. Fails with a size, time or output sentence, or
// the compiler's message for a pattern that does not compile. Any thread.
std::expected<RegexEvaluation, UtilityFailure> evaluateRegex(const RegexRequest &request, int limit, double budgetSeconds);

} // namespace WorkspaceFeature
