/*
 * Turns the model's state and published output into the texts, colours, choices and sizes that the
 * formatter page shows. The functions keep no state between calls beyond constant lists, so the
 * same arguments give the same answer and widgets can call them on each refresh. statusInput()
 * takes a snapshot of the model and status() combines it with the output, while body() makes the
 * matching choice for the card. Both work by the first rule that applies: blank input is tested
 * before an error, and an error before a search or a view, so the order of the tests is part of
 * the result. The rest serves the menus, the find matches and the measuring of the table.
 */
#include "DesktopWorkspace/Tools/Formatter/QelFormatterScreen.h"

#include "DesignSystem/CraftelColor.h"
#include "DesignSystem/CraftelFont.h"
#include "HostPlatform/PlatformWords.h"
#include "HostPlatform/Text.h"

#include <QFontMetricsF>
#include <QStringBuilder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelFormatterScreen {

namespace {

using DesignSystem::CraftelColor;

QString sourceExtension(QelDataFormat source)
{
    // Follows "Or drop a ." in emptyText(), which supplies the first dot only; the second
    // extension brings its own, giving ".yaml or .yml".
    if (source == QelDataFormat::yaml)
        return u"yaml or .yml"_s;
    return source == QelDataFormat::xml ? u"xml"_s : u"json"_s;
}

QString sourceSymbol(QelDataFormat source)
{
    if (source == QelDataFormat::yaml)
        return u"yaml"_s;
    return source == QelDataFormat::xml ? u"xml"_s : u"json"_s;
}

QString plural(qsizetype count, const QString &one, const QString &many)
{
    return QelFormatterTarget::groupedCount(count) % u' ' % (count == 1 ? one : many);
}

} // namespace

bool isBlank(const QString &text)
{
    return HostPlatform::Text::trimmedWhitespaceAndNewlines(text).isEmpty();
}

StatusInput statusInput(const QelJSONModel &model)
{
    // Filled by position, so the order must match the fields of StatusInput.
    return {model.work().isWorking(), isBlank(model.text()), model.source(), model.xpath(), model.effectiveView(),
            model.selectedPath()};
}

Status status(const StatusInput &input, const QelJSONModel::Output &output)
{
    // A refusal is an error too, but not one that a change to the input is offered for.
    const bool fixable = output.statusIsError && !output.refusal;
    // The working text appears only while there is no title yet. During later runs the previous
    // title stays, so the line does not flicker with each edit.
    if (input.isWorking && output.title.isEmpty())
        return {u"Formatting\u2026"_s, CraftelColor::tertiaryText, {}, std::nullopt, fixable};
    if (input.inputBlank)
        return {u"Paste or drop "_s + input.source.title(), CraftelColor::tertiaryText, {}, QelStatusTone::none, fixable};
    if (output.statusIsError)
        return {output.title, CraftelColor::danger, {}, std::nullopt, fixable};
    if (input.source == QelDataFormat::xml && !input.xpath.isEmpty())
        return {output.title, CraftelColor::success, {xpathFact(output.xpathMatches.size())}, std::nullopt, false};
    // A copy, so that adding the selected path in front leaves the published output untouched.
    QStringList facts = output.facts;
    if (input.effectiveView == 1 && input.selectedPath)
        facts.prepend(*input.selectedPath);
    return {output.title, output.convertError ? CraftelColor::warning : CraftelColor::success, facts, std::nullopt,
            false};
}

QelFormatterSyntax::Language inputLanguage(QelDataFormat source)
{
    switch (source) {
    case QelDataFormat::yaml:
        return QelFormatterSyntax::Language::yaml;
    case QelDataFormat::toml:
        return QelFormatterSyntax::Language::toml;
    case QelDataFormat::xml:
        return QelFormatterSyntax::Language::xml;
    default:
        return QelFormatterSyntax::Language::json;
    }
}

QString inputPlaceholder(QelDataFormat source)
{
    return u"Paste "_s % source.title() % u"\u2026"_s;
}

QelLineTints inputLineTints(const QelJSONModel::Output &output)
{
    QelLineTints tints;
    if (output.issue && output.issue->line)
        tints.insert(*output.issue->line - 1, QelLineTint::error);
    return tints;
}

std::optional<QString> inlineError(const QelJSONModel::Output &output)
{
    if (!output.statusIsError || !output.issue)
        return std::nullopt;
    return QelFormatterIssue::capitalized(output.issue->message);
}

