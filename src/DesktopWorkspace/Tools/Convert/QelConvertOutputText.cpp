/*
 * Maps a tool kind to the engine that computes its text, feeding it the input and options stored
 * in the models. No page has to be open, since no widget is read. The two functions differ in
 * where the input comes from: the utility model for the convert tools, a workbench draft for the
 * markup ones.
 */
#include "DesktopWorkspace/Tools/Convert/QelConvertOutputText.h"

#include "Engines/Conversion/ConverterFormats.h"
#include "Engines/Color/QelColorCompute.h"
#include "Engines/Time/QelDateTimeCompute.h"
#include "Engines/Env/QelEnvCompute.h"
#include "Engines/Text/QelTextToolsCompute.h"
#include "DesktopWorkspace/Tools/Convert/QelDataConverterScreen.h"
#include "DesktopWorkspace/Tools/Convert/QelMarkdownHTML.h"
#include "DesktopWorkspace/Tools/Convert/QelMarkupOutput.h"
#include "DesktopWorkspace/Tools/Convert/QelUnitCompute.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

namespace DesktopWorkspace {

std::optional<QString> convertToolOutputText(ToolKind kind, const QelUtilityModel &utility, const QDateTime &now)
{
    const QString input = utility.input(kind);
    const QelTextConvertState &state = *utility.textConvert();
    switch (kind) {
    case ToolKind::dateTime: {
        // The cron mode's text is the utility page's own.
        if (utility.timeMode() != 0)
            return std::nullopt;
        // Both date modes work from the caller's `now`, so the clock is not read here.
        const double instant = QelDateTimeCompute::seconds(now);
        if (state.dateDifference())
            return QelDateTimeCompute::difference(state.diffStart(), state.diffEnd(), instant).outputText();
        return QelDateTimeCompute::convert(input, QelDateTimeCompute::formatFromRaw(state.dateFormat()), utility.clock() == 1,
                                           instant)
            .outputText();
    }
    case ToolKind::color: {
        // A blank input or one that is no colour gives an empty text, not nullopt: the kind is
        // handled, there is just nothing to copy.
        const auto result = QelColorCompute::compute(input, state.colorText());
        return result ? QelColorCompute::outputText(*result) : QString();
    }
    case ToolKind::environment:
        // What is copied or saved is what the screen shows: with secrets hidden, each stays a
        // reference to its variable ("${STRIPE_SECRET_KEY}"); Show secrets copies the real values.
        return QelEnvCompute::compute(input, utility.envFormat(), utility.envMask(), state.envList()).copyText;
    case ToolKind::units:
        return QelUnitCompute::outputText(QelUnitCompute::compute(utility));
    case ToolKind::convert:
        // Reads the stored codes as the converter page does, so 0 means automatic and an unknown
        // target code means YAML. The conversion runs to its end in this call, and the result's
        // error is not passed on.
        return ConverterFormat::convert(input, QelDataConverterScreen::source(utility.convertFrom()),
                                        QelDataConverterScreen::target(utility.convertTo()))
            .output;
    case ToolKind::text: {
        const QelTextToolView view = state.textView();
        return QelTextToolsCompute::outputText(QelTextToolsCompute::compute(input, state.textSteps(), view.computed()));
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> markupToolOutputText(ToolKind kind, const QelWorkbenchModel &workbench,
                                            const QelUtilityModel &utility)
{
    const QelWorkbenchDraft draft = workbench.draft(kind);
    if (kind == ToolKind::markdown)
        return QelMarkdownHTML::render(draft.text, utility.textConvert()->markdownFlavor() == 0);
    // HTML of nothing but whitespace gives an empty text without being computed.
    if (kind == ToolKind::html)
        return draft.text.trimmed().isEmpty() ? QString() : QelHTMLOutput::compute(draft.text, draft.mode == 1).text;
    return std::nullopt;
}

} // namespace DesktopWorkspace
