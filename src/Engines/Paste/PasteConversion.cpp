/*
 * Decides which conversions a pasted block can be offered and carries them out. The label of the
 * report selects a branch of the catalogue, and each entry pairs its display data with a closure
 * that does the work only when called, so listing the entries stays cheap. The closures hold
 * copies of the text they need and do not depend on the report afterwards. JSON sources are parsed
 * into OrderedJSON and written out from there, while CSV and Markdown tables meet in one row list
 * whose first row is the header. Failures travel back as a PasteError inside the result.
 */
#include "Engines/Paste/PasteConversion.h"

#include "Engines/OpenAPI/Lazy.h"
#include "Engines/Paste/PasteNextStep.h"

#include "Engines/CSV/CSVInspector.h"
#include "Engines/Env/EnvDocument.h"
#include "Engines/Text/InspectionText.h"
#include "Engines/JSON/JSONTypes.h"
#include "Engines/Paste/PasteFormat.h"
#include "Engines/Paste/PasteXML.h"
#include "HostPlatform/URLComponents.h"
#include "Engines/XML/XMLToJSON.h"

#include "Engines/Curl/QelCurlTool.h"
#include "HostPlatform/JsonSerialization.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

namespace {

std::unexpected<PasteError> failure(const QString &message)
{
    return std::unexpected(PasteError{message});
}

// Shared by two refusals in jsonToCSV: a root that is not an array, and an array in which no key
// was found.
const QString kCSVMessage = u"CSV needs an array of objects."_s;

// Only a comma, a double quote or a line break forces quoting; leading and trailing spaces do not.
bool needsCSVQuotes(QStringView cell)
{
    for (const QChar c : cell)
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    return false;
}

// Inside a quoted cell a double quote is written twice, so say "hi" comes out as "say ""hi""".
void appendCSVCell(QStringView cell, QString &out)
{
    if (!needsCSVQuotes(cell)) {
        out.append(cell);
        return;
    }
    out.append(u'"');
    for (const QChar c : cell) {
        if (c == u'"')
            out.append(u'"');
        out.append(c);
    }
    out.append(u'"');
}

// Letters and numbers of every script, by code point.
template <typename Test>
bool allCodePoints(QStringView text, Test test)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        // A surrogate pair is tested as one code point, so letters outside the basic plane count
        // as letters. A surrogate without its partner is tested by itself.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!test(code))
            return false;
    }
    // Empty text ends up here too and passes, which is why envValueText checks for emptiness
    // itself.
    return true;
}

// Works by code point, so an emoji made of two UTF-16 units yields one replacement, not two.
// Letters and digits of any script are kept.
QString replacingNonAlphanumerics(QStringView text, QChar replacement)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(code) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        if (QChar::isLetterOrNumber(code))
            out.append(text.sliced(i, units));
        else
            out.append(replacement);
        // The loop adds one more, so a pair moves on by two units in total.
        i += units - 1;
    }
    return out;
}

// The characters "&", "=", "+", "#" and the square brackets are not in the exempt list and get
// encoded. A value such as a&b becomes a%26b and cannot split the pair it belongs to.
QString percentEncoded(const QString &text)
{
    // Unreserved characters stay as they are anyway; these are the sub-delimiters and
    // ":" "@" "/" that a query component may hold unencoded.
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("!$'()*,;:@/"));
}

std::expected<OrderedJSON, PasteError> parsed(const QString &source)
{
    return OrderedJSON::parse(source);
}

// Parses the source and hands the value to the writer; a parse error is returned unchanged and the
// writer is not run. The writer may return a plain string or a result of its own, as long as it
// converts to Result.
template <typename Write>
PasteConversion::Result written(const QString &source, Write write)
{
    const auto value = OrderedJSON::parse(source);
    if (!value)
        return std::unexpected(value.error());
    return write(*value);
}

// Gives a table cell a JSON type by its spelling alone. The words true and false must match
// exactly in lower case, and anything unrecognised, the empty cell included, stays a string.
OrderedJSON typedCell(const QString &cell)
{
    if (cell == u"true"_s)
        return OrderedJSON::boolean(true);
    if (cell == u"false"_s)
        return OrderedJSON::boolean(false);
    // This is the JSON number grammar, so 12, -0.5 and 1e5 become numbers. 007 stays a string
    // because a leading zero may not be followed by more digits, which keeps codes with leading
    // zeros intact.
    static const HostPlatform::Regex number(uR"(^-?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?$)");
    // The cell's own text is passed on, not a converted double, so no digits are lost to rounding
    // here.
    if (number.matchesWhole(cell))
        return OrderedJSON::number(cell);
    return OrderedJSON::string(cell);
}

