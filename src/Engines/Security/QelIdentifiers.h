#pragma once

#include "Engines/Encoding/QelBytes.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace DesktopWorkspace {

// UUIDs (random v4, time-ordered v7) and ULIDs (a 48-bit millisecond time and 80 random bits
// in 26 Crockford Base32 characters): made in batches, converted between their text forms
// and inspected. Pure apart from the random source; safe on any thread.
namespace QelIdentifiers {

enum class Kind { v4, v7, ulid };
QString label(Kind kind); // "UUID v4", "UUID v7", "ULID"

inline constexpr QStringView crockfordAlphabet = u"0123456789ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr QStringView timePattern = u"EEE, MMM d, yyyy h:mm:ss.SSS a";

struct Inspection
{
    QString id; // lower case for a UUID, upper case for a ULID
    QString badge;
    QList<QPair<QString, QString>> rows;
    QString status;
    QStringList facts;

    // The status line takes no part: two inspections showing the same rows are the same.
    friend bool operator==(const Inspection &a, const Inspection &b)
    {
        return a.id == b.id && a.badge == b.badge && a.rows == b.rows;
    }
};

// `count` identifiers made in the millisecond of `now`. A v7 or ULID batch is strictly
// increasing by construction (a counter within the millisecond), not by sorting; the rare
// batch whose counter runs over moves on to the next millisecond. None when the random
// source fails.
std::optional<QStringList> generate(Kind kind, qsizetype count, bool uppercase, const QDateTime &now,
                                    const QelRandomSource &source = systemRandomSource());
// A pasted UUID (braces and "urn:uuid:" allowed) or ULID; none for anything else.
std::optional<Inspection> inspect(QStringView text);
// The 36-character lower-case text of 16 bytes.
QString uuidText(QByteArrayView bytes);
// The 16 bytes of the 36-character 8-4-4-4-12 form, in either case.
std::optional<QByteArray> uuidBytes(QStringView text);
QString ulidText(QByteArrayView bytes);
std::optional<QByteArray> ulidBytes(QStringView text);

} // namespace QelIdentifiers

} // namespace DesktopWorkspace
