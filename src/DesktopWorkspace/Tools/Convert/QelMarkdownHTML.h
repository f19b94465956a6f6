#pragma once

#include "DesignSystem/MarkdownTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Markdown as HTML for the Markdown page's HTML view, in GitHub Flavored Markdown or
// CommonMark. The blocks come from the kit's Markdown block reader, so this lives beside the
// pages rather than with the Core-only engines; inlines come from the engines' one inline
// reader, as CommonMark reads them. Every "&", "<", ">" and double quote of the source is
// escaped as it is written out: no markup of the source ever passes through. Pure;
// safe on any thread, and linear in the length of each line.
namespace DesktopWorkspace::QelMarkdownHTML {

QString render(const QString &source, bool gfm);
// The source with each reference link ("[text][docs]", "[docs]") written inline and the
// definition lines blank, as the preview and the HTML both show them.
QString resolvedReferences(const QString &source);
// What the source uses that this renderer shows otherwise than GitHub does, named for the
// user ("bare links", "backslash line breaks", "footnotes"): the page says so rather than pass
// a literal backslash for GitHub's rendering.
QStringList unrenderedFeatures(QStringView source, bool gfm);
// The CommonMark pass over the source: pipe tables starting with "|" and task items are
// escaped, so that they stay text.
QString commonMarkSource(const QString &source);
QString escapeGFMLine(const QString &line);
QString inlineHTML(const QString &text, bool gfm);
QString tableRow(const QStringList &cells, const QString &tag, const QList<DesignSystem::MarkdownTable::Alignment> &alignments,
                 bool gfm);

} // namespace DesktopWorkspace::QelMarkdownHTML
