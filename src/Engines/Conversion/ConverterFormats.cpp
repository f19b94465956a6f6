#include "Engines/Conversion/ConverterFormats.h"

#include "CoreTypes/InputLimits.h"

#include "Engines/Conversion/ConverterCodecs.h"
#include "Engines/CSV/QelCSVTable.h"
#include "Engines/Text/QelCountedNoun.h"
#include "Engines/Conversion/QelDataFormatDetection.h"
#include "Engines/XML/QelXML.h"
#include "Engines/YAML/QelYAML.h"
#include "HostPlatform/Text.h"

#include <algorithm>

namespace DesktopWorkspace {

namespace {

struct FormatRow
{
    const char16_t *raw;
    const char16_t *title;
    const char16_t *extension;
    int code; // the QelDataFormat raw value of the same title, or 100 and up
};

constexpr FormatRow kRows[14] = {
    {u"json", u"JSON", u"json", 0},
    {u"yaml", u"YAML", u"yaml", 1},
    {u"xml", u"XML", u"xml", 3},
    {u"toml", u"TOML", u"toml", 2},
    {u"csv", u"CSV", u"csv", 100},
    {u"tsv", u"TSV", u"tsv", 101},
    {u"queryString", u"Query string", u"txt", 102},
    {u"phpArray", u"PHP array", u"php", 103},
    {u"jsonLines", u"JSON Lines", u"jsonl", 4},
    {u"logfmt", u"logfmt", u"log", 5},
    {u"typeScript", u"TypeScript", u"ts", 6},
    {u"swift", u"Swift", u"swift", 7},
    {u"go", u"Go", u"go", 8},
    {u"jsonSchema", u"JSON Schema", u"schema.json", 9},
};

const FormatRow &row(ConverterFormat format)
{
    return kRows[int(ConverterFormat::Value(format))];
}

ConverterFormat sameTitle(QelDataFormat format)
{
    for (ConverterFormat candidate : ConverterFormat::allCases) {
        if (candidate.title() == format.title())
            return candidate;
    }
    return ConverterFormat::yaml;
}

bool looksLikeQueryString(QStringView text)
{
    if (text.contains(u'\n') || text.contains(u' ') || !text.contains(u'='))
        return false;
    const QStringView body = text.startsWith(u'?') ? text.sliced(1) : text;
    if (!text.startsWith(u'?') && !body.contains(u'&'))
        return false;
    for (QStringView piece : body.split(u'&', Qt::SkipEmptyParts)) {
        if (piece.startsWith(u'=') || piece.count(u'=') >= 2)
            return false;
    }
    return true;
}

// The first 20,000 user-perceived characters, cut even inside a record.
QStringView detectionWindow(QStringView text)
{
    constexpr qsizetype kCharacters = 20000;
    if (text.size() <= kCharacters)
        return text;
    HostPlatform::Text::GraphemeIterator boundaries(text);
    qsizetype end = 0;
    for (qsizetype i = 0; i < kCharacters; ++i) {
        const qsizetype next = boundaries.next();
        if (next < 0)
            return text;
        end = next;
    }
    return text.first(end);
}

bool looksDelimited(QStringView text, QChar separator)
{
    const qsizetype lineBreak = [&] {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\n' || text[i] == u'\r')
                return i;
        }
        return qsizetype(-1);
    }();
    if (lineBreak < 0)
        return false;
    const QStringView firstLine = text.first(lineBreak);
    if (firstLine.contains(u": ") || firstLine.contains(u" = "))
        return false;
    if (!firstLine.isEmpty() && QStringView(u"[{-#<").contains(firstLine.front()))
        return false;
    if (separator == u',' && firstLine.contains(u'\t'))
        return false;
    const QStringView window = detectionWindow(text);
    QList<QStringList> records = ConverterCodecs::delimitedRecords(window, separator);
    // The record the window cuts short would make every long table ragged; it is left out.
    if (window.size() < text.size() && !records.isEmpty())
        records.removeLast();
    if (records.size() < 2 || records.front().size() < 2)
        return false;
    // Rows of differing widths are still a table the reader takes whole (short rows padded,
    // long rows' extra values kept) while the separator splits most of them; YAML would read
    // the same lines as one plain scalar and refuse it.
    const auto split = std::count_if(records.cbegin() + 1, records.cend(),
                                     [](const QStringList &record) { return record.size() >= 2; });
    return split * 2 > records.size() - 1;
}

QString lineCount(const QString &output)
{
    // A plain loop the compiler vectorises; outputs run to tens of megabytes.
    const char16_t *data = reinterpret_cast<const char16_t *>(output.constData());
    const qsizetype breaks = std::count(data, data + output.size(), u'\n');
    return pluralizedCount(breaks + 1, std::nullopt, QStringLiteral("line"));
}

// The query-string and TOML writers need an object at the top.
QelJSON wrappedAsItems(const QelJSON &value)
{
    return QelJSON(QelJSON::Object{QelJSON::Member{QelJSON::Key(QStringLiteral("items")), value}});
}

// Fields beyond the header are kept under the names readDelimited gives them.
QString longRecordsFact(qsizetype records, const QStringList &names)
{
    const QString where = names.size() == 1 ? names.front() : names.front() + QStringLiteral(" to ") + names.back();
    return pluralizedCount(records, std::nullopt, QStringLiteral("row"))
        + QStringLiteral(" longer than the header: extra values kept as ") + where;
}

const QString &wrappedFact()
{
    static const QString fact = QStringLiteral("Array wrapped as items");
    return fact;
}

} // namespace

