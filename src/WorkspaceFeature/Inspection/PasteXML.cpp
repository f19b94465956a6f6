/*
 * Decides whether pasted text starts like XML and, if so, reads it through once to report its
 * root, element count, depth and size. Cheap checks on the opening characters come first and
 * return nothing for other text. After that point each failure becomes an invalid report with a
 * position, so the caller still gets a result to show.
 */
#include "WorkspaceFeature/Inspection/PasteXML.h"

#include "WorkspaceFeature/Inspection/PasteFormat.h"

#include "HostPlatform/Text.h"

#include <QLocale>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::PasteXML {

namespace {

// An element at level 512 is accepted; one at level 513 ends the reading with an invalid report.
constexpr qint64 kMaximumDepth = 512;

PasteReport invalidReport(const QString &text, qint64 line, qint64 column, const QString &reason)
{
    PasteReport report;
    report.label = u"XML · invalid"_s;
    report.tone = PasteTone::bad;
    report.summary = u"Line %1, column %2 · %3"_s.arg(line).arg(column).arg(reason);
    report.highlights = {
        PasteHighlight{u"Status"_s, u"Invalid"_s, PasteTone::bad},
        PasteHighlight{u"Line"_s, QString::number(line), PasteTone::fg},
        PasteHighlight{u"Column"_s, QString::number(column), PasteTone::fg},
    };
    report.sections.append(PasteSection{u"Input"_s, PasteSection::Text{text, false}, std::nullopt, false, std::nullopt});
    return report;
}

} // namespace

std::optional<PasteReport> report(const QString &text)
{
    if (!text.startsWith(u'<'))
        return std::nullopt;
    const QString head = text.left(200).toLower();
    if (head.startsWith(u"<!doctype html") || head.startsWith(u"<html"))
        return std::nullopt;
    // A tag name must be followed by a space, > or />, so "<3" and "a < b" are turned away here or
    // earlier, while "<a/>" goes on to the reader.
    const auto start = PasteFormat::regex(uR"(^<(\?xml\b|!--|!DOCTYPE\s+[A-Za-z_]|[A-Za-z_][\w:.\-]*(\s|>|/>)))"_s, false);
    if (!start || !start->firstMatch(text))
        return std::nullopt;

    QXmlStreamReader reader(text);
    QString root;
    qint64 elements = 0;
    qint64 depth = 0;
    qint64 maxDepth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        // The DTD token arrives before the root element, so a document that declares entities is
        // rejected before its content is read.
        if (token == QXmlStreamReader::DTD && !reader.entityDeclarations().isEmpty())
            return invalidReport(text, reader.lineNumber(), reader.columnNumber(),
                                 u"Entity declarations are not supported."_s);
        if (token == QXmlStreamReader::StartElement) {
            if (root.isEmpty())
                root = reader.qualifiedName().toString();
            ++elements;
            // Depth rises before it is compared. For <a><b/><c/></a> the count is 3 elements and
            // the maximum depth 2, because a self-closing tag also yields an end token that lowers
            // the depth again.
            maxDepth = std::max(maxDepth, ++depth);
            if (depth > kMaximumDepth)
                return invalidReport(text, reader.lineNumber(), reader.columnNumber(), u"The XML is nested too deeply."_s);
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // The loop also ends at the first error, so this check must come before the totals are used.
    if (reader.hasError())
        return invalidReport(text, reader.lineNumber(), reader.columnNumber(), reader.errorString());
    if (root.isEmpty())
        return invalidReport(text, 1, 1, u"The document has no root element."_s);

    PasteReport report;
    report.label = u"XML"_s;
    report.tone = PasteTone::key;
    report.summary = u"<%1> · %2 elements · depth %3"_s.arg(root).arg(elements).arg(maxDepth);
    report.highlights = {
        PasteHighlight{u"Status"_s, u"Valid"_s, PasteTone::ok},
        PasteHighlight{u"Root"_s, u"<"_s + root + u">"_s, PasteTone::fg},
        PasteHighlight{u"Elements"_s, QLocale().toString(elements), PasteTone::fg},
        PasteHighlight{u"Depth"_s, QString::number(maxDepth), PasteTone::fg},
        PasteHighlight{u"Size"_s, PasteFormat::byteSize(HostPlatform::Text::utf8Length(text)), PasteTone::fg},
    };
    report.sections.append(PasteSection{u"XML"_s, PasteSection::Xml{text}, text, false, std::nullopt});
    return report;
}

} // namespace WorkspaceFeature::PasteXML
