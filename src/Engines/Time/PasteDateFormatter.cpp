/*
 * Formats a moment as UTC text and looks up short weekday and month names, folding numbers outside
 * the range back into it.
 */
#include "Engines/Time/PasteDateFormatter.h"

#include <QLocale>

namespace WorkspaceFeature {

QString PasteDateFormatter::iso8601(const QDateTime &date)
{
    return date.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'");
}

QString PasteDateFormatter::shortWeekdaySymbol(int weekday)
{
    // Qt numbers Monday 1 to Sunday 7, so 0 becomes 7. The double remainder handles negatives: -1
    // gives 6, Saturday.
    const int day = ((weekday % 7) + 7) % 7;
    return QLocale().dayName(day == 0 ? 7 : day, QLocale::ShortFormat);
}

QString PasteDateFormatter::shortMonthSymbol(int month)
{
    return QLocale().monthName(((month % 12) + 12) % 12 + 1, QLocale::ShortFormat);
}

} // namespace WorkspaceFeature
