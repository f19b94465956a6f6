/*
 * Turns a parsed JSON value into text in one of the target formats, and measures documents for
 * display. convert() is the switchboard, giving either the text or a Failure that says why the
 * value does not fit. CSV first looks for a list of records and flattens each into cells, TOML
 * first strips nulls and lists them as comments, and query strings are gathered as name and value
 * pairs. XML is rendered, parsed back and laid out again, while the type targets go through
 * QelTypeGenerator.
 */
#include "DesktopWorkspace/Tools/Formatter/QelFormatterTarget.h"

#include "DesktopWorkspace/Tools/Formatter/QelFormatterText_p.h"

#include "Engines/CSV/QelCSVRecords.h"
#include "Engines/JSON/QelJSONPlainText.h"
#include "Engines/Text/QelNetworkKit.h"
#include "Engines/TOML/QelTOML.h"
#include "Engines/XML/QelXML.h"
#include "Engines/XML/QelXMLDocument.h"
#include "Engines/YAML/QelYAML.h"
#include "HostPlatform/Regex.h"

#include <QSet>

#include <algorithm>
#include <deque>

namespace DesktopWorkspace {

namespace {

using namespace QelFormatterText;

QString scalarText(const QelJSON &value)
{
    return jsonFieldText(value);
}

// Null counts as a scalar, so [1, null] is treated as a plain list by the CSV and query string
// code.
bool isScalar(const QelJSON &value)
{
    return !value.isArray() && !value.isObject();
}

// The cells of one record. `seen` and `columns` are references to the table's own, so all records
// add to one column list, in the order the paths first turn up.
struct Flattened
{
    QHash<QString, QString> cells;
    QSet<QString> &seen;
    QStringList &columns;

