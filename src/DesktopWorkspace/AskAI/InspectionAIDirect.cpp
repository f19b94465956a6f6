/*
 * Answers a plain request such as "convert this to yaml" by converting the text locally. reply
 * drives the path: requestedFormat recognises the question, sourceIdentifier settles what the text
 * is, readSource turns it into a QelJSON value, checkExactNumbers refuses numbers that a double
 * would change, and a renderer writes the result. An empty optional means the question is no such
 * request or there isn't exactly one source; an error means the request was understood but
 * couldn't be met. The steps share lowercase source identifiers, which must be spelled alike in
 * all of them.
 */
#include "DesktopWorkspace/AskAI/InspectionAIDirect.h"

#include "Engines/CSV/QelCSVRecords.h"
#include "Engines/CSV/QelCSVTable.h"
#include "Engines/Conversion/QelDataFormat.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <QHash>
#include <QSet>

#include <charconv>
#include <cmath>
#include <vector>

namespace WorkspaceFeature::InspectionAIDirect {

using namespace DesktopWorkspace;

namespace {

QelWorkbenchError invalid(const char *message)
{
    return QelWorkbenchError{QString::fromUtf8(message)};
}

const char *const exactRangeMessage =
    "A numeric value exceeds this converter's exact range. Keep the source format or represent that value as a "
    "string; nothing was rounded.";

struct FormatRow
{
    OutputFormat format;
    const char16_t *title;
    const char16_t *language;
    const char16_t *identifier; // the source identifier of the same format, or none
};

// row() indexes this table by enum value, so the rows must stand in the order of OutputFormat's
// enumerators, one for each. JSON Schema shares the language "json" but has no source identifier,
// so a JSON text is converted to it rather than answered as already in that format.
constexpr FormatRow formatRows[] = {
    {OutputFormat::json, u"JSON", u"json", u"json"},
    {OutputFormat::yaml, u"YAML", u"yaml", u"yaml"},
    {OutputFormat::toml, u"TOML", u"toml", u"toml"},
    {OutputFormat::xml, u"XML", u"xml", u"xml"},
    {OutputFormat::csv, u"CSV", u"csv", u"csv"},
    {OutputFormat::tsv, u"TSV", u"tsv", u"tsv"},
    {OutputFormat::markdownTable, u"Markdown table", u"markdown", nullptr},
    {OutputFormat::go, u"GO", u"go", nullptr},
    {OutputFormat::typeScript, u"TypeScript", u"typescript", nullptr},
    {OutputFormat::swift, u"SWIFT", u"swift", nullptr},
    {OutputFormat::jsonSchema, u"JSON Schema", u"json", nullptr},
};

const FormatRow &row(OutputFormat format)
{
    return formatRows[int(format)];
}

// Expects lowercase words, as requestedFormat captures them. Each spelling its pattern can capture
// needs an entry here, or the request is taken for an ordinary question.
std::optional<OutputFormat> formatForWords(QStringView words)
{
    static const QHash<QString, OutputFormat> table{
        {QStringLiteral("json"), OutputFormat::json},
        {QStringLiteral("yaml"), OutputFormat::yaml},
        {QStringLiteral("yml"), OutputFormat::yaml},
        {QStringLiteral("toml"), OutputFormat::toml},
        {QStringLiteral("xml"), OutputFormat::xml},
        {QStringLiteral("csv"), OutputFormat::csv},
        {QStringLiteral("tsv"), OutputFormat::tsv},
        {QStringLiteral("markdown"), OutputFormat::markdownTable},
        {QStringLiteral("markdown table"), OutputFormat::markdownTable},
        {QStringLiteral("md table"), OutputFormat::markdownTable},
        {QStringLiteral("go"), OutputFormat::go},
        {QStringLiteral("go struct"), OutputFormat::go},
        {QStringLiteral("go structs"), OutputFormat::go},
        {QStringLiteral("typescript"), OutputFormat::typeScript},
        {QStringLiteral("typescript interface"), OutputFormat::typeScript},
        {QStringLiteral("typescript interfaces"), OutputFormat::typeScript},
        {QStringLiteral("ts"), OutputFormat::typeScript},
        {QStringLiteral("swift"), OutputFormat::swift},
        {QStringLiteral("swift struct"), OutputFormat::swift},
        {QStringLiteral("swift structs"), OutputFormat::swift},
        {QStringLiteral("json schema"), OutputFormat::jsonSchema},
    };
    const auto found = table.constFind(words.toString());
    if (found == table.cend())
        return std::nullopt;
    return *found;
}

// ---- Exact numbers ------------------------------------------------------------------

// A decimal literal as sign, significant digits and the power of ten of the last digit, so
// two literals of any length compare exactly.
struct Decimal
{
    bool negative = false;
    std::string digits; // no leading or trailing zeros; empty for zero
    long long exponent = 0;
    friend bool operator==(const Decimal &, const Decimal &) = default;
};

// Normalizes the literal so that equal values give equal members. "1.50" collects the digits "150"
// with two fraction digits, then drops the trailing zero: "15" with exponent -1, the same as
// "1.5". "1000" and "1e3" both end as "1" with exponent 3. The result is none unless the whole
// text is one literal.
std::optional<Decimal> readDecimal(std::string_view text)
{
    Decimal decimal;
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        decimal.negative = text[i++] == '-';
    long long fractionDigits = 0;
    bool seenPoint = false;
    bool any = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            any = true;
            // Leading zeros aren't stored but still count as fraction digits below: "0.05" gives
            // "5" with exponent -2.
            if (!(decimal.digits.empty() && c == '0'))
                decimal.digits.push_back(c);
            if (seenPoint)
                ++fractionDigits;
        } else {
            break;
        }
    }
    if (!any)
        return std::nullopt;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            negativeExponent = text[i++] == '-';
        if (i == text.size())
            return std::nullopt;
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            // Stops growing once it reaches a billion, so a very long exponent can't overflow; the
            // result stays under ten billion.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (text[i] - '0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    // The exponent belongs to the last stored digit: "12.5e3" is "125" with exponent 3 - 1 = 2.
    decimal.exponent = exponent - fractionDigits;
    while (!decimal.digits.empty() && decimal.digits.back() == '0') {
        decimal.digits.pop_back();
        ++decimal.exponent;
    }
    // Zero keeps neither sign nor exponent, so "-0", "0.00" and "0e5" compare equal.
    if (decimal.digits.empty())
        return Decimal{};
    return decimal;
}

