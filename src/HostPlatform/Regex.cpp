/*
 * Compiles patterns with ICU and runs them over QString text, turning ICU's status codes into
 * results a caller can test. A Regex holds a shared Compiled; a matching method builds a Matcher
 * on the stack, which borrows an ICU matcher, points it at the caller's text and hands it back
 * when destroyed. The overloads without a time limit forward to the timed ones and turn a failure
 * into an empty or unchanged result. forEachMatch instead watches a deadline and cancellation
 * through ICU callbacks.
 */
#include "HostPlatform/Regex.h"

#include "HostPlatform/Cancellation.h"

#include <unicode/regex.h>
#include <unicode/utypes.h>

#include <QtGlobal>

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace HostPlatform {

// A compiled pattern with a few idle matchers to lend out: making an ICU matcher
// allocates, and engines match the same constant patterns millions of times, often on
// several threads at once. Each thread keeps to one shard of the idle matchers, so
// threads matching side by side do not queue on one lock.
struct Regex::Compiled
{
    QString source;
    // Declared before the shards so that it is destroyed after them: an idle ICU matcher refers to
    // the pattern it was made from.
    std::unique_ptr<icu::RegexPattern> pattern;

    // The alignment keeps two shards off the same cache line, so locking one does not slow threads
    // working on its neighbour.
    struct alignas(64) Shard
    {
        std::mutex mutex;
        std::vector<std::unique_ptr<icu::RegexMatcher>> idle;
    };
    static constexpr size_t shardCount = 8;
    static constexpr size_t maximumIdlePerShard = 4;
    // Mutable because a Regex holds its Compiled as const; the idle lists are touched under their
    // shard's mutex.
    mutable std::array<Shard, shardCount> shards;

    // A thread draws its number once and uses it for every Compiled: the ninth thread gets 8 % 8 =
    // 0 and shares shard 0 with the first. Borrowing and giving back on one thread therefore reach
    // the same shard.
    static Shard &shardOf(const Compiled &compiled)
    {
        static std::atomic<size_t> nextThread{0};
        thread_local const size_t thread = nextThread++ % shardCount;
        return compiled.shards[thread];
    }

    std::unique_ptr<icu::RegexMatcher> borrow(UErrorCode &status) const
    {
        Shard &shard = shardOf(*this);
        {
            std::lock_guard lock(shard.mutex);
            if (!shard.idle.empty()) {
                auto matcher = std::move(shard.idle.back());
                shard.idle.pop_back();
                return matcher;
            }
        }
        // Made outside the lock, so the allocation holds up no other thread. On failure status is
        // set, which Matcher::ok() reports.
        return std::unique_ptr<icu::RegexMatcher>(pattern->matcher(status));
    }

    void giveBack(std::unique_ptr<icu::RegexMatcher> matcher) const
    {
        Shard &shard = shardOf(*this);
        std::lock_guard lock(shard.mutex);
        // When the shard is full the matcher is simply destroyed, which bounds one pattern to 8 *
        // 4 = 32 idle matchers.
        if (shard.idle.size() < maximumIdlePerShard)
            shard.idle.push_back(std::move(matcher));
    }
};

namespace {

// The false tells ICU that the text need not end in a NUL, as a view may stop mid-string. The
// characters must outlive the returned string and any matcher reset onto it.
icu::UnicodeString aliasOf(QStringView text)
{
    // Read-only alias: ICU matches on the caller's UTF-16 in place.
    return icu::UnicodeString(false, reinterpret_cast<const char16_t *>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

uint32_t icuFlags(Regex::Options options)
{
    uint32_t flags = 0;
    if (options & Regex::CaseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & Regex::MultiLine)
        flags |= UREGEX_MULTILINE;
    if (options & Regex::DotMatchesAll)
        flags |= UREGEX_DOTALL;
    if (options & Regex::Comments)
        flags |= UREGEX_COMMENTS;
    return flags;
}

// Only the time and stack limits get a kind of their own. The offset stays -1, since it describes
// a place in a pattern and these failures come from matching.
RegexFailure failureOf(UErrorCode status)
{
    RegexError error = RegexError::failed;
    if (status == U_REGEX_TIME_OUT)
        error = RegexError::timeLimitExceeded;
    else if (status == U_REGEX_STACK_OVERFLOW)
        error = RegexError::stackOverflow;
    return RegexFailure{error, QString::fromLatin1(u_errorName(status)), -1};
}

// Call it only after a successful find. ICU reports -1 for both ends of a group that took no part,
// which is exactly an invalid Range, so such groups keep their slot: group 2 is at groups[1] even
// when group 1 is missing.
RegexMatch matchOf(const icu::RegexMatcher &matcher, UErrorCode &status)
{
    RegexMatch match;
    match.whole = {matcher.start(status), matcher.end(status)};
    const int groups = matcher.groupCount();
    match.groups.reserve(groups);
    for (int group = 1; group <= groups; ++group)
        match.groups.append({matcher.start(group, status), matcher.end(group, status)});
    return match;
}

} // namespace

// One matching run: a borrowed matcher reset onto the caller's text, given back after.
class Regex::Matcher
{
public:
    Matcher(const Compiled &compiled, QStringView text, int timeLimitMs)
        : m_compiled(compiled)
        , m_text(aliasOf(text))
        , m_matcher(compiled.borrow(m_status))
    {
        if (!m_matcher)
            return;
        m_matcher->reset(m_text);
        // Set on every run because a borrowed matcher still carries the limit of its last one. To
        // ICU 0 means no limit, and negative values are raised to that.
        m_matcher->setTimeLimit(std::max(timeLimitMs, 0), m_status);
    }

    ~Matcher()
    {
        // After a failure the matcher is destroyed with this object rather than lent out again.
        if (m_matcher && U_SUCCESS(m_status)) {
            // Static because the idle matcher goes on referring to this string after the Matcher
            // is gone.
            static const icu::UnicodeString nothing;
            m_matcher->reset(nothing); // drop the alias of the caller's text
            m_compiled.giveBack(std::move(m_matcher));
        }
    }

    icu::RegexMatcher *operator->() { return m_matcher.get(); }
    icu::RegexMatcher &operator*() { return *m_matcher; }
    UErrorCode &status() { return m_status; }
    bool ok() const { return m_matcher && U_SUCCESS(m_status); }

private:
    const Compiled &m_compiled;
    // Has to stay above m_matcher: members are initialized in declaration order, and borrow writes
    // its status here.
    UErrorCode m_status = U_ZERO_ERROR;
    // The ICU matcher refers to this object instead of copying it, so it lives as a member and,
    // declared before m_matcher, is destroyed after it.
    icu::UnicodeString m_text;
    std::unique_ptr<icu::RegexMatcher> m_matcher;
};

// The text must be the one that was searched, since only offsets are stored: a range from 2 to 5
// yields the three units starting at 2. Group numbers that are negative or too large give an empty
// view.
QStringView RegexMatch::captured(QStringView text, int group) const
{
    const Range range = group == 0 ? whole : (hasGroup(group) ? groups.at(group - 1) : Range{});
    if (!range.isValid())
        return {};
    return text.sliced(range.start, range.length());
}

bool RegexMatch::hasGroup(int group) const
{
    return group == 0 || (group > 0 && group <= groups.size() && groups.at(group - 1).isValid());
}

Regex::Regex(std::shared_ptr<const Compiled> compiled)
    : m_compiled(std::move(compiled))
{
}

Regex::Regex(QStringView pattern, Options options)
{
    auto compiled = compile(pattern, options);
    // qFatal does not return, so below this point compiled holds a value.
    if (!compiled)
        qFatal("Invalid built-in regular expression %s: %s", qPrintable(pattern.toString()),
               qPrintable(compiled.error().message));
    m_compiled = std::move(compiled->m_compiled);
}

std::expected<Regex, RegexFailure> Regex::compile(QStringView pattern, Options options)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    auto compiled = std::make_shared<Compiled>();
    compiled->source = pattern.toString();
    compiled->pattern.reset(icu::RegexPattern::compile(aliasOf(pattern), icuFlags(options), parseError, status));
    if (U_FAILURE(status) || !compiled->pattern) {
        RegexFailure failure{RegexError::invalidPattern, QString::fromLatin1(u_errorName(status)), -1};
        if (parseError.offset >= 0)
            failure.offset = parseError.offset;
        return std::unexpected(failure);
    }
    // Copies of the Regex share this one object, and with it the idle matchers.
    return Regex(std::shared_ptr<const Compiled>(std::move(compiled)));
}

QString Regex::pattern() const
{
    return m_compiled->source;
}

int Regex::captureGroupCount() const
{
    // The count is read off a matcher, so one is borrowed for empty text.
    Matcher matcher(*m_compiled, {}, 0);
    return matcher.ok() ? matcher->groupCount() : 0;
}

std::expected<std::optional<RegexMatch>, RegexFailure>
Regex::firstMatch(QStringView text, qsizetype from, int timeLimitMs) const
{
    // A start equal to the size is allowed, because a pattern such as $ can still match there. A
    // start outside the text is no match rather than a failure.
    if (from < 0 || from > text.size())
        return std::optional<RegexMatch>{};
    Matcher matcher(*m_compiled, text, timeLimitMs);
    if (!matcher.ok())
        return std::unexpected(failureOf(matcher.status()));
    // Moves only the place where the search begins: ^ still anchors at the start of the text, not
    // at from. A false result can mean no match or an error, which the status tells apart.
    if (!matcher->find(from, matcher.status())) {
        if (U_FAILURE(matcher.status()))
            return std::unexpected(failureOf(matcher.status()));
        return std::optional<RegexMatch>{};
    }
    RegexMatch match = matchOf(*matcher, matcher.status());
    return std::optional<RegexMatch>{std::move(match)};
}

std::expected<QList<RegexMatch>, RegexFailure>
Regex::allMatches(QStringView text, int timeLimitMs, qsizetype maxMatches) const
{
    QList<RegexMatch> matches;
    Matcher matcher(*m_compiled, text, timeLimitMs);
    if (!matcher.ok())
        return std::unexpected(failureOf(matcher.status()));
    // A negative maxMatches means no bound and 0 gives an empty list. ICU steps forward after an
    // empty match, so the loop ends.
    while ((maxMatches < 0 || matches.size() < maxMatches) && matcher->find(matcher.status()))
        matches.append(matchOf(*matcher, matcher.status()));
    // A failure part way discards the matches collected so far.
    if (U_FAILURE(matcher.status()))
        return std::unexpected(failureOf(matcher.status()));
    return matches;
}

std::expected<QString, RegexFailure>
Regex::replaceAll(QStringView text, QStringView replacement, int timeLimitMs) const
{
    Matcher matcher(*m_compiled, text, timeLimitMs);
    if (!matcher.ok())
        return std::unexpected(failureOf(matcher.status()));
    const icu::UnicodeString result = matcher->replaceAll(aliasOf(replacement), matcher.status());
    if (U_FAILURE(matcher.status()))
        return std::unexpected(failureOf(matcher.status()));
    return toQString(result);
}

namespace {

struct SearchBudget
{
    std::chrono::steady_clock::time_point deadline;
    bool stopped = false;
    unsigned positions = 0;

    // Once stopped is set it stays set, so later callbacks and the loop in forEachMatch agree that
    // the search is over.
    bool goOn()
    {
        stopped = stopped || isCancelled() || std::chrono::steady_clock::now() > deadline;
        return !stopped;
    }
    // ICU asks at every position a match is tried from, and reading the clock there took more
    // time than the search: it is read at the first and then every 256th position.
    bool goOnFromPosition() { return positions++ % 256 == 0 ? goOn() : !stopped; }
};

UBool U_CALLCONV searchProgress(const void *context, int64_t)
{
    return static_cast<SearchBudget *>(const_cast<void *>(context))->goOnFromPosition();
}

// ICU calls this after a batch of steps inside one match, not at every position, so the clock can
// be read each time.
UBool U_CALLCONV matchProgress(const void *context, int32_t)
{
    return static_cast<SearchBudget *>(const_cast<void *>(context))->goOn();
}

} // namespace

std::expected<void, RegexFailure> Regex::forEachMatch(QStringView text, std::chrono::steady_clock::time_point deadline,
                                                      const std::function<bool(const RegexMatch &)> &visit) const
{
    SearchBudget budget{deadline};
    const RegexFailure timedOut{RegexError::timeLimitExceeded, QStringLiteral("U_REGEX_STOPPED_BY_CALLER"), -1};
    // No ICU time limit here: the callbacks enforce the deadline for the search as a whole.
    Matcher matcher(*m_compiled, text, 0);
    if (!matcher.ok())
        return std::unexpected(failureOf(matcher.status()));
    matcher->setFindProgressCallback(searchProgress, &budget, matcher.status());
    matcher->setMatchCallback(matchProgress, &budget, matcher.status());
    bool more = true;
    // The budget is checked before each search and again before each visit, so a match found after
    // the deadline is not handed on.
    while (more && budget.goOn() && matcher->find(matcher.status()))
        more = budget.goOn() && visit(matchOf(*matcher, matcher.status()));
    // Saved before the reset below, which is needed because ICU's setters do nothing when given a
    // failed status. The reset also lets the destructor return this matcher to the idle list after
    // a stopped search.
    const UErrorCode status = matcher.status();
    // The callbacks point at this frame: the matcher goes back to the idle ones without them.
    matcher.status() = U_ZERO_ERROR;
    matcher->setFindProgressCallback(nullptr, nullptr, matcher.status());
    matcher->setMatchCallback(nullptr, nullptr, matcher.status());
    // When visit returns false, budget.stopped stays unset, so an early stop by the caller counts
    // as success.
    if (budget.stopped || status == U_REGEX_STOPPED_BY_CALLER)
        return std::unexpected(timedOut);
    if (U_FAILURE(status))
        return std::unexpected(failureOf(status));
    return {};
}

QString Regex::expandTemplate(QStringView replacementTemplate, QStringView text, const RegexMatch &match)
{
    QString out;
    const qsizetype n = replacementTemplate.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replacementTemplate.at(i);
        // A backslash or dollar sign at the very end has nothing to act on and is copied as it
        // stands.
        if (c == u'\\' && i + 1 < n) {
            // The ASCII test is needed because isDigit also accepts other scripts' digits, for
            // which subtracting '0' gives no group number.
            out += replacementTemplate.at(++i);
        } else if (c == u'$' && i + 1 < n && replacementTemplate.at(i + 1).isDigit() && replacementTemplate.at(i + 1).unicode() < 128) {
            int group = replacementTemplate.at(++i).unicode() - '0';
            while (i + 1 < n && replacementTemplate.at(i + 1).unicode() >= '0' && replacementTemplate.at(i + 1).unicode() <= '9') {
                const int longer = group * 10 + (replacementTemplate.at(i + 1).unicode() - '0');
                // With 3 groups, "$12" stops here because 12 > 3, inserting group 1 and then a
                // plain 2; with 12 groups it inserts group 12. The bound also keeps the number
                // from overflowing.
                if (longer > match.groups.size())
                    break;
                group = longer;
                ++i;
            }
            out += match.captured(text, group);
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<RegexMatch> Regex::firstMatch(QStringView text, qsizetype from) const
{
    // A failure looks the same as no match here; callers that need the difference use the timed
    // overload.
    return firstMatch(text, from, 0).value_or(std::nullopt);
}

QList<RegexMatch> Regex::allMatches(QStringView text) const
{
    return allMatches(text, 0).value_or(QList<RegexMatch>{});
}

bool Regex::containsMatch(QStringView text) const
{
    return firstMatch(text).has_value();
}

bool Regex::matchesWhole(QStringView text) const
{
    Matcher matcher(*m_compiled, text, 0);
    // Looks for a way to match that reaches the end: a|ab accepts "ab", although firstMatch would
    // find just "a".
    return matcher.ok() && matcher->matches(matcher.status()) && U_SUCCESS(matcher.status());
}

QString Regex::replaceAll(QStringView text, QStringView replacement) const
{
    return replaceAll(text, replacement, 0).value_or(text.toString());
}

} // namespace HostPlatform
