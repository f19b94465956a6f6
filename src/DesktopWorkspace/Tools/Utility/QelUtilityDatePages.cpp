// The date and time tool's two pages: a timestamp in every form and place, and a cron
// expression with its next runs.

#include "Engines/Cron/CronDescription.h"
#include "Engines/Time/QelDates.h"
#include "DesktopWorkspace/Tools/Utility/QelUtilityPages_p.h"
#include "HostPlatform/LocaleTimeTexts.h"

#include <QTimeZone>

#include <cmath>

namespace DesktopWorkspace {

namespace {

// Both pages show this switch, so either can lead back to the other. The callback holds a
// QPointer, which turns null when the model is destroyed, so a control that outlives the model
// does nothing.
QelControl::Segmented modeControl(QelUtilityModel &model, int selected)
{
    QPointer<QelUtilityModel> weak(&model);
    return {QStringLiteral("Mode"), {QStringLiteral("Timestamp"), QStringLiteral("Cron")}, selected, [weak](int index) {
                if (weak)
                    weak->setTimeMode(index);
            }};
}

// The places of the timestamp page; "" is the system's own zone.
const QList<std::pair<QString, QString>> &places()
{
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("Local"), QString()},
        {QStringLiteral("UTC"), QStringLiteral("UTC")},
        {QStringLiteral("Ho Chi Minh"), QStringLiteral("Asia/Ho_Chi_Minh")},
        {QStringLiteral("Tokyo"), QStringLiteral("Asia/Tokyo")},
        {QStringLiteral("London"), QStringLiteral("Europe/London")},
        {QStringLiteral("New York"), QStringLiteral("America/New_York")},
        {QStringLiteral("San Francisco"), QStringLiteral("America/Los_Angeles")},
    };
    return list;
}

// An id the system's time zone data lacks gives an invalid QTimeZone, not the local zone.
QTimeZone zoneOf(const QString &id)
{
    return id.isEmpty() ? QTimeZone::systemTimeZone() : QTimeZone(id.toLatin1());
}

} // namespace

// The model's cron zone choice is an index into this list, so reordering the entries changes what
// an existing choice means.
const QList<std::pair<QString, QString>> &QelUtilityModel::cronZones()
{
    static const QList<std::pair<QString, QString>> zones{
        {QStringLiteral("Local"), QString()},
        {QStringLiteral("UTC"), QStringLiteral("UTC")},
        {QStringLiteral("New York"), QStringLiteral("America/New_York")},
        {QStringLiteral("London"), QStringLiteral("Europe/London")},
        {QStringLiteral("Tokyo"), QStringLiteral("Asia/Tokyo")},
    };
    return zones;
}

// Settles on one instant, either the current time or the parsed input, and writes it first in
// zone-independent forms and then once per place. Controls and labels come first so that they
// remain when the input is not understood.
void UtilityPages::dateTime(const QString &trimmed, const QDateTime &now, QelUtilityContent &page) const
{
    page.controls.append({modeControl(model, model.m_timeMode)});
    page.controls.append(
        segmented(QStringLiteral("Clock"), {QStringLiteral("24h"), QStringLiteral("12h")}, model.m_clock, &QelUtilityModel::setClock));
    page.inputLabel = QStringLiteral("Date or timestamp");
    page.placeholder =
        QStringLiteral("Empty = now \u00B7 1792213522 \u00B7 2026-10-17T09:12:00Z \u00B7 Oct 17 2026 9:00");
    // Empty input means the current time, so the page has to follow the clock; a typed date stands
    // still.
    page.live = trimmed.isEmpty();
    const std::optional<QDateTime> parsed = trimmed.isEmpty() ? std::optional(now) : parseTimestamp(trimmed);
    // Parsing can fail in two ways: no value at all, or a QDateTime that is itself invalid.
    if (!parsed || !parsed->isValid()) {
        page.meta = QStringLiteral("Unrecognized date");
        page.metaColor = utilityTone(QelTone::Red);
        return;
    }
    // From here the calendar fields are those of UTC, so the day and week rows can differ from the
    // local date near midnight.
    const QDateTime date = parsed->toUTC();
    const qint64 ms = date.toMSecsSinceEpoch();
    // Integer division truncates toward zero, which would put times before 1970 one second late.
    // This rounds down instead: -1 ms gives -1, -1000 ms gives -1 and -1001 ms gives -2.
    const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
    const QDateTime yearStart(QDate(date.date().year(), 1, 1), QTime(0, 0), QTimeZone::utc());
    // The distance back to the year's start is negative, so dividing by -86400 gives whole elapsed
    // days. Noon on 1 February is 31 days in and reads as day 32.
    const qint64 dayOfYear = yearStart.isValid() ? date.secsTo(yearStart) / -86400 + 1 : 1;
    const QList<std::pair<QString, QString>> values{
        {QStringLiteral("Unix seconds"), QString::number(seconds)},
        {QStringLiteral("Unix ms"), QString::number(ms)},
        {QStringLiteral("ISO 8601"), iso8601UTCString(date)},
        {QStringLiteral("RFC 2822"), gmtDateString(date)},
        {QStringLiteral("Relative"), relativeTime(date, now)},
        {QStringLiteral("Day / week"),
         QStringLiteral("Day %1 \u00B7 ISO week %2").arg(dayOfYear).arg(date.date().weekNumber())},
    };
    for (const auto &[label, value] : values)
        page.rows.append(utilityRow(int(page.rows.size()), label, value));
    const QString pattern = model.m_clock == 1 ? QStringLiteral("EEE, d MMM yyyy, hh:mm:ss a")
                                               : QStringLiteral("EEE, d MMM yyyy, HH:mm:ss");
    for (const auto &[label, zone] : places()) {
        // A place whose zone the system doesn't know is left out. The empty id is let through, as
        // it stands for the system's own zone.
        if (!zone.isEmpty() && !QTimeZone(zone.toLatin1()).isValid())
            continue;
        QelOutputRow row = utilityRow(int(page.rows.size()), label, makeDateFormatter(pattern, zone, u"en_GB").format(date));
        row.tag = QelOutputRow::Tag{QStringLiteral("zone"), utilityTone(QelTone::Rust), dynamicColor(0xFFF0D4, 0x403012)};
        page.rows.append(row);
    }
    if (trimmed.isEmpty()) {
        page.meta = QStringLiteral("\u25CF Live \u00B7 updates every second");
        page.metaColor = utilityTone(QelTone::Green);
    } else {
        page.meta = QStringLiteral("Converted from input");
    }
}

