#pragma once

#include "DesktopWorkspace/Tools/Workbench/QelWorkbenchDraft.h"

#include <QList>
#include <QStringView>

namespace DesktopWorkspace {

// The workbench's light GraphQL inspector, apart from the GraphQL screen's fuller readers: a
// lexical check, delimiter balance and a token-by-token layout of the document, the
// variables it names with the values supplied for them, the declarations of an SDL schema or
// the types of an introspection result, or a summary of a response. Mode 1 is the schema,
// mode 2 the response, anything else an operation. Pure; any thread.
QelWorkbenchResult inspectGraphQL(const QelWorkbenchDraft &draft);

// The tokens of a document in order, white space and comments left out, as UTF-16 views
// into `text`; the error names the UTF-16 offset where nothing could be read.
std::expected<QList<QStringView>, QelWorkbenchError> graphQLTokens(QStringView text);

// The layout grows with the brace depth on every line; past this many UTF-16 units a
// document is refused rather than laid out.
inline constexpr qsizetype graphQLLayoutLimit = 16 * 1024 * 1024;

} // namespace DesktopWorkspace
