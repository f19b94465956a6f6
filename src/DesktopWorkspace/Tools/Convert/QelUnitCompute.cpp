/*
 * Turns the text and choices in the utility model into a Result: rows to show and copy, a status
 * line and facts, or an error. compute() sends number base to numberBaseResult(); the other
 * categories parse their text with parseNumber() and convert through a base unit, temperatures
 * through Celsius. Each row carries a short text from formatNumber() and a fuller one from
 * formatConvertedNumber(). The one thing kept between calls is the constant category table, whose
 * order gives the model's stored indexes their meaning.
 */
#include "DesktopWorkspace/Tools/Convert/QelUnitCompute.h"

#include "DesignSystem/CraftelColor.h"
#include "DesktopWorkspace/Tools/Utility/QelNumberBase.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityModel.h"
#include "HostPlatform/NumberFormatter.h"
#include "HostPlatform/Text.h"

#include <QtNumeric>

#include <cmath>

namespace DesktopWorkspace::QelUnitCompute {

namespace {

// Bit widths by the model's width index. The converter view titles its menu from a table of its
// own, so both must keep the same order.
constexpr int kWidths[4] = {8, 16, 32, 64};

bool isDigit(QChar c)
{
    return c.category() == QChar::Number_DecimalDigit;
}

// ^[+-]?(\d{1,3}(,\d{3})+|\d+)?(\.\d+)?([eE][+-]?\d+)?$
bool matchesNumberPattern(QStringView t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    // Counts the digits from a position without moving i, so the caller can judge the run before
    // stepping over it.
    auto digitsFrom = [&](qsizetype at) {
        qsizetype end = at;
        while (end < n && isDigit(t[end]))
            ++end;
        return end - at;
    };
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    // Zero leading digits are allowed, for ".5". As every part is optional, an empty text or a
    // lone sign matches too, and parseNumber() has to turn those away.
    const qsizetype lead = digitsFrom(i);
    if (lead > 0) {
        // Grouped in threes when a comma follows up to three digits; plain digits otherwise.
        if (lead <= 3 && i + lead < n && t[i + lead] == u',') {
            i += lead;
            while (i < n && t[i] == u',') {
                // After each comma exactly three digits must follow: "12,34" fails here with two,
                // and "1,2345" fails at the next check, which finds a fourth digit. "1,234,567"
                // passes in two rounds of four characters.
                if (digitsFrom(i + 1) < 3)
                    return false;
                if (i + 4 < n && isDigit(t[i + 4]))
                    return false;
                i += 4;
            }
        } else {
            i += lead;
        }
    }
    if (i < n && t[i] == u'.') {
        // A point needs a digit after it, so "5." is refused while ".5" is accepted.
        const qsizetype fraction = digitsFrom(i + 1);
        if (fraction == 0)
            return false;
        i += 1 + fraction;
    }
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        const qsizetype exponent = digitsFrom(i);
        if (exponent == 0)
            return false;
        i += exponent;
    }
    // Anything left over refuses the text, such as the comma in "1234,567", where four leading
    // digits were taken as a plain number.
    return i == n;
}

// Words are lowered for the status line, "Meters" to "meters"; names of up to three characters,
// such as "KiB", and names all in capitals keep their case.
QString sourceUnitText(const QString &name)
{
    return name.size() > 3 && name != name.toUpper() ? name.toLower() : name;
}

Result numberBaseResult(const QelUtilityModel &utility)
{
    const int width = kWidths[qBound(0, utility.baseWidth(), 3)];
    const QelNumberBaseResult converted = convertNumberBase(utility.baseValue(), width);
    Result result;
    for (const QelOutputRow &row : converted.rows) {
        // A row without a raw text copies what it shows.
        result.rows.append(Row{row.id, row.label, row.value, row.raw.value_or(row.value), row.raw.value_or(row.value)});
        if (row.tag && result.from == 0 && !result.rows.isEmpty())
            result.from = int(result.rows.size() - 1);
    }
    // Failure is recognised by the danger colour of the conversion's message, so that colour is
    // part of the contract with convertNumberBase().
    if (converted.color == DesignSystem::CraftelDynamicColor(DesignSystem::CraftelColor::danger)) {
        result.error = Error{QStringLiteral("Not an integer"),
                             converted.message == u"Not an integer"
                                 ? QStringLiteral("Use decimal, 0x hex, 0b binary or 0o octal digits.")
                                 : converted.message};
        result.status = converted.message;
        return result;
    }
    result.status = QString::number(width) + QStringLiteral("-bit integer");
    result.facts = {converted.message};
    return result;
}

} // namespace

