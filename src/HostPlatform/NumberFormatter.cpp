/*
 * Formats numbers through ICU's C interface. Each call opens its own formatter for the given
 * locale, sets what it needs and passes a formatting lambda to written(), which owns the buffer
 * handling. No formatter is kept between calls, and a failure at any checked step ends in an empty
 * string.
 */
#include "HostPlatform/NumberFormatter.h"

#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <memory>

namespace HostPlatform::NumberFormatter {

namespace {

struct Closer
{
    void operator()(UNumberFormat *format) const { unum_close(format); }
};
using Format = std::unique_ptr<UNumberFormat, Closer>;

Format open(UNumberFormatStyle style, QStringView locale)
{
    UErrorCode status = U_ZERO_ERROR;
    Format format(unum_open(style, nullptr, 0, locale.toLatin1().constData(), nullptr, &status));
    if (U_FAILURE(status))
        return nullptr;
    return format;
}

// Runs the ICU call on a 64-unit buffer and repeats it only if the result doesn't fit. The
// callable must therefore give the same output when called twice.
template<typename Write>
QString written(Write write)
{
    QString text(64, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = write(reinterpret_cast<UChar *>(text.data()), int32_t(text.size()), &status);
    // On overflow ICU still returns the full length, so a result of 80 units resizes the buffer to
    // 80. The status must be reset, since ICU functions do nothing when handed a failed one.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        text.resize(length);
        status = U_ZERO_ERROR;
        length = write(reinterpret_cast<UChar *>(text.data()), int32_t(text.size()), &status);
    }
    // An exactly filled buffer has no room for a terminator; ICU reports that as a warning, which
    // is not a failure, and the length is explicit anyway.
    if (U_FAILURE(status))
        return {};
    text.truncate(length);
    return text;
}

} // namespace

QString groupedInteger(qint64 value, QStringView locale)
{
    const Format format = open(UNUM_DECIMAL, locale);
    if (!format)
        return {};
    return written([&](UChar *out, int32_t capacity, UErrorCode *status) {
        return unum_formatInt64(format.get(), value, out, capacity, nullptr, status);
    });
}

QString decimal(double value, QStringView locale, int maximumFractionDigits)
{
    const Format format = open(UNUM_DECIMAL, locale);
    if (!format)
        return {};
    unum_setAttribute(format.get(), UNUM_GROUPING_USED, 1);
    // This is only an upper limit: with 2 digits, 0.125 becomes "0.12" in en_US and 3 becomes "3".
    unum_setAttribute(format.get(), UNUM_MAX_FRACTION_DIGITS, maximumFractionDigits);
    return written([&](UChar *out, int32_t capacity, UErrorCode *status) {
        return unum_formatDouble(format.get(), value, out, capacity, nullptr, status);
    });
}

QString currency(double amount, QStringView currencyCode, QStringView locale)
{
    const Format format = open(UNUM_CURRENCY, locale);
    if (!format || currencyCode.size() != 3)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // Lower-case codes are accepted: "usd" is passed on as "USD".
    const QString code = currencyCode.toString().toUpper();
    unum_setTextAttribute(format.get(), UNUM_CURRENCY_CODE, reinterpret_cast<const UChar *>(code.utf16()),
                          int32_t(code.size()), &status);
    if (U_FAILURE(status))
        return {};
    return written([&](UChar *out, int32_t capacity, UErrorCode *s) {
        return unum_formatDouble(format.get(), amount, out, capacity, nullptr, s);
    });
}

} // namespace HostPlatform::NumberFormatter
