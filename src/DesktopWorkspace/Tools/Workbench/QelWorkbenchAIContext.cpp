/*
 * Builds the input handed to the AI for one workbench tool out of its draft and, for some tools,
 * its last output. Tools with sensitive or binary input return early with a summary or a result in
 * place of the draft; the others send the draft text, masked first for secrets, OAuth and
 * environment files. Secondary and extra fields are then added under a role that fits the tool,
 * followed by metadata about the mode and query.
 */
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchModel.h"

#include "Engines/AI/QelAIRedaction.h"
#include "Engines/Security/QelHMACSigner.h"
#include "Engines/Secrets/QelSecretFinder.h"
#include "DesktopWorkspace/Tools/Workbench/QelSecurityInspectors.h"

namespace DesktopWorkspace {

namespace {

QString kindWord(ToolKind kind)
{
    switch (kind) {
    case ToolKind::yaml:
        return QStringLiteral("YAML");
    case ToolKind::xml:
        return QStringLiteral("XML");
    case ToolKind::csv:
        return QStringLiteral("CSV");
    case ToolKind::toml:
        return QStringLiteral("TOML");
    case ToolKind::stackTrace:
    case ToolKind::jsonLogs:
        return QStringLiteral("Logs");
    default:
        return kind.title();
    }
}

// Clamps the mode into the title list, so a CSV mode of 9 becomes 3 and reads "From JSON". The
// list must not be empty, or the upper bound would fall below the lower; modeTitles gives at least
// one title for every kind.
QString modeLabel(ToolKind kind, qint64 mode)
{
    const QStringList titles = QelWorkbenchModel::modeTitles(kind);
    return titles.value(int(std::clamp<qint64>(mode, 0, titles.size() - 1)));
}

} // namespace

QelAIInput QelWorkbenchModel::aiContext(ToolKind kind) const
{
    const QelWorkbenchDraft draft = this->draft(kind);
    QelAIInput input;
    input.kind = kindWord(kind);
    const auto completed = m_completed.constFind(kind);
    // The stored output belongs to this draft only if the inspected part of the draft is unchanged
    // since that run. Without this check an old result would be described as the result of new
    // input.
    const bool current = completed != m_completed.cend() && *completed == draft.inspected();

    if (kind == ToolKind::mime) {
        input.sources = {{QelAISource::Role::input,
                          current ? output(kind).text
                                  : QStringLiteral("No current file type inspection results supplied. Original bytes are omitted.")}};
        return input;
    }
    if (kind == ToolKind::pem) {
        input.sources = {{QelAISource::Role::input, pemSummaryForAI(draft.text)}};
        return input;
    }
    // Only the algorithm and whether a key is present are passed on; the key, message and
    // signatures stay out of the text.
    if (kind == ToolKind::hmac) {
        input.sources = {{QelAISource::Role::input, QStringLiteral("Algorithm: ") + hmacLabel(hmacAlgorithmName(draft.mode))
                                                      + QStringLiteral("\nKey provided: ")
                                                      + (draft.secret.isEmpty() ? QStringLiteral("false") : QStringLiteral("true"))
                                                      + QStringLiteral("\nMessage and signatures omitted.")}};
        return input;
    }
    // Modes 1 and up generate identifiers, so the result matters and not the draft text. Mode 0
    // inspects typed text and takes the general path below.
    if (kind == ToolKind::identifiers && draft.mode >= 1) {
        input.sources = {{QelAISource::Role::input, current ? output(kind).text : QStringLiteral("Identifier generation is pending.")}};
        input.metadata.insert(QStringLiteral("operation"), modeLabel(kind, std::min<qint64>(draft.mode, 3)));
        return input;
    }

    QString mainText = draft.text;
    if (kind == ToolKind::secretScanner) {
        // Only the finder's masked text is inspected; a scan that ran out of time yields no text.
        const std::optional<QString> masked = QelSecretFinder::maskedForAI(draft.text);
        mainText = masked ? inspectSecrets(*masked).text : QString();
        if (!masked)
            input.metadata.insert(QStringLiteral("scan"), QStringLiteral("incomplete"));
    } else if (kind == ToolKind::oauth) {
        mainText = redactForAI(draft.text, u"Text");
    }
    input.sources = {{QelAISource::Role::input, mainText}};
    switch (kind) {
    case ToolKind::jsonSchema:
        input.sources.append({QelAISource::Role::schema, draft.secondary});
        break;
    case ToolKind::graphql:
        input.sources.append({QelAISource::Role::variables, draft.secondary});
        break;
    case ToolKind::webhook:
        input.sources.append({QelAISource::Role::headers, draft.secondary});
        break;
    case ToolKind::envDiff:
        // Assigns the list instead of appending, which drops the unmasked draft text placed there
        // as the input source above.
        input.sources = {{QelAISource::Role::before, redactForAI(draft.text, u".env")},
                         {QelAISource::Role::after, redactForAI(draft.secondary, u".env")}};
        break;
    default:
        break;
    }
    // The extra field holds a response in mode 2 and a schema in the other modes, so its role
    // follows the mode.
    if (kind == ToolKind::graphql && !draft.extra.isEmpty())
        input.sources.append({draft.mode == 2 ? QelAISource::Role::response : QelAISource::Role::schema, draft.extra});
    input.metadata.insert(QStringLiteral("operation"), modeLabel(kind, draft.mode));
    input.metadata.insert(QStringLiteral("query"), draft.query);
    // These numbers are the positions of "From JSON" in modeTitles and must move with it. In those
    // modes the text is JSON although the kind says YAML, TOML, XML or CSV, and the metadata has
    // to say so.
    const bool fromJSON = ((kind == ToolKind::yaml || kind == ToolKind::toml) && draft.mode == 2)
        || ((kind == ToolKind::xml || kind == ToolKind::csv) && draft.mode == 3);
    if (fromJSON)
        input.metadata.insert(QStringLiteral("input_format"), QStringLiteral("JSON"));
    return input;
}

} // namespace DesktopWorkspace
