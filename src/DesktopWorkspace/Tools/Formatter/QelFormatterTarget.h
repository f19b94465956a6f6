#pragma once

#include "Engines/Conversion/QelDataFormat.h"
#include "Engines/JSON/QelJSON.h"
#include "Engines/JSON/QelTypeGenerator.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <expected>
#include <optional>

namespace DesktopWorkspace {

class QelXMLDocument;
class QelXMLNode;

// The formatter's ten output languages. The raw values are stored with the formatter's
// choices and equal the tint languages' raw values, so the numbering is fixed.
class QelFormatterTarget
{
public:
    enum Value : int { json, yaml, xml, toml, csv, queryString, typeScript, swift, go, python };

    constexpr QelFormatterTarget(Value value = json) noexcept : m_value(value) {}
    constexpr operator Value() const noexcept { return m_value; }
    constexpr int rawValue() const noexcept { return m_value; }
    static const std::array<QelFormatterTarget, 10> allCases;

    QString title() const;
    QString fileExtension() const;
    bool supportsTree() const noexcept { return m_value <= toml; }
    bool supportsTable() const noexcept { return m_value == json || m_value == yaml || m_value == csv; }
    bool supportsMinify() const noexcept { return m_value <= xml; }
    bool supportsFormat() const noexcept { return supportsMinify(); }
    bool isCodeTarget() const noexcept { return m_value >= typeScript; }

    using Result = std::expected<QString, QelDataFormat::Failure>;
    // The value written in `target`. Only json, yaml and xml read `indent` and `minify`;
    // the caller clears minify for the others.
    static Result convert(const QelJSON &value, const QString &indent, bool minify, QelFormatterTarget target);

    // A loaded document laid out with `indent` (on one line without it), after `declaration`.
    static QString prettyXML(const QelXMLDocument &document, const std::optional<QString> &indent,
                             const std::optional<QString> &declaration);
    // The text's own "<?xml …?>" declaration, if it starts with one.
    static std::optional<QString> xmlDeclaration(QStringView text);

    // 0 for a scalar, else one more than the deepest item (an empty container is 1).
    static int jsonDepth(const QelJSON &value);
    // Counts the elements at and below `node` into `count`; the deepest element level.
    static int xmlElementStats(const QelXMLNode &node, int level, int &count);
    // 1234567 as "1,234,567".
    static QString groupedCount(qint64 count);
    // Decimal byte sizes: "999 B", "1.0 KB", "1.0 MB".
    static QString sizeText(qint64 bytes);

    // --- The flattened and generated targets --------------------------------------

    struct CSVTable
    {
        QString text;
        QString recordsPath; // "$" for a top-level list
        qsizetype recordCount = 0;
    };
    struct Records
    {
        QString path;
        QelJSON::Array records;
    };
    static std::expected<CSVTable, QelDataFormat::Failure> csvTable(const QelJSON &value);
    // The first array of objects met breadth first through the objects of the value.
    static std::optional<Records> findRecords(const QelJSON &value);
    static QString queryStringText(const QelJSON &value);
    static Result tomlText(const QelJSON &value);

private:
    Value m_value;
};

inline constexpr std::array<QelFormatterTarget, 10> QelFormatterTarget::allCases{
    json, yaml, xml, toml, csv, queryString, typeScript, swift, go, python};

// Re-indents text laid out with two spaces per level to `unit`.
QString reindentText(const QString &text, QStringView unit);

} // namespace DesktopWorkspace
