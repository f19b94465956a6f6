#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace DesktopWorkspace {

// Local checks of source kinds whose parsers live with their tools, a layer above this one:
// the tools install them once (installToolAISourceChecks) and every context built afterwards
// uses them. A check left empty makes its kind a text without a format-specific validator.
// The regex probe is here too, so that a test or a fuzzer can stand in for the worker.
struct QelAISourceChecks
{
    // The number of entries the log reader finds.
    std::function<qsizetype(const QString &text)> logEntries;
    // The number at the start of a unit value; none when nothing reads.
    std::function<std::optional<double>(QStringView text)> unitNumber;
    // Each answers the parser's error message, or none when the text parsed.
    std::function<std::optional<QString>(QStringView text)> rawHTTPError;
    std::function<std::optional<QString>(QStringView text)> cidrError;
    std::function<std::optional<QString>(QStringView text)> graphQLError;
    // Whether `new RegExp(pattern, flags)` succeeds; false also when it cannot be asked.
    std::function<bool(const QString &pattern, const QString &flags)> regexCompiles;

    // What is installed, with the JavaScript worker's probe when none was set.
    static std::shared_ptr<const QelAISourceChecks> installed();
    static void install(QelAISourceChecks checks);

    // The probe through the app's JavaScript worker: the pattern and flags reach only the
    // RegExp constructor, never code evaluation. No node, a time-out or an unreadable answer
    // counts as not compiled. Blocks until the worker answers, so never on the main thread.
    static bool probeRegexInWorker(const QString &pattern, const QString &flags);
};

} // namespace DesktopWorkspace
