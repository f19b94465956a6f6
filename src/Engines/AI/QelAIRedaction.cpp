/*
 * Replaces secret values in a text before it goes to the model and reports how the text was
 * changed. maskForAI picks one of three routes: names only for environment files, value by value
 * for text that reads as JSON, and the secret detector for the rest. addedPlaceholders then
 * compares the text before and after.
 */
#include "Engines/AI/QelAIRedaction.h"

#include "Engines/Secrets/QelSecretFinder.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"
#include "Engines/AI/Paste/InspectionAIInput.h"

#include <QStringList>

using namespace Qt::StringLiterals;
using HostPlatform::JsonSerialization;
using HostPlatform::JsonValue;
using HostPlatform::Regex;

namespace DesktopWorkspace {

namespace {

QString redactEnvironment(QStringView text)
{
    static const Regex variableName(u"^[A-Za-z_][A-Za-z0-9_]*$");
    QStringList kept;
    for (QStringView line : text.tokenize(u'\n')) {
        // Whitespace only: a carriage return stays part of the line.
        const QStringView trimmed = HostPlatform::Text::trimmedWhitespace(line);
        // The first equals sign ends the name, so "export API_KEY=a=b" gives "API_KEY=[REDACTED]".
        // Comments and lines without a valid name are dropped whole, as they could carry values.
        const qsizetype equals = trimmed.indexOf(u'=');
        if (trimmed.startsWith(u'#') || equals < 0)
            continue;
        QString name = trimmed.first(equals).toString();
        name.remove(u"export "_s);
        if (variableName.containsMatch(name))
            kept.append(name + u"=[REDACTED]"_s);
    }
    return kept.join(u'\n');
}

std::optional<QString> writeCompact(const JsonValue &value)
{
    using Option = HostPlatform::JsonWritingOption;
    // Sorted keys give both writings the same member order, so they differ only where a value was
    // masked. Fragments cover a bare string or number.
    const auto written = JsonSerialization::writeText(value, Option::sortedKeys | Option::fragmentsAllowed);
    if (!written)
        return std::nullopt;
    return *written;
}

} // namespace

QelAIMasked maskForAI(QStringView text, QStringView kind)
{
    using Form = QelAIMasked::Form;
    if (kind == u".env")
        return {redactEnvironment(text), Form::variableNames};
    const auto parsed = JsonSerialization::read(text, HostPlatform::JsonReadingOption::fragmentsAllowed);
    if (parsed) {
        // Both writings are compared rather than tracking changes while masking.
        if (const std::optional<QString> masked = writeCompact(WorkspaceFeature::maskJSONValue(*parsed))) {
            const std::optional<QString> unmasked = writeCompact(*parsed);
            // If the unmasked writing failed, the masked one is returned, never the original.
            if (unmasked && *unmasked == *masked)
                return {text.toString(), Form::asWritten};
            return {*masked, Form::compactJSON};
        }
    }
    // Also reached when the masked JSON could not be written.
    QString masked = QelSecretFinder::maskedForAI(text).value_or(u"[REDACTED]"_s);
    const Form form = masked == text ? Form::asWritten : Form::inPlace;
    return {std::move(masked), form};
}

QString redactForAI(QStringView text, QStringView kind)
{
    return maskForAI(text, kind).text;
}

QStringList addedPlaceholders(QStringView original, QStringView masked)
{
    static const Regex placeholder(u"\\[[A-Z][A-Z_ ]*\\]");
    QStringList added;
    for (const HostPlatform::RegexMatch &match : placeholder.allMatches(masked)) {
        const QStringView token = match.captured(masked);
        if (added.contains(token))
            continue;
        // Counts are compared because the text may contain such a token itself: with one "[EMAIL]"
        // before and two after, masking added one; with one in both, nothing is reported.
        if (masked.count(token) > original.count(token))
            added.append(token.toString());
    }
    return added;
}

} // namespace DesktopWorkspace
