/*
 * Flattens a parsed document into the rows of the tree view and decides how each value is
 * labelled, spelled and toned. treeRows starts a Walk at the root's members; append adds a row for
 * a value and, for an open table, calls members, which calls append again one level deeper.
 * Parents thus come directly before their children, and isRowOpen and the painter rely on that
 * order. Closed ids cut the recursion short, so hidden rows are not built at all. Scalars end in
 * scalarDisplay, while arrays and inline tables get their text from the TOML writer.
 */
#include "DesktopWorkspace/Tools/TOML/QelTOMLTool.h"

#include "Engines/TOML/QelTOML.h"
#include "DesktopWorkspace/Tools/TOML/QelTOMLTool_p.h"

#include <cmath>

namespace DesktopWorkspace::QelTOMLTool {

namespace {

constexpr char16_t separator = u'\x01';

// The state of one walk. It refers to the caller's info and collapsed set, so it must not outlive
// the treeRows call; info is declared before track because track is initialised from it.
struct Walk
{
    const SourceInfo &info;
    const QSet<QString> &collapsed;
    QList<TreeRow> rows;
    // Locations serve here to look up whole floats. Without any, the walk passes empty locations
    // down and saves building a string for each member.
    bool track = !info.wholeFloats.isEmpty();

    QString inlineText(const QelJSON &value, const QStringList &path, const QString &location) const
    {
        if (auto written = writeValue(value, path, info, location))
            return *written;
        // When the writer reports a failure, the JSON text stands in, so the row still shows a
        // value.
        return value.toJSONText();
    }

    // The path and the id grow side by side but differ inside arrays of tables: the id gains an
    // "[i]" and the path does not. The first element of "bin" has the id "bin[0]", while its path
    // stays "bin", as in the source's headers.
    void members(const QelJSON &object, const QStringList &path, const QString &id, const QString &location, int depth)
    {
        for (const QelJSON::Member &member : object.members()) {
            QStringList childPath = path;
            childPath.append(member.key);
            append(member.key, member.value, childPath, id + separator + member.key,
                   track ? location + QelTOMLReader::keySegment(member.key) : QString(), depth);
        }
    }

    void append(const QString &key, const QelJSON &value, const QStringList &path, const QString &id,
                const QString &location, int depth)
    {
        TreeRow row{id, depth, key, {}, QelTone::Dim, {}, false};
        if (value.isObject()) {
            // An empty object at depth 0 counts as a table even when no header declares it; deeper
            // down it shows as an inline table.
            if (isTableInSource(path, info) || (value.size() == 0 && depth == 0)) {
                row.type = QStringLiteral("table");
                row.expandable = true;
                rows.append(row);
                if (!collapsed.contains(id))
                    members(value, path, id, location, depth + 1);
            } else {
                row.type = QStringLiteral("inline table");
                row.value = inlineText(value, path, location);
                rows.append(row);
            }
            return;
        }
        // In TOML the array also needs a double-bracket header, so a = [{x = 1}] becomes a plain
        // array row with inline text. From JSON, any non-empty array of objects qualifies.
        if (isArrayOfObjects(value) && (info.fromJSON || info.arrayTables.contains(pathKey(path)))) {
            const qsizetype count = value.size();
            row.type = QStringLiteral("array of tables");
            row.value = QString::number(count) + (count == 1 ? u" item"_qs : u" items"_qs);
            row.expandable = true;
            rows.append(row);
            if (collapsed.contains(id))
                return;
            qsizetype index = 0;
            for (const QelJSON &element : value.items()) {
                const QString elementId = id + u'[' + QString::number(index) + u']';
                rows.append(TreeRow{elementId, depth + 1, u'[' + QString::number(index) + u']', {}, QelTone::Dim,
                                    QStringLiteral("table"), true});
                // Elements sit one level below the array and their members two, and each element
                // closes on its own id.
                if (!collapsed.contains(elementId))
                    members(element, path, elementId,
                            track ? location + QelTOMLReader::indexSegment(index) : QString(), depth + 2);
                ++index;
            }
            return;
        }
        if (value.isArray()) {
            row.type = QStringLiteral("array");
            row.value = inlineText(value, path, location);
            rows.append(row);
            return;
        }
        const ScalarDisplay shown = scalarDisplay(value, info.datetimes, track && info.wholeFloats.contains(location));
        row.value = shown.text;
        row.tone = shown.tone;
        row.type = shown.type;
        rows.append(row);
    }
};

} // namespace

QList<TreeRow> treeRows(const QelJSON &value, const SourceInfo &info, const QSet<QString> &collapsed)
{
    // A root that is not an object has no keys to show, so the tree stays empty.
    if (!value.isObject())
        return {};
    Walk walk{info, collapsed, {}};
    for (const QelJSON::Member &member : value.members())
        walk.append(member.key, member.value, {member.key}, member.key,
                    walk.track ? QelTOMLReader::keySegment(member.key) : QString(), 0);
    return walk.rows;
}

ScalarDisplay scalarDisplay(const QelJSON &value, const QSet<QString> &datetimes, bool wholeFloat)
{
    switch (value.kind()) {
    case QelJSON::Kind::Bool:
        return {value.toBool() ? QStringLiteral("true") : QStringLiteral("false"), QelTone::Keyword,
                QStringLiteral("boolean")};
    case QelJSON::Kind::Number: {
        const double number = value.toNumber();
        const bool finite = std::isfinite(number);
        // An integer the reader kept as written is beyond a double's exact range: its digits
        // show, not the double's rounding of them.
        const QLatin1StringView source = value.numberSource();
        // Kept source text without a point or exponent is an integer, so 12345678901234567890
        // shows all its digits.
        const bool writtenInteger = !source.isEmpty() && !source.contains(u'.') && !source.contains(u'e')
                                    && !source.contains(u'E');
        const QString text = writtenInteger ? source.toString()
                             : finite       ? numberText(number, wholeFloat)
                                            : QelJSON::formatNumber(number);
        // 3 is an integer and 2.5 a float; a 3 flagged as a whole float is a float as well.
        // Infinity and NaN fail the finite test and are floats too.
        const bool integer = finite && !wholeFloat && number == std::round(number);
        return {text, QelTone::Number, integer ? QStringLiteral("integer") : QStringLiteral("float")};
    }
    case QelJSON::Kind::String: {
        const QString text = value.toString();
        // Date and time literals reach this point as strings, so the set of literal texts tells
        // them apart. They are shown without quotes.
        if (datetimes.contains(text))
            return {text, QelTone::Number, QStringLiteral("datetime")};
        return {QelTOMLWriter::quote(text), QelTone::String, QStringLiteral("string")};
    }
    case QelJSON::Kind::Null:
        return {QStringLiteral("null"), QelTone::Keyword, QStringLiteral("null")};
    // Arrays and objects end here, but append deals with both before it asks for a scalar.
    default:
        return {{}, QelTone::Ink, {}};
    }
}

// Looks at the list instead of the collapsed set, so an empty table, the last row and an unknown
// id all count as not open. With depths 0, 1, 0 just the first row is open.
bool isRowOpen(const QList<TreeRow> &rows, const QString &id)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].id == id)
            return i + 1 < rows.size() && rows[i + 1].depth > rows[i].depth;
    }
    return false;
}

} // namespace DesktopWorkspace::QelTOMLTool
