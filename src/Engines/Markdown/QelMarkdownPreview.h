#pragma once

#include "Engines/Markdown/MarkdownTable.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace DesktopWorkspace {

// The workbench's offline Markdown preview: a self-contained page whose
// Content-Security-Policy forbids every resource but inline styles, with one element per
// source line and every piece of source text escaped. Images show as their alternative
// text and links as coloured text without their targets, so the page can never load or run
// anything. Pure; any thread; linear in the length of the text.

// The page's fixed head: charset, the policy and the style sheet.
QString markdownPreviewHeader();
QString inspectMarkdown(const QString &markdown);
// One table row: each cell escaped, under `tag` ("th" or "td"), aligned as its column.
QString markdownTableRow(const QStringList &cells, const QString &tag,
                         const QList<WorkspaceFeature::MarkdownTable::Alignment> &alignments);

} // namespace DesktopWorkspace
