/*
 * Splits delimited text in one forward pass, with one index, one open field and one open record.
 * Characters gather in the field, a delimiter moves the field into the record, and a line break
 * moves the record into the result. The first quoting error drops everything read so far and
 * returns a failure.
 */
#include "DesktopWorkspace/Engines/QelCSVRecords.h"

namespace DesktopWorkspace {

namespace {

bool endsRecord(QChar c)
{
    const char16_t u = c.unicode();
    return u == '\n' || u == '\r' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

std::expected<QList<QStringList>, QelCSVFailure> splitCSVRecords(QStringView text, QChar delimiter)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    const qsizetype size = text.size();
    qsizetype i = 0;
    bool atFieldStart = true;
    const auto endRecord = [&] {
        record.append(std::move(field));
        field.clear();
        records.append(std::move(record));
        record.clear();
        atFieldStart = true;
    };
    while (i < size) {
        const QChar c = text[i];
        // A quote opens a quoted field only as the field's first character; in a"b it is ordinary
        // text.
        if (atFieldStart && c == u'"') {
            ++i;
            bool closed = false;
            while (i < size) {
                if (text[i] == u'"') {
                    // Must be tested before closing: "a""b" reads as a"b.
                    if (i + 1 < size && text[i + 1] == u'"') {
                        field.append(u'"');
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                field.append(text[i]);
                ++i;
            }
            if (!closed)
                return std::unexpected(QelCSVFailure{QStringLiteral("Unclosed quoted field.")});
            if (i < size && text[i] != delimiter && !endsRecord(text[i]))
                return std::unexpected(
                    QelCSVFailure{QStringLiteral("Unexpected text after a quoted field at character %1").arg(i + 1)});
            // Leaves the delimiter or line break for the next round, and lets a final "" count as
            // a field although it is empty.
            atFieldStart = false;
            continue;
        }
        if (c == delimiter) {
            record.append(std::move(field));
            field.clear();
            atFieldStart = true;
            ++i;
        } else if (endsRecord(c)) {
            i += (c == u'\r' && i + 1 < size && text[i + 1] == u'\n') ? 2 : 1;
            // An empty line in the middle gives a record with one empty field.
            endRecord();
        } else {
            field.append(c);
            atFieldStart = false;
            ++i;
        }
    }
    // Text after the last line break makes one more record; a final empty line does not.
    if (!atFieldStart || !record.isEmpty() || !field.isEmpty())
        endRecord();
    return records;
}

} // namespace DesktopWorkspace