    void put(const QString &path, QString text)
    {
        cells.insert(path, std::move(text));
    }
    // `seen` is there for quick lookup and `columns` for the order; the two must grow together.
    void enrol(const QString &path)
    {
        if (!seen.contains(path)) {
            seen.insert(path);
            columns.append(path);
        }
    }
    // A list of scalars becomes one cell joined by semicolons, so {"id": 7, "tags": ["x", "y"]}
    // gives 7 and x;y. An empty list passes the same test and gives an empty cell. A list holding
    // any object or list, and an object without members, are kept as JSON text.
    void flatten(const QelJSON &value, const QString &path)
    {
        if (value.isObject() && value.size() > 0) {
            for (const QelJSON::Member &member : value.members())
                flatten(member.value, path.isEmpty() ? member.key.toString() : path + u'.' + member.key.toString());
        } else if (value.isArray() && std::ranges::all_of(value.items(), isScalar)) {
            QStringList parts;
            for (const QelJSON &item : value.items())
                parts.append(scalarText(item));
            put(path, parts.join(u';'));
        } else if (value.isArray() || value.isObject()) {
            put(path, value.toJSONText());
        } else {
            put(path, scalarText(value));
        }
        enrol(path);
    }
};

// A key that reads as an identifier is joined with a dot, as in $.items; any other is quoted in
// brackets, as in $["my key"].
QString recordsPathKey(const QString &path, QStringView key)
{
    static const HostPlatform::Regex plain(u"^[A-Za-z_$][\\w$]*$");
    if (plain.matchesWhole(key))
        return path + u'.' + key.toString();
    return path + u'[' + QelJSON::quote(key) + u']';
}

// Letters, marks and digits of every script pass, so é stays readable in the output and is not
// encoded.
bool isAllowedInQuery(char32_t c)
{
    if (c == U'-' || c == U'_' || c == U'.' || c == U'~')
        return true;
    const auto category = QChar::category(c);
    switch (category) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

QString percentEncoded(QStringView text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    // Works on code points, so that a character made of two UTF-16 units is encoded as one. A
    // blank becomes %20, and the euro sign becomes %E2%82%AC from its three UTF-8 bytes.
    for (char32_t c : text.toUcs4()) {
        if (isAllowedInQuery(c)) {
            out += QString::fromUcs4(&c, 1);
            continue;
        }
        for (char byte : QString::fromUcs4(&c, 1).toUtf8()) {
            // Where char is signed, bytes from 128 up are negative, and shifting them would index
            // outside the digit table.
            const auto b = static_cast<unsigned char>(byte);
            out += u'%';
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        }
    }
    return out;
}

// Builds the name on the way down and adds a pair at each scalar: {"a": [1, 2], "b": {"c": 3}}
// gives a[]=1, a[]=2 and b[c]=3. Lists holding anything but scalars are numbered, as in a[0][x],
// so the fields of one item stay together. An empty list or object adds no pair.
void collectQueryPairs(const QelJSON &value, const QString &key, QStringList &pairs)
{
    if (value.isArray()) {
        const bool scalars = std::ranges::all_of(value.items(), isScalar);
        qsizetype index = 0;
        for (const QelJSON &item : value.items())
            collectQueryPairs(item, scalars ? key + u"[]"_qs : key + u'[' + QString::number(index++) + u']', pairs);
        return;
    }
    if (value.isObject()) {
        for (const QelJSON::Member &member : value.members())
            collectQueryPairs(member.value, key.isEmpty() ? member.key.toString() : key + u'[' + member.key.toString() + u']',
                              pairs);
        return;
    }
    // A bare scalar at the top has no key and is named "value". The brackets are encoded with the
    // rest of the name and then put back, so that nesting stays legible.
    QString name = percentEncoded(key.isEmpty() ? QStringLiteral("value") : key);
    name.replace(QStringLiteral("%5B"), QStringLiteral("["));
    name.replace(QStringLiteral("%5D"), QStringLiteral("]"));
    pairs.append(name + u'=' + percentEncoded(scalarText(value)));
}

// A copy without nulls, naming each dropped path in document order.
QelJSON dropNulls(const QelJSON &value, const QString &path, QStringList &removed)
{
    if (value.isObject()) {
        QelJSON::Object members;
        for (const QelJSON::Member &member : value.members()) {
            const QString child = path.isEmpty() ? member.key.toString() : path + u'.' + member.key.toString();
            if (member.value.isNull())
                removed.append(child);
            else
                members.append({member.key, dropNulls(member.value, child, removed)});
        }
        return QelJSON(std::move(members));
    }
    if (value.isArray()) {
        QelJSON::Array items;
        qsizetype index = 0;
        for (const QelJSON &item : value.items()) {
            // The index also counts dropped items, so paths name places in the original: for [1,
            // null, null] under a, the notes say a[1] and a[2].
            const QString child = path + u'[' + QString::number(index++) + u']';
            if (item.isNull())
                removed.append(child);
            else
                items.append(dropNulls(item, child, removed));
        }
        return QelJSON(std::move(items));
    }
    return value;
}

QelTypeGenerator::Shape inferTypes(const QelJSON &value, QList<QelTypeGenerator::TypeDef> &types)
{
    return QelTypeGenerator::inferShape({value}, QStringLiteral("Root"), types);
}

} // namespace

// m_value is the index into this table and into the one in fileExtension(), so a new target needs
// an entry in both, at the place of its raw value.
QString QelFormatterTarget::title() const
{
    static const std::array<const char16_t *, 10> titles{u"JSON", u"YAML", u"XML", u"TOML", u"CSV", u"Query String",
                                                          u"TypeScript Types", u"Swift Codable", u"Go Struct",
                                                          u"Python Dataclass"};
    return QString::fromUtf16(titles[m_value]);
}

QString QelFormatterTarget::fileExtension() const
{
    static const std::array<const char16_t *, 10> extensions{u"json", u"yaml", u"xml", u"toml", u"csv",
                                                              u"txt",  u"ts",   u"swift", u"go", u"py"};
    return QString::fromUtf16(extensions[m_value]);
}

QelFormatterTarget::Result QelFormatterTarget::convert(const QelJSON &value, const QString &indent, bool minify,
                                                       QelFormatterTarget target)
{
    switch (target) {
    case json: {
        if (auto refusal = QelDataFormat::jsonRefusal(value))
            return std::unexpected(std::move(*refusal));
        QString out;
        // An empty indent gives the same compact text as minify.
        if (minify || indent.isEmpty())
            QelJSON::write(value, out);
        else
            QelJSON::write(value, out, QStringView(indent));
        return out;
    }
    // Minified YAML is written in flow form. A tab indent becomes two blanks, as YAML does not
    // allow tabs for indentation.
    case yaml: {
        if (minify)
            return QelYAML::flow(value);
        // Written at its own indentation, not re-indented after: the lines of a block
        // scalar and of a list item holding a mapping are indented relative to their key.
        return QelYAML::lines(value, 0, indent == u"\t" ? 2 : int(indent.size())).join(u'\n');
    }
    case xml: {
        const QString rendered = QelXML::render(value);
        // Text that declares a document type, or that does not parse back, is returned as
        // rendered, without regard to indent or minify.
        if (QelXMLDocument::declaresDocumentType(rendered))
            return rendered;
        const auto document = QelXMLDocument::load(rendered);
        if (!document)
            return rendered;
        return prettyXML(*document, minify ? std::nullopt : std::optional<QString>(indent), xmlDeclaration(rendered));
    }
    case toml:
        return tomlText(value);
    case csv: {
        auto table = csvTable(value);
        if (!table)
            return std::unexpected(table.error());
        return std::move(table->text);
    }
    case queryString:
        return queryStringText(value);
    case typeScript:
    case swift:
    case go: {
        // The generator's type list is filled while the root shape is inferred, so both must be
        // set before any source is asked for.
        QelTypeGenerator generator;
        generator.root = inferTypes(value, generator.types);
        return target == typeScript ? generator.typeScript()
            : target == swift       ? generator.swiftSource()
                                    : generator.goSource();
    }
    case python:
        return QelTypeGenerator::fromSample(value).pythonSource();
    }
    return QString();
}

// No indent means minified: the declaration then stands directly before the markup, and otherwise
// on a line of its own.
QString QelFormatterTarget::prettyXML(const QelXMLDocument &document, const std::optional<QString> &indent,
                                      const std::optional<QString> &declaration)
{
    // Trimmed in place: the text of a large document is not copied again.
    QString out = document.laidOut(indent, declaration ? (indent ? *declaration + u'\n' : *declaration) : QString());
    qsizetype end = out.size();
    while (end > 0 && isLineBreak(out[end - 1]))
        --end;
    out.truncate(end);
    qsizetype start = 0;
    while (start < out.size() && isLineBreak(out[start]))
        ++start;
    out.remove(0, start);
    return out;
}

// Looks only at the start of the text, after blanks at most, and gives the declaration as written,
// or nothing.
std::optional<QString> QelFormatterTarget::xmlDeclaration(QStringView text)
{
    static const HostPlatform::Regex declaration(u"^\\s*<\\?xml[^>]*\\?>");
    const auto match = declaration.firstMatch(text);
    if (!match)
        return std::nullopt;
    return match->captured(text).trimmed().toString();
}

// Expects text indented by two blanks a level and swaps each pair for one unit. An odd blank is
// kept: with a tab as the unit, five leading blanks become two tabs and one blank. A two-blank
// unit needs no work.
QString reindentText(const QString &text, QStringView unit)
{
    if (unit == u"  ")
        return text;
    QString out;
    out.reserve(text.size());
    bool first = true;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (!first)
            out += u'\n';
        first = false;
        qsizetype n = 0;
        while (n < line.size() && line[n] == u' ')
            ++n;
        for (qsizetype i = 0; i < n / 2; ++i)
            out += unit;
        if (n % 2)
            out += u' ';
        out += line.sliced(n);
    }
    return out;
}

// Scalars have depth 0 and an empty list or object 1, so {"a": [1]} gives 2.
int QelFormatterTarget::jsonDepth(const QelJSON &value)
{
    if (!value.isArray() && !value.isObject())
        return 0;
    int deepest = 0;
    if (value.isArray()) {
        for (const QelJSON &item : value.items())
            deepest = std::max(deepest, jsonDepth(item));
    } else {
        for (const QelJSON::Member &member : value.members())
            deepest = std::max(deepest, jsonDepth(member.value));
    }
    return deepest + 1;
}

// Gives the deepest element level and adds to `count`, which the caller must set beforehand. A
// node that is not an element answers with its parent's level, so text does not deepen the tree:
// <a><b/>t</a> from level 1 gives 2 and adds 2.
int QelFormatterTarget::xmlElementStats(const QelXMLNode &node, int level, int &count)
{
    if (node.kind() != QelXMLNode::Kind::element)
        return level - 1;
    ++count;
    int deepest = level;
    for (QelXMLNode child = node.firstChild(); child; child = child.nextSibling())
        deepest = std::max(deepest, xmlElementStats(child, level + 1, count));
    return deepest;
}

QString QelFormatterTarget::groupedCount(qint64 count)
{
    return formatGroupedIntegerEN(count);
}

// Units are powers of 1000, not 1024: 999 reads "999 B" and 1500 reads "1.5 KB".
QString QelFormatterTarget::sizeText(qint64 bytes)
{
    if (bytes <= 999)
        return QString::number(bytes) + u" B"_qs;
    if (bytes <= 999'999)
        return QString::asprintf("%.1f KB", double(bytes) / 1000.0);
    return QString::asprintf("%.1f MB", double(bytes) / 1'000'000.0);
}

// --- CSV, query string, TOML, Python --------------------------------------------------

std::optional<QelFormatterTarget::Records> QelFormatterTarget::findRecords(const QelJSON &value)
{
    // The queue makes the search go level by level, so the shallowest list wins, and the earlier
    // one on the same level. In {"meta": {"x": [{}]}, "rows": [{}]} the answer is $.rows. Only
    // members of objects are followed; lists that do not qualify are not searched inside.
    std::deque<std::pair<QString, QelJSON>> queue;
    queue.emplace_back(QStringLiteral("$"), value);
    while (!queue.empty()) {
        // Path and value are moved out before pop_front() destroys the pair they came from.
        auto [path, current] = std::move(queue.front());
        queue.pop_front();
        if (current.isObject()) {
            for (const QelJSON::Member &member : current.members())
                queue.emplace_back(recordsPathKey(path, member.key.view()), member.value);
        } else if (current.isArray() && current.size() > 0
                   && std::ranges::all_of(current.items(), [](const QelJSON &item) { return item.isObject(); })) {
            return Records{path, current.toArray()};
        }
    }
    return std::nullopt;
}

// Choices go from the most direct: a non-empty list at the top, whatever it holds, then the first
// list of objects found inside, then the object itself as a single record. A scalar or an empty
// list at the top is a failure.
std::expected<QelFormatterTarget::CSVTable, QelDataFormat::Failure> QelFormatterTarget::csvTable(const QelJSON &value)
{
    Records chosen;
    if (value.isArray() && value.size() > 0) {
        chosen = {QStringLiteral("$"), value.toArray()};
    } else if (auto found = findRecords(value)) {
        chosen = std::move(*found);
    } else if (value.isObject()) {
        chosen = {QStringLiteral("$"), {value}};
    } else {
        return std::unexpected(QelDataFormat::Failure{QStringLiteral("CSV needs a list of records")});
    }

    QSet<QString> seen;
    QStringList columns;
    QList<QHash<QString, QString>> rows;
    rows.reserve(chosen.records.size());
    for (const QelJSON &record : std::as_const(chosen.records)) {
        Flattened row{{}, seen, columns};
        if (record.isObject()) {
            row.flatten(record, QString());
        } else {
            // A record that is not an object fills a single column called "value", so [1, {"a":
            // 2}] has the columns value and a.
            row.put(QStringLiteral("value"), record.isArray() ? record.toJSONText() : scalarText(record));
            row.enrol(QStringLiteral("value"));
        }
        rows.append(std::move(row.cells));
    }
    // Flattening starts each record at the empty path, which is entered like any other but names
    // no column.
    columns.removeAll(QString());

    // Lines are written only after all records are flattened, since a late record may still add a
    // column.
    QStringList lines;
    lines.reserve(rows.size() + 1);
    QStringList header;
    for (const QString &column : std::as_const(columns))
        header.append(csvQuotedField(column));
    lines.append(header.join(u','));
    for (const auto &row : std::as_const(rows)) {
        QStringList cells;
        // A record without this path gives an empty cell, so each row has as many fields as the
        // header.
        for (const QString &column : std::as_const(columns))
            cells.append(csvQuotedField(row.value(column)));
        lines.append(cells.join(u','));
    }
    return CSVTable{lines.join(u'\n'), chosen.path, chosen.records.size()};
}

QString QelFormatterTarget::queryStringText(const QelJSON &value)
{
    QStringList pairs;
    collectQueryPairs(value, QString(), pairs);
    // Puts each pair on its own line, with the & at the start of every line but the first, as in
    // a=1 followed by &b=2.
    return pairs.join(QStringLiteral("\n&"));
}

// Nulls are removed first because TOML has no value for them. Each removed path is then noted
// above the table: {"a": null, "b": 1} gives a comment line for a, a blank line, and the table
// with b alone. Anything but an object at the top is refused, null included.
QelFormatterTarget::Result QelFormatterTarget::tomlText(const QelJSON &value)
{
    QStringList removed;
    const QelJSON copy = dropNulls(value, QString(), removed);
    if (!copy.isObject())
        return std::unexpected(QelDataFormat::Failure{QStringLiteral("TOML needs a table (an object) at the top level")});
    auto table = QelTOMLWriter::table(copy.toObject(), {});
    if (!table)
        return std::unexpected(QelDataFormat::Failure{table.error().message});
    const QString text = trimmedLineBreaks(*table).toString();
    if (removed.isEmpty())
        return text;
    QStringList notes;
    for (const QString &path : std::as_const(removed))
        notes.append(u"# "_qs + path + u": null has no TOML value, omitted"_qs);
    return notes.join(u'\n') + u"\n\n"_qs + text;
}

} // namespace DesktopWorkspace
