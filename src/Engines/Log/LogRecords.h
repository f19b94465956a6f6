#pragma once

#include "Engines/Log/LogStackTrace.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <utility>

namespace LogFeature {

enum class LogInputFormat { automatic, json, logfmt, text };

namespace LogInputFormats {
inline constexpr std::array allCases{LogInputFormat::automatic, LogInputFormat::json, LogInputFormat::logfmt,
                                     LogInputFormat::text};
// Also the text shown for the format in a picker.
QString rawValue(LogInputFormat format);
std::optional<LogInputFormat> fromRawValue(QStringView raw);
} // namespace LogInputFormats

inline size_t qHash(LogInputFormat format, size_t seed = 0) noexcept
{
    return ::qHash(LogInputFormats::rawValue(format), seed);
}

// One field of an entry. Its name and value mostly lie in the log's own text, whose buffer
// the field shares instead of holding copies; a field takes the room of one string.
class LogField
{
public:
    enum class Type : quint8 { string, number, boolean, object, array, null, value };

    LogField() = default;
    LogField(QString name, QString value, Type type = Type::string);
    // `name` is shared with the value's buffer when it lies there, else copied.
    LogField(QStringView name, QString value, Type type);
    // Both texts shared with the parse's source where they lie in it (see LogText::text);
    // when each lies there or is one of the engine's own names and words, the field is
    // made from their places alone.
    LogField(QStringView name, QStringView value, Type type);
    LogField(const LogField &other) noexcept;
    LogField(LogField &&other) noexcept
        : m_buffer(std::exchange(other.m_buffer, nullptr)), m_nameStart(std::exchange(other.m_nameStart, 0)),
          m_valueStart(std::exchange(other.m_valueStart, 0)), m_valueLength(other.m_valueLength),
          m_nameLength(other.m_nameLength), m_type(other.m_type),
          m_common(std::exchange(other.m_common, quint8(kCommonName | kCommonValue)))
    {
    }
    LogField &operator=(const LogField &other) noexcept;
    LogField &operator=(LogField &&other) noexcept
    {
        std::swap(m_buffer, other.m_buffer);
        std::swap(m_nameStart, other.m_nameStart);
        std::swap(m_nameLength, other.m_nameLength);
        std::swap(m_valueStart, other.m_valueStart);
        std::swap(m_valueLength, other.m_valueLength);
        std::swap(m_type, other.m_type);
        std::swap(m_common, other.m_common);
        return *this;
    }
    ~LogField()
    {
        if (m_buffer && !m_buffer->deref())
            Buffer::deallocate(m_buffer);
    }

    QString name() const;  // exactly as written in the entry
    QString value() const; // a string unchanged, anything else as compact JSON
    // The same texts without a string; valid while the field lives.
    QStringView nameView() const
    {
        if (m_common & kCommonName)
            return commonText(m_nameStart);
        return QStringView(startOf(m_buffer) + m_nameStart, nameLength());
    }
    QStringView valueView() const
    {
        if (m_common & kCommonValue)
            return commonText(m_valueStart);
        return QStringView(startOf(m_buffer) + m_valueStart, m_valueLength);
    }
    Type valueType() const { return m_type; }
    // The same texts as a string field, without copying them.
    LogField asText() &&
    {
        LogField field = std::move(*this);
        field.m_type = Type::string;
        return field;
    }
    // "string", "number", "boolean", "object", "array", "null", "value"
    QString type() const;
    // Pretty JSON for objects and arrays (written again from the value when asked for),
    // else the same as value.
    QString formatted() const;

    friend bool operator==(const LogField &a, const LogField &b)
    {
        return a.m_type == b.m_type && a.nameView() == b.nameView() && a.valueView() == b.valueView();
    }

private:
    friend struct LogRow;
    using Buffer = QTypedArrayData<char16_t>;
    static constexpr quint8 kCommonName = 1;
    static constexpr quint8 kCommonValue = 2;
    static constexpr quint16 kLongName = 0xFFFF;

    static const char16_t *startOf(Buffer *buffer)
    {
        return Buffer::dataStart(buffer, alignof(Buffer::AlignmentDummy));
    }
    // The common texts: names and values the engine writes itself, then from kFirstNumber
    // the numbers 0 to 9999, four units each.
    static constexpr quint32 kFirstNumber = 34;
    static const QStringView *const s_commonTexts;
    static const char16_t *const s_numberTexts;
    static QStringView commonText(quint32 index)
    {
        if (index < kFirstNumber)
            return s_commonTexts[index];
        const quint32 n = index - kFirstNumber;
        return QStringView(s_numberTexts + n * 4, n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 4);
    }
    // Marks the texts found in the common table; true when both were.
    bool keepCommon(std::optional<quint32> name, std::optional<quint32> value);
    bool shareSource(QStringView name, QStringView value);
    Q_DECL_COLD_FUNCTION void copyTexts(QStringView name, QStringView value);
    QString slice(quint32 start, quint32 length) const;

