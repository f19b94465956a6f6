/*
 * Hands the AI source checks the parsers of the desktop tools, each wrapped in a lambda that cuts
 * its answer down to what a check needs, such as a count, a unit number or an error text. The set
 * is filled completely before it moves into QelAISourceChecks::install.
 */
#include "DesktopWorkspace/Tools/QelAIToolChecks.h"

#include "Engines/AI/QelAISourceChecks.h"
#include "Engines/Log/QelLogParsing.h"
#include "DesktopWorkspace/Tools/Utility/QelUnitNumbers.h"
#include "DesktopWorkspace/Tools/Workbench/QelGraphQLInspector.h"
#include "DesktopWorkspace/Tools/Workbench/QelNetworkInspectors.h"

#include <mutex>

namespace DesktopWorkspace {

namespace {

template<typename T>
std::optional<QString> errorOf(const std::expected<T, QelWorkbenchError> &result)
{
    // The parsed value itself is dropped: for these checks a success only means there is no error
    // text.
    if (result)
        return std::nullopt;
    return result.error().message;
}

} // namespace

void installToolAISourceChecks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QelAISourceChecks checks;
        checks.logEntries = [](const QString &text) { return parseLogLines(text, {}, {}, 1).size(); };
        checks.unitNumber = [](QStringView text) { return parseUnitNumber(text); };
        checks.rawHTTPError = [](QStringView text) { return errorOf(parseRawHTTPMessage(text)); };
        checks.cidrError = [](QStringView text) { return errorOf(inspectCIDR(text)); };
        checks.graphQLError = [](QStringView text) {
            // The inspector takes a draft, so the text goes into one whose other fields keep their
            // defaults.
            QelWorkbenchDraft draft;
            draft.text = text.toString();
            return errorOf(inspectGraphQL(draft));
        };
        QelAISourceChecks::install(std::move(checks));
    });
}

} // namespace DesktopWorkspace