const std::array<QList<ConverterFormat>, 3> &ConverterFormat::targetGroups()
{
    static const std::array<QList<ConverterFormat>, 3> groups{
        QList<ConverterFormat>{json, yaml, xml, toml, csv, tsv, queryString, phpArray},
        QList<ConverterFormat>{jsonLines, logfmt},
        QList<ConverterFormat>{typeScript, swift, go, jsonSchema},
    };
    return groups;
}

QString ConverterFormat::rawValue() const
{
    return QString::fromUtf16(row(*this).raw);
}

std::optional<ConverterFormat> ConverterFormat::fromRawValue(QStringView raw)
{
    for (ConverterFormat format : allCases) {
        if (raw == QStringView(row(format).raw))
            return format;
    }
    return std::nullopt;
}

QString ConverterFormat::title() const
{
    return QString::fromUtf16(row(*this).title);
}

QString ConverterFormat::fileExtension() const
{
    return QString::fromUtf16(row(*this).extension);
}

std::optional<QelDataFormat> ConverterFormat::dataFormat() const
{
    for (QelDataFormat format : QelDataFormat::allCases) {
        if (format.title() == title())
            return format;
    }
    return std::nullopt;
}

int ConverterFormat::choiceCode() const
{
    return row(*this).code;
}

std::optional<ConverterFormat> ConverterFormat::fromCode(int code)
{
    if (code >= 100 && code <= 103)
        return ConverterFormat(std::array{csv, tsv, queryString, phpArray}[code - 100]);
    if (const auto format = QelDataFormat::fromRawValue(code))
        return sameTitle(*format);
    return std::nullopt;
}

bool ConverterFormat::isReadable() const
{
    switch (m_value) {
    case json:
    case yaml:
    case xml:
    case toml:
    case csv:
    case tsv:
    case queryString:
    case jsonLines:
    case logfmt:
        return true;
    default:
        return false;
    }
}

ConverterFormat ConverterFormat::detect(QStringView text)
{
    // The text converts as Home and Quick Paste take it (broken JSON is read as JSON and fails
    // there, rather than as a YAML flow collection that changes its values). CSV is left to the
    // converter's own test, which finds its delimiter.
    if (const std::optional<QelDataFormat> detected = QelDataFormatDetection::detected(text))
        return sameTitle(*detected);
    const ConverterFormat guess = sameTitle(QelDataFormatDetection::guess(text));
    if (guess == json || guess == xml || guess == jsonLines)
        return guess;
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    if (looksLikeQueryString(trimmed))
        return queryString;
    if (looksDelimited(trimmed, u'\t'))
        return tsv;
    if (looksDelimited(trimmed, u','))
        return csv;
    // Semicolons and pipes separate the fields where the comma is the decimal mark; the CSV
    // tool finds them the same way.
    if (const QChar sniffed = QelCSV::sniffDelimiter(trimmed); sniffed != u',' && sniffed != u'\t'
        && looksDelimited(trimmed, sniffed))
        return csv;
    return guess;
}

