#include "Engines/Security/QelSecurityText.h"

#include "HostPlatform/Regex.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <QStringList>

#include <cmath>

namespace DesktopWorkspace {

QString cleanJSONErrorMessage(QStringView message)
{
    static const HostPlatform::Regex positionTail(u"\\s*in JSON at position.*$");
    QString text = positionTail.replaceAll(message, u"");
    if (text.startsWith(u"Expected ',' or '}'") || text.startsWith(u"Expected ',' or ']'"))
        text = QStringLiteral("missing comma");
    if (!text.isEmpty())
        text[0] = text.at(0).toLower();
    return text;
}

std::optional<QelLineColumn> jsonErrorLineColumn(QStringView message)
{
    static const HostPlatform::Regex position(u"line (\\d+) column (\\d+)");
    const auto match = position.firstMatch(message);
    if (!match)
        return std::nullopt;
    // \d also takes digits of other scripts; a run that does not read as a decimal Int is
    // dropped, and then the pair is incomplete.
    bool lineOk = false;
    bool columnOk = false;
    const int line = match->captured(message, 1).toInt(&lineOk);
    const int column = match->captured(message, 2).toInt(&columnOk);
    if (!lineOk || !columnOk)
        return std::nullopt;
    return QelLineColumn{line, column};
}

QString groupedIntegerText(qint64 n)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(n);
}

QString byteSizeText(qint64 n)
{
    if (n <= 999)
        return QString::number(n) + QStringLiteral(" B");
    if (n <= 999'999)
        return QString::asprintf("%.1f KB", double(n) / 1'000.0);
    return QString::asprintf("%.1f MB", double(n) / 1'000'000.0);
}

HostPlatform::DateFormatter posixDateFormatter(QStringView format)
{
    return HostPlatform::DateFormatter(format, {}, u"en_US_POSIX");
}

QString timeClaimDateText(double seconds)
{
    // A date beyond what a date can hold keeps no text rather than a wrong one.
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 1e14)
        return {};
    // With its year: a claim far from today ("727 days ago") is otherwise read in the wrong year.
    return posixDateFormatter(u"EEE, MMM d, yyyy, h:mm a")
        .format(QDateTime::fromMSecsSinceEpoch(qint64(std::floor(seconds * 1000)), QTimeZone::utc()));
}

QString abbreviatedFingerprint(QStringView fingerprint)
{
    const QList<QStringView> pieces = fingerprint.split(u':', Qt::SkipEmptyParts);
    if (pieces.size() < 7)
        return fingerprint.toString();
    QStringList kept;
    for (qsizetype i = 0; i < 4; ++i)
        kept << pieces.at(i).toString();
    kept << QStringLiteral("\u2026") << pieces.at(pieces.size() - 2).toString() << pieces.last().toString();
    return kept.join(u':');
}

namespace {

// A count as plain digits; far-off or infinite distances are written as they are rather
// than forced into an integer.
QString countText(double n)
{
    return QLocale::c().toString(n, 'f', 0);
}

} // namespace

QString relativeTimeText(double seconds)
{
    const double a = std::fabs(seconds);
    if (std::isnan(seconds) || a < 30)
        return QStringLiteral("now");
    QString text;
    if (a < 3'600) {
        text = countText(std::max(1.0, std::round(a / 60))) + QStringLiteral(" min");
    } else if (a < 172'800) {
        const double n = std::max(1.0, std::round(a / 3'600));
        text = countText(n) + (n >= 2 ? QStringLiteral(" hours") : QStringLiteral(" hour"));
    } else {
        text = countText(std::round(a / 86'400)) + QStringLiteral(" days");
    }
    return seconds > 0 ? QStringLiteral("in ") + text : text + QStringLiteral(" ago");
}

} // namespace DesktopWorkspace