// Whether a number literal reads as a double that writes back as the same decimal.
bool isExact(QStringView literal)
{
    std::string ascii;
    ascii.reserve(size_t(literal.size()));
    // Leading zeros are counted too, which at worst sends a literal to the full comparison
    // needlessly.
    qsizetype digits = 0;
    bool plain = true;
    for (const QChar c : literal) {
        ascii.push_back(char(c.unicode()));
        if (c.isDigit())
            ++digits;
        else if (c != u'-' && c != u'.')
            plain = false;
    }
    // Fifteen significant digits always survive the round trip, when no exponent can overflow.
    if (plain && digits <= 15)
        return true;
    double value = 0;
    const char *begin = ascii.data() + (ascii.front() == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, ascii.data() + ascii.size(), value);
    // Literals out of a double's range, such as 1e400, stop here, and so does one that from_chars
    // reads only in part.
    if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value))
        return false;
    // Compared as decimals, not as text, so a difference in notation doesn't count.
    // 9007199254740993 is read as 9007199254740992, the last digits differ, and the literal is
    // inexact. 0.10000000000000000000 passes, since both sides reduce to "1" with exponent -1.
    const std::optional<Decimal> written = readDecimal(QelJSON::formatNumber(value).toStdString());
    const std::optional<Decimal> read = readDecimal(ascii);
    return written && read && *written == *read;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The length of a number literal starting at `i` (-?\d+(\.\d+)?([eE][+-]?\d+)?), or 0.
qsizetype numberLength(QStringView text, qsizetype i)
{
    const qsizetype start = i;
    if (i < text.size() && text[i] == u'-')
        ++i;
    const qsizetype digitsStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == digitsStart)
        return 0;
    // The point counts only with a digit after it, so "12." yields 2 and leaves the point to the
    // caller.
    if (i + 1 < text.size() && text[i] == u'.' && isDigit(text[i + 1])) {
        i += 2;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        // Looks ahead with j and moves i only when digits follow, so "3em" yields 1, not 2.
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i - start;
}

