#pragma once

#include "Engines/JSON/QelJSON.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <expected>
#include <optional>

namespace DesktopWorkspace {

// Failures of the TOML reader ("TOML line N: ..." ) and writer ("TOML has no null ...").
// The data-format conversion passes the message on as its own failure.
struct QelTOMLFailure
{
    QString message;

    friend bool operator==(const QelTOMLFailure &, const QelTOMLFailure &) = default;
};

// The TOML reader: a single-pass character-level reader that gives an object whose
// members keep the document's key order. Dates and times read as strings; a date or a date
// and time keeps its written form (QelJSON::plainText), so that YAML and TOML write it as a
// date again.
class QelTOMLReader
{
public:
    // What the text says besides its value, for writing it back in its own layout; places
    // are locations (below).
    struct Facts
    {
        // Floats written with a fraction or an exponent although their value is whole (1.0,
        // 2e3): the value alone cannot tell them from integers.
        QSet<QString> wholeFloats;
        // Tables written inline, between braces.
        QSet<QString> inlineTables;
        // The comment lines above a key or a table header, and the comment after it on its
        // line, each from its "#" on.
        struct Comments
        {
            QStringList above;
            QString after;

            friend bool operator==(const Comments &, const Comments &) = default;
        };
        QHash<QString, Comments> comments;
        QStringList closingComments; // below the last key or header
        qsizetype commentsInValues = 0; // between the lines of a multi-line array
        // Numbers written in another base or with underscores (0xDEADBEEF, 1_000), as written:
        // the value alone would write them back in decimal.
        QHash<QString, QString> numberTexts;
        // Arrays written over several lines.
        QSet<QString> multiLineArrays;
    };

    // Expects line feeds (carriage return + line feed pairs already replaced).
    static std::expected<QelJSON, QelTOMLFailure> read(QStringView text, Facts *facts = nullptr);

    // A value's location: the segments from the document down to it, a key segment per key
    // and an index segment per array element (arrays of tables included).
    static QString keySegment(QStringView key);
    static QString indexSegment(qsizetype index);

    // Whether `text` is a date, a time or a date and time as TOML writes them (RFC 3339's
    // forms, with a space allowed between date and time): every field in its range, the day
    // in its month, seconds up to 60 for a leap second.
    static bool isDateTime(QStringView text);

    // Tables, arrays and inline tables nest at most this deep.
    static constexpr int maximumDepth = 256;

    QelTOMLReader() = delete;
};

// The TOML writer: plain keys first, then tables and arrays of tables.
class QelTOMLWriter
{
public:
    // The whole document of a top-level object's members, trimmed of line feeds.
    static std::expected<QString, QelTOMLFailure> render(const QelJSON::Object &members);
    // The TOML text of `members` under `keyPath`.
    static std::expected<QString, QelTOMLFailure> table(const QelJSON::Object &members,
                                                        const QStringList &keyPath);
    // The TOML text of one value under `keyPath`; fails on null.
    static std::expected<QString, QelTOMLFailure> value(const QelJSON &value,
                                                        const QStringList &keyPath);
    // A number's TOML text: its token as read where it has one, else its double; fails on an
    // integer beyond 64 bits.
    static std::expected<QString, QelTOMLFailure> number(const QelJSON &value, const QStringList &keyPath);
    // A string read as a date or a date and time (a TOML one, or a YAML timestamp written
    // plain) as a bare TOML date-time; none for any other value.
    static std::optional<QString> dateTime(const QelJSON &value);
    // The member lists of the elements of a non-empty array of objects; no value otherwise.
    static std::optional<QList<QelJSON::Object>> arrayOfTables(const QelJSON &value);
    // A key or header part, bare when it may be, else quoted.
    static QString key(QStringView key);
    // Only ASCII letters, digits, "_" and "-", at least one.
    static bool isBareKey(QStringView key);
    // A basic string literal: JSON's escapes, and U+007F escaped as TOML requires.
    static QString quote(QAnyStringView text);
    static void appendQuoted(QAnyStringView text, QString &output);
    // The key's text as key() gives it, appended.
    static void appendKey(QStringView key, QString &output);

    QelTOMLWriter() = delete;
};

} // namespace DesktopWorkspace
