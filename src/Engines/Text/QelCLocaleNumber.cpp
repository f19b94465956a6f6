/*
 * Reads a whole text as a double with strtod_l under a fixed C locale, whatever locale the process
 * has set.
 */
#include "Engines/Text/QelCLocaleNumber.h"

#include <QByteArray>
#include <QString>

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace DesktopWorkspace {

std::optional<double> cLocaleNumber(QStringView text)
{
    if (text.isEmpty() || text.front().isSpace())
        return std::nullopt;
    // Created once and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = text.toUtf8();
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    // The end pointer must move and must reach the last byte: "1,5" stops at the comma and gives
    // none.
    if (end == bytes.constData() || end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

} // namespace DesktopWorkspace
