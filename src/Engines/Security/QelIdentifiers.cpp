#include "Engines/Security/QelIdentifiers.h"

#include "Engines/Security/QelSecurityText.h"
#include "HostPlatform/Text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace DesktopWorkspace::QelIdentifiers {

namespace {

__extension__ typedef unsigned __int128 UInt128;

// 100 ns intervals from the Gregorian reform to 1970, in ms.
constexpr quint64 gregorianOffsetMs = 12'219'292'800'000ULL;
constexpr quint64 gregorianOffsetTicks = 122'192'928'000'000'000ULL;

quint64 bigEndian(QByteArrayView bytes, qsizetype from, qsizetype count)
{
    quint64 value = 0;
    for (qsizetype i = from; i < from + count; ++i)
        value = value << 8 | uchar(bytes[i]);
    return value;
}

void putTime(QByteArray &bytes, quint64 ms)
{
    for (int i = 0; i < 6; ++i)
        bytes[i] = char((ms >> (8 * (5 - i))) & 0xFF);
}

// The largest 48-bit millisecond count.
constexpr quint64 maxTime = (quint64(1) << 48) - 1;

// A v7 UUID's counter: the 12 bits of rand_a and the 30 bits of rand_b after the variant.
constexpr int v7CounterBits = 42;
constexpr quint64 v7CounterTop = quint64(1) << (v7CounterBits - 1);

quint64 v7Counter(QByteArrayView bytes)
{
    return (bigEndian(bytes, 6, 2) & 0x0FFF) << 30 | (bigEndian(bytes, 8, 4) & 0x3FFF'FFFF);
}

// Writes the counter with the version and variant bits around it; bytes 12 to 15 stay random.
void putV7Counter(QByteArray &bytes, quint64 counter)
{
    const quint64 randA = counter >> 30;
    const quint64 randB = counter & 0x3FFF'FFFF;
    bytes[6] = char(0x70 | (randA >> 8));
    bytes[7] = char(randA & 0xFF);
    bytes[8] = char(0x80 | (randB >> 24));
    bytes[9] = char((randB >> 16) & 0xFF);
    bytes[10] = char((randB >> 8) & 0xFF);
    bytes[11] = char(randB & 0xFF);
}

void putULIDRandom(QByteArray &bytes, UInt128 random)
{
    for (int i = 15; i >= 6; --i) {
        bytes[i] = char(uchar(random & 0xFF));
        random >>= 8;
    }
}

QString versionName(int version)
{
    static const std::array<const char16_t *, 9> names{u"unknown",           u"time-based",   u"DCE security",
                                                       u"name-based, MD5",  u"random",       u"name-based, SHA-1",
                                                       u"time-ordered (v1 layout)", u"time-ordered", u"custom"};
    return QString::fromUtf16(version >= 1 && version <= 8 ? names[size_t(version)] : names[0]);
}

QString variantText(uchar byte8)
{
    if (byte8 < 0x80)
        return QStringLiteral("NCS (reserved)");
    if (byte8 < 0xC0)
        return QStringLiteral("RFC 9562");
    if (byte8 < 0xE0)
        return QStringLiteral("Microsoft (reserved)");
    return QStringLiteral("Future (reserved)");
}

void addTimeRows(QList<QPair<QString, QString>> &rows, quint64 ms)
{
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(qint64(ms), QTimeZone::utc());
    rows.append({QStringLiteral("Time"), posixDateFormatter(timePattern).format(moment)});
    rows.append({QStringLiteral("Unix ms"), QString::number(ms)});
}

Inspection inspectULID(const QString &s, const QByteArray &bytes)
{
    Inspection result{s.toUpper(), QStringLiteral("ULID"), {}, QStringLiteral("Valid ULID"),
                      {QStringLiteral("48-bit time"), QStringLiteral("80-bit random")}};
    addTimeRows(result.rows, bigEndian(bytes, 0, 6));
    result.rows.append({QStringLiteral("Random"), hexString(QByteArrayView(bytes).sliced(6))});
    result.rows.append({QStringLiteral("As UUID"), uuidText(bytes)});
    return result;
}

Inspection inspectUUID(const QString &s, const QByteArray &bytes)
{
    const QString id = s.toLower();
    if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return b == 0; }))
        return {id, QStringLiteral("Nil UUID"), {{QStringLiteral("Version"), QStringLiteral("Nil (all zeros)")}},
                QStringLiteral("Valid UUID"), {QStringLiteral("Nil")}};
    if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) == 0xFF; }))
        return {id, QStringLiteral("Max UUID"), {{QStringLiteral("Version"), QStringLiteral("Max (all ones)")}},
                QStringLiteral("Valid UUID"), {QStringLiteral("Max")}};
    const int version = uchar(bytes[6]) >> 4;
    const QString variant = variantText(uchar(bytes[8]));
    Inspection result{id, QStringLiteral("UUID v") + QString::number(version), {}, QStringLiteral("Valid UUID"),
                      {QStringLiteral("v") + QString::number(version), variant}};
    result.rows.append({QStringLiteral("Version"), QString::number(version) + QStringLiteral(" \u00b7 ") + versionName(version)});
    result.rows.append({QStringLiteral("Variant"), variant});
    const quint64 b6 = uchar(bytes[6]) & 0x0F;
    const quint64 b7 = uchar(bytes[7]);
    if (version == 7) {
        addTimeRows(result.rows, bigEndian(bytes, 0, 6));
        // The 74 random bits: rand_a's 12 after the version, rand_b's 62 after the variant.
        QByteArray randB = bytes.sliced(8);
        randB[0] = char(uchar(randB[0]) & 0x3F);
        result.rows.append({QStringLiteral("Random"), QStringLiteral("%1 \u00b7 %2")
                                                          .arg(QString::number((b6 << 8) | b7, 16).rightJustified(3, u'0'),
                                                               hexString(randB))});
    } else if (version == 1 || version == 6) {
        const quint64 ticks = version == 1
            ? (b6 << 56 | b7 << 48 | bigEndian(bytes, 4, 1) << 40 | bigEndian(bytes, 5, 1) << 32 | bigEndian(bytes, 0, 4))
            : (bigEndian(bytes, 0, 6) << 12 | b6 << 8 | b7);
        if (ticks >= gregorianOffsetTicks)
            addTimeRows(result.rows, ticks / 10'000 - gregorianOffsetMs);
    } else if (version == 4) {
        result.rows.append({QStringLiteral("Random"), QStringLiteral("122 bits")});
    }
    // A ULID holds Unix milliseconds and randomness: the same bits read as one only for a
    // random UUID or one that starts with Unix milliseconds; another's would show a false time.
    if (version == 4 || version == 7)
        result.rows.append({QStringLiteral("As ULID"), ulidText(bytes)});
    return result;
}

