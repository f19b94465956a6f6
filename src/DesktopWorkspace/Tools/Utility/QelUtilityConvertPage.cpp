// The data-format page: structured text read in one format, written in another.

#include "Engines/Conversion/ConverterFormats.h"
#include "Engines/Conversion/QelDataFormat.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityPages_p.h"
#include "HostPlatform/Text.h"

namespace DesktopWorkspace {

// Controls and labels are set before the early return, so they appear even with nothing to
// convert.
void UtilityPages::convert(const QString &input, QelUtilityContent &page) const
{
    QStringList sources{QStringLiteral("Auto")};
    QStringList targets;
    for (const QelDataFormat format : QelDataFormat::allCases) {
        // Formats after logfmt are offered as targets but not as sources. "Auto" occupies index 0,
        // which is why convertResult subtracts one from the source choice.
        if (format.rawValue() <= QelDataFormat::logfmt)
            sources.append(format.title());
        targets.append(format.title());
    }
    page.controls.append(segmented(QStringLiteral("From"), sources, model.m_convertFrom, &QelUtilityModel::setConvertFromStored));
    page.controls.append(segmented(QStringLiteral("To"), targets, model.m_convertTo, &QelUtilityModel::setConvertTo));
    page.inputLabel = QStringLiteral("Input");
    page.placeholder = QStringLiteral("Paste JSON, YAML, TOML, XML, JSON Lines or logfmt");
    const std::optional<QelDataFormat> target = QelDataFormat::fromRawValue(model.m_convertTo);
    page.outputLabel = target ? target->title() : QStringLiteral("Output");
    if (HostPlatform::Text::trimmedWhitespaceAndNewlines(input).isEmpty() || !target)
        return;
    const int from = model.m_convertFrom;
    const int to = model.m_convertTo;
    // The conversion depends on the two choices and the text alone, and all three are handed over
    // with it. An option added to the conversion must join that list too, or it would not be part
    // of what identifies a result.
    QelUtilityModel::applyComputed(
        model.cachedComputed(ToolKind::convert, {from, to}, input,
                             [from, to](const QString &text) { return QelUtilityModel::convertResult(text, from, to); }),
        page);
}

// Picks the source format, parses into a neutral value and renders that in the target. A failed
// parse or render ends with a red message and no rows; an unknown target returns an untouched
// result.
QelUtilityModel::Computed QelUtilityModel::convertResult(const QString &text, int convertFrom, int convertTo)
{
    Computed result;
    const std::optional<QelDataFormat> target = QelDataFormat::fromRawValue(convertTo);
    if (!target)
        return result;
    const bool automatic = convertFrom == 0;
    // Choices below 0 read as the first format, those past the list as logfmt.
    // Detected as the data converter detects, where it names one of these formats.
    const QelDataFormat source = automatic
        ? ConverterFormat::detect(text).dataFormat().value_or(QelDataFormat::detect(text))
        : QelDataFormat(QelDataFormat::Value(std::clamp(convertFrom - 1, 0, int(QelDataFormat::logfmt))));
    // With automatic detection the message also names the format that was assumed, so a wrong
    // guess can be told from broken input.
    const auto failed = [&](const QString &message) {
        result.meta = automatic ? QStringLiteral("Read as %1. %2").arg(source.title(), message) : message;
        result.metaColor = utilityTone(QelTone::Red);
        return result;
    };
    const auto value = QelDataFormat::parse(text, source);
    if (!value)
        return failed(value.error().message);
    const auto output = QelDataFormat::render(*value, *target);
    if (!output)
        return failed(output.error().message);
    // Counts line breaks plus one, so output ending in a line break counts one line more.
    const qsizetype lines = output->count(u'\n') + 1;
    result.rows.append(utilityRow(0, target->title(), *output));
    result.meta = (automatic ? QStringLiteral("Detected ") : QString()) + source.title()
        + QStringLiteral(" \u2192 %1 \u00B7 %2 line").arg(target->title()).arg(lines) + (lines == 1 ? QString() : QStringLiteral("s"));
    result.metaColor = utilityTone(QelTone::Green);
    // Content marked single is copied by copyText without the "label: " prefix, which would spoil
    // the converted document.
    result.single = true;
    return result;
}

} // namespace DesktopWorkspace