QString indentedJSON(const OrderedJSON &value)
{
    return PasteFormat::reindentJSON(OrderedJSON::compactText(value), u"  ");
}

// The three texts must be zero-terminated, as fromUtf16 is given no length. The kind is left empty
// where the output can be any sort of text, as with unescaped or decoded content.
PasteConversion entry(const char16_t *id, const char16_t *title, const char16_t *symbol,
                      std::optional<PasteKind> kind, std::function<PasteConversion::Result()> make)
{
    return PasteConversion{QString::fromUtf16(id), QString::fromUtf16(title), QString::fromUtf16(symbol), kind,
                           std::move(make)};
}

// Captures a copy of the string, so the closure stays valid after the report it came from is gone.
std::function<PasteConversion::Result()> unchanged(const QString &text)
{
    return [text] { return PasteConversion::Result(text); };
}

// Like unchanged, but the value is asked for only when the conversion runs, which keeps the
// trimming postponed.
std::function<PasteConversion::Result()> unchangedLater(const OpenAPIFeature::Lazy<QString> &text)
{
    return [text] { return PasteConversion::Result(text.value()); };
}

// Returns the first section whose title matches exactly, or null. The pointer leads into the
// report's own list, so use it while the report is alive and unaltered.
const PasteSection *sectionTitled(const PasteReport &report, QStringView title)
{
    for (const PasteSection &section : report.sections)
        if (section.title == title)
            return &section;
    return nullptr;
}

} // namespace

// --- The catalogue ----------------------------------------------------------------------

