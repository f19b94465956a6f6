/*
 * Joins a count, formatted by the default QLocale, to its noun; zero and negative counts take the
 * plural form.
 */
#include "Engines/Text/QelCountedNoun.h"

#include <QLocale>

namespace DesktopWorkspace {

QString pluralizedCount(qint64 count, const std::optional<QString> &plural, const QString &singular)
{
    const QString word = count == 1 ? singular : plural.value_or(singular + u's');
    return QLocale().toString(count) + u' ' + word;
}

} // namespace DesktopWorkspace
