#pragma once

#include "Engines/AI/QelAIContext.h"
#include "Engines/AI/QelAIInput.h"
#include "Engines/JSON/QelJSON.h"
#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

#include <QString>

#include <expected>
#include <optional>

// The Ask AI side of the local conversion answers (the inspection's side is in
// WorkspaceFeature/InspectionAIDirect): a plain "convert to …" of a single-source input is
// answered without the model, exactly or not at all: a number that would change, a table that
// does not line up or a value with no table form fails instead of being rounded or guessed.
// Pure; any thread. It reads the Ask AI input, so it lives beside the chat.
namespace WorkspaceFeature::InspectionAIDirect {

using DesktopWorkspace::QelAIArtifact;
using DesktopWorkspace::QelAIInput;
using DesktopWorkspace::QelJSON;
using DesktopWorkspace::QelWorkbenchError;


enum class OutputFormat { json, yaml, toml, xml, csv, tsv, markdownTable, go, typeScript, swift, jsonSchema };

QString title(OutputFormat format);
QString language(OutputFormat format);

struct Reply
{
    QString note; // "Converted locally · …" or "Already …."
    QelAIArtifact artifact;

    friend bool operator==(const Reply &, const Reply &) = default;
};

// The format a question asks for when it asks only for a conversion.
std::optional<OutputFormat> requestedFormat(const QString &question);

// None when the question is no conversion request or the input is absent or has other than
// one source; an error when the request is recognised but cannot be answered exactly.
std::expected<std::optional<Reply>, QelWorkbenchError> reply(const QString &question,
                                                             const std::optional<QelAIInput> &input);

// The source format's identifier: "json", "yaml", "toml", "xml", "csv", "tsv", "json lines"
// or "logfmt".
QString sourceIdentifier(const QString &formatName, const QMap<QString, QString> &metadata, QStringView text);
// The value a source holds as its reader sees it; CSV and TSV give arrays of string objects.
std::expected<QelJSON, QelWorkbenchError> readSource(QStringView text, const QString &identifier);
// Fails when a number of the source would change in its double form.
std::expected<void, QelWorkbenchError> checkExactNumbers(QStringView text, const QString &identifier,
                                                         const QelJSON &value);

} // namespace WorkspaceFeature::InspectionAIDirect

namespace DesktopWorkspace {
namespace InspectionAIDirect = WorkspaceFeature::InspectionAIDirect;
} // namespace DesktopWorkspace