// The text with every "urn:uuid:" taken out, leftmost first as a search and removal would take
// them, or none once more is left than the 36 characters of the longest form: pasted pages of
// text are turned down at their first lines, without copying or searching the rest.
std::optional<QString> withoutURNPrefixes(QStringView text)
{
    constexpr QStringView prefix = u"urn:uuid:";
    constexpr qsizetype longestForm = 36;
    QString kept;
    for (qsizetype i = 0; i < text.size();) {
        if (text.sliced(i).startsWith(prefix, Qt::CaseInsensitive)) {
            i += prefix.size();
            continue;
        }
        if (kept.size() == longestForm)
            return std::nullopt;
        kept += text[i++];
    }
    return kept;
}

} // namespace

QString label(Kind kind)
{
    switch (kind) {
    case Kind::v4:
        return QStringLiteral("UUID v4");
    case Kind::v7:
        return QStringLiteral("UUID v7");
    case Kind::ulid:
        return QStringLiteral("ULID");
    }
    return {};
}

std::optional<QStringList> generate(Kind kind, qsizetype count, bool uppercase, const QDateTime &now,
                                    const QelRandomSource &source)
{
    // A clock before 1970 (or an unreadable one) counts as 1970.
    const qint64 clock = now.isValid() ? now.toMSecsSinceEpoch() : 0;
    quint64 ms = std::min(quint64(std::max<qint64>(clock, 0)), maxTime);
    QStringList ids;
    ids.reserve(count);
    // The batch shares one millisecond, so its order comes from a counter rather than from
    // the clock: a v7 UUID's 42-bit counter (rand_a and the top of rand_b), seeded at random
    // with its top bit clear so that a batch never runs it over; a ULID's whole 80-bit random
    // part, raised by one. Should either run over all the same, the batch moves on to the next
    // millisecond with a fresh seed, which keeps it in order.
    quint64 counter = 0;
    UInt128 random = 0;
    bool seeded = false;
    for (qsizetype i = 0; i < count; ++i) {
        std::optional<QByteArray> bytes = randomBytes(16, source);
        if (!bytes)
            return std::nullopt;
        QByteArray &b = *bytes;
        switch (kind) {
        case Kind::v4:
            b[6] = char((uchar(b[6]) & 0x0F) | 0x40);
            b[8] = char((uchar(b[8]) & 0x3F) | 0x80);
            ids << uuidText(b);
            continue;
        case Kind::v7:
            if (seeded && ++counter >> v7CounterBits == 0) {
                putV7Counter(b, counter);
            } else {
                if (seeded)
                    ms = std::min(ms + 1, maxTime);
                counter = v7Counter(b) & (v7CounterTop - 1);
                putV7Counter(b, counter);
                seeded = true;
            }
            putTime(b, ms);
            ids << uuidText(b);
            continue;
        case Kind::ulid:
            if (seeded && ++random >> 80 == 0) {
                putULIDRandom(b, random);
            } else {
                if (seeded)
                    ms = std::min(ms + 1, maxTime);
                random = UInt128(bigEndian(b, 6, 2)) << 64 | bigEndian(b, 8, 8);
                seeded = true;
            }
            putTime(b, ms);
            ids << ulidText(b);
            continue;
        }
    }
    if (uppercase) {
        for (QString &id : ids)
            id = id.toUpper();
    }
    return ids;
}