const QList<Category> &categories()
{
    // The position of a category or unit is what the model stores, so reordering changes what a
    // stored choice means, and numberBase must stay equal to the number of categories. A factor is
    // the size of one unit in the unit with factor 1: a point is 1/72 inch, hence 0.0254 / 72
    // meters. The zeros of the temperatures are never divided by, because compute() picks that
    // category out by name; "Data" is matched by name as well.
    static const QList<Category> table{
        {QStringLiteral("Data"),
         {{QStringLiteral("Bytes"), 1},
          {QStringLiteral("KB"), 1000},
          {QStringLiteral("MB"), 1000000},
          {QStringLiteral("GB"), 1000000000},
          {QStringLiteral("TB"), 1000000000000},
          {QStringLiteral("KiB"), 1024},
          {QStringLiteral("MiB"), 1048576},
          {QStringLiteral("GiB"), 1073741824},
          {QStringLiteral("TiB"), 1099511627776}}},
        {QStringLiteral("Length"),
         {{QStringLiteral("Millimeters"), 0.001},
          {QStringLiteral("Centimeters"), 0.01},
          {QStringLiteral("Meters"), 1},
          {QStringLiteral("Inches"), 0.0254},
          {QStringLiteral("Feet"), 0.3048},
          {QStringLiteral("Points"), 0.0254 / 72},
          {QStringLiteral("Pixels @2x"), 0.0254 / 192}}},
        {QStringLiteral("Time"),
         {{QStringLiteral("Milliseconds"), 0.001},
          {QStringLiteral("Seconds"), 1},
          {QStringLiteral("Minutes"), 60},
          {QStringLiteral("Hours"), 3600},
          {QStringLiteral("Days"), 86400},
          {QStringLiteral("Weeks"), 604800}}},
        {QStringLiteral("Speed"),
         {{QStringLiteral("Meters / second"), 1},
          {QStringLiteral("Kilometers / hour"), 1 / 3.6},
          {QStringLiteral("Miles / hour"), 0.44704},
          {QStringLiteral("Knots"), 1852.0 / 3600},
          {QStringLiteral("Feet / second"), 0.3048}}},
        {QStringLiteral("Temperature"),
         {{QStringLiteral("Celsius"), 0}, {QStringLiteral("Fahrenheit"), 0}, {QStringLiteral("Kelvin"), 0}}},
    };
    return table;
}

std::optional<double> parseNumber(QStringView text)
{
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    // The search for a number character refuses what the pattern lets through without digits, such
    // as "" or "-".
    if (!matchesNumberPattern(trimmed) || !std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isNumber(); }))
        return std::nullopt;
    // Commas can simply go, as the pattern has checked their places. A bare leading point then
    // gets its zero: "-.5" becomes "-0.5".
    QString plain = trimmed.toString();
    plain.remove(u',');
    if (plain.startsWith(u'.') || plain.startsWith(u"-.") || plain.startsWith(u"+."))
        plain.replace(plain.indexOf(u'.'), 1, QStringLiteral("0."));
    bool ok = false;
    // The C locale reads "." as the decimal point whatever the user's language. A value too large
    // for a double, like "1e999", clears ok and counts as no number.
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString numberHint(QStringView text)
{
    const QStringView trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(text);
    if (trimmed.isEmpty())
        return QStringLiteral("Type a value, like 1.5");
    if (trimmed.count(u'.') >= 2)
        return QStringLiteral("Use one decimal point, like 1.5");
    return QStringLiteral("Use digits with one decimal point, like 1.5 or 2e6");
}

