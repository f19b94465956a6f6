#pragma once

#include "DesignSystem/CraftelColor.h"
#include "ScreenKit/QelControl.h"

#include <QList>
#include <QString>

namespace DesktopWorkspace {

// A converted number as the utility tools write it: "—" when not finite, mantissa and
// exponent ("1.5360e+15") from 1e15 up or below 1e-6, otherwise ten significant digits in
// en_US with grouping and at most six fraction digits.
QString formatConvertedNumber(double value);

struct QelNumberBaseResult
{
    QList<QelOutputRow> rows; // none on failure
    QString message;
    DesignSystem::CraftelDynamicColor color; // the danger colour exactly on failure
};

// An integer (decimal, 0x, 0b or 0o; "_", "," and blanks ignored) in a two's-complement
// width of 8, 16, 32 or 64 bits: unsigned, signed, hex, binary, octal and both byte orders.
QelNumberBaseResult convertNumberBase(const QString &text, int width);

} // namespace DesktopWorkspace