// The end of a quoted string starting at `i` (backslash escapes), or -1 when it is not closed.
qsizetype stringEnd(QStringView text, qsizetype i, QChar quote, bool escapes)
{
    // Starts after the opening quote. An escape skips the character behind it, so an escaped quote
    // doesn't close the string.
    for (++i; i < text.size(); ++i) {
        if (escapes && text[i] == u'\\') {
            ++i;
        } else if (text[i] == quote) {
            return i + 1;
        }
    }
    return -1;
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

// Every number literal outside strings that would change; JSON's scan takes any digits
// outside its strings, the other formats only literals standing alone as a scalar would.
std::vector<QString> inexactLiterals(QStringView text, bool json)
{
    std::vector<QString> found;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'"' || (!json && c == u'\'')) {
            // Only double quotes take backslash escapes. In a single-quoted string a doubled quote
            // reads as the end of one string and the start of the next, which covers the same
            // stretch of text.
            const qsizetype end = stringEnd(text, i, c, c == u'"');
            // A quote that never closes, such as a lone apostrophe, is stepped over by itself so
            // that the rest is still scanned.
            i = end < 0 ? i + 1 : end;
            continue;
        }
        if (c == u'-' || isDigit(c)) {
            const qsizetype length = numberLength(text, i);
            if (length > 0) {
                // With "1.2.3" outside JSON, the scan takes "1.2" and rejects it for the point
                // behind it, then rejects "3" for the point before it.
                const bool standsAlone = json
                                         || ((i == 0 || !isWordCharacter(text[i - 1]))
                                             && (i + length == text.size() || !isWordCharacter(text[i + length])));
                const QStringView literal = text.sliced(i, length);
                if (standsAlone && !isExact(literal))
                    found.push_back(literal.toString());
                // Moves past the whole literal even when it isn't reported; otherwise its tail
                // would be scanned as a new number.
                i += length;
                continue;
            }
        }
        ++i;
    }
    return found;
}

void collectNumbers(const QelJSON &value, std::vector<double> &numbers)
{
    if (value.isNumber()) {
        numbers.push_back(value.toNumber());
    } else if (value.isArray()) {
        for (const QelJSON &item : value.items())
            collectNumbers(item, numbers);
    } else if (value.isObject()) {
        for (const QelJSON::Member &member : value.members())
            collectNumbers(member.value, numbers);
    }
}

// ---- Tables ---------------------------------------------------------------------------