std::expected<ConverterFormat::Read, QelDataFormat::Failure> ConverterFormat::read(QStringView text, ConverterFormat format,
                                                                                  ConverterFormat target)
{
    switch (format.m_value) {
    case csv:
    case tsv: {
        ConverterCodecs::ReadTable table = ConverterCodecs::readDelimited(text, format == tsv ? QChar(u'\t')
                                                                                             : QelCSV::sniffDelimiter(text));
        Read read{std::move(table.rows), {}};
        if (table.longRecords > 0)
            read.facts.append(longRecordsFact(table.longRecords, table.extraNames));
        return read;
    }
    case queryString: {
        auto value = ConverterCodecs::parseQueryString(text);
        if (!value)
            return std::unexpected(QelDataFormat::Failure{value.error()});
        return Read{std::move(*value), {}};
    }
    case phpArray:
        return std::unexpected(QelDataFormat::Failure{QStringLiteral("PHP array is an output format")});
    case xml: {
        bool comments = false;
        bool mixed = false;
        auto value = QelXML::parse(text, &comments, &mixed);
        if (!value)
            return std::unexpected(value.error());
        QStringList notes;
        if (comments)
            notes.append(QelDataFormat::commentsNotKeptNote());
        if (mixed)
            notes.append(QStringLiteral("Text between child elements is joined into #text, ahead of them"));
        return Read{std::move(*value), notes};
    }
    case yaml: {
        // Read here rather than through the shared formats, which keep only the value: the
        // status line says what the output cannot keep, as the YAML Formatter's does.
        auto document = QelYAML::parseDocument(text);
        if (!document)
            return std::unexpected(
                QelDataFormat::Failure{QStringLiteral("YAML: ") + document.error().message, document.error().refusal});
        return Read{std::move(document->value),
                    document->notes(target == yaml ? QelYAML::Document::Output::yaml : QelYAML::Document::Output::other)};
    }
    default:
        break;
    }
    bool comments = false;
    auto value = QelDataFormat::parse(text, *format.dataFormat(), &comments);
    if (!value)
        return std::unexpected(value.error());
    // TOML's and XML's comments have no place in the value the output is written from.
    return Read{std::move(*value), comments ? QStringList{QelDataFormat::commentsNotKeptNote()} : QStringList()};
}

std::expected<ConverterFormat::Written, QString> ConverterFormat::write(const QelJSON &value, ConverterFormat format)
{
    switch (format.m_value) {
    case csv:
    case tsv: {
        const auto table = ConverterCodecs::writeDelimited(value, format == csv ? u',' : u'\t');
        return Written{table.text,
                       {pluralizedCount(table.rows, std::nullopt, QStringLiteral("row")),
                        pluralizedCount(table.columns, std::nullopt, QStringLiteral("column"))}};
    }
    case queryString: {
        const bool wrap = !value.isObject();
        QStringList pairs;
        ConverterCodecs::appendQueryPairs(wrap ? wrappedAsItems(value) : value, {}, pairs);
        Written written{pairs.join(u'&'), {}};
        if (wrap)
            written.facts.append(wrappedFact());
        const qsizetype parameters = written.output.split(u'&', Qt::SkipEmptyParts).size();
        written.facts.append(pluralizedCount(parameters, std::nullopt, QStringLiteral("parameter")));
        return written;
    }
    case phpArray: {
        const QString output = ConverterCodecs::phpLines(value, 0).join(u'\n') + u';';
        return Written{output, {lineCount(output)}};
    }
    case xml: {
        // A key that is no XML name is written as one: the output says which, as it cannot
        // give them back.
        QStringList renamed;
        const QString output = QelXML::render(value, &renamed);
        Written written{output, {lineCount(output)}};
        if (!renamed.isEmpty()) {
            QStringList shown;
            for (qsizetype i = 0; i < std::min<qsizetype>(3, renamed.size()); ++i)
                shown.append(u'\u201c' + renamed[i] + u'\u201d');
            written.facts.append(pluralizedCount(renamed.size(), std::nullopt, QStringLiteral("key"))
                                 + QStringLiteral(" made XML names: ") + shown.join(QStringLiteral(", "))
                                 + (renamed.size() > 3 ? QStringLiteral("\u2026") : QString()));
        }
        return written;
    }
    case toml: {
        const bool wrap = !value.isObject();
        auto text = QelDataFormat::render(wrap ? wrappedAsItems(value) : value, QelDataFormat::toml);
        if (!text)
            return std::unexpected(text.error().message);
        // Only line breaks are trimmed; blanks at the ends belong to the text.
        QString output = *text;
        while (!output.isEmpty() && HostPlatform::Text::isNewline(output.back()))
            output.chop(1);
        while (!output.isEmpty() && HostPlatform::Text::isNewline(output.front()))
            output.remove(0, 1);
        return Written{output, {wrap ? wrappedFact() : lineCount(output)}};
    }
    default: {
        auto text = QelDataFormat::render(value, *format.dataFormat());
        if (!text)
            return std::unexpected(text.error().message);
        return Written{*text, {lineCount(*text)}};
    }
    }
}