Body body(bool inputBlank, const QelJSONModel::Output &output, QelDataFormat source, bool searching,
          int effectiveView)
{
    if (inputBlank)
        return Body::empty;
    if (output.statusIsError)
        return Body::error;
    if (output.convertError)
        return Body::convertFailure;
    // Tested after both failures, so an open find bar never hides an error in the XML.
    if (source == QelDataFormat::xml && searching)
        return Body::xpath;
    // View 1 is the tree and 2 the table; any other number falls back to the text.
    if (effectiveView == 1)
        return Body::tree;
    return effectiveView == 2 ? Body::table : Body::text;
}

bool isDimmed(bool inputBlank, const QelJSONModel::Output &output)
{
    // A failed conversion does not dim the tools, since the input itself was read.
    return inputBlank || output.statusIsError;
}

EmptyText emptyText(QelDataFormat source)
{
    return {sourceSymbol(source), u"Paste "_s % source.title() % u" to format"_s,
            HostPlatform::PlatformWords::adapt(u"Or drop a ."_s % sourceExtension(source)
                                               % u" file. Formatting runs on this Mac."_s)};
}

QString errorTitle(QelDataFormat source)
{
    if (source == QelDataFormat::json)
        return u"Invalid JSON"_s;
    return u"Can\u2019t format this "_s + source.title();
}

QString errorDetail(QelDataFormat source, const QelJSONModel::Output &output)
{
    if (const auto &issue = output.issue) {
        if (source == QelDataFormat::json || issue->detail.startsWith(u"Close "))
            return issue->detail;
        if (!issue->line)
            return QelFormatterIssue::capitalized(issue->message);
        return u"Fix line "_s % QString::number(*issue->line) % u" to see the output."_s;
    }
    // Without an issue, the first output line serves as the explanation, or nothing if there are
    // no lines.
    return output.lines.isEmpty() ? QString() : output.lines.first().text;
}

QString convertFailureTitle(QelFormatterTarget target)
{
    return u"Can\u2019t convert to "_s + target.title();
}

QStringList documentOptions(int documents)
{
    QStringList options;
    // Labels count from 1 but positions from 0: entry 0 of three reads "Document 1 of 3". A count
    // of 0 gives an empty list.
    for (int k = 1; k <= documents; ++k)
        options.append(u"Document "_s % QString::number(k) % u" of "_s % QString::number(documents));
    return options;
}

int selectedDocument(int documents, int document)
{
    // Limits from above only: 3 documents and index 4 give 2, while 0 documents and index 0 give
    // -1, meaning no selection.
    return std::min(documents - 1, document);
}

const QList<QelFormatterTarget> &dataTargets()
{
    static const QList<QelFormatterTarget> targets{QelFormatterTarget::json, QelFormatterTarget::yaml,
                                                   QelFormatterTarget::xml,  QelFormatterTarget::toml,
                                                   QelFormatterTarget::csv,  QelFormatterTarget::queryString};
    return targets;
}

const QList<QelFormatterTarget> &codeTargets()
{
    static const QList<QelFormatterTarget> targets{QelFormatterTarget::typeScript, QelFormatterTarget::swift,
                                                   QelFormatterTarget::go, QelFormatterTarget::python};
    return targets;
}

const QStringList &indentChoices()
{
    // The position is the indent index that the model stores, and indentEnabled() knows Tab as 2,
    // so the order must not change on its own.
    static const QStringList choices{u"2 spaces"_s, u"4 spaces"_s, u"Tab"_s};
    return choices;
}

std::optional<QKeySequence> targetShortcut(QelFormatterTarget target)
{
    if (target.rawValue() >= 5)
        return std::nullopt;
    // The digit comes from the raw value, not from the place in the menu: 0 gives 1 and 4 gives 5.
    return QKeySequence(HostPlatform::PlatformWords::keyCaps(u"⌃⌘"_s + QString::number(target.rawValue() + 1)));
}

bool indentEnabled(QelFormatterTarget target, int index)
{
    if (!target.supportsFormat())
        return false;
    // YAML does not allow tabs as indentation, so Tab is refused for it.
    return !(index == 2 && target == QelFormatterTarget::yaml);
}

QList<int> offeredViews(const QList<bool> &enabled)
{
    QList<int> views;
    for (int index = 0; index < 3; ++index) {
        // The size test must come first, as it guards the access. For {true, false} the result is
        // 0 and 2: view 1 is refused, view 2 has no entry and is offered.
        if (index >= enabled.size() || enabled[index])
            views.append(index);
    }
    return views;
}

QList<bool> enabledViews(QelFormatterTarget target)
{
    // Ordered by view index. Text is offered for every target, so the picker always has an entry.
    return {true, target.supportsTree(), target.supportsTable()};
}

