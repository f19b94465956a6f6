#pragma once

#include "Engines/HTML/QelHTMLFormatter.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// HTML as plain Markdown for the HTML page's preview, which must never run or load anything:
// scripts, styles, frames, media and form controls are dropped with what they hold, a
// "javascript:" link keeps only its text and an image becomes "[image: alt]". Pure; safe on
// any thread.
namespace DesktopWorkspace::QelHTMLMarkdown {

using Node = QelHTMLFormatter::Node;
using Nodes = QelHTMLFormatter::Nodes;

// The 19 elements left out with everything inside them.
const QStringList &skippedElements();

QString convert(QStringView html);
// The block pass over `nodes`, writing to `lines`; `prefix` goes before paragraph and list lines.
void appendBlocks(Nodes nodes, QStringList &lines, const QString &prefix);
QString inlineMarkdown(const Node &node);
QString inlineList(Nodes nodes);
QString rawText(Nodes nodes);
QList<QStringList> tableRows(const Node &node);
QString tableRow(const QStringList &cells, qsizetype width);
QString decodeEntities(QStringView text);

} // namespace DesktopWorkspace::QelHTMLMarkdown