ConverterResult ConverterFormat::convert(QStringView text, std::optional<ConverterFormat> source, ConverterFormat target)
{
    ConverterResult result;
    result.detected = !source;
    result.source = source ? *source : detect(text);
    result.target = target;
    if (HostPlatform::Text::trimmedWhitespaceAndNewlines(text).isEmpty())
        return result;
    auto fail = [&](const QString &message) {
        result.error = result.detected ? QStringLiteral("Read as ") + result.source.title() + QStringLiteral(". ") + message
                                       : message;
        return result;
    };
    const auto value = read(text, result.source, target);
    if (!value && value.error().refusal) {
        result.refused = true;
        return fail(value.error().message);
    }
    if (!value) {
        // Text that opens like JSON but is not (a truncated document) reads as a YAML flow
        // collection and fails there without a line: JSON's own error says where it breaks.
        const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
        std::optional<QString> jsonError;
        if (result.detected && result.source == ConverterFormat::json) {
            jsonError = value.error().message;
        } else if (result.detected && result.source == yaml && (trimmed.startsWith(u'{') || trimmed.startsWith(u'['))) {
            if (const auto json = read(text, ConverterFormat::json); !json) {
                result.source = ConverterFormat::json;
                jsonError = json.error().message;
            }
        }
        // JSON's message for a text that stops short has no place: it is the last line.
        if (jsonError && !jsonError->contains(u"(line "))
            return fail(*jsonError + QStringLiteral(" (line %1)").arg(trimmed.count(u'\n') + 1));
        return fail(jsonError.value_or(value.error().message));
    }
    // Most targets write every key where it stands, so a table's header comes again in every
    // row: a small CSV of long names and many short rows makes gigabytes of JSON. A table or
    // generated code writes each key once.
    constexpr qint64 writtenLimit = CoreTypes::ExpansionLimits::writtenCharacters;
    const bool keysOnce = target == csv || target == tsv || target == typeScript || target == swift || target == go
        || target == jsonSchema;
    if (!keysOnce && QelJSON::writtenSizeAtLeast(value->value, writtenLimit) > writtenLimit) {
        result.error = QStringLiteral("The ") + target.title() + QStringLiteral(" would be longer than ")
            + CoreTypes::ExpansionLimits::characters(writtenLimit) + QStringLiteral(", so it is not written");
        result.unwritable = true;
        result.refused = true;
        return result;
    }
    auto written = write(value->value, target);
    if (!written) {
        // The input is fine: the reason is the target's, and naming the source would blame it.
        result.error = written.error();
        result.unwritable = true;
        return result;
    }
    result.output = std::move(written->output);
    result.facts = std::move(written->facts);
    result.facts.append(value->facts);
    if (result.source == csv) {
        if (const QChar delimiter = QelCSV::sniffDelimiter(text); delimiter != u',')
            result.facts.prepend(QelCSV::delimiterName(delimiter) + QStringLiteral("-separated"));
    }
    return result;
}

} // namespace DesktopWorkspace
