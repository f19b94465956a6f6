#pragma once

#include "HostPlatform/JavaScriptWorker.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace DesktopWorkspace {

// The regex tool's runner: JavaScript regular expressions, run in a JavaScript worker of its
// own, within the runner's limits (1000 matches kept and the rest counted, group details for
// the first 200, a match loop stopped after 1.5 s). Safe to call from any thread; calls run one at a time.
class QelJSRegex
{
public:
    struct Group
    {
        QString name;                  // "<name>" for a named group, else "$" and its number
        std::optional<QString> value;  // escaped for display (a JSON string without quotes); none when it took no part
        std::optional<qsizetype> index; // UTF-16 start; none without a position
        friend bool operator==(const Group &, const Group &) = default;
    };
    struct Match
    {
        qsizetype index = 0; // UTF-16
        QString text;
        int groupCount = 1;  // 1 plus the pattern's capture groups
        QList<Group> groups; // empty past the first 200 matches
        friend bool operator==(const Match &, const Match &) = default;
    };
    struct Result
    {
        std::optional<QString> error; // a failure, or the time-limit stop (matches present then)
        QList<Match> matches;
        QString replaced;             // the test text itself when nothing was replaced
        double milliseconds = 0;
        // Every match in the text, past the ones kept; at least this many when not `counted`
        // (the time limit stopped the count).
        qsizetype count = 0;
        bool counted = true;
        // Whether `matches` holds fewer than the text has.
        bool isCapped() const { return count > matches.size() || !counted; }
        friend bool operator==(const Result &, const Result &) = default;
    };

    static constexpr int timeLimitMs = 1500;
    // How long past the loop's own limit a call may take before its worker is killed: a
    // single search that never returns cannot check the time itself.
    static constexpr int killMarginMs = 150;

    QelJSRegex();
    explicit QelJSRegex(HostPlatform::JavaScriptWorkerSetup setup);

    // Never fails: every failure comes back in `error`.
    Result evaluate(const QString &pattern, const QString &flags, const QString &text, const QString &replacement) const;

    // "Stopped after 1.5 s: this pattern is too slow on this text"
    static QString timeLimitMessage();
    // The worker's answer line read into a result; a line that is no JSON object gives no
    // matches, the text unreplaced and no error.
    static Result readAnswer(QByteArrayView answer, const QString &text, double milliseconds);

    static HostPlatform::JavaScriptWorkerSetup standardSetup();

private:
    struct Worker;
    std::shared_ptr<Worker> m_worker;
};

} // namespace DesktopWorkspace