QString formatNumber(double value)
{
    // A valid input can still overflow on conversion: 1e300 TB is beyond a double in bytes, and
    // its rows show a dash.
    if (!qIsFinite(value))
        return QStringLiteral("\u2014");
    // Zero has to leave before the logarithm below, which has no finite value for it.
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e15 || magnitude < 1e-6)
        return formatConvertedNumber(value);
    // Small values keep four significant digits: for 0.00123456 the logarithm floors to -3, giving
    // 6 decimals and "0.001235". From 0.01 up three decimals are used, from 10 up two.
    const int digits = magnitude >= 10 ? 2 : magnitude >= 0.01 ? 3 : 3 - int(std::floor(std::log10(magnitude)));
    // "," groups and "." separates, as en_US writes them; ICU's POSIX locale has no grouping.
    const QString text = HostPlatform::NumberFormatter::groupedDecimal(value, digits, u"en_US");
    return text.isEmpty() ? QString::number(value, 'g', 17) : text;
}

Result compute(const QelUtilityModel &utility)
{
    const QelTextConvertState &state = *utility.textConvert();
    // Every index outside the table goes to number base, which keeps the lookup below in range.
    if (state.unitCategory() >= numberBase || state.unitCategory() < 0)
        return numberBaseResult(utility);
    const Category &category = categories()[state.unitCategory()];
    const int count = int(category.units.size());
    Result result;
    // A category with no stored unit starts at its first, and a stored index out of range is
    // clamped.
    result.from = qBound(0, state.unitFrom().value(state.unitCategory(), 0), count - 1);
    const std::optional<double> value = parseNumber(utility.unitValue());
    if (!value) {
        result.error = Error{QStringLiteral("Not a number"), numberHint(utility.unitValue())};
        result.status = QStringLiteral("Invalid number");
        return result;
    }
    QList<double> values;
    if (category.name == u"Temperature") {
        // The indexes 0, 1 and 2 follow the table's Celsius, Fahrenheit, Kelvin. 212 °F gives (212
        // - 32) * 5 / 9 = 100, and so the rows 100, 212 and 373.15. The small tolerance below
        // keeps rounding in this step from refusing absolute zero itself.
        const double celsius = result.from == 0 ? *value : result.from == 1 ? (*value - 32) * 5 / 9 : *value - 273.15;
        // Nothing is colder than absolute zero: a lower value would give negative kelvins.
        if (celsius < -273.15 - 1e-9) {
            result.error = Error{QStringLiteral("Below absolute zero"),
                                 QStringLiteral("Temperatures start at \u2212273.15 \u00B0C, \u2212459.67 \u00B0F or 0 K.")};
            result.status = QStringLiteral("Invalid temperature");
            return result;
        }
        values = {celsius, celsius * 9 / 5 + 32, celsius + 273.15};
    } else {
        // Into the base unit, then out to each unit: 1.5 KiB is 1536 bytes, which gives 1.536 KB.
        const double base = category.units[result.from].factor * *value;
        for (const Unit &unit : category.units)
            values.append(base / unit.factor);
    }
    for (int i = 0; i < count; ++i) {
        // Both copy texts lose their commas, but only this one starts from the unrounded form; the
        // other repeats the shown digits.
        QString full = formatConvertedNumber(values[i]);
        full.remove(u',');
        const QString shown = formatNumber(values[i]);
        result.rows.append(Row{i, category.units[i].name, shown, full, QString(shown).remove(u',')});
    }
    result.status = formatNumber(*value) + u' ' + sourceUnitText(category.units[result.from].name);
    if (category.name == u"Data")
        result.facts = {QStringLiteral("Decimal and binary units")};
    return result;
}

QString outputText(const Result &result)
{
    // A result without rows gives an empty string.
    QStringList lines;
    for (const Row &row : result.rows)
        lines.append(row.unit + QStringLiteral(": ") + row.copied);
    return lines.join(u'\n');
}

} // namespace DesktopWorkspace::QelUnitCompute