QString uuidText(QByteArrayView bytes)
{
    const QString hex = hexString(bytes);
    return hex.mid(0, 8) + u'-' + hex.mid(8, 4) + u'-' + hex.mid(12, 4) + u'-' + hex.mid(16, 4) + u'-' + hex.mid(20, 12);
}

std::optional<QByteArray> uuidBytes(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(16);
    int high = -1;
    for (qsizetype i = 0; i < 36; ++i) {
        const char16_t u = text[i].unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (u != u'-')
                return std::nullopt;
            continue;
        }
        const int digit = hexDigitValue(u);
        if (digit < 0)
            return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            bytes.append(char(high << 4 | digit));
            high = -1;
        }
    }
    return bytes;
}

QString ulidText(QByteArrayView bytes)
{
    UInt128 value = 0;
    for (char b : bytes)
        value = value << 8 | uchar(b);
    QString text(26, u'0');
    for (int i = 25; i >= 0; --i) {
        text[i] = crockfordAlphabet[qsizetype(value & 31)];
        value >>= 5;
    }
    return text;
}

std::optional<QByteArray> ulidBytes(QStringView text)
{
    const QString upper = text.toString().toUpper();
    if (upper.size() != 26 || upper.at(0) > u'7')
        return std::nullopt;
    UInt128 value = 0;
    for (QChar c : upper) {
        const qsizetype digit = crockfordAlphabet.indexOf(c);
        if (digit < 0)
            return std::nullopt;
        value = value << 5 | UInt128(digit);
    }
    QByteArray bytes(16, Qt::Uninitialized);
    for (int i = 15; i >= 0; --i) {
        bytes[i] = char(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}

std::optional<Inspection> inspect(QStringView text)
{
    QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    while (!trimmed.isEmpty() && (trimmed.front() == u'{' || trimmed.front() == u'}'))
        trimmed = trimmed.sliced(1);
    while (!trimmed.isEmpty() && (trimmed.back() == u'{' || trimmed.back() == u'}'))
        trimmed.chop(1);
    const std::optional<QString> s = withoutURNPrefixes(trimmed);
    if (!s)
        return std::nullopt;
    if (const auto bytes = uuidBytes(*s))
        return inspectUUID(*s, *bytes);
    if (const auto bytes = ulidBytes(*s))
        return inspectULID(*s, *bytes);
    return std::nullopt;
}

} // namespace DesktopWorkspace::QelIdentifiers
