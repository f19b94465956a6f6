/*
 * Derives what the converter page displays from its state alone: chip title, kind of body and
 * status line. The three follow the same order of precedence, blank input before a missing result
 * before the result itself.
 */
#include "DesktopWorkspace/Tools/Convert/QelDataConverterScreen.h"

namespace DesktopWorkspace {

using DesignSystem::CraftelColor;

const QList<ConverterFormat> &QelDataConverterScreen::sourceChoices()
{
    static const QList<ConverterFormat> choices{
        ConverterFormat::json, ConverterFormat::yaml,        ConverterFormat::xml,       ConverterFormat::toml,
        ConverterFormat::csv,  ConverterFormat::tsv,         ConverterFormat::queryString,
        ConverterFormat::jsonLines, ConverterFormat::logfmt,
    };
    return choices;
}

// Codes are shifted by one to leave 0 free for automatic: a stored 3 looks up format code 2.
std::optional<ConverterFormat> QelDataConverterScreen::source(int convertFrom)
{
    if (convertFrom == 0)
        return std::nullopt;
    return ConverterFormat::fromCode(convertFrom - 1);
}

ConverterFormat QelDataConverterScreen::target(int convertTo)
{
    return ConverterFormat::fromCode(convertTo).value_or(ConverterFormat::yaml);
}

std::optional<ConverterFormat> QelDataConverterScreen::State::effectiveSource() const
{
    if (chosenSource)
        return chosenSource;
    if (result)
        return result->source;
    return std::nullopt;
}

QString QelDataConverterScreen::State::sourceChipTitle() const
{
    if (chosenSource)
        return chosenSource->title();
    if (!blank && result)
        return QStringLiteral("Auto \u00b7 ") + result->source.title();
    return QStringLiteral("Auto");
}

// Does not look at `stale`, so the previous result stays on show while a newer input converts.
QelDataConverterScreen::Body QelDataConverterScreen::State::body() const
{
    if (blank)
        return Body::pasteData;
    if (!result)
        return Body::nothing;
    return result->error ? Body::failure : Body::output;
}

QelDataConverterScreen::State::Status QelDataConverterScreen::State::status() const
{
    if (blank)
        return {QString(), CraftelColor::tertiaryText, {}};
    // Tested before the errors, so that an older result's fault is not reported against the newer
    // input.
    if (!result || stale)
        return {QStringLiteral("Working\u2026"), CraftelColor::tertiaryText, {}};
    // Has to come before the general error case, which would blame the source; here the input was
    // read and the target cannot hold it.
    if (result->error && result->unwritable)
        return {QStringLiteral("Can\u2019t write ") + result->target.title(), CraftelColor::danger, {*result->error}, false};
    if (result->error) {
        QStringList facts;
        if (result->detected)
            facts.append(QStringLiteral("Detected ") + result->source.title());
        // A refused input has no syntax fault to mend, so no repair is offered.
        return {QStringLiteral("Can\u2019t read ") + result->source.title(), CraftelColor::danger, facts, !result->refused};
    }
    return {result->source.title() + QStringLiteral(" \u2192 ") + result->target.title(), CraftelColor::success,
            result->facts};
}

} // namespace DesktopWorkspace
