#include "WorkspaceFeature/Inspection/PasteDateFormatter.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>

namespace WorkspaceFeature {

namespace {

icu::UnicodeString toICU(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

QString fromICU(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The current zone as Qt sees it, so ICU and Qt agree within one process.
icu::TimeZone *createZone(QStringView identifier)
{
    if (identifier.isEmpty())
        return icu::TimeZone::createTimeZone(toICU(QString::fromUtf8(QTimeZone::systemTimeZoneId())));
    return icu::TimeZone::createTimeZone(toICU(identifier));
}

icu::Locale userLocale()
{
    return icu::Locale(QLocale().name().toUtf8().constData());
}

UDate toUDate(const QDateTime &date)
{
    return UDate(date.toMSecsSinceEpoch());
}

} // namespace

struct PasteDateFormatter::Private
{
    std::unique_ptr<icu::SimpleDateFormat> format;
};

PasteDateFormatter::PasteDateFormatter(QStringView pattern, QStringView timeZone, QStringView locale)
    : d(std::make_unique<Private>())
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.toString().toUtf8().constData());
    d->format = std::make_unique<icu::SimpleDateFormat>(toICU(pattern), icuLocale, status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        d->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"''"), icuLocale, status);
    }
    d->format->adoptTimeZone(createZone(timeZone));
    d->format->setLenient(false);
}

PasteDateFormatter::~PasteDateFormatter() = default;
PasteDateFormatter::PasteDateFormatter(PasteDateFormatter &&) noexcept = default;
PasteDateFormatter &PasteDateFormatter::operator=(PasteDateFormatter &&) noexcept = default;

QString PasteDateFormatter::format(const QDateTime &date) const
{
    icu::UnicodeString text;
    d->format->format(toUDate(date), text);
    return fromICU(text);
}

std::optional<QDateTime> PasteDateFormatter::parse(QStringView text) const
{
    const icu::UnicodeString source = toICU(text);
    icu::ParsePosition position(0);
    const UDate date = d->format->parse(source, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length() || !std::isfinite(date))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(date)), Qt::UTC);
}

QString PasteDateFormatter::abbreviatedDateTime(const QDateTime &date)
{
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kMedium, userLocale()));
    if (!format)
        return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
    format->adoptTimeZone(createZone({}));
    icu::UnicodeString text;
    format->format(toUDate(date), text);
    return fromICU(text);
}

QString PasteDateFormatter::iso8601(const QDateTime &date)
{
    return date.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'");
}

QString PasteDateFormatter::shortWeekdaySymbol(int weekday)
{
    const int day = ((weekday % 7) + 7) % 7;
    return QLocale().dayName(day == 0 ? 7 : day, QLocale::ShortFormat);
}

QString PasteDateFormatter::shortMonthSymbol(int month)
{
    return QLocale().monthName(((month % 12) + 12) % 12 + 1, QLocale::ShortFormat);
}

} // namespace WorkspaceFeature