bool hasLineBreak(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

// A missing field arrives as null and gives an empty cell. A string goes in as it is, without JSON
// quotes; other values are written as JSON text, so a nested array stays within one cell.
QString cellText(const QelJSON *value)
{
    if (!value)
        return QString();
    if (value->isString())
        return value->toString();
    QString text;
    QelJSON::write(*value, text);
    return text;
}

// Quotes a cell only when it has to. With a comma as separator, a,"b" becomes "a,""b""": the inner
// quotes are doubled before the outer pair is added. A tab alone needs no quotes in CSV.
QString delimitedCell(const QString &cell, QChar separator)
{
    if (!cell.contains(separator) && !cell.contains(u'"') && !hasLineBreak(cell))
        return cell;
    QString quoted = cell;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString markdownCell(QString cell)
{
    cell.replace(u'|', QStringLiteral("\\|"));
    // CRLF goes first; left to the two steps after it, one line end would give two breaks.
    cell.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    cell.replace(u'\n', QStringLiteral("<br>"));
    // A lone CR also ends a table row for Markdown readers.
    cell.replace(u'\r', QStringLiteral("<br>"));
    return cell;
}

std::expected<std::pair<QString, qsizetype>, QelWorkbenchError> renderTable(const QelJSON &value, OutputFormat format)
{
    std::span<const QelJSON> rows = value.isObject() ? std::span<const QelJSON>(&value, 1) : value.items();
    if (rows.empty() || !std::all_of(rows.begin(), rows.end(), [](const QelJSON &row) { return row.isObject(); }))
        return std::unexpected(invalid("Use an object or a nonempty array of objects for a table conversion."));
    // The columns are the union of all keys in order of first appearance: a row with a and b, then
    // one with b and c, give a, b, c, with an empty c in the first row and an empty a in the
    // second.
    QStringList headers;
    QSet<QString> seen;
    for (const QelJSON &row : rows) {
        for (const QelJSON::Member &member : row.members()) {
            const QString key = member.key.toString();
            if (!seen.contains(key)) {
                seen.insert(key);
                headers.append(key);
            }
        }
    }
    QString out;
    const auto line = [&](const QStringList &cells) {
        // The newline is written before a line rather than after it, so the text doesn't end in
        // one.
        if (!out.isEmpty())
            out += u'\n';
        if (format == OutputFormat::markdownTable) {
            out += QStringLiteral("| ");
            for (qsizetype i = 0; i < cells.size(); ++i) {
                if (i > 0)
                    out += QStringLiteral(" | ");
                out += markdownCell(cells[i]);
            }
            out += QStringLiteral(" |");
        } else {
            const QChar separator = format == OutputFormat::csv ? u',' : u'\t';
            for (qsizetype i = 0; i < cells.size(); ++i) {
                if (i > 0)
                    out += separator;
                out += delimitedCell(cells[i], separator);
            }
        }
    };
    line(headers);
    if (format == OutputFormat::markdownTable)
        line(QStringList(headers.size(), QStringLiteral("---")));
    // Reused for each row; every slot is overwritten, so nothing carries over from the row before.
    QStringList cells(headers.size());
    for (const QelJSON &row : rows) {
        for (qsizetype i = 0; i < headers.size(); ++i)
            cells[i] = cellText(row.find(headers[i]));
        line(cells);
    }
    return std::pair{out, qsizetype(rows.size())};
}

std::expected<QString, QelWorkbenchError> fromFailure(std::expected<QString, QelDataFormat::Failure> rendered)
{
    if (!rendered)
        return std::unexpected(QelWorkbenchError{rendered.error().message});
    return std::move(*rendered);
}

} // namespace

QString title(OutputFormat format)
{
    return QString::fromUtf16(row(format).title);
}

QString language(OutputFormat format)
{
    return QString::fromUtf16(row(format).language);
}

std::optional<OutputFormat> requestedFormat(const QString &question)
{
    // Anchored at both ends, so the whole question must be the request: "please convert this to
    // yaml" and "json only" match, "why is this yaml invalid" doesn't. The format must stay the
    // first capturing group, because that is the one read below.
    static const HostPlatform::Regex request(
        u"^(?:please\\s+)?(?:(?:convert|regenerate|regen|format|render|export|output|return|show|give)"
        u"(?:\\s+(?:the|this|input|data|it|as|a|to|in|me))*\\s+)?(?:(?:as|to|in)\\s+)?(?:a\\s+)?"
        u"(json schema|json|yaml|yml|toml|xml|csv|tsv|markdown table|markdown|md table|go structs?|go|"
        u"typescript interfaces?|typescript|ts|swift structs?|swift)(?:\\s+only)?(?:\\s+please)?$");
    // A question is at most a couple of thousand characters; a longer one is no plain request.
    if (question.size() > 4000)
        return std::nullopt;
    // The pattern and the word table are lowercase, so the question is lowered first. One closing
    // full stop or exclamation mark is then dropped; a question mark stays, so "yaml?" doesn't
    // match.
    QString text = HostPlatform::Text::trimmedWhitespaceAndNewlines(question.toLower()).toString();
    if (text.endsWith(u'.') || text.endsWith(u'!'))
        text.chop(1);
    const std::optional<HostPlatform::RegexMatch> match = request.firstMatch(text);
    if (!match)
        return std::nullopt;
    return formatForWords(match->captured(text, 1));
}

// Takes a recognised name as given and looks at the text only without one. Guessing then goes from
// a full JSON parse to delimiters to general detection. The result is lowercase, because
// readSource compares it with lowercase titles.
QString sourceIdentifier(const QString &formatName, const QMap<QString, QString> &metadata, QStringView text)
{
    static const QStringList identifiers{QStringLiteral("json"), QStringLiteral("yaml"),       QStringLiteral("toml"),
                                         QStringLiteral("xml"),  QStringLiteral("csv"),        QStringLiteral("tsv"),
                                         QStringLiteral("json lines"), QStringLiteral("logfmt")};
    const QString name = formatName.toLower();
    if (identifiers.contains(name)) {
        // A csv name becomes tsv when the operation setting starts with "TSV"; otherwise the rows
        // would be split at commas.
        if (name == u"csv" && metadata.value(QStringLiteral("operation")).startsWith(u"TSV"))
            return QStringLiteral("tsv");
        return name;
    }
    if (QelJSON::parse(text))
        return QStringLiteral("json");
    QList<QStringView> lines = HostPlatform::Text::splitAtEachNewline(text);
    lines.removeIf([](QStringView line) { return line.isEmpty(); });
    // Delimiters count only from two nonempty lines on, as a single line says little about
    // columns. For CSV the first of those lines, the header, must itself hold a comma.
    if (lines.size() >= 2) {
        const QChar delimiter = QelCSV::sniffDelimiter(text);
        if (delimiter == u'\t')
            return QStringLiteral("tsv");
        if (delimiter == u',' && lines.front().contains(u','))
            return QStringLiteral("csv");
    }
    return QelDataFormat::detect(text).title().toLower();
}

// Gives a value or a message, never part of a table. CSV and TSV become an array of objects whose
// values are all strings: the records "id,n" and "7,x" give {"id":"7","n":"x"}. A header with no
// rows below it gives an empty array, which renderTable refuses.
std::expected<QelJSON, QelWorkbenchError> readSource(QStringView text, const QString &identifier)
{
    if (identifier == u"csv" || identifier == u"tsv") {
        auto records = splitCSVRecords(text, identifier == u"csv" ? u',' : u'\t');
        if (!records)
            return std::unexpected(QelWorkbenchError{records.error().message});
        const auto tableError = [] {
            return std::unexpected(invalid("CSV/TSV needs unique headers and consistent column counts; no data was changed."));
        };
        if (records->isEmpty())
            return tableError();
        const QStringList &header = records->front();
        if (QSet<QString>(header.begin(), header.end()).size() != header.size())
            return tableError();
        QelJSON::Array rows;
        rows.reserve(records->size() - 1);
        for (qsizetype r = 1; r < records->size(); ++r) {
            const QStringList &fields = records->at(r);
            if (fields.size() != header.size())
                return tableError();
            QelJSON::Object members;
            members.reserve(header.size());
            for (qsizetype i = 0; i < header.size(); ++i)
                members.append({header[i], QelJSON(fields[i])});
            rows.append(QelJSON(std::move(members)));
        }
        return QelJSON(std::move(rows));
    }
    // Compares with the lowercase title, so the identifier must already be lowercase. Formats that
    // are output only can't be a source.
    for (const QelDataFormat format : QelDataFormat::allCases) {
        if (!format.isOutputOnly() && format.title().toLower() == identifier) {
            auto value = QelDataFormat::parse(text, format);
            if (!value)
                return std::unexpected(QelWorkbenchError{value.error().message});
            return std::move(*value);
        }
    }
    return std::unexpected(invalid("The source format cannot be converted automatically."));
}

std::expected<void, QelWorkbenchError> checkExactNumbers(QStringView text, const QString &identifier,
                                                         const QelJSON &value)
{
    // CSV and TSV hold only strings, and XML's reader keeps its text as strings.
    if (identifier == u"csv" || identifier == u"tsv" || identifier == u"xml")
        return {};
    const bool json = identifier == u"json" || identifier == u"json lines";
    const std::vector<QString> literals = inexactLiterals(text, json);
    std::vector<double> numbers;
    collectNumbers(value, numbers);
    // Comes before the set below is built, so the set holds finite values only.
    if (std::any_of(numbers.begin(), numbers.end(), [](double n) { return !std::isfinite(n); }))
        return std::unexpected(invalid(exactRangeMessage));
    if (literals.empty())
        return {};
    // In JSON, digits outside a string can only be a number, so one inexact literal is enough to
    // refuse.
    if (json)
        return std::unexpected(invalid(exactRangeMessage));
    // Elsewhere a literal counts only when the reader took it as a number, not as part of a
    // plain string.
    const QSet<double> read(numbers.begin(), numbers.end());
    // A literal matters when its double is among the values read. In YAML, "id:
    // 12345678901234567890" puts that double in the set and is refused; "note: build
    // 12345678901234567890" is a string, so the set lacks it and the text passes. A literal that
    // can't be read, or isn't finite, is refused without the lookup.
    for (const QString &literal : literals) {
        const std::optional<double> number = HostPlatform::Text::readCNumber(literal, {.finiteOnly = false});
        if (!number || !std::isfinite(*number) || read.contains(*number))
            return std::unexpected(invalid(exactRangeMessage));
    }
    return {};
}

std::expected<std::optional<Reply>, QelWorkbenchError> reply(const QString &question,
                                                             const std::optional<QelAIInput> &input)
{
    const std::optional<OutputFormat> format = requestedFormat(question);
    if (!format || !input || input->sources.size() != 1)
        return std::optional<Reply>();
    const QString &text = input->sources.front().text;
    // input_format wins over source_format, and the content kind serves when neither is set.
    const QString name = input->metadata.value(QStringLiteral("input_format"),
                                               input->metadata.value(QStringLiteral("source_format"), input->kind));
    const QString identifier = sourceIdentifier(name, input->metadata, text);
    const FormatRow &target = row(*format);

    // The text is still read, so a broken one reports its error, but the original is returned
    // rather than a rendering. Layout and long numbers therefore stay as they are, and no number
    // check is needed on this path.
    if (target.identifier && identifier == QStringView(target.identifier)) {
        if (auto valid = readSource(text, identifier); !valid)
            return std::unexpected(valid.error());
        return Reply{QStringLiteral("Already ") + title(*format) + u'.', {language(*format), text}};
    }

    // A JSON text is checked before it is read, so a number its reader would refuse reports its range.
    if (identifier == u"json" && !inexactLiterals(text, true).empty())
        return std::unexpected(invalid(exactRangeMessage));
    auto value = readSource(text, identifier);
    if (!value)
        return std::unexpected(value.error());
    // Has to come before rendering: the value holds doubles, so a renderer can't tell that digits
    // were lost.
    if (auto exact = checkExactNumbers(text, identifier, *value); !exact)
        return std::unexpected(exact.error());

    QString note = QStringLiteral("Converted locally \u00B7 ") + title(*format);
    // Starts as an empty success, so a format without a case below would be answered with empty
    // code.
    std::expected<QString, QelWorkbenchError> code;
    switch (*format) {
    case OutputFormat::json:
        code = value->toJSONText(u"  ");
        break;
    case OutputFormat::yaml:
        code = fromFailure(QelDataFormat::render(*value, QelDataFormat::yaml));
        break;
    case OutputFormat::toml:
        code = fromFailure(QelDataFormat::render(*value, QelDataFormat::toml));
        if (code) {
            QStringView trimmed = *code;
            while (!trimmed.isEmpty() && HostPlatform::Text::isNewline(trimmed.front()))
                trimmed = trimmed.sliced(1);
            while (!trimmed.isEmpty() && HostPlatform::Text::isNewline(trimmed.back()))
                trimmed.chop(1);
            // The view looks into *code; toString() copies what is left before the assignment
            // replaces that string.
            code = trimmed.toString();
        }
        break;
    case OutputFormat::xml:
        code = fromFailure(QelDataFormat::render(*value, QelDataFormat::xml));
        break;
    case OutputFormat::go:
        code = fromFailure(QelDataFormat::render(*value, QelDataFormat::go));
        break;
    case OutputFormat::swift:
        code = fromFailure(QelDataFormat::render(*value, QelDataFormat::swift));
        break;
    case OutputFormat::typeScript:
        code = fromFailure(QelDataFormat::render(*value, QelDataFormat::typeScript));
        break;
    case OutputFormat::jsonSchema:
        code = fromFailure(QelDataFormat::render(*value, QelDataFormat::jsonSchema));
        break;
    case OutputFormat::csv:
    case OutputFormat::tsv:
    case OutputFormat::markdownTable: {
        auto table = renderTable(*value, *format);
        if (!table)
            return std::unexpected(table.error());
        code = std::move(table->first);
        note += QStringLiteral(" \u00B7 ") + QString::number(table->second)
                + QStringLiteral(" rows. Cells are text; nested values use JSON and missing fields use empty cells.");
        break;
    }
    }
    if (!code)
        return std::unexpected(code.error());
    return Reply{note, {language(*format), std::move(*code)}};
}

} // namespace WorkspaceFeature::InspectionAIDirect
