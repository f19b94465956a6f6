/*
 * Turns a time difference and a zone identifier into display text by handing both to ICU with the
 * default ICU locale. The functions share no state, and an ICU failure in the phrase gives an
 * empty string.
 */
#include "HostPlatform/LocaleTimeTexts.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace HostPlatform::LocaleTimeTexts {

namespace {

QString fromUnicode(const icu::UnicodeString &text)
{
    // Both string types hold UTF-16, so the units are copied without conversion.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

QString relativePhrase(const QDateTime &date, const QDateTime &reference)
{
    const double seconds = double(reference.msecsTo(date)) / 1000;
    struct Step
    {
        double length;
        UDateRelativeUnit unit;
    };
    // Largest first, since the loop stops at the first unit that fits. A year is 365 days and a
    // month a twelfth of that: 45 days is 3888000 s, and 3888000 / 2628000 truncates to 1 month.
    static constexpr Step steps[] = {
        {31536000, UDAT_RELATIVE_YEARS}, {2628000, UDAT_RELATIVE_MONTHS}, {604800, UDAT_RELATIVE_WEEKS},
        {86400, UDAT_RELATIVE_DAYS},     {3600, UDAT_RELATIVE_HOURS},     {60, UDAT_RELATIVE_MINUTES},
    };
    double amount = std::trunc(std::abs(seconds));
    UDateRelativeUnit unit = UDAT_RELATIVE_SECONDS;
    for (const Step &step : steps) {
        if (std::abs(seconds) >= step.length) {
            amount = std::trunc(std::abs(seconds) / step.length);
            unit = step.unit;
            break;
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(icu::Locale::getDefault(), status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString text;
    // The amount is never negative; the direction carries the sign, and a zero difference counts
    // as future.
    formatter.format(amount, seconds < 0 ? UDAT_DIRECTION_LAST : UDAT_DIRECTION_NEXT, unit, text, status);
    return U_FAILURE(status) ? QString() : fromUnicode(text);
}

QString shortGenericZoneName(QStringView zoneId)
{
    const icu::UnicodeString id(reinterpret_cast<const UChar *>(zoneId.utf16()), int32_t(zoneId.size()));
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    // ICU answers an unrecognised identifier with its unknown zone, not with null.
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return {};
    icu::UnicodeString name;
    zone->getDisplayName(false, icu::TimeZone::SHORT_GENERIC, icu::Locale::getDefault(), name);
    return fromUnicode(name);
}

} // namespace HostPlatform::LocaleTimeTexts