// Shows the expression's summary, its fields and its coming runs in the chosen zone. Empty input
// stops after the controls and labels, and a parse error stops with its own message in red.
void UtilityPages::cron(const QString &trimmed, const QDateTime &now, QelUtilityContent &page) const
{
    const auto &zones = QelUtilityModel::cronZones();
    page.controls.append({modeControl(model, model.m_timeMode)});
    QStringList labels;
    for (const auto &zone : zones)
        labels.append(zone.first);
    page.controls.append(menu(QStringLiteral("Time zone"), labels, model.m_cronZone, &QelUtilityModel::setCronZone));
    page.inputLabel = QStringLiteral("Expression");
    page.placeholder = QStringLiteral("*/15 9-17 * * 1-5\n@daily \u00B7 names like MON-FRI and JAN work too");
    page.outputLabel = QStringLiteral("Schedule");
    if (trimmed.isEmpty())
        return;
    const auto schedule = CronSchedule::parse(trimmed);
    if (!schedule) {
        page.meta = schedule.error().message;
        page.metaColor = utilityTone(QelTone::Red);
        return;
    }
    // A negative choice reads as the first zone, one past the list as the last.
    const QString &zoneId = zones[std::clamp(model.m_cronZone, 0, int(zones.size()) - 1)].second;
    const QTimeZone zone = zoneOf(zoneId);
    // The local entry has an empty id, so the system zone's real id is fetched for the status
    // line.
    const QString zoneName = zoneId.isEmpty() ? QString::fromLatin1(zone.id()) : zoneId;

    page.rows.append(utilityRow(0, QStringLiteral("Runs"), schedule->summary()));
    static const QStringList fieldNames{QStringLiteral("Minute"), QStringLiteral("Hour"), QStringLiteral("Day"),
                                        QStringLiteral("Month"), QStringLiteral("Weekday")};
    QStringList fields;
    // Stops at the shorter of the two lists, so neither is read past its end.
    for (qsizetype i = 0; i < fieldNames.size() && i < schedule->fields.size(); ++i)
        fields.append(fieldNames[i] + QStringLiteral(": ") + schedule->fields[i].source);
    QelOutputRow fieldRow = utilityRow(1, QStringLiteral("Fields"), fields.join(QStringLiteral(" \u00B7 ")));
    fieldRow.valueColor = utilityTone(QelTone::Dim);
    page.rows.append(fieldRow);

    // Runs are written in the system's locale, while the timestamp page's places are fixed to
    // en_GB.
    const HostPlatform::DateFormatter runFormat(u"EEE d MMM yyyy \u00B7 HH:mm", zoneId, QLocale::system().name());
    // Eight runs are asked for, but the loop takes however many come back; with none, the page
    // keeps just its two descriptive rows.
    const QList<QDateTime> runs = schedule->nextRuns(now, zone, 8);
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QelOutputRow row = utilityRow(int(page.rows.size()), i == 0 ? QStringLiteral("Next") : QStringLiteral("Then"),
                                      runFormat.format(runs[i]) + QStringLiteral("  (")
                                          + HostPlatform::LocaleTimeTexts::relativePhrase(runs[i], now) + u')');
        // Copying a run gives its UTC time in ISO form, not the displayed text, whose relative
        // phrase would soon be out of date.
        row.raw = runs[i].toUTC().toString(Qt::ISODate);
        page.rows.append(row);
    }
    const QString shortName = HostPlatform::LocaleTimeTexts::shortGenericZoneName(zoneName);
    // Falls back to the zone's id when no short name is found.
    page.meta = QStringLiteral("Next runs in ") + (shortName.isEmpty() ? zoneName : shortName);
    page.metaColor = utilityTone(QelTone::Green);
    // The relative phrases and the list of runs depend on the current time, so a valid schedule
    // must keep being refreshed. The early returns above leave this unset.
    page.live = true;
}

} // namespace DesktopWorkspace
