/*
 * Builds what the model gets to see of a tool's input. Each source goes through the same steps: it
 * is cut to its share of the budget, masked, and given a sentence on how far the local check went.
 * The settings are cut and masked too, but not checked. build leaves the candidates empty.
 */
#include "DesktopWorkspace/AI/QelAIContext.h"

#include "DesktopWorkspace/AI/QelAIRedaction.h"
#include "DesktopWorkspace/AI/QelAIText.h"
#include "DesktopWorkspace/Engines/QelDataFormat.h"
#include "HostPlatform/Text.h"

namespace DesktopWorkspace {

namespace {

// The local check of one excerpt by the parser its kind names.
QString diagnosticFor(QStringView excerpt, const QString &kind)
{
    if (HostPlatform::Text::trimmedWhitespaceAndNewlines(excerpt).isEmpty())
        return QStringLiteral("No input supplied; ask for the required data.");
    const auto parsed = [](bool ok, const QString &success) {
        return ok ? success
                  : QStringLiteral("Input could not be parsed for the selected format. Ask for missing or corrected input.");
    };
    if (kind == u"JSON")
        return parsed(QelJSON::parse(excerpt).has_value(), QStringLiteral("JSON syntax parsed."));
    // JSON was handled above. A kind that matches no title here falls through to the plain-text
    // sentence.
    for (const QelDataFormat format : QelDataFormat::allCases) {
        if (format != QelDataFormat::json && !format.isOutputOnly() && format.title() == kind)
            return parsed(QelDataFormat::parse(excerpt, format).has_value(),
                          QStringLiteral("Document syntax parsed; application schema is not validated."));
    }
    return QStringLiteral("Text inspected without a format-specific validator.");
}

} // namespace

QelAIContext QelAIContext::build(const QelAIInput &input)
{
    QelAIContext context;
    context.kind = input.kind;
    // Equal shares by integer division: 3 sources get 2000 characters each, 7 get 857. max()
    // avoids a division by zero when there are no sources.
    const qsizetype budget = sourceBudget / std::max<qsizetype>(1, input.sources.size());
    for (const QelAISource &source : input.sources) {
        const QStringView excerpt = AIText::firstCharacters(source.text, budget);
        QelAIParsedSource parsed;
        parsed.role = source.role;
        parsed.kind = input.kind;
        parsed.content = redactForAI(excerpt, input.kind);
        // Measured on the excerpt before masking, since the masked content may differ in length.
        parsed.truncated = excerpt.size() < source.text.size();
        // A cut excerpt isn't parsed: JSON that stops halfway would fail even if the whole text is
        // valid.
        parsed.diagnostic = parsed.truncated
                                ? QStringLiteral("Only an excerpt was inspected; full input validity is unknown.")
                                : diagnosticFor(excerpt, input.kind);
        context.truncated = context.truncated || parsed.truncated;
        context.sources.append(std::move(parsed));
    }
    for (auto it = input.metadata.begin(); it != input.metadata.end(); ++it)
        context.metadata.insert(it.key(), redactForAI(AIText::firstCharacters(it.value(), settingBudget), u"Text"));
    return context;
}

} // namespace DesktopWorkspace
