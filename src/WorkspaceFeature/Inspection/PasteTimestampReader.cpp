#include "WorkspaceFeature/Inspection/PasteTimestampReader.h"

#include "WorkspaceFeature/Inspection/PasteFormat.h"

#include <QTimeZone>

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature {

qint64 daysFromCivil(qint64 year, qint64 month, qint64 day)
{
    const qint64 y = month <= 2 ? year - 1 : year;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yoe = y - era * 400;
    const qint64 doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

namespace PasteAnalyzer {

QDateTime dateFromEpochSeconds(double seconds)
{
    // Pinned just outside the years 1 to 9999, so far-off moments still read as such.
    constexpr double lowest = -62135596800.0 - 86400.0;
    constexpr double highest = 253402300799.0 + 86400.0;
    const double clamped = std::isfinite(seconds) ? std::clamp(seconds, lowest, highest) : highest;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(clamped * 1000.0 + 1e-6)), Qt::UTC);
}

std::optional<double> decimalNumber(QStringView text)
{
    const QByteArray latin = text.toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    if (end == latin.constData())
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Callers pass digits and a point only, so this is a magnitude too large:
        // infinity, as strtod reads it.
        return latin.startsWith('-') ? -HUGE_VAL : HUGE_VAL;
    }
    if (error != std::errc())
        return std::nullopt;
    return value;
}

PasteTimestampFormatters timestampFormatters()
{
    PasteTimestampFormatters formatters;
    formatters.iso.push_back(PasteDateFormatter(u"yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX", u"GMT", u"en_US_POSIX"));
    formatters.iso.push_back(PasteDateFormatter(u"yyyy-MM-dd'T'HH:mm:ssXXXXX", u"GMT", u"en_US_POSIX"));
    formatters.iso.push_back(PasteDateFormatter(u"yyyy-MM-dd", u"GMT", u"en_US_POSIX"));
    formatters.pattern.push_back(PasteDateFormatter(u"yyyy-MM-dd'T'HH:mm:ss", u"", u"en_US_POSIX"));
    formatters.pattern.push_back(PasteDateFormatter(u"yyyy-MM-dd'T'HH:mm", u"", u"en_US_POSIX"));
    formatters.pattern.push_back(PasteDateFormatter(u"yyyy-MM-dd'T'HH:mm:ss.SSS", u"", u"en_US_POSIX"));
    return formatters;
}

std::optional<QDateTime> readTimestamp(QStringView text, const PasteTimestampFormatters &formatters)
{
    if (auto date = readISOTimestamp(text))
        return date;
    QString replaced = text.toString();
    replaced.replace(u' ', u'T');
    for (const PasteDateFormatter &formatter : formatters.iso)
        if (auto date = formatter.parse(replaced))
            return date;
    for (const PasteDateFormatter &formatter : formatters.pattern)
        if (auto date = formatter.parse(replaced))
            return date;
    return std::nullopt;
}

std::optional<int> readDigits(int count, qsizetype &position, const QByteArray &bytes)
{
    if (bytes.size() - position < count)
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = bytes.at(position + i);
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    position += count;
    return value;
}

std::optional<QDateTime> readISOTimestamp(QStringView text)
{
    // The shortest form is a date; a text far longer than any timestamp is not copied.
    if (text.size() < 10 || text.size() > 4096)
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    qsizetype at = 0;
    auto expect = [&](char c) {
        if (at >= bytes.size() || bytes.at(at) != c)
            return false;
        ++at;
        return true;
    };
    const auto year = readDigits(4, at, bytes);
    if (!year || !expect('-'))
        return std::nullopt;
    const auto month = readDigits(2, at, bytes);
    if (!month || !expect('-'))
        return std::nullopt;
    const auto day = readDigits(2, at, bytes);
    if (!day || *month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    const qint64 days = daysFromCivil(*year, *month, *day);
    if (at == bytes.size())
        return QDateTime::fromSecsSinceEpoch(days * 86400, Qt::UTC);

    if (bytes.at(at) != 'T' && bytes.at(at) != ' ')
        return std::nullopt;
    ++at;
    const auto hour = readDigits(2, at, bytes);
    if (!hour || !expect(':'))
        return std::nullopt;
    const auto minute = readDigits(2, at, bytes);
    if (!minute || *hour >= 24 || *minute >= 60)
        return std::nullopt;
    qint64 wholeSeconds = 0;
    double fraction = 0;
    if (at < bytes.size() && bytes.at(at) == ':') {
        ++at;
        const auto seconds = readDigits(2, at, bytes);
        if (!seconds || *seconds > 60)
            return std::nullopt;
        wholeSeconds = *seconds;
        if (at < bytes.size() && (bytes.at(at) == '.' || bytes.at(at) == ',')) {
            ++at;
            double scale = 0.1;
            const qsizetype first = at;
            while (at < bytes.size() && bytes.at(at) >= '0' && bytes.at(at) <= '9') {
                fraction += (bytes.at(at) - '0') * scale;
                scale /= 10;
                ++at;
            }
            if (at == first)
                return std::nullopt;
        }
    }
    const qint64 localWhole = days * 86400 + qint64(*hour) * 3600 + qint64(*minute) * 60 + wholeSeconds;
    auto make = [&](qint64 offsetSeconds) {
        const qint64 whole = localWhole - offsetSeconds;
        return QDateTime::fromMSecsSinceEpoch(whole * 1000 + qint64(std::floor(fraction * 1000 + 1e-6)), Qt::UTC);
    };
    if (at == bytes.size()) {
        const QDateTime instant = QDateTime::fromSecsSinceEpoch(localWhole, Qt::UTC);
        return make(QTimeZone::systemTimeZone().offsetFromUtc(instant));
    }
    const char zone = bytes.at(at++);
    if (zone == 'Z') {
        if (at != bytes.size())
            return std::nullopt;
        return make(0);
    }
    if (zone != '+' && zone != '-')
        return std::nullopt;
    const auto offsetHours = readDigits(2, at, bytes);
    if (!offsetHours)
        return std::nullopt;
    if (at < bytes.size() && bytes.at(at) == ':')
        ++at;
    const auto offsetMinutes = readDigits(2, at, bytes);
    if (!offsetMinutes || at != bytes.size() || *offsetHours >= 24 || *offsetMinutes >= 60)
        return std::nullopt;
    const qint64 offset = qint64(*offsetHours) * 3600 + qint64(*offsetMinutes) * 60;
    return make(zone == '+' ? offset : -offset);
}

std::optional<QDateTime> readEpochTimestamp(QStringView text)
{
    static const QString pattern = uR"(^\d{10}(\.\d+)?$|^\d{13}$)"_s;
    const auto expression = PasteFormat::regex(pattern, false);
    if (!expression || !expression->matchesWhole(text))
        return std::nullopt;
    const auto number = decimalNumber(text);
    if (!number)
        return std::nullopt;
    const bool milliseconds = text.size() == 13 && !text.contains(u'.');
    return dateFromEpochSeconds(milliseconds ? *number / 1000.0 : *number);
}

} // namespace PasteAnalyzer

} // namespace WorkspaceFeature
