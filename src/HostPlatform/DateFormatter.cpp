/*
 * Formats and reads dates through ICU, converting text and moments between Qt's types and ICU's. A
 * DateFormatter owns one pattern formatter, set up in its constructor and then used by the other
 * methods. The static functions bypass it and share localeDateTime, which keeps ready-made
 * formatters per thread. Moments cross over as milliseconds since the epoch.
 */
#include "HostPlatform/DateFormatter.h"

#include <QLocale>
#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>

namespace HostPlatform {

namespace {

icu::UnicodeString toICU(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

QString fromICU(const icu::UnicodeString &text)
{
    // The length is passed along because ICU's buffer need not end in a null character.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The caller takes ownership of the returned zone; both uses in the constructor's path hand it to
// adoptTimeZone.
icu::TimeZone *createZone(QStringView identifier)
{
    if (identifier.isEmpty())
        return icu::TimeZone::createTimeZone(toICU(QString::fromUtf8(QTimeZone::systemTimeZoneId())));
    return icu::TimeZone::createTimeZone(toICU(identifier));
}

// The range both QDateTime and ICU dates can hold, in milliseconds.
constexpr double maxMilliseconds = 8.64e16;

} // namespace

struct DateFormatter::Private
{
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter(QStringView pattern, QStringView timeZone, QStringView locale)
    : d(std::make_unique<Private>())
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.toString().toUtf8().constData());
    d->format = std::make_unique<icu::SimpleDateFormat>(toICU(pattern), icuLocale, status);
    if (U_FAILURE(status)) {
        // ICU calls return at once when handed a failing status, so it must be cleared before the
        // second attempt.
        status = U_ZERO_ERROR;
        d->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"''"), icuLocale, status);
    }
    d->format->adoptTimeZone(createZone(timeZone));
    // Strict fields make a date such as 30 February fail instead of rolling over into March.
    d->format->setLenient(false);
}

// The destructor and moves are defined here, where Private is complete, as unique_ptr needs the
// full type to delete it.
DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter &&) noexcept = default;
DateFormatter &DateFormatter::operator=(DateFormatter &&) noexcept = default;

void DateFormatter::setPattern(QStringView pattern)
{
    d->format->applyPattern(toICU(pattern));
}

void DateFormatter::setAmPmSymbols(QStringView am, QStringView pm)
{
    // ICU hands out its symbols as read-only, so a copy is changed and set back.
    icu::DateFormatSymbols symbols(*d->format->getDateFormatSymbols());
    const icu::UnicodeString amPm[] = {toICU(am), toICU(pm)};
    symbols.setAmPmStrings(amPm, 2);
    d->format->setDateFormatSymbols(symbols);
}

QString DateFormatter::format(const QDateTime &date) const
{
    icu::UnicodeString text;
    d->format->format(UDate(date.toMSecsSinceEpoch()), text);
    return fromICU(text);
}

std::optional<QDateTime> DateFormatter::parse(QStringView text) const
{
    const icu::UnicodeString source = toICU(text);
    icu::ParsePosition position(0);
    const UDate date = d->format->parse(source, position);
    // ICU stops at the first character it cannot use without calling that an error. With
    // "yyyy-MM-dd", the text "2024-05-01x" ends at index 10 of 11 and is refused here. The range
    // check comes before the cast to qint64, which could not hold every double.
    if (source.isEmpty() || position.getErrorIndex() >= 0 || position.getIndex() != source.length()
        || !std::isfinite(date) || std::abs(date) > maxMilliseconds)
        return std::nullopt;
    // Rounding down keeps moments before 1970 in order too: -0.5 becomes -1, not 0.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(date)), Qt::UTC);
}

namespace {

// The values index the cache in localeDateTime, so a new style needs a larger array there.
enum class LocaleStyle { medium, full, mediumDateShortTime };

// The date and time in the user's locale and zone, both in one style.
QString localeDateTime(const QDateTime &date, LocaleStyle style)
{
    // Building the locale's formatter costs far more than formatting with it, so each
    // thread keeps the last one per style for as long as the locale and the zone stay the same.
    struct Cached
    {
        QString locale;
        QByteArray zone;
        std::unique_ptr<icu::DateFormat> format;
    };
    // One set per thread means the formatters are used without a lock.
    thread_local Cached cached[3];
    Cached &entry = cached[int(style)];
    const QString localeName = QLocale().name();
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // Locale and zone are compared on every call, so a change of either rebuilds the entry at its
    // next use.
    if (!entry.format || entry.locale != localeName || entry.zone != zone) {
        const icu::Locale locale(localeName.toUtf8().constData());
        const auto dateStyle = style == LocaleStyle::full ? icu::DateFormat::kFull : icu::DateFormat::kMedium;
        // Only the mixed style gives the time a style of its own; the others reuse the date's.
        const auto timeStyle = style == LocaleStyle::mediumDateShortTime ? icu::DateFormat::kShort : dateStyle;
        entry.format.reset(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, locale));
        // The entry stays without a formatter here, so the next call tries again and this one
        // falls back to Qt's formatting.
        if (!entry.format)
            return QLocale().toString(date.toLocalTime(),
                                      style == LocaleStyle::full ? QLocale::LongFormat : QLocale::ShortFormat);
        // Uses the very identifier that is stored as the cache key, so the formatter and its key
        // cannot disagree.
        entry.format->adoptTimeZone(icu::TimeZone::createTimeZone(toICU(QString::fromUtf8(zone))));
        entry.locale = localeName;
        entry.zone = zone;
    }
    icu::UnicodeString text;
    entry.format->format(UDate(date.toMSecsSinceEpoch()), text);
    return fromICU(text);
}

} // namespace

QString DateFormatter::mediumDateTime(const QDateTime &date)
{
    return localeDateTime(date, LocaleStyle::medium);
}

QString DateFormatter::mediumDateShortTime(const QDateTime &date)
{
    return localeDateTime(date, LocaleStyle::mediumDateShortTime);
}

QString DateFormatter::fullDateTime(const QDateTime &date)
{
    return localeDateTime(date, LocaleStyle::full);
}

} // namespace HostPlatform
