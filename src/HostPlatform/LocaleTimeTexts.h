#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace HostPlatform {

// Time texts in the current locale, through ICU.
namespace LocaleTimeTexts {

// The platform's relative date-time phrase from `reference` to `date` in its largest
// whole unit ("in 5 minutes", "2 days ago", "in 0 seconds").
QString relativePhrase(const QDateTime &date, const QDateTime &reference);
// The zone's short generic name ("ET" for America/New_York in en_US); empty when the
// locale has none.
QString shortGenericZoneName(QStringView zoneId);

} // namespace LocaleTimeTexts

} // namespace HostPlatform
