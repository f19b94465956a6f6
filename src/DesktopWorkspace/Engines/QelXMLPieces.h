#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

namespace DesktopWorkspace::QelXMLPieces {

// Where a large XML text can be read in pieces on several threads. The root's children are
// cut into runs at start tags that look like its first child's (the same line break,
// indentation and name); the first run is read with the prolog, the root's start and end
// tags and the epilog, and each later run inside a copy of the root's start tag. A cut may
// land inside markup: the piece is then not well-formed, and its reader goes back to
// reading the text whole. A piece never splits character data, since every cut is at a "<".
struct Cuts
{
    QByteArrayView rootTag; // "<root …>"
    QByteArray endTag; // "</root>"
    qsizetype contentEnd = 0; // where the root's end tag begins
    // The root's content start, the first run's end (the first later run's start), … and
    // contentEnd.
    std::vector<qsizetype> cuts;

    qsizetype laterRuns() const { return qsizetype(cuts.size()) - 2; }
    // The prolog, the root's start tag and first run, its end tag and the epilog.
    QByteArray head(QByteArrayView utf8) const;
    // Later run `index` (from 0) inside the root's start and end tags.
    QByteArray laterRun(QByteArrayView utf8, qsizetype index) const;
};

// None for a text too small to be worth it, a prolog with anything but the declaration,
// comments and processing instructions, a root without children or with anything but
// blanks after it, or content that does not start with an element.
std::optional<Cuts> find(QByteArrayView utf8);

} // namespace DesktopWorkspace::QelXMLPieces
