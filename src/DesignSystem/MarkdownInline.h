#pragma once

#include "Engines/Markdown/MarkdownInline.h"

#include <QList>
#include <QString>
#include <QTextLayout>

class QColor;
class QFont;

namespace DesignSystem {

// How the design shows inline Markdown that the engine's reader has styled.
namespace MarkdownInline {

// Character formats for a layout of `styled.text` over `base`: italic, bold, a fixed-pitch font
// for code, strike-out, and links underlined in `linkColor`.
QList<QTextLayout::FormatRange> formats(const WorkspaceFeature::MarkdownInlineText& styled, const QFont& base,
                                        const QColor& linkColor);
// The same as HTML for a rich-text label, every character escaped and white space kept.
QString toHtml(const WorkspaceFeature::MarkdownInlineText& styled);

} // namespace MarkdownInline

} // namespace DesignSystem
