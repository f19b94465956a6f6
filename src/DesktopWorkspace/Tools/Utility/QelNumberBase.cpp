/*
 * Reads a typed integer into one fixed-width two's-complement bit pattern and lists it in several
 * notations, and separately writes converted doubles for display. The integer path strips
 * separators, sign and prefix, builds an unsigned 64-bit magnitude, checks it against the width
 * and then folds the sign in. The rows are all derived from that masked pattern, so they cannot
 * disagree with one another. The two public functions share no state and can be called in any
 * order.
 */
#include "DesktopWorkspace/Tools/Utility/QelNumberBase.h"

#include "ScreenKit/QelColors.h"
#include "HostPlatform/NumberFormatter.h"
#include "HostPlatform/Text.h"

#include <QtNumeric>

#include <bit>
#include <cmath>
#include <cstdlib>

namespace DesktopWorkspace {

namespace {

using DesignSystem::CraftelColor;

// Commas go in from the right, so earlier insertions never shift a later position: "1234567"
// becomes "1234,567", then "1,234,567". Stopping at 0 keeps "123" free of a leading comma, and the
// sign is added last so it is not counted as a digit.
QString grouped(QString digits, bool negative)
{
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return negative ? u'-' + digits : digits;
}

// 99 is above every base used here, so the caller's single test against the base rejects both
// foreign characters and digits too large for the base.
int digitValue(QChar c)
{
    const char16_t u = c.toLower().unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return 99;
}

} // namespace

QString formatConvertedNumber(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral("\u2014");
    // Zero must skip this branch, because its logarithm is minus infinity.
    if (x != 0 && (std::abs(x) < 1e-6 || std::abs(x) >= 1e15)) {
        int e = int(std::floor(std::log10(std::abs(x))));
        double m = std::round(x / std::pow(10.0, e) * 10000) / 10000;
        // Rounding to four decimals can carry the mantissa up to 10: 9.99999e15 gives e = 15 and m
        // = 10, corrected here to "1.0000e+16".
        if (std::abs(m) >= 10) {
            e += 1;
            m /= 10;
        }
        return QString::asprintf("%.4f", m) + u'e' + (e < 0 ? u'-' : u'+') + QString::number(std::abs(e));
    }
    // Going through ten significant digits drops binary noise, so 0.1 + 0.2 is shown as 0.3.
    const std::optional<double> back = HostPlatform::Text::readCNumber(QString::asprintf("%.10g", x));
    const double y = back.value_or(x);
    const QString text = HostPlatform::NumberFormatter::groupedDecimal(y, 6, u"en_US");
    return text.isEmpty() ? QString::number(y, 'g', 17) : text;
}

QelNumberBaseResult convertNumberBase(const QString &text, int width)
{
    const auto failure = [](const QString &message) {
        return QelNumberBaseResult{{}, message, CraftelColor::danger};
    };
    QString digits;
    for (QChar c : text) {
        if (!c.isSpace() && c != u'_' && c != u',')
            digits += c;
    }
    bool negative = false;
    // One sign is taken off, before the prefix test, so "-0x10" works. A second sign stays among
    // the digits and fails as not an integer.
    if (digits.startsWith(u'-')) {
        negative = true;
        digits.remove(0, 1);
    } else if (digits.startsWith(u'+')) {
        digits.remove(0, 1);
    }
    int base = 10;
    QString baseName = QStringLiteral("decimal");
    // A prefix needs at least one character after it. A bare "0x" therefore stays whole and fails
    // at the "x".
    if (digits.size() > 2 && digits[0] == u'0') {
        const QChar marker = digits[1].toLower();
        if (marker == u'x' || marker == u'b' || marker == u'o') {
            base = marker == u'x' ? 16 : marker == u'b' ? 2 : 8;
            baseName = marker == u'x' ? QStringLiteral("hex") : marker == u'b' ? QStringLiteral("binary")
                                                                                : QStringLiteral("octal");
            digits.remove(0, 2);
        }
    }
    // Unprefixed text with a letter is tried as hex: "ff" reads as 255, while "10" stays decimal.
    // Letters beyond "f" are rejected in the digit loop.
    if (base == 10 && std::any_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.isLetter(); })) {
        base = 16;
        baseName = QStringLiteral("hex");
    }
    const QString notInteger = text.trimmed().isEmpty() ? QStringLiteral("Enter an integer") : QStringLiteral("Not an integer");
    if (digits.isEmpty())
        return failure(notInteger);
    const QString tooWide = QStringLiteral("Doesn\u2019t fit in ") + QString::number(width) + QStringLiteral(" bits");
    quint64 magnitude = 0;
    for (QChar c : std::as_const(digits)) {
        const int digit = digitValue(c);
        if (digit >= base)
            return failure(notInteger);
        // Tests for overflow before multiplying, since unsigned arithmetic would wrap silently and
        // a huge input could then pass the width check.
        if (magnitude > (~quint64(0) - quint64(digit)) / quint64(base))
            return failure(tooWide);
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    // Shifting a 64-bit value by 64 is undefined, hence the separate case for the full width.
    const quint64 mask = width == 64 ? ~quint64(0) : (quint64(1) << width) - 1;
    // In 8 bits, negatives reach -128 while unsigned input may go up to 255. So 200 is accepted
    // and its signed row reads -56.
    const quint64 limit = negative ? (quint64(1) << (width - 1)) : mask;
    if (magnitude > limit)
        return failure(tooWide);
    // Inverting and adding one negates in two's complement; the mask then cuts to the width: -1 in
    // 8 bits becomes 255.
    const quint64 bits = (negative ? (~magnitude + 1) : magnitude) & mask;
    const bool topBit = (bits >> (width - 1)) & 1;
    const quint64 signedMagnitude = topBit ? ((~bits + 1) & mask) : bits;

    const QString unsignedDigits = QString::number(bits);
    QString hex = QString::number(bits, 16).toUpper().rightJustified(width / 4, u'0');
    const QString binaryDigits = QString::number(bits, 2).rightJustified(width, u'0');
    QString binary;
    for (qsizetype i = 0; i < binaryDigits.size(); i += 4)
        binary += (i ? QStringLiteral(" ") : QString()) + binaryDigits.mid(i, 4);
    QStringList bytes;
    for (qsizetype i = 0; i < hex.size(); i += 2)
        bytes.append(hex.mid(i, 2));
    QStringList reversed(bytes.crbegin(), bytes.crend());

    const auto row = [](int id, const QString &label, const QString &value, std::optional<QString> raw) {
        QelOutputRow output;
        output.id = id;
        output.label = label;
        output.value = value;
        // The raw form is kept when it differs from the displayed one; otherwise copying falls
        // back to the value.
        if (raw && *raw != value)
            output.raw = raw;
        output.valueColor = CraftelColor::primaryText;
        return output;
    };
    QList<QelOutputRow> rows{
        row(0, QStringLiteral("Unsigned"), grouped(unsignedDigits, false), unsignedDigits),
        row(1, QStringLiteral("Signed"), grouped(QString::number(signedMagnitude), topBit),
            (topBit ? QStringLiteral("-") : QString()) + QString::number(signedMagnitude)),
        row(2, QStringLiteral("Hex"), QStringLiteral("0x") + hex, std::nullopt),
        row(3, QStringLiteral("Binary"), binary, QStringLiteral("0b") + binaryDigits),
        row(4, QStringLiteral("Octal"), QStringLiteral("0o") + QString::number(bits, 8), std::nullopt),
        row(5, QStringLiteral("Bytes, big-endian"), bytes.join(u' '), std::nullopt),
        row(6, QStringLiteral("Bytes, little-endian"), reversed.join(u' '), std::nullopt),
    };
    // These numbers are positions in the list above and must change with its order. A negative
    // decimal marks the signed row, but a negative hex input still marks the hex row.
    const int from = base == 2 ? 3 : base == 8 ? 4 : base == 16 ? 2 : (negative ? 1 : 0);
    const QelChromeColors chrome = QelChromeColors::current();
    rows[from].tag = QelOutputRow::Tag{QStringLiteral("from"), chrome.accentInk, chrome.accentSoft};
    const QString message = QStringLiteral("Read as ") + baseName + QStringLiteral(" \u00b7 ")
        + QString::number(std::popcount(bits)) + QStringLiteral(" of ") + QString::number(width) + QStringLiteral(" bits set");
    return {rows, message, CraftelColor::tertiaryText};
}

} // namespace DesktopWorkspace
