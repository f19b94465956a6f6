/*
 * Decides which requests may go to the model, picks the action for a typed question, and turns
 * failures into sentences for the user. One table ties an action to its raw value and token
 * budget, and the lookups in both directions read it. Validation stops at the first refusal, so
 * the order of its checks matters. The two failure functions share the tests for cancellation and
 * interruption, so a cancelled run yields no sentence from either.
 */
#include "Engines/AI/Paste/InspectionAIRequest.h"

#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "Engines/Log/PasteLogLevel.h"
#include "Engines/AI/Paste/InspectionAIAvailability.h"
#include "Engines/AI/Paste/InspectionAIInput.h"
#include "Engines/AI/Paste/ReproductionTestTemplates.h"

namespace WorkspaceFeature {

using namespace Qt::Literals::StringLiterals;
namespace Text = HostPlatform::Text;

namespace InspectionAIActions {

namespace {

struct ActionFacts
{
    InspectionAIAction action;
    QStringView raw;
    int budget;
};

// An action without a row here gets an empty raw value and the fallback budget of 450, and cannot
// be found from its raw value. Nothing at compile time ties the rows to the enum.
constexpr ActionFacts facts[] = {
    {InspectionAIAction::explain, u"explain", 300},
    {InspectionAIAction::rootCause, u"rootCause", 450},
    {InspectionAIAction::suggestFix, u"suggestFix", 700},
    {InspectionAIAction::writeTest, u"writeTest", 700},
    {InspectionAIAction::nextChecks, u"nextChecks", 450},
    {InspectionAIAction::timeline, u"timeline", 450},
    {InspectionAIAction::summarizeErrors, u"summarizeErrors", 450},
    {InspectionAIAction::question, u"question", 1000},
    {InspectionAIAction::draftCode, u"draftCode", 900},
};

const ActionFacts *factsOf(InspectionAIAction action)
{
    for (const ActionFacts &entry : facts) {
        if (entry.action == action)
            return &entry;
    }
    return nullptr;
}

} // namespace

QString rawValue(InspectionAIAction action)
{
    const ActionFacts *entry = factsOf(action);
    return entry ? entry->raw.toString() : QString();
}

std::optional<InspectionAIAction> fromRawValue(QStringView raw)
{
    for (const ActionFacts &entry : facts) {
        if (entry.raw == raw)
            return entry.action;
    }
    return std::nullopt;
}

int outputTokenBudget(InspectionAIAction action)
{
    const ActionFacts *entry = factsOf(action);
    return entry ? entry->budget : 450;
}

bool producesCode(InspectionAIAction action)
{
    return action == InspectionAIAction::suggestFix || action == InspectionAIAction::writeTest
           || action == InspectionAIAction::draftCode;
}

bool isFreeForm(InspectionAIAction action)
{
    return action == InspectionAIAction::question || action == InspectionAIAction::draftCode;
}

// Looks for whole words in the lowercased question. "Convert this to YAML" becomes draftCode;
// "What created this error?" stays a question, since "created" is not the word "create". A verb
// alone is enough, so "Why does the write fail?" also becomes draftCode.
InspectionAIAction forQuestion(const QString &question)
{
    static const HostPlatform::Regex asksForCode(
        uR"(\b(convert|transform|rewrite|reformat|generate|write|create|draft)\b|\b(as|to|into) (yaml|json|csv|xml|toml|markdown|typescript|python|swift|go|sql|curl|a table)\b)");
    return asksForCode.containsMatch(u' ' + question.toLower() + u' ') ? InspectionAIAction::draftCode
                                                                        : InspectionAIAction::question;
}

} // namespace InspectionAIActions

std::optional<QString> InspectionAIRequest::validationMessage() const
{
    const bool freeForm = InspectionAIActions::isFreeForm(action);
    if (Text::trimmedWhitespaceAndNewlines(source).isEmpty())
        return u"Inspect some text before asking for an explanation."_s;
    // Checked before containsExplainableError, which is meant for sources of at most this size.
    // Exactly 128,000 bytes still passes.
    if (Text::utf8Length(source) > 128'000)
        return u"Inspect an excerpt of up to 128,000 UTF-8 bytes for on-device explanation."_s;
    if (!freeForm && !containsExplainableError(source, format))
        return u"Explain with AI supports error text, stack traces, and logs containing errors or warnings."_s;
    if (freeForm && Text::trimmedWhitespaceAndNewlines(question).isEmpty())
        return u"Enter a question about this error."_s;
    if (Text::utf8Length(question) > 1'000)
        return u"Keep the question under 1,000 UTF-8 bytes."_s;
    if (action == InspectionAIAction::writeTest && !testTemplateLanguages().contains(language))
        return u"Test templates currently support Python, JavaScript and Java stack traces."_s;
    return std::nullopt;
}

// Covers the same fields as operator==; a field added to the request needs a line here to
// influence the hash.
size_t qHash(const InspectionAIRequest &request, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, request.source);
    seed = combine(seed, request.format);
    seed = combine(seed, InspectionAIActions::rawValue(request.action));
    seed = combine(seed, request.question);
    seed = combine(seed, request.language);
    // A missing title and an empty one compare unequal, so presence is mixed in separately from
    // the text.
    seed = combine(seed, request.displayTitle.has_value() ? 1 : 0);
    if (request.displayTitle)
        seed = combine(seed, *request.displayTitle);
    seed = combine(seed, request.continuing);
    return seed;
}

QString InspectionAIError::description() const
{
    if (kind == Kind::contextExceeded)
        return HostPlatform::PlatformWords::adapt(
            u"Apple Intelligence could not fit this content into its context window. Try a smaller excerpt."_s);
    return message;
}

bool isCancellation(const InspectionAIFailure &failure)
{
    const auto *layer = std::get_if<HostPlatform::LocalModelError>(&failure);
    return layer && layer->kind == HostPlatform::LocalModelError::Kind::cancelled;
}

namespace {

// Why an answer stopped before its end, as a clause; empty when the failure is not a cut.
QString interruption(const InspectionAIFailure &failure)
{
    const auto *layer = std::get_if<HostPlatform::LocalModelError>(&failure);
    if (!layer || layer->kind != HostPlatform::LocalModelError::Kind::interrupted)
        return {};
    QString reason = layer->description();
    if (reason.isEmpty())
        reason = u"the answer stopped before its end"_s;
    // The closing period lets callers append another sentence: "connection lost" becomes
    // "connection lost.", and a reason that already ends in one is left alone.
    return reason.endsWith(u'.') ? reason : reason + u'.';
}

} // namespace

std::optional<QString> failureSentence(const InspectionAIFailure &failure)
{
    if (const auto *own = std::get_if<InspectionAIError>(&failure))
        return own->description();
    // Must come before the general sentence at the end, which would otherwise be shown for a
    // cancelled run.
    if (isCancellation(failure))
        return std::nullopt;
    // A cut is the connection's doing, not the input's: the input is not the thing to change.
    if (const QString cut = interruption(failure); !cut.isEmpty())
        return u"The answer did not come through: "_s + cut + u" Try again."_s;
    // A server gone or failing is said as such: blaming the input would send the user the wrong way.
    if (const auto *layer = std::get_if<HostPlatform::LocalModelError>(&failure)) {
        using Kind = HostPlatform::LocalModelError::Kind;
        if (layer->kind == Kind::unavailable) {
            // Folder and file are read from the shared model at the time of the call, while the
            // reason and server detail come from the failure itself.
            const HostPlatform::LocalModel &model = HostPlatform::LocalModel::shared();
            return localModelUnavailableSentence(layer->reason, model.dataFolder(), model.chosenModelFile(),
                                                 layer->serverDetail);
        }
        if (layer->kind == Kind::generation && !layer->message.isEmpty()) {
            // A capital first letter marks a message that can stand alone; others get a lead-in.
            // "out of memory" becomes "The local model could not answer: out of memory. Try
            // again."
            QString sentence = layer->message.front().isUpper() ? layer->message
                                                                : u"The local model could not answer: "_s + layer->message;
            if (!sentence.endsWith(u'.'))
                sentence += u'.';
            return sentence + u" Try again."_s;
        }
    }
    return HostPlatform::PlatformWords::adapt(
        u"Apple Intelligence could not explain this content. Try a smaller excerpt or try again later."_s);
}

// Failures other than a cancellation always give a sentence here, because partial text without a
// note would look finished.
std::optional<QString> incompleteSentence(const InspectionAIFailure &failure)
{
    if (isCancellation(failure))
        return std::nullopt;
    if (const QString cut = interruption(failure); !cut.isEmpty())
        return u"This answer is incomplete: "_s + cut;
    if (const auto *own = std::get_if<InspectionAIError>(&failure))
        return u"This answer is incomplete. "_s + own->description();
    return u"This answer is incomplete."_s;
}

QString logErrorEntriesText(const QList<LogFeature::LogSummaryRow> &rows)
{
    QStringList included;
    for (const LogFeature::LogSummaryRow &row : rows) {
        // A status that is no decimal integer leaves this empty and cannot qualify the row, though
        // its level or stack trace still can. "503" qualifies; "302" and "600" do not.
        const std::optional<qint64> status = Text::readDecimalInteger(row.status);
        if (normalizedLogLevel(row.level) == u"Error" || row.stackTrace || (status && *status >= 400 && *status <= 599))
            included.append(row.raw);
    }
    return included.join(u'\n');
}

} // namespace WorkspaceFeature
