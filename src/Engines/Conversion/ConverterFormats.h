#pragma once

#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/JSON/QelJSON.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <expected>
#include <optional>

namespace DesktopWorkspace {

// The fourteen formats of the data converter. The utility model stores a chosen format by
// its choice code: the QelDataFormat raw value of the same title, or 100 to 103 for the
// converter's own CSV, TSV, query string and PHP array.
class ConverterFormat
{
public:
    enum Value : quint8 {
        json,
        yaml,
        xml,
        toml,
        csv,
        tsv,
        queryString,
        phpArray,
        jsonLines,
        logfmt,
        typeScript,
        swift,
        go,
        jsonSchema,
    };

    constexpr ConverterFormat(Value value) noexcept : m_value(value) {}
    constexpr operator Value() const noexcept { return m_value; }

    static const std::array<ConverterFormat, 14> allCases;
    // The target menu's groups: documents and tables, record streams, generated code.
    static const std::array<QList<ConverterFormat>, 3> &targetGroups();

    QString rawValue() const;
    static std::optional<ConverterFormat> fromRawValue(QStringView raw);
    QString title() const;
    QString fileExtension() const;
    std::optional<QelDataFormat> dataFormat() const;
    int choiceCode() const;
    static std::optional<ConverterFormat> fromCode(int code);
    bool isReadable() const;

    // One of the nine readable formats; never fails.
    static ConverterFormat detect(QStringView text);

    struct Read
    {
        QelJSON value;
        QStringList facts; // what the value holds differently from the text, or not at all
    };
    struct Written
    {
        QString output;
        QStringList facts;
    };
    // `target`: the format the value is written in next, for the facts (YAML keeps what JSON
    // respells of a YAML source's numbers).
    static std::expected<Read, QelDataFormat::Failure> read(QStringView text, ConverterFormat format,
                                                            ConverterFormat target = ConverterFormat::json);
    static std::expected<Written, QString> write(const QelJSON &value, ConverterFormat format);
    // Reads `text` as `source` (detected when none) and writes it as `target`; never fails.
    // Polls the ambient cancellation, so a superseded background run stops early. A value
    // whose text in `target` would pass ExpansionLimits::writtenCharacters (a table's header
    // written again for every row, aliases of aliases) is not written.
    static struct ConverterResult convert(QStringView text, std::optional<ConverterFormat> source,
                                          ConverterFormat target);

    friend size_t qHash(ConverterFormat format, size_t seed = 0) noexcept { return ::qHash(int(format.m_value), seed); }

private:
    Value m_value;
};

inline constexpr std::array<ConverterFormat, 14> ConverterFormat::allCases{
    json, yaml, xml, toml, csv, tsv, queryString, phpArray, jsonLines, logfmt, typeScript, swift, go, jsonSchema};

// One conversion: problems of the input are values here, never failures.
struct ConverterResult
{
    QString output;               // empty for blank input and on failure
    std::optional<QString> error; // absent on success and for blank input
    ConverterFormat source = ConverterFormat::json; // chosen or detected
    ConverterFormat target = ConverterFormat::json;
    bool detected = false; // no source was chosen
    bool unwritable = false; // the input was read; the target cannot hold its value (error says why)
    // The input is as meant, but past a limit of the reader or the writer: no repair applies.
    bool refused = false;
    QStringList facts;     // for the status line; empty on failure and for blank input

    bool operator==(const ConverterResult &) const = default;
};

} // namespace DesktopWorkspace