QList<PasteConversion> PasteConversion::conversions(const PasteReport &report, const QString &text)
{
    // CSV and Base64 work on this untrimmed text, since spaces and line breaks at the ends may
    // belong to a cell or to the content to encode.
    const QString raw = text;
    // Trimming copies a large paste: it is done when a conversion first needs it.
    const OpenAPIFeature::Lazy<QString> trimmed(std::function<QString()>([raw] { return raw.trimmed(); }));
    // Prefers the JSON the report has already formatted and falls back to the trimmed paste. Both
    // are captured by value, so the entries can copy this helper into their closures.
    const auto source = [formatted = report.formattedJSON, trimmed] { return formatted ? *formatted : trimmed.value(); };
    const QString &label = report.label;
    QList<PasteConversion> list;

    if (label == u"JSON"_s) {
        // Without a Root highlight this is empty, fails the root tests below and leaves just the
        // entries that are offered for every root.
        const QString root = report.highlight(u"Root"_s).transform([](const auto &h) { return h.value; }).value_or(QString());
        bool hasFields = false;
        for (const PasteSection &section : report.sections)
            hasFields = hasFields || section.title.startsWith(u"Fields"_s);
        // Reads the trimmed paste itself, as the string literal is what has to be decoded. This
        // test is exact, whereas arrays and objects are recognised by the start of the highlight.
        if (root == u"string"_s)
            list.append(entry(u"unescape", u"Unescaped JSON", u"quote.opening", std::nullopt,
                              [trimmed] { return unescapeJSONString(trimmed.value()); }));
        // A section whose title starts with "Fields" is required as well, so the choice is made
        // from the report without parsing the JSON again.
        if (root.startsWith(u"array"_s) && hasFields)
            list.append(entry(u"csv", u"CSV", u"tablecells", PasteKind::csv, [source] { return jsonToCSV(source()); }));
        list.append(entry(u"yaml", u"YAML", u"list.bullet.indent", PasteKind::yaml,
                          [source] { return yamlText(source()); }));
        list.append(entry(u"xml", u"XML", u"chevron.left.forwardslash.chevron.right", PasteKind::xml,
                          [source] { return xmlDocument(source()); }));
        // Both notations build their names from the key path of each leaf, so they are offered for
        // an object root only.
        if (root.startsWith(u"object"_s)) {
            list.append(entry(u"env", u".env", u"list.bullet.rectangle", PasteKind::env,
                              [source] { return jsonToEnv(source()); }));
            list.append(entry(u"query", u"Query string", u"link", PasteKind::code,
                              [source] { return jsonToQueryString(source()); }));
        }
        list.append(entry(u"typescript", u"TypeScript types", u"t.square", PasteKind::code,
                          [source] { return typeScriptTypes(source()); }));
        list.append(entry(u"go", u"Go structs", u"g.square", PasteKind::code, [source] { return goStructs(source()); }));
        list.append(entry(u"swift", u"Swift Codable", u"swift", PasteKind::code,
                          [source] { return swiftCodable(source()); }));
        list.append(entry(u"escape", u"Escaped string", u"quote.bubble", PasteKind::json,
                          [source] { return Result(escapeJSONString(source())); }));
        // The text stays as it is apart from trimming; what changes is the kind it is handed on
        // as.
        list.append(entry(u"logs", u"Logs", u"list.bullet.rectangle.portrait", PasteKind::logs, unchangedLater(trimmed)));
    } else if (label == u"YAML"_s || label == u"Logs"_s) {
        // The report already holds the converted JSON. If it has none, the list stays empty for
        // these labels.
        if (report.conversion)
            list.append(entry(u"json", u"JSON", u"curlybraces", PasteKind::json, unchanged(*report.conversion)));
    } else if (label == u"XML"_s) {
        // A conversion the report left out for its size could not be inspected either.
        if (!sectionTitled(report, PasteXML::conversionLeftOutTitle()))
            list.append(entry(u"json", u"JSON", u"curlybraces", PasteKind::json,
                              [trimmed] { return XMLToJSON::convert(trimmed.value()); }));
    } else if (label == u"CSV"_s) {
        list.append(entry(u"json", u"JSON", u"curlybraces", PasteKind::json, [raw] { return csvToJSON(raw); }));
        if (const PasteSection *markdown = sectionTitled(report, u"Markdown"))
            list.append(entry(u"markdown", u"Markdown table", u"tablecells", PasteKind::markdown,
                              unchanged(markdown->resolvedCopyText())));
    } else if (label == u"Markdown"_s) {
        // The table search has to run now to decide on the entries, so this branch trims the text
        // at once. The closures search again when they are run.
        if (markdownTable(trimmed.value())) {
            list.append(entry(u"csv", u"CSV", u"tablecells", PasteKind::csv,
                              [trimmed] { return markdownTableToCSV(trimmed.value()); }));
            list.append(entry(u"json", u"JSON", u"curlybraces", PasteKind::json,
                              [trimmed] { return markdownTableToJSON(trimmed.value()); }));
        }
        list.append(entry(u"text", u"Plain text", u"doc.plaintext", PasteKind::text, unchangedLater(trimmed)));
    } else if (label == u".env"_s) {
        list.append(entry(u"json", u"JSON", u"curlybraces", PasteKind::json,
                          [trimmed] { return Result(envConversionJSON(trimmed.value())); }));
        list.append(entry(u"yaml", u"YAML", u"list.bullet.indent", PasteKind::yaml,
                          [trimmed] { return Result(envConversionYAML(trimmed.value())); }));
    } else if (label == u"curl"_s) {
        using DesktopWorkspace::QelCurlCode::Target;
        // Makes one closure per target. The text and the target are captured by value, as the
        // closure is called after this function has returned.
        auto snippet = [trimmed](Target target) {
            return [trimmed, target] { return requestSnippet(trimmed.value(), target); };
        };
        list.append(entry(u"python", u"Python requests", u"chevron.left.forwardslash.chevron.right", PasteKind::code,
                          snippet(Target::python)));
        list.append(entry(u"httpie", u"HTTPie", u"terminal", PasteKind::code, snippet(Target::httpie)));
        list.append(entry(u"go", u"Go net/http", u"g.square", PasteKind::code, snippet(Target::go)));
        list.append(entry(u"fetch", u"JavaScript fetch", u"curlybraces", PasteKind::code, snippet(Target::fetch)));
    } else if (label == u"URL"_s) {
        // Applies the same conditions as queryStringToJSON, so the entry is not listed when it
        // could only fail. A URL ending in a bare "?" has an empty query and gets no entry.
        const auto components = HostPlatform::URLComponents::parse(trimmed.value());
        const auto items = components && !components->query.value_or(QString()).isEmpty()
            ? components->queryItems()
            : std::nullopt;
        if (items && !items->isEmpty())
            list.append(entry(u"json", u"Query params as JSON", u"curlybraces", PasteKind::json,
                              [trimmed] { return queryStringToJSON(trimmed.value()); }));
    } else if (label == u"Text"_s) {
        if (markdownTable(trimmed.value()))
            list.append(entry(u"csv", u"CSV", u"tablecells", PasteKind::csv,
                              [trimmed] { return markdownTableToCSV(trimmed.value()); }));
        list.append(entry(u"markdown", u"Markdown", u"text.document", PasteKind::markdown, unchangedLater(trimmed)));
        list.append(entry(u"base64", u"Base64", u"number", PasteKind::base64,
                          [raw] { return Result(base64Text(raw)); }));
    } else if (label == u"Base64"_s) {
        for (const PasteSection &section : report.sections) {
            if (!section.title.startsWith(u"Decoded"_s))
                continue;
            const QString decoded = section.resolvedCopyText();
            if (!decoded.isEmpty())
                list.append(entry(u"decoded", u"Decoded text", u"lock.open", std::nullopt, unchanged(decoded)));
            // Only the first section titled "Decoded" counts, even if its text was empty and
            // nothing was added.
            break;
        }
    } else if (label == u"JWT"_s) {
        // Each part of the token is offered only if the report has a section for it, the payload
        // ahead of the header.
        if (const PasteSection *payload = sectionTitled(report, u"Payload"))
            list.append(entry(u"payload", u"Payload JSON", u"shippingbox", PasteKind::json,
                              unchanged(payload->resolvedCopyText())));
        if (const PasteSection *header = sectionTitled(report, u"Header"))
            list.append(entry(u"header", u"Header JSON", u"tag", PasteKind::json,
                              unchanged(header->resolvedCopyText())));
    }
    // A label that matches no branch gives an empty list.
    return list;
}