bool containsQuery(QStringView text, QStringView query)
{
    // An empty query is contained in any text, so callers settle that case first: matchingRowIDs()
    // returns nothing, filteredRows() everything.
    return text.contains(query, Qt::CaseInsensitive);
}

QList<int> matchingRowIDs(const QList<QelJSONModel::TreeRow> &rows, QStringView query)
{
    QList<int> ids;
    if (query.isEmpty())
        return ids;
    QString line;
    for (const QelJSONModel::TreeRow &row : rows) {
        line.clear();
        line += row.key;
        line += u' ';
        line += row.value;
        // Searching the joined line lets a query run across both parts: "id 7" finds the key "id"
        // with the value "72".
        if (containsQuery(line, query))
            ids.append(row.id);
    }
    return ids;
}

std::optional<int> currentMatch(int count, int findIndex)
{
    if (count <= 0)
        return std::nullopt;
    // With 3 matches, an index of 5 gives 2 and an index of -1 gives 0.
    return std::min(count - 1, std::max(0, findIndex));
}

QList<QelJSONModel::TableRow> filteredRows(const QList<QelJSONModel::TableRow> &rows, QStringView query)
{
    if (query.isEmpty())
        return rows;
    QList<QelJSONModel::TableRow> kept;
    for (const QelJSONModel::TableRow &row : rows) {
        if (std::any_of(row.cells.begin(), row.cells.end(),
                        [&](const QelJSONModel::TableCell &cell) { return containsQuery(cell.text, query); }))
            kept.append(row);
    }
    return kept;
}

QString tableCounts(int rows, int columns)
{
    return u"\u00b7 "_s % plural(rows, u"row"_s, u"rows"_s) % u" \u00b7 "_s % plural(columns, u"column"_s, u"columns"_s);
}

qreal gridHeight(int rows)
{
    // One row more than the data, plus 1: 3 rows give 4 × 28 + 1 = 113. The cap takes effect from
    // 71 rows, where 2017 becomes 2000.
    return std::min(gridHeightCap, (rows + 1) * gridRowHeight + 1);
}

QFont gridCellFont()
{
    return DesignSystem::CraftelFont::monospaced(12.5);
}

QFont gridHeaderFont()
{
    return DesignSystem::CraftelFont::system(11.5, QFont::DemiBold);
}

qreal gutterWidth(int rows)
{
    // The font is monospaced, so only the number of digits matters: 1000 and 9999 rows get the
    // same gutter.
    return std::max<qreal>(34, QFontMetricsF(gridCellFont()).horizontalAdvance(QString::number(rows)) + 24);
}

QList<qreal> columnWidths(const QList<QelJSONModel::TableColumn> &columns, const QList<QelJSONModel::TableRow> &rows,
                          const QFont &cellFont, const QFont &headerFont)
{
    const QFontMetricsF cell(cellFont);
    const QFontMetricsF header(headerFont);
    // Bounds the work on large tables; a longer text after row 400 does not widen its column and
    // may not fit.
    const qsizetype measured = std::min<qsizetype>(rows.size(), 400);
    QList<qreal> widths;
    widths.reserve(columns.size());
    for (qsizetype c = 0; c < columns.size(); ++c) {
        // Room for the sort arrow is always included, so sorting a column does not change its
        // width.
        const qreal headerWidth = header.horizontalAdvance(columns[c].label + u" \u2191"_s);
        if (measured == 0) {
            widths.append(headerWidth <= 0 ? 24 : std::min<qreal>(headerWidth, 280) + 24);
            continue;
        }
        qreal cellWidth = 0;
        for (qsizetype r = 0; r < measured; ++r) {
            // A row may have fewer cells than there are columns; the missing ones add no width.
            if (c < rows[r].cells.size())
                cellWidth = std::max(cellWidth, cell.horizontalAdvance(rows[r].cells[c].text));
        }
        // The cap applies before the 24 is added: a cell of 310 under a header of 60 gives 304,
        // and a cell of 50 under a header of 90 gives 114.
        widths.append(std::min<qreal>(std::max(cellWidth, headerWidth), 280) + 24);
    }
    return widths;
}

const QStringList &xpathSamples()
{
    static const QStringList samples{u"//item/sku"_s, u"//customer/email/text()"_s, u"count(//item)"_s, u"//tag[1]"_s};
    return samples;
}

QString xpathFact(qsizetype matches)
{
    // Only exactly 1 takes the singular, so no hits read as "0 matches".
    return u"XPath \u00b7 "_s % QelFormatterTarget::groupedCount(matches) % (matches == 1 ? u" match"_s : u" matches"_s);
}

} // namespace DesktopWorkspace::QelFormatterScreen