    qsizetype nameLength() const { return m_nameLength != kLongName ? m_nameLength : longNameLength(); }
    // The index of the engine's own text the name is, or -1 (a number is none of them).
    int commonNameIndex() const { return (m_common & kCommonName) && m_nameStart < kFirstNumber ? int(m_nameStart) : -1; }
    qsizetype longNameLength() const;

    Buffer *m_buffer = nullptr; // holds the value, and the name unless it is a common one
    quint32 m_nameStart = 0;    // in the buffer, or the index of a common text
    quint32 m_valueStart = 0;
    quint32 m_valueLength = 0;
    quint16 m_nameLength = 0; // all ones: the length is written before the name
    Type m_type = Type::string;
    quint8 m_common = 0; // which of name and value are common texts, kept in a table
};

// One parsed entry. Its id equals its index in LogSnapshot::rows.
struct LogRow
{
    qint64 id = 0;
    QString format; // "JSON", "Logfmt", "Text", or a built-in layout label
    QList<LogField> fields;
    QString raw;
    // Few entries carry one, so it lives apart from the row (and is shared by its copies).
    std::shared_ptr<const LogStackTrace> stackTrace;
    bool wasRepaired = false;

    // Builds a row and derives its stack trace from the fields and the raw text.
    static LogRow make(qint64 id, QString format, QList<LogField> fields, QString raw, const QString &formatted,
                       bool wasRepaired);

    // The entry for display: pretty JSON for JSON entries, the source text otherwise.
    // For JSON lines it is written again from `raw` on demand, so a large log keeps one
    // copy of each entry's text.
    QString formatted() const;
    void setFormatted(QString text)
    {
        m_formatted = std::move(text);
        m_prettyFromRaw = m_formattedIsRaw = false;
    }
    void setFormattedFromRaw()
    {
        m_formatted.clear();
        m_prettyFromRaw = true;
        m_formattedIsRaw = false;
    }

    std::optional<QString> level() const;
    // The value of the field level() reads, as written (not upper-cased); valid while the
    // row lives.
    std::optional<QStringView> levelText() const;
    static bool isLevelName(QStringView name); // of the fields levelText reads
    QString message() const;
    std::optional<QString> fieldValue(QStringView name) const;

    // The stack trace of a row from its fields named in stackSourceFieldNames, else its raw text.
    static std::optional<LogStackTrace> stackTraceOf(const QList<LogField> &fields, QStringView raw);

    friend bool operator==(const LogRow &a, const LogRow &b)
    {
        return a.id == b.id && a.format == b.format && a.fields == b.fields && a.raw == b.raw
            && (a.stackTrace == b.stackTrace || (a.stackTrace && b.stackTrace && *a.stackTrace == *b.stackTrace))
            && a.wasRepaired == b.wasRepaired && a.formatted() == b.formatted();
    }

private:
    bool m_prettyFromRaw = false;
    bool m_formattedIsRaw = false; // the text rows, shown as written
    QString m_formatted;
};

struct LogSnapshot
{
    QList<LogRow> rows;
    QStringList columns;
    QHash<QString, qint64> levels; // upper-case level word -> rows
    QHash<QString, double> widths; // field name -> suggested column width in points

    // The columns a table shows by default.
    static QStringList defaultColumns(const QStringList &columns);
};

} // namespace LogFeature

// Rows and fields hold only implicitly shared data, so a growing list may move them with
// realloc instead of copying every element.
Q_DECLARE_TYPEINFO(LogFeature::LogField, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(LogFeature::LogRow, Q_RELOCATABLE_TYPE);

namespace LogFeature {

namespace LogParser {
inline const QStringList &stackSourceFieldNames()
{
    static const QStringList names = {u"stack"_qs, u"stacktrace"_qs, u"stack_trace"_qs, u"exception"_qs,
                                      u"error"_qs, u"err"_qs, u"message"_qs, u"msg"_qs, u"body"_qs};
    return names;
}
} // namespace LogParser

} // namespace LogFeature
