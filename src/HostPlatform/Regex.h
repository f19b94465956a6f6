#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace HostPlatform {

// One match of a Regex: UTF-16 ranges into the searched text.
struct RegexMatch
{
    struct Range
    {
        qsizetype start = -1; // -1 when the group took no part in the match
        qsizetype end = -1;
        bool isValid() const { return start >= 0; }
        qsizetype length() const { return end - start; }
    };

    Range whole;
    QList<Range> groups; // groups[0] is capture group 1

    // The text of group `group` (0 is the whole match), empty when it took no part.
    QStringView captured(QStringView text, int group = 0) const;
    bool hasGroup(int group) const;
};

enum class RegexError {
    invalidPattern,    // the pattern does not compile
    timeLimitExceeded, // a match ran past its time limit
    stackOverflow,     // the backtracking stack grew past its bound
    failed,            // any other failure of the matching engine
};

struct RegexFailure
{
    RegexError error = RegexError::failed;
    QString message;     // the engine's description, for status lines
    qsizetype offset = -1; // for invalidPattern, where in the pattern when known
};

// An ICU regular expression compiled once and shared freely between threads.
// Patterns use ICU syntax compiled without options, so \d, \s, \w and \b are
// Unicode-aware and ^ and $ anchor the whole text unless a flag says otherwise.
// Matching runs directly on a QString's UTF-16 without copying it.
//
// Constant patterns compile once as function-local statics:
//     static const Regex digits(u"\\d+");
class Regex
{
public:
    enum Option {
        NoOptions = 0x0,
        CaseInsensitive = 0x1,
        MultiLine = 0x2,     // ^ and $ also anchor at line ends
        DotMatchesAll = 0x4, // . also matches line ends
        Comments = 0x8,      // whitespace and #comments in the pattern are ignored
    };
    Q_DECLARE_FLAGS(Options, Option)

    // For patterns written in the code: an invalid one is a programming error.
    explicit Regex(QStringView pattern, Options options = NoOptions);

    // For patterns that come from the user.
    static std::expected<Regex, RegexFailure> compile(QStringView pattern, Options options = NoOptions);

    QString pattern() const;
    int captureGroupCount() const;

    // Matching without a time limit: only for patterns of our own on bounded text.
    std::optional<RegexMatch> firstMatch(QStringView text, qsizetype from = 0) const;
    QList<RegexMatch> allMatches(QStringView text) const;
    bool containsMatch(QStringView text) const;
    bool matchesWhole(QStringView text) const;
    // Replaces every match; the replacement uses ICU's $1 and \$ syntax.
    QString replaceAll(QStringView text, QStringView replacement) const;

    // The same with a time limit, in milliseconds per match; a match that runs past it
    // ends with RegexError::timeLimitExceeded instead of hanging.
    std::expected<std::optional<RegexMatch>, RegexFailure>
    firstMatch(QStringView text, qsizetype from, int timeLimitMs) const;
    std::expected<QList<RegexMatch>, RegexFailure>
    allMatches(QStringView text, int timeLimitMs, qsizetype maxMatches = -1) const;
    std::expected<QString, RegexFailure>
    replaceAll(QStringView text, QStringView replacement, int timeLimitMs) const;

    // Every match in text order under one budget for the whole search, for patterns that come
    // from the user: the engine reports progress while it searches and while one match runs
    // long, so a search past `deadline`, or one whose ambient task is cancelled, ends with
    // RegexError::timeLimitExceeded instead of hanging. `visit` returns false to stop early.
    std::expected<void, RegexFailure> forEachMatch(QStringView text, std::chrono::steady_clock::time_point deadline,
                                                   const std::function<bool(const RegexMatch &)> &visit) const;

    // A replacement template for one match: "$n" inserts group n (0 the whole match, a group
    // the pattern lacks inserts nothing; digits are read while they name a group), and a
    // backslash takes the next character as it is.
    static QString expandTemplate(QStringView replacementTemplate, QStringView text, const RegexMatch &match);

private:
    struct Compiled;
    class Matcher;
    explicit Regex(std::shared_ptr<const Compiled> compiled);
    std::shared_ptr<const Compiled> m_compiled;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Regex::Options)

} // namespace HostPlatform