// --- JSON strings and Base64 ------------------------------------------------------------

PasteConversion::Result PasteConversion::requestSnippet(const QString &command,
                                                        DesktopWorkspace::QelCurlCode::Target target)
{
    // Not const, so that the generated code can be moved out below instead of copied.
    auto code = DesktopWorkspace::curlTargetCode(command, target);
    if (!code)
        return failure(code.error());
    return std::move(*code);
}

PasteConversion::Result PasteConversion::unescapeJSONString(const QString &text)
{
    // Fragments must be allowed because the top level is a string and not an object or array. The
    // UTF-8 bytes are a temporary that lives until this statement ends.
    const auto value = HostPlatform::JsonSerialization::read(QByteArrayView(text.toUtf8()),
                                                             HostPlatform::JsonReadingOption::fragmentsAllowed);
    if (!value)
        return failure(value.error().message());
    // A number, object or other value can be valid JSON and still is refused here, as there is
    // nothing to unescape.
    if (!value->isString())
        return failure(u"Not a JSON string."_s);
    return value->toString();
}

QString PasteConversion::escapeJSONString(const QString &text)
{
    using HostPlatform::JsonWritingOption;
    // Minifying comes first so that indentation and line breaks are not carried into the literal
    // as escapes. The object {"a": 1} ends up as "{\"a\":1}".
    const QString minified = minifyJSONText(text);
    const auto written = HostPlatform::JsonSerialization::write(
        HostPlatform::JsonValue(minified), JsonWritingOption::fragmentsAllowed | JsonWritingOption::withoutEscapingSlashes);
    // This function has no way to report an error, so if writing fails the caller gets the
    // minified text without escaping.
    if (!written)
        return minified;
    return QString::fromUtf8(*written);
}

