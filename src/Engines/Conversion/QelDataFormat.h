#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <expected>
#include <optional>

namespace DesktopWorkspace {

// The text formats the workspace converts structured data between. The raw values
// are stored elsewhere as format codes, so the numbering is fixed.
class QelDataFormat
{
public:
    enum Value : int {
        json = 0,
        yaml = 1,
        toml = 2,
        xml = 3,
        jsonLines = 4,
        logfmt = 5,
        typeScript = 6, // output only
        swift = 7,      // output only
        go = 8,         // output only
        jsonSchema = 9, // output only
    };

    // A conversion failure; the message is shown as it is.
    struct Failure
    {
        QString message;
        // The text is as meant, but past a limit or a feature the reader never takes (an
        // entity declaration): no repair of its syntax applies.
        bool refusal = false;

        friend bool operator==(const Failure &, const Failure &) = default;
    };

    constexpr QelDataFormat(Value value) noexcept : m_value(value) {}
    constexpr operator Value() const noexcept { return m_value; }

    constexpr int rawValue() const noexcept { return m_value; }
    static constexpr std::optional<QelDataFormat> fromRawValue(int raw) noexcept
    {
        if (raw < json || raw > jsonSchema)
            return std::nullopt;
        return QelDataFormat(Value(raw));
    }
    static const std::array<QelDataFormat, 10> allCases;

    QString title() const;
    bool isOutputOnly() const noexcept { return m_value >= typeScript; }

    // Reads `text` in `format`. JSON errors keep the parser's own message unchanged. The value
    // has no place for comments; `comments`, when given, says whether a TOML or XML text held any.
    static std::expected<QelJSON, Failure> parse(QStringView text, QelDataFormat format, bool *comments = nullptr);
    static std::expected<QString, Failure> render(const QelJSON &value, QelDataFormat format);
    // Why JSON cannot hold `value` as it is: it holds an infinity or a NaN (TOML's inf, YAML's
    // .inf), named with its path. None when JSON can.
    static std::optional<Failure> jsonRefusal(const QelJSON &value);
    // Guesses one of the six input formats; YAML when nothing else fits. Never fails.
    static QelDataFormat detect(QStringView text);
    // What a conversion says when the source's comments have no place in its output.
    static QString commentsNotKeptNote();

    // The pieces of the logfmt reader and writer.
    static QelJSON::Object parseLogfmtLine(QStringView line);
    // One pair of a logfmt line as written, in views of the line.
    struct LogfmtPair
    {
        enum Kind : quint8 { quoted, escaped, plain, bare };
        QStringView key;
        QStringView value; // inside the quotes for a quoted value, escapes still in
        Kind kind = bare;
    };
    using LogfmtPairs = QVarLengthArray<LogfmtPair, 16>;
    // The pairs parseLogfmtLine reads, in line order.
    static LogfmtPairs logfmtPairs(QStringView line);
    // Where a quoted value whose text starts at `from` ends: at its closing quote, one that no
    // backslash escapes, else at the end of the line; `escaped` tells whether a backslash
    // comes before that.
    static qsizetype logfmtQuoteEnd(QStringView line, qsizetype from, bool *escaped = nullptr);
    // An escaped quoted value's text, its escapes read as JSON's.
    static QString unescapedLogfmt(QStringView value);
    // What an unquoted value is unless it is a string: a flag or a number.
    static std::optional<QelJSON> logfmtScalar(QStringView text);
    // A logfmt key; the keys a thread met lately share their storage.
    static QelJSON::Key logfmtKey(QStringView text);
    static QList<std::pair<QString, QString>> flattenPairs(const QelJSON::Object &members,
                                                           const QString &prefix = {});

    friend size_t qHash(QelDataFormat format, size_t seed = 0) noexcept { return ::qHash(int(format.m_value), seed); }

private:
    Value m_value;
};

inline constexpr std::array<QelDataFormat, 10> QelDataFormat::allCases{
    json, yaml, toml, xml, jsonLines, logfmt, typeScript, swift, go, jsonSchema};

} // namespace DesktopWorkspace
