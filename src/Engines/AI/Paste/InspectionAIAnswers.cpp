/*
 * Defines the JSON shape a model's answer must have for each action and turns such an answer into
 * the plain text shown to the user. `schema` and `displayText` both choose by the action, so an
 * answer has to be read with the same action whose schema it was asked for. `displayText` checks
 * the content against that schema first and only then reads fields by key. Apart from the
 * explanation, the results go through `actionAnswerText`, which gives them one common layout. The
 * schemas are the only shared state, each built on first use and not changed afterwards.
 */
#include "Engines/AI/Paste/InspectionAIAnswers.h"

#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Text.h"
#include "Engines/AI/Paste/ReproductionTestTemplates.h"

using namespace Qt::StringLiterals;
using HostPlatform::JsonValue;
using HostPlatform::LocalModelSchema;

namespace WorkspaceFeature::InspectionAIAnswers {

namespace {

using Property = LocalModelSchema::Property;

LocalModelSchema text(const char16_t *description)
{
    return LocalModelSchema::string(QString::fromUtf16(description));
}

// An empty `minimum` or `maximum` leaves that end of the item count open. With 1 and 8, an empty
// list or one of nine items is outside the schema.
LocalModelSchema list(const char16_t *description, std::optional<int> minimum = {}, std::optional<int> maximum = {})
{
    return LocalModelSchema::array(LocalModelSchema::string(), QString::fromUtf16(description), minimum, maximum);
}

// The function-local static is built once, on the first call, and C++ makes that first call
// thread-safe. The returned reference stays good until the program ends. The member keys are
// repeated as plain literals in `displayText`, so a key renamed here must be renamed there too.
const LocalModelSchema &explanation()
{
    static const LocalModelSchema schema = LocalModelSchema::object({
        {u"whatHappened"_s, text(u"What failed, based only on the selected error's actual evidence. Be concise.")},
        {u"likelyCause"_s,
         text(u"Likely cause, distinguishing hypotheses from proven facts. Acknowledge missing evidence.")},
        {u"howToFix"_s,
         text(u"Concrete steps to fix or investigate the error. Do not claim these steps have been executed.")},
    });
    return schema;
}

// Also serves the free-form actions. `code` is a required-looking string that may be empty, and
// `actionAnswerText` drops its heading in that case.
const LocalModelSchema &actionAnswer()
{
    static const LocalModelSchema schema = LocalModelSchema::object({
        {u"answer"_s,
         text(u"A direct answer to the user's question or the requested task. Answer exactly what was asked; do not "
              u"just restate the error. Use the inspected evidence and label assumptions. No preamble.")},
        {u"code"_s, text(u"Suggested code or test only when requested. Otherwise an empty string. Code only, no "
                         u"Markdown fences. Never include real credentials or secret values.")},
        {u"missingContext"_s, list(u"Missing information required to verify the answer or turn a code template into "
                                   u"an actual fix. Empty if no additional information is needed.")},
    });
    return schema;
}

// Code is asked for as a list of lines, which `displayText` joins with line feeds. The lower bound
// of 1 rules out an empty list but not a list of blank strings, so `displayText` tests for that
// itself.
const LocalModelSchema &codeAnswer()
{
    static const LocalModelSchema schema = LocalModelSchema::object({
        {u"codeLines"_s,
         list(u"Lines of code or structured data requested by the user. Use the requested language or data format; "
              u"infer from inspected content only if unspecified. When actual application source is missing, use an "
              u"illustrative template. Code only, no Markdown fences.",
              1, 40)},
        {u"explanation"_s,
         text(u"Briefly explain the suggested code and assumptions. Explicitly label it as a template if actual "
              u"application source was not supplied. Do not claim to have run it.")},
        {u"missingContext"_s,
         list(u"Missing source, framework, or runtime details needed to validate or adapt the template.")},
    });
    return schema;
}

// The model supplies only the setup and the failing operation. `testTemplate` puts the test around
// them, which is why the descriptions forbid imports, assertions and test declarations: they would
// otherwise appear inside the generated wrapper.
const LocalModelSchema &testAnswer()
{
    static const LocalModelSchema schema = LocalModelSchema::object({
        {u"setupLines"_s,
         list(u"Statements to set up a minimal failing value, in the indicated language. Declare every variable the "
              u"operation uses. For an undefined object property access, declare the object variable as undefined. "
              u"No imports, test functions, assertions, exception handlers, or Markdown fences.",
              1, 8)},
        {u"operationLines"_s,
         list(u"Statements that trigger the reported exception using the setup values. No try/catch, no manual throw, "
              u"no logging, no assertions, and no test declaration. The application wraps this operation with an "
              u"exception assertion.",
              1, 8)},
        {u"explanation"_s,
         text(u"Explain the test and mark it as an illustrative template when actual application source is missing. "
              u"State framework assumptions and never claim the test was executed.")},
        {u"missingContext"_s, list(u"Source and environment details needed to adapt the test to the actual application.")},
    });
    return schema;
}

// Items are taken in order, blank ones included, so that empty lines in generated code survive the
// later join.
QStringList strings(const JsonValue &content, QStringView key)
{
    QStringList result;
    for (const JsonValue &item : content.value(key).toArray())
        result.append(item.toString());
    return result;
}

} // namespace

// The cases must stay in step with those in `displayText`. An action added to the enum lands in
// the default branch of both switches and is treated as an action answer, without a compiler
// warning about a missing case.
const LocalModelSchema &schema(InspectionAIAction action)
{
    switch (action) {
    case InspectionAIAction::explain: return explanation();
    case InspectionAIAction::writeTest: return testAnswer();
    case InspectionAIAction::suggestFix: return codeAnswer();
    default: return actionAnswer();
    }
}

// An empty part loses its heading as well. Answer "Yes", no code and one missing item "logs" give
// "Answer", "Yes", a blank line, "Missing context" and "• logs".
QString actionAnswerText(const QString &answer, const QString &code, const QStringList &missingContext)
{
    QString result = u"Answer\n"_s + answer;
    if (!code.isEmpty())
        result += u"\n\nSuggested code\n"_s + code;
    if (!missingContext.isEmpty()) {
        QStringList bullets;
        for (const QString &item : missingContext)
            bullets.append(u"\u2022 "_s + item);
        result += u"\n\nMissing context\n"_s + bullets.join(u'\n');
    }
    return result;
}

std::expected<QString, InspectionAIFailure> displayText(InspectionAIAction action, const JsonValue &content,
                                                        const InspectionAIRequest &prepared)
{
    // This has to come before the field reads below, which do not check for an absent key or a
    // wrong type themselves.
    if (const auto mismatch = schema(action).mismatch(content))
        return std::unexpected(HostPlatform::LocalModelError::decoding(*mismatch));
    switch (action) {
    case InspectionAIAction::explain:
        return u"What happened\n"_s + content.value(u"whatHappened").toString() + u"\n\nLikely cause\n"_s
               + content.value(u"likelyCause").toString() + u"\n\nHow to fix\n"_s
               + content.value(u"howToFix").toString();
    case InspectionAIAction::suggestFix: {
        const QString code = strings(content, u"codeLines").join(u'\n');
        // A list such as ["", " "] satisfies the schema yet shows nothing. The test looks at a
        // trimmed copy, while the code that is returned keeps its indentation.
        if (HostPlatform::Text::trimmedWhitespaceAndNewlines(code).isEmpty())
            return std::unexpected(InspectionAIError::unavailable(HostPlatform::PlatformWords::adapt(
                u"Apple Intelligence did not produce a code example. Add source context or try again."_s)));
        return actionAnswerText(content.value(u"explanation").toString(), code, strings(content, u"missingContext"));
    }
    case InspectionAIAction::writeTest: {
        const QString test = testTemplate(prepared.language, prepared.source, strings(content, u"setupLines"),
                                          strings(content, u"operationLines"));
        // The label and the first missing item are added whatever the model wrote, so a test is
        // presented as a template even if the model's explanation does not say so, and "Missing
        // context" is present for each test answer.
        return actionAnswerText(u"Illustrative template. "_s + content.value(u"explanation").toString(), test,
                                QStringList{u"Actual application source and test environment"_s}
                                    + strings(content, u"missingContext"));
    }
    default:
        return actionAnswerText(content.value(u"answer").toString(), content.value(u"code").toString(),
                                strings(content, u"missingContext"));
    }
}

} // namespace WorkspaceFeature::InspectionAIAnswers