QString PasteConversion::base64Text(const QString &text)
{
    // The UTF-8 bytes are encoded, not the UTF-16 units, so "é" gives w6k=. Base64 output is pure
    // ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// --- Types ------------------------------------------------------------------------------

PasteConversion::Result PasteConversion::typeScriptTypes(const QString &source)
{
    // The three type generators differ only in the language they pass on; parse errors come back
    // through written.
    return written(source, [](const OrderedJSON &v) {
        return JSONTypes::declarations(v, JSONTypes::Language::typeScript);
    });
}

PasteConversion::Result PasteConversion::goStructs(const QString &source)
{
    return written(source, [](const OrderedJSON &v) { return JSONTypes::declarations(v, JSONTypes::Language::go); });
}

PasteConversion::Result PasteConversion::swiftCodable(const QString &source)
{
    return written(source, [](const OrderedJSON &v) {
        return JSONTypes::declarations(v, JSONTypes::Language::swift);
    });
}

// --- JSON into other notations ----------------------------------------------------------

PasteConversion::Result PasteConversion::yamlText(const QString &source)
{
    return written(source, [](const OrderedJSON &v) { return OrderedJSON::yamlText(v); });
}

PasteConversion::Result PasteConversion::xmlDocument(const QString &source)
{
    return written(source, [](const OrderedJSON &v) { return OrderedJSON::xmlDocument(v); });
}

// Runs over the array twice: first to collect the columns, then to write one line per element. For
// [{"a":1,"b":2},{"b":3,"c":4}] the header is a,b,c and the rows are 1,2, and ,3,4.
PasteConversion::Result PasteConversion::jsonToCSV(const QString &source)
{
    const auto value = parsed(source);
    if (!value)
        return std::unexpected(value.error());
    if (!value->isArray())
        return failure(kCSVMessage);
    QStringList header;
    // Makes the duplicate check fast, while the list keeps the columns in order of first
    // appearance.
    QSet<QString> seen;
    for (const OrderedJSON &element : value->elements())
        for (const OrderedJSON::Member &member : element.members())
            if (!seen.contains(member.key)) {
                seen.insert(member.key);
                header.append(member.key);
            }
    // An empty array ends here too. Past this point there is at least one column, which the comma
    // count for non-object rows relies on.
    if (header.isEmpty())
        return failure(kCSVMessage);

    QString out;
    for (qsizetype i = 0; i < header.size(); ++i) {
        if (i)
            out.append(u',');
        appendCSVCell(header[i], out);
    }
    QHash<QString, const OrderedJSON *> firstByKey;
    for (const OrderedJSON &element : value->elements()) {
        out.append(u'\n');
        // An element that is not an object still takes a line, so lines and array elements stay in
        // step. With three columns it is written as two commas, that is three empty cells.
        if (!element.isObject()) {
            out.append(QString(header.size() - 1, u','));
            continue;
        }
        // Cleared for each element; otherwise a key missing from this row would show the value of
        // an earlier one.
        firstByKey.clear();
        // If an object repeats a key, its first value wins: {"a":1,"a":2} gives 1.
        for (const OrderedJSON::Member &member : element.members())
            if (!firstByKey.contains(member.key))
                firstByKey.insert(member.key, &member.value);
        for (qsizetype i = 0; i < header.size(); ++i) {
            if (i)
                out.append(u',');
            // A missing key yields a null pointer. The comma has already been written, so the cell
            // stays empty and later values keep their columns.
            const OrderedJSON *cell = firstByKey.value(header[i]);
            if (!cell)
                continue;
            // A nested object or array goes into the cell as compact JSON, with the usual quoting:
            // {"x":1} is written as "{""x"":1}".
            if (const auto scalar = OrderedJSON::scalarText(*cell))
                appendCSVCell(*scalar, out);
            else
                appendCSVCell(OrderedJSON::compactText(*cell), out);
        }
    }
    return out;
}

// Writes numbers and booleans bare, null as nothing, and strings bare or in double quotes
// depending on their characters.
QString PasteConversion::envValueText(const OrderedJSON &scalar)
{
    switch (scalar.kind()) {
    case OrderedJSON::Kind::number:
        return scalar.text();
    case OrderedJSON::Kind::boolean:
        return scalar.boolValue() ? u"true"_s : u"false"_s;
    case OrderedJSON::Kind::null:
        return QString();
    case OrderedJSON::Kind::string: {
        const QString &text = scalar.text();
        // An empty string is not bare and becomes "", which keeps it apart from null, where
        // nothing follows the equals sign. A space, "#" or "$" also leads to quotes.
        const bool bare = !text.isEmpty() && allCodePoints(text, [](char32_t c) {
            return QChar::isLetterOrNumber(c) || c == U'_' || c == U'-' || c == U'.' || c == U'/' || c == U':'
                || c == U'@';
        });
        if (bare)
            return text;
        QString quoted = text;
        // Backslashes must be doubled before the other replacements. Done later, this step would
        // also double the backslashes those add, turning the \" made from a quote into \\".
        quoted.replace(u"\\"_s, u"\\\\"_s);
        quoted.replace(u"\""_s, u"\\\""_s);
        quoted.replace(u"\n"_s, u"\\n"_s);
        return u'"' + quoted + u'"';
    }
    // Objects and arrays have no single value to write and give an empty text.
    default:
        return QString();
    }
}

PasteConversion::Result PasteConversion::jsonToEnv(const QString &source)
{
    const auto value = parsed(source);
    if (!value)
        return std::unexpected(value.error());
    QStringList lines;
    for (const OrderedJSON::Leaf &leaf : OrderedJSON::flattenedLeaves(*value)) {
        // The path {"db":{"host-name":"x"}} is joined to DB_HOST-NAME and then cleaned to
        // DB_HOST_NAME, giving the line DB_HOST_NAME=x.
        const QString name = replacingNonAlphanumerics(leaf.path.join(u'_').toUpper(), u'_');
        lines.append(name + u'=' + envValueText(leaf.value));
    }
    return lines.join(u'\n');
}

// The first path part is the plain name and each further one goes in brackets: user and name form
// user[name]. The whole key is encoded afterwards, so the pair reads user%5Bname%5D=Ann.
QString PasteConversion::queryPair(const QStringList &path, const OrderedJSON &scalar)
{
    // An empty path gives an empty key instead of an out-of-range access.
    QString key = path.value(0);
    for (qsizetype i = 1; i < path.size(); ++i)
        key += u'[' + path[i] + u']';
    return percentEncoded(key) + u'=' + percentEncoded(OrderedJSON::scalarText(scalar).value_or(QString()));
}

PasteConversion::Result PasteConversion::jsonToQueryString(const QString &source)
{
    const auto value = parsed(source);
    if (!value)
        return std::unexpected(value.error());
    // The pairs follow the order of the leaves, so {"a":1,"b":{"c":"x y"}} becomes
    // a=1&b%5Bc%5D=x%20y.
    QStringList pairs;
    for (const OrderedJSON::Leaf &leaf : OrderedJSON::flattenedLeaves(*value))
        pairs.append(queryPair(leaf.path, leaf.value));
    return pairs.join(u'&');
}

// --- Other notations into JSON ----------------------------------------------------------

QString PasteConversion::envConversionJSON(const QString &text)
{
    return EnvDocument::render(EnvDocument::parse(text), EnvRenderFormat::json, true);
}

QString PasteConversion::envConversionYAML(const QString &text)
{
    return EnvDocument::render(EnvDocument::parse(text), EnvRenderFormat::yaml, true);
}

PasteConversion::Result PasteConversion::csvToJSON(const QString &rawText)
{
    // The CSV parser has its own error type; only its message is carried over.
    const auto rows = parseCSV(rawText);
    if (!rows)
        return failure(rows.error().message);
    return tableRowsToJSON(*rows);
}

// Finds the first table: a line of dashes below a line with a pipe. The header comes first in the
// result, the dash line is left out, and the following rows are added until a line has no pipe.
std::optional<PasteConversion::Table> PasteConversion::markdownTable(QStringView text)
{
    // The search also runs while the list of entries is being built, so a text above a million
    // UTF-8 bytes is treated as having no table.
    if (HostPlatform::Text::utf8Length(text) > 1'000'000)
        return std::nullopt;
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (InspectionText::isLineBreak(text[i])) {
            lines.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    // The last line has no break after it and is added here, even if empty. The views point into
    // the caller's text and are used only within this call.
    lines.append(text.sliced(start));
    if (lines.size() < 2)
        return std::nullopt;
    // At least three dashes, with an optional colon at either end: "---" and ":---:" pass, "--"
    // does not.
    static const HostPlatform::Regex separatorCell(uR"(^:?-{3,}:?$)");
    // Starts at the second line, because a separator needs a header line above it.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = markdownTableCells(lines[i]);
        // Asking for two cells keeps a plain "---" rule from being taken for a table, so tables
        // with a single column are not recognised.
        if (cells.size() < 2 || !lines[i - 1].contains(u'|'))
            continue;
        bool separator = true;
        for (const QString &cell : cells)
            separator = separator && separatorCell.matchesWhole(cell);
        if (!separator)
            continue;
        Table table{markdownTableCells(lines[i - 1])};
        for (qsizetype j = i + 1; j < lines.size() && lines[j].contains(u'|'); ++j)
            table.append(markdownTableCells(lines[j]));
        return table;
    }
    return std::nullopt;
}

// Removes at most one pipe from each end, so the outer pipes are optional, and keeps empty cells
// between the others: "| a || b |" gives a, an empty cell and b. The cells are copies and may
// outlive the line.
QStringList PasteConversion::markdownTableCells(QStringView line)
{
    QStringView body = InspectionText::trimmedHorizontal(line);
    if (body.startsWith(u'|'))
        body = body.sliced(1);
    if (body.endsWith(u'|'))
        body.chop(1);
    QStringList cells;
    for (const QStringView cell : body.split(u'|'))
        cells.append(InspectionText::trimmedHorizontal(cell).toString());
    return cells;
}

PasteConversion::Result PasteConversion::markdownTableToCSV(const QString &text)
{
    const auto table = markdownTable(text);
    if (!table)
        return failure(u"No table found."_s);
    return tableRowsToCSV(*table);
}

PasteConversion::Result PasteConversion::markdownTableToJSON(const QString &text)
{
    const auto table = markdownTable(text);
    if (!table)
        return failure(u"No table found."_s);
    return tableRowsToJSON(*table);
}

// Turns each row after the header into an object with the header's names as keys. Markdown and CSV
// both arrive here, so their cells are typed by the same rules.
PasteConversion::Result PasteConversion::tableRowsToJSON(const Table &table)
{
    // Also protects the code below, which takes the front row and reserves one record fewer than
    // there are rows.
    if (table.isEmpty() || table.front().isEmpty())
        return failure(u"No header row."_s);
    const QStringList &header = table.front();
    OrderedJSON::Elements records;
    records.reserve(table.size() - 1);
    for (qsizetype r = 1; r < table.size(); ++r) {
        OrderedJSON::Members members;
        members.reserve(header.size());
        // The header sets the width. A short row is filled with empty strings and cells beyond the
        // header are dropped: header a,b with the row 1 gives {"a":1,"b":""}.
        for (qsizetype c = 0; c < header.size(); ++c)
            members.append(OrderedJSON::Member{header[c], typedCell(table[r].value(c))});
        records.append(OrderedJSON::object(std::move(members)));
    }
    // A table with nothing but a header gives an empty array, not an error.
    return indentedJSON(OrderedJSON::array(std::move(records)));
}

// Each row is written at its own length, without padding or cutting to the header. Line breaks go
// between rows, so none follows the last.
QString PasteConversion::tableRowsToCSV(const Table &table)
{
    QString out;
    for (qsizetype r = 0; r < table.size(); ++r) {
        if (r)
            out.append(u'\n');
        for (qsizetype c = 0; c < table[r].size(); ++c) {
            if (c)
                out.append(u',');
            appendCSVCell(table[r][c], out);
        }
    }
    return out;
}

PasteConversion::Result PasteConversion::queryStringToJSON(const QString &text)
{
    const auto components = HostPlatform::URLComponents::parse(text);
    const auto items = components && !components->query.value_or(QString()).isEmpty() ? components->queryItems()
                                                                                       : std::nullopt;
    // Covers text that is not a URL, a URL without a query and one whose query is empty.
    if (!items || items->isEmpty())
        return failure(u"No query parameters."_s);
    // Values are not typed as table cells are: page=2 gives the string "2". A parameter without a
    // value becomes an empty string.
    OrderedJSON::Members members;
    for (const HostPlatform::URLComponents::QueryItem &item : *items)
        XMLToJSON::addRepeatable(members, item.name, OrderedJSON::string(item.value.value_or(QString())));
    return indentedJSON(OrderedJSON::object(std::move(members)));
}

} // namespace WorkspaceFeature
