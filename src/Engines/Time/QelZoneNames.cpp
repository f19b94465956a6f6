#include "Engines/Time/QelZoneNames.h"

#include <QHash>

#include <array>

using namespace Qt::StringLiterals;

namespace DesktopWorkspace::QelZoneNames {

namespace {

struct Abbreviation
{
    const char16_t *name;
    int minutes;                // east of UTC
    const char16_t *readAs = nullptr; // for a name several zones use: the one taken
};

// The abbreviations logs and mail write, each for its one offset; for those several zones
// share, the zone most texts mean.
constexpr std::array<Abbreviation, 49> abbreviations{{
    {u"Z", 0},          {u"UT", 0},         {u"UTC", 0},        {u"GMT", 0},        {u"WET", 0},
    {u"WEST", 60},      {u"CET", 60},       {u"CEST", 120},     {u"MET", 60},       {u"MEST", 120},
    {u"EET", 120},      {u"EEST", 180},     {u"MSK", 180},      {u"SAST", 120},     {u"IDT", 180},
    {u"PKT", 300},      {u"ICT", 420},      {u"WIB", 420},      {u"HKT", 480},      {u"SGT", 480},
    {u"AWST", 480},     {u"JST", 540},      {u"KST", 540},      {u"ACST", 570},     {u"ACDT", 630},
    {u"AEST", 600},     {u"AEDT", 660},     {u"NZST", 720},     {u"NZDT", 780},     {u"HST", -600},
    {u"AKST", -540},    {u"AKDT", -480},    {u"PST", -480},     {u"PDT", -420},     {u"MST", -420},
    {u"MDT", -360},     {u"CDT", -300},     {u"EST", -300},     {u"EDT", -240},     {u"ADT", -180},
    {u"NST", -210},     {u"NDT", -150},     {u"BRT", -180},     {u"ART", -180},     {u"HDT", -540},
    {u"IST", 330, u"India"},                {u"CST", -360, u"US Central"},         {u"BST", 60, u"British Summer"},
    {u"AST", -240, u"Atlantic"},
}};

QString offsetText(int minutes)
{
    const int magnitude = std::abs(minutes);
    return QStringLiteral("%1%2:%3")
        .arg(QChar(minutes < 0 ? u'-' : u'+'))
        .arg(magnitude / 60, 2, 10, QChar(u'0'))
        .arg(magnitude % 60, 2, 10, QChar(u'0'));
}

// Whether the database knows `name`; asked of it once per name and thread.
bool isDatabaseZone(QStringView name)
{
    thread_local QHash<QString, bool> known;
    const QString key = name.toString();
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    const bool available = QTimeZone::isTimeZoneIdAvailable(key.toLatin1());
    known.insert(key, available);
    return available;
}

} // namespace

std::optional<Zone> named(QStringView name)
{
    for (const Abbreviation &abbreviation : abbreviations) {
        if (name != QStringView(abbreviation.name))
            continue;
        Zone zone{abbreviation.minutes == 0 ? QTimeZone::utc() : QTimeZone(abbreviation.minutes * 60), {}};
        if (abbreviation.readAs)
            zone.note = name.toString() + u" read as "_s + QString::fromUtf16(abbreviation.readAs) + u", "_s
                + offsetText(abbreviation.minutes);
        return zone;
    }
    if (!name.contains(u'/') || !isDatabaseZone(name))
        return std::nullopt;
    return Zone{QTimeZone(name.toLatin1()), {}};
}

Local atWallTime(QDate date, QTime time, const QTimeZone &zone)
{
    // The wall time as if it were UTC; each offset in force a day before or after gives the
    // instant the clocks showed it at, when that offset is still in force then.
    const QDateTime wall(date, time, QTimeZone::utc());
    const int before = zone.offsetFromUtc(wall.addDays(-1));
    const int after = zone.offsetFromUtc(wall.addDays(1));
    const QDateTime early = wall.addSecs(-before), late = wall.addSecs(-after);
    const bool earlyHolds = zone.offsetFromUtc(early) == before;
    const bool lateHolds = zone.offsetFromUtc(late) == after;
    const QString id = QString::fromLatin1(zone.id());
    const QString shown = time.toString(u"HH:mm");
    if (earlyHolds && lateHolds && before != after)
        return {std::min(early, late).toTimeZone(zone),
                shown + u" came twice in "_s + id + u" that day: the first is taken"_s};
    if (earlyHolds)
        return {early.toTimeZone(zone), {}};
    if (lateHolds)
        return {late.toTimeZone(zone), {}};
    const QDateTime read = early.toTimeZone(zone);
    return {read, u"the clocks skipped "_s + shown + u" in "_s + id + u" that day: read as "_s + read.time().toString(u"HH:mm")};
}

} // namespace DesktopWorkspace::QelZoneNames
