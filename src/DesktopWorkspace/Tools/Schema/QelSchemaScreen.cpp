/*
 * Turns a validation result into the status line and the one-line message under the cards. Both
 * functions test broken data, a broken schema, a failure and a missing schema in the same order
 * before they look at findings and warnings, so the two texts agree; a new outcome needs its place
 * in both.
 */
#include "DesktopWorkspace/Tools/Schema/QelSchemaScreen.h"

namespace DesktopWorkspace::QelSchemaScreen {

using DesignSystem::CraftelColor;

// Gives "0 errors", "1 error" and "3 errors". The plural only adds an s, so the noun has to be one
// that forms it that way.
QString counted(qsizetype count, const QString &noun)
{
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

QString stoppedAtLimitNote()
{
    return QStringLiteral("validation stopped at the limit; the rest isn\u2019t checked");
}

// The first case that fits wins. Without a result the text is empty, and canFixInput is false
// where the schema is broken or validation failed.
Status status(const std::optional<QelSchemaTool::Result> &result, bool isGenerated, std::optional<int> generatedRequired,
              const QString &draftTitle)
{
    if (!result)
        return {QString(), CraftelColor::tertiaryText, true, {}, std::nullopt};
    if (result->dataError)
        return {QStringLiteral("Data isn\u2019t valid JSON"), CraftelColor::danger, true, {result->dataError->positionText()}, std::nullopt};
    if (result->schemaError)
        return {QStringLiteral("Schema isn\u2019t valid JSON"), CraftelColor::danger, false, {result->schemaError->positionText()},
                std::nullopt};
    if (result->failure)
        return {*result->failure, CraftelColor::danger, false, {draftTitle}, std::nullopt};
    if (result->missingSchema)
        return {QStringLiteral("Add a schema"), CraftelColor::tertiaryText, true, {draftTitle}, QelStatusTone::info};
    if (!result->rows.isEmpty() && result->stoppedAtLimit)
        return {QStringLiteral("First ") + counted(result->rows.size(), QStringLiteral("error")), CraftelColor::danger, true,
                {draftTitle, stoppedAtLimitNote()}, std::nullopt};
    if (!result->rows.isEmpty())
        return {counted(result->rows.size(), QStringLiteral("error")), CraftelColor::danger, true, {draftTitle}, std::nullopt};
    // Standing before the warnings, this hides their count for a generated schema, though message
    // still has them listed. Without a key count the result falls through to the cases below.
    if (isGenerated && generatedRequired)
        return {QStringLiteral("Schema generated from data"), CraftelColor::success, true,
                {counted(*generatedRequired, QStringLiteral("required key"))}, std::nullopt};
    if (!result->warnings.isEmpty())
        return {QStringLiteral("Valid \u00b7 ") + counted(result->warnings.size(), QStringLiteral("note")), CraftelColor::tertiaryText,
                true, {draftTitle, QStringLiteral("0 errors")}, QelStatusTone::warning};
    return {QStringLiteral("Valid"), CraftelColor::success, true, {draftTitle, QStringLiteral("0 errors")}, std::nullopt};
}

std::optional<Message> message(const QelSchemaTool::Result &result, bool isGenerated)
{
    if (result.dataError)
        return Message{MessageKind::error, QStringLiteral("Data isn\u2019t valid JSON \u00b7 ") + result.dataError->positionText()};
    if (result.schemaError)
        return Message{MessageKind::error, QStringLiteral("Schema isn\u2019t valid JSON \u00b7 ") + result.schemaError->positionText()};
    if (result.failure)
        return Message{MessageKind::error, *result.failure};
    if (result.missingSchema)
        return Message{MessageKind::info, QStringLiteral("Add a schema, or Generate one from the data.")};
    // No message tells QelSchemaResults::present to build a list; warnings alone are enough for
    // that.
    if (!result.rows.isEmpty() || !result.warnings.isEmpty())
        return std::nullopt;
    return Message{MessageKind::ok, isGenerated ? QStringLiteral("Data matches the generated schema")
                                                : QStringLiteral("Data matches the schema")};
}

} // namespace DesktopWorkspace::QelSchemaScreen
