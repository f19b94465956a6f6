// The units page: one number in every unit of its category, or, in the "Number base"
// category, one integer in four bases with its bytes.

#include "DesktopWorkspace/Tools/Utility/QelUtilityPages_p.h"
#include "HostPlatform/NumberFormatter.h"
#include "HostPlatform/Regex.h"
#include "HostPlatform/Text.h"

#include <bit>
#include <cmath>

namespace DesktopWorkspace {

namespace {

using Computed = QelUtilityModel::Computed;

// Black at 7% in the light appearance, white at 12% in the dark one.
constexpr auto selectionFill = DesignSystem::craftelOverlay(0.07f, 0.12f);

// The colours are read on each call, so a rebuilt page picks up the current ones.
QelOutputRow::Tag fromTag()
{
    const QelChromeColors chrome = QelChromeColors::current();
    return {QStringLiteral("from"), chrome.accent, chrome.accentTint};
}

// Ties a text field to a getter and setter of the model. The closures hold a QPointer, so a field
// that outlives the model reads an empty string and drops its edits instead of using a dangling
// pointer.
QelStringBinding weakBinding(QelUtilityModel &model, const QString &(QelUtilityModel::*get)() const,
                             void (QelUtilityModel::*set)(const QString &))
{
    QPointer<QelUtilityModel> weak(&model);
    return {[weak, get] { return weak ? (weak.data()->*get)() : QString(); },
            [weak, set](const QString &text) {
                if (weak)
                    (weak.data()->*set)(text);
            }};
}

} // namespace

// Each factor is the size of the unit in its category's base unit: bytes, seconds or CSS pixels.
// Order matters: units() tests the category indexes 0, 2 and 3, its temperature formulas rely on
// °C, °F, K, and the chosen source unit is kept as an index. Reordering or inserting entries means
// changing those places too.
const QList<QelUtilityModel::UnitCategory> &QelUtilityModel::unitTables()
{
    static const QList<UnitCategory> tables{
        {QStringLiteral("Data"),
         {{QStringLiteral("B"), 1},
          {QStringLiteral("KB"), 1000},
          {QStringLiteral("KiB"), 1024},
          {QStringLiteral("MB"), 1000000},
          {QStringLiteral("MiB"), 1048576},
          {QStringLiteral("GB"), 1000000000},
          {QStringLiteral("GiB"), 1073741824},
          {QStringLiteral("TB"), 1000000000000},
          {QStringLiteral("TiB"), 1099511627776}}},
        {QStringLiteral("Time"),
         {{QStringLiteral("ns"), 1e-9},
          {QStringLiteral("\u00B5s"), 1e-6},
          {QStringLiteral("ms"), 0.001},
          {QStringLiteral("s"), 1},
          {QStringLiteral("min"), 60},
          {QStringLiteral("h"), 3600},
          {QStringLiteral("d"), 86400},
          {QStringLiteral("wk"), 604800}}},
        {QStringLiteral("CSS length"),
         {{QStringLiteral("px"), 1},
          {QStringLiteral("rem"), 16},
          {QStringLiteral("pt"), 4.0 / 3},
          {QStringLiteral("pc"), 16},
          {QStringLiteral("mm"), 96 / 25.4},
          {QStringLiteral("cm"), 960 / 25.4},
          {QStringLiteral("in"), 96}}},
        // Temperatures convert by formula, not by factor.
        {QStringLiteral("Temperature"),
         {{QStringLiteral("\u00B0C"), 0}, {QStringLiteral("\u00B0F"), 0}, {QStringLiteral("K"), 0}}},
    };
    return tables;
}

// Reads the number at the start of the text and ignores what follows it, so "1,024 KB" gives 1024.
// Commas are dropped wherever they stand. Returns nullopt when no number comes first.
std::optional<double> parseUnitNumber(QStringView text)
{
    QString cleaned = text.toString();
    cleaned.remove(u',');
    const QString trimmed = HostPlatform::Text::trimmedWhitespaceAndNewlines(cleaned).toString();
    // Infinity is tested by prefix, and with this exact capitalisation, because the pattern below
    // accepts digits only.
    if (trimmed.startsWith(QStringLiteral("Infinity")) || trimmed.startsWith(QStringLiteral("+Infinity")))
        return std::numeric_limits<double>::infinity();
    if (trimmed.startsWith(QStringLiteral("-Infinity")))
        return -std::numeric_limits<double>::infinity();
    // Accepts "5.", ".5" and "1e3", but not a lone ".". The exponent is optional as a whole, so
    // "2e" still matches as "2".
    static const HostPlatform::Regex number(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?");
    const std::optional<HostPlatform::RegexMatch> match = number.firstMatch(trimmed);
    if (!match)
        return std::nullopt;
    return HostPlatform::Text::readCNumber(match->captured(trimmed), {.hexAllowed = false, .finiteOnly = false});
}

// Cuts the text into groups of n from the right, so only the leftmost group can be short. A sign
// would count as a digit ("-123" would become "-,123"), so callers add it afterwards. The check on
// n also keeps the loop finite: with 0, the end would never move.
QString groupDigits(const QString &text, int n, QStringView separator)
{
    if (text.isEmpty() || n <= 0)
        return text;
    QStringList chunks;
    qsizetype end = text.size();
    // For "1234567" and 3 the chunks are found as "567", "234", "1"; prepending restores their
    // order, giving "1,234,567".
    while (end > 0) {
        const qsizetype start = std::max<qsizetype>(0, end - n);
        chunks.prepend(text.sliced(start, end - start));
        end = start;
    }
    return chunks.join(separator);
}

void UtilityPages::units(QelUtilityContent &page) const
{
    // This page takes its value from a field among the controls instead of the shared input.
    page.hasInput = false;
    QStringList categories;
    for (const auto &category : QelUtilityModel::unitTables())
        categories.append(category.name);
    // Number base has no table and comes after all of them, so its position must agree with
    // numberBaseCategory().
    categories.append(QStringLiteral("Number base"));
    page.controls.append(
        segmented(QStringLiteral("Category"), categories, model.m_unitCategory, &QelUtilityModel::setUnitCategory));
    if (model.m_unitCategory == QelUtilityModel::numberBaseCategory()) {
        numberBase(page);
        return;
    }
    // A stored category outside the tables shows the nearest one instead of reading past the list.
    // The source unit is clamped in the same way, with the first unit as the default.
    const int categoryIndex = std::clamp(model.m_unitCategory, 0, int(QelUtilityModel::unitTables().size()) - 1);
    const QelUtilityModel::UnitCategory &category = QelUtilityModel::unitTables()[categoryIndex];
    const int from = std::clamp(model.m_unitFrom.value(model.m_unitCategory, 0), 0, int(category.units.size()) - 1);

    page.controls.append({QelControl::Field{
        QStringLiteral("Value"),
        weakBinding(model, &QelUtilityModel::unitValue, &QelUtilityModel::setUnitValue), 110, QString()}});
    QStringList unitNames;
    for (const auto &unit : category.units)
        unitNames.append(unit.name);
    QPointer<QelUtilityModel> weak(&model);
    // The key is the stored category before clamping, the same one used to look up the source unit
    // above, so reading and writing meet at one map entry.
    const int key = model.m_unitCategory;
    page.controls.append({QelControl::Segmented{QStringLiteral("From"), unitNames, from, [weak, key](int index) {
                                                    if (!weak)
                                                        return;
                                                    // The whole map is copied, changed and set back, so
                                                    // the source units picked for other categories are
                                                    // kept.
                                                    QMap<int, int> map = weak->unitFrom();
                                                    map.insert(key, index);
                                                    weak->setUnitFrom(map);
                                                }}});
    page.outputLabel = category.name;

    // The controls are already on the page at this point, so the value can be corrected after a
    // failed read.
    const std::optional<double> x = parseUnitNumber(model.m_unitValue);
    if (!x) {
        page.meta = QStringLiteral("Enter a number");
        page.metaColor = utilityTone(QelTone::Red);
        return;
    }
    QList<double> values;
    // Index 3 is Temperature, whose factors are 0 and must not reach the division below. All three
    // readings of the number are turned into Celsius and the source unit picks one: 212 from °F
    // gives 100 °C, then 212 °F and 373.15 K.
    if (categoryIndex == 3) {
        const double celsius = std::array{*x, (*x - 32) * 5 / 9, *x - 273.15}[size_t(from)];
        values = {celsius, celsius * 9 / 5 + 32, celsius + 273.15};
    } else {
        // Goes through the base unit: 2 KiB is 2048 bytes, which gives 2.048 KB. Values are
        // appended in table order, since the loop below pairs them with unit names by index.
        const double base = *x * category.units[from].factor;
        for (const auto &unit : category.units)
            values.append(base / unit.factor);
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        QelOutputRow row = utilityRow(int(i), category.units[i].name, formatConvertedNumber(values[i]));
        // Marks the row of the unit the number was entered in.
        if (i == from) {
            row.tag = fromTag();
            row.fill = selectionFill;
        }
        page.rows.append(row);
    }
    if (categoryIndex == 0)
        page.meta = QStringLiteral("SI (KB = 1000) and binary (KiB = 1024)");
    else if (categoryIndex == 2)
        page.meta = QStringLiteral("1rem = 16px \u00B7 96px = 1in");
}

// ---- Number base -----------------------------------------------------------------------

void UtilityPages::numberBase(QelUtilityContent &page) const
{
    page.controls.append({QelControl::Field{QStringLiteral("Value"),
                                            weakBinding(model, &QelUtilityModel::baseValue, &QelUtilityModel::setBaseValue),
                                            180, QStringLiteral("255 \u00B7 0xFF \u00B7 0b1010 \u00B7 -1")}});
    page.controls.append(segmented(QStringLiteral("Width"),
                                   {QStringLiteral("8-bit"), QStringLiteral("16-bit"), QStringLiteral("32-bit"),
                                    QStringLiteral("64-bit")},
                                   model.m_baseWidth, &QelUtilityModel::setBaseWidth));
    page.outputLabel = QStringLiteral("Number base");
    static constexpr int widths[] = {8, 16, 32, 64};
    // The segment index 0 to 3 selects the width in bits, and clamping keeps a stray index inside
    // the array.
    const Computed result = QelUtilityModel::numberBase(model.m_baseValue, widths[std::clamp(model.m_baseWidth, 0, 3)]);
    // On failure the rows are empty and only the message and its colour are set.
    page.rows = result.rows;
    page.meta = result.meta;
    page.metaColor = result.metaColor;
}

// Reads an integer with an optional sign and base prefix, checks that it fits, and formats its
// two's complement bit pattern. The width must be from 1 to 64 for the shifts, and a multiple of 8
// for whole bytes in the hex text.
Computed QelUtilityModel::numberBase(const QString &typed, int width)
{
    const auto failed = [](const QString &message) {
        Computed result;
        result.meta = message;
        result.metaColor = utilityTone(QelTone::Red);
        return result;
    };
    QString text;
    // Spaces, underscores and commas are dropped as digit separators, so "1_000" and "1,000" both
    // read as 1000.
    for (const QChar c : typed)
        if (!c.isSpace() && c != u'_' && c != u',')
            text += c;
    bool negative = false;
    // The sign comes off before the prefix is looked for, so "-0x80" works. Only one is removed; a
    // second fails later as a bad digit.
    if (text.startsWith(u'-')) {
        negative = true;
        text.remove(0, 1);
    } else if (text.startsWith(u'+')) {
        text.remove(0, 1);
    }
    int base = 10;
    // A prefix counts only with at least one character after it. "0x" alone is therefore taken for
    // unprefixed hex and fails on the x.
    const QChar prefix = text.size() > 2 && text.startsWith(u'0') ? text[1].toLower() : QChar();
    if (prefix == u'x' || prefix == u'b' || prefix == u'o') {
        base = prefix == u'x' ? 16 : prefix == u'b' ? 2 : 8;
        text.remove(0, 2);
    } else if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); })) {
        // Letters without a prefix mean hex: "ff" is 255 and "b1" is 177. A leading zero alone
        // does not mean octal, so "017" is decimal 17.
        base = 16;
    }
    // Blank input asks for a number, while input such as "-" or "_", which leaves no digits, is
    // reported as not an integer.
    const QString unreadable = HostPlatform::Text::trimmedWhitespaceAndNewlines(typed).isEmpty()
        ? QStringLiteral("Enter an integer")
        : QStringLiteral("Not an integer");
    if (text.isEmpty())
        return failed(unreadable);
    quint64 v = 0;
    bool overflow = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Letters count up to 35 and anything else becomes 99, above every base used here, so one
        // comparison rejects both kinds of bad digit.
        const int digit = (u >= u'0' && u <= u'9') ? u - u'0'
            : (u >= u'a' && u <= u'z')             ? u - u'a' + 10
            : (u >= u'A' && u <= u'Z')             ? u - u'A' + 10
                                                   : 99;
        if (digit >= base)
            return failed(unreadable);
        // Tested before multiplying, because the unsigned product would wrap silently. The loop
        // goes on after an overflow so that a bad digit further along is still reported as "Not an
        // integer".
        if (v > (std::numeric_limits<quint64>::max() - quint64(digit)) / quint64(base))
            overflow = true;
        v = v * quint64(base) + quint64(digit);
    }
    // Shifting a 64-bit value by 64 is undefined, so the full width has its own case.
    const quint64 mask = width == 64 ? ~quint64(0) : (quint64(1) << width) - 1;
    // Positive input may use the whole unsigned range and negative input the signed one. In 8
    // bits, 255 and -128 fit; 256 and -129 do not.
    const quint64 limit = negative ? mask / 2 + 1 : mask;
    if (overflow || v > limit)
        return failed(QStringLiteral("Doesn\u2019t fit in %1 bits").arg(width));
    // Unsigned subtraction from zero gives the two's complement, and the mask cuts it to the
    // width: -1 in 8 bits becomes 255.
    const quint64 pattern = (negative ? quint64(0) - v : v) & mask;
    const bool signBit = (pattern >> (width - 1)) & 1;
    // The magnitude is worked out unsigned, so the lowest value needs no special case. In 8 bits,
    // pattern 200 gives 56, shown as -56, and 128 gives 128, shown as -128.
    const QString signedDigits = QString::number(signBit ? (quint64(0) - pattern) & mask : pattern);
    const QString signedText = (signBit ? QStringLiteral("-") : QString()) + signedDigits;
    const QString unsignedText = QString::number(pattern);
    const QString bin = QString::number(pattern, 2).rightJustified(width, u'0');
    // Padding to width / 4 digits gives an even length, so the slices of two below never run past
    // the end.
    const QString hex = QString::number(pattern, 16).toUpper().rightJustified(width / 4, u'0');
    const QString oct = QString::number(pattern, 8);
    QStringList pairs;
    for (qsizetype i = 0; i < hex.size(); i += 2)
        pairs.append(hex.sliced(i, 2));
    QStringList reversed(pairs.rbegin(), pairs.rend());

    // Each entry holds a label, the text to show and the raw text. The raw text of the decimal and
    // binary rows leaves out the grouping.
    const QList<std::pair<QString, std::pair<QString, QString>>> rows{
        {QStringLiteral("Unsigned"), {groupDigits(unsignedText, 3, u","), unsignedText}},
        {QStringLiteral("Signed"),
         {(signBit ? QStringLiteral("-") : QString()) + groupDigits(signedDigits, 3, u","), signedText}},
        {QStringLiteral("Hex"), {QStringLiteral("0x") + hex, QStringLiteral("0x") + hex}},
        {QStringLiteral("Binary"), {groupDigits(bin, 4, u" "), QStringLiteral("0b") + bin}},
        {QStringLiteral("Octal"), {QStringLiteral("0o") + oct, QStringLiteral("0o") + oct}},
        {QStringLiteral("Bytes, big-endian"), {pairs.join(u' '), pairs.join(u' ')}},
        {QStringLiteral("Bytes, little-endian"), {reversed.join(u' '), reversed.join(u' ')}},
    };
    // These are positions in the list above, so they must change with its order. The base is
    // tested first: "-0x1" marks Hex, while a decimal "-1" marks Signed.
    const int tagged = base == 16 ? 2 : base == 2 ? 3 : base == 8 ? 4 : negative ? 1 : 0;
    Computed result;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QelOutputRow row = utilityRow(int(i), rows[i].first, rows[i].second.first);
        row.raw = rows[i].second.second;
        if (i == tagged) {
            row.tag = fromTag();
            row.fill = selectionFill;
        }
        result.rows.append(row);
    }
    const QString baseName = base == 16 ? QStringLiteral("hex")
        : base == 2                     ? QStringLiteral("binary")
        : base == 8                     ? QStringLiteral("octal")
                                        : QStringLiteral("decimal");
    // Bits are counted in the stored pattern, so -1 in 8 bits reads "8 of 8".
    result.meta = QStringLiteral("Read as %1 \u00B7 %2 of %3 bits set").arg(baseName).arg(std::popcount(pattern)).arg(width);
    result.metaColor = utilityTone(QelTone::Dim);
    return result;
}

} // namespace DesktopWorkspace
